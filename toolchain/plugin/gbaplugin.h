// QuorvelGBA toolchain - GCC plugin that gives the GBA's memory-mapped hardware the meaning
// old GBA sources assume: the parts of the plugin and how plugin_init wires them up.
#pragma once

struct plugin_name_args;

/// Registers the pass that makes hardware accesses volatile and orders I/O register
/// stores after the memory writes before them.
void registerhardwarepass(const char* pluginname);

/// Registers the callback that keeps loops with empty bodies, as delays and waits.
void registerdelayloops(const char* pluginname);

/// Registers the callback that moves variables out of the code sections .iwram and .ewram
/// into data sections of their own.
void registersections(const char* pluginname);

/// Installs the preprocessor's fallback lookup for quoted includes written on Windows.
void registerincludes(const char* pluginname);

/// Registers the pass that sends printf and scanf calls whose formats need no floating
/// point to the integer-only formatter.
void registerprintf(const char* pluginname);

/// Installs the preprocessor's last lookup for a missing header, which adds a line after
/// the compile's fatal error when the header is in a folder nearby or is a GBA library's.
void registerincludehints(const char* pluginname);

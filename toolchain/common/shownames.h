// QuorvelGBA toolchain - a name from a folder or a source, as a message may show it.
#ifndef QUORVELGBA_TOOLCHAIN_SHOWNAMES_H
#define QUORVELGBA_TOOLCHAIN_SHOWNAMES_H

#include <string>

/// `name` with control bytes and bytes that are no UTF-8 character written as \xHH, so that
/// none reaches the terminal raw; every other byte as it is.
std::string shown(const std::string& name);

/// Whether `name` can be written in an #include "..." line as it is: shown as itself, with
/// no quote and no backslash (which the include lookup takes for a folder separator).
bool includable(const std::string& name);

#endif

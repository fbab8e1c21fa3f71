// QuorvelGBA tests - what the plugin's tests share: compile-only fixtures whose expectations
// are comments beside their lines, and boot fixtures whose expectations are a script beside
// main.c.
//
// A compile fixture is one .c file compiled to assembly by bin/gcc, with and without the
// plugin, and again under -fplugin-arg-gbaplugin-verbose. It says what to expect in comments
// of the form /* { KEY: VALUE } */:
//   options: FLAGS          the compile's flags (-O2 when not given)
//   scan: PATTERN N         the assembly with the plugin matches PATTERN N times
//   scan-plain: PATTERN N   the same without the plugin
//   as-plain                the assembly is byte for byte the plain compiler's; otherwise it
//                           must differ
//   plain-fails             the plain compiler rejects the source
//   without-part: PART      the plain compile is the plugin's with only its part PART off
//                           (-fplugin-arg-gbaplugin-disable=PART), for scan-plain, as-plain
//                           and plain-fails
//   expect: WHAT            on the line it stands on, one verbose note of kind WHAT (see
//                           `notekinds` in pluginfixture.cpp); a note inside a macro counts
//                           for the line that expands it
// PATTERN is a name of `patterns` in pluginfixture.cpp or a regular expression in quotes.
// Under verbose the notes are exactly the expected ones; without it the compile says nothing.
//
// A boot fixture is a project folder whose boot.txt says what the image shows once it runs,
// one step a line (see pluginfixture.cpp, `runscript`), and how it fails without the plugin.
#pragma once

#include <string>
#include <vector>

#include "toolchaintest.h"

namespace pluginfixture {

namespace fs = std::filesystem;

/// The compile fixtures (*.c) of the folder `part` under fixtures/plugin, by path.
std::vector<std::string> compilefixtures(const std::string& part);

/// Compiles the fixture `path` with and without the plugin and checks what it expects.
void checkcompile(const std::string& path);

/// The gtest name of a fixture: its file name without the extension.
std::string fixturename(const std::string& path);

/// Builds the boot fixture `name` with the tool, with or without the plugin, boots it in
/// both modes and runs its boot.txt; returns what went wrong, empty when all held.
std::string buildandboot(const std::string& name, bool plugin);

/// Checks the boot fixture `name`: all of boot.txt holds with the plugin, and without it
/// the build or the script fails as its "without-plugin:" line says; each
/// "without-part: PART: TEXT" line says how it fails with only the part PART off.
void checkboot(const std::string& name);

}  // namespace pluginfixture

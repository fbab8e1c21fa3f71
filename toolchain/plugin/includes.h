// QuorvelGBA toolchain - GCC plugin for GBA sources: what includes.cpp shares with the other
// part that looks at #include lines, the hint after a missing header (includehints.cpp).
#pragma once

#include <string>
#include <vector>

struct cpp_reader;
struct cpp_callbacks;

/// The C family preprocessor's callbacks, with the plugin's own include callback in
/// place, which includeangled() reads; null in a compiler that has no preprocessor (lto1).
cpp_callbacks* preprocessorcallbacks();

/// Whether the #include being processed names its file in angle brackets.
bool includeangled();

/// The path of the file `reader` is reading, as the preprocessor opened it; empty when
/// it reads none.
std::string includingfile(cpp_reader* reader);

/// The parts of the header name `header`, split at its slashes and its backslashes (a
/// folder separator on Windows), empty parts left out.
std::vector<std::string> headerparts(const char* header);

/// Whether `path` is a plain file (or a symbolic link to one).
bool isfile(const std::string& path);

/// Whether `path` ("" for the current folder) is a folder (or a symbolic link to one).
bool isfolder(const std::string& path);

// QuorvelGBA names - how Windows compares file names: ASCII case ignored, and wildcards.
//
// Platform-free, so that every backend that picks files by a pattern (the POSIX del, the
// Windows backend) matches names by the same rules.
#pragma once

#include <string_view>

/// True when `a` and `b` are the same name, ignoring the case of ASCII letters.
bool samename(std::string_view a, std::string_view b);

/// True when `a` comes before `b` in name order, ignoring the case of ASCII letters: the
/// order in which an NTFS folder lists its names.
bool namebefore(std::string_view a, std::string_view b);

/// True when `name` matches the wildcard `pattern` (`*` any run, `?` one character),
/// ignoring the case of ASCII letters as Windows does.
bool wildmatch(std::string_view pattern, std::string_view name);

// QuorvelGBA cmd - drive paths (C:\dir\file) and the host folder that stands for drive C.
#pragma once

#include <string>
#include <string_view>

/// True when `word` begins with a drive letter, a colon and a backslash.
bool isdrivepath(std::string_view word);

/// Maps a drive path (`C:\dir\file`, drive letter in any case) to the host path below
/// `drivec`, with backslashes turned to slashes. Any other word comes back unchanged, and
/// so does a path on a drive other than C, which has no folder of its own.
std::string mapdrive(const std::string& word, const std::string& drivec);

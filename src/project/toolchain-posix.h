// QuorvelGBA project - where the POSIX toolchain is: the host folder that stands for drive C.
#pragma once

#include <string>

/// The running program's own file, absolute: what `procexe` links to where the system
/// has it; otherwise `argv0` when it holds a slash, or else the first executable of that
/// name in the absolute folders of `path` (a PATH value), as a shell finds it. Empty when
/// none is found.
std::string findexecutable(const char* argv0, const char* path,
                           const char* procexe = "/proc/self/exe");

/// The host folder that stands in for drive C: QUORVELGBA_DRIVE_C when set (none when that
/// is not an absolute path), otherwise ../lib/quorvelgba/c beside the folder of the running
/// executable, as findtoolchain found it at start or else /proc/self/exe names it. Empty
/// when there is none: then a drive path names no program at all.
std::string drivecfolder();

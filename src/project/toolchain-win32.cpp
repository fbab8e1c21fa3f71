// QuorvelGBA project - the Windows toolchain: the real C:\devkitadv, found by cmd.exe.
#include "project/project.h"

#include <windows.h>

#include <cstdio>

// What is missing, and how it must be laid out: the first line names the folder, the
// second what belongs there.
constexpr const char* missing =
    "QuorvelGBA: the toolchain is missing: no bin\\gcc.exe in C:\\devkitadv\n"
    "QuorvelGBA builds with Devkit Advance (devkitadv), the GBA toolchain, which must be "
    "unpacked so that C:\\devkitadv\\bin\\gcc.exe exists (README.txt beside quorvelgba.exe "
    "says more).\n";

// The drive paths of the commands are real paths here, and cmd.exe finds the toolchain.
// Its compiler must be there before anything runs: without it every stage would fail and
// be put down to the user's code, after the clean-up had deleted the ROMs and saves.
bool findtoolchain(const char*) {
  DWORD attributes = GetFileAttributesA("C:\\devkitadv\\bin\\gcc.exe");
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return true;
  }
  std::fputs(missing, stderr);
  std::fflush(stderr);
  return false;
}

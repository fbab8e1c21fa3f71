// QuorvelGBA project - the Windows toolchain: the real C:\devkitadv, found by cmd.exe.
#include "project/project.h"

#include <windows.h>

#include <cstdio>

// The drive paths of the commands are real paths here, and cmd.exe finds the toolchain.
// Its compiler must be there before anything runs: without it every stage would fail and
// be put down to the user's code, after the clean-up had deleted the ROMs and saves.
bool findtoolchain(const char*) {
  DWORD attributes = GetFileAttributesA("C:\\devkitadv\\bin\\gcc.exe");
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return true;
  }
  std::fputs("QuorvelGBA: the toolchain is missing: no bin\\gcc.exe in C:\\devkitadv\n", stderr);
  std::fflush(stderr);
  return false;
}

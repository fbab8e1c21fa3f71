// QuorvelGBA project - the Windows toolchain: the real C:\devkitadv, found by cmd.exe.
#include "project/project.h"

// The drive paths of the commands are real paths here, and cmd.exe finds the toolchain.
bool findtoolchain(const char*) { return true; }

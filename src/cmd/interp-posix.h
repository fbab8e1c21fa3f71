// QuorvelGBA cmd - the POSIX stand-in for the Windows command interpreter.
//
// The tool hands command lines written for cmd.exe to `runcommand`; here they are read by
// this small interpreter instead, which understands what the tool passes: `del`, `cls`,
// `pause`, and programs named by drive paths such as C:\devkitadv\bin\gcc. No command line
// ever reaches /bin/sh. Each job has a file of its own: interp-posix.cpp reads the verb,
// del-posix.cpp deletes, spawn-posix.cpp runs programs; the terminal does `cls` and `pause`.
#pragma once

#include <string>

/// Interprets one command line, with `drivec` the host folder that stands for drive C
/// (empty: none, and a drive path names no program), and returns its exit status.
int interpret(const char* line, const std::string& drivec);

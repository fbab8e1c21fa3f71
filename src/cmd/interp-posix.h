// QuorvelGBA cmd - the POSIX stand-in for the Windows command interpreter.
//
// The tool hands command lines written for cmd.exe to `runcommand`; here they are read by
// this small interpreter instead, which understands what the tool passes: `del`, `cls`,
// `pause`, and programs named by drive paths such as C:\devkitadv\bin\gcc. No command line
// ever reaches /bin/sh. Each job has a file of its own: interp-posix.cpp reads the verb,
// del-posix.cpp deletes, spawn-posix.cpp runs programs; the terminal does `cls` and `pause`.
#pragma once

#include <string>
#include <vector>

#include "cmd/cmdline.h"

/// Interprets one command line and returns its exit status.
int interpret(const char* line);

/// `del PATTERN...`: deletes the regular files and symbolic links (never their targets)
/// of the current folder whose names match; never a directory, never outside the folder.
/// A read-only file (no write bit in its own mode) is kept, with cmd's "Access is denied."
/// on stderr. Returns 0, as cmd does, also when nothing matched.
int deletematching(const std::vector<std::string>& patterns);

/// Runs a program: maps drive paths in its words, starts it directly (fork and exec, with
/// no shell) in the tool's own process group, as a shell runs a foreground command, and
/// waits, stopping along with it when it stops. Returns its exit status, 9009 when it does
/// not exist, 126 when its #! interpreter is missing, 128 + N when signal N killed it (and
/// says so on stderr, as a shell does). A trapped signal that arrived meanwhile ends the run
/// once it is done.
int runprogram(const parsedline& line, const std::string& drivec);

/// Writes one line of the interpreter's own on standard error, its control bytes shown as
/// visible escapes.
void complain(const std::string& text);

/// cmd's reply to a command that names no program it can find: says so on standard error
/// and returns cmd's status for it, 9009.
int notrecognized(const std::string& command);

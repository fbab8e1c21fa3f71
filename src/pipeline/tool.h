// QuorvelGBA build - the command line: the usage, the version, or the build run.
#pragma once

#include <cstdio>

/// The whole tool. Usage and version go to `out`, a wrong argument is named on `err`; these
/// return at once (0, or 2 for a wrong argument) with nothing deleted, run, titled or
/// cleared, and no console call but, where the console would go with the tool, a key prompt
/// (see holdsatend). With no arguments, or with --quick and --run: the console is prepared,
/// the toolchain found (1 when it cannot be, after such a prompt but in a quick run), the
/// folder held for this run, and the build run.
int runtool(int argc, const char* const argv[], std::FILE* out, std::FILE* err);

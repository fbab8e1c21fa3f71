// QuorvelGBA build - the command line: the usage, the version, or the build run.
#pragma once

#include <cstdio>

/// What the command line asks for.
enum class request {
  build,    ///< no arguments: the build run
  usage,    ///< `--help`, `-h` or `/?`
  version,  ///< `--version`
  wrong,    ///< anything else
};

/// The command line read: what it asks for and, when that is `wrong`, the argument at fault.
struct commandline {
  request what;
  const char* culprit = nullptr;  ///< the argument at fault
  bool unexpected = false;        ///< it comes after another one, whatever it says
};

/// Reads the arguments after the program name (`argv[1]` on). The tool takes at most one.
commandline readcommandline(int argc, const char* const argv[]);

/// The whole tool. Usage and version go to `out`, a wrong argument is named on `err`; these
/// return at once (0, or 2 for a wrong argument) with nothing deleted, run, titled or
/// cleared, and no console call at all. With no arguments: the console is prepared, the
/// toolchain found (1 when it cannot be), the folder held for this run, and the build run.
int runtool(int argc, const char* const argv[], std::FILE* out, std::FILE* err);

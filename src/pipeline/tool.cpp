// QuorvelGBA build - the command line: the usage, the version, or the build run.
#include "pipeline/tool.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "console/console.h"
#include "names/visible.h"
#include "pipeline/stages.h"
#include "project/project.h"
#include "version.h"

namespace {

// What the command line asks for.
enum class request {
  build,    // no arguments: the build run
  usage,    // `--help`, `-h` or `/?`
  version,  // `--version`
  wrong,    // anything else
};

// The command line read: what it asks for and, when that is `wrong`, the argument at fault.
struct commandline {
  request what;
  const char* culprit = nullptr;  // the argument at fault
  bool unexpected = false;        // it comes after another one, whatever it says
};

constexpr const char* usage =
    "Usage: quorvelgba [--help | --version]\n"
    "\n"
    "Builds the Game Boy Advance ROM image main.gba from main.c in the current folder,\n"
    "through the compile, link and ROM image stages and the header fix-up (gbafix).\n"
    "Run it from the project's own folder; keep each project in a folder of its own.\n"
    "\n"
    "Before it builds, it deletes every *.gba, *.o, *.elf and *.sav file in the current\n"
    "folder, whatever its name: old ROMs and save files too. Read-only files are kept,\n"
    "and without a main.c there it deletes only a stale main.o and main.elf.\n"
    "\n"
    "Options:\n"
    "  -h, --help, /?  show this text and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Exit status: 0 when the three stages and the header fix-up succeeded, 1 when any of\n"
    "them failed or the toolchain cannot be found, 2 for a wrong argument.\n"
    "\n"
    "Environment (Linux and other POSIX systems):\n"
    "  QUORVELGBA_DRIVE_C  the folder, by its full path, that stands for drive C, which\n"
    "                      holds the toolchain (C:\\devkitadv); by default lib/quorvelgba/c\n"
    "                      beside the folder that holds the quorvelgba program\n"
    "  NO_COLOR            when set and not empty, no colours\n";

bool isone(const char* argument, std::initializer_list<const char*> spellings) {
  for (const char* spelling : spellings) {
    if (std::strcmp(argument, spelling) == 0) return true;
  }
  return false;
}

request meaning(const char* argument) {
  if (isone(argument, {"--help", "-h", "/?"})) return request::usage;
  if (isone(argument, {"--version"})) return request::version;
  return request::wrong;
}

// The text is all that --help and --version do, so a text that could not be written (a
// full disk) is a failure.
int written(std::FILE* out, std::FILE* err) {
  if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
  std::fprintf(err, "QuorvelGBA: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

// Reads the arguments after the program name (`argv[1]` on). The tool takes at most one.
commandline readcommandline(int argc, const char* const argv[]) {
  if (argc <= 1) return {request::build};
  request what = meaning(argv[1]);
  if (what == request::wrong) return {request::wrong, argv[1]};
  if (argc > 2) return {request::wrong, argv[2], true};
  return {what};
}

}  // namespace

int runtool(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
  commandline line = readcommandline(argc, argv);
  switch (line.what) {
    case request::usage:
      std::fputs(usage, out);
      return written(out, err);
    case request::version:
      std::fprintf(out, "QuorvelGBA %s\n", toolversion);
      return written(out, err);
    case request::wrong:
      // Shown as every name is: its control bytes as visible escapes.
      std::fprintf(err, "QuorvelGBA: %s argument '%s'; see quorvelgba --help\n",
                   line.unexpected ? "unexpected" : "unknown", visible(line.culprit).c_str());
      return 2;
    case request::build:
      break;
  }
  consolestart();
  if (!findtoolchain(argc > 0 ? argv[0] : nullptr)) return 1;
  lockfolder();
  return runbuild();
}

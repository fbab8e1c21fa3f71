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
  build,    // no arguments, or only the build's options: the build run
  usage,    // `--help`, `-h` or `/?`
  version,  // `--version`
  wrong,    // anything else
};

// The command line read: what it asks for, how the build runs, and, when it is `wrong`,
// the argument at fault.
struct commandline {
  request what;
  runoptions options{};
  const char* culprit = nullptr;  // the argument at fault
  bool unexpected = false;        // it is known, but not where it stands
};

// One option, by its spellings: --help and --version stand alone, the build's options
// (those with a flag) may be given together, each once, in any order.
struct option {
  std::initializer_list<const char*> spellings;
  request what;
  bool runoptions::*flag;
};

const option options[] = {
    {{"--help", "-h", "/?"}, request::usage, nullptr},
    {{"--version"}, request::version, nullptr},
    {{"--quick"}, request::build, &runoptions::quick},
    {{"--run"}, request::build, &runoptions::run},
};

constexpr const char* usage =
    "Usage: quorvelgba [--quick] [--run]\n"
    "       quorvelgba --help | --version\n"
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
    "  --quick         build without the waits, the key prompts and the closing clear,\n"
    "                  and end as soon as the build does: for editors, scripts and CI\n"
    "  --run           after a build that succeeded, start an emulator on main.gba and\n"
    "                  go on without waiting for it\n"
    "  -h, --help, /?  show this text and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Exit status: 0 when the three stages and the header fix-up succeeded (and, with\n"
    "--run, the emulator started), 1 when any of them failed, the toolchain cannot be\n"
    "found or no emulator could be started, 2 for a wrong argument.\n";

const option* lookup(const char* argument) {
  for (const option& candidate : options) {
    for (const char* spelling : candidate.spellings) {
      if (std::strcmp(argument, spelling) == 0) return &candidate;
    }
  }
  return nullptr;
}

// The text is all that --help and --version do, so a text that could not be written (a
// full disk) is a failure.
int written(std::FILE* out, std::FILE* err) {
  if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
  std::fprintf(err, "QuorvelGBA: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

// Reads the arguments after the program name (`argv[1]` on).
commandline readcommandline(int argc, const char* const argv[]) {
  commandline line{request::build};
  for (int i = 1; i < argc; ++i) {
    // Nothing may follow --help or --version, so that nothing is silently dropped.
    if (line.what != request::build) return {request::wrong, {}, argv[i], true};
    const option* found = lookup(argv[i]);
    if (found == nullptr) return {request::wrong, {}, argv[i]};
    if (found->flag == nullptr ? i > 1 : line.options.*found->flag) {
      return {request::wrong, {}, argv[i], true};
    }
    line.what = found->what;
    if (found->flag != nullptr) line.options.*found->flag = true;
  }
  return line;
}

// The tool ends before any build: a console of its own would close with it, and take the
// last lines along before they could be read.
int endearly(earlyend why, int status) {
  if (holdsatend(why)) waitkey("pause");
  return status;
}

}  // namespace

int runtool(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
  commandline line = readcommandline(argc, argv);
  switch (line.what) {
    case request::usage:
      std::fputs(usage, out);
      std::fputs(platformusage, out);
      return endearly(earlyend::answer, written(out, err));
    case request::version:
      std::fprintf(out, "QuorvelGBA %s\n", toolversion);
      return endearly(earlyend::answer, written(out, err));
    case request::wrong:
      // Shown as every name is: its control bytes as visible escapes.
      std::fprintf(err, "QuorvelGBA: %s argument '%s'; see quorvelgba --help\n",
                   line.unexpected ? "unexpected" : "unknown", visible(line.culprit).c_str());
      std::fflush(err);
      return endearly(earlyend::answer, 2);
    case request::build:
      break;
  }
  consolestart();
  if (!findtoolchain(argc > 0 ? argv[0] : nullptr)) {
    // A quick run is never held: nobody may be there to press the key.
    return line.options.quick ? 1 : endearly(earlyend::refusal, 1);
  }
  lockfolder();
  return runbuild(line.options);
}

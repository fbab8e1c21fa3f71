// QuorvelGBA build - the stage table, runstage and the run of the whole tool.
#include "pipeline/stages.h"

#include <string>
#include <vector>

#include "console/colors.h"
#include "console/console.h"
#include "pipeline/errorcheck.h"
#include "pipeline/sourcehint.h"
#include "project/project.h"

namespace {

// One build stage: announced, run, then reported as a success or diagnosed.
struct buildstage {
  const char* announcement;  // written in the announcement colour before the command
  const char* command;       // the toolchain command line
  const char* success;       // written in the success colour when the command returns 0
  errorcheck diagnosis;      // what a failure is put down to, by the stage's input file
};

// In run order. Each stage reads what the one before it made, so its diagnosis probes that;
// a missing main.c is followed by what the folder holds instead, if anything.
constexpr buildstage stages[] = {
    {"The ROM source code is being checked. Please wait a moment...",
     "C:\\devkitadv\\bin\\gcc -c -O3 -mthumb-interwork main.c",
     "No errors were found. In the process, an .O file was created.",
     {"main.c", "The main.c file doesn't exist. Compilation failed.",
      "Errors were found. The list is above.", missingsourcehint}},
    {"Making an .elf file from the .o file...",
     "C:\\devkitadv\\bin\\gcc -marm -mthumb-interwork -o main.elf main.o "
     "C:\\devkitadv\\lib\\gcc-lib\\arm-agb-elf\\3.2.2\\include\\gba_multiboot.o",
     "ELF Built! \x02",
     {"main.o", "The main.o file doesn't exist. Failed to make the main.elf file.",
      "There are problems with main.o. Please fix your source code.", nullptr}},
    {"Making GBA ROM file from the .elf file...",
     "C:\\devkitadv\\bin\\objcopy -O binary main.elf main.gba",
     "ROM Built! \x02",
     {"main.elf", "The main.elf file doesn't exist. Failed to make the main.gba file.",
      "There are problems with main.elf. Please fix your source code.", nullptr}},
};

// The diagnoses of the compile, link and ROM-image stages.
constexpr const errorcheck& codeerrorcheck = stages[0].diagnosis;
constexpr const errorcheck& elferrorcheck = stages[1].diagnosis;
constexpr const errorcheck& gbaerrorcheck = stages[2].diagnosis;

// Old products go first, every one of them and not only main's, so that a diagnosis never
// finds a file left from an earlier run.
constexpr const char* cleanup[] = {"del *.gba>nul", "del *.o>nul", "del *.elf>nul",
                                   "del *.sav>nul"};

constexpr const char* title = "QuorvelGBA v1.9c";

constexpr const char* banner[] = {
    "Quorvel GBA - one-step GBA ROM builder, made by the QuorvelGBA developers.",
    "For this tool to work properly, your GBA Projects must all be organized in folders.",
    "The source file MUST be named 'main.c.'",
};
constexpr int bannergap = 4;

constexpr unsigned int stagewait = 3000;

constexpr const char* fixup = "C:\\devkitadv\\tools\\gbafix main.gba";
// The image the fix-up rewrites, which --run starts the emulator on, and what is said
// instead of the fix-up where no build made it.
constexpr const char* fixed = "main.gba";
constexpr const char* fixupskipped =
    "Nothing was built from main.c, so gbafix did not run: main.gba is left as it is.";

// The warning about case variants of main.c beside it, after the names of one or of more.
constexpr const char* onevariant = " is here too: Windows would take the two for one file";
constexpr const char* morevariants = " are here too: Windows would take them all for one file";

// Runs one stage: announcement, wait, command, then success line or diagnosis. Returns
// true when the stage's command returned 0. A quick run neither waits nor prompts.
bool runstage(const buildstage& stage, const runoptions& options) {
  setcolor(announcecolor);
  writeline(stage.announcement);
  // The stage colour is set before the wait so that the command's own output, warnings
  // and errors alike, is drawn in it.
  setcolor(stagecolor);
  if (!options.quick) sleepms(stagewait);
  if (runcommand(stage.command) == 0) {
    setcolor(successcolor);
    writeline(stage.success);
    writeempty();
    return true;
  }
  diagnose(stage.diagnosis, !options.quick);
  return false;
}

// main.c is built, but a user who edits MAIN.C beside it would get a ROM of the other file
// without a word: one line names what else is there, before the compile is announced (which
// sets its own colour again).
void warncasevariants() {
  std::vector<std::string> others = casevariants(codeerrorcheck.probe);
  if (others.empty()) return;
  // Names that differ from main.c only in case hold nothing that needs escaping.
  std::string names = others.front();
  for (std::size_t i = 1; i < others.size(); ++i) {
    names += (i + 1 == others.size() ? " and " : ", ") + others[i];
  }
  setcolor(diagnosiscolor);
  writeline((names + (others.size() == 1 ? onevariant : morevariants)).c_str());
}

}  // namespace

int runbuild(const runoptions& options) {
  // Whether a build can follow is settled before anything is deleted: it needs the one
  // main.c that Windows would open. Without it the folder may well be one of ROMs and
  // saves, and nothing of them is deleted for nothing. The run itself goes on as always.
  const bool buildable = soleprobeopens(codeerrorcheck.probe);
  if (buildable) {
    for (const char* command : cleanup) runcommand(command);
  } else {
    // Only the inputs of the later stages go: a main.o or main.elf left from an earlier
    // build would otherwise be linked again and overwrite main.gba, and the diagnoses
    // would not report them missing. ROMs, saves and other objects stay.
    for (const errorcheck* later : {&elferrorcheck, &gbaerrorcheck}) {
      runcommand(("del " + std::string(later->probe) + ">nul").c_str());
    }
  }
  settitle(title);
  clearconsole("CLS");
  setcolor(bannercolor);
  for (const char* line : banner) writeline(line);
  for (int i = 0; i < bannergap; ++i) writeempty();
  if (buildable) warncasevariants();

  bool ok = true;
  for (const buildstage& stage : stages) ok = runstage(stage, options) && ok;
  // No colour of its own: the fix-up prints in whatever the last stage left. A main.gba
  // that no build of this run can have made is an earlier one, kept as it is.
  if (buildable || !probeexists(fixed)) {
    ok = runcommand(fixup) == 0 && ok;
  } else {
    writeline(fixupskipped);
    ok = false;
  }
  // Before the closing prompt, so that the emulator's window is up while it waits, and a
  // line saying there is none is read before the clear.
  if (options.run && ok) ok = startemulator(fixed);

  if (options.quick) {
    // Back to the shell or editor at once, in its own colours rather than the last stage's.
    restorecolor();
  } else {
    setcolor(closingcolor);
    waitkey("PAUSE");
    clearconsole("cls");
  }
  return ok ? 0 : 1;
}

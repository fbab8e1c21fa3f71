// QuorvelGBA tests - the whole run against the recording backend, one scenario per row.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "pipeline/stages.h"
#include "pipeline/tool.h"
#include "recorder.h"
#include "support/messages.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

using calls = std::vector<std::string>;

using tooltext::compile;
using tooltext::fixup;
using tooltext::image;
using tooltext::link;

std::string quoted(const char* verb, const std::string& text) {
  return std::string(verb) + " \"" + text + "\"";
}

calls operator+(calls a, const calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each command of `commands`, run in order.
template <std::size_t n>
calls runs(const std::string (&commands)[n]) {
  calls ran;
  for (const std::string& command : commands) ran.push_back(quoted("run", command));
  return ran;
}

// The clean-up, issued only when there is a main.c to build.
calls cleanup() { return runs(tooltext::cleanup); }

// Without a main.c only the stale inputs of the later stages go.
calls stalecleanup() { return runs(tooltext::stalecleanup); }

// Title, clearing, banner: the same in every run.
calls opening() {
  return {
      quoted("title", tooltext::title),
      quoted("run", "CLS"),
      "setcolor(0x6E)",
      quoted("line", tooltext::banner[0]),
      quoted("line", tooltext::banner[1]),
      quoted("line", tooltext::banner[2]),
      "empty",
      "empty",
      "empty",
      "empty",
  };
}

// A run with a main.c to build cleans up first.
const calls cleaned = cleanup() + opening();

calls announce(const std::string& text, const std::string& command) {
  return {"setcolor(0x09)", quoted("line", text), "setcolor(0x0C)", "sleep 3000",
          quoted("run", command)};
}

calls passed(const std::string& text) { return {"setcolor(0x0A)", quoted("line", text), "empty"}; }

calls failed(const std::string& text) {
  return {"setcolor(0x0B)", quoted("line", text), "setcolor(0x0D)", quoted("run", "pause")};
}

// The same with a second line in the diagnosis colour after the finding.
calls failed(const std::string& text, const std::string& hint) {
  return {"setcolor(0x0B)", quoted("line", text), quoted("line", hint), "setcolor(0x0D)",
          quoted("run", "pause")};
}

calls closing() {
  return {quoted("run", fixup), "setcolor(0x5D)", quoted("run", "PAUSE"), quoted("run", "cls")};
}

// The same, with the emulator started between the fix-up and the closing prompt.
calls emulatedclosing() {
  return {quoted("run", fixup), quoted("emulator", "main.gba"), "setcolor(0x5D)",
          quoted("run", "PAUSE"), quoted("run", "cls")};
}

// What a quick run makes of a default run's transcript: the same calls but for the stage
// waits and the key prompts, and instead of the closing prompt and clear, the console's own
// colours back.
calls quick(const calls& full) {
  const calls close = {"setcolor(0x5D)", quoted("run", "PAUSE"), quoted("run", "cls")};
  calls fast;
  for (std::size_t i = 0; i < full.size(); ++i) {
    if (full[i] == "sleep 3000" || full[i] == quoted("run", "pause")) continue;
    if (i + close.size() == full.size() && calls(full.begin() + i, full.end()) == close) {
      fast.push_back("restorecolor");
      break;
    }
    fast.push_back(full[i]);
  }
  return fast;
}

// The warning before the compile's announcement about case variants of main.c beside it.
calls variantwarning(const std::string& line) { return {"setcolor(0x0B)", quoted("line", line)}; }

// The closing where the fix-up is left out, with the line that says why.
calls keptrom() {
  return {quoted("line", tooltext::fixupskipped), "setcolor(0x5D)", quoted("run", "PAUSE"),
          quoted("run", "cls")};
}

const calls compiling = announce(tooltext::compiling, compile);
const calls linking = announce(tooltext::linking, link);
const calls imaging = announce(tooltext::imaging, image);

const calls compiled = passed(tooltext::compiled);
const calls linked = passed(tooltext::linked);
const calls imaged = passed(tooltext::imaged);

const calls nosource = failed(tooltext::nosource);
const calls sourceerrors = failed(tooltext::sourceerrors);
const calls noobject = failed(tooltext::noobject);
const calls objecterrors = failed(tooltext::objecterrors);
const calls noelf = failed(tooltext::noelf);
const calls elferrors = failed(tooltext::elferrors);

// What the project folder holds before the run.
enum class kind { file, empty, directory, danglinglink };
struct entry {
  const char* name;
  kind what;
};

struct runcase {
  const char* name;
  std::vector<entry> folder;
  scenario commands;
  calls expected;
  int status;
  runoptions options{};
};

// Failures name the row, not its bytes.
void PrintTo(const runcase& c, std::ostream* out) { *out << c.name; }

const outcome makesobject{0, "main.o"};
const outcome makeself{0, "main.elf"};
const outcome makesrom{0, "main.gba"};
const outcome fails{1};

const runoptions quickly{true, false};
const runoptions thenrun{false, true};
const runoptions quicklythenrun{true, true};

// The commands of a build that succeeds, and of one whose compile fails.
const scenario builds{{{compile, makesobject}, {link, makeself}, {image, makesrom}, {fixup, {0}}}};
const scenario breaks{{{compile, fails}, {link, fails}, {image, fails}, {fixup, fails}}};

scenario withoutemulator(scenario s) {
  s.noemulator = true;
  return s;
}

const entry source{"main.c", kind::file};

// The recorder deletes nothing, so the clean-up's effect on products of an earlier run is
// for the end-to-end tests, which run the real deletions.
std::vector<runcase> runcases() {
  return {
      {"success",
       {source},
       {{{compile, makesobject}, {link, makeself}, {image, makesrom}, {fixup, {0}}}},
       cleaned + compiling + compiled + linking + linked + imaging + imaged + closing(),
       0},
      {"gbafixalonefails",
       {source},
       {{{compile, makesobject}, {link, makeself}, {image, makesrom}, {fixup, fails}}},
       cleaned + compiling + compiled + linking + linked + imaging + imaged + closing(),
       1},
      {"nosource",
       {},
       {{{compile, fails}, {link, fails}, {image, fails}, {fixup, fails}}},
       stalecleanup() + opening() + compiling + nosource + linking + noobject + imaging + noelf +
           closing(),
       1},
      {"compileerrors",
       {source},
       {{{compile, fails}, {link, fails}, {image, fails}, {fixup, fails}}},
       cleaned + compiling + sourceerrors + linking + noobject + imaging + noelf + closing(),
       1},
      {"emptysourcecountspresent",
       {{"main.c", kind::empty}},
       {{{compile, fails}, {link, fails}, {image, fails}, {fixup, fails}}},
       cleaned + compiling + sourceerrors + linking + noobject + imaging + noelf + closing(),
       1},
      {"linkfails",
       {source},
       {{{compile, makesobject}, {link, fails}, {image, fails}, {fixup, fails}}},
       cleaned + compiling + compiled + linking + objecterrors + imaging + noelf + closing(),
       1},
      {"imagefails",
       {source},
       {{{compile, makesobject}, {link, makeself}, {image, fails}, {fixup, fails}}},
       cleaned + compiling + compiled + linking + linked + imaging + elferrors + closing(),
       1},
      // The fix-up finds the image a failed objcopy left behind and succeeds; the run has
      // still failed.
      {"imagefailsfixupruns",
       {source},
       {{{compile, makesobject}, {link, makeself}, {image, {1, "main.gba"}}, {fixup, {0}}}},
       cleaned + compiling + compiled + linking + linked + imaging + elferrors + closing(),
       1},
      // A status is a failure whatever its value: cmd's 9009 for a missing compiler, -1 for
      // an interpreter that cannot start, a signal's 128 + N.
      {"toolchainmissing",
       {source},
       {{{compile, {9009}}, {link, {9009}}, {image, {9009}}, {fixup, {9009}}}},
       cleaned + compiling + sourceerrors + linking + noobject + imaging + noelf + closing(),
       1},
      {"linkerkilled",
       {source},
       {{{compile, makesobject}, {link, {128 + 9}}, {image, fails}, {fixup, fails}}},
       cleaned + compiling + compiled + linking + objecterrors + imaging + noelf + closing(),
       1},
      // Without an interpreter every command fails, clean-up, clearing and prompts too; the
      // run goes on through all of it.
      {"nointerpreter",
       {source},
       {{}, -1},
       cleaned + compiling + sourceerrors + linking + noobject + imaging + noelf + closing(),
       1},
      // The clean-up never deletes a directory, so one named like a product stays; it is no
      // input a stage can read.
      {"directorynamedobject",
       {source, {"main.o", kind::directory}},
       {{{compile, fails}, {link, fails}, {image, fails}, {fixup, fails}}},
       cleaned + compiling + sourceerrors + linking + noobject + imaging + noelf + closing(),
       1},
      {"directorynamedelf",
       {source, {"main.elf", kind::directory}},
       {{{compile, makesobject}, {link, fails}, {image, fails}, {fixup, fails}}},
       cleaned + compiling + compiled + linking + objecterrors + imaging + noelf + closing(),
       1},
      // A link to nothing cannot be opened, so the source is missing.
      {"danglingsourcelink",
       {{"main.c", kind::danglinglink}},
       {{{compile, fails}, {link, fails}, {image, fails}, {fixup, fails}}},
       stalecleanup() + opening() + compiling + nosource + linking + noobject + imaging + noelf +
           closing(),
       1},
      // Windows opens MAIN.C or Main.c for main.c; so does the probe, here where case counts:
      // the folder is cleaned up and a failed compile points at the compiler's list.
      {"uppercasesource",
       {{"MAIN.C", kind::file}},
       {{{compile, fails}, {link, fails}, {image, fails}, {fixup, fails}}},
       cleaned + compiling + sourceerrors + linking + noobject + imaging + noelf + closing(),
       1},
      {"mixedcasesource",
       {{"Main.c", kind::file}},
       {{{compile, makesobject}, {link, makeself}, {image, makesrom}, {fixup, {0}}}},
       cleaned + compiling + compiled + linking + linked + imaging + imaged + closing(),
       0},
      // Two case variants: no build can follow, so only the stale inputs go; the compiler
      // names both, and the diagnosis points at it.
      {"twocasevariants",
       {{"MAIN.C", kind::file}, {"Main.c", kind::file}},
       {{{compile, fails}, {link, fails}, {image, fails}, {fixup, fails}}},
       stalecleanup() + opening() + compiling + sourceerrors + linking + noobject + imaging +
           noelf + closing(),
       1},
      // The same with main.c itself beside a variant: main.c is what Windows opens, and
      // one line before the compile names the other, in the diagnosis colour; every other
      // call stays as it is.
      {"exactsourcebesidevariant",
       {source, {"MAIN.C", kind::file}},
       builds,
       cleaned + variantwarning("MAIN.C" + tooltext::casevariant) + compiling + compiled + linking +
           linked + imaging + imaged + closing(),
       0},
      // Without a main.c to build, a main.gba there is an earlier build's: the fix-up
      // leaves it, whatever it is, and says why; the ROM stage's command still runs.
      {"nosourcekeepsrom",
       {{"main.gba", kind::file}},
       {{{compile, fails}, {link, fails}, {image, fails}, {fixup, {0}}}},
       stalecleanup() + opening() + compiling + nosource + linking + noobject + imaging + noelf +
           keptrom(),
       1},
      {"nosourcekeepsuppercaserom",
       {{"MAIN.GBA", kind::file}},
       {{{compile, fails}, {link, fails}, {image, fails}, {fixup, {0}}}},
       stalecleanup() + opening() + compiling + nosource + linking + noobject + imaging + noelf +
           keptrom(),
       1},
      {"nosourcekeepsdanglingrom",
       {{"main.gba", kind::danglinglink}},
       {{{compile, fails}, {link, fails}, {image, fails}, {fixup, {0}}}},
       stalecleanup() + opening() + compiling + nosource + linking + noobject + imaging + noelf +
           keptrom(),
       1},
      {"twocasevariantskeeprom",
       {{"MAIN.C", kind::file}, {"Main.c", kind::file}, {"main.gba", kind::file}},
       {{{compile, fails}, {link, fails}, {image, fails}, {fixup, {0}}}},
       stalecleanup() + opening() + compiling + sourceerrors + linking + noobject + imaging +
           noelf + keptrom(),
       1},
      // Of more variants, all are named, in name order.
      {"sourcebesidetwovariants",
       {{"Main.c", kind::file}, source, {"MAIN.C", kind::file}},
       builds,
       cleaned + variantwarning("MAIN.C and Main.c" + tooltext::casevariants) + compiling +
           compiled + linking + linked + imaging + imaged + closing(),
       0},
      {"sourcebesidethreevariants",
       {{"main.C", kind::file}, {"Main.c", kind::file}, source, {"MAIN.C", kind::file}},
       builds,
       cleaned + variantwarning("MAIN.C, Main.c and main.C" + tooltext::casevariants) + compiling +
           compiled + linking + linked + imaging + imaged + closing(),
       0},
      // A folder named so would be one name with main.c on Windows as well.
      {"sourcebesidevariantfolder",
       {source, {"Main.C", kind::directory}},
       breaks,
       cleaned + variantwarning("Main.C" + tooltext::casevariant) + compiling + sourceerrors +
           linking + noobject + imaging + noelf + closing(),
       1},
      // Without a main.c to build there is nothing to warn of: the diagnosis speaks.
      {"variantbesidesourcefolder",
       {{"main.c", kind::directory}, {"MAIN.C", kind::file}},
       breaks,
       stalecleanup() + opening() + compiling + nosource + linking + noobject + imaging + noelf +
           closing(),
       1},
      // A quick run: the same transcript without the waits, the prompts and the closing
      // prompt and clear, and the console's own colours put back at the end.
      {"quicksuccess",
       {source},
       builds,
       quick(cleaned + compiling + compiled + linking + linked + imaging + imaged + closing()),
       0,
       quickly},
      {"quicknosource",
       {},
       breaks,
       quick(stalecleanup() + opening() + compiling + nosource + linking + noobject + imaging +
             noelf + closing()),
       1,
       quickly},
      {"quickbesidevariant",
       {source, {"MAIN.C", kind::file}},
       breaks,
       quick(cleaned + variantwarning("MAIN.C" + tooltext::casevariant) + compiling + sourceerrors +
             linking + noobject + imaging + noelf + closing()),
       1,
       quickly},
      // --run: the emulator after a run whose stages and fix-up all succeeded, before the
      // closing prompt; a run that started none has failed, though the ROM is there.
      {"runsuccess",
       {source},
       builds,
       cleaned + compiling + compiled + linking + linked + imaging + imaged + emulatedclosing(),
       0,
       thenrun},
      {"runnoemulator",
       {source},
       withoutemulator(builds),
       cleaned + compiling + compiled + linking + linked + imaging + imaged + emulatedclosing(),
       1,
       thenrun},
      {"runbuildfails",
       {source},
       breaks,
       cleaned + compiling + sourceerrors + linking + noobject + imaging + noelf + closing(),
       1,
       thenrun},
      {"runfixupfails",
       {source},
       {{{compile, makesobject}, {link, makeself}, {image, makesrom}, {fixup, fails}}},
       cleaned + compiling + compiled + linking + linked + imaging + imaged + closing(),
       1,
       thenrun},
      {"quickrun",
       {source},
       builds,
       quick(cleaned + compiling + compiled + linking + linked + imaging + imaged +
             emulatedclosing()),
       0,
       quicklythenrun},
      {"quickrunnoemulator",
       {source},
       withoutemulator(builds),
       quick(cleaned + compiling + compiled + linking + linked + imaging + imaged +
             emulatedclosing()),
       1,
       quicklythenrun},
      // A name that only resembles the source is none; the line after the diagnosis names
      // the C++ source among them.
      {"othersource",
       {{"main.cc", kind::file}, {"MAIN.C.bak", kind::file}},
       {{{compile, fails}, {link, fails}, {image, fails}, {fixup, fails}}},
       stalecleanup() + opening() + compiling +
           failed(tooltext::nosource, tooltext::cppsources("main.cc")) + linking + noobject +
           imaging + noelf + closing(),
       1},
      // Whether to clean up is the compile stage's own test: a directory is no source.
      {"sourceisdirectory",
       {{"main.c", kind::directory}},
       {{{compile, fails}, {link, fails}, {image, fails}, {fixup, fails}}},
       stalecleanup() + opening() + compiling + nosource + linking + noobject + imaging + noelf +
           closing(),
       1},
  };
}

class Run : public testing::TestWithParam<runcase> {
 protected:
  void SetUp() override {
    folder = std::make_unique<testsupport::tempfolder>("quorvelgba-pipeline");
    inside = std::make_unique<testsupport::workingfolder>(folder->path());
    for (const entry& e : GetParam().folder) {
      switch (e.what) {
        case kind::file:
          std::ofstream(e.name) << "int main(void) { return 0; }\n";
          break;
        case kind::empty:
          std::ofstream{e.name};
          break;
        case kind::directory:
          fs::create_directory(e.name);
          break;
        case kind::danglinglink:
          fs::create_symlink("nowhere.c", e.name);
          break;
      }
    }
  }

  void TearDown() override {
    inside.reset();
    folder.reset();
  }

  std::unique_ptr<testsupport::tempfolder> folder;
  std::unique_ptr<testsupport::workingfolder> inside;
};

TEST_P(Run, Transcript) {
  const runcase& c = GetParam();
  record(c.commands);
  int status = runbuild(c.options);
  EXPECT_EQ(c.expected, transcript());
  EXPECT_EQ(c.status, status);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Run, testing::ValuesIn(runcases()),
                         [](const testing::TestParamInfo<runcase>& info) {
                           return std::string(info.param.name);
                         });

// Without main.c, the compile's diagnosis says in one more line what the folder holds
// instead: other C sources, else C++ sources, else direct subfolders with a main.c (by
// any case). A sibling project, a deeper one, and what is no regular file get no line, nor
// does a main.c that is there but no source; names are shown with \xHH for control bytes.
TEST(MissingSource, SaysWhatTheFolderHolds) {
  const std::string good = "int main(void) { return 0; }\n";
  const struct {
    const char* name;
    std::vector<std::string> files;  // the project is game/; names ending in '/' are folders
    std::string hint;                // "" for none
  } cases[] = {
      {"another C source", {"game/game.c"}, tooltext::othersources("game.c")},
      {"several, in byte order",
       {"game/b.c", "game/a.c", "game/C.C", "game/x.cpp"},
       tooltext::othersources("C.C, a.c and b.c")},
      {"C++", {"game/main.cpp", "game/notes.txt"}, tooltext::cppsources("main.cpp")},
      {"C++ of every kind",
       {"game/a.cc", "game/b.cxx", "game/c.c++", "game/D.CPP", "game/e.Cpp"},
       tooltext::cppsources("D.CPP, a.cc, b.cxx and c.c++")},
      {"a project inside", {"game/mygame/Main.c"}, tooltext::projectinside("mygame/")},
      {"two inside",
       {"game/two/main.c", "game/one/MAIN.C", "game/three/notes.txt"},
       tooltext::projectsinside("one/ and two/")},
      {"a source beats a project inside",
       {"game/mygame/main.c", "game/x.cpp"},
       tooltext::cppsources("x.cpp")},
      {"a name with control bytes", {"game/x\x1b[1m.c"}, tooltext::othersources("x\\x1b[1m.c")},
      {"a folder with control bytes",
       {"game/a\x9b"
        "2J/main.c"},
       tooltext::projectinside("a\\x9b"
                               "2J/")},
      {"a sibling project", {"game/notes.txt", "big/main.c"}, ""},
      {"deeper down", {"game/a/b/main.c"}, ""},
      {"folders named like sources", {"game/src.c/", "game/lib.cpp/", "game/sub/main.c/"}, ""},
      {"an empty folder", {"game/"}, ""},
      {"main.c there but no source", {"game/main.c/", "game/game.c"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::tempfolder folder("quorvelgba-hint");
    for (const std::string& name : c.files) {
      const fs::path path = folder.path() / name;
      fs::create_directories(name.back() == '/' ? path : path.parent_path());
      if (name.back() != '/') std::ofstream(path) << good;
    }
    fs::create_directories(folder.path() / "game");
    testsupport::workingfolder inside(folder.path() / "game");
    record(breaks);
    EXPECT_EQ(1, runbuild());
    const calls diagnosis = c.hint.empty() ? nosource : failed(tooltext::nosource, c.hint);
    EXPECT_EQ(stalecleanup() + opening() + compiling + diagnosis + linking + noobject + imaging +
                  noelf + closing(),
              transcript());
  }
}

// Links are followed: a link to a C source is one, a link to a project folder is looked
// into, and a link to nothing is nothing.
TEST(MissingSource, FollowsLinks) {
  const struct {
    const char* name;
    const char* target;  // made first, inside the project
    bool folder;
    std::string hint;
  } cases[] = {
      {"to a source", "../elsewhere/real.c", false, tooltext::othersources("link.c")},
      {"to a project", "../elsewhere", true, tooltext::projectinside("link/")},
      {"to nothing", "../nowhere.c", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::tempfolder folder("quorvelgba-hint");
    fs::create_directories(folder.path() / "game");
    fs::create_directories(folder.path() / "elsewhere");
    std::ofstream(folder.path() / "elsewhere/real.c") << "int x;\n";
    std::ofstream(folder.path() / "elsewhere/main.c") << "int main(void) { return 0; }\n";
    fs::create_symlink(c.target, folder.path() / (c.folder ? "game/link" : "game/link.c"));
    testsupport::workingfolder inside(folder.path() / "game");
    record(breaks);
    runbuild();
    const calls diagnosis = c.hint.empty() ? nosource : failed(tooltext::nosource, c.hint);
    EXPECT_EQ(stalecleanup() + opening() + compiling + diagnosis + linking + noobject + imaging +
                  noelf + closing(),
              transcript());
  }
}

// What a stream received, read back from the start.
std::string readback(std::FILE* stream) {
  std::string text;
  std::rewind(stream);
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  return text;
}

struct argcase {
  const char* name;
  std::vector<const char*> argv;  // the program name first
  int status;
  std::string out;  // exact, or with `outhas` what it must mention
  std::vector<std::string> outhas;
  std::string err;
  bool held = false;  // the console goes with the tool, as a double-clicked one does
};

void PrintTo(const argcase& c, std::ostream* out) { *out << c.name; }

// The platform's own paragraph comes from the backend; the recorder's is checked apart.
const std::vector<std::string> usagementions = {"Usage: quorvelgba",
                                                "main.c",
                                                "main.gba",
                                                "current folder",
                                                "*.gba",
                                                "*.sav",
                                                "*.o",
                                                "*.elf",
                                                "Exit status",
                                                "--version",
                                                "--quick",
                                                "--run",
                                                "emulator"};

// A wrong argument, refused by `kind` ("unknown" or "unexpected") and named.
argcase wrong(const char* name, std::vector<const char*> argv, const char* kind,
              const char* culprit) {
  return {name, std::move(argv), 2, "", {}, tooltext::wrongargument(kind, culprit)};
}

// Each of these answers at once: no console call but the question whether the console goes
// with the tool, and no command but a key prompt where it does; so nothing deleted, titled,
// cleared or built, whatever the folder holds.
std::vector<argcase> argcases() {
  return {
      {"help", {"quorvelgba", "--help"}, 0, "", usagementions, ""},
      {"h", {"quorvelgba", "-h"}, 0, "", usagementions, ""},
      {"slashquestion", {"quorvelgba", "/?"}, 0, "", usagementions, ""},
      {"version", {"quorvelgba", "--version"}, 0, tooltext::version, {}, ""},
      {"unknown",
       {"quorvelgba", "--force"},
       2,
       "",
       {},
       tooltext::wrongargument("unknown", "--force")},
      // A file name is no argument either, main.c included.
      {"filename",
       {"quorvelgba", "main.c"},
       2,
       "",
       {},
       tooltext::wrongargument("unknown", "main.c")},
      {"empty", {"quorvelgba", ""}, 2, "", {}, tooltext::wrongargument("unknown", "")},
      // Its control bytes and broken UTF-8 are shown as visible escapes, never sent raw.
      {"controlbytes",
       {"quorvelgba", "--\x1b]0;owned\a\x1b[2J\n\xC3(\xC3\xA9"},
       2,
       "",
       {},
       tooltext::wrongargument("unknown", "--\\x1b]0;owned\\x07\\x1b[2J\\x0a\\xc3(\xC3\xA9")},
      {"unexpectedcontrolbytes",
       {"quorvelgba", "--help",
        "\x9b"
        "31m\x7f"},
       2,
       "",
       {},
       tooltext::wrongargument("unexpected",
                               "\\x9b"
                               "31m\\x7f")},
      // Case matters, as for every POSIX option.
      {"uppercase",
       {"quorvelgba", "--HELP"},
       2,
       "",
       {},
       tooltext::wrongargument("unknown", "--HELP")},
      // One argument at most, so that nothing is silently dropped.
      {"helpandmore",
       {"quorvelgba", "--help", "main.c"},
       2,
       "",
       {},
       tooltext::wrongargument("unexpected", "main.c")},
      {"versionandhelp",
       {"quorvelgba", "--version", "--help"},
       2,
       "",
       {},
       tooltext::wrongargument("unexpected", "--help")},
      // The build's options go together, each once; --help and --version stand alone.
      wrong("quickandhelp", {"quorvelgba", "--quick", "--help"}, "unexpected", "--help"),
      wrong("helpandquick", {"quorvelgba", "--help", "--quick"}, "unexpected", "--quick"),
      wrong("quicktwice", {"quorvelgba", "--quick", "--run", "--quick"}, "unexpected", "--quick"),
      wrong("quickandfile", {"quorvelgba", "--quick", "main.c"}, "unknown", "main.c"),
      wrong("runandversion", {"quorvelgba", "--run", "--version"}, "unexpected", "--version"),
      // On a console of the tool's own, each answer waits for a key, so that it is read.
      {"helpheld", {"quorvelgba", "--help"}, 0, "", usagementions, "", true},
      {"versionheld", {"quorvelgba", "--version"}, 0, tooltext::version, {}, "", true},
      {"unknownheld",
       {"quorvelgba", "C:\\games\\main.c"},
       2,
       "",
       {},
       tooltext::wrongargument("unknown", "C:\\games\\main.c"),
       true},
  };
}

class Arguments : public testing::TestWithParam<argcase> {};

TEST_P(Arguments, AnswerWithoutRunning) {
  const argcase& c = GetParam();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ASSERT_NE(err, nullptr);
  scenario s{{}, 0};
  s.holds = c.held;
  record(s);
  int status = runtool(static_cast<int>(c.argv.size()), c.argv.data(), out, err);
  EXPECT_EQ(c.status, status);
  calls expected = {"holds answer"};
  if (c.held) expected.push_back(quoted("run", "pause"));
  EXPECT_EQ(expected, transcript());
  std::string said = readback(out);
  if (c.outhas.empty()) {
    EXPECT_EQ(c.out, said);
  } else {
    for (const std::string& mention : c.outhas) {
      EXPECT_NE(said.find(mention), std::string::npos) << "the usage lacks " << mention;
    }
    // The backend's paragraph on its platform ends it.
    const std::string platform = platformusage;
    ASSERT_GE(said.size(), platform.size());
    EXPECT_EQ(platform, said.substr(said.size() - platform.size()));
  }
  EXPECT_EQ(c.err, readback(err));
  std::fclose(out);
  std::fclose(err);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, Arguments, testing::ValuesIn(argcases()),
                         [](const testing::TestParamInfo<argcase>& info) {
                           return std::string(info.param.name);
                         });

// All that --help and --version do is write, so a full disk makes them fail, with a
// message, and still nothing runs.
TEST(Tool, AnswerThatCannotBeWrittenFails) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    std::FILE* full = std::fopen("/dev/full", "w");
    std::FILE* err = std::tmpfile();
    ASSERT_NE(full, nullptr);
    ASSERT_NE(err, nullptr);
    record({{}, 0});
    const char* argv[] = {"quorvelgba", option};
    EXPECT_EQ(1, runtool(2, argv, full, err));
    EXPECT_EQ(calls{"holds answer"}, transcript());
    EXPECT_NE(readback(err).find("cannot write to standard output"), std::string::npos);
    std::fclose(full);
    std::fclose(err);
  }
}

// With no argument the console is prepared, the toolchain found and the folder held, in
// that order and before anything is deleted; then comes the run.
TEST(Tool, NoArgumentsBuilds) {
  testsupport::tempfolder folder("quorveltool");
  testsupport::workingfolder inside(folder.path());
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  const char* argv[] = {"/opt/q/bin/quorvelgba"};
  record({{}, 1});
  EXPECT_EQ(1, runtool(1, argv, out, out));
  calls expected = calls{"start", quoted("toolchain", argv[0]), "lock"} + stalecleanup() +
                   opening() + compiling + nosource + linking + noobject + imaging + noelf +
                   closing();
  EXPECT_EQ(expected, transcript());
  EXPECT_EQ("", readback(out));
  std::fclose(out);
}

// Where the toolchain cannot be found no command runs at all: no clean-up, no stage. Where
// the console would go with the tool, a key prompt holds the refusal in view; a quick run
// is never held.
struct refusalcase {
  const char* name;
  std::vector<const char*> argv;
  bool holds;
  calls expected;
};

void PrintTo(const refusalcase& c, std::ostream* out) { *out << c.name; }

class Refusal : public testing::TestWithParam<refusalcase> {};

TEST_P(Refusal, StopsBeforeAnything) {
  const refusalcase& c = GetParam();
  testsupport::tempfolder folder("quorveltool");
  testsupport::workingfolder inside(folder.path());
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  std::ofstream("main.c") << "int main(void) { return 0; }\n";
  scenario none{{}, 0};
  none.notoolchain = true;
  none.holds = c.holds;
  record(none);
  EXPECT_EQ(1, runtool(static_cast<int>(c.argv.size()), c.argv.data(), out, out));
  EXPECT_EQ(c.expected, transcript());
  EXPECT_EQ("", readback(out));
  std::fclose(out);
}

const calls refused = {"start", quoted("toolchain", "quorvelgba")};

INSTANTIATE_TEST_SUITE_P(
    Tool, Refusal,
    testing::Values(refusalcase{"unheld", {"quorvelgba"}, false, refused + calls{"holds refusal"}},
                    refusalcase{"held",
                                {"quorvelgba"},
                                true,
                                refused + calls{"holds refusal", quoted("run", "pause")}},
                    refusalcase{"quick", {"quorvelgba", "--quick"}, true, refused},
                    refusalcase{"quickrun", {"quorvelgba", "--run", "--quick"}, true, refused},
                    refusalcase{"run",
                                {"quorvelgba", "--run"},
                                true,
                                refused + calls{"holds refusal", quoted("run", "pause")}}),
    [](const testing::TestParamInfo<refusalcase>& info) { return std::string(info.param.name); });

// The build's options reach the run, in either order: a successful build, quick or not,
// with or without the emulator.
struct optioncase {
  const char* name;
  std::vector<const char*> argv;
  runoptions options;
};

void PrintTo(const optioncase& c, std::ostream* out) { *out << c.name; }

class Options : public testing::TestWithParam<optioncase> {};

TEST_P(Options, ReachTheRun) {
  const optioncase& c = GetParam();
  testsupport::tempfolder folder("quorveltool");
  testsupport::workingfolder inside(folder.path());
  std::ofstream("main.c") << "int main(void) { return 0; }\n";
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  record(builds);
  EXPECT_EQ(0, runtool(static_cast<int>(c.argv.size()), c.argv.data(), out, out));
  calls run = cleaned + compiling + compiled + linking + linked + imaging + imaged +
              (c.options.run ? emulatedclosing() : closing());
  calls expected = calls{"start", quoted("toolchain", "quorvelgba"), "lock"} +
                   (c.options.quick ? quick(run) : run);
  EXPECT_EQ(expected, transcript());
  std::fclose(out);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, Options,
    testing::Values(optioncase{"none", {"quorvelgba"}, {}},
                    optioncase{"quick", {"quorvelgba", "--quick"}, quickly},
                    optioncase{"run", {"quorvelgba", "--run"}, thenrun},
                    optioncase{"quickrun", {"quorvelgba", "--quick", "--run"}, quicklythenrun},
                    optioncase{"runquick", {"quorvelgba", "--run", "--quick"}, quicklythenrun}),
    [](const testing::TestParamInfo<optioncase>& info) { return std::string(info.param.name); });

}  // namespace

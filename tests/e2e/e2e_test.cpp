// QuorvelGBA tests - the real binary against a fake toolchain, through a pipe and a terminal.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/messages.h"
#include "support/support.h"

namespace {

using namespace testsupport;

const std::string fakedrive = FAKE_DRIVE_C;

using tooltext::compiled;
using tooltext::compiling;
using tooltext::imaged;
using tooltext::imaging;
using tooltext::linked;
using tooltext::linking;
using tooltext::noelf;
using tooltext::noobject;
using tooltext::nosource;
using tooltext::objecterrors;
using tooltext::prompt;
using tooltext::sourceerrors;

const std::string fixed = "gbafix: main.gba header fixed";

const std::string goodsource = "int main(void) {\n  return 0;\n}\n";

std::string banner() {
  std::string text;
  for (const std::string& line : tooltext::banner) text += line + "\n";
  return text + "\n\n\n\n";
}

// One row: a project folder, which toolchain it sees, and what the run must show.
struct pipecase {
  const char* name;
  std::map<std::string, std::string> folder;  // names ending in '/' are directories
  std::vector<std::string> args;
  std::string out;
  int status;
  std::vector<std::string> err;  // must appear in stderr, in this order
  std::map<std::string, std::string> after;
};

void PrintTo(const pipecase& c, std::ostream* out) { *out << c.name; }

const std::string success = banner() + compiling + "\n" + compiled + "\n\n" + linking + "\n" +
                            linked + "\n\n" + imaging + "\n" + imaged + "\n\n";

std::string failedstage(const std::string& announcement, const std::string& finding) {
  return announcement + "\n" + finding + "\n" + prompt + "\n";
}

// The same in a quick run, which holds no prompt.
std::string quickfailedstage(const std::string& announcement, const std::string& finding) {
  return announcement + "\n" + finding + "\n";
}

const std::vector<std::string> quick = {"--quick"};

std::vector<pipecase> pipecases() {
  return {
      // Old products of every kind go, whatever their name or case; sources, other files
      // and directories stay.
      {"success",
       {{"main.c", goodsource},
        {"a.o", "old object"},
        {"x.GBA", "old rom"},
        {"save.sav", "old save"},
        {"old.elf", "old elf"},
        {"main.gba", "old rom"},
        {"notes.txt", "keep me"},
        {"d.o/", ""},
        {"d.o/inner.o", "keep me"}},
       {},
       success + fixed + "\n" + prompt + "\n",
       0,
       {},
       {{"main.c", "int main(void) {"},
        {"notes.txt", "keep me"},
        {"d.o", "<dir>"},
        {"d.o/inner.o", "keep me"},
        {"main.o", "fake object"},
        {"main.elf", "fake elf"},
        {"main.gba", "fake rom"}}},
      // Without a source nothing is deleted: no build can follow.
      {"nosource",
       {{"old.gba", "old rom"}, {"old.sav", "old save"}, {"notes.txt", "keep me"}},
       {},
       banner() + failedstage(compiling, nosource) + failedstage(linking, noobject) +
           failedstage(imaging, noelf) + prompt + "\n",
       1,
       {"gcc: main.c: No such file or directory", "gcc: main.o: No such file or directory",
        "objcopy: 'main.elf': No such file", "gbafix: cannot open main.gba"},
       {{"old.gba", "old rom"}, {"old.sav", "old save"}, {"notes.txt", "keep me"}}},
      // Without main.c but with another C source, the diagnosis says what the name must be,
      // after the compiler's own error, and the run goes on as before.
      {"nosourcebesideothersource",
       {{"game.c", goodsource}, {"notes.txt", "keep me"}},
       {},
       banner() + failedstage(compiling, nosource + "\n" + tooltext::othersources("game.c")) +
           failedstage(linking, noobject) + failedstage(imaging, noelf) + prompt + "\n",
       1,
       {"gcc: main.c: No such file or directory", "gcc: main.o: No such file or directory"},
       {{"game.c", "int main(void) {"}, {"notes.txt", "keep me"}}},
      // Products of an earlier run are gone before any stage looks for them.
      {"compileerrors",
       {{"main.c", "int main(void) {\n  FAKE_WARNING();\n  FAKE_ERROR;\n}\n"},
        {"main.o", "stale object"},
        {"main.elf", "stale elf"},
        {"main.gba", "stale rom"}},
       {},
       banner() + failedstage(compiling, sourceerrors) + failedstage(linking, noobject) +
           failedstage(imaging, noelf) + prompt + "\n",
       1,
       {"main.c:2: warning: implicit declaration of function 'FAKE_WARNING'",
        "main.c:3: error: 'FAKE_ERROR' undeclared", "gcc: main.o: No such file or directory"},
       {{"main.c", "int main(void) {"}}},
      // All three stages pass and only the fix-up fails: the console looks like success
      // without the fix-up's line, and the exit status says failure.
      {"fixupfails",
       {{"main.c", "int main(void) {\n  return 0; /* FAKE_BADHEADER */\n}\n"}},
       {},
       success + prompt + "\n",
       1,
       {"gbafix: main.gba: bad header"},
       {{"main.c", "int main(void) {"},
        {"main.o", "fake object"},
        {"main.elf", "fake elf"},
        {"main.gba", "fake rom"}}},
      // A quick run: the same stages and lines, but no waits, no prompts and no closing
      // prompt; the clean-up and the folder are as in any run.
      {"quicksuccess",
       {{"main.c", goodsource},
        {"notes.txt", "keep me"},
        {"old.gba", "old rom"},
        {"old.o", "old object"},
        {"old.elf", "old elf"},
        {"old.sav", "old save"}},
       quick,
       success + fixed + "\n",
       0,
       {},
       {{"main.c", "int main(void) {"},
        {"notes.txt", "keep me"},
        {"main.o", "fake object"},
        {"main.elf", "fake elf"},
        {"main.gba", "fake rom"}}},
      {"quicknosource",
       {{"old.gba", "old rom"}},
       quick,
       banner() + quickfailedstage(compiling, nosource) + quickfailedstage(linking, noobject) +
           quickfailedstage(imaging, noelf),
       1,
       {"gcc: main.c: No such file or directory", "gbafix: cannot open main.gba"},
       {{"old.gba", "old rom"}}},
      // main.c is built, not MAIN.C beside it, and one line before the compile says that
      // both are there; the rest of the transcript is a plain success.
      {"besideuppercase",
       {{"main.c", goodsource},
        {"MAIN.C", "int main(void) { FAKE_ERROR; }\n"},
        {"old.gba", "old rom"},
        {"old.o", "old object"},
        {"old.elf", "old elf"},
        {"old.sav", "old save"}},
       {},
       banner() + "MAIN.C" + tooltext::casevariant + "\n" + success.substr(banner().size()) +
           fixed + "\n" + prompt + "\n",
       0,
       {},
       {{"main.c", "int main(void) {"},
        {"MAIN.C", "int main(void) { FAKE_ERROR; }"},
        {"main.o", "fake object"},
        {"main.elf", "fake elf"},
        {"main.gba", "fake rom"}}},
  };
}

class PipedRun : public testing::TestWithParam<pipecase> {};

TEST_P(PipedRun, StdoutStatusAndFolder) {
  const pipecase& c = GetParam();
  tempfolder project("quorvelgba-e2e");
  lay(project.path(), c.folder);

  result r = runpiped(toolcommand(project.path(), fakedrive, c.args));

  EXPECT_EQ(c.out, r.out);
  EXPECT_EQ(c.status, r.status);
  EXPECT_TRUE(inorder(r.err, c.err));
  if (c.err.empty()) {
    EXPECT_EQ("", r.err);
  }
  EXPECT_EQ(c.after, survey(project.path()));
  // The three stage waits happened, but in a quick run.
  if (c.args == quick) {
    EXPECT_LT(r.seconds, 3.0);
  } else {
    EXPECT_GE(r.seconds, 9.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, PipedRun, testing::ValuesIn(pipecases()),
                         [](const testing::TestParamInfo<pipecase>& info) {
                           return std::string(info.param.name);
                         });

std::vector<std::string> banneron() {
  return {"<title " + tooltext::title + ">",
          "<clear>",
          "6E|" + tooltext::banner[0],
          "6E|" + tooltext::banner[1],
          "6E|" + tooltext::banner[2],
          "6E|",
          "6E|",
          "6E|",
          "6E|"};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A good source among old products of every kind, all there to delete, so that nothing
// comes before the title.
const std::map<std::string, std::string> buildable = {
    {"main.c", goodsource}, {"old.o", ""}, {"old.elf", ""}, {"old.gba", ""}, {"old.sav", ""}};

// What a successful run draws, from the title to the fix-up's line.
std::vector<std::string> successscreen() {
  return banneron() +
         std::vector<std::string>{"09|" + compiling, "0A|" + compiled, "0A|", "09|" + linking,
                                  "0A|" + linked, "0A|", "09|" + imaging, "0A|" + imaged, "0A|",
                                  // The fix-up prints in the colour the image stage left.
                                  "0A|" + fixed};
}

TEST(Terminal, SuccessColours) {
  tempfolder project("quorvelgba-e2e");
  lay(project.path(), buildable);

  terminalrun r = runterminal(toolcommand(project.path(), fakedrive, {}, "C.UTF-8"), prompt, "k");

  const std::vector<std::string> closing = {"5D|" + prompt, "<clear>"};
  EXPECT_EQ(successscreen() + closing, screenlines(r.screen));
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(1, r.keys);
  EXPECT_TRUE(r.restored);
  EXPECT_GE(r.seconds, 9.0);
}

// A quick run draws the same colours, holds no prompt and leaves the screen as it is, the
// terminal's own colours back for what follows.
TEST(Terminal, QuickRunColours) {
  tempfolder project("quorvelgba-e2e");
  lay(project.path(), buildable);

  terminalrun r =
      runterminal(toolcommand(project.path(), fakedrive, quick, "C.UTF-8"), prompt, "k");

  EXPECT_EQ(successscreen(), screenlines(r.screen));
  const std::string reset = "\x1b[0m";
  EXPECT_EQ(reset, r.screen.substr(r.screen.size() - std::min(r.screen.size(), reset.size())));
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(0, r.prompts);
  EXPECT_TRUE(r.restored);
  EXPECT_LT(r.seconds, 3.0);
}

// The compile passes with a warning, the link fails on the object, the image has no input;
// the toolchain's messages are drawn in the colour in force while each command runs.
TEST(Terminal, FailureColours) {
  tempfolder project("quorvelgba-e2e");
  lay(project.path(),
      {{"main.c", "int main(void) {\n  FAKE_WARNING();\n  FAKE_UNDEFINED();\n}\n"}});

  terminalrun r = runterminal(toolcommand(project.path(), fakedrive), prompt, "k");

  std::vector<std::string> screen = screenlines(r.screen);
  // Nothing matched the clean-up here, which may say so before the console is cleared.
  while (!screen.empty() && screen.front().rfind("--|" + tooltext::couldnotfind, 0) == 0) {
    screen.erase(screen.begin());
  }
  std::vector<std::string> expected =
      banneron() + std::vector<std::string>{
                       "09|" + compiling,
                       "0C|main.c:2: warning: implicit declaration of function 'FAKE_WARNING'",
                       "0A|" + compiled,
                       "0A|",
                       "09|" + linking,
                       "0C|main.o: In function 'main':",
                       "0C|main.o(.text+0x10): undefined reference to 'FAKE_UNDEFINED'",
                       "0B|" + objecterrors,
                       "0D|" + prompt,
                       "09|" + imaging,
                       "0C|objcopy: 'main.elf': No such file",
                       "0B|" + noelf,
                       "0D|" + prompt,
                       "0D|gbafix: cannot open main.gba",
                       "5D|" + prompt,
                       "<clear>"};
  EXPECT_EQ(expected, screen);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(3, r.keys);
  EXPECT_TRUE(r.restored);
}

// Without main.c, what the folder holds instead is said in the diagnosis' colour, right
// after its line and before its prompt (none in a quick run).
TEST(Terminal, MissingSourceHintColours) {
  tempfolder project("quorvelgba-e2e");
  lay(project.path(), {{"mygame/main.c", goodsource}});

  terminalrun r =
      runterminal(toolcommand(project.path(), fakedrive, quick, "C.UTF-8"), prompt, "k");

  std::vector<std::string> screen = screenlines(r.screen);
  while (!screen.empty() && screen.front().rfind("--|" + tooltext::couldnotfind, 0) == 0) {
    screen.erase(screen.begin());
  }
  std::vector<std::string> expected =
      banneron() + std::vector<std::string>{"09|" + compiling,
                                            "0C|gcc: main.c: No such file or directory",
                                            "0B|" + nosource,
                                            "0B|" + tooltext::projectinside("mygame/"),
                                            "09|" + linking,
                                            "0C|gcc: main.o: No such file or directory",
                                            "0B|" + noobject,
                                            "09|" + imaging,
                                            "0C|objcopy: 'main.elf': No such file",
                                            "0B|" + noelf,
                                            "0D|gbafix: cannot open main.gba"};
  EXPECT_EQ(expected, screen);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(0, r.prompts);
}

// Ctrl-C at a prompt ends the run as it would on a console, and the terminal gets its line
// editing and echo back first.
TEST(Terminal, InterruptAtPromptRestoresTerminal) {
  tempfolder project("quorvelgba-e2e");

  terminalrun r = runterminal(toolcommand(project.path(), fakedrive), prompt, "\x03");

  EXPECT_EQ(-SIGINT, r.status);
  EXPECT_EQ(1, r.keys);
  EXPECT_TRUE(r.restored);
  // Nothing after the first diagnosis' prompt: the link stage never starts.
  EXPECT_EQ(std::string::npos, r.screen.find(linking)) << r.screen;
}

}  // namespace

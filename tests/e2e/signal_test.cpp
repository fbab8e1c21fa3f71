// QuorvelGBA tests - the real tool under signals: during a stage, from a hostile parent,
// and at a key prompt on a terminal; and what the terminal gets by TERM and NO_COLOR.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "support/messages.h"
#include "support/support.h"

using namespace testsupport;

namespace {

using tooltext::linking;
using tooltext::prompt;
const std::string goodsource = "int main(void) {\n  return 0;\n}\n";

// A drive C whose compiler writes its pid to `started`, takes its time, and then writes
// `late.txt`: a compiler that outlives the tool shows by that file.
void slowdrive(const fs::path& drive) {
  writefile(drive / "devkitadv/bin/gcc",
            "#!/bin/sh\necho $$ > started\nsleep 5\necho late > late.txt\n", true);
}

struct stagesignal {
  const char* name;
  int sig;
  bool hostileparent;  // the parent ignores SIGCHLD and blocks the signal
};

void PrintTo(const stagesignal& s, std::ostream* out) { *out << s.name; }

class DuringStage : public testing::TestWithParam<stagesignal> {};

// The signal reaches the compiler and everything it started; the tool waits for it and
// then ends by the same signal. Nothing of the run is left to write into the folder.
TEST_P(DuringStage, EndsTheCommandAndThenTheTool) {
  const stagesignal& s = GetParam();
  ASSERT_TRUE(adoptorphans());
  tempfolder project("quorvelgba-signal"), drive("quorvelgba-signal-drive"),
      logs("quorvelgba-signal-logs");
  slowdrive(drive.path());
  writefile(project / "main.c", goodsource);

  // In a process group of its own, with its streams in files: nothing waits on a pipe that
  // a surviving compiler would hold open.
  command run = toolcommand(project.path(), drive.path());
  run.prepare = [&] {
    setpgid(0, 0);
    streamsto(logs / "out", logs / "err");
    if (s.hostileparent) {
      signal(SIGCHLD, SIG_IGN);
      sigset_t blocked;
      sigemptyset(&blocked);
      sigaddset(&blocked, s.sig);
      sigprocmask(SIG_BLOCK, &blocked, nullptr);
    }
  };
  running tool = launch(run);
  ASSERT_GT(tool.pid, 0);
  bool started = waitforfile(project / "started", std::chrono::seconds(30));
  EXPECT_TRUE(started) << readfile(logs / "err");
  if (started) kill(tool.pid, s.sig);
  EXPECT_EQ(-s.sig, waitexit(tool, std::chrono::seconds(30)));
  // The compiler sleeps for 5 s; had it survived, it would still be running.
  EXPECT_TRUE(allchildrenended(std::chrono::milliseconds(2000)))
      << "a process of the run survived";
  allchildrenended(std::chrono::seconds(10));
  std::vector<std::string> names;
  for (const auto& [name, first] : survey(project.path())) names.push_back(name);
  EXPECT_EQ((std::vector<std::string>{"main.c", "started"}), names);
  EXPECT_EQ(std::string::npos, readfile(logs / "out").find(linking)) << readfile(logs / "out");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, DuringStage,
    testing::Values(stagesignal{"term", SIGTERM, false}, stagesignal{"hup", SIGHUP, false},
                    stagesignal{"quit", SIGQUIT, false}, stagesignal{"int", SIGINT, false},
                    stagesignal{"termfromhostileparent", SIGTERM, true}),
    [](const testing::TestParamInfo<stagesignal>& info) { return std::string(info.param.name); });

class AtPrompt : public testing::TestWithParam<int> {};

// At a key prompt the terminal is in single-key mode without echo and drawn in the prompt's
// colour; a signal there gives the terminal back as it was and ends the tool by itself.
TEST_P(AtPrompt, RestoresTheTerminalAndEnds) {
  int sig = GetParam();
  // No main.c: the first stage fails and its diagnosis waits for a key.
  tempfolder project("quorvelgba-signal");

  terminalrun r = runterminal(toolcommand(project.path(), FAKE_DRIVE_C), prompt, "", sig);

  EXPECT_EQ(-sig, r.status);
  EXPECT_EQ(1, r.prompts);
  EXPECT_TRUE(r.restored);
  const std::string reset = "\x1b[0m";
  ASSERT_GE(r.screen.size(), reset.size());
  EXPECT_EQ(reset, r.screen.substr(r.screen.size() - reset.size())) << r.screen;
  EXPECT_EQ(std::string::npos, r.screen.find(linking)) << r.screen;
}

INSTANTIATE_TEST_SUITE_P(Signals, AtPrompt, testing::Values(SIGTERM, SIGHUP, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) {
                           std::string name = sigabbrev_np(info.param);
                           for (char& c : name) c = static_cast<char>(std::tolower(c));
                           return name;
                         });

// Each prompt takes the whole of one key press, however many bytes the terminal sends for
// it: a failed run's four prompts need four keys, and none ends before its own is typed.
TEST(Keys, OneKeyPressAnswersOnePrompt) {
  tempfolder project("quorvelgba-keys");
  for (const std::string key : {"\xC3\xA9", "\x1b[A"}) {
    SCOPED_TRACE(key);
    terminalrun r = runterminal(toolcommand(project.path(), FAKE_DRIVE_C), prompt, key);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(4, r.prompts) << r.screen;
    EXPECT_EQ(4, r.keys);
    EXPECT_FALSE(r.early) << "the rest of a key answered the next prompt";
    EXPECT_TRUE(r.restored);
  }
}

struct lookcase {
  const char* name;
  std::vector<std::string> env;  // added to the tool's environment, or replacing TERM
  bool title;                    // title and clearing
  bool colour;
};

void PrintTo(const lookcase& c, std::ostream* out) { *out << c.name; }

class Look : public testing::TestWithParam<lookcase> {};

// What the terminal gets besides text, by TERM and NO_COLOR; the text stays the same, and
// a run that coloured the screen ends with the terminal's own colours back after the clear.
TEST_P(Look, FollowsTermAndNoColor) {
  const lookcase& c = GetParam();
  tempfolder project("quorvelgba-look");
  writefile(project / "main.c", goodsource);
  command run = toolcommand(project.path(), FAKE_DRIVE_C);
  for (const std::string& setting : c.env) setvariable(run.env, setting);

  terminalrun r = runterminal(run, prompt, "k");

  EXPECT_EQ(0, r.status);
  EXPECT_EQ(1, r.prompts);
  EXPECT_EQ(c.title, r.screen.find("\x1b]0;" + tooltext::title + "\a") != std::string::npos);
  EXPECT_EQ(c.title, r.screen.find("\x1b[2J") != std::string::npos);
  EXPECT_EQ(c.colour, r.screen.find("\x1b[0;9") != std::string::npos);
  if (!c.title && !c.colour) {
    EXPECT_EQ(std::string::npos, r.screen.find('\x1b')) << r.screen;
  }
  if (c.colour) {
    const std::string end = "\x1b[H\x1b[2J\x1b[3J\x1b[0m";
    ASSERT_GE(r.screen.size(), end.size());
    EXPECT_EQ(end, r.screen.substr(r.screen.size() - end.size()));
  }
  std::vector<std::string> text;
  for (const std::string& line : screenlines(r.screen)) {
    if (line[0] != '<') text.push_back(line.substr(line.find('|') + 1));
  }
  EXPECT_EQ(text.back(), prompt);
  EXPECT_NE(std::find(text.begin(), text.end(), linking), text.end());
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, Look,
    testing::Values(lookcase{"colour", {}, true, true},
                    lookcase{"nocolor", {"NO_COLOR=1"}, true, false},
                    lookcase{"emptynocolor", {"NO_COLOR="}, true, true},
                    lookcase{"dumb", {"TERM=dumb"}, false, false},
                    lookcase{"noterm", {"TERM"}, false, false}),
    [](const testing::TestParamInfo<lookcase>& info) { return std::string(info.param.name); });

}  // namespace

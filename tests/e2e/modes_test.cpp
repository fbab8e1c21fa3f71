// QuorvelGBA tests - the real binary's run mode against stand-in emulators, its usage, and
// the refusal that waits for a key on a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/messages.h"
#include "support/support.h"

namespace {

using namespace testsupport;

const std::string fakedrive = FAKE_DRIVE_C;

const std::string goodsource = "int main(void) {\n  return 0;\n}\n";
const std::string badsource = "int main(void) {\n  FAKE_ERROR;\n}\n";

// A stand-in emulator: writes its name as started, each argument, its three standard
// streams and its pid, a line each, to RECORD/NAME.txt (whole, by a rename), then lingers.
std::string standin(const fs::path& record, const std::string& name, int linger) {
  const std::string file = shellquote((record / (name + ".txt")).string());
  return "#!/bin/sh\n"
         "PATH=/usr/bin:/bin\n"
         "streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
         "{ echo \"$0\"; for a in \"$@\"; do echo \"arg $a\"; done\n"
         "  echo \"$streams\"; echo $$; } > " +
         file +
         ".part\n"
         "mv " +
         file + ".part " + file +
         "\n"
         "exec sleep " +
         std::to_string(linger) + "\n";
}

// What a stand-in recorded, line by line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

// Where --run may find an emulator, and what it must start.
enum class setting { unset, standin, absent };

struct runcase {
  const char* name;
  std::vector<std::string> onpath;  // stand-ins found through PATH, by name
  setting emulator;                 // what QUORVELGBA_EMULATOR names
  std::string source;
  std::vector<std::string> args;
  std::string started;  // the stand-in that must start ("emulator" for the setting's), or none
  int status;
  std::string err;  // must be in stderr; "{own}" stands for the folder of the named emulator
};

void PrintTo(const runcase& c, std::ostream* out) { *out << c.name; }

const std::vector<std::string> run = {"--run"};
const std::vector<std::string> quickrun = {"--quick", "--run"};

std::vector<runcase> runcases() {
  const std::string noemulator = tooltext::noemulator;
  return {
      // QUORVELGBA_EMULATOR first, then mgba-qt, then the desktop's opener.
      {"setting", {"mgba-qt", "xdg-open"}, setting::standin, goodsource, run, "emulator", 0, ""},
      {"mgba", {"mgba-qt", "xdg-open"}, setting::unset, goodsource, run, "mgba-qt", 0, ""},
      {"xdgopen", {"xdg-open"}, setting::unset, goodsource, run, "xdg-open", 0, ""},
      {"quick", {"mgba-qt"}, setting::unset, goodsource, quickrun, "mgba-qt", 0, ""},
      // Without one, one line says so, and the run has failed though main.gba is made.
      {"none", {}, setting::unset, goodsource, run, "", 1, noemulator},
      {"quicknone", {}, setting::unset, goodsource, quickrun, "", 1, noemulator},
      // The emulator asked for is the only one tried.
      {"settingabsent",
       {"mgba-qt"},
       setting::absent,
       goodsource,
       run,
       "",
       1,
       tooltext::namedemulator("{own}/absent") + ": No such file or directory\n"},
      // A build that failed starts nothing.
      {"buildfails", {"mgba-qt"}, setting::standin, badsource, run, "", 1, ""},
      {"quickbuildfails", {"mgba-qt"}, setting::standin, badsource, quickrun, "", 1, ""},
  };
}

class Emulator : public testing::TestWithParam<runcase> {};

// The emulator gets main.gba's full path as its one argument, /dev/null for its streams
// and a session of its own; the tool neither waits for it nor leaves the folder held.
TEST_P(Emulator, StartedDetached) {
  const runcase& c = GetParam();
  tempfolder work("quorvelgba-run");
  const fs::path project = work / "project", bin = work / "bin", record = work / "record";
  lay(work.path(), {{"project/", ""}, {"bin/", ""}, {"record/", ""}, {"own/", ""}});
  lay(project, {{"main.c", c.source}});
  const int linger = 30;
  for (const std::string& name : c.onpath)
    writefile(bin / name, standin(record, name, linger), true);
  writefile(work / "own" / "emulator", standin(record, "emulator", linger), true);

  command tool = toolcommand(project, fakedrive, c.args);
  // Only the stand-ins are found through PATH, never an emulator of this machine.
  setvariable(tool.env, "PATH=" + bin.string());
  if (c.emulator == setting::standin) {
    setvariable(tool.env, "QUORVELGBA_EMULATOR=" + (work / "own" / "emulator").string());
  } else if (c.emulator == setting::absent) {
    setvariable(tool.env, "QUORVELGBA_EMULATOR=" + (work / "own" / "absent").string());
  }
  result r = runpiped(tool);

  EXPECT_EQ(c.status, r.status);
  std::string err = c.err;
  if (std::size_t at = err.find("{own}"); at != std::string::npos) {
    err.replace(at, 5, (work / "own").string());
  }
  EXPECT_TRUE(inorder(r.err, {err})) << r.err;
  EXPECT_LT(r.seconds, linger / 2) << "the tool waited for the emulator";
  if (c.args == quickrun) {
    EXPECT_LT(r.seconds, 3.0);
  }
  if (c.started.empty()) {
    // Time for a stand-in started by mistake to say so.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(fs::is_empty(record)) << "an emulator started";
    return;
  }
  const fs::path recorded = record / (c.started + ".txt");
  ASSERT_TRUE(waitforfile(recorded, std::chrono::seconds(10)));
  std::vector<std::string> got = lines(readfile(recorded));
  ASSERT_EQ(6u, got.size()) << readfile(recorded);
  const int pid = std::stoi(got[5]);
  EXPECT_EQ(
      c.started == "emulator" ? (work / "own" / "emulator").string() : (bin / c.started).string(),
      got[0]);
  EXPECT_EQ("arg " + (fs::canonical(project) / "main.gba").string(), got[1]);
  for (int fd = 0; fd < 3; ++fd) EXPECT_EQ("/dev/null", got[2 + fd]) << "stream " << fd;
  // It still runs, in a session it leads, and the folder is free for the next run.
  EXPECT_EQ(pid, sessionof(pid));
  int folder = open(project.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  EXPECT_EQ(0, flock(folder, LOCK_EX | LOCK_NB)) << "the folder is still held";
  close(folder);
  // Only the one emulator started.
  EXPECT_EQ(1, std::distance(fs::directory_iterator(record), fs::directory_iterator{}));
  kill(pid, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Run, Emulator, testing::ValuesIn(runcases()),
                         [](const testing::TestParamInfo<runcase>& info) {
                           return std::string(info.param.name);
                         });

// An emulator that ends while the tool waits at its closing prompt is no child of the tool,
// so it never lingers as a zombie there.
TEST(Emulator, NeverTheToolsZombie) {
  tempfolder work("quorvelgba-run");
  lay(work.path(), {{"project/", ""}, {"record/", ""}});
  lay(work / "project", {{"main.c", goodsource}});
  writefile(work / "emulator", standin(work / "record", "emulator", 0), true);
  command tool = toolcommand(work / "project", fakedrive, run);
  setvariable(tool.env, "QUORVELGBA_EMULATOR=" + (work / "emulator").string());

  terminaljob job(tool);
  ASSERT_GT(job.job(), 0);
  ASSERT_TRUE(waitforfile(work / "record" / "emulator.txt", std::chrono::seconds(30)));
  ASSERT_TRUE(
      job.readuntil([&] { return job.screen().find(tooltext::prompt) != std::string::npos; },
                    std::chrono::seconds(10)));
  const int pid = std::stoi(lines(readfile(work / "record" / "emulator.txt")).back());
  for (int i = 0; i < 100 && processstate(pid) != '?' && processstate(pid) != 'Z'; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(std::vector<int>{}, childrenof(job.job()));
  job.type("k");
  EXPECT_EQ(0, job.wait(std::chrono::seconds(10)));
}

// --help names the POSIX environment: drive C, the emulator and colour.
TEST(Usage, NamesThePosixEnvironment) {
  tempfolder project("quorvelgba-usage");
  result r = runpiped(toolcommand(project.path(), fakedrive, {"--help"}));
  EXPECT_EQ(0, r.status);
  for (const char* mention : {"--quick", "--run", "QUORVELGBA_DRIVE_C", "QUORVELGBA_EMULATOR",
                              "mgba-qt", "xdg-open", "NO_COLOR"}) {
    EXPECT_NE(r.out.find(mention), std::string::npos) << "the usage lacks " << mention;
  }
}

// Without the toolchain, on a terminal, the refusal waits for a key: the terminal may be a
// window that closes with the tool. Anywhere else, and in a quick run, it ends at once.
struct refusalcase {
  const char* name;
  std::vector<std::string> args;
  bool stdinterminal;
  int prompts;
};

void PrintTo(const refusalcase& c, std::ostream* out) { *out << c.name; }

class Refusal : public testing::TestWithParam<refusalcase> {};

TEST_P(Refusal, WaitsOnlyOnATerminal) {
  const refusalcase& c = GetParam();
  tempfolder project("quorvelgba-refusal");
  lay(project.path(), {{"main.c", goodsource}, {"game.sav", "keep me"}});
  command tool = toolcommand(project.path(), project / "nodrive", c.args);
  if (!c.stdinterminal) {
    tool.prepare = [] {
      int null = open("/dev/null", O_RDONLY);
      dup2(null, STDIN_FILENO);
      close(null);
    };
  }
  terminalrun r = runterminal(tool, tooltext::prompt, "k");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(c.prompts, r.prompts);
  EXPECT_EQ(c.prompts, r.keys);
  EXPECT_TRUE(r.restored);
  EXPECT_NE(r.screen.find("QuorvelGBA: the toolchain is missing"), std::string::npos) << r.screen;
  EXPECT_EQ(
      (std::map<std::string, std::string>{{"main.c", "int main(void) {"}, {"game.sav", "keep me"}}),
      survey(project.path()));
}

INSTANTIATE_TEST_SUITE_P(Terminal, Refusal,
                         testing::Values(refusalcase{"held", {}, true, 1},
                                         refusalcase{"quick", {"--quick"}, true, 0},
                                         refusalcase{"stdinnotterminal", {}, false, 0}),
                         [](const testing::TestParamInfo<refusalcase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

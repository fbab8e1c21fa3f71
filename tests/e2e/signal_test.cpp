// QuorvelGBA tests - the real tool under signals: during a stage, from a hostile parent,
// and at a key prompt on a terminal; and what the terminal gets by TERM and NO_COLOR.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/messages.h"
#include "support/support.h"

using namespace testsupport;

namespace {

using tooltext::linking;
using tooltext::prompt;
const std::string goodsource = "int main(void) {\n  return 0;\n}\n";

// Drive C compilers that write their pid to `started` and do not end by themselves while a
// test runs: only a signal ends them. Whatever writes `started` becomes `sleep` with no fork
// in between: a SIGINT sent to the group while dash starts a program can miss the program
// (dash's child drops it before the exec), and dash then waits for a sleep that runs on.
// The late one, a shell waiting for its own child, then writes `late.txt`. The sleeping one
// becomes `sleep` itself, so that it is the tool's own child.
const std::string latecompiler =
    "#!/bin/sh\nsh -c 'echo $$ > started; exec sleep 600'\necho late > late.txt\n";
const std::string sleepingcompiler = "#!/bin/sh\necho $$ > started\nexec sleep 600\n";
// The tree one runs the compile in a child of its own, as gcc runs cc1: the child writes
// `started`, and `late.txt` if it outlives the tool.
const std::string treecompiler =
    "#!/bin/sh\nsh -c 'echo $$ > started; sleep 600; echo late > late.txt'\n";

// The tool started in `project` over the drive C `drive`, in the process group `group` (0,
// a group of its own) with its streams in `logs`/out and `logs`/err: nothing waits on a
// pipe that a surviving compiler would hold open. `more` runs in the tool's process first.
running launchtool(const fs::path& project, const fs::path& drive, const fs::path& logs,
                   pid_t group, std::function<void()> more = {}) {
  command run = toolcommand(project, drive);
  run.prepare = [logs, group, more] {
    setpgid(0, group);
    streamsto(logs / "out", logs / "err");
    if (more) more();
  };
  return launch(run);
}

// Once drive C's compiler has written `started` in `project`, sends `sig` to the tool, or
// with `togroup` to its whole group, and checks that the tool ends by that signal.
void signalwhenstarted(running& tool, const fs::path& project, const fs::path& logs, int sig,
                       bool togroup) {
  bool started = waitforfile(project / "started", std::chrono::seconds(30));
  EXPECT_TRUE(started) << readfile(logs / "err");
  if (started) kill(togroup ? -tool.pid : tool.pid, sig);
  EXPECT_EQ(-sig, waitexit(tool, std::chrono::seconds(30)));
}

// Waits for every process of the run to end. The compilers do not end by themselves, so one
// still running after 30 s has survived the signal: it is then killed with its process
// group (its pid is in `project`/started), so that none outlives the test.
void expectallended(const fs::path& project, const char* survivor) {
  if (allchildrenended(std::chrono::seconds(30))) return;
  ADD_FAILURE() << survivor;
  pid_t compiler = std::stoi(readfile(project / "started"));
  pid_t group = getpgid(compiler);
  if (group > 0 && group != getpgrp()) kill(-group, SIGKILL);
  kill(compiler, SIGKILL);
  allchildrenended(std::chrono::seconds(10));
}

// The names of what `folder` holds.
std::vector<std::string> names(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& [name, first] : survey(folder)) found.push_back(name);
  return found;
}

struct stagesignal {
  const char* name;
  int sig;
  bool hostileparent;  // the parent ignores SIGCHLD and blocks the signal
  bool togroup;        // sent to the tool's whole group, as the terminal sends its keys'
};

void PrintTo(const stagesignal& s, std::ostream* out) { *out << s.name; }

class DuringStage : public testing::TestWithParam<stagesignal> {};

// The signal reaches the compiler and everything it started, from the terminal (Ctrl-C,
// Ctrl-\\ reach the whole group) or passed on by the tool (SIGTERM and SIGHUP, which may be
// sent to it alone); the tool waits for the compiler and then ends by the same signal.
// Nothing of the run is left to write into the folder.
TEST_P(DuringStage, EndsTheCommandAndThenTheTool) {
  const stagesignal& s = GetParam();
  ASSERT_TRUE(adoptorphans());
  tempfolder project("quorvelgba-signal"), drive("quorvelgba-signal-drive"),
      logs("quorvelgba-signal-logs");
  writefile(drive / "devkitadv/bin/gcc", latecompiler, true);
  writefile(project / "main.c", goodsource);

  running tool = launchtool(project.path(), drive.path(), logs.path(), 0, [&s] {
    if (s.hostileparent) {
      signal(SIGCHLD, SIG_IGN);
      sigset_t blocked;
      sigemptyset(&blocked);
      sigaddset(&blocked, s.sig);
      sigprocmask(SIG_BLOCK, &blocked, nullptr);
    }
  });
  ASSERT_GT(tool.pid, 0);
  signalwhenstarted(tool, project.path(), logs.path(), s.sig, s.togroup);
  expectallended(project.path(), "a process of the run survived");
  EXPECT_EQ((std::vector<std::string>{"main.c", "started"}), names(project.path()));
  EXPECT_EQ(std::string::npos, readfile(logs / "out").find(linking)) << readfile(logs / "out");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, DuringStage,
    testing::Values(stagesignal{"term", SIGTERM, false, false},
                    stagesignal{"hup", SIGHUP, false, false},
                    stagesignal{"quit", SIGQUIT, false, true},
                    stagesignal{"int", SIGINT, false, true},
                    stagesignal{"termfromhostileparent", SIGTERM, true, false}),
    [](const testing::TestParamInfo<stagesignal>& info) { return std::string(info.param.name); });

// In a process group that it shares with others (as under make, or a script) the tool
// passes SIGTERM on to its command alone: the others in the group are not the run's.
TEST(SharedGroup, TermReachesTheCommandAndNoOneElse) {
  ASSERT_TRUE(adoptorphans());
  tempfolder project("quorvelgba-shared"), drive("quorvelgba-shared-drive"),
      logs("quorvelgba-shared-logs");
  writefile(drive / "devkitadv/bin/gcc", sleepingcompiler, true);
  writefile(project / "main.c", goodsource);
  command other;
  other.argv = {"sleep", "30"};
  other.env = cleanenvironment();
  other.prepare = [] { setpgid(0, 0); };
  running leader = launch(other);
  ASSERT_GT(leader.pid, 0);
  running tool = launchtool(project.path(), drive.path(), logs.path(), leader.pid);
  ASSERT_GT(tool.pid, 0);
  signalwhenstarted(tool, project.path(), logs.path(), SIGTERM, false);
  EXPECT_NE('Z', processstate(leader.pid)) << "the group's leader was killed";
  EXPECT_NE('?', processstate(leader.pid)) << "the group's leader was killed";
  kill(leader.pid, SIGKILL);
  EXPECT_EQ(-SIGKILL, waitexit(leader, std::chrono::seconds(10)));
  expectallended(project.path(), "the compiler survived");
}

struct killcase {
  const char* name;
  std::string compiler;  // drive C's gcc
  bool group;            // SIGKILL for the tool's whole group, or for the tool alone
};

void PrintTo(const killcase& c, std::ostream* out) { *out << c.name; }

class Killed : public testing::TestWithParam<killcase> {};

// A tool killed outright (a CI's timeout kills its group, the OOM killer the tool alone)
// takes its compiler with it: nothing is left running to write into the folder.
TEST_P(Killed, LeavesNoCompilerRunning) {
  const killcase& c = GetParam();
  ASSERT_TRUE(adoptorphans());
  tempfolder project("quorvelgba-killed"), drive("quorvelgba-killed-drive"),
      logs("quorvelgba-killed-logs");
  writefile(drive / "devkitadv/bin/gcc", c.compiler, true);
  writefile(project / "main.c", goodsource);
  running tool = launchtool(project.path(), drive.path(), logs.path(), 0);
  ASSERT_GT(tool.pid, 0);
  signalwhenstarted(tool, project.path(), logs.path(), SIGKILL, c.group);
  expectallended(project.path(), "the compiler outlived the tool");
  EXPECT_EQ((std::vector<std::string>{"main.c", "started"}), names(project.path()));
}

INSTANTIATE_TEST_SUITE_P(Signals, Killed,
                         testing::Values(killcase{"group", latecompiler, true},
                                         killcase{"toolalone", sleepingcompiler, false}),
                         [](const testing::TestParamInfo<killcase>& info) {
                           return std::string(info.param.name);
                         });

// Killed alone while its compiler's own child runs, the tool leaves its folder held until
// the whole of the compiler's tree has ended: a run that gets the folder then finds none
// of it still running.
TEST(KilledAlone, FolderStaysHeldUntilTheCompilersTreeHasEnded) {
  ASSERT_TRUE(adoptorphans());
  tempfolder project("quorvelgba-killedtree"), drive("quorvelgba-killedtree-drive"),
      logs("quorvelgba-killedtree-logs");
  writefile(drive / "devkitadv/bin/gcc", treecompiler, true);
  writefile(project / "main.c", goodsource);
  running tool = launchtool(project.path(), drive.path(), logs.path(), 0);
  ASSERT_GT(tool.pid, 0);
  ASSERT_TRUE(waitforfile(project / "started", std::chrono::seconds(30))) << readfile(logs / "err");
  int grandchild = 0;
  for (int tries = 0; tries < 100 && grandchild == 0; ++tries) {
    std::string text = readfile(project / "started");
    if (!text.empty() && text.back() == '\n') grandchild = std::stoi(text);
    if (grandchild == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GT(grandchild, 0);
  kill(tool.pid, SIGKILL);
  EXPECT_EQ(-SIGKILL, waitexit(tool, std::chrono::seconds(30)));
  int folder = open(project.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool held = true;
  while (held && std::chrono::steady_clock::now() < deadline) {
    held = flock(folder, LOCK_EX | LOCK_NB) != 0;
  }
  // Gone, or ended and not yet reaped by this test, which adopts what the run leaves.
  char state = processstate(grandchild);
  close(folder);
  EXPECT_FALSE(held) << "the folder is still held";
  EXPECT_TRUE(state == '?' || state == 'Z') << "the compiler's child is in state " << state;
  expectallended(project.path(), "a process of the compiler's tree outlived the tool");
  EXPECT_EQ((std::vector<std::string>{"main.c", "started"}), names(project.path()));
}

// A C source whose compile keeps cc1 busy for some seconds: 32768 statements at -O3.
std::string slowsource() {
  std::string text = "volatile int sink;\n#define S1 sink += sink * 3 + 1;\n";
  for (int level = 2; level <= 7; ++level) {
    std::string below = "S" + std::to_string(level - 1) + " ";
    text += "#define S" + std::to_string(level) + " " + below + below + below + below + "\n";
  }
  return text + "int main(void) {\n  S7 S7 S7 S7 S7 S7 S7 S7\n  return 0;\n}\n";
}

// True when a process named `name` runs in the process group `group`.
bool runsingroup(const std::string& name, pid_t group) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat = readfile(entry.path() / "stat");
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos || stat.find('(') == std::string::npos) continue;
    std::string comm = stat.substr(stat.find('(') + 1, close - stat.find('(') - 1);
    // After the name: state, parent, group.
    char state = 0;
    long parent = 0, pgrp = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld", &state, &parent, &pgrp) == 3 &&
        comm == name && pgrp == group && state != 'Z') {
      return true;
    }
  }
  return false;
}

// On the real toolchain, killed alone while gcc's cc1 compiles: neither cc1 nor gcc's
// temporary files outlive the tool, and the folder is as it was.
TEST(KilledAlone, RealCompileLeavesNeitherCc1NorItsTemporaries) {
  ASSERT_TRUE(adoptorphans());
  tempfolder project("quorvelgba-killedcc1"), logs("quorvelgba-killedcc1-logs"),
      temporaries("quorvelgba-killedcc1-tmp");
  writefile(project / "main.c", slowsource());
  command run = toolcommand(project.path(), REAL_DRIVE_C);
  setvariable(run.env, "TMPDIR=" + temporaries.path().string());
  fs::path logfolder = logs.path();
  run.prepare = [logfolder] {
    setpgid(0, 0);
    streamsto(logfolder / "out", logfolder / "err");
  };
  running tool = launch(run);
  ASSERT_GT(tool.pid, 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool compiling = false;
  while (!compiling && std::chrono::steady_clock::now() < deadline) {
    compiling = runsingroup("cc1", tool.pid);
    if (!compiling) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(compiling) << readfile(logs / "err");
  kill(tool.pid, SIGKILL);
  EXPECT_EQ(-SIGKILL, waitexit(tool, std::chrono::seconds(30)));
  // cc1 runs in the tool's group: should it outlive the tool, the group goes with it.
  if (!allchildrenended(std::chrono::seconds(30))) {
    ADD_FAILURE() << "cc1 outlived the tool";
    kill(-tool.pid, SIGKILL);
    allchildrenended(std::chrono::seconds(10));
  }
  EXPECT_EQ(std::vector<std::string>{}, names(temporaries.path()));
  EXPECT_EQ(std::vector<std::string>{"main.c"}, names(project.path()));
}

// Job control on a terminal, with the tool as a shell's foreground job.
class JobControl : public testing::Test {
 protected:
  tempfolder project{"quorvelgba-job"}, drive{"quorvelgba-job-drive"};
  // A compiler that writes its pid to `started`, waits for a file `go`, writes `late.txt`
  // and fails.
  void slowcompiler() {
    writefile(drive / "devkitadv/bin/gcc",
              "#!/bin/sh\necho $$ > started\nwhile [ ! -e go ]; do sleep 0.1; done\n"
              "echo late > late.txt\nexit 1\n",
              true);
    writefile(project / "main.c", goodsource);
  }
  int compiler() { return std::stoi(readfile(project / "started")); }
  bool screenholds(terminaljob& job, const std::string& text, int seconds = 30) {
    return job.readuntil([&] { return job.screen().find(text) != std::string::npos; },
                         std::chrono::seconds(seconds));
  }
  // Stops the job by `stop` at the first key prompt of a run without main.c, puts the
  // terminal into line mode as a shell does, and continues the job as fg does: the prompt
  // is in single-key mode again, the run waits there, and one key takes it on.
  void stopandcontinueatprompt(const std::function<void(terminaljob&)>& stop) {
    terminaljob job(toolcommand(project.path(), FAKE_DRIVE_C));
    ASSERT_NO_FATAL_FAILURE(atprompt(job));
    stop(job);
    ASSERT_TRUE(
        job.readuntil([&] { return processstate(job.job()) == 'T'; }, std::chrono::seconds(5)))
        << "state " << processstate(job.job()) << ":\n"
        << job.screen();
    job.linemode();
    ASSERT_FALSE(job.singlekey());
    kill(-job.job(), SIGCONT);
    EXPECT_TRUE(job.readuntil([&] { return job.singlekey(); }, std::chrono::seconds(5)))
        << "the prompt is left in line mode";
    EXPECT_FALSE(screenholds(job, linking, 1)) << "the stop was taken for the key:\n"
                                               << job.screen();
    job.type("k");
    EXPECT_TRUE(screenholds(job, linking, 10)) << job.screen();
  }

  // Once the first key prompt of a run without main.c shows, in single-key mode.
  void atprompt(terminaljob& job) {
    ASSERT_GT(job.job(), 0);
    ASSERT_TRUE(screenholds(job, prompt)) << job.screen();
    ASSERT_TRUE(job.readuntil([&] { return job.singlekey(); }, std::chrono::seconds(5)));
  }
};

// Under `stty tostop` the compiler, in the foreground with the tool, writes its warning
// to the terminal, and the run goes on to its end.
TEST_F(JobControl, CompilerWarningUnderTostop) {
  writefile(project / "main.c", "int main(void) {\n  FAKE_WARNING();\n  return 0;\n}\n");
  command run = toolcommand(project.path(), FAKE_DRIVE_C);
  run.prepare = [] {
    termios mode;
    tcgetattr(STDIN_FILENO, &mode);
    mode.c_lflag |= TOSTOP;
    tcsetattr(STDIN_FILENO, TCSANOW, &mode);
  };
  terminaljob job(run);
  ASSERT_GT(job.job(), 0);
  EXPECT_TRUE(screenholds(job, prompt)) << job.screen();
  EXPECT_NE(job.screen().find("warning: implicit declaration of function 'FAKE_WARNING'"),
            std::string::npos)
      << job.screen();
  job.readuntil([&] { return job.singlekey(); }, std::chrono::seconds(5));
  job.type("k");
  EXPECT_EQ(0, job.wait(std::chrono::seconds(10))) << job.screen();
}

// Ctrl-Z stops the tool and its compiler together; continued (fg), both go on, and the
// run with them.
TEST_F(JobControl, CtrlZStopsToolAndCompilerAndFgResumesBoth) {
  slowcompiler();
  terminaljob job(toolcommand(project.path(), drive.path()));
  ASSERT_GT(job.job(), 0);
  ASSERT_TRUE(
      job.readuntil([&] { return fs::exists(project / "started"); }, std::chrono::seconds(30)));
  int gcc = compiler();
  job.type("\x1a");
  // A process in uninterruptible sleep (D, as a loaded machine's disk keeps it) takes the
  // stop only when it wakes, so the wait allows for a slow machine.
  EXPECT_TRUE(
      job.readuntil([&] { return processstate(job.job()) == 'T' && processstate(gcc) == 'T'; },
                    std::chrono::seconds(30)))
      << "tool " << processstate(job.job()) << ", compiler " << processstate(gcc);
  // Told to go on while stopped, the compiler does not: running, it would see `go` within a
  // tenth of a second.
  writefile(project / "go", "");
  job.readuntil([] { return false; }, std::chrono::milliseconds(1000));
  EXPECT_FALSE(fs::exists(project / "late.txt")) << "the compiler ran on while stopped";
  EXPECT_EQ('T', processstate(job.job()));

  kill(-job.job(), SIGCONT);
  EXPECT_TRUE(screenholds(job, prompt, 10)) << job.screen();
  EXPECT_NE(job.screen().find(tooltext::sourceerrors), std::string::npos) << job.screen();
  EXPECT_TRUE(fs::exists(project / "late.txt"));
  EXPECT_NE('T', processstate(job.job()));
}

// Ctrl-C during a stage ends the compiler, and then the tool by the same signal.
TEST_F(JobControl, CtrlCDuringAStageEndsTheRun) {
  ASSERT_TRUE(adoptorphans());
  slowcompiler();
  {
    terminaljob job(toolcommand(project.path(), drive.path()));
    ASSERT_GT(job.job(), 0);
    ASSERT_TRUE(
        job.readuntil([&] { return fs::exists(project / "started"); }, std::chrono::seconds(30)));
    job.type("\x03");
    EXPECT_EQ(-SIGINT, job.wait(std::chrono::seconds(10))) << job.screen();
    EXPECT_EQ(std::string::npos, job.screen().find(linking)) << job.screen();
  }
  expectallended(project.path(), "the compiler survived");
  EXPECT_FALSE(fs::exists(project / "late.txt"));
}

// Stopped at a key prompt and continued (fg) after the shell has put the terminal back into
// line mode, the prompt sets its single-key mode again, still waits, and takes one key.
TEST_F(JobControl, PromptSetsItsModeAgainWhenContinued) {
  stopandcontinueatprompt([](terminaljob& job) { kill(-job.job(), SIGSTOP); });
}

// Ctrl-Z at a key prompt stops the job, as the terminal says it does, and is no key: the
// same prompt waits on once the job is continued.
TEST_F(JobControl, CtrlZAtPromptStopsAndFgContinuesThePrompt) {
  stopandcontinueatprompt([](terminaljob& job) { job.type("\x1a"); });
}

// Ctrl-\ at a key prompt quits, as the terminal says it does: the tool ends by SIGQUIT,
// with the terminal given back in line mode.
TEST_F(JobControl, CtrlBackslashAtPromptQuits) {
  terminaljob job(toolcommand(project.path(), FAKE_DRIVE_C));
  ASSERT_NO_FATAL_FAILURE(atprompt(job));
  job.type("\x1c");
  EXPECT_EQ(-SIGQUIT, job.wait(std::chrono::seconds(10))) << job.screen();
  EXPECT_FALSE(job.singlekey());
  EXPECT_EQ(std::string::npos, job.screen().find(linking)) << job.screen();
}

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

struct keycase {
  const char* name;
  std::function<void()> terminal;  // how the terminal is left, in the tool's process
  std::string key;
};

void PrintTo(const keycase& c, std::ostream* out) { *out << c.name; }

class KeysOn : public testing::TestWithParam<keycase> {};

// However the terminal was left, every prompt waits for its own key, and a key is a key:
// a failed run's four prompts take four, none passes early, and the run ends by itself.
TEST_P(KeysOn, EachPromptWaitsForItsKey) {
  const keycase& c = GetParam();
  tempfolder project("quorvelgba-keys");
  command run = toolcommand(project.path(), FAKE_DRIVE_C);
  run.prepare = c.terminal;

  terminalrun r = runterminal(run, prompt, c.key);

  EXPECT_EQ(1, r.status);
  EXPECT_EQ(4, r.prompts) << r.screen;
  EXPECT_EQ(4, r.keys);
  EXPECT_FALSE(r.early) << "a prompt passed before its key was typed";
  EXPECT_TRUE(r.restored);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, KeysOn,
    testing::Values(
        // O_NONBLOCK on the terminal, as a crashed program may leave it.
        keycase{"nonblocking",
                [] { fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK); },
                "k"},
        // `stty intr undef`: the interrupt character is disabled, and a NUL key (Ctrl-@)
        // is no Ctrl-C.
        keycase{"intrundefined",
                [] {
                  termios mode;
                  tcgetattr(STDIN_FILENO, &mode);
                  mode.c_cc[VINTR] = _POSIX_VDISABLE;
                  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
                },
                std::string(1, '\0')}),
    [](const testing::TestParamInfo<keycase>& info) { return std::string(info.param.name); });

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

INSTANTIATE_TEST_SUITE_P(Terminals, Look,
                         testing::Values(lookcase{"colour", {}, true, true},
                                         lookcase{"nocolor", {"NO_COLOR=1"}, true, false},
                                         lookcase{"emptynocolor", {"NO_COLOR="}, true, true},
                                         lookcase{"dumb", {"TERM=dumb"}, false, false},
                                         lookcase{"noterm", {"TERM"}, false, false}),
                         [](const testing::TestParamInfo<lookcase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

// QuorvelGBA tests - the real tool under signals, an unusual parent and lost standard output.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/support.h"

using namespace testsupport;

namespace {

using clock = std::chrono::steady_clock;

const std::string prompt = "Press any key to continue . . . ";
const std::string linking = "Making an .elf file from the .o file...";
const std::string goodsource = "int main(void) {\n  return 0;\n}\n";

// A drive C whose compiler writes its pid to `started`, takes its time, and then writes
// `late.txt`: a compiler that outlives the tool shows by that file.
void slowdrive(const fs::path& drive) {
  writefile(drive / "devkitadv/bin/gcc",
            "#!/bin/sh\necho $$ > started\nsleep 5\necho late > late.txt\n", true);
}

// Makes the test the parent of every orphan its runs leave, so that a process that outlives
// the tool can be waited for, and one that has ended does not linger as a zombie.
void adoptorphans() { ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }

// True once every child and orphan of the test has ended, false if some still run after
// `limit`.
bool allended(std::chrono::milliseconds limit) {
  auto deadline = clock::now() + limit;
  for (;;) {
    pid_t got = waitpid(-1, nullptr, WNOHANG);
    if (got < 0 && errno == ECHILD) return true;
    if (got > 0) continue;
    if (clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool waitforfile(const fs::path& path, std::chrono::seconds limit) {
  auto deadline = clock::now() + limit;
  while (!fs::exists(path)) {
    if (clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The tool's exit status or minus its signal; kills it and fails after `limit`.
int waittool(pid_t pid, std::chrono::seconds limit) {
  auto deadline = clock::now() + limit;
  int waited = 0;
  for (;;) {
    pid_t got = waitpid(pid, &waited, WNOHANG);
    if (got == pid) return statusof(waited);
    if (got < 0 && errno != EINTR) return -1000;
    if (clock::now() > deadline) {
      ADD_FAILURE() << "the tool did not end";
      kill(pid, SIGKILL);
      waitpid(pid, &waited, 0);
      return -1000;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Starts the tool in a process group of its own; `prepare` runs in the child first and sets
// up its streams and whatever else it should inherit.
pid_t starttool(command c, const std::function<void()>& prepare) {
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    signal(SIGPIPE, SIG_DFL);
    prepare();
    if (chdir(c.cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv = pointers(c.argv);
    std::vector<char*> env = pointers(c.env);
    execve(argv[0], argv.data(), env.data());
    _exit(127);
  }
  return pid;
}

// Sends stdin from /dev/null, stdout and stderr to the files named.
void plainstreams(const fs::path& out, const fs::path& err) {
  int null = open("/dev/null", O_RDONLY);
  int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(null, STDIN_FILENO);
  dup2(o, STDOUT_FILENO);
  dup2(e, STDERR_FILENO);
  for (int fd : {null, o, e}) close(fd);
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
  adoptorphans();
  tempfolder project("quorvelgba-signal"), drive("quorvelgba-signal-drive"),
      logs("quorvelgba-signal-logs");
  slowdrive(drive.path());
  writefile(project / "main.c", goodsource);

  pid_t tool = starttool(toolcommand(project.path(), drive.path()), [&] {
    plainstreams(logs / "out", logs / "err");
    if (s.hostileparent) {
      signal(SIGCHLD, SIG_IGN);
      sigset_t blocked;
      sigemptyset(&blocked);
      sigaddset(&blocked, s.sig);
      sigprocmask(SIG_BLOCK, &blocked, nullptr);
    }
  });
  ASSERT_GT(tool, 0);
  bool started = waitforfile(project / "started", std::chrono::seconds(30));
  EXPECT_TRUE(started) << readfile(logs / "err");
  if (started) kill(tool, s.sig);
  EXPECT_EQ(-s.sig, waittool(tool, std::chrono::seconds(30)));
  // The compiler sleeps for 5 s; had it survived, it would still be running.
  EXPECT_TRUE(allended(std::chrono::milliseconds(2000))) << "a process of the run survived";
  allended(std::chrono::seconds(10));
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

bool rawmode(int master) {
  termios mode;
  return tcgetattr(master, &mode) == 0 && (mode.c_lflag & (ICANON | ECHO)) == 0;
}

struct ptyrun {
  std::string screen;
  int status = -1;
  int prompts = 0;
  int keys = 0;           // prompts answered, by a key or the signal
  bool early = false;     // a prompt ended before its key was typed
  bool restored = false;  // line editing and echo on at the end
};

int count(const std::string& text, const std::string& part) {
  int found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// Runs the tool on a terminal of its own. At each prompt, once the terminal is in
// single-key mode, it types `key`, or sends signal `sig` to the tool when that is not 0.
ptyrun runonpty(const command& c, const std::string& key, int sig) {
  ptyrun r;
  winsize size{24, 80, 0, 0};
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    ADD_FAILURE() << "forkpty: " << std::strerror(errno);
    return r;
  }
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    command child = c;
    if (chdir(child.cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv = pointers(child.argv);
    std::vector<char*> env = pointers(child.env);
    execve(argv[0], argv.data(), env.data());
    _exit(127);
  }
  auto deadline = clock::now() + std::chrono::seconds(60);
  for (;;) {
    if (clock::now() > deadline) {
      ADD_FAILURE() << "the tool did not finish; screen so far:\n" << r.screen;
      kill(pid, SIGKILL);
      break;
    }
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 100) > 0) {
      char buffer[4096];
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;  // EIO: the tool and its children have all closed the terminal
      r.screen.append(buffer, static_cast<std::size_t>(got));
    }
    r.prompts = count(r.screen, prompt);
    // A prompt ends with the line feed after its key.
    if (count(r.screen, prompt + "\r\n") > r.keys) r.early = true;
    if (r.keys < r.prompts) {
      auto waitraw = clock::now() + std::chrono::seconds(5);
      while (!rawmode(master) && clock::now() < waitraw) usleep(1000);
      if (sig != 0) {
        kill(pid, sig);
      } else if (write(master, key.data(), key.size()) != static_cast<ssize_t>(key.size())) {
        ADD_FAILURE() << "cannot type on the terminal";
      }
      ++r.keys;
    }
  }
  int waited = 0;
  waitpid(pid, &waited, 0);
  r.status = statusof(waited);
  termios mode;
  r.restored = tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO);
  close(master);
  return r;
}

class AtPrompt : public testing::TestWithParam<int> {};

// At a key prompt the terminal is in single-key mode without echo and drawn in the prompt's
// colour; a signal there gives the terminal back as it was and ends the tool by itself.
TEST_P(AtPrompt, RestoresTheTerminalAndEnds) {
  int sig = GetParam();
  // No main.c: the first stage fails and its diagnosis waits for a key.
  tempfolder project("quorvelgba-signal");

  ptyrun r = runonpty(toolcommand(project.path(), FAKE_DRIVE_C), "", sig);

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
                           return std::string(sigabbrev_np(info.param));
                         });

// Each prompt takes the whole of one key press, however many bytes the terminal sends for
// it: a failed run's four prompts need four keys, and none ends before its own is typed.
TEST(Keys, OneKeyPressAnswersOnePrompt) {
  tempfolder project("quorvelgba-keys");
  for (const std::string key : {"\xC3\xA9", "\x1b[A"}) {
    SCOPED_TRACE(key);
    ptyrun r = runonpty(toolcommand(project.path(), FAKE_DRIVE_C), key, 0);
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
  for (const std::string& setting : c.env) {
    std::string name = setting.substr(0, setting.find('='));
    for (auto it = run.env.begin(); it != run.env.end();) {
      it = it->rfind(name + "=", 0) == 0 ? run.env.erase(it) : it + 1;
    }
    if (setting.find('=') != std::string::npos) run.env.push_back(setting);
  }

  ptyrun r = runonpty(run, "k", 0);

  EXPECT_EQ(0, r.status);
  EXPECT_EQ(1, r.prompts);
  EXPECT_EQ(c.title, r.screen.find("\x1b]0;QuorvelGBA v1.9c\a") != std::string::npos);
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

struct goodcase {
  const char* name;
  std::function<void()> prepare;  // in the tool's process, before it starts
  bool headreader;                // stdout is a pipe whose reader leaves after one line
};

void PrintTo(const goodcase& c, std::ostream* out) { *out << c.name; }

class GoodBuild : public testing::TestWithParam<goodcase> {};

// A good build's exit status is the build's: neither a parent's signal settings nor a
// stdout that cannot take the messages make it fail.
TEST_P(GoodBuild, StaysGood) {
  const goodcase& c = GetParam();
  tempfolder project("quorvelgba-good"), logs("quorvelgba-good-logs");
  writefile(project / "main.c", goodsource);
  int ends[2] = {-1, -1};
  ASSERT_EQ(pipe(ends), 0);
  pid_t tool = starttool(toolcommand(project.path(), FAKE_DRIVE_C), [&] {
    plainstreams("/dev/null", logs / "err");
    if (c.headreader) dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
    c.prepare();
  });
  ASSERT_GT(tool, 0);
  close(ends[1]);
  if (c.headreader) {
    // Like head -1: one line, then the reader is gone.
    char byte = 0;
    while (read(ends[0], &byte, 1) == 1 && byte != '\n') {
    }
  }
  close(ends[0]);

  EXPECT_EQ(0, waittool(tool, std::chrono::seconds(60))) << readfile(logs / "err");
  EXPECT_NE(std::string::npos, readfile(project / "main.gba").find("header fixed"));
}

INSTANTIATE_TEST_SUITE_P(
    Streams, GoodBuild,
    testing::Values(
        goodcase{"stdoutfull",
                 [] {
                   int full = open("/dev/full", O_WRONLY);
                   dup2(full, STDOUT_FILENO);
                   close(full);
                 },
                 false},
        goodcase{"stdoutclosedafteroneline", [] {}, true},
        goodcase{"sigchldignored", [] { signal(SIGCHLD, SIG_IGN); }, false}),
    [](const testing::TestParamInfo<goodcase>& info) { return std::string(info.param.name); });

}  // namespace

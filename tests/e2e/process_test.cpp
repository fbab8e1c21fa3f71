// QuorvelGBA tests - the real tool started with closed or broken standard streams.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/support.h"

extern char** environ;

namespace {

using namespace testsupport;

// A project folder with a drive C whose compiler reports what it inherited.
struct project {
  tempfolder folder{"quorvelgba-process"};
  fs::path root = folder.path();
  project() {
    writefile(root / "work/main.c", "int main(void) { return 0; }\n");
    // Which files the standard streams are, and whether SIGPIPE (signal 13) is ignored.
    writefile(root / "drive/devkitadv/bin/gcc",
              "#!/bin/sh\n"
              "s=$(for fd in 0 1 2; do readlink /proc/$$/fd/$fd; done)\n"
              "echo \"$s\" > streams.txt\n"
              "grep '^SigIgn' /proc/$$/status > signals.txt\n"
              "exit 1\n",
              true);
  }

  std::string read(const char* name) const { return readfile(root / "work" / name); }

  // Runs the tool in the work folder with the given file actions; returns the wait status.
  int run(posix_spawn_file_actions_t* actions) const {
    std::string drive = "QUORVELGBA_DRIVE_C=" + (root / "drive").string();
    std::string work = (root / "work").string();
    std::string tool = toolpath().string();
    char* argv[] = {tool.data(), nullptr};
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    env.push_back(drive.data());
    env.push_back(nullptr);
    fs::path saved = fs::current_path();
    fs::current_path(work);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, tool.c_str(), actions, nullptr, argv, env.data());
    fs::current_path(saved);
    EXPECT_EQ(failed, 0);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }
};

}  // namespace

TEST(Process, ClosedStreamsAreReopenedOnDevNullBeforeAnythingRuns) {
  project p;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addclose(&actions, fd);
  int status = p.run(&actions);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(p.read("streams.txt"), "/dev/null\n/dev/null\n/dev/null\n");
}

TEST(Process, BrokenPipeIsIgnoredByTheToolButNotByItsCommands) {
  project p;
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  close(pipefd[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The test binary itself may ignore SIGPIPE; the tool must not rely on inheriting it.
  signal(SIGPIPE, SIG_DFL);
  int status = p.run(&actions);
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::string signals = p.read("signals.txt");
  ASSERT_EQ(signals.rfind("SigIgn:\t", 0), 0u) << signals;
  unsigned long long ignored = std::stoull(signals.substr(8), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
}

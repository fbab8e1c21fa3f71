// QuorvelGBA tests - the real tool started with closed or broken standard streams.
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/support.h"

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

  // Runs the tool in the work folder; `prepare` sets up its streams. Returns its status.
  int run(const std::function<void()>& prepare) const {
    command c = toolcommand(root / "work", root / "drive");
    c.prepare = prepare;
    running r = launch(c);
    finish(r);
    return r.status;
  }
};

}  // namespace

TEST(Process, ClosedStreamsAreReopenedOnDevNullBeforeAnythingRuns) {
  project p;
  EXPECT_EQ(1, p.run([] {
    for (int fd = 0; fd <= 2; ++fd) close(fd);
  }));
  EXPECT_EQ(p.read("streams.txt"), "/dev/null\n/dev/null\n/dev/null\n");
}

TEST(Process, BrokenPipeIsIgnoredByTheToolButNotByItsCommands) {
  project p;
  // stdout a pipe nobody reads; the tool starts with SIGPIPE at its default (the support
  // library's children always do), so it must not rely on inheriting it ignored.
  int status = p.run([] {
    int ends[2];
    if (pipe(ends) != 0) _exit(125);
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
  });
  EXPECT_EQ(1, status) << "a negative status is the signal that ended it";
  std::string signals = p.read("signals.txt");
  ASSERT_EQ(signals.rfind("SigIgn:\t", 0), 0u) << signals;
  unsigned long long ignored = std::stoull(signals.substr(8), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
}

// QuorvelGBA tests - what the stand-in says when a program is killed or cannot start.
#include <signal.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "cmd/interp-posix.h"
#include "support/support.h"

using namespace testsupport;

namespace {

// As a shell does: the signal's name for a killed program, nothing for an interrupt or a
// broken pipe, and the system's reason for a script whose interpreter is missing.
TEST(RunProgram, SaysWhatKilledAProgramOrKeptItFromStarting) {
  struct row {
    const char* name;
    std::string script;
    int status;
    std::string message;  // how stderr begins; empty: stderr stays empty
  };
  const row rows[] = {
      {"segmentation fault", "#!/bin/sh\nkill -SEGV $$\n", 128 + SIGSEGV, "Segmentation fault"},
      {"terminated", "#!/bin/sh\nkill -TERM $$\n", 128 + SIGTERM, "Terminated\n"},
      {"killed", "#!/bin/sh\nkill -KILL $$\n", 128 + SIGKILL, "Killed\n"},
      {"interrupted", "#!/bin/sh\nkill -INT $$\n", 128 + SIGINT, ""},
      {"broken pipe", "#!/bin/sh\nkill -PIPE $$\n", 128 + SIGPIPE, ""},
      {"missing interpreter", "#!/nonexistent/sh -e\necho never\n", 126,
       "C:\\bin\\prog: /nonexistent/sh: bad interpreter: No such file or directory\n"},
      {"missing interpreter after a blank", "#! /nonexistent/sh\n", 126,
       "C:\\bin\\prog: /nonexistent/sh: bad interpreter: No such file or directory\n"},
  };
  tempfolder folder("quorvelgba-program");
  workingfolder inside(folder.path());
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    writefile(folder / "drive/bin/prog", r.script, true);
    int status = 0;
    std::string err =
        capture(2, [&] { status = interpret("C:\\bin\\prog", (folder / "drive").string()); });
    EXPECT_EQ(status, r.status);
    if (r.message.empty()) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(err.substr(0, r.message.size()), r.message) << err;
    }
    EXPECT_EQ(err.find("not recognized"), std::string::npos) << err;
  }
}

}  // namespace

// QuorvelGBA tests - the support library's own promises: quoting, clean-up, process results.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include "support/support.h"

namespace {

using namespace testsupport;

// Every name reaches the program as the one same word, whatever it holds.
TEST(Support, ShellQuoteKeepsEveryNameWhole) {
  const std::string names[] = {
      "plain", "two words", "it's", "''", "'", "$HOME", "`id`", "$(id)", "a\\b", "\"q\"",
      "semi;colon", "star*", "new\nline", "-n", "", "tab\there", "\x01\x7f\xff",
  };
  for (const std::string& name : names) {
    command c{{"/bin/sh", "-c", "printf %s " + shellquote(name)}, {}, cleanenvironment()};
    result r = runpiped(c);
    EXPECT_EQ(0, r.status) << shellquote(name) << "\n" << r.err;
    EXPECT_EQ(name, r.out) << shellquote(name);
  }
}

// The folder goes with everything in it, folders without permissions included.
TEST(Support, TempFolderIsRemovedWithEverythingInIt) {
  fs::path kept;
  {
    tempfolder folder("quorvelgba-support");
    kept = folder.path();
    ASSERT_TRUE(fs::is_directory(kept));
    EXPECT_EQ(fs::temp_directory_path(), kept.parent_path());
    writefile(folder / "locked/inner/file.txt", "text");
    ASSERT_EQ(0, chmod((folder / "locked/inner").c_str(), 0));
    ASSERT_EQ(0, chmod((folder / "locked").c_str(), 0500));
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(Support, RunPipedReportsWhatTheChildDid) {
  struct row {
    const char* name;
    std::vector<std::string> argv;
    bool mergeerr;
    std::string out, err;
    int status;
  };
  const row rows[] = {
      {"separate streams", {"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, false,
       "out\n", "err\n", 3},
      {"merged streams in order", {"/bin/sh", "-c", "echo 1; echo 2 >&2; echo 3"}, true,
       "1\n2\n3\n", "", 0},
      {"killed by a signal", {"/bin/sh", "-c", "kill -9 $$"}, false, "", "", -SIGKILL},
      {"no such program", {"/nonexistent/program"}, false, "", "", 127},
      {"stdin is empty", {"/bin/cat"}, false, "", "", 0},
      {"searched in PATH, in the working folder", {"pwd"}, false, "/\n", "", 0},
  };
  for (const row& r : rows) {
    command c{r.argv, "/", cleanenvironment(), r.mergeerr};
    result got = runpiped(c);
    EXPECT_EQ(r.out, got.out) << r.name;
    EXPECT_EQ(r.err, got.err) << r.name;
    EXPECT_EQ(r.status, got.status) << r.name;
  }
}

// A key goes in only once the program reads single keys, and once per prompt.
TEST(Support, RunTerminalPressesAKeyPerPrompt) {
  command c{{"/bin/sh", "-c",
             "for i in 1 2; do printf 'key? '; stty raw -echo; k=$(dd bs=1 count=1 2>/dev/null);"
             " stty sane; echo \"[$k]\"; done"},
            {}, cleanenvironment()};
  terminalrun r = runterminal(c, "key? ", 'z');
  EXPECT_EQ(0, r.status) << r.screen;
  EXPECT_EQ(2, r.keys);
  EXPECT_TRUE(r.restored);
  EXPECT_NE(std::string::npos, r.screen.find("[z]\r\nkey? [z]")) << r.screen;
}

}  // namespace

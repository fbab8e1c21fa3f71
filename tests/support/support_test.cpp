// QuorvelGBA tests - the support library's own promises: quoting, clean-up, process results.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "support/messages.h"
#include "support/support.h"

namespace {

using namespace testsupport;

// Every name reaches the program as the one same word, whatever it holds.
TEST(Support, ShellQuoteKeepsEveryNameWhole) {
  const std::string names[] = {
      "plain", "two words", "it's",         "''",         "'",     "$HOME",     "`id`",
      "$(id)", "a\\b",      "\"q\"",        "semi;colon", "star*", "new\nline", "-n",
      "",      "tab\there", "\x01\x7f\xff",
  };
  for (const std::string& name : names) {
    command c{{"/bin/sh", "-c", "printf %s " + shellquote(name)}, {}, cleanenvironment()};
    result r = runpiped(c);
    EXPECT_EQ(0, r.status) << shellquote(name) << "\n" << r.err;
    EXPECT_EQ(name, r.out) << shellquote(name);
  }
}

// The shell tests' copy of the fixed texts is byte for byte the one they are made from:
// quotes, backslashes, control bytes, line ends, lists and texts made from arguments.
TEST(Support, MessagesShHoldsTheTextsByteForByte) {
  const struct {
    std::string shell, text;
  } cases[] = {
      {"\"$tooltext_version\"", tooltext::version},
      {"\"${tooltext_banner[2]}\"", tooltext::banner[2]},
      {"\"${#tooltext_cleanup[@]}\"", "4"},
      {"\"${tooltext_cleanup[3]}\"", tooltext::cleanup[3]},
      {"\"$tooltext_compile\"", tooltext::compile},
      {"\"$tooltext_linked\"", tooltext::linked},
      {"\"$tooltext_nosource\"", tooltext::nosource},
      {"\"$tooltext_waiting\"", tooltext::waiting},
      {"\"$(tooltext_notrecognized \"it's \\\\ \\$x\")\"", tooltext::notrecognized("it's \\ $x")},
      {"\"$(tooltext_notoolchain 'C:\\devkitadv' 'bin\\gcc.exe'; echo .)\"",
       tooltext::notoolchain("C:\\devkitadv", "bin\\gcc.exe") + "."},
      {"\"$(tooltext_unheld flock 'No locks'; echo .)\"",
       tooltext::unheld("flock", "No locks") + "."},
  };
  for (const auto& c : cases) {
    command run{
        {"/bin/bash", "-c", ". " + shellquote(QUORVELGBA_MESSAGES) + " && printf %s " + c.shell},
        {},
        cleanenvironment()};
    result r = runpiped(run);
    EXPECT_EQ(0, r.status) << c.shell << "\n" << r.err;
    EXPECT_EQ(c.text, r.out) << c.shell;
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
    fs::path program = {};
    std::function<void()> prepare = {};
  };
  const row rows[] = {
      {"separate streams",
       {"/bin/sh", "-c", "echo out; echo err >&2; exit 3"},
       false,
       "out\n",
       "err\n",
       3},
      {"merged streams in order",
       {"/bin/sh", "-c", "echo 1; echo 2 >&2; echo 3"},
       true,
       "1\n2\n3\n",
       "",
       0},
      {"killed by a signal", {"/bin/sh", "-c", "kill -9 $$"}, false, "", "", -SIGKILL},
      {"no such program", {"/nonexistent/program"}, false, "", "", 127},
      {"stdin is empty", {"/bin/cat"}, false, "", "", 0},
      {"searched in PATH, in the working folder", {"pwd"}, false, "/\n", "", 0},
      {"started by another name", {"named", "-c", "echo $0"}, false, "named\n", "", 0, "/bin/sh"},
      {"streams changed in the child",
       {"/bin/sh", "-c", "echo moved"},
       false,
       "",
       "moved\n",
       0,
       {},
       [] { dup2(STDERR_FILENO, STDOUT_FILENO); }},
  };
  for (const row& r : rows) {
    command c{r.argv, "/", cleanenvironment(), r.mergeerr};
    c.program = r.program;
    c.prepare = r.prepare;
    result got = runpiped(c);
    EXPECT_EQ(r.out, got.out) << r.name;
    EXPECT_EQ(r.err, got.err) << r.name;
    EXPECT_EQ(r.status, got.status) << r.name;
  }
}

// A program past its time is killed, and the test that ran it fails.
TEST(Support, ProgramsPastTheirTimeAreKilled) {
  command c{{"/bin/sleep", "10"}, {}, cleanenvironment()};
  c.timeout = std::chrono::seconds(1);
  result r;
  EXPECT_NONFATAL_FAILURE(r = runpiped(c), "did not finish in time");
  EXPECT_EQ(-SIGKILL, r.status);
  running sleeper = launch(c);
  EXPECT_NONFATAL_FAILURE(waitexit(sleeper, std::chrono::seconds(1)), "did not end within 1 s");
  EXPECT_EQ(-SIGKILL, sleeper.status);
}

// Runs followed side by side: each gets its own output, and a run started later knows
// what the others had said before it first spoke.
TEST(Support, FollowReadsRunsSideBySide) {
  tempfolder folder("quorvelgba-support");
  // The first says b only once the test lets it.
  running first =
      launch({{"/bin/sh", "-c", "echo a; while [ ! -e go ]; do sleep 0.01; done; echo b"},
              folder.path(),
              cleanenvironment()});
  follow({&first}, [&] { return first.out == "a\n"; });
  running second = launch({{"/bin/sh", "-c", "echo c; exit 4"}, {}, cleanenvironment()});
  follow({&first, &second}, [&] { return second.fds[0] < 0 && second.fds[1] < 0; });
  EXPECT_EQ("c\n", second.out);
  EXPECT_EQ(4, second.status);
  EXPECT_EQ("a\n", second.before);
  EXPECT_EQ(unended, first.status);
  writefile(folder / "go", "");
  finish(first);
  EXPECT_EQ("a\nb\n", first.out);
  EXPECT_EQ(0, first.status);
}

TEST(Support, SetVariableReplacesAddsAndRemoves) {
  std::vector<std::string> env = {"A=1", "AB=2", "B=3"};
  setvariable(env, "A=4");
  EXPECT_EQ((std::vector<std::string>{"AB=2", "B=3", "A=4"}), env);
  setvariable(env, "B");
  setvariable(env, "C=");
  EXPECT_EQ((std::vector<std::string>{"AB=2", "A=4", "C="}), env);
}

// A key goes in only once the program reads single keys, and once per prompt.
TEST(Support, RunTerminalPressesAKeyPerPrompt) {
  command c{{"/bin/sh", "-c",
             "for i in 1 2; do printf 'key? '; stty raw -echo; k=$(dd bs=1 count=1 2>/dev/null);"
             " stty sane; echo \"[$k]\"; done"},
            {},
            cleanenvironment()};
  terminalrun r = runterminal(c, "key? ", "z");
  EXPECT_EQ(0, r.status) << r.screen;
  EXPECT_EQ(2, r.keys);
  EXPECT_TRUE(r.restored);
  EXPECT_NE(std::string::npos, r.screen.find("[z]\r\nkey? [z]")) << r.screen;
}

}  // namespace

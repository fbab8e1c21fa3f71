// QuorvelGBA tests - the POSIX stand-in for cmd.exe: parsing, drive paths, del and programs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmd/cmdline.h"
#include "cmd/drivepath.h"
#include "cmd/interp-posix.h"
#include "project/project.h"
#include "project/toolchain-posix.h"
#include "support/messages.h"
#include "support/support.h"

using namespace testsupport;

namespace {

// A fresh folder that the test works in; the previous working folder comes back after.
struct workfolder {
  // Members are built in this order and destroyed in reverse: the folder has to exist before the
  // test can move into it, and the old working folder is restored before the temporary one goes
  // away.
  tempfolder folder{"quorvelgba-interp"};
  workingfolder inside{folder.path()};
  const fs::path& path() const { return folder.path(); }
};

// Gives only the names directly in the folder, without going into subfolders. A set is compared
// because directory order is unspecified, and a dangling link is still listed under its own name.
std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace

TEST(ParseLine, SplitsWordsAndRedirectionsAsCmdDoes) {
  struct row {
    const char* line;
    std::vector<std::string> words;
    bool stdoutnul;
    bool stderrnul;
  };
  // In "a2>nul" the digit ends a word, so "a2" stays an argument and stdout is dropped, while a
  // "2" standing alone before the sign picks stderr. Quotes join rather than split, so a"b c"d is
  // the one word "ab cd", a quoted ">" is plain text, and "" still counts as an empty word.
  const row rows[] = {
      {"del *.gba>nul", {"del", "*.gba"}, true, false},
      {"C:\\devkitadv\\bin\\gcc -c -O3 -mthumb-interwork main.c",
       {"C:\\devkitadv\\bin\\gcc", "-c", "-O3", "-mthumb-interwork", "main.c"},
       false,
       false},
      {"  a \t b  ", {"a", "b"}, false, false},
      {"\"C:\\Program Files\\x\" \"two words\" a\"b c\"d",
       {"C:\\Program Files\\x", "two words", "ab cd"},
       false,
       false},
      {"\"\" x", {"", "x"}, false, false},
      {"prog > NUL arg", {"prog", "arg"}, true, false},
      {"prog 2>nul 1>>nul", {"prog"}, true, true},
      {"prog a2>nul", {"prog", "a2"}, true, false},
      {"echo \"a>b\"", {"echo", "a>b"}, false, false},
      {"", {}, false, false},
  };
  for (const row& r : rows) {
    parsedline parsed = parseline(r.line);
    EXPECT_EQ(parsed.error, "") << r.line;
    EXPECT_EQ(parsed.words, r.words) << r.line;
    EXPECT_EQ(parsed.stdoutnul, r.stdoutnul) << r.line;
    EXPECT_EQ(parsed.stderrnul, r.stderrnul) << r.line;
  }
}

TEST(ParseLine, RefusesWhatItCannotDoFaithfully) {
  // Only a non-empty error is asked for, so its wording may change. The last line has a
  // redirection sign with no target after it.
  for (const char* line : {"prog > out.txt", "prog < in.txt", "a | b", "a & b", "prog >"}) {
    EXPECT_NE(parseline(line).error, "") << line;
  }
}

TEST(MapDrive, TurnsDrivePathsIntoHostPaths) {
  const std::string drive = "/opt/q/c";
  struct row {
    const char* word;
    std::string mapped;
  };
  // Only a leading C, in either case, followed by a colon and a backslash is mapped, and then the
  // later backslashes turn into slashes. Other words come back untouched, so "D:\games\x" even
  // keeps its backslashes.
  const row rows[] = {
      {"C:\\devkitadv\\bin\\gcc", "/opt/q/c/devkitadv/bin/gcc"},
      {"c:\\devkitadv\\tools\\gbafix", "/opt/q/c/devkitadv/tools/gbafix"},
      {"C:\\", "/opt/q/c/"},
      {"D:\\games\\x", "D:\\games\\x"},
      {"main.c", "main.c"},
      {"-O3", "-O3"},
      {"C:relative", "C:relative"},
      {"xC:\\a", "xC:\\a"},
  };
  for (const row& r : rows) EXPECT_EQ(mapdrive(r.word, drive), r.mapped) << r.word;
  // A drive folder that already ends in a slash must not yield a double one.
  EXPECT_EQ(mapdrive("C:\\a\\b", "/opt/q/c/"), "/opt/q/c/a/b");
}

TEST(DriveFolder, FollowsTheSettingOrTheExecutable) {
  // The toolchain is there when its compiler is.
  tempfolder drive("quorvelgba-drive");
  writefile(drive / "devkitadv/bin/gcc", "", true);
  // The environment belongs to the whole process, so each setting here stays in force until the
  // next one replaces it or the variable is unset below.
  setenv("QUORVELGBA_DRIVE_C", drive.path().c_str(), 1);
  EXPECT_EQ(drivecfolder(), drive.path().string());
  EXPECT_TRUE(findtoolchain("quorvelgba"));
  setenv("QUORVELGBA_DRIVE_C", "/somewhere/c", 1);
  EXPECT_EQ(drivecfolder(), "/somewhere/c");
  // Starting from true means the check below passes only if the captured call really returned
  // false.
  bool found = true;
  std::string said = capture(2, [&] { found = findtoolchain("quorvelgba"); });
  EXPECT_FALSE(found);
  EXPECT_EQ(said, tooltext::notoolchain("/somewhere/c/devkitadv"));
  // A relative setting would be a folder in each project: no drive C, and no run.
  setenv("QUORVELGBA_DRIVE_C", "c", 1);
  EXPECT_EQ(drivecfolder(), "");
  found = true;
  said = capture(2, [&] { found = findtoolchain("quorvelgba"); });
  EXPECT_FALSE(found);
  EXPECT_EQ(said, tooltext::relativedrivec("c"));
  unsetenv("QUORVELGBA_DRIVE_C");
  // With no setting, the drive is found from the running executable, here the test binary itself:
  // /x/bin/tests would give /x/lib/quorvelgba/c.
  fs::path exe = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(fs::path(drivecfolder()), exe.parent_path().parent_path() / "lib/quorvelgba/c");
}

TEST(Del, RemovesMatchingFilesAndLinksOnly) {
  workfolder folder;
  fs::path outside = folder.path() / "outside";
  writefile(outside / "target.o", "keep me");
  // The test works one level down, so that files beside and above the working folder can show
  // whether del reached past it.
  fs::create_directory(folder.path() / "work");
  fs::current_path(folder.path() / "work");
  // The names cover matching without regard to case (OLD.O), a space, a leading dash that a
  // command could take for an option, and bytes outside ASCII. "main.o.bak" must stay, because the
  // pattern has to match the whole name.
  for (const char* name : {"main.o", "OLD.O", "two words.o", "-rf.o", "\xC3\xA9.o", "main.c",
                           "main.o.bak", "notes.txt"}) {
    writefile(name, "x");
  }
  // Both links match and must go as links, leaving the target alone. The dangling one would be
  // missed by a check that follows links to see whether a file exists.
  fs::create_symlink(outside / "target.o", "link.o");
  fs::create_symlink("/nonexistent/anywhere", "dangling.o");
  // A folder whose name matches the pattern is kept, and so is the matching file inside it.
  fs::create_directory("dir.o");
  writefile("dir.o/inner.o", "inside");
  writefile(outside / "../sibling.o", "sibling");

  // ">nul" covers stdout only, so a complaint from del would still turn up in the captured stderr.
  std::string errors = capture(2, [] { EXPECT_EQ(interpret("del *.o>nul", ""), 0); });

  EXPECT_EQ(errors, "");
  EXPECT_EQ(entries("."), (std::set<std::string>{"main.c", "main.o.bak", "notes.txt", "dir.o"}));
  EXPECT_EQ(readfile("dir.o/inner.o"), "inside");
  EXPECT_EQ(readfile(outside / "target.o"), "keep me");
  EXPECT_EQ(readfile(outside / "../sibling.o"), "sibling");
}

TEST(Del, SaysWhenNothingMatchesAndNeverLeavesTheFolder) {
  workfolder folder;
  fs::create_directory("sub");
  writefile("sub/a.o", "x");
  // Each of these returns 0 even though nothing is deleted, so only the text on stderr tells that
  // something was amiss.
  std::string errors = capture(2, [] {
    EXPECT_EQ(interpret("del *.sav>nul", ""), 0);
    EXPECT_EQ(interpret("del sub\\*.o>nul", ""), 0);
    EXPECT_EQ(interpret("del ../*.o>nul", ""), 0);
  });
  // The message names the pattern with the full path of the working folder in front, not just as
  // it was typed.
  EXPECT_NE(errors.find(tooltext::couldnotfind + (folder.path() / "*.sav").string()),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("syntax is incorrect"), std::string::npos) << errors;
  EXPECT_TRUE(fs::exists("sub/a.o"));
}

// cmd's del refuses a read-only file and goes on with the others. Read-only is the file's
// own mode, whoever runs the test (root may delete anything); a link is judged by itself.
TEST(Del, KeepsReadOnlyFilesAndSaysSo) {
  workfolder folder;
  fs::path outside = folder.path() / "outside";
  writefile(outside / "locked.gba", "target");
  fs::permissions(outside / "locked.gba", fs::perms::owner_read);
  fs::create_directory(folder.path() / "work");
  fs::current_path(folder.path() / "work");
  struct row {
    const char* name;
    fs::perms mode;
    bool kept;
  };
  const row rows[] = {
      {"a.gba", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, true},
      {"b.gba", fs::perms::owner_read | fs::perms::owner_write, false},
      {"c.gba", fs::perms::none, true},
      // Any write bit makes it writable, the owner's or not.
      {"d.gba", fs::perms::owner_read | fs::perms::group_write, false},
      {"e.gba", fs::perms::owner_exec, true},
  };
  for (const row& r : rows) {
    writefile(r.name, r.name);
    fs::permissions(r.name, r.mode);
  }
  // The link leads to a read-only file outside, yet it is deleted, since the target's mode does
  // not count for it.
  fs::create_symlink(outside / "locked.gba", "link.gba");

  std::string errors = capture(2, [] { EXPECT_EQ(interpret("del *.gba>nul", ""), 0); });

  // The expected text is built in row order, which is also name order, and compared whole. Del
  // therefore has to report a.gba, c.gba and e.gba in that order, each as a path line followed by
  // the refusal.
  std::set<std::string> expected;
  std::string said;
  for (const row& r : rows) {
    if (!r.kept) continue;
    expected.insert(r.name);
    EXPECT_EQ(readfile(r.name), r.name);
    // The refusal must not have changed the mode of the file on the way.
    EXPECT_EQ(fs::status(r.name).permissions(), r.mode) << r.name;
    said += (folder.path() / "work" / r.name).string() + "\n" + tooltext::accessdenied + "\n";
  }
  EXPECT_EQ(entries("."), expected);
  EXPECT_EQ(errors, said);
  EXPECT_EQ(readfile(outside / "locked.gba"), "target");
}

// Where /proc cannot be read, the program is found by the name it was started by.
TEST(FindExecutable, FallsBackFromProcToTheNameAndPath) {
  workfolder folder;
  const fs::path& root = folder.path();
  writefile(root / "real/bin/quorvelgba", "tool", true);
  writefile(root / "plain/quorvelgba", "not executable");
  // A folder usually carries execute bits too, so testing those alone would wrongly accept this
  // one as the program.
  fs::create_directories(root / "dir/quorvelgba");
  fs::create_directories(root / "links");
  fs::create_symlink(root / "real/bin/quorvelgba", root / "links/quorvelgba");
  // Found in the project folder only through a relative PATH entry.
  writefile(root / "quorvelgba", "project's own", true);
  // The link's text is the expected answer as it stands; the test creates nothing at that target.
  fs::create_symlink("/opt/q/bin/quorvelgba", root / "exe");
  const std::string real = (root / "real/bin/quorvelgba").string();
  // Nothing is created under this name, so reading it as a link fails and the fallback is used.
  const std::string noproc = (root / "noproc").string();
  const std::string plain = (root / "plain").string(), dir = (root / "dir").string(),
                    links = (root / "links").string(), bin = (root / "real/bin").string();
  struct row {
    const char* why;
    const char* argv0;
    std::string path;
    std::string procexe;
    std::string found;
  };
  const row rows[] = {
      {"proc wins", "quorvelgba", bin, (root / "exe").string(), "/opt/q/bin/quorvelgba"},
      {"absolute name", real.c_str(), "", noproc, real},
      {"relative name with a slash", "real/bin/quorvelgba", "", noproc, real},
      {"through PATH, past what is no program", "quorvelgba",
       "/nonexistent:" + plain + ":" + dir + ":" + bin, noproc, real},
      {"through a link in PATH, resolved", "quorvelgba", links, noproc, real},
      {"relative PATH entries are the project's", "quorvelgba", ":.:real/bin", noproc, ""},
      {"not in PATH", "quorvelgba", "/nonexistent:" + plain, noproc, ""},
      {"no PATH at all", "quorvelgba", "", noproc, ""},
      {"a name that is not there", "./gone/quorvelgba", bin, noproc, ""},
      {"no name", nullptr, bin, noproc, ""},
      {"empty name", "", bin, noproc, ""},
  };
  for (const row& r : rows) {
    EXPECT_EQ(findexecutable(r.argv0, r.path.c_str(), r.procexe.c_str()), r.found) << r.why;
  }
  // A null PATH needs its own call, because the rows hold the path as a std::string.
  EXPECT_EQ(findexecutable("quorvelgba", nullptr, noproc.c_str()), "");
}

// A drive with no folder behind it names no program: run as it stands, the drive path
// would be a path into the project folder, which could supply its own "toolchain".
TEST(RunProgram, UnmappedDrivePathNeverRunsFromTheProject) {
  workfolder folder;
  // This is where the drive path would lead if its backslashes were merely turned into slashes: a
  // folder named "D:" inside the project. The script leaves ran.txt behind as proof if it is run.
  writefile("D:/devkitadv/bin/gcc", "#!/bin/sh\necho ran > ran.txt\n", true);
  int status = 0;
  std::string errors = capture(2, [&] {
    status = interpret("D:\\devkitadv\\bin\\gcc -c main.c", (folder.path() / "c").string());
  });
  EXPECT_EQ(status, 9009);
  EXPECT_EQ(errors, tooltext::notrecognized("D:\\devkitadv\\bin\\gcc") + "\n");
  EXPECT_FALSE(fs::exists("ran.txt"));
}

TEST(RunProgram, MapsDrivePathsAndReturnsTheStatus) {
  workfolder folder;
  fs::path drive = folder.path() / "drive";
  // The script ends each argument with a bar, so the file shows where one argument stops and the
  // next begins, and "two words" is seen to arrive as one.
  writefile(drive / "tools/show", "#!/bin/sh\nprintf '%s|' \"$@\" > args.txt\nexit 7\n", true);
  int status = interpret("C:\\tools\\show -x C:\\lib\\a.o \"two words\" D:\\b main.c", drive);
  EXPECT_EQ(status, 7);
  EXPECT_EQ(readfile("args.txt"),
            "-x|" + (drive / "lib/a.o").string() + "|two words|D:\\b|main.c|");
}

TEST(RunProgram, ReportsWhatCmdReportsForMissingAndKilledPrograms) {
  workfolder folder;
  fs::path drive = folder.path() / "drive";
  // The script kills itself with signal 9, which has to come back as 128 + 9 = 137.
  writefile(drive / "bin/crash", "#!/bin/sh\nkill -9 $$\n", true);
  writefile(drive / "bin/plain", "no shebang, not executable");
  int missing = 0, killed = 0, denied = 0;
  std::string errors = capture(2, [&] {
    missing = interpret("C:\\devkitadv\\bin\\gcc -c main.c", drive);
    killed = interpret("C:\\bin\\crash", drive);
    denied = interpret("C:\\bin\\plain", drive);
  });
  EXPECT_EQ(missing, 9009);
  // The text is searched for rather than compared whole, since the other two runs share this
  // capture and may write to stderr as well.
  EXPECT_NE(errors.find(tooltext::notrecognized("C:\\devkitadv\\bin\\gcc") + "\n"),
            std::string::npos)
      << errors;
  EXPECT_EQ(killed, 128 + 9);
  EXPECT_NE(denied, 0);
}

TEST(RunProgram, NulRedirectionDiscardsOnlyWhatItNames) {
  workfolder folder;
  fs::path drive = folder.path() / "drive";
  writefile(drive / "talk", "#!/bin/sh\necho out\necho err >&2\n", true);
  std::string out, err;
  // The inner capture takes stdout and the outer one stderr of the same run, so each stream is
  // checked apart from the other.
  err = capture(2,
                [&] { out = capture(1, [&] { EXPECT_EQ(interpret("C:\\talk>nul", drive), 0); }); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "err\n");
  err = capture(
      2, [&] { out = capture(1, [&] { EXPECT_EQ(interpret("C:\\talk 2>nul", drive), 0); }); });
  EXPECT_EQ(out, "out\n");
  EXPECT_EQ(err, "");
}

TEST(Pause, PromptsAndReturnsAtEndOfInput) {
  // Standard input is swapped for /dev/null so that pause meets the end of input at once instead
  // of waiting for a key.
  int devnull = open("/dev/null", O_RDONLY);
  int saved = dup(0);
  dup2(devnull, 0);
  std::string out = capture(1, [] {
    EXPECT_EQ(interpret("pause", ""), 0);
    EXPECT_EQ(interpret("PAUSE>nul", ""), 0);
    EXPECT_EQ(interpret("cls", ""), 0);
  });
  // The original input is put back for the tests that follow, before the saved copy is closed.
  dup2(saved, 0);
  close(saved);
  close(devnull);
  // Off a terminal, clearing writes nothing.
  EXPECT_EQ(out, tooltext::prompt + "\n");
}

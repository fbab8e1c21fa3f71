// QuorvelGBA tests - the real tool in hostile or unlucky folders and systems: one row per
// case, and the folder's names, contents and modes compared before and after the run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/messages.h"
#include "support/support.h"

namespace {

using namespace testsupport;

const std::string fakedrive = FAKE_DRIVE_C;
const std::string realdrive = REAL_DRIVE_C;

const std::string credit = tooltext::banner[0] + "\n";
const std::string goodsource = "int main(void) {\n  return 0;\n}\n";
using tooltext::waiting;
// What the fake gbafix leaves at the end of the image it fixes.
const std::string fixedmark = "header fixed\n";

// Every entry stays as it was, names, contents and modes, but for those gone and the
// products made (known by their first line, or "*" for any file the real toolchain makes);
// a main.gba made by the fake toolchain has been through gbafix.
void expectchanges(const std::map<std::string, std::string>& before,
                   std::map<std::string, std::string> after, const std::set<std::string>& gone,
                   const std::map<std::string, std::string>& made) {
  std::map<std::string, std::string> expected = before;
  for (const std::string& name : gone) expected.erase(name);
  for (const auto& [name, firstline] : made) {
    expected[name] = "made: " + firstline;
    auto found = after.find(name);
    if (firstline == "*" && found != after.end() && found->second.find(" file ") == 4) {
      found->second = "made: *";
    } else if (found != after.end() && found->second.find(" file ") != std::string::npos) {
      std::string text = found->second.substr(found->second.find(" file ") + 6);
      found->second = "made: " + text.substr(0, text.find('\n'));
      if (name == "main.gba") {
        EXPECT_EQ(fixedmark, text.substr(text.size() - std::min(text.size(), fixedmark.size())))
            << "main.gba was not fixed:\n"
            << text;
      }
    }
  }
  EXPECT_EQ(expected, after);
}

// ---- The table.

// How the tool is started, and what it can find of itself.
enum class start {
  direct,        // by its path, QUORVELGBA_DRIVE_C naming the fake drive C
  noproc,        // the same, on a system without /proc
  noprocbyname,  // without /proc or the setting: an installed copy, by its name through PATH
  noproclost,    // without /proc or the setting, by a name that PATH does not lead to
  relative,      // by its path, QUORVELGBA_DRIVE_C naming a folder relative to the project
  nodrive,       // by its path, QUORVELGBA_DRIVE_C naming a folder that is not there
  copied,        // a copy of the program with no lib/ beside its folder, without the setting
};

// What the parent leaves the tool with besides its pipes.
enum class parent {
  plain,
  sigchldignored,  // SIGCHLD ignored, which the tool and its commands inherit
  stdoutfull,      // stdout on /dev/full: every write fails with ENOSPC
  stdouthead,      // stdout a pipe whose reader leaves after the first line, as `| head -1`
  unprivileged,    // file modes bind the tool, even when the test runs as root
};

struct hostilecase {
  const char* name;
  std::map<std::string, std::string> files;  // names ending in '/' are folders
  std::map<std::string, fs::perms> modes;    // set once the files are laid
  std::map<std::string, std::string> links;  // name: target
  std::vector<std::string> args;
  start how;
  int status;
  std::string out;  // what stdout is, or with `outprefix` how it begins
  bool outprefix;
  std::vector<std::string> err;  // in stderr in this order ({folder}: the project folder)
  std::set<std::string> gone;    // deleted by the run; everything else unchanged...
  std::map<std::string, std::string> made;  // ...but for the products, by their first line
  parent around = parent::plain;
  std::map<std::string, std::string> drive = {};  // a drive C of its own: its files, all
                                                  // executable; empty: the fake toolchain
  bool realtoolchain = false;                     // this build's drive C, not the fake one
  std::set<std::string> fifos = {};               // made as FIFOs, with nobody to write
  std::string folder = "project";                 // the project folder's own name
};

void PrintTo(const hostilecase& c, std::ostream* out) { *out << c.name; }

const std::map<std::string, std::string> products = {
    {"main.o", "fake object"}, {"main.elf", "fake elf"}, {"main.gba", "fake rom"}};

// A folder of ROMs and saves, and of old products of another build.
const std::map<std::string, std::string> romfolder = {{"game.gba", "my rom"},
                                                      {"game.sav", "my save"},
                                                      {"other.o", "an object"},
                                                      {"other.elf", "an elf"},
                                                      {"notes.txt", "keep me"}};

std::map<std::string, std::string> plus(std::map<std::string, std::string> a,
                                        const std::map<std::string, std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

const fs::perms readonly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

using tooltext::lost;

// A drive C whose programs fail at once and never open a file: the project's FIFOs would
// hold any program that did.
const std::map<std::string, std::string> refusingdrive = {
    {"devkitadv/bin/gcc", "#!/bin/sh\necho \"gcc refuses\" >&2\nexit 1\n"},
    {"devkitadv/bin/objcopy", "#!/bin/sh\necho \"objcopy refuses\" >&2\nexit 1\n"},
    {"devkitadv/tools/gbafix", "#!/bin/sh\nexit 1\n"}};

// The whole stdout of a run whose three stages fail with these findings.
std::string failedrun(const std::string& code, const std::string& object, const std::string& elf,
                      const std::string& fixup = "") {
  std::string text;
  for (const std::string& line : tooltext::banner) text += line + "\n";
  text += "\n\n\n\n";
  const std::string stages[][2] = {
      {tooltext::compiling, code}, {tooltext::linking, object}, {tooltext::imaging, elf}};
  for (const auto& [announcement, finding] : stages) {
    text += announcement + "\n" + finding + "\n" + tooltext::prompt + "\n";
  }
  return text + fixup + tooltext::prompt + "\n";
}

// A ROM image whose header gbafix would rewrite: room for the whole header, all of it 0.
const std::string oldimage = "old rom\n" + std::string(504, '\0');

std::vector<hostilecase> hostilecases() {
  return {
      // Arguments: nothing deleted, run, titled or cleared.
      {"help",
       plus(romfolder, {{"main.c", goodsource}}),
       {},
       {},
       {"--help"},
       start::direct,
       0,
       "Usage: quorvelgba",
       true,
       {},
       {},
       {}},
      {"version",
       plus(romfolder, {{"main.c", goodsource}}),
       {},
       {},
       {"--version"},
       start::direct,
       0,
       tooltext::version,
       false,
       {},
       {},
       {}},
      {"unknownargument",
       plus(romfolder, {{"main.c", goodsource}}),
       {},
       {},
       {"--clean"},
       start::direct,
       2,
       "",
       false,
       {tooltext::wrongargument("unknown", "--clean")},
       {},
       {}},
      {"controlbytesargument",
       plus(romfolder, {{"main.c", goodsource}}),
       {},
       {},
       {"--\x1b]0;owned\a\x1b[2J"},
       start::direct,
       2,
       "",
       false,
       {tooltext::wrongargument("unknown", "--\\x1b]0;owned\\x07\\x1b[2J")},
       {},
       {}},
      // No main.c, no build to follow: the ROMs and saves stay, and the run goes on as always.
      {"nosource",
       romfolder,
       {},
       {},
       {},
       start::direct,
       1,
       credit,
       true,
       {"gcc: main.c: No such file or directory"},
       {},
       {}},
      // Stale inputs of the later stages go, so that nothing is built from them.
      {"stalebuild",
       plus(romfolder, {{"main.o", "stale object"}, {"main.elf", "stale elf"}}),
       {},
       {},
       {},
       start::direct,
       1,
       credit,
       true,
       {"gcc: main.c: No such file or directory"},
       {"main.o", "main.elf"},
       {}},
      {"sourceisfolder",
       plus(romfolder, {{"main.c/", ""}}),
       {},
       {},
       {},
       start::direct,
       1,
       credit,
       true,
       {"gcc: main.c: No such file or directory"},
       {},
       {}},
      // A FIFO is never opened, so nothing waits for a writer: as a source it counts as
      // missing, ROMs and saves stay; as a later stage's input it is reported missing.
      {"sourceisfifo",
       romfolder,
       {},
       {},
       {},
       start::direct,
       1,
       failedrun(tooltext::nosource, tooltext::noobject, tooltext::noelf),
       false,
       {"gcc refuses", "gcc refuses", "objcopy refuses"},
       {},
       {},
       parent::plain,
       refusingdrive,
       false,
       {"main.c"}},
      // What the folder holds instead of main.c is looked up without opening anything: a
      // FIFO named like a C source is none, and a folder it cannot read is passed over.
      {"nosourcehintpassesspecialfiles",
       {{"mygame/main.c", goodsource}, {"locked/main.c", ""}},
       {{"locked", fs::perms::owner_write | fs::perms::owner_exec}},
       {},
       {},
       start::direct,
       1,
       failedrun(tooltext::nosource + "\n" + tooltext::projectinside("mygame/"), tooltext::noobject,
                 tooltext::noelf),
       false,
       {"gcc: main.c: No such file or directory"},
       {},
       {},
       parent::unprivileged,
       {},
       false,
       {"game.c", "music.cpp"}},
      {"inputsarefifos",
       plus(romfolder, {{"main.c", goodsource}}),
       {},
       {},
       {},
       start::direct,
       1,
       failedrun(tooltext::sourceerrors, tooltext::noobject, tooltext::noelf),
       false,
       {"gcc refuses", "gcc refuses", "objcopy refuses"},
       {"game.gba", "game.sav", "other.o", "other.elf"},
       {},
       parent::plain,
       refusingdrive,
       false,
       {"main.o", "main.elf"}},
      // Read-only files are kept, with cmd's words for each; a link goes, whatever its
      // target's mode, and the target stays.
      {"readonly",
       {{"main.c", goodsource},
        {"ro.gba", "kept rom"},
        {"ro.sav", "kept save"},
        {"rw.gba", "old rom"},
        {"target.txt", "a read-only target"}},
       {{"ro.gba", readonly}, {"ro.sav", fs::perms::owner_read}, {"target.txt", readonly}},
       {{"link.gba", "target.txt"}},
       {},
       start::direct,
       0,
       credit,
       true,
       {"{folder}/ro.gba\n" + tooltext::accessdenied + "\n",
        "{folder}/ro.sav\n" + tooltext::accessdenied + "\n"},
       {"rw.gba", "link.gba"},
       products},
      // Names and the folder are shown with their control bytes as visible escapes, so
      // that no file name can title or clear the terminal.
      {"controlbytes",
       {{"main.c", goodsource}, {"ro\x1b]0;owned\a.gba", "kept rom"}, {"a\x1b[2J.gba", "old"}},
       {{"ro\x1b]0;owned\a.gba", readonly}},
       {},
       {},
       start::direct,
       0,
       credit,
       true,
       {"{root}/pro\\x1bc\\x07ject/ro\\x1b]0;owned\\x07.gba\n" + tooltext::accessdenied + "\n",
        tooltext::couldnotfind + "{root}/pro\\x1bc\\x07ject/*.sav\n"},
       {"a\x1b[2J.gba"},
       products,
       parent::plain,
       {},
       false,
       {},
       "pro\x1b"
       "c\aject"},
      // Without /proc the tool finds itself by its name and PATH, or is told by the setting.
      {"noprocbyname",
       plus(romfolder, {{"main.c", goodsource}}),
       {},
       {},
       {},
       start::noprocbyname,
       0,
       credit,
       true,
       {},
       {"game.gba", "game.sav", "other.o", "other.elf"},
       products},
      {"noprocsetting",
       {{"main.c", goodsource}, {"old.gba", "old"}},
       {},
       {},
       {},
       start::noproc,
       0,
       credit,
       true,
       {},
       {"old.gba"},
       products},
      // Where it cannot find itself it stops before anything is deleted, and never takes a
      // drive path for a path into the project: the project's own "C:" compiler never runs.
      {"noproclost",
       plus(romfolder,
            {{"main.c", goodsource}, {"C:/devkitadv/bin/gcc", "#!/bin/sh\necho ran > ran.txt\n"}}),
       {{"C:/devkitadv/bin/gcc", fs::perms::owner_all}},
       {},
       {},
       start::noproclost,
       1,
       "",
       false,
       {lost},
       {},
       {}},
      {"relativesetting",
       plus(romfolder,
            {{"main.c", goodsource}, {"c/devkitadv/bin/gcc", "#!/bin/sh\necho ran > ran.txt\n"}}),
       {{"c/devkitadv/bin/gcc", fs::perms::owner_all}},
       {},
       {},
       start::relative,
       1,
       "",
       false,
       {tooltext::relativedrivec("c")},
       {},
       {}},
      // Without the toolchain's compiler the run stops before anything is deleted, and
      // says in one line which folder lacks it: the ROMs and saves stay.
      {"drivecnotthere",
       plus(romfolder, {{"main.c", goodsource}}),
       {},
       {},
       {},
       start::nodrive,
       1,
       "",
       false,
       {tooltext::notoolchain("{root}/no\\x1b[2Jwhere/devkitadv")},
       {},
       {}},
      {"drivecwithoutgcc",
       plus(romfolder, {{"main.c", goodsource}}),
       {},
       {},
       {},
       start::direct,
       1,
       "",
       false,
       {tooltext::notoolchain("{root}/drive/devkitadv")},
       {},
       {},
       parent::plain,
       {{"devkitadv/bin/objcopy", "#!/bin/sh\nexit 0\n"}}},
      {"copiedaway",
       plus(romfolder, {{"main.c", goodsource}}),
       {},
       {},
       {},
       start::copied,
       1,
       "",
       false,
       {tooltext::notoolchainbeside("{root}/copy/lib/quorvelgba/c/devkitadv")},
       {},
       {}},
      // A good build stays good, whatever its parent leaves it with: its status is the
      // build's, and the image is made and fixed.
      {"sigchldignored",
       {{"main.c", goodsource}, {"old.gba", "old"}},
       {},
       {},
       {},
       start::direct,
       0,
       credit,
       true,
       {},
       {"old.gba"},
       products,
       parent::sigchldignored},
      {"stdoutfull",
       {{"main.c", goodsource}, {"old.gba", "old"}},
       {},
       {},
       {},
       start::direct,
       0,
       "",
       false,
       {},
       {"old.gba"},
       products,
       parent::stdoutfull},
      {"stdoutclosedafteroneline",
       {{"main.c", goodsource}, {"old.gba", "old"}},
       {},
       {},
       {},
       start::direct,
       0,
       credit,
       true,
       {},
       {"old.gba"},
       products,
       parent::stdouthead},
      // A folder that may be written but not listed: the stale inputs go all the same, by
      // their names, and the run says that it goes on without holding the folder.
      {"unlistablefolder",
       plus(romfolder, {{"main.o", "stale object"}, {"main.elf", "stale elf"}}),
       {{".", fs::perms::owner_write | fs::perms::owner_exec}},
       {},
       {},
       start::direct,
       1,
       credit,
       true,
       {tooltext::unheld("open", "Permission denied")},
       {"main.o", "main.elf"},
       {},
       parent::unprivileged},
      // A compiler that cannot start: the system's reason is shown, and nothing is lost.
      {"missinginterpreter",
       {{"main.c", goodsource}, {"notes.txt", "keep me"}},
       {},
       {},
       {},
       start::direct,
       1,
       credit,
       true,
       {"/nonexistent/interpreter: bad interpreter: No such file or directory\n"},
       {},
       {},
       parent::plain,
       {{"devkitadv/bin/gcc", "#!/nonexistent/interpreter\n"}}},
      // The real toolchain: a stage whose output is read-only fails with the system's
      // reason and leaves the file as it was, and the later stages run on what is there.
      {"readonlyobject",
       {{"main.c", goodsource}, {"main.o", "old object"}},
       {{"main.o", readonly}},
       {},
       {},
       start::direct,
       1,
       credit,
       true,
       {"{folder}/main.o\n" + tooltext::accessdenied + "\n", "as: main.o: Permission denied\n"},
       {},
       {},
       parent::plain,
       {},
       true},
      {"readonlyelf",
       {{"main.c", goodsource}, {"main.elf", "old elf"}},
       {{"main.elf", readonly}},
       {},
       {},
       start::direct,
       1,
       credit,
       true,
       {"{folder}/main.elf\n" + tooltext::accessdenied + "\n", "ld: main.elf: Permission denied\n"},
       {},
       {{"main.o", "*"}},
       parent::plain,
       {},
       true},
      {"readonlyrom",
       {{"main.c", goodsource}, {"main.gba", "old rom"}},
       {{"main.gba", readonly}},
       {},
       {},
       start::direct,
       1,
       credit,
       true,
       {"{folder}/main.gba\n" + tooltext::accessdenied + "\n",
        "objcopy: main.gba: Permission denied\n"},
       {},
       {{"main.o", "*"},
        {"main.elf", "*"},
        {"main.map",
         "Build report for main.elf, a multiboot image (loaded into EWRAM, it runs "
         "there)"}},
       parent::plain,
       {},
       true},
      // No main.c: the ROM image of an earlier build stays, plain, read-only or a link.
      {"nosourceplainrom",
       {{"main.gba", "old rom"}},
       {},
       {},
       {},
       start::direct,
       1,
       credit,
       true,
       {"'main.elf': No such file"},
       {},
       {},
       parent::plain,
       {},
       true},
      {"nosourcereadonlyrom",
       {{"main.gba", "old rom"}},
       {{"main.gba", readonly}},
       {},
       {},
       start::direct,
       1,
       credit,
       true,
       {"'main.elf': No such file"},
       {},
       {},
       parent::plain,
       {},
       true},
      {"nosourcelinkedrom",
       {{"rom.bin", "old rom"}},
       {},
       {{"main.gba", "rom.bin"}},
       {},
       start::direct,
       1,
       credit,
       true,
       {"'main.elf': No such file"},
       {},
       {},
       parent::plain,
       {},
       true},
      // gbafix never rewrites a ROM that no build of this run made, and the run says so
      // where it would have run; through a link, the file outside stays as it was too.
      {"nosourcekeepsrom",
       plus(romfolder, {{"main.gba", oldimage}}),
       {},
       {},
       {},
       start::direct,
       1,
       failedrun(tooltext::nosource, tooltext::noobject, tooltext::noelf,
                 tooltext::fixupskipped + "\n"),
       false,
       {"gcc: main.c: No such file or directory"},
       {},
       {}},
      {"nosourcekeepsrealrom",
       {{"main.gba", oldimage}},
       {},
       {},
       {},
       start::direct,
       1,
       credit,
       true,
       {"'main.elf': No such file"},
       {},
       {},
       parent::plain,
       {},
       true},
      {"nosourcekeepslinkedrealrom",
       {{"sub/rom.bin", oldimage}},
       {},
       {{"main.gba", "sub/rom.bin"}},
       {},
       start::direct,
       1,
       credit,
       true,
       {"'main.elf': No such file"},
       {},
       {},
       parent::plain,
       {},
       true},
      // What drive C's programs had half-written when a run was killed outright goes once
      // the folder is held again; names that only resemble it stay.
      {"killedrunleftovers",
       plus(romfolder, {{".main.elf.Ab12Cd", "half an elf"},
                        {".main.map.x1Y2z3", "half a map"},
                        {".main.c.Ab12Cd", "not ours"},
                        {".game.gba.Ab12Cd", "not ours"}}),
       {},
       {},
       {},
       start::direct,
       1,
       credit,
       true,
       {"gcc: main.c: No such file or directory"},
       {".main.elf.Ab12Cd", ".main.map.x1Y2z3"},
       {}},
      // MAIN.C and Main.c: no build can follow, so nothing is deleted before the compiler
      // refuses to choose, ROMs and saves and an earlier main.gba included.
      {"twosourcevariants",
       plus(romfolder, {{"MAIN.C", goodsource}, {"Main.c", goodsource}, {"main.gba", oldimage}}),
       {},
       {},
       {},
       start::direct,
       1,
       credit,
       true,
       {"gcc: main.c: MAIN.C and Main.c are both here, and Windows would take them for one "
        "file: keep one of them"},
       {},
       {},
       parent::plain,
       {},
       true},
  };
}

class Hostile : public testing::TestWithParam<hostilecase> {};

TEST_P(Hostile, FolderBeforeAndAfter) {
  const hostilecase& c = GetParam();
  bool noproc =
      c.how == start::noproc || c.how == start::noprocbyname || c.how == start::noproclost;
  if (noproc && !canhideproc()) {
    SKIP_OFF_CI("this system does not let the test hide /proc (unshare, mount)");
  }
  if (c.around == parent::unprivileged && !candropfilepowers()) {
    SKIP_OFF_CI("this system does not let root's test give up its power over file modes");
  }
  tempfolder root("quorvelhostile");
  fs::path project = root / c.folder;
  fs::create_directory(project);
  lay(project, c.files);
  for (const std::string& name : c.fifos) ASSERT_EQ(0, mkfifo((project / name).c_str(), 0644));
  for (const auto& [name, mode] : c.modes) fs::permissions(project / name, mode);
  for (const auto& [name, target] : c.links) fs::create_symlink(target, project / name);
  fs::path drive = c.realtoolchain ? realdrive : fakedrive;
  if (!c.drive.empty()) {
    drive = root / "drive";
    for (const auto& [name, text] : c.drive) writefile(drive / name, text, true);
  }

  command run = toolcommand(project, drive, c.args);
  if (c.how == start::noprocbyname || c.how == start::noproclost) {
    // An installation of its own: bin/quorvelgba with lib/quorvelgba/c beside it.
    fs::path installed = root / "install/bin/quorvelgba";
    fs::create_directories(installed.parent_path());
    fs::copy_file(toolpath(), installed);
    fs::permissions(installed, fs::perms::owner_all);
    fs::create_directories(root / "install/lib/quorvelgba");
    fs::create_symlink(fakedrive, root / "install/lib/quorvelgba/c");
    // Its folder first in PATH, as a shell that started it by this name found it; an
    // installed quorvelgba of the system's own comes later. The lost one goes by a name
    // that is nowhere.
    bool byname = c.how == start::noprocbyname;
    run.program = installed;
    run.argv[0] = byname ? "quorvelgba" : "quorvelgba-nowhere";
    setvariable(run.env,
                "PATH=" + (byname ? installed.parent_path().string() + ":" : "") + "/usr/bin:/bin");
    setvariable(run.env, "QUORVELGBA_DRIVE_C");
  }
  if (c.how == start::relative) setvariable(run.env, "QUORVELGBA_DRIVE_C=c");
  if (c.how == start::nodrive) {
    setvariable(run.env, "QUORVELGBA_DRIVE_C=" + (root / "no\x1b[2Jwhere").string());
  }
  if (c.how == start::copied) {
    fs::path copy = root / "copy/bin/quorvelgba";
    fs::create_directories(copy.parent_path());
    fs::copy_file(toolpath(), copy);
    fs::permissions(copy, fs::perms::owner_all);
    run.program = copy;
    setvariable(run.env, "QUORVELGBA_DRIVE_C");
  }
  parent around = c.around;
  run.prepare = [noproc, around] {
    if (noproc && !hideproc()) _exit(125);
    if (around == parent::sigchldignored) signal(SIGCHLD, SIG_IGN);
    if (around == parent::unprivileged && !dropfilepowers()) _exit(125);
    if (around == parent::stdoutfull) {
      int full = open("/dev/full", O_WRONLY);
      dup2(full, STDOUT_FILENO);
      close(full);
    }
  };

  std::map<std::string, std::string> before = snapshot(project);
  running r = launch(run);
  if (c.around == parent::stdouthead) {
    // Like head -1: one line, then the reader is gone.
    follow({&r}, [&] { return r.out.find('\n') != std::string::npos; });
    if (r.fds[0] >= 0) close(r.fds[0]);
    r.fds[0] = -1;
  }
  finish(r);
  std::map<std::string, std::string> after = snapshot(project);

  EXPECT_EQ(c.status, r.status) << "stderr:\n" << r.err;
  if (c.outprefix) {
    EXPECT_EQ(0u, r.out.rfind(c.out, 0)) << "stdout:\n" << r.out;
  } else {
    EXPECT_EQ(c.out, r.out);
  }
  std::vector<std::string> messages = c.err;
  for (std::string& message : messages) {
    for (std::size_t at; (at = message.find("{folder}")) != std::string::npos;) {
      message.replace(at, 8, project.string());
    }
    for (std::size_t at; (at = message.find("{root}")) != std::string::npos;) {
      message.replace(at, 6, root.path().string());
    }
  }
  EXPECT_TRUE(inorder(r.err, messages));
  EXPECT_EQ(std::string::npos, r.err.find('\x1b')) << "a raw escape on stderr:\n" << r.err;
  expectchanges(before, after, c.gone, c.made);
}

INSTANTIATE_TEST_SUITE_P(Cases, Hostile, testing::ValuesIn(hostilecases()),
                         [](const testing::TestParamInfo<hostilecase>& info) {
                           return std::string(info.param.name);
                         });

// A second run in the folder waits, says so, and starts only when the first has ended; it
// is started once the first has made its main.o, which its clean-up would otherwise take
// away from the first run's link stage. Both build, and no lock file is left.
TEST(FolderLock, SecondRunWaitsAndBothBuild) {
  tempfolder project("quorvellock");
  writefile(project / "main.c", goodsource);
  command run = toolcommand(project.path(), fakedrive);
  const std::string& compiled = tooltext::compiled;
  const std::string built[] = {compiled, tooltext::linked, tooltext::imaged,
                               "gbafix: main.gba header fixed"};

  std::map<std::string, std::string> before = snapshot(project.path());
  running first = launch(run);
  follow({&first}, [&] { return first.out.find(compiled) != std::string::npos; });
  ASSERT_NE(first.out.find(compiled), std::string::npos) << first.out;
  running second = launch(run);
  follow({&first, &second}, [] { return false; });

  for (running* r : {&first, &second}) {
    EXPECT_EQ(0, r->status) << "stderr:\n" << r->err;
    for (const std::string& line : built) {
      EXPECT_NE(r->out.find(line + "\n"), std::string::npos) << r->out;
    }
  }
  EXPECT_EQ(std::string::npos, first.err.find(waiting)) << first.err;
  EXPECT_EQ(waiting, second.err.substr(0, waiting.size())) << second.err;
  // The first had said all it had to say before the second said anything.
  EXPECT_EQ(first.out, second.before) << "the second run wrote while the first was running";
  expectchanges(before, snapshot(project.path()), {}, products);
}

}  // namespace

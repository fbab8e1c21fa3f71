// QuorvelGBA tests - the real tool in hostile or unlucky folders and systems: one row per
// case, and the folder's names, contents and modes compared before and after the run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

namespace fs = std::filesystem;
using steady = std::chrono::steady_clock;

using testsupport::readfile;
using testsupport::tempfolder;

const std::string tool = testsupport::toolpath().string();
const std::string fakedrive = FAKE_DRIVE_C;

const std::string credit =
    "Quorvel GBA - one-step GBA ROM builder, made by the QuorvelGBA developers.\n";
const std::string goodsource = "int main(void) {\n  return 0;\n}\n";
const std::string waiting =
    "QuorvelGBA: another run is building in this folder; waiting for it to finish\n";

// Every entry of the folder and below, never following a link: "<mode> file <contents>",
// "<mode> dir" or "link <target>".
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = fs::relative(entry.path(), folder).string();
    struct stat info;
    if (lstat(entry.path().c_str(), &info) != 0) {
      found[name] = "unreadable";
      continue;
    }
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    if (S_ISLNK(info.st_mode)) {
      found[name] = "link " + fs::read_symlink(entry.path()).string();
    } else if (S_ISDIR(info.st_mode)) {
      found[name] = std::string(mode) + " dir";
    } else {
      found[name] = std::string(mode) + " file " + readfile(entry.path());
    }
  }
  return found;
}

// Every entry stays as it was, names, contents and modes, but for those gone and the
// products made (known by their first line).
void expectchanges(const std::map<std::string, std::string>& before,
                   std::map<std::string, std::string> after, const std::set<std::string>& gone,
                   const std::map<std::string, std::string>& made) {
  std::map<std::string, std::string> expected = before;
  for (const std::string& name : gone) expected.erase(name);
  for (const auto& [name, firstline] : made) {
    expected[name] = "made: " + firstline;
    auto found = after.find(name);
    if (found != after.end() && found->second.find(" file ") != std::string::npos) {
      std::string text = found->second.substr(found->second.find(" file ") + 6);
      found->second = "made: " + text.substr(0, text.find('\n'));
    }
  }
  EXPECT_EQ(expected, after);
}

// ---- Starting the tool, and reading what it says while it runs.

// In a mount namespace of its own /proc can be covered, as in a chroot or a container
// without it. Called in the child, before the tool is started.
bool hideproc() {
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
}

// Whether this system lets the tests hide /proc (root, and mount namespaces allowed).
bool canhideproc() {
  pid_t pid = fork();
  if (pid == 0) {
    char target[16];
    _exit(hideproc() && readlink("/proc/self/exe", target, sizeof target) < 0 ? 0 : 1);
  }
  int waited = 0;
  return pid > 0 && waitpid(pid, &waited, 0) == pid && WIFEXITED(waited) &&
         WEXITSTATUS(waited) == 0;
}

struct invocation {
  std::string program;            // the file started
  std::vector<std::string> argv;  // argv[0] first: the name it is started by
  std::vector<std::string> env;
  fs::path cwd;
  bool noproc = false;
};

// A run in progress: its stdout and stderr, read so far, and when things happened.
struct running {
  pid_t pid = -1;
  int fds[2] = {-1, -1};
  std::string text[2];  // stdout, stderr
  std::string before;   // what the other runs had written on stdout when this one began to
  int status = -1000;   // exit status, or minus the signal
};

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

running launch(invocation how) {
  running r;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return r;
  }
  std::vector<char*> argv = pointers(how.argv), env = pointers(how.env);
  r.pid = fork();
  if (r.pid == 0) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (int fd : {null, out[0], out[1], err[0], err[1]}) close(fd);
    if (how.noproc && !hideproc()) _exit(125);
    if (chdir(how.cwd.c_str()) != 0) _exit(126);
    execve(how.program.c_str(), argv.data(), env.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  r.fds[0] = out[0];
  r.fds[1] = err[0];
  return r;
}

// Reads what all of `runs` write, side by side, until `done` holds or every stream has
// ended (or a minute has passed); then waits for those that ended. Streams are read in
// the order of `runs`, so what an earlier run wrote first is read first.
template <typename F>
void follow(const std::vector<running*>& runs, F done) {
  auto deadline = steady::now() + std::chrono::seconds(60);
  while (!done() && steady::now() < deadline) {
    std::vector<pollfd> fds;
    std::vector<std::pair<running*, int>> owners;
    for (running* r : runs) {
      for (int i = 0; i < 2; ++i) {
        if (r->fds[i] < 0) continue;
        fds.push_back({r->fds[i], POLLIN, 0});
        owners.emplace_back(r, i);
      }
    }
    if (fds.empty()) break;
    if (poll(fds.data(), fds.size(), 1000) <= 0) continue;
    for (std::size_t k = 0; k < fds.size(); ++k) {
      if (fds[k].revents == 0) continue;
      auto [r, i] = owners[k];
      char buffer[4096];
      ssize_t got = read(r->fds[i], buffer, sizeof buffer);
      if (got > 0) {
        if (i == 0 && r->text[0].empty()) {
          for (running* other : runs) {
            if (other != r) r->before += other->text[0];
          }
        }
        r->text[i].append(buffer, static_cast<std::size_t>(got));
      } else {
        close(r->fds[i]);
        r->fds[i] = -1;
      }
    }
  }
  for (running* r : runs) {
    if (r->fds[0] >= 0 || r->fds[1] >= 0 || r->status != -1000) continue;
    int waited = 0;
    waitpid(r->pid, &waited, 0);
    r->status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -WTERMSIG(waited);
  }
}

void finish(running& r) {
  follow({&r}, [] { return false; });
  if (r.status == -1000) {
    ADD_FAILURE() << "the run did not end; stdout so far:\n" << r.text[0];
    kill(r.pid, SIGKILL);
  }
}

std::vector<std::string> environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env = {"LC_ALL=C", "TERM=xterm"};
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// ---- The table.

// How the tool is started, and what it can find of itself.
enum class start {
  direct,       // by its path, QUORVELGBA_DRIVE_C naming the fake drive C
  noproc,       // the same, on a system without /proc
  noprocbyname, // without /proc or the setting: an installed copy, by its name through PATH
  noproclost,   // without /proc or the setting, by a name that PATH does not lead to
  relative,     // by its path, QUORVELGBA_DRIVE_C naming a folder relative to the project
};

struct hostilecase {
  const char* name;
  std::map<std::string, std::string> files;  // names ending in '/' are folders
  std::map<std::string, fs::perms> modes;    // set once the files are laid
  std::map<std::string, std::string> links;  // name: target
  std::vector<std::string> args;
  start how;
  int status;
  std::string out;    // what stdout is, or with `outprefix` how it begins
  bool outprefix;
  std::vector<std::string> err;   // in stderr in this order ({folder}: the project folder)
  std::set<std::string> gone;     // deleted by the run; everything else unchanged...
  std::map<std::string, std::string> made;  // ...but for the products, by their first line
};

void PrintTo(const hostilecase& c, std::ostream* out) { *out << c.name; }

const std::map<std::string, std::string> products = {
    {"main.o", "fake object"}, {"main.elf", "fake elf"}, {"main.gba", "fake rom"}};

// A folder of ROMs and saves, and of old products of another build.
const std::map<std::string, std::string> romfolder = {
    {"game.gba", "my rom"}, {"game.sav", "my save"}, {"other.o", "an object"},
    {"other.elf", "an elf"}, {"notes.txt", "keep me"}};

std::map<std::string, std::string> plus(std::map<std::string, std::string> a,
                                        const std::map<std::string, std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

const fs::perms readonly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

const std::string notfound = "'C:\\devkitadv\\bin\\gcc' is not recognized";
const std::string lost = "QuorvelGBA: cannot tell where this program is installed";

std::vector<hostilecase> hostilecases() {
  return {
      // Arguments: nothing deleted, run, titled or cleared.
      {"help", plus(romfolder, {{"main.c", goodsource}}), {}, {}, {"--help"}, start::direct, 0,
       "Usage: quorvelgba", true, {}, {}, {}},
      {"version", plus(romfolder, {{"main.c", goodsource}}), {}, {}, {"--version"},
       start::direct, 0, "QuorvelGBA 1.9c\n", false, {}, {}, {}},
      {"unknownargument", plus(romfolder, {{"main.c", goodsource}}), {}, {}, {"--clean"},
       start::direct, 2, "", false,
       {"QuorvelGBA: unknown argument '--clean'; see quorvelgba --help\n"}, {}, {}},
      // No main.c, no build to follow: the ROMs and saves stay, and the run goes on as always.
      {"nosource", romfolder, {}, {}, {}, start::direct, 1, credit, true,
       {"gcc: main.c: No such file or directory"}, {}, {}},
      // Stale inputs of the later stages go, so that nothing is built from them.
      {"stalebuild", plus(romfolder, {{"main.o", "stale object"}, {"main.elf", "stale elf"}}),
       {}, {}, {}, start::direct, 1, credit, true, {"gcc: main.c: No such file or directory"},
       {"main.o", "main.elf"}, {}},
      {"sourceisfolder", plus(romfolder, {{"main.c/", ""}}), {}, {}, {}, start::direct, 1,
       credit, true, {"gcc: main.c: No such file or directory"}, {}, {}},
      // Read-only files are kept, with cmd's words for each; a link goes, whatever its
      // target's mode, and the target stays.
      {"readonly",
       {{"main.c", goodsource}, {"ro.gba", "kept rom"}, {"ro.sav", "kept save"},
        {"rw.gba", "old rom"}, {"target.txt", "a read-only target"}},
       {{"ro.gba", readonly}, {"ro.sav", fs::perms::owner_read}, {"target.txt", readonly}},
       {{"link.gba", "target.txt"}},
       {}, start::direct, 0, credit, true,
       {"{folder}/ro.gba\nAccess is denied.\n", "{folder}/ro.sav\nAccess is denied.\n"},
       {"rw.gba", "link.gba"}, products},
      // Without /proc the tool finds itself by its name and PATH, or is told by the setting.
      {"noprocbyname", plus(romfolder, {{"main.c", goodsource}}), {}, {}, {},
       start::noprocbyname, 0, credit, true, {},
       {"game.gba", "game.sav", "other.o", "other.elf"}, products},
      {"noprocsetting", {{"main.c", goodsource}, {"old.gba", "old"}}, {}, {}, {},
       start::noproc, 0, credit, true, {}, {"old.gba"}, products},
      // Where it cannot find itself it stops before anything is deleted, and never takes a
      // drive path for a path into the project: the project's own "C:" compiler never runs.
      {"noproclost",
       plus(romfolder, {{"main.c", goodsource},
                        {"C:/devkitadv/bin/gcc", "#!/bin/sh\necho ran > ran.txt\n"}}),
       {{"C:/devkitadv/bin/gcc", fs::perms::owner_all}}, {}, {}, start::noproclost, 1, "",
       false, {lost}, {}, {}},
      {"relativesetting",
       plus(romfolder, {{"main.c", goodsource},
                        {"c/devkitadv/bin/gcc", "#!/bin/sh\necho ran > ran.txt\n"}}),
       {{"c/devkitadv/bin/gcc", fs::perms::owner_all}}, {}, {}, start::relative, 1, "", false,
       {"QuorvelGBA: QUORVELGBA_DRIVE_C must name its folder from /, not 'c'"}, {}, {}},
  };
}

class hostile : public testing::TestWithParam<hostilecase> {};

TEST_P(hostile, folderbeforeandafter) {
  const hostilecase& c = GetParam();
  bool noproc = c.how != start::direct && c.how != start::relative;
  if (noproc && !canhideproc()) {
    GTEST_SKIP() << "this system does not let the test hide /proc (unshare, mount)";
  }
  tempfolder root("quorvelhostile");
  fs::path project = root / "project";
  fs::create_directory(project);
  for (const auto& [name, text] : c.files) {
    if (name.back() == '/') {
      fs::create_directories(project / name);
    } else {
      fs::create_directories((project / name).parent_path());
      std::ofstream(project / name, std::ios::binary) << text;
    }
  }
  for (const auto& [name, mode] : c.modes) fs::permissions(project / name, mode);
  for (const auto& [name, target] : c.links) fs::create_symlink(target, project / name);

  invocation how{tool, {tool}, environment({"PATH=/usr/bin:/bin",
                                            "QUORVELGBA_DRIVE_C=" + fakedrive}),
                 project, noproc};
  if (c.how == start::noprocbyname || c.how == start::noproclost) {
    // An installation of its own: bin/quorvelgba with lib/quorvelgba/c beside it.
    fs::path installed = root / "install/bin/quorvelgba";
    fs::create_directories(installed.parent_path());
    fs::copy_file(tool, installed);
    fs::permissions(installed, fs::perms::owner_all);
    fs::create_directories(root / "install/lib/quorvelgba");
    fs::create_symlink(fakedrive, root / "install/lib/quorvelgba/c");
    // Its folder first in PATH, as a shell that started it by this name found it; an
    // installed quorvelgba of the system's own comes later. The lost one goes by a name
    // that is nowhere.
    bool byname = c.how == start::noprocbyname;
    std::string path = "PATH=" + (byname ? installed.parent_path().string() + ":" : "") +
                       "/usr/bin:/bin";
    how = {installed.string(), {byname ? "quorvelgba" : "quorvelgba-nowhere"},
           environment({path}), project, true};
  }
  if (c.how == start::relative) {
    how.env = environment({"PATH=/usr/bin:/bin", "QUORVELGBA_DRIVE_C=c"});
  }
  for (const std::string& arg : c.args) how.argv.push_back(arg);

  std::map<std::string, std::string> before = snapshot(project);
  running r = launch(how);
  finish(r);
  std::map<std::string, std::string> after = snapshot(project);

  EXPECT_EQ(c.status, r.status) << "stderr:\n" << r.text[1];
  if (c.outprefix) {
    EXPECT_EQ(0u, r.text[0].rfind(c.out, 0)) << "stdout:\n" << r.text[0];
  } else {
    EXPECT_EQ(c.out, r.text[0]);
  }
  std::size_t from = 0;
  for (std::string message : c.err) {
    for (std::size_t at; (at = message.find("{folder}")) != std::string::npos;) {
      message.replace(at, 8, project.string());
    }
    std::size_t at = r.text[1].find(message, from);
    EXPECT_NE(at, std::string::npos) << "missing from stderr, in order: " << message
                                     << "\nstderr:\n" << r.text[1];
    if (at != std::string::npos) from = at + message.size();
  }
  expectchanges(before, after, c.gone, c.made);
}

INSTANTIATE_TEST_SUITE_P(cases, hostile, testing::ValuesIn(hostilecases()),
                         [](const testing::TestParamInfo<hostilecase>& info) {
                           return std::string(info.param.name);
                         });

// A second run in the folder waits, says so, and starts only when the first has ended; it
// is started once the first has made its main.o, which its clean-up would otherwise take
// away from the first run's link stage. Both build, and no lock file is left.
TEST(folderlock, secondrunwaitsandbothbuild) {
  tempfolder project("quorvellock");
  std::ofstream(project / "main.c") << goodsource;
  invocation how{tool, {tool}, environment({"PATH=/usr/bin:/bin",
                                            "QUORVELGBA_DRIVE_C=" + fakedrive}),
                 project.path()};
  const std::string compiled = "No errors were found. In the process, an .O file was created.";
  const std::string built[] = {compiled, "ELF Built! \x02", "ROM Built! \x02",
                               "gbafix: main.gba header fixed"};

  std::map<std::string, std::string> before = snapshot(project.path());
  running first = launch(how);
  follow({&first}, [&] { return first.text[0].find(compiled) != std::string::npos; });
  ASSERT_NE(first.text[0].find(compiled), std::string::npos) << first.text[0];
  running second = launch(how);
  follow({&first, &second}, [] { return false; });

  for (running* r : {&first, &second}) {
    EXPECT_EQ(0, r->status) << "stderr:\n" << r->text[1];
    for (const std::string& line : built) {
      EXPECT_NE(r->text[0].find(line + "\n"), std::string::npos) << r->text[0];
    }
  }
  EXPECT_EQ(std::string::npos, first.text[1].find(waiting)) << first.text[1];
  EXPECT_EQ(waiting, second.text[1].substr(0, waiting.size())) << second.text[1];
  // The first had said all it had to say before the second said anything.
  EXPECT_EQ(first.text[0], second.before) << "the second run wrote while the first was running";
  expectchanges(before, snapshot(project.path()), {}, products);
}

}  // namespace

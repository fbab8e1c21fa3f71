// QuorvelGBA tests - the support library: temporary folders, files, processes, terminals.
#include "support/support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

// Gives tests temporary folders, files, child processes and terminals, and turns what these leave
// behind into values a test can compare. A command goes through launch, whose forked child ends in
// execute, while follow, finish or waitexit collect output and status in the running object;
// runpiped joins launch and finish. Programs that need a terminal go through runterminal or
// terminaljob, and ptystream swaps one of the test's own descriptors for a pseudo-terminal. The
// holders of folders, descriptors and processes undo their work in their destructors.
extern char** environ;

namespace testsupport {

tempfolder::tempfolder(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the X's in the string's own buffer, so `pattern` is the
  // real path only after this call.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  }
  path_ = pattern;
}

tempfolder::~tempfolder() {
  std::error_code failed;
  fs::remove_all(path_, failed);
  if (!failed) return;
  // A test may leave folders without write or search permission: give them back, then retry.
  std::error_code ignored;
  // The top folder comes first: without read and search permission on it the iterator below could
  // not even open it.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Permissions set through a symlink would land on its target, which may lie outside this
    // folder.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      // The iterator enters a folder when it is incremented, so permission given while the folder
      // is the current entry comes in time for the descent.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

// The old folder is noted before the change. The working folder belongs to the whole process, so
// threads share the switch.
workingfolder::workingfolder(const fs::path& folder) : previous_(fs::current_path()) {
  fs::current_path(folder);
}

workingfolder::~workingfolder() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

// A file that cannot be opened reads as an empty string, with no error; statfields relies on this
// for a process that has gone.
std::string readfile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<unsigned char> readbytes(const fs::path& path) {
  std::string text = readfile(path);
  return {text.begin(), text.end()};
}

void writefile(const fs::path& path, const std::string& data, bool executable) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows in
  // the check that follows.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
  if (executable) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

void writefile(const fs::path& path, const std::vector<unsigned char>& data) {
  writefile(path, std::string(data.begin(), data.end()));
}

void lay(const fs::path& folder, const std::map<std::string, std::string>& files) {
  for (const auto& [name, text] : files) {
    // A name ending in a slash makes an empty folder, and its text is ignored. Names must not be
    // empty, since back() needs a character.
    if (name.back() == '/') {
      fs::create_directories(folder / name);
    } else {
      writefile(folder / name, text);
    }
  }
}

std::map<std::string, std::string> survey(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_directory()) {
      found[name] = "<dir>";
    } else if (entry.is_fifo() || entry.is_socket() || entry.is_block_file() ||
               entry.is_character_file()) {
      found[name] = "<special>";  // a FIFO would hold the read until a writer came
    } else {
      std::string text = readfile(entry.path());
      // Only the first line is kept: \"a\\nb\" is recorded as \"a\". Without a line feed find
      // gives npos, and substr then takes the whole text.
      found[name] = text.substr(0, text.find('\n'));
    }
  }
  return found;
}

std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = fs::relative(entry.path(), folder).string();
    struct stat info;
    // lstat describes a link itself, where stat would describe what it points to and fail on a
    // dangling one.
    if (lstat(entry.path().c_str(), &info) != 0) {
      found[name] = "unreadable";
      continue;
    }
    char mode[8];
    // The mask drops the file type and keeps the permission, set-id and sticky bits: a regular
    // file's 0100644 becomes \"0644\".
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    if (S_ISLNK(info.st_mode)) {
      found[name] = "link " + fs::read_symlink(entry.path()).string();
    } else if (S_ISDIR(info.st_mode)) {
      found[name] = std::string(mode) + " dir";
    } else if (S_ISFIFO(info.st_mode)) {
      found[name] = std::string(mode) + " fifo";
    } else if (!S_ISREG(info.st_mode)) {
      found[name] = std::string(mode) + " special";
    } else {
      found[name] = std::string(mode) + " file " + readfile(entry.path());
    }
  }
  return found;
}

::testing::AssertionResult inorder(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    std::size_t found = text.find(part, at);
    if (found == std::string::npos) {
      return ::testing::AssertionFailure() << "missing \"" << part << "\" (in order) in:\n" << text;
    }
    // The search goes on after the part just found, so parts may not overlap: in \"aba\", \"ab\"
    // followed by \"ba\" fails, because the second search starts at index 2.
    at = found + part.size();
  }
  return ::testing::AssertionSuccess();
}

bool waitforfile(const fs::path& path, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // Existence is tested before the deadline, so a file already there passes even with a limit of
  // zero. Its contents may still be on their way.
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::vector<unsigned char> randombytes(std::size_t size, unsigned int seed) {
  // The standard fixes this generator's sequence, so a seed gives the same bytes on any platform;
  // the low eight bits of each number are kept.
  std::mt19937 random(seed);
  std::vector<unsigned char> data(size);
  for (auto& b : data) b = static_cast<unsigned char>(random());
  return data;
}

std::string shellquote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
      // added and the word reopened: it's becomes 'it'\\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Runs the action with `fd` pointing at a temporary file and returns what was written. A file
// takes any amount, whereas a pipe with no reader would block the action once full.
std::string capture(int fd, const std::function<void()>& action) {
  tempfolder folder("quorvelgba-capture");
  fs::path name = folder / "captured";
  // Text buffered before the action must leave for the old target now, or it would end up in the
  // capture.
  std::fflush(nullptr);
  int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (file < 0) throw std::runtime_error("open " + name.string() + ": " + std::strerror(errno));
  int saved = dup(fd);
  dup2(file, fd);
  close(file);
  action();
  // The action's own buffered text has to reach the file before the descriptor is put back.
  std::fflush(nullptr);
  dup2(saved, fd);
  close(saved);
  return readfile(name);
}

std::vector<std::string> cleanenvironment(const std::vector<std::string>& extra,
                                          const std::string& locale) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LC_ALL=" + locale, "TERM=xterm"};
  // Extra settings are appended without replacing a fixed one of the same name; setvariable is the
  // way to replace.
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// \"NAME=value\" replaces the variable and a bare \"NAME\" removes it. Matching includes the
// equals sign, so setting PATH leaves a PATHEXT alone.
void setvariable(std::vector<std::string>& env, const std::string& setting) {
  std::string name = setting.substr(0, setting.find('='));
  for (auto it = env.begin(); it != env.end();) {
    it = it->rfind(name + "=", 0) == 0 ? env.erase(it) : it + 1;
  }
  if (setting.find('=') != std::string::npos) env.push_back(setting);
}

const fs::path& toolpath() {
  static const fs::path tool = QUORVELGBA_TOOL;
  return tool;
}

command toolcommand(const fs::path& cwd, const fs::path& drive,
                    const std::vector<std::string>& args, const std::string& locale) {
  command c;
  c.argv.push_back(toolpath().string());
  c.argv.insert(c.argv.end(), args.begin(), args.end());
  c.cwd = cwd;
  c.env = cleanenvironment({"QUORVELGBA_DRIVE_C=" + drive.string()}, locale);
  return c;
}

// Exit codes stay as they are and signals turn negative, so the two cannot be confused: exit 9
// gives 9, death by SIGKILL gives -9.
int statusof(int waited) {
  if (WIFEXITED(waited)) return WEXITSTATUS(waited);
  if (WIFSIGNALED(waited)) return -WTERMSIG(waited);
  return -1000;
}

namespace {

// The pointers lead into the given strings, which must outlive them and stay unchanged. exec needs
// the closing null pointer.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// In the child, after fork: runs the command or ends with 126 (no such folder) or 127.
[[noreturn]] void execute(command c) {
  // The child does not inherit the test's ignored signals.
  signal(SIGPIPE, SIG_DFL);
  // Runs while the child still has the test's folder and environment, so its effects are in place
  // before chdir and exec.
  if (c.prepare) c.prepare();
  if (!c.cwd.empty() && chdir(c.cwd.c_str()) != 0) _exit(126);
  std::vector<char*> argv = pointers(c.argv);
  std::vector<char*> env = pointers(c.env);
  if (!c.program.empty()) {
    execve(c.program.c_str(), argv.data(), env.data());
  } else {
    // execvp searches the PATH of the new environment.
    environ = env.data();
    execvp(argv[0], argv.data());
  }
  // _exit skips the exit handlers and the stdio buffers copied from the test by fork, which would
  // otherwise be written twice.
  _exit(127);
}

int reap(pid_t pid) {
  int waited = 0;
  while (waitpid(pid, &waited, 0) < 0 && errno == EINTR) {
  }
  return statusof(waited);
}

std::string describe(const command& c) {
  std::string text;
  for (const std::string& word : c.argv) text += (text.empty() ? "" : " ") + shellquote(word);
  return text;
}

}  // namespace

// Takes over the child and its pipes. The source is left with pid -1 and descriptors -1, so its
// destructor neither closes the pipes nor kills the process.
running::running(running&& other) noexcept
    : pid(other.pid), out(std::move(other.out)), err(std::move(other.err)),
      before(std::move(other.before)), status(other.status), start(other.start),
      deadline(other.deadline), what(std::move(other.what)) {
  for (int i = 0; i < 2; ++i) {
    fds[i] = other.fds[i];
    other.fds[i] = -1;
  }
  other.pid = -1;
}

running::~running() {
  for (int fd : fds) {
    if (fd >= 0) close(fd);
  }
  // A status other than `unended` means the child was already waited for, and its pid may by now
  // belong to another process.
  if (pid > 0 && status == unended) {
    kill(pid, SIGKILL);
    reap(pid);
  }
}

running launch(const command& c) {
  running r;
  r.what = describe(c);
  if (c.argv.empty()) {
    ADD_FAILURE() << "launch: no program";
    return r;
  }
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  // With mergeerr no second pipe is made: err stays at -1, fds[1] becomes -1, and follow passes
  // over it.
  if (pipe(out) != 0 || (!c.mergeerr && pipe(err) != 0)) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    for (int fd : {out[0], out[1]}) {
      if (fd >= 0) close(fd);
    }
    return r;
  }
  r.start = std::chrono::steady_clock::now();
  r.deadline = r.start + c.timeout;
  r.pid = fork();
  if (r.pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    for (int fd : {out[0], out[1], err[0], err[1]}) {
      if (fd >= 0) close(fd);
    }
    return r;
  }
  if (r.pid == 0) {
    int null = open("/dev/null", O_RDONLY);
    // The program reads end of file at once instead of waiting on the test's own input.
    dup2(null, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(c.mergeerr ? out[1] : err[1], STDERR_FILENO);
    for (int fd : {null, out[0], out[1], err[0], err[1]}) {
      // The bound skips an unopened -1 and protects the three streams just set up, in case a pipe
      // was given a number below 3. Leftover copies of the write ends would pass to the program
      // and delay end of file.
      if (fd > STDERR_FILENO) close(fd);
    }
    execute(c);
  }
  // While the test itself holds a write end, reading the pipe can never reach end of file, and
  // follow would run to its deadline.
  close(out[1]);
  if (err[1] >= 0) close(err[1]);
  r.fds[0] = out[0];
  r.fds[1] = err[0];
  return r;
}

// Reads the output of several runs side by side, so that none blocks on a full pipe, until `done`
// holds, the pipes are at their end or the earliest deadline passes. Runs whose pipes have both
// ended are then waited for.
void follow(const std::vector<running*>& runs, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::time_point::max();
  for (running* r : runs) deadline = std::min(deadline, r->deadline);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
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
    // The 100 ms limit brings the loop back to `done` and the deadline even when nothing is
    // written.
    if (poll(fds.data(), fds.size(), 100) <= 0) continue;
    for (std::size_t k = 0; k < fds.size(); ++k) {
      // Any event counts, not just POLLIN: a hang-up must reach read, which returns 0 and gets the
      // pipe closed.
      if (fds[k].revents == 0) continue;
      auto [r, i] = owners[k];
      char buffer[4096];
      ssize_t got = read(r->fds[i], buffer, sizeof buffer);
      if (got > 0) {
        // At a run's first stdout, `before` records what the other runs had written by then. If A
        // has written \"x\" when B's first bytes come, B.before is \"x\", which shows the order of
        // two runs.
        if (i == 0 && r->out.empty()) {
          for (running* other : runs) {
            if (other != r) r->before += other->out;
          }
        }
        (i == 0 ? r->out : r->err).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(r->fds[i]);
        r->fds[i] = -1;
      }
    }
  }
  for (running* r : runs) {
    if (r->pid <= 0 || r->fds[0] >= 0 || r->fds[1] >= 0 || r->status != unended) continue;
    r->status = reap(r->pid);
  }
}

void finish(running& r) {
  if (r.pid <= 0) return;
  // The condition never holds, so follow ends at end of file or at the deadline. A descendant that
  // keeps a pipe open therefore counts as not finished.
  follow({&r}, [] { return false; });
  if (r.status == unended) {
    ADD_FAILURE() << r.what << ": did not finish in time; stdout so far:\n"
                  << r.out << "\nstderr so far:\n"
                  << r.err;
    kill(r.pid, SIGKILL);
    r.status = reap(r.pid);
  }
}

// Watches the process itself, not its pipes, so it returns even while a descendant holds them
// open. Nothing is read here: output beyond what a pipe holds must be drained by follow first.
int waitexit(running& r, std::chrono::seconds limit) {
  if (r.pid <= 0) return r.status;
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (r.status == unended) {
    int waited = 0;
    pid_t got = waitpid(r.pid, &waited, WNOHANG);
    if (got == r.pid) {
      r.status = statusof(waited);
    } else if (got < 0 && errno != EINTR) {
      ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      break;
    } else if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << r.what << ": did not end within " << limit.count() << " s";
      kill(r.pid, SIGKILL);
      r.status = reap(r.pid);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return r.status;
}

result runpiped(const command& c) {
  running r = launch(c);
  finish(r);
  result done;
  done.out = r.out;
  done.err = r.err;
  // After finish a status is still `unended` only where launch started nothing; that is reported
  // as -1.
  done.status = r.status == unended ? -1 : r.status;
  done.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - r.start).count();
  return done;
}

// Redirects the calling process for good: unlike capture, it keeps no copy of the old streams.
void streamsto(const fs::path& out, const fs::path& err) {
  int null = open("/dev/null", O_RDONLY);
  int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(null, STDIN_FILENO);
  dup2(o, STDOUT_FILENO);
  dup2(e, STDERR_FILENO);
  for (int fd : {null, o, e}) {
    if (fd > STDERR_FILENO) close(fd);
  }
}

// The order matters. The process first gets mounts of its own, then cuts their propagation, and
// only then covers /proc; a failed step stops the chain, so the system's own /proc is not covered.
// It needs the privilege to mount.
bool hideproc() {
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
}

bool incirun() {
  const char* ci = std::getenv("CI");
  // Unset, empty, \"false\" and \"0\" mean no; any other value, such as \"true\" or \"1\", means
  // yes.
  return ci != nullptr && *ci != '\0' && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

bool canhideproc() {
  pid_t pid = fork();
  if (pid == 0) {
    char target[16];
    // Tried in a child, because the test itself still needs /proc for processstate and childrenof.
    // The failed readlink proves that the entry is really gone.
    _exit(hideproc() && readlink("/proc/self/exe", target, sizeof target) < 0 ? 0 : 1);
  }
  return pid > 0 && reap(pid) == 0;
}

// Root passes over permission bits, so a read-only file would not stop a program it starts. Other
// users need no change and get true. A drop cannot be taken back, hence the trial in a child by
// candropfilepowers.
bool dropfilepowers() {
  // Root's programs get back every power in the bounding set when they start, so it is
  // taken from there.
  return geteuid() != 0 || (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
                            prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0);
}

bool candropfilepowers() {
  pid_t pid = fork();
  if (pid == 0) _exit(dropfilepowers() ? 0 : 1);
  return pid > 0 && reap(pid) == 0;
}

// Descendants whose parent has ended then become children of this process, which lets
// allchildrenended see them. It has to be called before they are orphaned.
bool adoptorphans() { return prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }

bool allchildrenended(std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Waits for any child and discards its status, so a run whose status is still wanted must be
    // finished beforehand.
    pid_t got = waitpid(-1, nullptr, WNOHANG);
    if (got < 0 && errno == ECHILD) return true;
    if (got > 0) continue;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

namespace {

bool rawmode(int master) {
  termios mode;
  // On Linux the master side reports the settings of the slave side, so the program's mode can be
  // watched from outside.
  return tcgetattr(master, &mode) == 0 && (mode.c_lflag & (ICANON | ECHO)) == 0;
}

int occurrences(const std::string& text, const std::string& part) {
  int found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

}  // namespace

// Runs the command on a terminal of its own and answers each new prompt once, with the key or,
// where `signal` is not 0, with that signal to the program.
terminalrun runterminal(const command& c, const std::string& prompt, const std::string& key,
                        int signal) {
  terminalrun r;
  if (c.argv.empty()) {
    ADD_FAILURE() << "runterminal: no program";
    return r;
  }
  winsize size{24, 80, 0, 0};
  int master = -1;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    ADD_FAILURE() << "forkpty: " << std::strerror(errno);
    return r;
  }
  if (pid == 0) execute(c);
  auto deadline = start + c.timeout;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << describe(c) << ": did not finish; screen so far:\n" << r.screen;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(&fd, 1, 100) > 0) {
      char buffer[4096];
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;  // EIO: the program and its children have all closed the terminal
      r.screen.append(buffer, static_cast<std::size_t>(got));
    }
    if (prompt.empty()) continue;
    // Counted over the whole screen so far, so a prompt split between two reads is still found.
    r.prompts = occurrences(r.screen, prompt);
    // A prompt's line ends with the line feed after its key.
    if (occurrences(r.screen, prompt + "\r\n") > r.keys) r.early = true;
    if (r.keys < r.prompts) {
      // Until the program reads single keys, a typed key would be echoed and held back for a line
      // end. After five seconds the answer is sent regardless.
      auto waitraw = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!rawmode(master) && std::chrono::steady_clock::now() < waitraw) usleep(1000);
      if (signal != 0) {
        kill(pid, signal);
      } else if (write(master, key.data(), key.size()) != static_cast<ssize_t>(key.size())) {
        ADD_FAILURE() << "cannot type on the terminal: " << std::strerror(errno);
      }
      ++r.keys;
    }
  }
  r.status = reap(pid);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  termios mode;
  // Read after the program has ended and before the master is closed: both line input and echo
  // must be on again.
  r.restored = tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO);
  close(master);
  return r;
}

terminaljob::terminaljob(const command& c) {
  if (c.argv.empty()) {
    ADD_FAILURE() << "terminaljob: no program";
    return;
  }
  // The shell reports the job's pid and then its wait status on this pipe.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe2: " << std::strerror(errno);
    return;
  }
  winsize size{24, 80, 0, 0};
  shell_ = forkpty(&master_, nullptr, nullptr, &size);
  if (shell_ < 0) {
    ADD_FAILURE() << "forkpty: " << std::strerror(errno);
    close(report[0]);
    close(report[1]);
    return;
  }
  if (shell_ == 0) {
    close(report[0]);
    pid_t job = fork();
    if (job == 0) {
      // As a job-control shell starts a foreground job: a group of its own, which gets the
      // terminal (asked from outside the foreground, hence SIGTTOU held off meanwhile).
      close(report[1]);
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(STDIN_FILENO, getpid());
      // An ignored signal stays ignored across exec, so the default has to return before the
      // program starts.
      signal(SIGTTOU, SIG_DFL);
      execute(c);
    }
    if (job < 0) _exit(125);
    // Set by both parent and child, so the group exists whichever of them runs first; the
    // destructor kills the job through it.
    setpgid(job, job);
    // The shell stays out of the job's way: the terminal's signals are the job's alone.
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGHUP}) signal(sig, SIG_IGN);
    int waited = 0;
    if (write(report[1], &job, sizeof job) != static_cast<ssize_t>(sizeof job)) _exit(125);
    while (waitpid(job, &waited, 0) < 0 && errno == EINTR) {
    }
    if (write(report[1], &waited, sizeof waited) != static_cast<ssize_t>(sizeof waited)) {
      _exit(125);
    }
    _exit(0);
  }
  // With the write end closed here, a shell that dies early gives end of file instead of a read
  // that never returns.
  close(report[1]);
  report_ = report[0];
  pid_t job = -1;
  ssize_t got;
  while ((got = read(report_, &job, sizeof job)) < 0 && errno == EINTR) {
  }
  if (got != static_cast<ssize_t>(sizeof job)) {
    ADD_FAILURE() << "the stand-in shell did not start the job";
    return;
  }
  job_ = job;
}

terminaljob::~terminaljob() {
  // The negative pid reaches the job's whole group, including programs it started. The job is the
  // shell's child, so only the shell is reaped here.
  if (job_ > 0 && status_ == unended) kill(-job_, SIGKILL);
  if (shell_ > 0) {
    kill(shell_, SIGKILL);
    reap(shell_);
  }
  for (int fd : {master_, report_}) {
    if (fd >= 0) close(fd);
  }
}

void terminaljob::type(const std::string& keys) const {
  ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

bool terminaljob::readuntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
    // Once the status is in, the report pipe is left out: its closed end would make poll return at
    // once every time.
    if (poll(fds, status_ == unended ? 2 : 1, 20) <= 0) continue;
    if (fds[0].revents != 0) {
      char buffer[4096];
      ssize_t got = read(master_, buffer, sizeof buffer);
      if (got > 0) screen_.append(buffer, static_cast<std::size_t>(got));
    }
    if (status_ == unended && fds[1].revents != 0) {
      int waited = 0;
      if (read(report_, &waited, sizeof waited) == static_cast<ssize_t>(sizeof waited)) {
        status_ = statusof(waited);
      } else {
        // The shell ended without passing on a status.
        status_ = -1;
      }
    }
  }
  return true;
}

bool terminaljob::singlekey() const { return rawmode(master_); }

void terminaljob::linemode() const {
  termios mode;
  ASSERT_EQ(tcgetattr(master_, &mode), 0);
  mode.c_lflag |= ICANON | ECHO;
  ASSERT_EQ(tcsetattr(master_, TCSANOW, &mode), 0);
}

// When the limit passes, the result is still `unended`; the job is neither killed nor reported as
// a failure here.
int terminaljob::wait(std::chrono::seconds limit) {
  readuntil([&] { return status_ != unended; }, limit);
  return status_;
}

namespace {

// The fields of /proc/PID/stat after the command's name: state, ppid, pgrp, session...
std::vector<std::string> statfields(int pid) {
  std::string stat = readfile("/proc/" + std::to_string(pid) + "/stat");
  // The command's name may itself hold blanks and parentheses, so the last one counts: \"42 (a) b)
  // S 1 42 42\" gives S, 1, 42, 42, which puts the state at 0, the parent at 1 and the session at
  // 3.
  std::size_t close = stat.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream rest(stat.substr(close + 1));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

}  // namespace

char processstate(int pid) {
  std::vector<std::string> fields = statfields(pid);
  return fields.empty() ? '?' : fields[0][0];
}

std::vector<int> childrenof(int pid) {
  std::vector<int> children;
  std::error_code failed;
  for (const auto& entry : fs::directory_iterator("/proc", failed)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process that ends during the walk yields no fields and is passed over.
    std::vector<std::string> fields = statfields(std::stoi(name));
    if (fields.size() > 1 && fields[1] == std::to_string(pid)) children.push_back(std::stoi(name));
  }
  return children;
}

int sessionof(int pid) {
  std::vector<std::string> fields = statfields(pid);
  return fields.size() > 3 ? std::stoi(fields[3]) : -1;
}

ptystream::ptystream(int fd) : fd_(fd) {
  // Sends earlier buffered text to the old target before the descriptor changes hands.
  std::fflush(nullptr);
  if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    return;
  }
  saved_ = dup(fd_);
  dup2(slave_, fd_);
}

ptystream::~ptystream() {
  // Text still buffered belongs to the pseudo-terminal, so it is flushed before the old descriptor
  // returns.
  std::fflush(nullptr);
  if (saved_ >= 0) {
    dup2(saved_, fd_);
    close(saved_);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void ptystream::type(const std::string& keys) const {
  ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

std::string ptystream::screen() const {
  std::string text;
  pollfd ready{master_, POLLIN, 0};
  char buffer[256];
  // Takes 50 ms of silence as the end. What is returned is consumed, so a second call gives just
  // the later output.
  while (poll(&ready, 1, 50) > 0) {
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

std::string ptystream::unread() const {
  termios mode;
  tcgetattr(slave_, &mode);
  // In line mode, input without a line end could not be read. VMIN and VTIME come after this call,
  // which may set them itself; with 0 and 1, read gives up after a tenth of a second.
  cfmakeraw(&mode);
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 1;
  // TCSANOW keeps the waiting input, which TCSAFLUSH would throw away.
  tcsetattr(slave_, TCSANOW, &mode);
  std::string text;
  char buffer[64];
  for (ssize_t got; (got = read(slave_, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

namespace {

// The seven attributes the tool uses, as the escapes that draw them.
const std::map<std::string, std::string> attributes = {
    {"0;93;43", "6E"}, {"0;94;40", "09"}, {"0;91;40", "0C"}, {"0;92;40", "0A"},
    {"0;96;40", "0B"}, {"0;95;40", "0D"}, {"0;95;45", "5D"},
};

}  // namespace

// Turns raw terminal output into comparable lines, written as attribute, bar and text, with titles
// and clearings as tokens between them. The attribute is \"--\" until the first colour escape.
std::vector<std::string> screenlines(const std::string& screen) {
  std::vector<std::string> out;
  std::string attribute = "--";
  std::string text, lineattribute;
  bool midline = false;
  auto control = [&](const std::string& token) {
    // Clearings in a row make one token, so the three escapes ESC[H ESC[2J ESC[3J give a single
    // <clear>.
    if (token != "<clear>" || out.empty() || out.back() != "<clear>" || midline) {
      out.push_back(token);
    }
  };
  auto begin = [&] {
    if (!midline) {
      lineattribute = attribute;
      midline = true;
    } else if (lineattribute.find('>') == std::string::npos && lineattribute != attribute) {
      // Only the first change within a line is noted: \"ab\" in 0C followed by \"c\" in 0A gives
      // \"0C>0A|abc\".
      lineattribute += ">" + attribute;
    }
  };
  for (std::size_t i = 0; i < screen.size(); ++i) {
    char c = screen[i];
    if (c == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < screen.size() && !(screen[end] >= 0x40 && screen[end] <= 0x7e)) ++end;
      std::string params = screen.substr(i + 2, end - i - 2);
      if (end < screen.size() && screen[end] == 'm') {
        auto known = attributes.find(params);
        // An unlisted colour stays visible as a question mark and its parameters: a reset, ESC[0m,
        // becomes \"?0\".
        attribute = known != attributes.end() ? known->second : "?" + params;
      } else {
        control("<clear>");
      }
      i = end;
    } else if (c == '\x1b' && i + 1 < screen.size() && screen[i + 1] == ']') {
      std::size_t end = screen.find('\a', i);
      if (end == std::string::npos) end = screen.size();
      std::string osc = screen.substr(i + 2, end - i - 2);
      control(osc.rfind("0;", 0) == 0 ? "<title " + osc.substr(2) + ">" : "<osc " + osc + ">");
      i = end;
    } else if (c == '\x1b') {
      control("<clear>");
      ++i;
    } else if (c == '\r') {
    } else if (c == '\n') {
      // The line feed counts as a character of the line, so an empty line has an attribute and a
      // colour change just before the line end shows.
      begin();
      out.push_back(lineattribute + "|" + text);
      text.clear();
      midline = false;
    } else {
      begin();
      text += c;
    }
  }
  if (midline) out.push_back(lineattribute + "|" + text + " (no line feed)");
  for (std::string& line : out) {
    for (std::size_t at; (at = line.find("\xE2\x98\xBB")) != std::string::npos;) {
      // Puts the UTF-8 form of U+263B back to the byte 0x02 that ends the success lines in
      // messages.h, so both can be compared directly.
      line.replace(at, 3, "\x02");
    }
  }
  return out;
}

}  // namespace testsupport

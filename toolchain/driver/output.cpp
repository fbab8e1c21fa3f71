// QuorvelGBA toolchain - a tool's output made beside it and put in place only when the tool
// succeeds.
#include "output.h"

#include "safewrite.h"
#include "searchpath.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Runs a tool so that a regular output file is replaced only after the tool succeeds. runinto()
// swaps the output argument for the temporary name held by a pending object, run() starts the tool
// and waits for it, and commit() renames the result into place on status 0. The pending object
// goes out of scope before exitas() ends the process, as neither exit() nor a fatal signal
// destroys locals. The signal handler and run() share child and forwarded, so only one run() may
// be in progress at a time.
extern char** environ;

namespace output {

namespace {

// The running tool, and a SIGTERM or SIGHUP that came before it started.
volatile sig_atomic_t child = 0;
volatile sig_atomic_t forwarded = 0;

// Stores the signal before it reads child, while run() stores child before it reads forwarded.
// Whichever comes first, the tool gets the signal.
void forward(int signal) {
  forwarded = signal;
  if (child > 0) kill(child, signal);
}

using safewrite::failed;

// The dispositions run() changes while the tool runs, and gives back after.
struct handlers {
  struct sigaction interrupt, quit, terminate, hangup;
};

// Whether SIGPIPE was ignored when this process started, before prepare().
bool pipeignored = false;

handlers takesignals() {
  handlers old;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // No SA_RESTART is set, so a passed signal can interrupt waitpid() with EINTR, which run()
  // answers by waiting again.
  struct sigaction pass = {};
  pass.sa_handler = forward;
  sigemptyset(&pass.sa_mask);
  sigaction(SIGINT, &ignore, &old.interrupt);
  sigaction(SIGQUIT, &ignore, &old.quit);
  sigaction(SIGTERM, &pass, &old.terminate);
  sigaction(SIGHUP, &pass, &old.hangup);
  return old;
}

void givesignals(const handlers& old) {
  sigaction(SIGINT, &old.interrupt, nullptr);
  sigaction(SIGQUIT, &old.quit, nullptr);
  sigaction(SIGTERM, &old.terminate, nullptr);
  sigaction(SIGHUP, &old.hangup, nullptr);
}

// What the tool writes into the pipe `fd`, to its end.
std::string readall(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

// The folder of `path`, by its full path.
std::string absolutefolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (char* real = realpath(folder.c_str(), nullptr)) {
    folder = real;
    std::free(real);
  } else if (folder[0] != '/') {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here)) folder = std::string(here) + "/" + folder;
  }
  return folder;
}

}  // namespace

void prepare() {
  struct sigaction ignore = {}, old = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &old);
  pipeignored = old.sa_handler == SIG_IGN;
  sigaction(SIGXFSZ, &ignore, nullptr);
  defaultsearchpath();
}

std::string readonly(const std::string& path) {
  return safewrite::readonly(path) ? path + ": " + std::strerror(EACCES) : "";
}

pending::pending(std::string path) : path_(std::move(path)) {
  struct stat info;
  if (lstat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
    // A device or a pipe (-o /dev/null) is written where it is: a file renamed over it
    // would take its place.
    temp_ = path_;
    direct_ = true;
    return;
  }
  // A free name, found by making a file; the tool makes the file itself, with the mode it
  // gives its output.
  std::string temp;
  const int fd = safewrite::makebeside(path_, temp);
  bool made = fd >= 0;
  if (made) {
    close(fd);
    made = unlink(temp.c_str()) == 0;
  }
  if (!made) {
    // What stops here is the folder: it cannot be written, or is not there.
    error_ = path_ + ": cannot write in " + absolutefolder(path_) + ": " + std::strerror(errno);
    return;
  }
  temp_ = temp;
}

pending::~pending() {
  // commit() empties temp_ on success, so a name still held here belongs to a run that failed or
  // was not committed. A direct output is the user's own device or pipe and must not be unlinked.
  if (!temp_.empty() && !direct_) unlink(temp_.c_str());
}

bool pending::commit() {
  if (direct_) {
    temp_.clear();
    return true;
  }
  struct stat info;
  if (lstat(temp_.c_str(), &info) != 0 && errno == ENOENT) {
    // The tool made nothing (as --version): nothing to put in place.
    temp_.clear();
    return true;
  }
  // rename() needs write permission on the folder, not on the file it replaces, so the mode has to
  // be checked here. On failure temp_ stays set and the destructor removes the tool's file.
  error_ = readonly(path_);
  if (!error_.empty()) return false;
  if (rename(temp_.c_str(), path_.c_str()) != 0) {
    error_ = "cannot put " + path_ + " in place: " + failed("rename", errno);
    return false;
  }
  temp_.clear();
  return true;
}

result run(const std::vector<std::string>& argv, bool keeperr) {
  result r;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  // The messages come through a pipe into memory: no file to fill or to be lost.
  int pipefd[2] = {-1, -1};
  if (keeperr && pipe2(pipefd, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "%s: cannot keep its messages: %s\n", argv[0].c_str(),
                 failed("pipe", errno).c_str());
    r.status = 127;
    return r;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (keeperr) posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDERR_FILENO);

  // As system(3) runs a command: the terminal's SIGINT and SIGQUIT end the tool, and this
  // process waits for it to clean up.
  handlers old = takesignals();
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (old.interrupt.sa_handler != SIG_IGN) sigaddset(&defaults, SIGINT);
  if (old.quit.sa_handler != SIG_IGN) sigaddset(&defaults, SIGQUIT);
  // A reader that went away ends the tool as it would have without this process between.
  if (!pipeignored) sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    givesignals(old);
    std::fprintf(stderr, "cannot run %s: %s%s\n", argv[0].c_str(),
                 failed("posix_spawnp", error).c_str(),
                 error == ENOENT ? " (install the Debian package binutils-arm-none-eabi)" : "");
    if (keeperr) {
      close(pipefd[0]);
      close(pipefd[1]);
    }
    r.status = 127;
    return r;
  }
  child = pid;
  if (forwarded) kill(pid, forwarded);
  if (keeperr) {
    close(pipefd[1]);
    r.err = readall(pipefd[0]);
    close(pipefd[0]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      std::fprintf(stderr, "cannot wait for %s: %s\n", argv[0].c_str(),
                   failed("waitpid", errno).c_str());
      status = 127 << 8;
      break;
    }
  }
  child = 0;
  givesignals(old);
  if (WIFSIGNALED(status)) {
    r.signal = WTERMSIG(status);
    r.status = 128 + r.signal;
  } else {
    r.status = WEXITSTATUS(status);
  }
  if (forwarded && !r.signal) {
    // A tool that caught the signal and exited still leaves this process to end by it.
    r.signal = forwarded;
  }
  return r;
}

std::size_t outputat(std::vector<std::string>& args, const std::string& longname,
                     std::size_t shortest) {
  std::size_t at = args.size();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    std::string value;
    bool joined = false;
    if (arg == "-o") {
    } else if (arg.compare(0, 2, "-o") == 0) {
      value = arg.substr(2);
      joined = true;
    } else if (arg.compare(0, 2, "--") == 0) {
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
      if (longname.empty() || name.size() < shortest || longname.compare(0, name.size(), name) != 0)
        continue;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
        joined = true;
      }
    } else {
      continue;
    }
    if (joined) {
      // The value becomes an argument of its own, for the temporary name to take its place.
      args[i] = "-o";
      args.insert(args.begin() + static_cast<long>(i) + 1, value);
      at = ++i;
    } else if (i + 1 < args.size()) {
      args[i] = "-o";
      at = ++i;
    } else {
      return novalue;
    }
  }
  return at;
}

void exitas(const result& run) {
  // Death by a signal does not flush stdio buffers, so they are written out first.
  std::fflush(nullptr);
  if (run.signal) {
    // An ignored, caught or blocked signal would not end the process, so the default action is
    // restored and the signal unblocked before it is raised.
    signal(run.signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, run.signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(run.signal);
  }
  std::exit(run.status);
}

std::string usernames(std::string text, const std::string& temp, const std::string& path) {
  if (temp == path) return text;
  for (std::size_t at = 0; (at = text.find(temp, at)) != std::string::npos; at += path.size())
    text.replace(at, temp.size(), path);
  return text;
}

void runinto(const char* name, const char* tool, std::vector<std::string> args, std::size_t at) {
  result r;
  r.status = 1;
  {
    pending out(args[at]);
    if (!out.ok()) {
      std::fprintf(stderr, "%s: %s\n", name, out.error().c_str());
    } else {
      const std::string path = args[at];
      args[at] = out.temp();
      args.insert(args.begin(), tool);
      r = run(args, true);
      std::fputs(usernames(r.err, out.temp(), path).c_str(), stderr);
      if (r.status == 0 && !out.commit()) {
        std::fprintf(stderr, "%s: %s\n", name, out.error().c_str());
        r.status = 1;
      }
    }
  }
  exitas(r);
}

}  // namespace output

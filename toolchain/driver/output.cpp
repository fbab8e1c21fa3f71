// QuorvelGBA toolchain - a tool's output made beside it and put in place only when the tool succeeds.
#include "output.h"

#include "safewrite.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace output {

namespace {

// The running tool, and a SIGTERM or SIGHUP that came before it started.
volatile sig_atomic_t child = 0;
volatile sig_atomic_t forwarded = 0;

void forward(int signal) {
  forwarded = signal;
  if (child > 0) kill(child, signal);
}

using safewrite::failed;

// The dispositions run() changes while the tool runs, and gives back after.
struct handlers {
  struct sigaction interrupt, quit, terminate, hangup;
};

handlers takesignals() {
  handlers old;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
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

std::string readall(int fd) {
  std::string text;
  char buffer[4096];
  if (lseek(fd, 0, SEEK_SET) < 0) return text;
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

}  // namespace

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
  int fd = safewrite::makebeside(path_, temp);
  if (fd < 0) {
    error_ = "cannot make a temporary file beside " + path_ + ": " + failed("mkstemp", errno);
    return;
  }
  close(fd);
  if (unlink(temp.c_str()) != 0) {
    error_ = "cannot make a temporary file beside " + path_ + ": " + failed("unlink", errno);
    return;
  }
  temp_ = temp;
}

pending::~pending() {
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

  FILE* err = keeperr ? std::tmpfile() : nullptr;
  if (keeperr && !err) {
    std::fprintf(stderr, "%s: cannot keep its messages: %s\n", argv[0].c_str(),
                 failed("tmpfile", errno).c_str());
    r.status = 127;
    return r;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (err) posix_spawn_file_actions_adddup2(&actions, fileno(err), STDERR_FILENO);

  // As system(3) runs a command: the terminal's SIGINT and SIGQUIT end the tool, and this
  // process waits for it to clean up.
  handlers old = takesignals();
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (old.interrupt.sa_handler != SIG_IGN) sigaddset(&defaults, SIGINT);
  if (old.quit.sa_handler != SIG_IGN) sigaddset(&defaults, SIGQUIT);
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
    if (err) std::fclose(err);
    r.status = 127;
    return r;
  }
  child = pid;
  if (forwarded) kill(pid, forwarded);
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
  if (err) {
    r.err = readall(fileno(err));
    std::fclose(err);
  }
  return r;
}

std::size_t outputat(std::vector<std::string>& args, const std::vector<std::string>& options) {
  std::size_t at = args.size();
  for (std::size_t i = 0; i < args.size(); ++i) {
    for (const std::string& option : options) {
      if (option.back() == '=') {
        if (args[i].compare(0, option.size(), option) == 0) {
          std::string value = args[i].substr(option.size());
          args[i] = option.substr(0, option.size() - 1);
          args.insert(args.begin() + static_cast<long>(i) + 1, value);
          at = ++i;
          break;
        }
      } else if (args[i] == option && i + 1 < args.size()) {
        at = ++i;
        break;
      }
    }
  }
  return at;
}

void exitas(const result& run) {
  std::fflush(nullptr);
  if (run.signal) {
    signal(run.signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, run.signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(run.signal);
  }
  std::exit(run.status);
}

void runinto(const char* name, const char* tool, std::vector<std::string> args,
             std::size_t at) {
  result r;
  r.status = 1;
  {
    pending out(args[at]);
    if (!out.ok()) {
      std::fprintf(stderr, "%s: %s\n", name, out.error().c_str());
    } else {
      args[at] = out.temp();
      args.insert(args.begin(), tool);
      r = run(args, false);
      if (r.status == 0 && !out.commit()) {
        std::fprintf(stderr, "%s: %s\n", name, out.error().c_str());
        r.status = 1;
      }
    }
  }
  exitas(r);
}

}  // namespace output

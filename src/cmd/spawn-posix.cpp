// QuorvelGBA cmd - running a program: posix_spawn with its words, in a group of its own.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "cmd/drivepath.h"
#include "cmd/interp-posix.h"
#include "console/signals-posix.h"

extern char** environ;

namespace {

// Fills in how a command starts: its nul redirections, default SIGPIPE, no blocked
// signal, and a process group of its own, so that a signal passed on reaches every
// process it starts. Returns 0, or the error with the failed call's name in `call`.
int preparespawn(const parsedline& line, posix_spawn_file_actions_t* actions,
                 posix_spawnattr_t* attr, const char** call) {
  int error = 0;
  auto step = [&](const char* name, int result) {
    if (error == 0 && result != 0) {
      error = result;
      *call = name;
    }
  };
  if (line.stdoutnul) {
    step("posix_spawn_file_actions_addopen",
         posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0));
  }
  if (line.stderrnul) {
    step("posix_spawn_file_actions_addopen",
         posix_spawn_file_actions_addopen(actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0));
  }
  // The tool ignores SIGPIPE for itself; a program gets the default.
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&none);
  step("posix_spawnattr_setsigdefault", posix_spawnattr_setsigdefault(attr, &defaults));
  step("posix_spawnattr_setsigmask", posix_spawnattr_setsigmask(attr, &none));
  step("posix_spawnattr_setpgroup", posix_spawnattr_setpgroup(attr, 0));
  step("posix_spawnattr_setflags",
       posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                          POSIX_SPAWN_SETPGROUP));
  return error;
}

// What a shell says when an existing file cannot run for want of a file: its #!
// interpreter, or for a binary its loader, is missing.
std::string missingreason(const std::string& program, const std::string& path, int error) {
  std::string reason = program + ": ";
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char first[256] = {};
    bool script = std::fgets(first, sizeof first, file) != nullptr && first[0] == '#' &&
                  first[1] == '!';
    std::fclose(file);
    if (script) {
      std::string_view rest(first + 2);
      std::size_t from = rest.find_first_not_of(" \t");
      std::size_t to = rest.find_first_of(" \t\r\n", from);
      if (from == std::string_view::npos) from = to = rest.size();
      reason += std::string(rest.substr(from, to - from)) + ": bad interpreter: ";
    }
  }
  return reason + std::strerror(error);
}

}  // namespace

int runprogram(const parsedline& line, const std::string& drivec) {
  const std::string& program = line.words.front();
  std::vector<std::string> args;
  args.reserve(line.words.size());
  for (const std::string& word : line.words) args.push_back(mapdrive(word, drivec));
  std::string path = args.front();
  bool named = path.find_first_of("/\\") != std::string::npos;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  int failed = posix_spawn_file_actions_init(&actions);
  if (failed != 0) {
    complain(std::string("posix_spawn_file_actions_init: ") + std::strerror(failed));
    return 1;
  }
  failed = posix_spawnattr_init(&attr);
  if (failed != 0) {
    posix_spawn_file_actions_destroy(&actions);
    complain(std::string("posix_spawnattr_init: ") + std::strerror(failed));
    return 1;
  }
  const char* setup = nullptr;  // the set-up call that failed
  failed = preparespawn(line, &actions, &attr, &setup);
  pid_t pid = 0;
  if (failed == 0) {
    // Held until the command's group is known, a signal is either acted on before the
    // command starts or passed on to it, never lost between the two.
    holdsignals(true);
    failed = named ? posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ)
                   : posix_spawnp(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    if (failed == 0) passsignalsto(pid);
    holdsignals(false);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (setup != nullptr) {
    complain(std::string(setup) + ": " + std::strerror(failed));
    return 1;
  }
  if (failed == ENOENT && named && access(path.c_str(), F_OK) == 0) {
    complain(missingreason(program, path, failed));
    return 126;
  }
  if (failed == ENOENT || failed == ENOTDIR) {
    return notrecognized(program);
  }
  if (failed == EACCES) {
    complain("Access is denied: '" + program + "'");
    return 1;
  }
  if (failed != 0) {
    complain("posix_spawn " + path + ": " + std::strerror(failed));
    return 1;
  }
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  int waiterror = errno;
  passsignalsto(0);
  // A signal passed on to the command ends the run too, now that the command is done.
  if (int sig = passedsignal()) endbysignal(sig);
  if (waited < 0) {
    complain(std::string("waitpid: ") + std::strerror(waiterror));
    return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    int sig = WTERMSIG(status);
    // As a shell does: an interrupt or a broken pipe speaks for itself.
    if (sig != SIGINT && sig != SIGPIPE) {
      complain(std::string(strsignal(sig)) + (WCOREDUMP(status) ? " (core dumped)" : ""));
    }
    return 128 + sig;
  }
  return 1;
}


// QuorvelGBA cmd - running a program: fork and exec with its words, in the tool's own group.
#include "cmd/spawn-posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "cmd/complain.h"
#include "cmd/drivepath.h"
#include "cmd/supervisor-posix.h"
#include "terminal/signals-posix.h"

extern char** environ;

namespace {

// The calls a child makes before the program runs, by the index it reports.
constexpr const char* childcalls[] = {"prctl", "sigaction", "open /dev/null", "dup2", "execve"};
enum childcall { pdeathsig, signals, opennull, dupnull, exec };

// What a child that could not start the program reports on its pipe.
struct childfailure {
  int call;
  int error;
};

// Everything the child needs, made before the fork so that the child only makes calls.
struct startup {
  std::vector<std::string> paths;  // the files to try, in order (more than one: PATH)
  std::vector<char*> argv;
  bool stdoutnul, stderrnul;
};

[[noreturn]] void childfails(int report, int call, int error) {
  childfailure failure{call, error};
  if (write(report, &failure, sizeof failure) != static_cast<ssize_t>(sizeof failure)) {
    // The tool then sees the child end with 127 and no reason.
  }
  _exit(127);
}

int redirect(int fd) {
  int null = open("/dev/null", O_WRONLY);
  if (null < 0) return opennull;
  int duped = dup2(null, fd);
  close(null);
  return duped < 0 ? dupnull : -1;
}

// In the child: the program gets the tool's group and terminal, default signals, its nul
// redirections, and on Linux dies with its supervisor, which ends the rest of its tree
// when the tool is killed outright (the OOM killer, kill -9).
[[noreturn]] void startchild(int report, pid_t supervisor, const startup& start) {
#ifdef __linux__
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) childfails(report, pdeathsig, errno);
  // The supervisor may have died before the setting took; then nobody waits for this child.
  if (getppid() != supervisor) _exit(127);
#else
  (void)supervisor;
#endif
  if (int error = childsignals()) childfails(report, signals, error);
  for (auto [wanted, fd] :
       {std::pair{start.stdoutnul, STDOUT_FILENO}, std::pair{start.stderrnul, STDERR_FILENO}}) {
    if (!wanted) continue;
    if (int call = redirect(fd); call >= 0) childfails(report, call, errno);
  }
  // As posix_spawnp searches PATH: a folder that lacks the file or cannot be searched
  // passes to the next; a file found but not allowed to run is remembered.
  int error = ENOENT;
  bool denied = false;
  for (const std::string& path : start.paths) {
    execve(path.c_str(), start.argv.data(), environ);
    error = errno;
    if (error == EACCES) {
      denied = true;
    } else if (error != ENOENT && error != ENOTDIR && error != ESTALE && error != ENODEV &&
               error != ETIMEDOUT) {
      childfails(report, exec, error);
    }
  }
  childfails(report, exec, denied ? EACCES : error);
}

// The files that a program name stands for: the path itself when it names a folder,
// otherwise the name in each folder of PATH, an empty entry being the current folder.
std::vector<std::string> candidates(const std::string& path, bool named) {
  if (named) return {path};
  const char* search = std::getenv("PATH");
  std::string_view folders = search != nullptr ? search : "/bin:/usr/bin";
  std::vector<std::string> paths;
  for (;;) {
    std::size_t end = folders.find(':');
    std::string_view folder = folders.substr(0, end);
    paths.push_back(folder.empty() ? path : std::string(folder) + '/' + path);
    if (end == std::string_view::npos) break;
    folders.remove_prefix(end + 1);
  }
  return paths;
}

// What a shell says when an existing file cannot run for want of a file: its #!
// interpreter, or for a binary its loader, is missing.
std::string missingreason(const std::string& program, const std::string& path, int error) {
  std::string reason = program + ": ";
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char first[256] = {};
    bool script =
        std::fgets(first, sizeof first, file) != nullptr && first[0] == '#' && first[1] == '!';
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

// Waits for the command's supervisor to end, as a shell waits for its foreground job. When
// it stops (the command stopped: Ctrl-Z, or SIGTTOU/SIGTTIN as a background job), the tool
// stops likewise, so that its shell sees the job stopped; continued, it continues the
// command. Returns the status as waitpid gives it, or -1 with errno set.
int waitcommand(pid_t pid) {
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WUNTRACED | WCONTINUED) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (WIFCONTINUED(status)) continue;
    if (!WIFSTOPPED(status)) return status;
    stoplikewise(pid, status);
  }
}

// Reads one whole message from a pipe; false when the writer ended without it.
template <typename message>
bool readmessage(int fd, message* got) {
  ssize_t size;
  do {
    size = read(fd, got, sizeof *got);
  } while (size < 0 && errno == EINTR);
  return size == static_cast<ssize_t>(sizeof *got);
}

// What the supervisor says once it has forked the command: its pid, or -1 and the errno.
struct launched {
  pid_t pid;
  int error;
};

// A command started: its supervisor, which the tool waits for, and the read end of the
// pipe on which the supervisor passes the command's status on.
struct supervised {
  pid_t supervisor;
  int watch;
};

// In the supervisor: starts the command below itself, says so on `watch`, and supervises.
[[noreturn]] void startsupervised(int report, int watch, pid_t tool, const startup& start) {
  if (!becomesupervisor(tool)) _exit(127);
  pid_t self = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    close(watch);
    startchild(report, self, start);
  }
  launched said{pid, errno};
  close(report);
  if (write(watch, &said, sizeof said) != static_cast<ssize_t>(sizeof said) || pid < 0) {
    _exit(127);
  }
  supervise(tool, pid, watch);
}

// Starts the command below its supervisor; returns both, or a supervisor of -1 having said
// why and set `status` to the interpreter's status for it.
supervised startcommand(const std::string& program, const std::string& path, bool named,
                        const startup& start, int* status) {
  int report[2], watch[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    complain(std::string("pipe2: ") + std::strerror(errno));
    *status = 1;
    return {-1, -1};
  }
  if (pipe2(watch, O_CLOEXEC) != 0) {
    complain(std::string("pipe2: ") + std::strerror(errno));
    close(report[0]);
    close(report[1]);
    *status = 1;
    return {-1, -1};
  }
  // Every signal is held across the forks: the children must not run the tool's handlers,
  // and a signal arriving meanwhile is either acted on before the command starts or
  // passed on to it, never lost between the two.
  sigset_t all, before;
  sigfillset(&all);
  if (sigprocmask(SIG_BLOCK, &all, &before) != 0) {
    complain(std::string("sigprocmask: ") + std::strerror(errno));
    for (int fd : {report[0], report[1], watch[0], watch[1]}) close(fd);
    *status = 1;
    return {-1, -1};
  }
  pid_t tool = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    close(watch[0]);
    startsupervised(report[1], watch[1], tool, start);
  }
  launched command{-1, errno};
  close(report[1]);
  close(watch[1]);
  if (pid > 0 && !readmessage(watch[0], &command)) command = {-1, 0};
  if (command.pid > 0) commandrunning(command.pid);
  if (sigprocmask(SIG_SETMASK, &before, nullptr) != 0) {
    complain(std::string("sigprocmask: ") + std::strerror(errno));
  }
  if (command.pid < 0) {
    close(report[0]);
    close(watch[0]);
    int ignored;
    while (pid > 0 && waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
    if (int sig = passedsignal()) endbysignal(sig);
    complain(std::string("fork: ") + std::strerror(command.error != 0 ? command.error : EAGAIN));
    *status = 1;
    return {-1, -1};
  }
  childfailure failure{};
  bool failed = readmessage(report[0], &failure);
  close(report[0]);
  if (!failed) return {pid, watch[0]};  // the program runs

  // The child ends at once; its status says nothing more.
  close(watch[0]);
  int ignored;
  while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
  }
  commandrunning(0);
  if (int sig = passedsignal()) endbysignal(sig);
  int error = failure.error;
  if (failure.call != exec) {
    complain(std::string(childcalls[failure.call]) + ": " + std::strerror(error));
    *status = 1;
  } else if (error == ENOENT && named && access(path.c_str(), F_OK) == 0) {
    complain(missingreason(program, path, error));
    *status = 126;
  } else if (error == ENOENT || error == ENOTDIR) {
    *status = notrecognized(program);
  } else if (error == EACCES) {
    complain("Access is denied: '" + program + "'");
    *status = 1;
  } else {
    complain("execve " + path + ": " + std::strerror(error));
    *status = 1;
  }
  return {-1, -1};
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
  startup start{candidates(path, named), {}, line.stdoutnul, line.stderrnul};
  for (std::string& arg : args) start.argv.push_back(arg.data());
  start.argv.push_back(nullptr);

  int status = 0;
  supervised run = startcommand(program, path, named, start, &status);
  if (run.supervisor < 0) return status;
  status = waitcommand(run.supervisor);
  int waiterror = errno;
  // The command's own status, as the supervisor passes it on; a supervisor killed before
  // it could has its own.
  int passedon = 0;
  if (status >= 0 && readmessage(run.watch, &passedon)) status = passedon;
  close(run.watch);
  commandrunning(0);
  // A signal that arrived while the command ran ends the run too, now that it is done.
  if (int sig = passedsignal()) endbysignal(sig);
  if (status < 0) {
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

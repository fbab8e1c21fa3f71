// QuorvelGBA cmd - the supervisor: a process between the tool and each command it runs.
#include "cmd/supervisor-posix.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "cmd/complain.h"

namespace {

// What the tool's death sends the supervisor. It is also a signal the tool may pass to its
// whole group, so it only wakes the supervisor, which then asks who its parent is.
constexpr int tooldied = SIGHUP;

void pause10ms() {
  timespec wait{0, 10 * 1000000L};
  nanosleep(&wait, nullptr);
}

// How long the command has to end by itself once told to, as gcc deletes its temporary
// files when it is terminated.
constexpr int gracepauses = 100;

// Ends the command, then every process of its tree, and reaps them. The command is asked
// first, then killed; as the subreaper, the supervisor receives each orphan of the tree
// when its parent dies, and lists its children in /proc to kill them. Without that list
// the orphans are only waited for.
// Sends `sig` to every descendant of `pid` that /proc lists, deepest first.
void signaldescendants(pid_t pid, int sig) {
  const std::string id = std::to_string(pid);
  std::FILE* list = std::fopen(("/proc/" + id + "/task/" + id + "/children").c_str(), "r");
  if (!list) return;
  long child;
  while (std::fscanf(list, "%ld", &child) == 1) {
    signaldescendants(static_cast<pid_t>(child), sig);
    kill(static_cast<pid_t>(child), sig);
  }
  std::fclose(list);
}

[[noreturn]] void endtree(pid_t command) {
  // The command's own children (gcc's cc1, as) are stopped first: gcc deletes the
  // temporary files it named when it is terminated, and a cc1 still running could make
  // its output file after that.
  signaldescendants(command, SIGSTOP);
  kill(command, SIGTERM);
  kill(command, SIGCONT);
  bool ended = false;
  for (int i = 0; i < gracepauses && !ended; ++i) {
    ended = waitpid(command, nullptr, WNOHANG) != 0;
    if (!ended) pause10ms();
  }
  if (!ended) kill(command, SIGKILL);
  const std::string children = "/proc/self/task/" + std::to_string(getpid()) + "/children";
  for (;;) {
    bool listed = false;
    if (std::FILE* list = std::fopen(children.c_str(), "r")) {
      listed = true;
      long pid;
      while (std::fscanf(list, "%ld", &pid) == 1) kill(static_cast<pid_t>(pid), SIGKILL);
      std::fclose(list);
    }
    pid_t got = waitpid(-1, nullptr, listed ? WNOHANG : 0);
    if (got < 0 && errno == ECHILD) _exit(0);
    if (got == 0) pause10ms();
  }
}

}  // namespace

bool becomesupervisor(pid_t tool) {
#ifdef __linux__
  // Without these the supervisor still passes the status on; only the clean-up after a
  // killed tool is lost, as without a supervisor.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  prctl(PR_SET_PDEATHSIG, tooldied);
#endif
  return getppid() == tool;
}

void supervise(pid_t tool, pid_t command, int watch) {
  // Every signal stays blocked, as the tool left it across the fork: the terminal's keys
  // are the command's and the tool's to act on. Only these wake the supervisor.
  sigset_t wake;
  sigemptyset(&wake);
  sigaddset(&wake, SIGCHLD);
  sigaddset(&wake, tooldied);
  for (;;) {
    if (getppid() != tool) endtree(command);
    int status = 0;
    pid_t got = waitpid(command, &status, WNOHANG | WUNTRACED | WCONTINUED);
    if (got == command && WIFSTOPPED(status)) {
      stoplikewise(command, status);
    } else if (got == command && !WIFCONTINUED(status)) {
      if (write(watch, &status, sizeof status) != static_cast<ssize_t>(sizeof status)) {
        // The tool then takes the supervisor's own status.
      }
      _exit(0);
    } else if (got < 0 && errno != EINTR) {
      complain(std::string("waitpid: ") + std::strerror(errno));
      _exit(1);
    } else if (got == 0) {
      sigwaitinfo(&wake, nullptr);
    }
  }
}

void stoplikewise(pid_t pid, int status) {
  // Ctrl-Z stops the whole group, this process with it, so by the time it reads that the
  // command stopped both may have been continued: a later change of the command's state,
  // still unread, says so.
  siginfo_t later{};
  if (waitid(P_PID, static_cast<id_t>(pid), &later,
             WEXITED | WSTOPPED | WCONTINUED | WNOHANG | WNOWAIT) == 0 &&
      later.si_pid != 0) {
    return;
  }
  // The stop signal is let in for the moment it takes; the supervisor blocks it otherwise,
  // and the terminal's own (Ctrl-Z reaches the whole group) may be waiting there already:
  // one stop is all the command's calls for.
  int sig = WSTOPSIG(status);
  sigset_t only, before, pending;
  sigemptyset(&only);
  sigaddset(&only, sig);
  bool waiting = sigpending(&pending) == 0 && sigismember(&pending, sig) == 1;
  sigprocmask(SIG_UNBLOCK, &only, &before);
  if (!waiting) raise(sig);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (kill(pid, SIGCONT) != 0 && errno != ESRCH) {
    complain(std::string("kill: ") + std::strerror(errno));
  }
}

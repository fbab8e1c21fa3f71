// QuorvelGBA console - signals: passed on to a running command, or ending the run.
#include "console/signals-posix.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "console/terminal-posix.h"

namespace {

// What a signal handler must reach, which is why it is kept in the process. Each
// field is written before the handlers are installed, or is a sig_atomic_t.
struct terminalstate {
  bool hasmode = false;  // stdin is a terminal and `mode` is its mode at start
  termios mode{};
};
terminalstate state;
volatile sig_atomic_t commandgroup = 0;
volatile sig_atomic_t passed = 0;

constexpr int trapped[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t trappedset() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : trapped) sigaddset(&set, sig);
  return set;
}

// Gives `sig` its default action back. Safe inside a signal handler.
void setdefault(int sig) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
}

void ontrapped(int sig) {
  pid_t group = commandgroup;
  if (group <= 0) endbysignal(sig);
  // The command's own group gets the signal; the run ends once the command has.
  int saved = errno;
  passed = sig;
  kill(-group, sig);
  errno = saved;
}

}  // namespace

void trapsignals() {
  // A parent that ignores SIGCHLD (or sets SA_NOCLDWAIT) would have the children reaped
  // behind waitpid's back, and every command would seem to fail.
  setdefault(SIGCHLD);
  sigset_t unblock = trappedset();
  sigaddset(&unblock, SIGCHLD);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);

  // What the terminal gets is known before a handler may need it.
  terminalescapes();
  state.hasmode = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &state.mode) == 0;

  struct sigaction trap {};
  trap.sa_handler = ontrapped;
  // One handler at a time: a second signal waits until the first is passed on.
  trap.sa_mask = trappedset();
  trap.sa_flags = SA_RESTART;
  for (int sig : trapped) {
    struct sigaction inherited {};
    if (sigaction(sig, nullptr, &inherited) != 0) continue;
    // An ignored signal was ignored on purpose (nohup, a background job); the commands
    // inherit that too.
    if (inherited.sa_handler == SIG_IGN) continue;
    sigaction(sig, &trap, nullptr);
  }
}

void holdsignals(bool hold) {
  sigset_t set = trappedset();
  sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

void passsignalsto(pid_t group) {
  if (group != 0) passed = 0;
  commandgroup = group;
}

int passedsignal() { return passed; }

void endbysignal(int sig) {
  // Only calls that are safe in a signal handler. The terminal's mode is set only from the
  // foreground: from the background, tcsetattr would stop the process instead.
  if (state.hasmode && tcgetpgrp(STDIN_FILENO) == getpgrp()) {
    tcsetattr(STDIN_FILENO, TCSANOW, &state.mode);
  }
  resetcolours();
  setdefault(sig);
  // Inside the handler the signal is blocked: raised, it is delivered once let in.
  raise(sig);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  _exit(128 + sig);
}

// QuorvelGBA terminal - signals: left to a running command, passed on to it, or ending the run.
#include "terminal/signals-posix.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/terminal-posix.h"

namespace {

// What a signal handler must reach, which is why it is kept in the process. Each
// field is written before the handlers are installed, or is a sig_atomic_t.
struct terminalstate {
  bool hasmode = false;  // stdin is a terminal and `mode` is its mode at start
  termios mode{};
  termios keymode{};  // the key prompt's, while `prompting`
};
terminalstate state;
volatile sig_atomic_t prompting = 0;
volatile sig_atomic_t command = 0;
volatile sig_atomic_t passed = 0;
// The signals the tool sent to its own group, which come back to it once: bit N-1 for N.
volatile sig_atomic_t echoes = 0;

constexpr int trapped[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t trappedset() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : trapped) sigaddset(&set, sig);
  return set;
}

// Gives `sig` its default action back. Safe inside a signal handler.
int setdefault(int sig) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  return sigaction(sig, &fallback, nullptr);
}

bool foreground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

void ontrapped(int sig) {
  int bit = 1 << (sig - 1);
  if (echoes & bit) {
    echoes = echoes & ~bit;
    return;
  }
  pid_t running = command;
  if (running <= 0) endbysignal(sig);
  int saved = errno;
  passed = sig;
  if (sig == SIGTERM || sig == SIGHUP) {
    // A group of the tool's own is its job, and all in it are the run's. In a group it
    // shares with others (a make, a script) only the command is the run's.
    if (getpgrp() == getpid()) {
      echoes = echoes | bit;
      kill(0, sig);
    } else {
      kill(running, sig);
    }
  }
  errno = saved;
}

void oncontinued(int) {
  int saved = errno;
  // From the background tcsetattr would stop the tool again; the prompt's read stops it
  // there anyway, until it is in the foreground and continued once more.
  if (prompting && foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &state.keymode);
  errno = saved;
}

}  // namespace

void trapsignals() {
  // A parent that ignores SIGCHLD (or sets SA_NOCLDWAIT) would have the children reaped
  // behind waitpid's back, and every command would seem to fail.
  setdefault(SIGCHLD);
  sigset_t unblock = trappedset();
  sigaddset(&unblock, SIGCHLD);
  sigaddset(&unblock, SIGCONT);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);

  // What the terminal gets is known before a handler may need it.
  terminalescapes();
  state.hasmode = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &state.mode) == 0;

  struct sigaction trap {};
  trap.sa_handler = ontrapped;
  // One handler at a time: a second signal waits until the first is dealt with.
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
  struct sigaction cont {};
  cont.sa_handler = oncontinued;
  cont.sa_mask = trappedset();
  cont.sa_flags = SA_RESTART;
  sigaction(SIGCONT, &cont, nullptr);
}

void commandrunning(pid_t pid) {
  if (pid != 0) {
    passed = 0;
    echoes = 0;
  }
  command = pid;
}

int passedsignal() { return passed; }

int childsignals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCONT}) {
    struct sigaction current {};
    if (sigaction(sig, nullptr, &current) != 0) return errno;
    if (current.sa_handler != SIG_IGN && setdefault(sig) != 0) return errno;
  }
  // The tool ignores SIGPIPE for itself; a program gets the default.
  if (setdefault(SIGPIPE) != 0) return errno;
  sigset_t none;
  sigemptyset(&none);
  return sigprocmask(SIG_SETMASK, &none, nullptr) == 0 ? 0 : errno;
}

void keymode(const termios* mode) {
  if (mode == nullptr) {
    prompting = 0;
    return;
  }
  state.keymode = *mode;
  prompting = 1;
}

void endbysignal(int sig) {
  // Only calls that are safe in a signal handler. The terminal's mode is set only from the
  // foreground: from the background, tcsetattr would stop the process instead.
  prompting = 0;
  if (state.hasmode && foreground()) {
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

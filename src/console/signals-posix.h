// QuorvelGBA console - runs ended by signals, on POSIX.
//
// A run that ends by a signal leaves the terminal as it found it: the key prompt's mode
// undone and the colours reset. A signal that arrives while a command runs goes to that
// command's process group first, and the run ends once the command has.
#pragma once

#include <sys/types.h>

/// Resets what a parent may hand down that breaks waiting for commands or ending by a
/// signal (SIGCHLD ignored, signals blocked), remembers the terminal's mode, and traps
/// SIGINT, SIGTERM, SIGHUP and SIGQUIT. A signal ignored from the start (nohup) stays so.
void trapsignals();

/// Holds back the trapped signals (true) or lets them in (false). A command is started
/// while they are held, so that none arrives before its process group is known.
void holdsignals(bool hold);

/// Sends the trapped signals that arrive from now on to process group `group` instead of
/// acting on them; 0 ends that, and they end the run again.
void passsignalsto(pid_t group);

/// The last signal passed on to a command's process group, or 0.
int passedsignal();

/// Puts the terminal's mode and colours back as they were and ends the process by signal
/// `sig`, as if it had never been trapped. Safe inside a signal handler.
[[noreturn]] void endbysignal(int sig);

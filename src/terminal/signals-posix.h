// QuorvelGBA terminal - signals and job control, on POSIX.
//
// A command runs as under a shell or system(3): in the tool's own process group, so that
// the terminal's keys (Ctrl-C, Ctrl-\, Ctrl-Z) reach the command and the tool together. A
// run that ends by a signal leaves the terminal as it found it: the key prompt's mode
// undone and the colours reset.
#pragma once

#include <sys/types.h>
#include <termios.h>

/// Resets what a parent may hand down that breaks waiting for commands or ending by a
/// signal (SIGCHLD ignored, signals blocked), remembers the terminal's mode, traps SIGINT,
/// SIGTERM, SIGHUP and SIGQUIT, and catches SIGCONT for the key prompt. A signal ignored
/// from the start (nohup) stays so.
void trapsignals();

/// Tells the handlers that the command `pid` now runs (0: none runs). While it runs, SIGINT
/// and SIGQUIT are left to it: the terminal sends them to the whole group, and the tool
/// acts on them once the command has ended. SIGTERM and SIGHUP, which may be sent to the
/// tool alone, are passed on to the command (to the tool's whole group when the tool leads
/// it, so that what the command started gets them too). Without a command, a trapped signal
/// ends the run at once.
void commandrunning(pid_t pid);

/// The last trapped signal that arrived while the command ran, or 0.
int passedsignal();

/// In a child about to start a program: gives back the default action of every signal the
/// tool handles or ignores for itself (one ignored from the start stays ignored) and blocks
/// none. Only calls that are safe after fork. Returns 0, or the errno of the failed call.
int childsignals();

/// The key prompt's terminal mode, set again when the tool is continued after a stop
/// (SIGCONT), since the shell puts its own mode back meanwhile; null once the prompt is
/// over.
void keymode(const termios* mode);

/// Puts the terminal's mode and colours back as they were and ends the process by signal
/// `sig`, as if it had never been trapped. Safe inside a signal handler.
[[noreturn]] void endbysignal(int sig);

// QuorvelGBA console - the POSIX terminal: its escapes, clearing, key prompts, and runs ended
// by signals.
//
// A run that ends by a signal leaves the terminal as it found it: the key prompt's mode
// undone and the colours reset. A signal that arrives while a command runs goes to that
// command's process group first, and the run ends once the command has.
#pragma once

#include <sys/types.h>

/// What standard output may be sent besides text.
enum class escapes {
  none,      ///< not a terminal, or TERM unset, empty or "dumb": plain text only
  nocolour,  ///< NO_COLOR set and not empty: title and clearing, but no colour
  all,       ///< colour, title and clearing
};

/// Decides, from standard output and the environment, which escapes the run writes. The
/// answer holds for the whole run; a query before the decision makes it.
void decideescapes();

/// The escapes the run writes.
escapes terminalescapes();

/// `pause`: prints cmd's prompt (unless `quiet`), waits for one key press (a whole UTF-8
/// character or escape sequence), then a line feed. Returns 0.
int pauseforkey(bool quiet);

/// `cls`: clears the terminal and its scroll-back, homes the cursor and resets the colour
/// for what follows; nothing where the terminal gets no escapes. Returns 0.
int clearscreen();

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

// QuorvelGBA terminal - the POSIX terminal: what it is sent, its escapes, clearing and keys.
//
// What the terminal gets is decided once, at start, from standard output and the
// environment; every escape sequence the tool writes goes out from escapes-posix.cpp, and
// the key prompt is read in keys-posix.cpp.
#pragma once

#include <string>

/// What standard output may be sent besides text.
enum class escapes {
  none,      ///< not a terminal, or TERM unset, empty or "dumb": plain text only
  nocolour,  ///< NO_COLOR set and not empty: title and clearing, but no colour
  all,       ///< colour, title and clearing
};

/// Decides, from standard output and the environment, which escapes the run writes and
/// whether the terminal shows UTF-8. The answer holds for the whole run; a query before
/// the decision makes it, and a second decision replaces the first.
void decideterminal();

/// The escapes the run writes.
escapes terminalescapes();

/// True when standard output is a terminal and the locale's character set is UTF-8.
bool terminalutf8();

/// Writes `escape`, an SGR colour escape; nothing where the terminal gets no colour.
void writecolour(const std::string& escape);

/// Sets the terminal's window title; nothing where the terminal gets no escapes.
void writetitle(const char* title);

/// `cls`: clears the terminal and its scroll-back, homes the cursor and resets the colour
/// for what follows; nothing where the terminal gets no escapes. Returns 0.
int clearscreen();

/// Puts the terminal's own colours back, as decided at start; nothing where it gets no
/// colour or before the decision. Only write(2): safe inside a signal handler.
void resetcolours();

/// `pause`: prints cmd's prompt (unless `quiet`), waits for one key press (a whole UTF-8
/// character or escape sequence), then a line feed. Returns 0.
int pauseforkey(bool quiet);

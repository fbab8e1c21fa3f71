// QuorvelGBA terminal - the terminal's abilities, decided once, and every escape it is sent.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "terminal/terminal-posix.h"

namespace {

// Written once, at start, before any signal handler that reads it is installed.
struct abilities {
  bool decided = false;
  escapes allowed = escapes::none;
  bool utf8 = false;
};
abilities terminal;

constexpr char reset[] = "\x1b[0m";

// The locale in force for character types, by the POSIX order of precedence.
bool utf8locale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string lowered;
    for (const char* c = value; *c != '\0'; ++c) {
      if (*c != '-') lowered += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    }
    return lowered.find("utf8") != std::string::npos;
  }
  return false;
}

const abilities& decided() {
  if (!terminal.decided) decideterminal();
  return terminal;
}

}  // namespace

void decideterminal() {
  const char* term = std::getenv("TERM");
  const char* nocolor = std::getenv("NO_COLOR");
  bool tty = isatty(STDOUT_FILENO) == 1;
  if (!tty || term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
    terminal.allowed = escapes::none;
  } else if (nocolor != nullptr && *nocolor != '\0') {
    terminal.allowed = escapes::nocolour;
  } else {
    terminal.allowed = escapes::all;
  }
  terminal.utf8 = tty && utf8locale();
  terminal.decided = true;
}

escapes terminalescapes() { return decided().allowed; }

bool terminalutf8() { return decided().utf8; }

void writecolour(const std::string& escape) {
  if (terminalescapes() == escapes::all) std::fputs(escape.c_str(), stdout);
}

void writetitle(const char* title) {
  if (terminalescapes() != escapes::none) std::fprintf(stdout, "\x1b]0;%s\a", title);
}

int clearscreen() {
  if (terminalescapes() != escapes::none) {
    // Home, erase the screen (in the current colour), erase the scroll-back.
    std::fputs("\x1b[H\x1b[2J\x1b[3J", stdout);
    // The screen keeps the colour it was cleared in; what comes next, the shell's prompt
    // after the final clear among it, is drawn in the terminal's own colours again.
    if (terminalescapes() == escapes::all) std::fputs(reset, stdout);
    std::fflush(stdout);
  }
  return 0;
}

void resetcolours() {
  if (terminal.decided && terminal.allowed == escapes::all) {
    if (write(STDOUT_FILENO, reset, sizeof reset - 1) < 0) {
      // Nothing to do about it: the run is ending.
    }
  }
}

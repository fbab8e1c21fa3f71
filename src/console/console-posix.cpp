// QuorvelGBA console - the POSIX backend: ANSI colours on a terminal, plain text elsewhere.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "cmd/interp-posix.h"
#include "console/console.h"
#include "console/colors.h"
#include "console/sgr-posix.h"
#include "console/terminal-posix.h"

namespace {

bool onterminal() { return isatty(STDOUT_FILENO) == 1; }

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

}  // namespace

std::string sgr(std::uint16_t attribute) {
  // ANSI counts red, green, blue from its lowest bit; the console attribute counts blue,
  // green, red.
  int fg = 30 + ((attribute & fgred) ? 1 : 0) + ((attribute & fggreen) ? 2 : 0) +
           ((attribute & fgblue) ? 4 : 0) + ((attribute & fgintensity) ? 60 : 0);
  int bg = 40 + ((attribute & bgred) ? 1 : 0) + ((attribute & bggreen) ? 2 : 0) +
           ((attribute & bgblue) ? 4 : 0) + ((attribute & bgintensity) ? 60 : 0);
  return "\x1b[0;" + std::to_string(fg) + ';' + std::to_string(bg) + 'm';
}

void setcolor(std::uint16_t attribute) {
  // Like a console attribute on a redirected handle, colour is simply lost off a terminal,
  // and where the user or the terminal asks for none.
  if (terminalescapes() == escapes::all) std::fputs(sgr(attribute).c_str(), stdout);
}

void writeline(const char* text) {
  if (onterminal() && utf8locale() && std::strchr(text, '\x02') != nullptr) {
    // The Windows console shows the byte 0x02 as a smiling face; so does a UTF-8 terminal.
    for (const char* c = text; *c != '\0'; ++c) {
      if (*c == '\x02') {
        std::fputs("\xE2\x98\xBB", stdout);
      } else {
        std::fputc(*c, stdout);
      }
    }
  } else {
    std::fputs(text, stdout);
  }
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void writeempty() { std::fputc('\n', stdout); }

void settitle(const char* title) {
  if (terminalescapes() != escapes::none) std::fprintf(stdout, "\x1b]0;%s\a", title);
}

int runcommand(const char* line) {
  // Everything written so far, unflushed empty lines included, goes before the command's
  // own output.
  std::fflush(stdout);
  return interpret(line);
}

void sleepms(unsigned int milliseconds) {
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void consolestart() {
  // A closed standard stream would be taken by the next file opened, and a child that
  // opens a ROM as its fd 1 would then write its messages into it.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
      if (opened >= 0 && opened != fd) {
        dup2(opened, fd);
        close(opened);
      }
    }
  }
  // A closed stdout is a console failure like any other, and those are ignored.
  signal(SIGPIPE, SIG_IGN);
  decideescapes();
  trapsignals();
}

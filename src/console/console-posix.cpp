// QuorvelGBA console - the POSIX backend: ANSI colours on a terminal, plain text elsewhere.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "cmd/interp-posix.h"
#include "console/colors.h"
#include "console/console.h"
#include "project/toolchain-posix.h"
#include "terminal/signals-posix.h"
#include "terminal/terminal-posix.h"

void setcolor(std::uint16_t attribute) {
  // Like a console attribute on a redirected handle, colour is simply lost off a terminal,
  // and where the user or the terminal asks for none.
  writecolour(sgr(attribute));
}

void settitle(const char* title) { writetitle(title); }

void writeline(const char* text) {
  if (terminalutf8() && std::strchr(text, '\x02') != nullptr) {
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

int runcommand(const char* line) {
  // Everything written so far, unflushed empty lines included, goes before the command's
  // own output.
  std::fflush(stdout);
  return interpret(line, drivecfolder());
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
  decideterminal();
  trapsignals();
}

void restorecolor() {
  // The reset is written past stdout's buffer, which holds what comes before it.
  std::fflush(stdout);
  resetcolours();
}

// A refusal on a terminal waits, since the terminal may be a window opened for this run that
// closes with it; an answer never does, as a shell's --help must not.
bool holdsatend(earlyend why) {
  return why == earlyend::refusal && isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1 &&
         isatty(STDERR_FILENO) == 1;
}

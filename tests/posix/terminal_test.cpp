// QuorvelGBA tests - the POSIX terminal: whole key presses, and which escapes are written.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "console/colors.h"
#include "console/console.h"
#include "console/interp-posix.h"
#include "console/terminal-posix.h"

namespace {

// A pseudo-terminal whose other end replaces one of the test's standard streams until the
// object goes.
class ptystream {
 public:
  explicit ptystream(int fd) : fd_(fd) {
    std::fflush(nullptr);
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      ADD_FAILURE() << "openpty failed";
      return;
    }
    saved_ = dup(fd_);
    dup2(slave_, fd_);
  }
  ~ptystream() {
    std::fflush(nullptr);
    if (saved_ >= 0) {
      dup2(saved_, fd_);
      close(saved_);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  void type(const std::string& keys) const {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // What the program sent to the terminal so far.
  std::string screen() const {
    std::string text;
    pollfd ready{master_, POLLIN, 0};
    char buffer[256];
    while (poll(&ready, 1, 50) > 0) {
      ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }

  // The typed bytes that nobody has read yet.
  std::string unread() const {
    termios mode;
    tcgetattr(slave_, &mode);
    cfmakeraw(&mode);
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 1;
    tcsetattr(slave_, TCSANOW, &mode);
    std::string text;
    char buffer[64];
    for (ssize_t got; (got = read(slave_, buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }

 private:
  int fd_;
  int master_ = -1, slave_ = -1, saved_ = -1;
};

// The prompt takes the whole of one key press and leaves what was typed after it for the
// next prompt.
TEST(KeyPrompt, OneKeyPressAnswersOnePrompt) {
  struct row {
    const char* name;
    std::string typed;
    std::string left;
  };
  const row rows[] = {
      {"letter", "az", "z"},
      {"two-byte character", "\xC3\xA9z", "z"},
      {"three-byte character", "\xE2\x82\xACz", "z"},
      {"four-byte character", "\xF0\x9F\x98\x80z", "z"},
      {"cursor key", "\x1b[Az", "z"},
      {"cursor key with modifiers", "\x1b[1;5Cz", "z"},
      {"function key", "\x1b[15~z", "z"},
      {"application-mode key", "\x1bOPz", "z"},
      {"Linux console function key", "\x1b[[Az", "z"},
      {"Alt and a letter", "\x1bxz", "z"},
      {"Alt and a two-byte character", "\x1b\xC3\xA9z", "z"},
      // Nothing follows: the prompt ends after a short wait, not at the next key.
      {"Escape alone", "\x1b", ""},
      {"stray continuation byte", "\xA9z", "z"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    ptystream keyboard(STDIN_FILENO);
    keyboard.type(r.typed);
    EXPECT_EQ(pauseforkey(true), 0);
    EXPECT_EQ(keyboard.unread(), r.left);
  }
}

// What a title, a colour and a clearing write on a terminal, by TERM and NO_COLOR.
TEST(Escapes, FollowTermAndNoColor) {
  struct row {
    const char* term;     // nullptr: unset
    const char* nocolor;  // nullptr: unset
    std::string screen;
  };
  const std::string title = "\x1b]0;T\a";
  const std::string colour = "\x1b[0;91;40m";
  const std::string clear = "\x1b[H\x1b[2J\x1b[3J";
  const std::string reset = "\x1b[0m";
  const row rows[] = {
      {"xterm", nullptr, title + colour + clear + reset},
      {"xterm", "", title + colour + clear + reset},
      {"xterm", "1", title + clear},
      {"dumb", nullptr, ""},
      {"", nullptr, ""},
      {nullptr, nullptr, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string("TERM=") + (r.term ? r.term : "(unset)") +
                 " NO_COLOR=" + (r.nocolor ? r.nocolor : "(unset)"));
    r.term ? setenv("TERM", r.term, 1) : unsetenv("TERM");
    r.nocolor ? setenv("NO_COLOR", r.nocolor, 1) : unsetenv("NO_COLOR");
    ptystream screen(STDOUT_FILENO);
    decideescapes();
    settitle("T");
    setcolor(stagecolor);
    clearconsole("cls");
    EXPECT_EQ(screen.screen(), r.screen);
  }
  unsetenv("NO_COLOR");
  setenv("TERM", "xterm", 1);
}

}  // namespace

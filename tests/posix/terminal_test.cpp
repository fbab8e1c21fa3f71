// QuorvelGBA tests - the POSIX terminal: whole key presses, the colour escapes, and which
// escapes are written.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "console/colors.h"
#include "console/console.h"
#include "names/visible.h"
#include "terminal/terminal-posix.h"
#include "support/support.h"

namespace {

using testsupport::ptystream;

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

TEST(Sgr, RendersTheSevenAttributes) {
  struct row {
    std::uint16_t attribute;
    const char* escape;
  };
  const row rows[] = {
      {0x6E, "\x1b[0;93;43m"}, {0x09, "\x1b[0;94;40m"}, {0x0C, "\x1b[0;91;40m"},
      {0x0A, "\x1b[0;92;40m"}, {0x0B, "\x1b[0;96;40m"}, {0x0D, "\x1b[0;95;40m"},
      {0x5D, "\x1b[0;95;45m"}, {0x00, "\x1b[0;30;40m"}, {0xFF, "\x1b[0;97;107m"},
  };
  for (const row& r : rows) EXPECT_EQ(sgr(r.attribute), r.escape) << std::hex << r.attribute;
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
    decideterminal();
    settitle("T");
    setcolor(stagecolor);
    clearconsole("cls");
    EXPECT_EQ(screen.screen(), r.screen);
  }
  unsetenv("NO_COLOR");
  setenv("TERM", "xterm", 1);
}

// Names in messages: text and characters as they are, every control as an escape.
TEST(Visible, ControlBytesAsEscapes) {
  struct row {
    std::string name, shown;
  };
  const row rows[] = {
      {"main.gba", "main.gba"},
      {"a\x1b]0;title\a.gba", "a\\x1b]0;title\\x07.gba"},
      {"\x1b[2J\x1b[3J", "\\x1b[2J\\x1b[3J"},
      {"tab\tnew\nline\r\x7f", "tab\\x09new\\x0aline\\x0d\\x7f"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      // C1 controls, UTF-8 encoded or raw, are controls too.
      {"\xC2\x9B"
       "2J",
       "\\xc2\\x9b2J"},
      {"\x9B"
       "2J",
       "\\x9b2J"},
      {"\xC2\xA0", "\xC2\xA0"},
      // Bytes of no character: a cut sequence, an overlong form, a surrogate, Latin-1.
      {"cut\xC3", "cut\\xc3"},
      {"\xC0\x80", "\\xc0\\x80"},
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"\xE9t\xE9", "\\xe9t\\xe9"},
  };
  for (const row& r : rows) EXPECT_EQ(visible(r.name), r.shown) << r.shown;
}

}  // namespace

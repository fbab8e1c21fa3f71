// QuorvelGBA terminal - the key prompt: one whole key press read from the terminal.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "terminal/signals-posix.h"
#include "terminal/terminal-posix.h"

namespace {

// How long the rest of a key's bytes may take: a terminal sends them all at once, so a lone
// ESC (or a stray lead byte) is told apart from the start of a sequence by the time.
constexpr int keyrestms = 100;

// One byte of stdin; -1 at end of input, on an error, or when `timeoutms` (>= 0) passes.
int readbyte(int timeoutms) {
  if (timeoutms >= 0) {
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    int got;
    do {
      got = poll(&ready, 1, timeoutms);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return -1;
  }
  unsigned char byte = 0;
  for (;;) {
    ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got == 0) return -1;
    if (errno == EINTR) continue;
    // A terminal left non-blocking (O_NONBLOCK is shared with whoever else has it open, so
    // it is not ours to clear) has no key yet: wait for one.
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    int polled = poll(&ready, 1, timeoutms);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0 || (ready.revents & (POLLERR | POLLNVAL)) != 0) return -1;
  }
}

// The continuation bytes that a UTF-8 lead byte announces.
void readcontinuation(int lead) {
  int more = lead >= 0xF0 && lead <= 0xF4   ? 3
             : lead >= 0xE0 && lead <= 0xEF ? 2
             : lead >= 0xC2 && lead <= 0xDF ? 1
                                            : 0;
  for (int i = 0; i < more; ++i) {
    int next = readbyte(keyrestms);
    if (next < 0x80 || next > 0xBF) return;
  }
}

void saytcsetattrfailed() { std::fprintf(stderr, "tcsetattr: %s\n", std::strerror(errno)); }

// Reads one key press: a byte, a whole UTF-8 character, or a whole escape sequence (CSI
// `ESC [` parameters and a final byte, `ESC O` and one byte, or ESC before a character, as
// Alt sends it). Returns its first byte, or -1 at end of input.
int readkey() {
  int first = readbyte(-1);
  if (first != 0x1B) {
    if (first >= 0) readcontinuation(first);
    return first;
  }
  int next = readbyte(keyrestms);
  if (next == '[') {
    // Parameter and intermediate bytes run up to the final byte, 0x40 to 0x7E. The Linux
    // console's F1 to F5 send one more '[' first.
    int c = readbyte(keyrestms);
    if (c == '[') c = readbyte(keyrestms);
    for (int count = 0; c >= 0x20 && c <= 0x3F && count < 32; ++count) c = readbyte(keyrestms);
  } else if (next == 'O') {
    readbyte(keyrestms);
  } else if (next >= 0) {
    readcontinuation(next);
  }
  return first;
}

}  // namespace

int pauseforkey(bool quiet) {
  auto prompt = [quiet] {
    if (!quiet) {
      std::fputs("Press any key to continue . . . ", stdout);
      std::fflush(stdout);
    }
  };
  termios saved;
  bool raw = false;
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
    // One keystroke, no echo, no Enter. The interrupt key is off while waiting, so that
    // Ctrl-C arrives as a key and the terminal is restored before it is acted on; the
    // terminal's other signal keys do what it says they do (Ctrl-Z stops the job, which
    // continues at this prompt; Ctrl-\ quits). The mode is set before the prompt shows, so
    // that no key pressed at the prompt is echoed.
    termios single = saved;
    single.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    single.c_cc[VINTR] = _POSIX_VDISABLE;
    single.c_cc[VMIN] = 1;
    single.c_cc[VTIME] = 0;
    raw = tcsetattr(STDIN_FILENO, TCSANOW, &single) == 0;
    // Without single-key mode the prompt still works: a line ends it.
    if (!raw) saytcsetattrfailed();
    if (raw) keymode(&single);
  }
  prompt();
  int key = readkey();
  if (raw) {
    keymode(nullptr);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &saved) != 0) {
      saytcsetattrfailed();
    }
    // With `stty intr undef` VINTR holds _POSIX_VDISABLE, which no key stands for.
    if ((saved.c_lflag & ISIG) && saved.c_cc[VINTR] != _POSIX_VDISABLE &&
        key == saved.c_cc[VINTR]) {
      std::fputs("^C\n", stdout);
      std::fflush(stdout);
      raise(SIGINT);
    }
  }
  if (!quiet) {
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  return 0;
}

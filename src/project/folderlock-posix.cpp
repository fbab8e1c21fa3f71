// QuorvelGBA project - holding the project folder for one run: flock on the folder itself.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "project/project.h"

namespace {

// The run goes on without the hold, and says what that costs.
void unheld(const char* call) {
  std::fprintf(stderr,
               "QuorvelGBA: cannot hold this folder for this run (%s: %s); building without "
               "it, so another run started here meanwhile will not wait for this one\n",
               call, std::strerror(errno));
}

}  // namespace

void lockfolder() {
  // The lock is on the folder itself, so no lock file is ever left behind. It lasts as
  // long as this descriptor, which stays open, and out of every child, until the end.
  int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    // Among others, in a folder that may be written but not listed (mode -wx).
    unheld("open");
    return;
  }
  if (flock(folder, LOCK_EX | LOCK_NB) == 0) return;
  if (errno == EWOULDBLOCK) {
    std::fputs("QuorvelGBA: another run is building in this folder; waiting for it to finish\n",
               stderr);
    int locked;
    do {
      locked = flock(folder, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) return;
  }
  unheld("flock");
  close(folder);
}

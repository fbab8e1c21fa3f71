// QuorvelGBA project - holding the project folder for one run: flock on the folder itself.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "project/leftovers.h"
#include "project/project.h"

namespace {

// The run goes on without the hold, and says what that costs.
void unheld(const char* call) {
  std::fprintf(stderr,
               "QuorvelGBA: cannot hold this folder for this run (%s: %s); building without "
               "it, so another run started here meanwhile will not wait for this one\n",
               call, std::strerror(errno));
}

// Once the folder is held no program of another run writes in it, so the temporaries of
// drive C's programs that are there were left by a run killed outright: they go. Only
// plain files; anything that cannot be listed or removed simply stays.
void removeleftovers(int folder) {
  int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return;
  }
  std::vector<std::string> found;
  while (dirent* entry = readdir(dir)) {
    if (toolchaintemporary(entry->d_name)) found.emplace_back(entry->d_name);
  }
  for (const std::string& name : found) {
    struct stat info;
    if (fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode)) {
      unlinkat(dirfd(dir), name.c_str(), 0);
    }
  }
  closedir(dir);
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
  if (flock(folder, LOCK_EX | LOCK_NB) == 0) {
    removeleftovers(folder);
    return;
  }
  if (errno == EWOULDBLOCK) {
    std::fputs("QuorvelGBA: another run is building in this folder; waiting for it to finish\n",
               stderr);
    int locked;
    do {
      locked = flock(folder, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
      removeleftovers(folder);
      return;
    }
  }
  unheld("flock");
  close(folder);
}

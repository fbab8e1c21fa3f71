// linkreport - reads a whole file; replaces a file with a complete new one, or leaves it alone.
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Reads errno, so it has to run before any other call that could change it, such as close() or
// unlink().
std::string failed(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

// write() may take fewer bytes than asked: if 4 of 10 go out, the next round sends 6 from position
// 4.
bool writeall(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so one is supplied for the caller's message.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool readwhole(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = failed("open");
    return false;
  }
  // Cleared only once the file is open: a failed open leaves the old content, a failed read leaves
  // what came before it.
  bytes.clear();
  unsigned char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = failed("read");
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  close(fd);
  return true;
}

replaced replacefile(const std::string& path, const std::string& content, std::string& error) {
  mode_t mode;
  struct stat info;
  // lstat() judges a symbolic link itself, so a link counts as not a plain file and is kept;
  // rename() would replace the link, not its target.
  if (lstat(path.c_str(), &info) == 0) {
    // The write bits are what the user sees and sets; root could write the file anyway,
    // so access() would not tell.
    if (!S_ISREG(info.st_mode)) {
      error = "not a plain file";
      return replaced::kept;
    }
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      error = "read-only";
      return replaced::kept;
    }
    mode = info.st_mode & 07777;
  } else if (errno == ENOENT) {
    // The mask can be read only by setting it, so it is put back at once. With 022 a new file gets
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  } else {
    error = failed("lstat");
    return replaced::failed;
  }

  // For "out/main.map" the pattern is "out/.main.map.XXXXXX". Staying in the same folder keeps the
  // rename within one file system.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = folder + "." + name + ".XXXXXX";
  // Fills in the X's in place, so `temp` is then the real name that unlink() and rename() need.
  const int fd = mkstemp(&temp[0]);
  if (fd < 0) {
    error = failed("mkstemp");
    return replaced::failed;
  }
  // Names the first step that failed. The chain stops there, so errno still belongs to that step
  // when the message is made.
  const char* call = nullptr;
  if (!writeall(fd, content)) {
    call = "write";
  } else if (fchmod(fd, mode) != 0) {
    call = "fchmod";
  } else if (fsync(fd) != 0) {
    call = "fsync";
  }
  if (call) {
    error = failed(call);
    close(fd);
    unlink(temp.c_str());
    return replaced::failed;
  }
  // close() can report a late write error, so its result is checked before the old file is
  // replaced.
  if (close(fd) != 0) {
    error = failed("close");
    unlink(temp.c_str());
    return replaced::failed;
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    error = failed("rename");
    unlink(temp.c_str());
    return replaced::failed;
  }
  return replaced::written;
}

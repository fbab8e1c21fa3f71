// linkreport - reads a whole file.
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "safewrite.h"

bool readwhole(const std::string& path, std::vector<unsigned char>& bytes, std::string& error,
               std::size_t limit) {
  // Opened without waiting, so that a FIFO with no writer does not hold the link, and read
  // only when it is a regular file: a FIFO or a device (/dev/zero) has no end to read to.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = safewrite::failed("open", errno);
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    error = safewrite::failed("fstat", errno);
    close(fd);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "not a regular file";
    close(fd);
    return false;
  }
  bytes.clear();
  unsigned char buffer[65536];
  while (bytes.size() < limit) {
    const ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = safewrite::failed("read", errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  close(fd);
  return true;
}

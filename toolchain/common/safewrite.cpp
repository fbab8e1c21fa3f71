// QuorvelGBA toolchain - writing a file safely.
#include "safewrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace safewrite {

std::string failed(const char* call, int error) {
  return std::string(call) + ": " + std::strerror(error);
}

bool readonly(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool readonly(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && readonly(info);
}

bool writeall(int fd, const void* data, std::size_t size, off_t offset) {
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  // A write may take fewer bytes than asked: if 4 of 10 go out, the next round sends the 6 from
  // bytes + 4, at offset + 4 when an offset is given.
  while (done < size) {
    const ssize_t n =
        offset < 0 ? write(fd, bytes + done, size - done)
                   : pwrite(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so EIO gives the caller an error to report.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

int makebeside(const std::string& path, std::string& temp) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name is at most 255 bytes: a long one is cut for the dot and the suffix to fit.
  const std::size_t room = 255 - std::string("..XXXXXX").size();
  // The dots and suffix take 8 bytes, leaving room for 247 of the name.
  if (name.size() > room) name.resize(room);
  std::string pattern = folder + "." + name + ".XXXXXX";
  // mkstemp fills in the X's in place, so it needs a writable buffer.
  const int fd = mkstemp(&pattern[0]);
  if (fd >= 0) temp = pattern;
  return fd;
}

replaced replacefile(const std::string& path, const std::string& content, std::string& error) {
  mode_t mode;
  struct stat info;
  // lstat looks at a link itself, so a link is kept as "not a plain file" instead of being renamed
  // over.
  if (lstat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      error = "not a plain file";
      return replaced::kept;
    }
    if (readonly(info)) {
      error = "read-only";
      return replaced::kept;
    }
    mode = info.st_mode & 07777;
  } else if (errno == ENOENT) {
    // The mask can only be read by setting it, so the second call puts it back; a mask of 022
    // gives mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  } else {
    error = failed("lstat", errno);
    return replaced::failed;
  }

  std::string temp;
  const int fd = makebeside(path, temp);
  if (fd < 0) {
    error = failed("mkstemp", errno);
    return replaced::failed;
  }
  const char* call = nullptr;
  if (!writeall(fd, content.data(), content.size())) {
    call = "write";
  } else if (fchmod(fd, mode) != 0) {
    // mkstemp makes the file with mode 0600, so the wanted mode is set before the rename shows it
    // under `path`.
    call = "fchmod";
  } else if (fsync(fd) != 0) {
    // The content is flushed before the rename, so that a crash does not leave `path` naming
    // incomplete data.
    call = "fsync";
  }
  if (call) {
    // The message is built first, as close and unlink may change errno.
    error = failed(call, errno);
    close(fd);
    unlink(temp.c_str());
    return replaced::failed;
  }
  // close can report a late write error, so it is checked while the old file is still in place.
  if (close(fd) != 0) {
    error = failed("close", errno);
    unlink(temp.c_str());
    return replaced::failed;
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    error = failed("rename", errno);
    unlink(temp.c_str());
    return replaced::failed;
  }
  return replaced::written;
}

}  // namespace safewrite

// gbafix - fixes the cartridge header of a GBA image file in place.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "args.h"
#include "header.h"

namespace {

// The header is rewritten in place: the file is opened for reading and writing without
// O_TRUNC and only its first 192 bytes are written back, with one positioned write, after
// every check has passed. A temporary file renamed over the image would survive a crash
// mid-copy too, but it would give the image a new inode: hard links would split, a
// symbolic link would be replaced by a plain file, and owner, ACLs and extended attributes
// would need copying. In place keeps all of that, never changes the file's size, and no
// earlier step can touch the file: a failed open, check or read leaves it as it was. The
// 192 bytes lie inside the first disk sector and page, which a crash does not split on
// common storage; if the write itself fails, the original header is written back.

void report(const std::string& file, const std::string& what) {
  std::fprintf(stderr, "gbafix: %s: %s; the file was not changed\n", file.c_str(),
               what.c_str());
}

void reporterrno(const std::string& file, const char* what, int error) {
  report(file, std::string(what) + ": " + std::strerror(error));
}

// Rejects what is not a plain, writable image of at least a header's size.
bool checkfile(const std::string& file, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) {
    report(file, "is a directory, not an image file");
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    report(file, "is not a regular file");
    return false;
  }
  // Root may write anything, so the mode bits are checked too: a file without any write
  // bit was made read-only on purpose.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    report(file, "is read-only (no write permission bit is set)");
    return false;
  }
  if (info.st_size < static_cast<off_t>(headersize)) {
    report(file, "is " + std::to_string(info.st_size) + " bytes long, shorter than the " +
                     std::to_string(headersize) + "-byte GBA header");
    return false;
  }
  return true;
}

// Reads up to size bytes at offset 0; returns the count read, or -1 with errno set.
ssize_t readheader(int fd, unsigned char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, buffer + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Writes size bytes at offset 0; returns false with errno set on failure.
bool writeheader(int fd, const unsigned char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, buffer + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string hexbyte(unsigned char value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

int fixfile(const std::string& file, const headerfields& fields) {
  // Checked before opening, so that a device or FIFO is never opened at all.
  struct stat info;
  if (stat(file.c_str(), &info) != 0) {
    std::fprintf(stderr, "gbafix: %s: cannot open: %s\n", file.c_str(), std::strerror(errno));
    return 1;
  }
  if (!checkfile(file, info)) return 1;

  int fd = open(file.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reporterrno(file, "cannot open for reading and writing", errno);
    return 1;
  }
  // Checked again on what was opened, in case the name changed hands in between.
  if (fstat(fd, &info) != 0) {
    reporterrno(file, "cannot query the opened file", errno);
    close(fd);
    return 1;
  }
  if (!checkfile(file, info)) {
    close(fd);
    return 1;
  }

  unsigned char original[headersize];
  ssize_t got = readheader(fd, original, headersize);
  if (got < 0) {
    reporterrno(file, "cannot read", errno);
    close(fd);
    return 1;
  }
  if (got < static_cast<ssize_t>(headersize)) {
    report(file, "is " + std::to_string(got) + " bytes long, shorter than the " +
                     std::to_string(headersize) + "-byte GBA header");
    close(fd);
    return 1;
  }

  unsigned char fixed[headersize];
  std::memcpy(fixed, original, headersize);
  if (!fixheader(fixed, headersize, fields)) {
    report(file, "the header fields do not fit");
    close(fd);
    return 1;
  }
  if (std::memcmp(fixed, original, headersize) == 0) {
    close(fd);
    std::printf("gbafix: %s: header already valid (complement %s), nothing written\n",
                file.c_str(), hexbyte(fixed[complementoffset]).c_str());
    return 0;
  }

  if (!writeheader(fd, fixed, headersize)) {
    int error = errno;
    // A partial write may have landed; put the original bytes back.
    if (writeheader(fd, original, headersize)) {
      reporterrno(file, "cannot write the header", error);
    } else {
      std::fprintf(stderr,
                   "gbafix: %s: cannot write the header: %s; restoring the original "
                   "header failed too: %s\n",
                   file.c_str(), std::strerror(error), std::strerror(errno));
    }
    close(fd);
    return 1;
  }
  // Only a header that reached the disk counts as fixed.
  if (fsync(fd) != 0) {
    int error = errno;
    std::fprintf(stderr, "gbafix: %s: cannot flush the new header to disk: %s\n",
                 file.c_str(), std::strerror(error));
    close(fd);
    return 1;
  }
  if (close(fd) != 0) {
    std::fprintf(stderr, "gbafix: %s: cannot close after writing the header: %s\n",
                 file.c_str(), std::strerror(errno));
    return 1;
  }
  std::printf("gbafix: %s: header fixed (logo at 0x04, 0x96 at 0xB2, complement %s at "
              "0xBD)\n",
              file.c_str(), hexbyte(fixed[complementoffset]).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The message on stdout only reports; whether the image was fixed is the exit status. A
  // full disk or a reader that went away (| head -1) must neither kill the program nor
  // change that status, so a broken pipe is an ordinary write error, and those are ignored.
  signal(SIGPIPE, SIG_IGN);
  gbafixargs args;
  std::string error;
  if (!parseargs(argc, argv, args, error)) {
    if (args.file.empty()) {
      std::fprintf(stderr, "gbafix: %s\n", error.c_str());
    } else {
      report(args.file, error);
    }
    std::fprintf(stderr, "Try 'gbafix --help' for the options.\n");
    return 2;
  }
  if (args.help) {
    // The usage text is all that --help is for, so failing to write it is a failure.
    std::fputs(usage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return fixfile(args.file, args.fields);
}

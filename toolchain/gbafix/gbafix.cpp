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
#include "gbamemory.h"
#include "header.h"
#include "safewrite.h"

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

// The image, opened: closed when it goes out of scope, or by close(), whose result counts
// once the header has been written.
class openimage {
 public:
  explicit openimage(int fd) : fd_(fd) {}
  ~openimage() {
    if (fd_ >= 0) ::close(fd_);
  }
  openimage(const openimage&) = delete;
  openimage& operator=(const openimage&) = delete;

  int fd() const { return fd_; }

  // Closes the file; false with errno set when close fails.
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// One line about file: "gbafix: FILE: what".
void say(std::FILE* stream, const std::string& file, const std::string& what) {
  std::fprintf(stream, "gbafix: %s: %s\n", file.c_str(), what.c_str());
}

// A failure that left the file as it was.
void report(const std::string& file, const std::string& what) {
  say(stderr, file, what + "; the file was not changed");
}

std::string witherror(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

std::string tooshort(long long size) {
  return "is " + std::to_string(size) + " bytes long, shorter than the " +
         std::to_string(headersize) + "-byte GBA header";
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
  if (safewrite::readonly(info)) {
    report(file, "is read-only (no write permission bit is set)");
    return false;
  }
  if (info.st_size < static_cast<off_t>(headersize)) {
    report(file, tooshort(info.st_size));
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
  return safewrite::writeall(fd, buffer, size, 0);
}

int fixfile(const std::string& file, const headerfields& fields) {
  // Checked before opening, so that a device or FIFO is never opened at all.
  struct stat info;
  if (stat(file.c_str(), &info) != 0) {
    say(stderr, file, witherror("cannot open", errno));
    return 1;
  }
  if (!checkfile(file, info)) return 1;

  openimage image(open(file.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (image.fd() < 0) {
    report(file, witherror("cannot open for reading and writing", errno));
    return 1;
  }
  // Checked again on what was opened, in case the name changed hands in between.
  if (fstat(image.fd(), &info) != 0) {
    report(file, witherror("cannot query the opened file", errno));
    return 1;
  }
  if (!checkfile(file, info)) return 1;
  // The header is fixed all the same, as that is gbafix's whole job; but no cartridge
  // holds such an image, and the console cannot address what lies past its ROM.
  if (info.st_size > static_cast<off_t>(gbamemory::rombytes)) {
    say(stderr, file,
        "warning: the image is " + std::to_string(info.st_size) + " bytes long, more than the " +
            gbamemory::romsize + " a GBA cartridge holds");
  }

  unsigned char original[headersize];
  ssize_t got = readheader(image.fd(), original, headersize);
  if (got < 0) {
    report(file, witherror("cannot read", errno));
    return 1;
  }
  if (got < static_cast<ssize_t>(headersize)) {
    report(file, tooshort(got));
    return 1;
  }

  unsigned char fixed[headersize];
  std::memcpy(fixed, original, headersize);
  if (!fixheader(fixed, headersize, fields)) {
    report(file, "the header fields do not fit");
    return 1;
  }
  const std::string complement = hex(fixed[complementoffset]);
  if (std::memcmp(fixed, original, headersize) == 0) {
    image.close();
    say(stdout, file, "header is valid (complement " + complement + ")");
    return 0;
  }

  if (!writeheader(image.fd(), fixed, headersize)) {
    int error = errno;
    // A partial write may have landed; put the original bytes back.
    if (writeheader(image.fd(), original, headersize)) {
      report(file, witherror("cannot write the header", error));
    } else {
      int restoring = errno;
      say(stderr, file,
          witherror("cannot write the header", error) + "; " +
              witherror("restoring the original header failed too", restoring));
    }
    return 1;
  }
  // Only a header that reached the disk counts as fixed.
  if (fsync(image.fd()) != 0) {
    say(stderr, file, witherror("cannot flush the new header to disk", errno));
    return 1;
  }
  if (!image.close()) {
    say(stderr, file, witherror("cannot close after writing the header", errno));
    return 1;
  }
  say(stdout, file,
      "header fixed (logo at " + hex(logooffset) + ", " + hex(fixedvalue) + " at " +
          hex(fixedoffset) + ", complement " + complement + " at " + hex(complementoffset) + ")");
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
    std::fputs(usage().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return fixfile(args.file, args.fields);
}

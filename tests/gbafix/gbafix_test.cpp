// gbafix tests - the installed-path program on good and bad files, run as a user would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "header.h"
#include "support/support.h"

namespace {

using bytes = std::vector<unsigned char>;

constexpr uid_t nobody = 65534;

using namespace testsupport;

// Runs the program from its drive-C place, in a folder of its own, with no stdin.
class GbafixRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The unprivileged runs must be able to enter it.
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  }

  std::string path(const std::string& name) const { return (folder / name).string(); }

  result run(const std::vector<std::string>& args, bool unprivileged = false) const {
    command c;
    if (unprivileged) c.argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    c.argv.push_back(GBAFIX_PATH);
    c.argv.insert(c.argv.end(), args.begin(), args.end());
    c.cwd = folder.path();
    c.env = cleanenvironment();
    return runpiped(c);
  }

  /// Runs every bad case of the given kind and checks the file is as it was.
  void refuses(bool unprivileged) const;

  tempfolder folder{"quorvelgba-gbafix"};
};

// The image as the cartridge header's rule has it fixed, worked out here rather than by
// the header code: the logo at 0x04, the fields given (zero-padded), 0x96 at 0xB2, and at
// 0xBD the byte that makes 0x19 plus the bytes 0xA0..0xBD sum to zero.
bytes fixed(bytes image, const headerfields& fields = {}) {
  std::copy(std::begin(headerlogo), std::end(headerlogo), image.begin() + 0x04);
  auto put = [&](std::size_t offset, std::size_t size, const std::optional<std::string>& text) {
    if (!text) return;
    std::fill(image.begin() + offset, image.begin() + offset + size, 0);
    std::copy(text->begin(), text->end(), image.begin() + offset);
  };
  put(0xA0, 12, fields.title);
  put(0xAC, 4, fields.gamecode);
  put(0xB0, 2, fields.maker);
  image[0xB2] = 0x96;
  if (fields.version) image[0xBC] = *fields.version;
  unsigned sum = 0x19;
  for (std::size_t i = 0xA0; i < 0xBD; ++i) sum += image[i];
  image[0xBD] = static_cast<unsigned char>(0x100 - sum % 0x100);
  return image;
}

// A header with an old complement that is not zero: one that a fix-up summing it in would
// get wrong.
bytes oldcomplement(std::size_t size) {
  bytes image(size, 0);
  image[0xBD] = 0xA5;
  return image;
}

struct goodcase {
  const char* name;
  bytes image;
  std::vector<std::string> options;
  headerfields fields;  // what the options ask for
};

TEST_F(GbafixRun, FixesGoodImagesInPlace) {
  const goodcase cases[] = {
      {"smallest image", bytes(headersize, 0), {}, {}},
      {"old complement", oldcomplement(headersize), {}, {}},
      {"ROM with a body", randombytes(256 * 1024, 3), {}, {}},
      {"options",
       randombytes(0x400, 4),
       {"-tHELLO", "-cABCE", "-m01", "-r3"},
       {"HELLO", "ABCE", "01", 3}},
      {"options after the file",
       randombytes(0x400, 5),
       {"main.gba", "-tLATE"},
       {"LATE", std::nullopt, std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writefile(path("main.gba"), c.image);
    ASSERT_EQ(chmod(path("main.gba").c_str(), 0640), 0);
    std::vector<std::string> args = c.options;
    if (std::find(args.begin(), args.end(), "main.gba") == args.end()) args.push_back("main.gba");
    result r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(
        r.out, "gbafix: main.gba: header fixed (logo at 0x04, 0x96 at 0xB2, complement " + [&] {
          char hex[8];
          std::snprintf(hex, sizeof hex, "0x%02X", fixed(c.image, c.fields)[complementoffset]);
          return std::string(hex);
        }() + " at 0xBD)\n");
    bytes after = readbytes(path("main.gba"));
    ASSERT_EQ(after.size(), c.image.size());
    EXPECT_EQ(after, fixed(c.image, c.fields));
    EXPECT_TRUE(
        std::equal(c.image.begin() + headersize, c.image.end(), after.begin() + headersize));
    struct stat info;
    ASSERT_EQ(stat(path("main.gba").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
}

TEST_F(GbafixRun, AlreadyFixedImageIsNotWritten) {
  const bytes image = fixed(randombytes(0x800, 6));
  writefile(path("main.gba"), image);
  // An old time stamp shows whether the file was written again.
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path("main.gba").c_str(), old, 0), 0);
  result r = run({"main.gba"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.out, "gbafix: main.gba: header is valid (complement " + [&] {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", image[complementoffset]);
        return std::string(hex);
      }() + ")\n");
  EXPECT_EQ(readbytes(path("main.gba")), image);
  struct stat info;
  ASSERT_EQ(stat(path("main.gba").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
}

// A cartridge holds at most 32 MiB. A larger image gets its header fixed all the same, since
// the header is what gbafix answers for, and a warning that no cartridge holds it.
TEST_F(GbafixRun, WarnsOfAnImageNoCartridgeHolds) {
  constexpr std::uintmax_t cartridge = 32 * 1024 * 1024;
  struct row {
    const char* name;
    std::uintmax_t size;
    std::string err;
  };
  const row rows[] = {
      {"a full cartridge", cartridge, ""},
      {"one byte more", cartridge + 1,
       "gbafix: main.gba: warning: the image is 33554433 bytes long, more than the 33554432 "
       "bytes (32 MiB) a GBA cartridge holds\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const bytes head = randombytes(0x400, 11);
    writefile(path("main.gba"), head);
    // The rest reads as zeros, and takes no room on disk.
    fs::resize_file(path("main.gba"), r.size);
    result got = run({"main.gba"});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, r.err);
    EXPECT_EQ(got.out.rfind("gbafix: main.gba: header fixed (", 0), 0u) << got.out;
    EXPECT_EQ(fs::file_size(path("main.gba")), r.size);
    const bytes after = readbytes(path("main.gba"));
    ASSERT_GE(after.size(), head.size());
    EXPECT_EQ(bytes(after.begin(), after.begin() + static_cast<long>(head.size())), fixed(head));
  }
}

// The image keeps its identity: a symbolic link still points at it, a hard link still
// shares it, and it is the same inode afterwards.
TEST_F(GbafixRun, KeepsLinksAndInode) {
  const bytes image = randombytes(0x400, 7);
  writefile(path("real.gba"), image);
  ASSERT_EQ(link(path("real.gba").c_str(), path("hard.gba").c_str()), 0);
  ASSERT_EQ(symlink("real.gba", path("main.gba").c_str()), 0);
  struct stat before;
  ASSERT_EQ(stat(path("real.gba").c_str(), &before), 0);
  result r = run({"main.gba"});
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat link, after;
  ASSERT_EQ(lstat(path("main.gba").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  ASSERT_EQ(stat(path("real.gba").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(readbytes(path("hard.gba")), fixed(image));
}

struct badcase {
  const char* name;
  std::function<void(const std::string& file)> make;  // creates main.gba, or not
  std::vector<std::string> options;
  bool unprivileged;  // run as nobody, where the system itself refuses access
  int status;
  std::string message;  // the expected end of the first stderr line after "main.gba: "
};

// Everything a path can show: absent, or its type, mode, owner and bytes.
std::string snapshot(const std::string& file) {
  struct stat info;
  if (lstat(file.c_str(), &info) != 0) return "absent";
  std::ostringstream out;
  out << std::oct << info.st_mode << ' ' << std::dec << info.st_uid << ' ' << info.st_size << ' '
      << info.st_mtim.tv_sec << '.' << info.st_mtim.tv_nsec;
  if (S_ISREG(info.st_mode)) {
    // Root reads it whatever its mode.
    out << ' ' << readfile(file);
  } else if (S_ISDIR(info.st_mode)) {
    out << ' ' << readfile(file + "/inner.gba");
  }
  return out.str();
}

void makeimage(const std::string& file, std::size_t size, mode_t mode, uid_t owner = 0) {
  writefile(file, randombytes(size, static_cast<unsigned int>(size)));
  ASSERT_EQ(chmod(file.c_str(), mode), 0);
  if (owner != 0) {
    ASSERT_EQ(chown(file.c_str(), owner, static_cast<gid_t>(-1)), 0);
  }
}

const std::string kept = "; the file was not changed\n";

const badcase badcases[] = {
    {"missing",
     [](const std::string&) {},
     {},
     false,
     1,
     "cannot open: No such file or directory\n"},
    {"directory",
     [](const std::string& f) {
       ASSERT_EQ(mkdir(f.c_str(), 0755), 0);
       writefile(f + "/inner.gba", bytes(0x200, 1));
     },
     {},
     false,
     1,
     "is a directory, not an image file" + kept},
    {"FIFO",
     [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); },
     {},
     false,
     1,
     "is not a regular file" + kept},
    {"empty",
     [](const std::string& f) { makeimage(f, 0, 0644); },
     {},
     false,
     1,
     "is 0 bytes long, shorter than the 192-byte GBA header" + kept},
    {"one byte short",
     [](const std::string& f) { makeimage(f, headersize - 1, 0644); },
     {},
     false,
     1,
     "is 191 bytes long, shorter than the 192-byte GBA header" + kept},
    // Refused even for root, who could write it.
    {"no write permission bit",
     [](const std::string& f) { makeimage(f, 0x400, 0444); },
     {},
     false,
     1,
     "is read-only (no write permission bit is set)" + kept},
    {"title too long",
     [](const std::string& f) { makeimage(f, 0x400, 0644); },
     {"-tTHIRTEENCHARS"},
     false,
     2,
     "-tTHIRTEENCHARS: the title has more than 12 characters" + kept},
    {"unknown option",
     [](const std::string& f) { makeimage(f, 0x400, 0644); },
     {"-p"},
     false,
     2,
     "-p: unknown option" + kept},
    // Owned by root with mode 0644: nobody may read it but not write it.
    {"read-only to the user",
     [](const std::string& f) { makeimage(f, 0x400, 0644); },
     {},
     true,
     1,
     "cannot open for reading and writing: Permission denied" + kept},
    // Owned by nobody with mode 0200: writable but not readable.
    {"unreadable",
     [](const std::string& f) { makeimage(f, 0x400, 0200, nobody); },
     {},
     true,
     1,
     "cannot open for reading and writing: Permission denied" + kept},
};

void GbafixRun::refuses(bool unprivileged) const {
  for (const auto& c : badcases) {
    if (c.unprivileged != unprivileged) continue;
    SCOPED_TRACE(c.name);
    const std::string file = path("main.gba");
    c.make(file);
    const std::string before = snapshot(file);
    std::vector<std::string> args = c.options;
    args.push_back("main.gba");
    result r = run(args, c.unprivileged);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    std::string first = r.err.substr(0, r.err.find('\n') + 1);
    EXPECT_EQ(first, "gbafix: main.gba: " + c.message);
    EXPECT_EQ(snapshot(file), before);
    std::error_code failed;
    fs::remove_all(file, failed);
    ASSERT_FALSE(failed) << failed.message();
  }
}

TEST_F(GbafixRun, RefusesBadInputAndLeavesItAsItWas) { refuses(false); }

// The system's own refusals need a user whom permissions bind; as root the program drops
// to nobody for these.
TEST_F(GbafixRun, RefusesWhatTheUserMayNotReadOrWrite) {
  if (geteuid() != 0) SKIP_OFF_CI("needs root, to run the program as nobody");
  refuses(true);
}

// Runs the program (on main.gba by default) with stdout on `fd` (the write end of a pipe,
// or a file) and the default SIGPIPE, as a shell would start it; returns its status.
int runwithstdout(const fs::path& folder, int fd, const std::string& arg = "main.gba") {
  command c{{GBAFIX_PATH, arg}, folder, cleanenvironment()};
  c.prepare = [fd] { dup2(fd, STDOUT_FILENO); };
  return runpiped(c).status;
}

// The message is only a report: a full disk or a reader that has gone away changes
// neither what is done to the image nor the exit status.
TEST_F(GbafixRun, StatusDependsOnTheImageNotOnStdout) {
  struct row {
    const char* name;
    bytes image;
    bool closedpipe;  // else /dev/full
    int status;
  };
  const row rows[] = {
      {"good image, full disk", randombytes(0x400, 8), false, 0},
      {"good image, closed pipe", randombytes(0x400, 9), true, 0},
      {"short image, full disk", bytes(headersize - 1, 0), false, 1},
      {"short image, closed pipe", bytes(headersize - 1, 0), true, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    writefile(path("main.gba"), r.image);
    int fd = -1, reader = -1;
    if (r.closedpipe) {
      int ends[2];
      ASSERT_EQ(pipe(ends), 0);
      reader = ends[0];
      fd = ends[1];
      close(reader);
    } else {
      fd = open("/dev/full", O_WRONLY);
      ASSERT_GE(fd, 0);
    }
    int status = runwithstdout(folder.path(), fd);
    close(fd);
    EXPECT_EQ(status, r.status) << "a negative status is the signal that ended it";
    EXPECT_EQ(readbytes(path("main.gba")), r.status == 0 ? fixed(r.image) : r.image);
  }
}

// --help has nothing to do but write, so there a failed write is a failure.
TEST_F(GbafixRun, HelpThatCannotBeWrittenFails) {
  result r = run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("gbafix"), std::string::npos) << r.out;
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_EQ(runwithstdout(folder.path(), full, "--help"), 1);
  close(full);
}

}  // namespace

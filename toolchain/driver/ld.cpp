// QuorvelGBA toolchain - the linker bin/gcc runs: arm-none-eabi-ld, its image written beside it
// first.
//
// Every link's messages and status pass through here. A multiboot link (one naming
// gba_multiboot.o) whose program does not fit EWRAM is linked again as a cartridge image,
// with a note that says so; the linker script tells the two apart by __gba_cartridge.
// A good link leaves the build report beside the program (main.map for main.elf), made
// from ld's map and the program, and says nothing of it. A link of main.o that misses
// symbols the project's other sources define compiles those and links them too (sources.h),
// with a line per source; a failed one ends with lines naming where what it misses is.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "elf32.h"
#include "files.h"
#include "gbamemory.h"
#include "output.h"
#include "report.h"
#include "sources.h"

namespace {

// Whether the link makes a program that gets a build report: not a partial link, nor one
// that asks for a map of its own, which the report's would replace.
bool reported(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "-r" || a == "-i" || a == "-Ur" || a == "--relocatable") return false;
    if (a.rfind("-Map", 0) == 0 || a.rfind("--Map", 0) == 0) return false;
  }
  return true;
}

// ld's map for the report, among the system's temporary files, not in the project folder;
// it goes with this object.
class scratchmap {
 public:
  scratchmap() {
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir && *dir ? dir : "/tmp") + "/quorvelgba-map.XXXXXX";
    const int fd = mkstemp(&name[0]);
    if (fd < 0) {
      error_ = "mkstemp: " + std::string(std::strerror(errno));
      return;
    }
    close(fd);
    path_ = name;
  }
  ~scratchmap() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  scratchmap(const scratchmap&) = delete;
  scratchmap& operator=(const scratchmap&) = delete;

  /// Empty when no file could be made; error() says why.
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_, error_;
};

// Whether the program is a file of its own: a device or a pipe (-o /dev/null) gets no
// report beside it.
bool plainfile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string folderof(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameof(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The line a link that made a cartridge image of a multiboot program adds to its output:
// `image` is the file made, `elf` the name it goes by.
std::string cartridgenote(const std::string& image, const std::string& elf) {
  std::vector<unsigned char> bytes;
  elffile file;
  std::string error;
  std::uint32_t needs = 0;
  std::string size = readwhole(image, bytes, error) && readelf(bytes, file, error) &&
                             symbolvalue(file, "__multiboot_bytes", needs)
                         ? std::to_string(needs) + " bytes of EWRAM"
                         : "more EWRAM";
  return elf + " is a cartridge image: as a multiboot image the program needs " + size +
         ", more than the " + gbamemory::ewramsize +
         " there are. It boots from a cartridge or in an emulator, not over a link cable.\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  args.insert(args.begin(), "arm-none-eabi-ld");
  std::size_t at = output::outputat(args, {"-o", "--output", "--output="});
  if (at == args.size()) {
    // ld's own default.
    args.insert(args.end(), {"-o", "a.out"});
    at = args.size() - 1;
  }
  const std::string elf = args[at];
  output::result r;
  r.status = 1;
  {
    output::pending out(elf);
    if (!out.ok()) {
      std::fprintf(stderr, "ld: %s\n", out.error().c_str());
      output::exitas(r);
    }
    args[at] = out.temp();
    const bool report = reported(args);
    scratchmap map;
    if (report && !map.path().empty()) args.push_back("-Map=" + map.path());
    r = output::run(args, true);
    sources::project project(args);
    r = project.complete(args, r);
    std::string note;
    if (r.status != 0 && !r.signal &&
        r.err.find(gbamemory::multibootmessage) != std::string::npos) {
      args.push_back("--defsym=__gba_cartridge=1");
      r = output::run(args, true);
      if (r.status == 0) note = cartridgenote(out.temp(), elf);
    }
    std::fputs(project.usernames(r.err).c_str(), stderr);
    if (r.status != 0 && !r.signal) {
      // The sources compiled too, which the messages may name.
      for (const std::string& line : project.added(elf)) std::fputs(line.c_str(), stderr);
      std::vector<std::string> problems;  // a hint is no reason to say more
      for (const std::string& line : project.searched() ? project.hints(r.err)
                                                        : folderhints(folderof(elf), r.err, problems))
        std::fputs(line.c_str(), stderr);
    }
    if (r.status == 0 && !out.commit()) {
      std::fprintf(stderr, "ld: %s\n", out.error().c_str());
      r.status = 1;
    }
    if (r.status == 0) {
      for (const std::string& line : project.added(elf)) std::fputs(line.c_str(), stdout);
    }
    if (r.status == 0 && !note.empty()) {
      std::fputs(note.c_str(), stdout);
    }
    // The program is in place; the report cannot fail the link that made it.
    if (r.status == 0 && report && plainfile(elf)) {
      const std::string name = reportname(elf);
      std::string message;
      if (map.path().empty()) {
        std::fprintf(stderr, "ld: %s was not written: %s\n", name.c_str(), map.error().c_str());
      } else if (!writereport(map.path(), elf, nameof(elf), name, message)) {
        std::fprintf(stderr, "ld: %s\n", message.c_str());
      }
    }
  }
  output::exitas(r);
}

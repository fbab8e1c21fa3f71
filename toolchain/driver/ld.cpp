// QuorvelGBA toolchain - the linker bin/gcc runs: arm-none-eabi-ld, its image written beside it
// first.
//
// Every link's messages and status pass through here. A multiboot link (one naming
// gba_multiboot.o) whose program does not fit EWRAM is linked again as a cartridge image,
// with a note that says so; the linker script tells the two apart by __gba_cartridge.
// A good link leaves the build report beside the program (main.map for main.elf), made
// from ld's map and the program, and says nothing of it; a failed one that misses symbols
// another C file of the program's folder defines ends with a line naming that file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "elf32.h"
#include "files.h"
#include "gbamemory.h"
#include "output.h"
#include "report.h"
#include "safewrite.h"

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

// ld's map for the report, a hidden file beside the report it is for (the project folder,
// where the program is written too, not a system folder that may be full); it goes with
// this object.
class scratchmap {
 public:
  explicit scratchmap(const std::string& report) {
    std::string name;
    const int fd = safewrite::makebeside(report, name);
    if (fd < 0) {
      error_ = safewrite::failed("mkstemp", errno);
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
  output::prepare();
  std::vector<std::string> args(argv + 1, argv + argc);
  // --output is abbreviated down to --outp: --out is also --out-implib.
  std::size_t at = output::outputat(args, "output", 4);
  args.insert(args.begin(), "arm-none-eabi-ld");
  if (at == output::novalue) output::exitas(output::run(args, false));
  if (at + 1 == args.size()) {
    // ld's own default.
    args.insert(args.end(), {"-o", "a.out"});
    at = args.size() - 1;
  } else {
    ++at;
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
    // A device or a pipe (-o /dev/null) gets no report beside it.
    const bool report = reported(args) && !out.direct();
    const std::string name = reportname(elf);
    std::unique_ptr<scratchmap> map;
    if (report) {
      map = std::make_unique<scratchmap>(name);
      if (!map->path().empty()) args.push_back("-Map=" + map->path());
    }
    r = output::run(args, true);
    std::string note;
    if (r.status != 0 && !r.signal &&
        r.err.find(gbamemory::multibootmessage) != std::string::npos) {
      args.push_back("--defsym=__gba_cartridge=1");
      r = output::run(args, true);
      if (r.status == 0) note = cartridgenote(out.temp(), elf);
    }
    std::fputs(output::usernames(r.err, out.temp(), elf).c_str(), stderr);
    if (r.status != 0 && !r.signal) {
      std::vector<std::string> problems;  // a hint is no reason to say more
      for (const std::string& line : folderhints(folderof(elf), r.err, problems))
        std::fputs(line.c_str(), stderr);
    }
    // The report is in place before the program it describes, and cannot fail the link: a
    // program that will not replace a read-only one gets none.
    if (r.status == 0 && report && output::readonly(elf).empty()) {
      std::string message;
      if (map->path().empty()) {
        std::fprintf(stderr, "ld: %s was not written: %s\n", name.c_str(), map->error().c_str());
      } else if (!writereport(map->path(), out.temp(), nameof(elf), name, message)) {
        std::fprintf(stderr, "ld: %s\n", output::usernames(message, out.temp(), elf).c_str());
      }
    }
    if (r.status == 0 && !out.commit()) {
      std::fprintf(stderr, "ld: %s\n", out.error().c_str());
      r.status = 1;
    }
    if (r.status == 0 && !note.empty()) {
      std::fputs(note.c_str(), stdout);
    }
  }
  output::exitas(r);
}

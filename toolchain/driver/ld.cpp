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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "debugsections.h"
#include "elf32.h"
#include "files.h"
#include "gbamemory.h"
#include "output.h"
#include "report.h"
#include "safewrite.h"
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

// A hidden file of the link's own beside `near` (ld's map beside the report, the parts of a
// program with debug information beside the program), named as the tool knows drive C's
// temporaries: in the project folder, where the program is written too, not a system
// folder that may be full. It goes with this object.
class scratchfile {
 public:
  explicit scratchfile(const std::string& near) {
    std::string name;
    const int fd = safewrite::makebeside(near, name);
    if (fd < 0) {
      error_ = safewrite::failed("mkstemp", errno);
      return;
    }
    close(fd);
    path_ = name;
  }
  ~scratchfile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  scratchfile(const scratchfile&) = delete;
  scratchfile& operator=(const scratchfile&) = delete;

  /// Empty when no file could be made; error() says why.
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_, error_;
};

// Writes `size` bytes over the whole of `path`, a file of the link's own; false if that fails.
bool overwrite(const std::string& path, const void* data, std::size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = safewrite::writeall(fd, data, size);
  return close(fd) == 0 && written;
}

// The file `path` (ld's map) with every `temp` in it named `name`; left as it is when it
// cannot be read or written, as it is only for the report.
void usernamesin(const std::string& path, const std::string& temp, const std::string& name) {
  std::vector<unsigned char> bytes;
  std::string error;
  if (path.empty() || !readwhole(path, bytes, error)) return;
  const std::string text(bytes.begin(), bytes.end()), named = output::usernames(text, temp, name);
  if (named != text) overwrite(path, named.data(), named.size());
}

// The arguments that name an object file (ELF, relocatable) with debug information.
std::vector<std::size_t> debugobjects(const std::vector<std::string>& args) {
  std::vector<std::size_t> found;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::vector<unsigned char> bytes;
    elffile file;
    std::string error;
    // The head first: ELF, relocatable (e_type 1). Archives and scripts go no further.
    if (args[i].empty() || args[i][0] == '-' || !readwhole(args[i], bytes, error, 18) ||
        bytes.size() < 18 || bytes[0] != 0x7F || bytes[1] != 'E' || bytes[16] != 1 ||
        bytes[17] != 0 || !readwhole(args[i], bytes, error, 64 << 20) ||
        !readelf(bytes, file, error))
      continue;
    for (const elfsection& section : file.sections) {
      if (section.name.compare(0, 7, ".debug_") == 0) {
        found.push_back(i);
        break;
      }
    }
  }
  return found;
}

// Runs the link `args`, whose output is args[at]. The debug information of the objects
// (gcc compiles with -g) must not change the program: ld names its interworking stubs after
// its input sections' numbers and lays them out in the order of their names' hashes, so
// the sections the debug information adds to main.o would reorder the stubs and change
// main.gba. So the program is linked from copies of the objects without their debug
// sections, which are the objects a compile without -g makes, byte for byte, and then gets the
// debug sections of a second link of the objects as they are: the same layout, as the stubs come
// last and keep their size. A step of that second part that fails leaves the program without debug
// information, and says nothing.
output::result link(std::vector<std::string> args, std::size_t at, const std::string& elf,
                    const std::string& map) {
  // A partial link keeps its inputs' debug information, relocations and all, as it is.
  for (const std::string& arg : args)
    if (arg == "-r" || arg == "-i" || arg == "-Ur" || arg == "--relocatable")
      return output::run(args, true);
  const std::vector<std::size_t> withdebug = debugobjects(args);
  if (withdebug.empty()) return output::run(args, true);
  const std::vector<std::string> asgiven = args;
  std::vector<std::unique_ptr<scratchfile>> copies;
  for (std::size_t i : withdebug) {
    copies.push_back(std::make_unique<scratchfile>(elf));
    const std::string& copy = copies.back()->path();
    if (copy.empty() || output::run({"arm-none-eabi-objcopy", "--remove-section=.debug_*",
                                     "--remove-section=.rel.debug_*", args[i], copy},
                                    true)
                                .status != 0)
      return output::run(args, true);
    args[i] = copy;
  }
  output::result r = output::run(args, true);
  for (std::size_t k = 0; k < withdebug.size(); ++k)
    r.err = output::usernames(r.err, args[withdebug[k]], asgiven[withdebug[k]]);
  if (r.status != 0) return r;
  // The map names the objects as they were given, for the report.
  for (std::size_t k = 0; k < withdebug.size(); ++k)
    usernamesin(map, args[withdebug[k]], asgiven[withdebug[k]]);

  scratchfile full(elf);
  if (full.path().empty()) return r;
  std::vector<std::string> second;
  for (const std::string& arg : asgiven)
    if (arg != "-Map=" + map) second.push_back(arg);
  second[at] = full.path();
  if (output::run(second, true).status != 0) return r;
  std::vector<unsigned char> program, debug, both;
  std::string error;
  // The program takes the mode ld gave the first link's output, not the scratch file's.
  struct stat made;
  if (readwhole(args[at], program, error) && readwhole(full.path(), debug, error) &&
      withdebugsections(program, debug, both, error) &&
      overwrite(full.path(), both.data(), both.size()) && stat(args[at].c_str(), &made) == 0 &&
      chmod(full.path().c_str(), made.st_mode & 07777) == 0) {
    rename(full.path().c_str(), args[at].c_str());
  }
  return r;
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
    std::unique_ptr<scratchfile> map;
    if (report) {
      map = std::make_unique<scratchfile>(name);
      if (!map->path().empty()) args.push_back("-Map=" + map->path());
    }
    const std::string mapfile = map ? map->path() : "";
    r = link(args, at, elf, mapfile);
    sources::project project(args);
    // Each link with the project's sources added as the first one was made.
    r = project.complete(args, r, [&](const std::vector<std::string>& with) {
      const auto output = std::find(with.begin(), with.end(), out.temp());
      return link(with, static_cast<std::size_t>(output - with.begin()), elf, mapfile);
    });
    at = static_cast<std::size_t>(std::find(args.begin(), args.end(), out.temp()) - args.begin());
    std::string note;
    if (r.status != 0 && !r.signal &&
        r.err.find(gbamemory::multibootmessage) != std::string::npos) {
      args.push_back("--defsym=__gba_cartridge=1");
      r = link(args, at, elf, mapfile);
      if (r.status == 0) note = cartridgenote(out.temp(), elf);
    }
    std::fputs(project.usernames(output::usernames(r.err, out.temp(), elf)).c_str(), stderr);
    if (r.status != 0 && !r.signal) {
      // The sources compiled too, which the messages may name.
      for (const std::string& line : project.added(elf)) std::fputs(line.c_str(), stderr);
      std::vector<std::string> problems;  // a hint is no reason to say more
      const std::vector<std::string> hints =
          project.searched() ? project.hints(r.err) : folderhints(folderof(elf), r.err, problems);
      for (const std::string& line : hints) std::fputs(line.c_str(), stderr);
    }
    // The report is in place before the program it describes, and cannot fail the link: a
    // program that will not replace a read-only one gets none.
    if (r.status == 0 && report && output::readonly(elf).empty()) {
      std::string message;
      if (map->path().empty()) {
        std::fprintf(stderr, "ld: %s was not written: %s\n", name.c_str(), map->error().c_str());
      } else {
        // The map names the program as the user knows it.
        usernamesin(map->path(), out.temp(), elf);
        if (!writereport(map->path(), out.temp(), nameof(elf), name, message))
          std::fprintf(stderr, "ld: %s\n", output::usernames(message, out.temp(), elf).c_str());
      }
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
  }
  output::exitas(r);
}

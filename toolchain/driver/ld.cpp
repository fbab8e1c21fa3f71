// QuorvelGBA toolchain - the linker bin/gcc runs: arm-none-eabi-ld, its image written beside it first.
//
// Every link's messages and status pass through here. A multiboot link (one naming
// gba_multiboot.o) whose program does not fit EWRAM is linked again as a cartridge image,
// with a note that says so; the linker script tells the two apart by __gba_cartridge.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "elfsymbol.h"
#include "gbamemory.h"
#include "output.h"

namespace {

// The line a link that made a cartridge image of a multiboot program adds to its output:
// `image` is the file made, `elf` the name it goes by.
std::string cartridgenote(const std::string& image, const std::string& elf) {
  std::uint32_t needs = 0;
  std::string size = elfsymbol(image, "__multiboot_bytes", needs)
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
    r = output::run(args, true);
    std::string note;
    if (r.status != 0 && !r.signal &&
        r.err.find(gbamemory::multibootmessage) != std::string::npos) {
      args.push_back("--defsym=__gba_cartridge=1");
      r = output::run(args, true);
      if (r.status == 0) note = cartridgenote(out.temp(), elf);
    }
    std::fputs(r.err.c_str(), stderr);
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

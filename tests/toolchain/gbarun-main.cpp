// QuorvelGBA tests - gbarun: run a GBA image headless and print what it shows.
//
// gbarun [-c] [-f FRAMES] [-s SHOT.png] [-r ADDRESS]... IMAGE
// Boots IMAGE as multiboot (as a cartridge with -c), runs FRAMES frames (default 30),
// prints each halfword asked for with -r, the messages of the debug log and the colours of
// a few pixels, and writes a screenshot with -s. When the program ended within those frames
// (its last log line says how), gbarun exits with the status a shell would show for it:
// the exit status, or 128 + the signal's number for abort() and a failed assert().
#include "gbarun.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  bootmode mode = bootmode::multiboot;
  unsigned frames = 30;
  std::string shot;
  std::vector<uint32_t> reads;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    std::string opt = argv[i];
    if (opt == "-c") {
      mode = bootmode::cartridge;
    } else if ((opt == "-f" || opt == "-s" || opt == "-r") && i + 1 < argc) {
      const char* value = argv[++i];
      if (opt == "-f") {
        frames = static_cast<unsigned>(std::strtoul(value, nullptr, 0));
      } else if (opt == "-s") {
        shot = value;
      } else {
        reads.push_back(static_cast<uint32_t>(std::strtoul(value, nullptr, 0)));
      }
    } else {
      std::fprintf(stderr, "gbarun: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (i + 1 != argc) {
    std::fprintf(stderr, "usage: gbarun [-c] [-f FRAMES] [-s SHOT.png] [-r ADDRESS]... IMAGE\n");
    return 2;
  }
  gbarun gba(argv[i], mode);
  if (!gba.ok()) {
    std::fprintf(stderr, "gbarun: %s\n", gba.error().c_str());
    return 1;
  }
  gba.frames(frames);
  for (uint32_t address : reads) {
    std::printf("%08x: %04x\n", address, gba.read16(address));
  }
  // What the program printed (stdout, stderr) to the emulator's debug log.
  for (const debugmessage& m : gba.debuglog()) {
    static const char* const names[] = {"fatal", "error", "warn", "info", "debug", "other"};
    std::printf("log %s: %s\n", names[static_cast<int>(m.level)], m.text.c_str());
  }
  for (unsigned y = 0; y < gba.height(); y += 40) {
    for (unsigned x = 0; x < gba.width(); x += 40) {
      std::printf(" %06x", gba.pixel(x, y));
    }
    std::printf("\n");
  }
  if (!shot.empty() && !gba.screenshot(shot)) {
    std::fprintf(stderr, "gbarun: cannot write %s\n", shot.c_str());
    return 1;
  }
  std::optional<programend> end = gba.ending();
  return end ? end->shellstatus() : 0;
}

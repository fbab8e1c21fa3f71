// gbamap - writes the build report of a good link: a summary of the program's memory use
// and largest symbols, followed by the linker's map.
//
// Usage: gbamap MAPFILE ELF OUT
// MAPFILE is the map ld wrote (-Map), ELF the linked program, OUT the report to write
// (main.map beside main.elf). OUT is replaced whole or not at all; a read-only OUT is left
// as it is. Prints nothing when all is well; otherwise says on stderr why OUT was not
// written and exits with status 1.
#include <cstdio>
#include <string>
#include <vector>

#include "elf32.h"
#include "files.h"
#include "summary.h"

namespace {

int complain(const std::string& what) {
  std::fprintf(stderr, "gbamap: %s\n", what.c_str());
  return 1;
}

std::string basename(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return complain("usage: gbamap MAPFILE ELF OUT");
  const std::string mapfile = argv[1], elfpath = argv[2], out = argv[3];
  const std::string notwritten = "; " + out + " was not written";

  std::string error;
  std::vector<unsigned char> map, image;
  if (!readwhole(mapfile, map, error)) return complain(mapfile + ": " + error + notwritten);
  if (!readwhole(elfpath, image, error)) return complain(elfpath + ": " + error + notwritten);
  elffile elf;
  if (!readelf(image, elf, error)) return complain(elfpath + ": " + error + notwritten);

  const std::string report = formatsummary(basename(elfpath), summarize(elf)) +
                             "\nThe linker's map:\n\n" + std::string(map.begin(), map.end());
  switch (replacefile(out, report, error)) {
    case replaced::written:
      return 0;
    case replaced::kept:
      return complain(out + " is " + error + ": it was left as it is, without this link's report");
    case replaced::failed:
      break;
  }
  return complain(out + ": " + error + notwritten);
}

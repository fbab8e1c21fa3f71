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

#include "report.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("gbamap: usage: gbamap MAPFILE ELF OUT\n", stderr);
    return 1;
  }
  const std::string elf = argv[2];
  const std::size_t slash = elf.rfind('/');
  std::string message;
  if (writereport(argv[1], elf, slash == std::string::npos ? elf : elf.substr(slash + 1), argv[3],
                  message))
    return 0;
  std::fprintf(stderr, "gbamap: %s\n", message.c_str());
  return 1;
}

// QuorvelGBA tests - checks that a GBA ROM image has the header the console's BIOS accepts
// at boot: a branch over the header at 0x00, the logo at 0x04, 0x96 at 0xB2 and the
// complement at 0xBD over 0xA0..0xBC.
//   romheader IMAGE      exit status 0 when valid; otherwise each fault on stderr and 1
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "header.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: romheader IMAGE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "romheader: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<unsigned char> image((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (image.size() < headersize) {
    std::fprintf(stderr, "romheader: %s has %zu bytes, less than a header\n", argv[1],
                 image.size());
    return 1;
  }
  int faults = 0;
  auto fault = [&faults, argv](const char* what) {
    std::fprintf(stderr, "romheader: %s: %s\n", argv[1], what);
    ++faults;
  };
  // An ARM "B" with condition "always" has 0xEA in its top byte (little-endian: byte 3).
  if (image[3] != 0xEA) fault("the first word is no branch instruction");
  for (std::size_t i = 0; i < logosize; ++i) {
    if (image[logooffset + i] != headerlogo[i]) {
      fault("the logo at 0x04 differs");
      break;
    }
  }
  if (image[fixedoffset] != fixedvalue) fault("0xB2 does not hold 0x96");
  // Worked out here rather than by the fix-up code under test.
  unsigned sum = 0;
  for (std::size_t i = checkedoffset; i < complementoffset; ++i) sum += image[i];
  unsigned char complement = static_cast<unsigned char>(-(0x19 + sum));
  if (image[complementoffset] != complement) {
    std::fprintf(stderr, "romheader: %s: complement 0x%02X at 0xBD, 0x%02X expected\n", argv[1],
                 image[complementoffset], complement);
    ++faults;
  }
  return faults == 0 ? 0 : 1;
}

// QuorvelGBA toolchain - the value of a symbol in a 32-bit little-endian ELF file.
#include "elfsymbol.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Bytes 00 00 00 08 give 0x08000000. A read past the end gives 0, which a caller cannot tell from
// a stored 0. The top byte is widened before its shift because 0x80 or more would not fit a signed
// int.
std::uint32_t word(const std::vector<unsigned char>& file, std::size_t at) {
  if (at + 4 > file.size()) return 0;
  return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | std::uint32_t(file[at + 3]) << 24;
}

std::uint16_t half(const std::vector<unsigned char>& file, std::size_t at) {
  if (at + 2 > file.size()) return 0;
  return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

}  // namespace

// A file that cannot be opened reads as empty and fails the size check; `value` is written only on
// a match.
bool elfsymbol(const std::string& path, const std::string& name, std::uint32_t& value) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // ELFCLASS32, ELFDATA2LSB.
  if (file.size() < 52 || std::memcmp(file.data(), "\x7f" "ELF\x01\x01", 6) != 0) return false;
  std::uint32_t sections = word(file, 32);
  std::uint16_t entry = half(file, 46), count = half(file, 48);
  const std::uint32_t symtab = 2;
  for (std::uint16_t i = 0; i < count; ++i) {
    std::size_t header = sections + std::size_t(i) * entry;
    if (header + 40 > file.size() || word(file, header + 4) != symtab) continue;
    std::uint32_t offset = word(file, header + 16), size = word(file, header + 20);
    std::uint32_t link = word(file, header + 24), symbolsize = word(file, header + 36);
    // The symbol table's link field is the index of the section holding its names; 16 bytes into
    // that header is the section's file offset.
    std::size_t strings = word(file, sections + std::size_t(link) * entry + 16);
    // An entry size of 0 would keep the loop below from advancing.
    if (symbolsize < 16 || std::size_t(offset) + size > file.size()) return false;
    for (std::uint32_t at = offset; at + symbolsize <= offset + size; at += symbolsize) {
      std::size_t start = strings + word(file, at);
      std::size_t end = start;
      while (end < file.size() && file[end] != 0) ++end;
      // A start past the end leaves `end` there too, so this test also guards file[start]. Whole
      // names are compared: "main" does not match "main2".
      if (end < file.size() && name.compare(0, std::string::npos,
                                            reinterpret_cast<const char*>(&file[start]),
                                            end - start) == 0) {
        value = word(file, at + 4);
        return true;
      }
    }
  }
  return false;
}

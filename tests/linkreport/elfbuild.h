// linkreport tests - builds small ELF32 files in memory: a few sections and a symbol table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace elfbuild {

struct section {
  std::string name;
  uint32_t type;  // 1 bits in the file, 8 none
  uint32_t flags;
  uint32_t addr;
  uint32_t size;
};

struct symbol {
  std::string name;
  uint32_t value;
  uint32_t size;
  unsigned type;     // 0 none, 1 object, 2 function, 6 thread-local
  uint16_t section;  // index into the sections given, counting the null one as 0
  unsigned binding = 1;
};

/// A little-endian ELF32 file with a null section, `sections`, then .symtab, .strtab and
/// .shstrtab; the symbols' sections count from 1 for the first of `sections`.
std::vector<unsigned char> build(const std::vector<section>& sections,
                                 const std::vector<symbol>& symbols);

/// The offset of the section header table in a file `build` made.
uint32_t sectionheaders(const std::vector<unsigned char>& file);

}  // namespace elfbuild

// linkreport - a reader for the parts of a little-endian ELF32 file that a link report
// needs: the section headers and the symbol table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// One section header, with its name.
struct elfsection {
  std::string name;
  uint32_t type = 0;   ///< SHT_* (1 program bits, 8 no bits, ...)
  uint32_t flags = 0;  ///< SHF_* (2 allocated, ...)
  uint32_t addr = 0;   ///< where it is in memory when the program runs
  uint32_t size = 0;   ///< its size in memory, in bytes
};

/// One entry of the symbol table.
struct elfsymbol {
  std::string name;
  uint32_t value = 0;    ///< its address (bit 0 set for a Thumb function)
  uint32_t size = 0;     ///< bytes, as the compiler or assembler gave them
  unsigned type = 0;     ///< STT_* (1 object, 2 function, 6 thread-local, ...)
  unsigned binding = 0;  ///< STB_* (0 local, 1 global, 2 weak)
  uint16_t section = 0;  ///< index of its section; 0xFFF1 for an absolute value
};

/// What an ELF file holds for the report.
struct elffile {
  std::vector<elfsection> sections;
  std::vector<elfsymbol> symbols;  ///< without the null symbol 0
};

constexpr unsigned symobject = 1;             ///< STT_OBJECT
constexpr unsigned symfunction = 2;           ///< STT_FUNC
constexpr unsigned symtls = 6;                ///< STT_TLS
constexpr uint16_t sectionabsolute = 0xFFF1;  ///< SHN_ABS
constexpr uint32_t sectionalloc = 2;          ///< SHF_ALLOC

/// Reads an ELF32 little-endian image held in `bytes`. On a file that is not one, or whose
/// tables lie outside it, returns false and says what is wrong in `error`.
bool readelf(const std::vector<unsigned char>& bytes, elffile& elf, std::string& error);

/// The value of the symbol `name`, if the table has one: true and `value` set.
bool symbolvalue(const elffile& elf, const std::string& name, uint32_t& value);

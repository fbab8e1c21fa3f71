// linkreport - the summary at the head of a build report: how much of each GBA memory a
// linked program uses, the room it leaves the stack and its largest symbols.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "elf32.h"

/// One memory's use, in bytes.
struct memoryuse {
  uint32_t used = 0;
  uint32_t size = 0;  ///< what the link may fill; free is size - used
};

/// A symbol of the program with its size and the memory it is in.
struct bigsymbol {
  std::string name;
  uint32_t size = 0;
  std::string memory;  ///< "ROM", "EWRAM", "IWRAM", or empty when in none of them
};

/// What the summary says about one linked program.
struct linksummary {
  bool layoutknown = false;  ///< the linker script named the toolchain's memory symbols
  bool cartridge = false;    ///< code runs from the cartridge ROM, not from EWRAM
  memoryuse rom;             ///< the image in the cartridge ROM (a cartridge only)
  memoryuse ewram;           ///< from the start of EWRAM to the heap, which has the rest
  memoryuse iwram;           ///< IWRAM code and data, in the part the stacks leave free
  uint32_t stackroom = 0;    ///< bytes from the end of IWRAM's code and data to the user stack
  uint32_t stacktop = 0;     ///< the user stack's first address
  std::vector<bigsymbol> largest;  ///< largest first, at most `largestcount`
};

/// How many of the largest symbols the summary lists.
constexpr std::size_t largestcount = 10;

/// The summary of the program `elf`. The memory use needs the symbols of the toolchain's
/// linker scripts; without them `layoutknown` is false and only the symbols are listed.
linksummary summarize(const elffile& elf);

/// The summary as the first lines of the report for the linked file `elfname`: a heading,
/// one line per memory, the stack's room and the largest symbols, one a line.
std::string formatsummary(const std::string& elfname, const linksummary& summary);

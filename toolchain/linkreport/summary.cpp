// linkreport - sums up a linked GBA program from its ELF file.
#include "summary.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// The values of the toolchain's linker scripts that the summary is made of.
struct layout {
  uint32_t ewramorigin, ewramlength, iwramorigin, iwramlength;
  uint32_t imageorigin, imagelength, imageend;  // the memory the image runs from
  uint32_t heapstart, iwramend, spusr;
};

// Each memory's origin and length are written once, in the script's MEMORY, and handed on
// as symbols of these names, beside the script's own names for the ends of what it placed.
const struct {
  const char* name;
  uint32_t layout::*value;
} layoutsymbols[] = {
    {"__ewram_origin", &layout::ewramorigin}, {"__ewram_length", &layout::ewramlength},
    {"__iwram_origin", &layout::iwramorigin}, {"__iwram_length", &layout::iwramlength},
    {"__image_origin", &layout::imageorigin}, {"__image_length", &layout::imagelength},
    {"__image_end", &layout::imageend},       {"__heap_start", &layout::heapstart},
    {"__iwram_end", &layout::iwramend},       {"__sp_usr", &layout::spusr},
};

// Whether the values mean here what they say: a script that is not the toolchain's might
// name a symbol the same for something else.
bool consistent(const layout& v) {
  return v.heapstart >= v.ewramorigin && v.heapstart - v.ewramorigin <= v.ewramlength &&
         v.iwramend >= v.iwramorigin && v.iwramend - v.iwramorigin <= v.iwramlength &&
         v.spusr >= v.iwramend && v.imageend >= v.imageorigin &&
         v.imageend - v.imageorigin <= v.imagelength;
}

bool within(uint32_t addr, uint32_t origin, uint32_t length) {
  return addr >= origin && addr - origin < length;
}

// The largest functions and objects of the program, with the memory each is in. A
// symbol's memory is its section's: thread-local symbols hold offsets, not addresses.
std::vector<bigsymbol> largestsymbols(const elffile& elf, const linksummary& s, const layout& v) {
  std::vector<bigsymbol> all;
  for (const elfsymbol& sym : elf.symbols) {
    if (sym.size == 0 || sym.name.empty()) continue;
    if (sym.type != symobject && sym.type != symfunction && sym.type != symtls) continue;
    if (sym.section == 0 || sym.section >= elf.sections.size()) continue;
    const elfsection& sec = elf.sections[sym.section];
    if ((sec.flags & sectionalloc) == 0) continue;
    std::string memory;
    if (s.layoutknown) {
      const uint32_t addr = sym.type == symtls ? sec.addr : sym.value & ~1u;
      if (within(addr, v.ewramorigin, v.ewramlength)) {
        memory = "EWRAM";
      } else if (within(addr, v.iwramorigin, v.spusr - v.iwramorigin)) {
        memory = "IWRAM";
      } else if (s.cartridge && within(addr, v.imageorigin, v.imagelength)) {
        memory = "ROM";
      }
    }
    all.push_back({sym.name, sym.size, memory});
  }
  std::sort(all.begin(), all.end(), [](const bigsymbol& a, const bigsymbol& b) {
    if (a.size != b.size) return a.size > b.size;
    if (a.name != b.name) return a.name < b.name;
    return a.memory < b.memory;
  });
  if (all.size() > largestcount) all.resize(largestcount);
  return all;
}

std::string memoryline(const char* name, const memoryuse& m, const char* note) {
  std::ostringstream line;
  line << name << ": " << m.used << " bytes used, " << (m.size - m.used) << " bytes free of "
       << m.size << note << "\n";
  return line.str();
}

}  // namespace

linksummary summarize(const elffile& elf) {
  linksummary s;
  layout v{};
  s.layoutknown = true;
  for (const auto& symbol : layoutsymbols) {
    if (!symbolvalue(elf, symbol.name, v.*symbol.value)) s.layoutknown = false;
  }
  s.layoutknown = s.layoutknown && consistent(v);
  if (s.layoutknown) {
    s.cartridge = v.imageorigin != v.ewramorigin;
    s.rom = {v.imageend - v.imageorigin, v.imagelength};
    s.ewram = {v.heapstart - v.ewramorigin, v.ewramlength};
    s.iwram = {v.iwramend - v.iwramorigin, v.iwramlength};
    s.stackroom = v.spusr - v.iwramend;
    s.stacktop = v.spusr;
  }
  s.largest = largestsymbols(elf, s, v);
  return s;
}

std::string formatsummary(const std::string& elfname, const linksummary& s) {
  std::ostringstream out;
  out << "Build report for " << elfname;
  if (!s.layoutknown) {
    out << "\nMemory use: not known, as the link did not use this toolchain's linker script\n";
  } else {
    out << (s.cartridge ? ", a cartridge image (its code runs from ROM)\n"
                        : ", a multiboot image (loaded into EWRAM, it runs there)\n");
    if (s.cartridge) out << memoryline("ROM", s.rom, "");
    out << memoryline("EWRAM", s.ewram, " (the free part is malloc's heap)");
    out << memoryline("IWRAM", s.iwram, " that the stacks leave");
    char top[16];
    std::snprintf(top, sizeof top, "0x%08X", static_cast<unsigned>(s.stacktop));
    out << "Stack headroom: " << s.stackroom
        << " bytes of IWRAM from the end of its code and data to the top of the user stack at "
        << top << "\n";
  }
  out << "Largest symbols:";
  if (s.largest.empty()) out << " none with a size";
  out << "\n";
  std::size_t width = 1;
  for (const bigsymbol& b : s.largest) width = std::max(width, std::to_string(b.size).size());
  for (const bigsymbol& b : s.largest) {
    const std::string size = std::to_string(b.size);
    out << "  " << std::string(width - size.size(), ' ') << size << " bytes  " << b.name;
    if (!b.memory.empty()) out << " (" << b.memory << ")";
    out << "\n";
  }
  return out.str();
}

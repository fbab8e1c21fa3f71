// linkreport - reads the section headers and the symbol table of a little-endian ELF32 file.
#include "elf32.h"

#include <cstddef>

namespace {

// Every offset and count comes from the file, so each read is checked against its size:
// a truncated or damaged file gives an error, never a read past the buffer.
struct reader {
  // Held by reference, so the vector has to outlive the reader and must not be resized while it is
  // in use.
  const std::vector<unsigned char>& bytes;

  // The size is compared with what is left after `offset`, not added to it, so a huge offset
  // cannot wrap around. In a 100-byte file, offset 96 with size 8 fails, since only 4 bytes
  // remain.
  bool has(uint64_t offset, uint64_t size) const {
    return offset <= bytes.size() && size <= bytes.size() - offset;
  }
  // Does no bounds check of its own: the caller must already have passed the range through has().
  // Bytes 0x34 0x12 give 0x1234.
  uint16_t u16(std::size_t at) const {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
  }
  uint32_t u32(std::size_t at) const {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
  }
  // The NUL-terminated string at `offset` of the string table `table`; false when it runs
  // past the table.
  bool string(const elfsection& table, uint32_t tableoffset, uint32_t offset,
              std::string& out) const {
    // Only the offset within the table is checked here. That the table itself lies in the file is
    // a precondition, which readelf() establishes for its sections before it asks for a name.
    if (offset >= table.size) return false;
    const std::size_t start = std::size_t{tableoffset} + offset;
    const std::size_t end = std::size_t{tableoffset} + table.size;
    for (std::size_t i = start; i < end; ++i) {
      if (bytes[i] == 0) {
        out.assign(reinterpret_cast<const char*>(&bytes[start]), i - start);
        return true;
      }
    }
    return false;
  }
};

constexpr std::size_t headerbytes = 52;
constexpr std::size_t sectionheaderbytes = 40;
constexpr std::size_t symbolbytes = 16;
constexpr uint32_t sectionsymtab = 2;  // SHT_SYMTAB
constexpr uint32_t sectionstrtab = 3;  // SHT_STRTAB

}  // namespace

bool readelf(const std::vector<unsigned char>& bytes, elffile& elf, std::string& error) {
  const reader r{bytes};
  // Drops what an earlier call left. After a failure further down, `elf` can hold part of the
  // file, so use it only when the result is true.
  elf = {};
  if (!r.has(0, headerbytes) || bytes[0] != 0x7F || bytes[1] != 'E' || bytes[2] != 'L' ||
      bytes[3] != 'F') {
    error = "not an ELF file";
    return false;
  }
  if (bytes[4] != 1 || bytes[5] != 1) {
    error = "not a 32-bit little-endian ELF file";
    return false;
  }
  const uint32_t shoff = r.u32(32);
  const uint16_t shentsize = r.u16(46);
  const uint16_t shnum = r.u16(48);
  const uint16_t shstrndx = r.u16(50);
  if (shnum == 0) {
    error = "no section headers";
    return false;
  }
  // An entry may be longer than the 40 bytes read from it, so the file's own entry size is the
  // stride. A shorter one is refused, as the read at offset 36 would leave the entry. The product
  // is taken in 64 bits.
  if (shentsize < sectionheaderbytes || !r.has(shoff, uint64_t{shentsize} * shnum) ||
      shstrndx >= shnum) {
    error = "section headers outside the file";
    return false;
  }

  // File offset, link and entry size are needed only while reading, so they stay in arrays
  // parallel to elf.sections instead of going into the result.
  std::vector<uint32_t> offsets(shnum), links(shnum), entsizes(shnum);
  elf.sections.resize(shnum);
  for (uint16_t i = 0; i < shnum; ++i) {
    const std::size_t at = shoff + std::size_t{i} * shentsize;
    elfsection& s = elf.sections[i];
    s.type = r.u32(at + 4);
    s.flags = r.u32(at + 8);
    s.addr = r.u32(at + 12);
    offsets[i] = r.u32(at + 16);
    s.size = r.u32(at + 20);
    links[i] = r.u32(at + 24);
    entsizes[i] = r.u32(at + 36);
    // A section without bits in the file (.bss) has an offset but no bytes there.
    if (s.type != 8 && !r.has(offsets[i], s.size)) {
      error = "a section lies outside the file";
      return false;
    }
  }
  // The reference stays valid because elf.sections is not resized after this point.
  const elfsection& names = elf.sections[shstrndx];
  // Requiring this type also means the table's bytes were checked against the file, as only type 8
  // skips that check.
  if (names.type != sectionstrtab) {
    error = "no string table for the section names";
    return false;
  }
  for (uint16_t i = 0; i < shnum; ++i) {
    if (!r.string(names, offsets[shstrndx], r.u32(shoff + std::size_t{i} * shentsize),
                  elf.sections[i].name)) {
      error = "a section name outside its string table";
      return false;
    }
  }

  // A separate pass, because a symbol table may link to a string table that comes later in the
  // section list.
  for (uint16_t i = 0; i < shnum; ++i) {
    if (elf.sections[i].type != sectionsymtab) continue;
    const uint32_t link = links[i];
    // The minimum entry size keeps the division below away from zero and each 16-byte entry inside
    // its section.
    if (link >= shnum || elf.sections[link].type != sectionstrtab || entsizes[i] < symbolbytes) {
      error = "a symbol table without its string table";
      return false;
    }
    // Rounds down, so a partial entry at the end is ignored: 40 bytes with 16-byte entries count
    // as 2, and only symbol 1 is read.
    const uint32_t count = elf.sections[i].size / entsizes[i];
    for (uint32_t n = 1; n < count; ++n) {
      const std::size_t at = offsets[i] + std::size_t{n} * entsizes[i];
      elfsymbol sym;
      if (!r.string(elf.sections[link], offsets[link], r.u32(at), sym.name)) {
        error = "a symbol name outside its string table";
        return false;
      }
      sym.value = r.u32(at + 4);
      sym.size = r.u32(at + 8);
      // One byte holds both fields: 0x12 is type 2 (function) with binding 1 (global).
      sym.type = bytes[at + 12] & 0xF;
      sym.binding = bytes[at + 12] >> 4;
      sym.section = r.u16(at + 14);
      elf.symbols.push_back(sym);
    }
  }
  return true;
}

// The first match in table order wins when several symbols share a name. `value` is untouched when
// there is none.
bool symbolvalue(const elffile& elf, const std::string& name, uint32_t& value) {
  for (const elfsymbol& s : elf.symbols) {
    if (s.name == name) {
      value = s.value;
      return true;
    }
  }
  return false;
}

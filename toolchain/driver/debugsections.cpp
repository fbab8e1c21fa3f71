// QuorvelGBA toolchain - the debug information of one linked program given to another.
#include "debugsections.h"

#include <cstdint>

namespace {

constexpr std::size_t headersize = 40;  // Elf32_Shdr

// Reads size bytes from the highest down, least significant first in the file: 34 12 gives 0x1234.
// Nothing here checks the range, so callers must have done so.
uint32_t get(const std::vector<unsigned char>& b, std::size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | b[at + i];
  return value;
}

void put(std::vector<unsigned char>& b, std::size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) b[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// The section headers of an ELF32 little-endian file, each 40 bytes, and its section names.
struct sections {
  std::vector<std::vector<unsigned char>> headers;
  std::vector<std::string> names;
  std::size_t names_at = 0;  // index of the section that holds the names
};

bool readsections(const std::vector<unsigned char>& b, sections& s, std::string& error) {
  if (b.size() < 52 || b[0] != 0x7F || b[1] != 'E' || b[2] != 'L' || b[3] != 'F' || b[4] != 1 ||
      b[5] != 1 || get(b, 0x2E, 2) != headersize) {
    error = "not an ELF32 little-endian file";
    return false;
  }
  const uint32_t table = get(b, 0x20, 4), count = get(b, 0x30, 2);
  s.names_at = get(b, 0x32, 2);
  // The first test keeps b.size() - table from wrapping below zero, so the second can compare
  // sizes without adding offsets that might overflow. The later reads of headers rely on both.
  if (table > b.size() || count * headersize > b.size() - table || s.names_at >= count) {
    error = "section headers outside the file";
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const auto start = b.begin() + table + i * headersize;
    s.headers.emplace_back(start, start + headersize);
  }
  const std::vector<unsigned char>& strings = s.headers[s.names_at];
  const uint32_t at = get(strings, 16, 4), size = get(strings, 20, 4);
  if (at > b.size() || size > b.size() - at) {
    error = "section names outside the file";
    return false;
  }
  for (const auto& h : s.headers) {
    std::string name;
    // A name ends at its zero byte or at the end of the name table, whichever comes first; an
    // offset past the table gives an empty name.
    for (uint32_t k = get(h, 0, 4); k < size && b[at + k] != 0; ++k) name += char(b[at + k]);
    s.names.push_back(name);
  }
  for (const auto& h : s.headers) {
    // Type 8 (SHT_NOBITS, as .bss) takes no bytes in the file, so its offset and size may point
    // past the end.
    if (get(h, 4, 4) != 8 &&
        (get(h, 16, 4) > b.size() || get(h, 20, 4) > b.size() - get(h, 16, 4))) {
      error = "a section outside the file";
      return false;
    }
  }
  return true;
}

bool debugsection(const std::string& name) { return name.compare(0, 7, ".debug_") == 0; }

void align(std::vector<unsigned char>& b, uint32_t alignment) {
  while (alignment > 1 && b.size() % alignment != 0) b.push_back(0);
}

}  // namespace

// Copies the program whole and only appends to it: debug contents, then the name table, then the
// section headers, with the ELF header pointed at the new table last. Replaced debug bytes stay in
// the file, but no header refers to them.
bool withdebugsections(const std::vector<unsigned char>& program,
                       const std::vector<unsigned char>& from, std::vector<unsigned char>& out,
                       std::string& error) {
  sections mine, theirs;
  if (!readsections(program, mine, error) || !readsections(from, theirs, error)) return false;
  out = program;
  const std::vector<unsigned char>& oldnames = mine.headers[mine.names_at];
  // The old name table is kept as the start of the new one, so the name offsets in existing
  // headers stay right.
  std::vector<unsigned char> names(program.begin() + get(oldnames, 16, 4),
                                   program.begin() + get(oldnames, 16, 4) + get(oldnames, 20, 4));
  for (std::size_t i = 0; i < theirs.headers.size(); ++i) {
    const std::vector<unsigned char>& h = theirs.headers[i];
    if (!debugsection(theirs.names[i]) || get(h, 4, 4) == 8) continue;
    align(out, get(h, 32, 4));
    const uint32_t at = static_cast<uint32_t>(out.size()), size = get(h, 20, 4);
    out.insert(out.end(), from.begin() + get(h, 16, 4), from.begin() + get(h, 16, 4) + size);
    std::size_t k = 0;
    while (k < mine.names.size() && mine.names[k] != theirs.names[i]) ++k;
    // Headers and names grow together, so k is the index of the matching section, or of the one
    // about to be added.
    if (k == mine.names.size()) {
      // A section the program lacks: its header comes after all the program's own.
      mine.headers.push_back(h);
      mine.names.push_back(theirs.names[i]);
      // The name's offset is the table's size before the name is appended, so this must come
      // before the insert.
      put(mine.headers[k], 0, static_cast<uint32_t>(names.size()), 4);
      names.insert(names.end(), theirs.names[i].begin(), theirs.names[i].end());
      names.push_back(0);
      // sh_link and sh_info can hold section indexes, which would be those of the other file; they
      // are cleared.
      put(mine.headers[k], 24, 0, 4);
      put(mine.headers[k], 28, 0, 4);
    } else {
      // Flags, entry size and alignment describe the contents, so they come along with them; the
      // header keeps its index and name.
      put(mine.headers[k], 8, get(h, 8, 4), 4);
      put(mine.headers[k], 36, get(h, 36, 4), 4);
      put(mine.headers[k], 32, get(h, 32, 4), 4);
    }
    put(mine.headers[k], 16, at, 4);
    put(mine.headers[k], 20, size, 4);
  }
  // The grown name table no longer fits in its old place, so its header is pointed at the end of
  // the file before the headers are written out.
  put(mine.headers[mine.names_at], 16, static_cast<uint32_t>(out.size()), 4);
  put(mine.headers[mine.names_at], 20, static_cast<uint32_t>(names.size()), 4);
  out.insert(out.end(), names.begin(), names.end());
  align(out, 4);
  put(out, 0x20, static_cast<uint32_t>(out.size()), 4);
  // Only the table's offset and count change in the ELF header; the index of the name section
  // still holds, as new headers come after the old ones.
  put(out, 0x30, static_cast<uint32_t>(mine.headers.size()), 2);
  for (const auto& h : mine.headers) out.insert(out.end(), h.begin(), h.end());
  return true;
}

// linkreport tests - writes ELF32 files for the reader's tests.
#include "elfbuild.h"

namespace elfbuild {

namespace {

// Least significant byte first; bits above the low 16 are dropped. Both bytes must already exist,
// as the vector is not grown.
void put16(std::vector<unsigned char>& b, std::size_t at, uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
// As above for four bytes: 0x08000000 is stored as 00 00 00 08.
void put32(std::vector<unsigned char>& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}
// The offset is taken before the string goes in. In a table that starts with one zero byte,
// ".text" gets offset 1 and the next name 7.
uint32_t addstring(std::string& table, const std::string& s) {
  const uint32_t at = static_cast<uint32_t>(table.size());
  table += s;
  table += '\0';
  return at;
}

}  // namespace

std::vector<unsigned char> build(const std::vector<section>& sections,
                                 const std::vector<symbol>& symbols) {
  // The ELF header is reserved first and completed at the end, when the place and number of the
  // section headers are known.
  std::vector<unsigned char> file(52, 0);
  const unsigned char ident[] = {0x7F, 'E', 'L', 'F', 1, 1, 1};
  for (std::size_t i = 0; i < sizeof ident; ++i) file[i] = ident[i];
  put16(file, 16, 2);   // an executable
  put16(file, 18, 40);  // ARM
  put32(file, 20, 1);

  // The leading zero byte makes offset 0 the empty name, which the null section and null symbol
  // use.
  std::string shstr(1, '\0'), str(1, '\0');
  struct header {
    uint32_t name, type, flags, addr, offset, size, link, entsize;
  };
  std::vector<header> headers(1, header{});
  for (const section& s : sections) {
    // Bits in the file: zeros, as the reader never looks at them.
    const uint32_t offset = static_cast<uint32_t>(file.size());
    // A section of type 8 has a size but takes no bytes, so the next one gets the same file
    // offset.
    if (s.type != 8) file.resize(file.size() + s.size, 0);
    headers.push_back({addstring(shstr, s.name), s.type, s.flags, s.addr, offset, s.size, 0, 0});
  }
  // Taken before .symtab is appended, this is its own index, and .strtab follows at the next. With
  // six sections given they are 7 and 8.
  const uint32_t symtabindex = static_cast<uint32_t>(headers.size());
  std::vector<unsigned char> table(16, 0);
  for (const symbol& s : symbols) {
    std::vector<unsigned char> entry(16, 0);
    put32(entry, 0, addstring(str, s.name));
    put32(entry, 4, s.value);
    put32(entry, 8, s.size);
    // The binding fills the high four bits: a global function is 1 << 4 | 2 = 0x12.
    entry[12] = static_cast<unsigned char>(s.binding << 4 | s.type);
    put16(entry, 14, s.section);
    table.insert(table.end(), entry.begin(), entry.end());
  }
  auto append = [&](const std::string& name, uint32_t type, const std::vector<unsigned char>& data,
                    uint32_t link, uint32_t entsize) {
    const uint32_t offset = static_cast<uint32_t>(file.size());
    file.insert(file.end(), data.begin(), data.end());
    headers.push_back({addstring(shstr, name), type, 0, 0, offset,
                       static_cast<uint32_t>(data.size()), link, entsize});
  };
  append(".symtab", 2, table, symtabindex + 1, 16);
  append(".strtab", 3, std::vector<unsigned char>(str.begin(), str.end()), 0, 0);
  // The table must hold its own name before it is written. That name is nine characters and a
  // zero, so it starts 10 bytes before the end.
  addstring(shstr, ".shstrtab");
  const uint32_t shstrname = static_cast<uint32_t>(shstr.size() - 10);
  const uint32_t shstroffset = static_cast<uint32_t>(file.size());
  file.insert(file.end(), shstr.begin(), shstr.end());
  headers.push_back({shstrname, 3, 0, 0, shstroffset, static_cast<uint32_t>(shstr.size()), 0, 0});

  while (file.size() % 4) file.push_back(0);
  const uint32_t shoff = static_cast<uint32_t>(file.size());
  for (const header& h : headers) {
    std::vector<unsigned char> e(40, 0);
    put32(e, 0, h.name);
    put32(e, 4, h.type);
    put32(e, 8, h.flags);
    put32(e, 12, h.addr);
    put32(e, 16, h.offset);
    put32(e, 20, h.size);
    put32(e, 24, h.link);
    put32(e, 36, h.entsize);
    file.insert(file.end(), e.begin(), e.end());
  }
  put32(file, 32, shoff);
  put16(file, 40, 52);
  put16(file, 46, 40);
  put16(file, 48, static_cast<uint32_t>(headers.size()));
  // The section names' table was added last, so its index is one less than the count.
  put16(file, 50, static_cast<uint32_t>(headers.size() - 1));
  return file;
}

// Reads back the field that `build` fills at offset 32, lowest byte first.
uint32_t sectionheaders(const std::vector<unsigned char>& file) {
  return static_cast<uint32_t>(file[32] | file[33] << 8 | file[34] << 16 | file[35] << 24);
}

}  // namespace elfbuild

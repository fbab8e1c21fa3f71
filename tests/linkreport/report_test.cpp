// linkreport tests - the build report: the ELF reader, the summary, writing the report whole
// or not at all.
#include "report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "elf32.h"
#include "elfbuild.h"
#include "files.h"
#include "safewrite.h"
#include "summary.h"
#include "support/support.h"

namespace {

using namespace testsupport;
using bytes = std::vector<unsigned char>;

// ELF's SHN_ABS: the symbol's value is a plain number that belongs to no section.
constexpr uint16_t absolute = 0xFFF1;

// The symbols of the toolchain's linker scripts for an image whose code runs at `image`
// (EWRAM for multiboot, ROM for a cartridge), with EWRAM filled to `heap`, IWRAM to `iwend`.
std::vector<elfbuild::symbol> layout(uint32_t image, uint32_t imagelength, uint32_t imageend,
                                     uint32_t heap, uint32_t iwend) {
  // All ten have size 0, which keeps them out of the list of largest symbols. The first pairs give
  // where each memory starts and how long it is; the ends of the used parts follow, and last the
  // top of the user stack.
  return {{"__ewram_origin", 0x02000000, 0, 0, absolute},
          {"__ewram_length", 0x40000, 0, 0, absolute},
          {"__iwram_origin", 0x03000000, 0, 0, absolute},
          {"__iwram_length", 0x7B00, 0, 0, absolute},
          {"__image_origin", image, 0, 0, absolute},
          {"__image_length", imagelength, 0, 0, absolute},
          {"__image_end", imageend, 0, 0, absolute},
          {"__heap_start", heap, 0, 0, absolute},
          {"__iwram_end", iwend, 0, 0, absolute},
          {"__sp_usr", 0x03007F00, 0, 0, absolute}};
}

// A cartridge program: code in ROM, data and .bss in EWRAM, a thread-local block, IWRAM
// code and data, and symbols the list must pass over.
bytes cartridge() {
  // The flags are ELF's: 1 writable, 2 takes up memory, 4 code, 0x400 thread-local. The addresses
  // follow on without gaps: .data ends at 0x02000100, .tbss at 0x02000140 and .bss at 0x02002000,
  // which is the heap start passed to layout below. .comment lacks the 2.
  const std::vector<elfbuild::section> sections = {
      {".text", 1, 6, 0x08000000, 0x3000},    // 1
      {".data", 1, 3, 0x02000000, 0x100},     // 2
      {".tbss", 8, 0x403, 0x02000100, 0x40},  // 3
      {".bss", 8, 3, 0x02000140, 0x1EC0},     // 4
      {".iwram", 1, 7, 0x03000000, 0x100},    // 5
      {".comment", 1, 0x30, 0, 0x20},         // 6, not in memory
  };
  // The image end lies 0x1000 past the end of .text, so the ROM figure in the summary test shows
  // that it comes from this symbol and not from the section's size.
  std::vector<elfbuild::symbol> symbols =
      layout(0x08000000, 0x2000000, 0x08004000, 0x02002000, 0x03000100);
  // Twelve of these have a size and a place in memory, two more than the report lists. The four
  // others, without a size or not in memory, would top the list or lengthen it if they were let
  // through; three of them claim 0x9999 bytes for that reason.
  const std::vector<elfbuild::symbol> program = {
      {"main", 0x08000101, 0x200, 2, 1},            // Thumb: bit 0 set
      {"drawsprites", 0x08000301, 0x800, 2, 1, 0},  // a static function
      {"font", 0x08000B00, 0x1000, 1, 1},
      {"palette", 0x08001B00, 0x200, 1, 1},
      {"level", 0x02000000, 0x80, 1, 2},
      {"errno", 0x00000000, 0x4, 6, 3},  // thread-local: an offset
      {"buffer", 0x02000140, 0x1000, 1, 4},
      {"sprites", 0x02001140, 0x400, 1, 4},
      {"mix", 0x03000000, 0x80, 2, 5},
      {"samples", 0x03000080, 0x80, 1, 5},
      {"irqtable", 0x02001540, 0x80, 1, 4},
      {"tiny", 0x02001600, 0x80, 1, 4},
      {"empty", 0x02001680, 0, 1, 4},             // no size
      {"version", 0x12345, 0x9999, 1, absolute},  // a value, not in memory
      {".text", 0x08000000, 0x9999, 3, 1, 0},     // a section symbol
      {"note", 0, 0x9999, 1, 6},                  // not in memory
  };
  // The layout symbols must come first: the reader test below finds drawsprites by its position
  // after them.
  symbols.insert(symbols.end(), program.begin(), program.end());
  return elfbuild::build(sections, symbols);
}

elffile parsed(const bytes& file) {
  elffile elf;
  std::string error;
  // This is EXPECT because ASSERT cannot be used in a function that returns a value. After a
  // failure the caller goes on with whatever was read so far.
  EXPECT_TRUE(readelf(file, elf, error)) << error;
  return elf;
}

TEST(Elf, ReadsSectionsAndSymbols) {
  const elffile elf = parsed(cartridge());
  ASSERT_EQ(elf.sections.size(), 10u);  // null, six, .symtab, .strtab, .shstrtab
  EXPECT_EQ(elf.sections[3].name, ".tbss");
  EXPECT_EQ(elf.sections[3].type, 8u);
  EXPECT_EQ(elf.sections[3].addr, 0x02000100u);
  EXPECT_EQ(elf.sections[3].size, 0x40u);
  EXPECT_EQ(elf.sections[9].name, ".shstrtab");
  // Ten layout symbols and sixteen of the program; the null symbol that opens an ELF symbol table
  // is not among them. So main is at 10 and drawsprites at 11.
  ASSERT_EQ(elf.symbols.size(), 26u);
  const elfsymbol& draw = elf.symbols[11];
  EXPECT_EQ(draw.name, "drawsprites");
  // The reader passes the value on as stored, with bit 0 still marking Thumb code.
  EXPECT_EQ(draw.value, 0x08000301u);
  EXPECT_EQ(draw.size, 0x800u);
  EXPECT_EQ(draw.type, symfunction);
  EXPECT_EQ(draw.binding, 0u);
  EXPECT_EQ(draw.section, 1u);
  uint32_t value = 0;
  EXPECT_TRUE(symbolvalue(elf, "__iwram_end", value));
  EXPECT_EQ(value, 0x03000100u);
  EXPECT_FALSE(symbolvalue(elf, "__nothing", value));
}

TEST(Elf, RefusesDamagedFiles) {
  const bytes good = cartridge();
  const uint32_t shoff = elfbuild::sectionheaders(good);
  // Gives a copy of the good file with some bytes overwritten, so a case differs from a readable
  // file in one place. The offset is not checked against the file's size.
  auto with = [&](std::size_t at, std::vector<unsigned char> values) {
    bytes b = good;
    for (std::size_t i = 0; i < values.size(); ++i) b[at + i] = values[i];
    return b;
  };
  // The numbers are places in ELF32 structures. In the file header, 32 holds the offset of the
  // section headers, 48 their count and 50 the index of the name table. A section header takes 40
  // bytes, with the type at 4, the file offset at 16 and the link at 24; sections 7 and 9 are
  // .symtab and .shstrtab. Index 10 is one past the last section, and 51 bytes are one short of
  // the file header.
  const struct {
    const char* name;
    bytes file;
    const char* error;
  } cases[] = {
      {"empty", {}, "not an ELF file"},
      {"shorter than its header", bytes(good.begin(), good.begin() + 51), "not an ELF file"},
      {"other magic", with(1, {'X'}), "not an ELF file"},
      {"64-bit", with(4, {2}), "not a 32-bit little-endian ELF file"},
      {"big-endian", with(5, {2}), "not a 32-bit little-endian ELF file"},
      {"no sections", with(48, {0, 0}), "no section headers"},
      {"headers past the end", with(32, {0xF0, 0xFF, 0xFF, 0x7F}),
       "section headers outside the file"},
      {"headers cut short", bytes(good.begin(), good.end() - 1),
       "section headers outside the file"},
      {"name table index out of range", with(50, {10, 0}), "section headers outside the file"},
      // Section 1's offset, far past the end.
      {"a section past the end", with(shoff + 40 + 16, {0, 0, 0, 0x70}),
       "a section lies outside the file"},
      // The names' table made a .bss-like section: no bytes to read names from.
      {"names without bits", with(shoff + 9 * 40 + 4, {8}),
       "no string table for the section names"},
      // .symtab's link to itself.
      {"symbols without names", with(shoff + 7 * 40 + 24, {7}),
       "a symbol table without its string table"},
      // Section 1's name past its table.
      {"a section name past its table", with(shoff + 40, {0xFF, 0xFF, 0, 0}),
       "a section name outside its string table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    elffile elf;
    std::string error;
    EXPECT_FALSE(readelf(c.file, elf, error));
    // The exact message matters, because a damaged file refused by some other check would
    // otherwise pass as well.
    EXPECT_EQ(error, c.error);
  }
  // A symbol's name past the string table: the first symbol's name offset.
  bytes bad = good;
  // Only the low two bytes of the offset are read, which is enough while the symbol table starts
  // below 64 KiB. A much larger .text in cartridge() would break this.
  const uint32_t symtaboffset = good[shoff + 7 * 40 + 16] | good[shoff + 7 * 40 + 17] << 8;
  // A symbol takes 16 bytes, so the first 16 skip the null one. The name offset is little-endian,
  // and 0x7F in its third byte makes it at least 0x7F0000, far past the string table.
  bad[symtaboffset + 16 + 2] = 0x7F;
  elffile out;
  std::string error;
  EXPECT_FALSE(readelf(bad, out, error));
  EXPECT_EQ(error, "a symbol name outside its string table");
}

TEST(Summary, CartridgeMemoriesAndLargestSymbols) {
  const linksummary s = summarize(parsed(cartridge()));
  // Without a known layout the text would have no memory lines at all, so the test stops here
  // rather than print a long difference.
  ASSERT_TRUE(s.layoutknown);
  EXPECT_TRUE(s.cartridge);
  // Used and free come from the layout symbols: 0x08004000 - 0x08000000 is 16384 bytes of ROM, and
  // 0x40000 - 0x2000 leaves 253952 of EWRAM. Stack headroom is 0x03007F00 - 0x03000100 = 32256,
  // more than the free IWRAM because it is measured up to the stack's top. Equal sizes are ordered
  // by name, so of the five symbols with 128 bytes tiny is the one that falls off the list of ten.
  EXPECT_EQ(formatsummary("main.elf", s),
            "Build report for main.elf, a cartridge image (its code runs from ROM)\n"
            "ROM: 16384 bytes used, 33538048 bytes free of 33554432\n"
            "EWRAM: 8192 bytes used, 253952 bytes free of 262144 (the free part is malloc's "
            "heap)\n"
            "IWRAM: 256 bytes used, 31232 bytes free of 31488 that the stacks leave\n"
            "Stack headroom: 32256 bytes of IWRAM from the end of its code and data to the top "
            "of the user stack at 0x03007F00\n"
            "Largest symbols:\n"
            "  4096 bytes  buffer (EWRAM)\n"
            "  4096 bytes  font (ROM)\n"
            "  2048 bytes  drawsprites (ROM)\n"
            "  1024 bytes  sprites (EWRAM)\n"
            "   512 bytes  main (ROM)\n"
            "   512 bytes  palette (ROM)\n"
            "   128 bytes  irqtable (EWRAM)\n"
            "   128 bytes  level (EWRAM)\n"
            "   128 bytes  mix (IWRAM)\n"
            "   128 bytes  samples (IWRAM)\n");
}

TEST(Summary, MultibootAndOtherScripts) {
  // Everything in EWRAM: no ROM line; a thread-local symbol is placed by its section.
  const bytes multiboot = elfbuild::build(
      {{".text", 1, 7, 0x02000000, 0x1000}, {".tbss", 8, 0x403, 0x02001000, 0x10}}, [] {
        // The heap start of 0x02001010 gives the 4112 bytes used: 0x1000 of code and 0x10 for the
        // thread-local block. IWRAM is empty, as its end equals its origin.
        auto s = layout(0x02000000, 0x40000, 0x02001000, 0x02001010, 0x03000000);
        s.push_back({"main", 0x02000001, 0x40, 2, 1});
        // The value 0 is an offset into the thread-local block. Taken as an address it would lie
        // in no memory, so EWRAM in the report has to come from section 2.
        s.push_back({"errno", 0, 4, 6, 2});
        return s;
      }());
  EXPECT_EQ(formatsummary("game.elf", summarize(parsed(multiboot))),
            "Build report for game.elf, a multiboot image (loaded into EWRAM, it runs there)\n"
            "EWRAM: 4112 bytes used, 258032 bytes free of 262144 (the free part is malloc's "
            "heap)\n"
            "IWRAM: 0 bytes used, 31488 bytes free of 31488 that the stacks leave\n"
            "Stack headroom: 32512 bytes of IWRAM from the end of its code and data to the top "
            "of the user stack at 0x03007F00\n"
            "Largest symbols:\n"
            "  64 bytes  main (EWRAM)\n"
            "   4 bytes  errno (EWRAM)\n");

  // A script of the program's own, without the toolchain's symbols, or with values that do
  // not fit the memories they name: the symbols only.
  const std::string own =
      "Build report for own.elf\n"
      "Memory use: not known, as the link did not use this toolchain's linker script\n"
      "Largest symbols:\n"
      "  64 bytes  main\n";
  // With no layout known, the symbol lines lose the memory in brackets too, not just the lines
  // above them.
  EXPECT_EQ(formatsummary("own.elf",
                          summarize(parsed(elfbuild::build({{".text", 1, 6, 0x08000000, 0x100}},
                                                           {{"main", 0x08000000, 0x40, 2, 1}})))),
            own);
  // The last argument puts the end of IWRAM at 0x02000000, below its origin. That one value makes
  // the whole layout unknown, although the others fit, and the output is the same as with no
  // layout symbols.
  auto wrong = layout(0x02000000, 0x40000, 0x02001000, 0x02001010, 0x02000000);
  wrong.push_back({"main", 0x02000000, 0x40, 2, 1});
  EXPECT_EQ(formatsummary("own.elf", summarize(parsed(elfbuild::build(
                                         {{".text", 1, 7, 0x02000000, 0x100}}, wrong)))),
            own);
  // Even with nothing passed in, the file holds the null section and the three tables, so it still
  // reads as valid ELF.
  EXPECT_EQ(formatsummary("bare.elf", summarize(parsed(elfbuild::build({}, {})))),
            "Build report for bare.elf\n"
            "Memory use: not known, as the link did not use this toolchain's linker script\n"
            "Largest symbols: none with a size\n");
}

// What a folder holds besides the file itself: a temporary file left behind shows here.
std::vector<std::string> others(const tempfolder& folder, const std::string& name) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    if (entry.path().filename() != name) names.push_back(entry.path().filename());
  // A directory is read in no fixed order, so the names are sorted to be comparable.
  std::sort(names.begin(), names.end());
  return names;
}

mode_t modeof(const fs::path& path) {
  struct stat info;
  // lstat looks at a link itself rather than at its target. The mask drops the file type and keeps
  // the permission bits, with set-user-ID and the like.
  EXPECT_EQ(lstat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST(Files, ReplacesWholeOrKeeps) {
  tempfolder folder{"quorvelgba-linkreport"};
  const std::string path = folder / "main.map";
  std::string error;

  // A new file gets the usual permissions.
  const mode_t mask = umask(022);
  EXPECT_EQ(safewrite::replacefile(path, "first", error), safewrite::replaced::written) << error;
  // The mask belongs to the whole process, so it is put back before anything else runs. With 022
  // set, the usual 0666 becomes the 0644 expected below.
  umask(mask);
  EXPECT_EQ(readfile(path), "first");
  EXPECT_EQ(modeof(path), 0644u);

  // An existing one keeps its own.
  ASSERT_EQ(chmod(path.c_str(), 0620), 0);
  // The mode 0620 lets the group write, which a mask of 022 would take away from a new file, so
  // finding it again afterwards shows that the old file's mode was carried over.
  EXPECT_EQ(safewrite::replacefile(path, "second", error), safewrite::replaced::written) << error;
  EXPECT_EQ(readfile(path), "second");
  EXPECT_EQ(modeof(path), 0620u);
  EXPECT_TRUE(others(folder, "main.map").empty());

  // Read-only, even to root: kept as it is.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // Renaming a new file over an old one needs write permission on the folder, not on the file, and
  // root passes permission checks anyway. The mode therefore has to be looked at explicitly, and
  // the result is kept rather than failed.
  EXPECT_EQ(safewrite::replacefile(path, "third", error), safewrite::replaced::kept);
  EXPECT_EQ(error, "read-only");
  EXPECT_EQ(readfile(path), "second");
  EXPECT_EQ(modeof(path), 0444u);

  // Not a plain file: a link to one, a folder.
  const std::string link = folder / "link.map";
  ASSERT_EQ(symlink("main.map", link.c_str()), 0);
  // The target is made writable again, so that the link itself is the only reason left for the
  // refusal.
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(safewrite::replacefile(link, "fourth", error), safewrite::replaced::kept);
  EXPECT_EQ(error, "not a plain file");
  // Writing through the link would have changed this file.
  EXPECT_EQ(readfile(path), "second");
  fs::create_directory(folder / "dir.map");
  EXPECT_EQ(safewrite::replacefile(folder / "dir.map", "fifth", error), safewrite::replaced::kept);
  // The link and the folder are still there, and none of the refusals left a temporary file.
  EXPECT_EQ(others(folder, "main.map"), (std::vector<std::string>{"dir.map", "link.map"}));

  // A folder that is not there: nothing is made.
  EXPECT_EQ(safewrite::replacefile(folder / "none" / "main.map", "sixth", error),
            safewrite::replaced::failed);
  // The message names mkstemp, the step that fails when the folder for the temporary file does not
  // exist.
  EXPECT_EQ(error, "mkstemp: No such file or directory");
}

TEST(Files, ReadsWholeFiles) {
  tempfolder folder{"quorvelgba-linkreport"};
  // Random data this long holds zero bytes and line feeds, so a reader that treats it as text
  // would give a different result.
  const bytes data = randombytes(200000, 7);
  writefile(folder / "big", data);
  bytes read;
  std::string error;
  ASSERT_TRUE(readwhole(folder / "big", read, error)) << error;
  EXPECT_EQ(read, data);
  EXPECT_FALSE(readwhole(folder / "none", read, error));
  EXPECT_EQ(error, "open: No such file or directory");
  EXPECT_FALSE(readwhole(folder.path(), read, error));
  EXPECT_EQ(error, "not a regular file");
  // A FIFO with no writer and an endless device are not read at all.
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
  // Opening a FIFO to read normally waits for a writer, so a reader that did not guard against
  // that would hang here instead of failing.
  EXPECT_FALSE(readwhole(folder / "fifo", read, error));
  EXPECT_EQ(error, "not a regular file");
  // This device never reaches an end, so reading it whole would go on until memory runs out.
  EXPECT_FALSE(readwhole("/dev/zero", read, error));
  EXPECT_EQ(error, "not a regular file");
  // A bound reads only the beginning.
  ASSERT_TRUE(readwhole(folder / "big", read, error, 10)) << error;
  // The vector still held bytes from earlier reads; an exact match shows that they are replaced,
  // not added to.
  EXPECT_EQ(read, bytes(data.begin(), data.begin() + 10));
}

TEST(Report, NamedAfterTheProgram) {
  // Just the last ending of the file name is replaced, so game.tar.elf keeps its .tar. A dot in a
  // folder's name does not count, as in v1.2/program, and neither does one that starts the name:
  // .elf gets .map added.
  const struct {
    const char* elf;
    const char* report;
  } cases[] = {
      {"main.elf", "main.map"},        {"out/game.elf", "out/game.map"},     {"a.out", "a.map"},
      {"program", "program.map"},      {"v1.2/program", "v1.2/program.map"}, {".elf", ".elf.map"},
      {"game.tar.elf", "game.tar.map"}};
  for (const auto& c : cases) EXPECT_EQ(reportname(c.elf), c.report) << c.elf;
}

// The report as ld writes it beside the program: quietly, or with the line that says why not.
class Writes : public ::testing::Test {
 protected:
  // Gives a name in the test's folder as the full path that writereport takes and repeats in its
  // messages.
  std::string at(const char* name) const { return (folder / name).string(); }
  // GoogleTest makes a new fixture object for each test, so no files carry over from one to the
  // next.
  tempfolder folder{"quorvelgba-report"};
};

TEST_F(Writes, TheReportWhole) {
  writefile(folder / "main.elf", cartridge());
  const std::string map = "Memory Configuration\n\nName Origin Length\n";
  writefile(folder / "ld.map", map);
  std::string message;
  // The program is passed twice: the full path to read it, and the short name that the report's
  // first line shows.
  EXPECT_TRUE(writereport(at("ld.map"), at("main.elf"), "main.elf", at("main.map"), message))
      << message;
  EXPECT_EQ(message, "");
  // The expected text is put together by the same summary functions, whose wording the Summary
  // tests pin down. What counts here is the order: summary, heading, then the linker's map
  // unchanged.
  EXPECT_EQ(
      readfile(folder / "main.map"),
      formatsummary("main.elf", summarize(parsed(cartridge()))) + "\nThe linker's map:\n\n" + map);
}

TEST_F(Writes, NothingAndSaysWhy) {
  writefile(folder / "main.elf", cartridge());
  writefile(folder / "ld.map", "map");
  writefile(folder / "text.elf", "not an ELF file at all, only text");
  writefile(folder / "kept.map", "an older report");
  // The mode has to be set after the file is written, as a read-only file could not be filled by
  // an ordinary user.
  ASSERT_EQ(chmod((folder / "kept.map").c_str(), 0444), 0);
  // Each row breaks one thing: the output is read-only, the map or program is missing, the program
  // is not ELF, or the output's folder does not exist. A read-only output gets a sentence of its
  // own; in the other rows the message names the path that failed, the reason, and the report that
  // was not written.
  const struct {
    const char *map, *elf, *out;
    std::string message;
  } cases[] = {
      {"ld.map", "main.elf", "kept.map",
       at("kept.map") + " is read-only: it was left as it is, without this link's report"},
      {"none.map", "main.elf", "out.map",
       at("none.map") + ": open: No such file or directory; " + at("out.map") + " was not written"},
      {"ld.map", "none.elf", "out.map",
       at("none.elf") + ": open: No such file or directory; " + at("out.map") + " was not written"},
      {"ld.map", "text.elf", "out.map",
       at("text.elf") + ": not an ELF file; " + at("out.map") + " was not written"},
      {"ld.map", "main.elf", "none/out.map",
       at("none/out.map") + ": mkstemp: No such file or directory; " + at("none/out.map") +
           " was not written"},
  };
  // One snapshot serves all the rows, since each must leave the folder exactly as it found it. It
  // would also show a partial out.map, a leftover temporary file or a changed kept.map.
  const auto before = snapshot(folder.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    std::string message;
    // The row's names become full paths here, apart from the short program name, which none of
    // these messages use.
    EXPECT_FALSE(writereport(at(c.map), at(c.elf), c.elf, at(c.out), message));
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(snapshot(folder.path()), before);
  }
}

}  // namespace

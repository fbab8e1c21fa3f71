// QuorvelGBA tests - copies and fills of hardware memory: which ones the compiler keeps as
// calls of the C library's routines and which it expands itself (compile-only, from the
// assembly), and save RAM copies that read back in mGBA.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/support.h"
#include "toolchaintest.h"

using namespace testsupport;
using namespace toolchaintest;

namespace {

const char* const declarations =
    "#include <string.h>\n"
    "typedef unsigned char u8; typedef unsigned short u16;\n"
    "#define SRAM ((u8 *)0x0E000000)\n"
    "struct scores { char name[16]; int score[2]; } table, back;\n"
    "struct sprite { u16 attr0, attr1, attr2, fill; } sprite;\n"
    "struct palette { u16 colour[16]; } palette;\n"
    "u8 *save = (u8 *)0x0E000000;\n"
    "char bytes[9];\n"
    "u16 level;\n"
    "static inline void put(void *to, const void *from, unsigned n) { memcpy(to, from, n); }\n";

// A store with mnemonic `m` whose base register is not the stack pointer; word moves.
#define STORE(m) "\t" m "\t[^\n]*\\[(r[0-9]+|ip|lr)[\\],]"
#define WORDMOVES "\t(ldm|stm)[a-z]*\t"

struct copycase {
  const char* body;      // of a function (u8 *s, unsigned n, u16 v)
  const char* callee;    // the routine it calls; null when it is GCC's choice, as without
                         // the part
  const char* never;     // instructions the function must not have (a regex), or ""
};

const copycase copycases[] = {
    // Save RAM: always a call, never a word or halfword move.
    {"memcpy((void *)0x0E000000, &table, sizeof table);", "__gba_memcpy", WORDMOVES},
    {"memcpy(&back, SRAM + 0x40, sizeof back);", "__gba_memcpy", WORDMOVES},
    {"*(struct scores *)SRAM = table;", "__gba_memcpy", WORDMOVES},
    {"back = *(struct scores *)(SRAM + 24);", "__gba_memcpy", WORDMOVES},
    {"memcpy(SRAM + 8, &v, 2);", "__gba_memcpy", STORE("strh")},
    {"memcpy(&level, SRAM + 8, 2);", "__gba_memcpy", STORE("strh")},
    {"u8 *p = SRAM + 0x100; memcpy(p, &v, 2);", "__gba_memcpy", STORE("strh")},
    {"memcpy(save + 4, &table, 4);", "__gba_memcpy", STORE("str")},
    {"memset(SRAM, 0, 16);", "__gba_memset", STORE("str") "|" WORDMOVES},
    {"memset(save, 0xFF, n);", "__gba_memset", ""},
    {"put(SRAM + 16, &table, 4);", "__gba_memcpy", STORE("str")},
    {"strcpy((char *)SRAM, \"abc\");", "__gba_memcpy", STORE("str")},
    {"memmove(SRAM + 1, SRAM, 8);", "__gba_memmove", ""},
    // Palette RAM, VRAM and OAM: a call where GCC would store bytes.
    {"memcpy((u8 *)0x06000001, s, 3);", "__gba_memcpy", STORE("strb")},
    {"u8 *p = (u8 *)0x06000001; memcpy(p, &v, 1);", "__gba_memcpy", STORE("strb")},
    {"memcpy((void *)0x06000000, bytes, 8);", "__gba_memcpy", STORE("strb")},
    {"memset((void *)0x05000001, 0, 4);", "__gba_memset", STORE("strb")},
    {"put((u8 *)0x07000000 + 3, s, 2);", "__gba_memcpy", STORE("strb")},
    // ... and GCC's own choice where it copies by halfwords or words, or calls the library.
    {"memset((void *)0x07000000, 0, 8);", nullptr, STORE("strb")},
    {"*(struct sprite *)0x07000008 = sprite;", nullptr, STORE("strb")},
    {"*(struct sprite *)0x07000000 = (struct sprite){0};", nullptr, STORE("strb")},
    {"memcpy((void *)0x05000000, &palette, sizeof palette);", nullptr, STORE("strb")},
    {"memcpy((void *)0x06000000, &v, 2);", nullptr, STORE("strb")},
    // Reading them takes any width; a size not known leaves the library call as it is.
    {"memcpy(s, (void *)0x06000000, 3);", nullptr, ""},
    {"memcpy((void *)0x06000000, s, n);", nullptr, ""},
};

// The callees of `text` that are copy or fill routines.
std::vector<std::string> copyroutines(const std::string& text) {
  std::vector<std::string> names;
  static const std::regex call("\tbl?\t((__gba_)?mem(cpy|move|set))\n");
  for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

// Each copy or fill of hardware memory either calls the library's routine or is expanded
// by GCC with the widths that memory takes; turned off, the plugin leaves GCC's choice.
TEST(PluginCopies, HardwareMemoryIsCopiedWithTheWidthsItTakes) {
  std::string source = declarations;
  size_t n = sizeof copycases / sizeof copycases[0];
  for (size_t i = 0; i < n; ++i) {
    source += "void f" + std::to_string(i) + "(u8 *s, unsigned n, u16 v) {\n  " +
              copycases[i].body + "\n}\n";
  }
  std::string text = assembly(source);
  std::string without = assembly(source, {"-fplugin-arg-gbaplugin-disable=copies"});
  size_t differ = 0;
  for (size_t i = 0; i < n; ++i) {
    const copycase& c = copycases[i];
    std::string name = "f" + std::to_string(i);
    std::string code = function(text, name);
    ASSERT_NE(code, "") << c.body;
    std::string gccs = function(without, name);
    if (c.callee) {
      EXPECT_EQ(copyroutines(code), std::vector<std::string>{c.callee}) << c.body << "\n" << code;
      differ += code != gccs;
    } else {
      EXPECT_EQ(code, gccs) << c.body;
    }
    if (*c.never) {
      EXPECT_FALSE(std::regex_search(code, std::regex(c.never))) << c.body << "\n" << code;
    }
  }
  // Without the part GCC expands or folds most of the calls its own way.
  EXPECT_GT(differ, n / 2);
}

// A loop that GCC itself turns into memset or memcpy: the volatile part keeps a loop over
// hardware memory a loop; without it, the memset that GCC makes of one to save RAM is a call
// of the library's routine as well.
TEST(PluginCopies, LoopsThatGccMakesCopiesOfFollowTheSameRules) {
  const std::string source =
      "typedef unsigned char u8;\n"
      "void clear(void) { for (int i = 0; i < 64; i++) ((u8 *)0x0E000000)[i] = 0; }\n";
  const std::string volatileoff = "-fplugin-arg-gbaplugin-disable=volatile";
  std::string kept = function(assembly(source, {"-O3"}), "clear");
  std::string called = function(assembly(source, {"-O3", volatileoff}), "clear");
  std::string gccs = function(
      assembly(source, {"-O3", volatileoff, "-fplugin-arg-gbaplugin-disable=copies"}), "clear");
  EXPECT_EQ(copyroutines(kept), std::vector<std::string>{}) << kept;
  EXPECT_TRUE(std::regex_search(kept, std::regex(STORE("strb")))) << kept;
  EXPECT_EQ(copyroutines(called), std::vector<std::string>{"__gba_memset"}) << called;
  EXPECT_EQ(copyroutines(gccs), std::vector<std::string>{"memset"}) << gccs;
}

// Copies of plain memory, and code that copies nothing, compile as without the part.
TEST(PluginCopies, PlainMemoryIsLeftAlone) {
  const std::string source = std::string(declarations) +
                             "void plain(u8 *s, unsigned n) {\n"
                             "  memcpy(&back, &table, sizeof table);\n"
                             "  memcpy(bytes, s, 4);\n"
                             "  memset(bytes, 0, n);\n"
                             "  put(bytes + 2, &level, 2);\n"
                             "  back = table;\n"
                             "  for (unsigned i = 0; i < n; i++) s[i] = 0;\n"
                             "}\n";
  EXPECT_EQ(assembly(source), assembly(source, {"-fplugin-arg-gbaplugin-disable=copies"}));
}

// Save RAM written with memcpy, a struct copy, memset, a two-byte copy, an inlined helper
// and strcpy reads back in mGBA, byte for byte, and so do VRAM, palette RAM and OAM copied
// and filled at odd addresses; without the part most of it does not. The copies to OAM and
// VRAM that GCC does itself work either way.
TEST(PluginCopies, CopiesReadBackInMgba) {
  for (bool part : {true, false}) {
    fs::path dir = fixture("hardwarecopies");
    std::vector<std::string> flags;
    if (!part) {
      flags.push_back("-fplugin-arg-gbaplugin-disable=copies");
    }
    int status = 0;
    std::string out = buildastool(dir, &status, flags);
    ASSERT_EQ(status, 0) << out;
    auto gba = boot(dir / "main.gba", bootmode::multiboot);
    if (!gba->ok()) {
      continue;
    }
    gba->frames(10);
    std::string lines;
    for (const debugmessage& m : gba->debuglog()) {
      lines += m.text + "\n";
    }
    const std::string good =
        "memcpy table ok\nstruct copy ok\nmemset ok\ntwo bytes ok\ninlined helper ok\n"
        "strcpy ok\nVRAM odd copy ok\npalette odd fill ok\nOAM odd copy ok\nOAM clear ok\n"
        "VRAM halfword ok\ndone\n";
    // The table as the program saved it: its name, then its two scores in little-endian.
    const unsigned char saved[] = {'Q', 'U', 'O', 'R', 'V', 'E', 'L', 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0x15, 0xCD, 0x5B, 0x07, 0xD6, 0xFF, 0xFF, 0xFF};
    bool same = true;
    for (unsigned i = 0; i < sizeof saved; ++i) {
      same &= (gba->read16(0x0E000000 + i) & 0xFF) == saved[i];
    }
    if (part) {
      EXPECT_EQ(lines, good);
      EXPECT_TRUE(same);
    } else {
      EXPECT_NE(lines, good);
      EXPECT_NE(lines.find("palette odd fill WRONG\n"), std::string::npos) << lines;
      EXPECT_NE(lines.find("OAM clear ok\nVRAM halfword ok\n"), std::string::npos) << lines;
      EXPECT_FALSE(same);
    }
  }
}

}  // namespace

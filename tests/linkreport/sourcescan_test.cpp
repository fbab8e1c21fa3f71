// linkreport tests - what the search of a project's sources reads from text: ld's missing
// symbols, whole-identifier mentions, an assembly source's definitions, data folders.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sourcescan.h"

namespace {

TEST(MissingSymbols, EveryReferrerOnceInOrder) {
  // From C sources, an object from a temporary folder, the start-up code (main), with and
  // without ld's name before the message.
  const std::string messages =
      "arm-none-eabi-ld: main.o: in function `main':\n"
      "main.c:(.text.startup+0x4): undefined reference to `plot'\n"
      "arm-none-eabi-ld: main.c:(.text.startup+0x8): undefined reference to `score'\n"
      "arm-none-eabi-ld: main.c:(.text.startup+0xc): undefined reference to `plot'\n"
      "/tmp/quorvelgba-sources.X/1.o: in function `draw':\n"
      "(.text+0x10): undefined reference to `asm_fill'\n"
      "arm-none-eabi-ld: /c/devkitadv/lib/gba/gba_crt.o: in function `_start':\n"
      "(.text+0x40): undefined reference to `main'\n"
      "arm-none-eabi-ld: main.c:(.text+0x2): undefined reference to `'\n"
      "collect2: error: ld returned 1 exit status\n";
  // The vector compares order too: `plot` is reported twice but stays at its first place, and
  // `main` comes last. The empty name adds no entry, nor does `draw`, which is quoted only as the
  // place of a reference.
  EXPECT_EQ(missingsymbols(messages),
            (std::vector<std::string>{"plot", "score", "asm_fill", "main"}));
  // A quoted symbol is not enough; the message has to be an undefined reference.
  EXPECT_TRUE(missingsymbols("main.c:12: multiple definition of `x'\n").empty());
}

TEST(Mentions, WholeIdentifiersOnly) {
  // The underscore in `plot_x` continues the identifier, so `plot` is not found there. An empty
  // name counts as found nowhere, though a plain substring search would find it in every text.
  const struct {
    const char* text;
    const char* name;
    bool found;
  } cases[] = {
      {"void plot(int x)", "plot", true},     {"plot", "plot", true},
      {"\tbl plot\n", "plot", true},          {"void plotpixel(void)", "plot", false},
      {"void myplot(void)", "plot", false},   {"int plot_x;", "plot", false},
      {"a.plot = 1; plot(2);", "plot", true}, {"anything", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(mentions(c.text, c.name), c.found) << c.text;
}

TEST(AsmDefinitions, LabelsAndGlobalNames) {
  // The labels in the three comment styles must not count, even on the second line of a block
  // comment, while one after a `;` separator does.
  const std::string source =
      "\t.text\n"
      "\t.global asm_fill, asm_copy\n"
      "\t.globl\tCollision\n"
      "@ notalabel: in a comment\n"
      "/* hidden:\n   nor: this */\n"
      "asm_fill:\tmov r0, #0 @ tail: comment\n"
      "  .L1: bx lr ; local2: nop\n"
      "\tldr r0, =value  // after: this\n"
      "\t.word 0\n";
  // `asm_copy` and `Collision` have no label here, so the global directive alone is enough.
  // `value` is only used, never defined.
  EXPECT_EQ(asmdefinitions(source),
            (std::set<std::string>{"asm_fill", "asm_copy", "Collision", ".L1", "local2"}));
}

TEST(DataFolders, KnownNamesWithoutCase) {
  for (const char* name : {"resources", "Data", "GFX", "graphics", "sfx", "music"})
    EXPECT_TRUE(datafolder(name)) << name;
  // `datas` starts with a known name, so a prefix match would wrongly accept it.
  for (const char* name : {"src", "include", "akberg-tankgba", "datas", ""})
    EXPECT_FALSE(datafolder(name)) << name;
}

}  // namespace

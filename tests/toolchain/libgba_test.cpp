// QuorvelGBA tests - libgba in drive C: programs that use its console, interrupts, BIOS calls
// and key state run in mGBA, built for ARM and Thumb callers; every libgba identifier of
// the published programs' list compiles and links from its own header.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/support.h"
#include "toolchaintest.h"

using namespace testsupport;
using namespace toolchaintest;

namespace {

// How a fixture's main.c is compiled: as the tool does (ARM), or as Thumb.
struct callercase {
  const char* name;
  std::vector<std::string> flags;
};
const callercase callers[] = {{"ARM", {}}, {"Thumb", {"-mthumb"}}};

// Builds fixture `name` as `caller` says; the folder, or empty with a failure.
fs::path build(const std::string& name, const callercase& caller) {
  fs::path dir = fixture(name);
  int status = -1;
  std::string out = buildastool(dir, &status, caller.flags);
  EXPECT_EQ(status, 0) << caller.name << "\n" << out;
  return status == 0 ? dir : fs::path();
}

uint32_t address(const std::map<std::string, symbol>& table, const std::string& name) {
  auto found = table.find(name);
  EXPECT_NE(found, table.end()) << "no symbol " << name;
  return found == table.end() ? 0 : found->second.address;
}

// consoleDemoInit's backdrop, RGB8(58, 110, 165), written out.
constexpr uint16_t consolebackdrop = 7 | 13 << 5 | 20 << 10;

// The console: which of its 30 x 20 cells show text (any pixel not the backdrop, which is
// consoleDemoInit's unless a program sets its own),
// one string of 30 characters per row, '#' for a cell with text, '.' for an empty one.
std::vector<std::string> cells(gbarun& gba, uint16_t backdrop = consolebackdrop) {
  std::vector<std::string> rows(20, std::string(30, '.'));
  for (unsigned y = 0; y < 160; ++y) {
    for (unsigned x = 0; x < 240; ++x) {
      if (!samecolor(gba.pixel(x, y), gbacolor(backdrop))) {
        rows[y / 8][x / 8] = '#';
      }
    }
  }
  return rows;
}

// The pixels of one cell, a bit per pixel.
uint64_t cellpixels(gbarun& gba, unsigned row, unsigned column) {
  uint64_t bits = 0;
  for (unsigned y = 0; y < 8; ++y) {
    for (unsigned x = 0; x < 8; ++x) {
      if (!samecolor(gba.pixel(column * 8 + x, row * 8 + y), gbacolor(consolebackdrop))) {
        bits |= uint64_t(1) << (y * 8 + x);
      }
    }
  }
  return bits;
}

// Rows of '.' with text at (row, column, length) runs.
std::vector<std::string> screen(const std::vector<std::vector<unsigned>>& runs) {
  std::vector<std::string> rows(20, std::string(30, '.'));
  for (const auto& run : runs) {
    for (unsigned i = 0; i < run[2]; ++i) {
      rows[run[0]][run[1] + i] = '#';
    }
  }
  return rows;
}

std::string joined(const std::vector<std::string>& rows) {
  std::string s;
  for (const std::string& row : rows) s += row + "\n";
  return s;
}

// Names the case in ctest's list instead of dumping its bytes.
void PrintTo(const callercase& c, std::ostream* os) { *os << c.name; }

class Libgba : public ::testing::TestWithParam<callercase> {};

// consoleDemoInit takes stdout to the screen: each escape puts the cursor where the
// console's documentation says (rows and columns from 0), the text is white on the blue backdrop, a
// line at the bottom scrolls the screen up and one longer than 30 columns wraps; stdout
// before it and stderr after it are in the debug log at their levels.
TEST_P(Libgba, ConsoleDrawsStdoutWithItsEscapes) {
  fs::path dir = build("libgbaconsole", GetParam());
  if (dir.empty()) return;
  auto table = symbols(dir / "main.elf");
  auto gba = boot(dir / "main.gba", bootmode::multiboot);
  ASSERT_TRUE(gba->ok()) << gba->error();
  uint32_t step = address(table, "step");
  gba->frames(10);
  ASSERT_EQ(gba->read32(step), 1u) << "VBlankIntrWait did not return, or the program stopped";
  EXPECT_EQ(joined(cells(*gba)), joined(screen({{3, 11, 1},
                                                {5, 10, 1},
                                                {6, 8, 1},
                                                {6, 12, 1},
                                                {6, 17, 1},
                                                {10, 0, 2},
                                                {12, 3, 4},
                                                {19, 0, 5}})));
  // White text; each digit of 12345 its own glyph.
  std::set<uint64_t> digits;
  for (unsigned column = 0; column < 5; ++column) digits.insert(cellpixels(*gba, 19, column));
  EXPECT_EQ(digits.size(), 5u);
  unsigned white = 0;
  for (unsigned x = 0; x < 8; ++x) {
    for (unsigned y = 0; y < 8; ++y) {
      white += samecolor(gba->pixel(80 + x, 40 + y), gbacolor(0x7FFF)) ? 1 : 0;
    }
  }
  EXPECT_GT(white, 0u) << "the X at row 5, column 10";
  uint64_t x = cellpixels(*gba, 5, 10);

  gba->frames(30);
  ASSERT_EQ(gba->read32(step), 2u);
  EXPECT_EQ(joined(cells(*gba)), joined(screen({{1, 11, 1},
                                                {3, 10, 1},
                                                {4, 8, 1},
                                                {4, 12, 1},
                                                {4, 17, 1},
                                                {8, 0, 2},
                                                {10, 3, 4},
                                                {17, 0, 5},
                                                {18, 0, 30},
                                                {19, 0, 4}})));
  EXPECT_EQ(cellpixels(*gba, 3, 10), x) << "the X scrolled up two rows";
  // The digits wrapped onto the last row are the first four of the row above.
  for (unsigned column = 0; column < 4; ++column) {
    EXPECT_EQ(cellpixels(*gba, 19, column), cellpixels(*gba, 18, column)) << column;
  }

  std::vector<std::string> warnings, errors;
  for (const debugmessage& m : gba->debuglog()) {
    if (m.level == loglevel::warn) warnings.push_back(m.text);
    if (m.level == loglevel::error) errors.push_back(m.text);
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"before the console"});
  EXPECT_EQ(errors, std::vector<std::string>{"after the console"});
}

// consoleInit draws with a program's own font on the background, blocks and palette it is
// given.
TEST_P(Libgba, ConsoleInitTakesAFontAndPlace) {
  fs::path dir = build("libgbaconsolefont", GetParam());
  if (dir.empty()) return;
  auto gba = boot(dir / "main.gba", bootmode::multiboot);
  ASSERT_TRUE(gba->ok()) << gba->error();
  gba->frames(5);
  // The program leaves the backdrop black.
  EXPECT_EQ(joined(cells(*gba, 0)), joined(screen({{2, 4, 2}})));
  for (unsigned y = 16; y < 24; ++y) {
    for (unsigned x = 32; x < 48; ++x) {
      EXPECT_TRUE(samecolor(gba->pixel(x, y), gbacolor(0x001F))) << x << "," << y;
    }
  }
  EXPECT_EQ(gba->read16(0x0400000A), 2 << 2 | 28 << 8) << "BG1CNT";
}

// irqSet's handlers run for their interrupts, the VBlank one interrupted by the timer's
// (libgba's handlers nest), VBlankIntrWait returns once a frame, and an interrupt whose
// handler irqClear took away is still acknowledged.
TEST_P(Libgba, InterruptsCallTheirHandlers) {
  fs::path dir = build("libgbairq", GetParam());
  if (dir.empty()) return;
  auto table = symbols(dir / "main.elf");
  for (bootmode mode : bothmodes) {
    auto gba = boot(dir / "main.gba", mode);
    ASSERT_TRUE(gba->ok()) << gba->error();
    auto value = [&](const char* name) { return gba->read32(address(table, name)); };
    const char* how = modename(mode);
    gba->frames(10);
    uint32_t frames0 = value("frames"), vblanks0 = value("vblanks"), timers0 = value("timers");
    gba->frames(30);
    uint32_t frames = value("frames") - frames0, vblanks = value("vblanks") - vblanks0;
    EXPECT_NEAR(double(frames), 30.0, 1.0) << how;
    EXPECT_NEAR(double(vblanks), 30.0, 1.0) << how;
    // 280896 cycles a frame, 16384 a timer interrupt.
    EXPECT_NEAR(double(value("timers") - timers0), 30 * 280896 / 16384.0, 3.0) << how;
    EXPECT_GE(value("nested"), vblanks0 + vblanks - 2) << how;
    gba->frames(60);
    EXPECT_EQ(value("timers"), value("timersatclear")) << how << ": the handler still ran";
    EXPECT_GT(value("timersatclear"), 0u) << how;
    EXPECT_GE(value("frames"), 95u) << how << ": VBlankIntrWait stopped returning";
  }
}

// The BIOS calls give the results GBATEK documents, called from ARM and from Thumb code.
TEST_P(Libgba, BiosCallsReturnTheirResults) {
  fs::path dir = build("libgbabios", GetParam());
  if (dir.empty()) return;
  auto table = symbols(dir / "main.elf");
  auto gba = boot(dir / "main.gba", bootmode::multiboot);
  ASSERT_TRUE(gba->ok()) << gba->error();
  gba->frames(10);
  auto word = [&](const char* name, unsigned i = 0) {
    return gba->read32(address(table, name) + 4 * i);
  };
  ASSERT_EQ(word("finished"), 1u);
  EXPECT_EQ(int32_t(word("quotient")), -14);
  EXPECT_EQ(int32_t(word("remainder")), -2);
  EXPECT_EQ(word("absolute"), 14u);
  EXPECT_EQ(int32_t(word("armquotient")), 111);
  EXPECT_EQ(int32_t(word("armremainder")), 1);
  EXPECT_EQ(word("root"), 100u);
  EXPECT_EQ(word("bigroot"), 46340u);
  const uint32_t quarter[4] = {0, 0x4000, 0x8000, 0xC000};
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_NEAR(double(word("angles", i)), double(quarter[i]), 16.0) << "ArcTan2 " << i;
  }
  EXPECT_EQ(word("arctan"), 0u);
  for (unsigned i = 0; i < 16; ++i) {
    EXPECT_EQ(gba->read16(address(table, "filled") + 2 * i), 0x1234) << "CpuSet " << i;
    EXPECT_EQ(word("copied", i), 0x01010101u * (i + 1)) << "CpuFastSet " << i;
  }
  std::string lz, rl;
  for (unsigned i = 0; i < 12; ++i) lz += char(gba->read8(address(table, "unpacked") + i));
  for (unsigned i = 0; i < 8; ++i) rl += char(gba->read8(address(table, "runs") + i));
  EXPECT_EQ(lz, "abcabcabcabc");
  EXPECT_EQ(rl, "xywzzzzz");
  // Each source bit, lowest first, a 4-bit unit of its own.
  const uint8_t packed[2] = {0xA5, 0x0F};
  for (unsigned w = 0; w < 2; ++w) {
    uint32_t expect = 0;
    for (unsigned b = 0; b < 8; ++b) expect |= uint32_t((packed[w] >> b) & 1) << (4 * b);
    EXPECT_EQ(word("bits", w), expect) << "BitUnPack " << w;
  }
  const int16_t identity[4] = {0x100, 0, 0, 0x100};
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_EQ(int16_t(gba->read16(address(table, "identity") + 2 * i)), identity[i]) << i;
    EXPECT_EQ(int16_t(gba->read16(address(table, "bg") + 2 * i)), identity[i]) << i;
  }
  // The screen point (120, 80) shows the texture's (64, 32): the reference point is their
  // difference, 8 fraction bits.
  EXPECT_EQ(int32_t(word("bg", 2)), (64 - 120) * 256);
  EXPECT_EQ(int32_t(word("bg", 3)), (32 - 80) * 256);
}

// Keys from scanKeys over frames: held while held, down on the first frame, up on the
// first frame after, repeating after setRepeat's delay and then at its rate.
TEST_P(Libgba, KeysFollowTheScans) {
  fs::path dir = build("libgbakeys", GetParam());
  if (dir.empty()) return;
  auto table = symbols(dir / "main.elf");
  auto gba = boot(dir / "main.gba", bootmode::multiboot);
  ASSERT_TRUE(gba->ok()) << gba->error();
  const uint16_t a = 1, up = 1 << 6;
  gba->frames(20);
  gba->keys(a);
  gba->frames(40);
  gba->keys(a | up);
  gba->frames(20);
  gba->keys(up);
  gba->frames(20);
  gba->keys(0);
  gba->frames(20);
  auto at = [&](const char* name, unsigned frame) {
    return gba->read16(address(table, name) + 2 * frame);
  };
  ASSERT_GE(gba->read32(address(table, "frame")), 110u);
  unsigned first = 0;
  while (first < 200 && !(at("held", first) & a)) ++first;
  ASSERT_GT(first, 10u);
  ASSERT_LT(first, 30u);
  // A held from `first` for 60 frames, Up from `first + 40` for 40.
  for (unsigned f = first - 5; f < first + 100; ++f) {
    uint16_t held =
        (f >= first && f < first + 60 ? a : 0) | (f >= first + 40 && f < first + 80 ? up : 0);
    EXPECT_EQ(at("held", f), held) << f - first;
    uint16_t down = (f == first ? a : 0) | (f == first + 40 ? up : 0);
    EXPECT_EQ(at("down", f), down) << f - first;
    uint16_t released = (f == first + 60 ? a : 0) | (f == first + 80 ? up : 0);
    EXPECT_EQ(at("up", f), released) << f - first;
  }
  // A repeats at first + 10, 15, ..., 35; Up's press restarts the delay: both repeat at
  // first + 50 and 55; after A's release Up alone, at 65, 70, 75.
  std::map<unsigned, uint16_t> repeats = {{0, a}, {40, up}};
  for (unsigned t = 10; t < 40; t += 5) repeats[t] = a;
  repeats[50] = repeats[55] = a | up;
  for (unsigned t = 60; t < 80; t += 5) repeats[t] = up;
  for (unsigned f = first; f < first + 100; ++f) {
    auto r = repeats.find(f - first);
    EXPECT_EQ(at("repeat", f), r == repeats.end() ? 0 : r->second) << f - first;
  }
}

// IWRAM_CODE and EWRAM_CODE functions run from their RAMs, IWRAM_DATA and EWRAM_DATA
// variables start with their values there, and EWRAM_BSS ones start zeroed, in both layouts.
TEST_P(Libgba, SectionAttributesPlaceCodeAndData) {
  fs::path dir = build("libgbasections", GetParam());
  if (dir.empty()) return;
  auto table = symbols(dir / "main.elf");
  auto in = [&](const char* name, uint32_t ram) { return address(table, name) >> 24 == ram; };
  EXPECT_TRUE(in("twice", 3) && in("iwramvalue", 3) && in("iwramtable", 3));
  EXPECT_TRUE(in("thrice", 2) && in("ewramvalue", 2) && in("ewramzero", 2));
  uint32_t zero = address(table, "ewramzero");
  EXPECT_GE(zero, address(table, "__bss_start"));
  EXPECT_LT(zero, address(table, "__bss_end"));
  for (bootmode mode : bothmodes) {
    auto gba = boot(dir / "main.gba", mode);
    ASSERT_TRUE(gba->ok()) << gba->error();
    gba->frames(5);
    ASSERT_EQ(gba->read32(address(table, "finished")), 1u) << modename(mode);
    const int32_t expect[6] = {42, 15, 1234, 5, 5678, 0};
    for (unsigned i = 0; i < 6; ++i) {
      EXPECT_EQ(int32_t(gba->read32(address(table, "results") + 4 * i)), expect[i])
          << modename(mode) << " " << i;
    }
  }
}

// SoftReset restarts the program where its flag says: EWRAM for a multiboot image, the
// cartridge for a cartridge one.
TEST_P(Libgba, SoftResetRestartsTheProgram) {
  fs::path dir = build("libgbareset", GetParam());
  if (dir.empty()) return;
  for (bootmode mode : bothmodes) {
    auto gba = boot(dir / "main.gba", mode);
    ASSERT_TRUE(gba->ok()) << gba->error();
    gba->frames(10);
    EXPECT_EQ(gba->read32(0x0203FFF0), 0x5EB007u) << modename(mode);
    EXPECT_EQ(gba->read32(0x0203FFF4), 0x600Du) << modename(mode);
  }
}

// FadeToBlack and FadeToPalette step palette RAM to their target, one step a frame for as
// many frames as they are given, and return with the target in place.
TEST_P(Libgba, FadesReachTheirTargetInTheirFrames) {
  fs::path dir = build("libgbafade", GetParam());
  if (dir.empty()) return;
  auto table = symbols(dir / "main.elf");
  auto gba = boot(dir / "main.gba", bootmode::multiboot);
  ASSERT_TRUE(gba->ok()) << gba->error();
  gba->frames(30);
  EXPECT_EQ(gba->read32(address(table, "blackat")), 8u);
  EXPECT_EQ(gba->read32(address(table, "targetat")), 12u);
  // Colour 1 started as (31, 16, 8); as the fourth frame starts, three of the eight steps
  // to black are done and each channel keeps 5/8 of itself.
  uint16_t halfway = gba->read16(address(table, "halfway"));
  EXPECT_NEAR(halfway & 31, 31 * 5 / 8.0, 1.0) << std::hex << halfway;
  EXPECT_NEAR((halfway >> 5) & 31, 16 * 5 / 8.0, 1.0) << std::hex << halfway;
  EXPECT_NEAR((halfway >> 10) & 31, 8 * 5 / 8.0, 1.0) << std::hex << halfway;
  for (unsigned i = 0; i < 512; ++i) {
    uint16_t expect = i < 256 ? uint16_t((i & 31) << 5) : uint16_t(0x7FFF);
    ASSERT_EQ(gba->read16(0x05000000 + 2 * i), expect) << i;
  }
}

// A tutorial's first sprite (libgbasprite): tiles and palette copied in by DMA, an OAM
// shadow copied each frame, moved by the D-pad through keysHeld() and flipped by A.
TEST_P(Libgba, SpriteMovesWithTheKeys) {
  fs::path dir = build("libgbasprite", GetParam());
  if (dir.empty()) return;
  auto table = symbols(dir / "main.elf");
  auto gba = boot(dir / "main.gba", bootmode::multiboot);
  ASSERT_TRUE(gba->ok()) << gba->error();
  gba->frames(10);
  ASSERT_EQ(gba->read32(address(table, "finished")), 1u);
  const uint32_t red = gbacolor(0x001F), green = gbacolor(0x03E0), blue = gbacolor(0x7C00);
  // The box's left edge on row y: the first pixel of the screen's row that is not black.
  auto left = [&](unsigned y) {
    for (unsigned x = 0; x < 240; ++x)
      if (!samecolor(gba->pixel(x, y), gbacolor(0))) return x;
    return 999u;
  };
  auto expectbox = [&](unsigned x, unsigned y, bool flipped, const char* when) {
    EXPECT_EQ(left(y), x) << when;
    EXPECT_TRUE(samecolor(gba->pixel(x, y), flipped ? green : red)) << when;
    EXPECT_TRUE(samecolor(gba->pixel(x + 8, y), flipped ? red : green)) << when;
    EXPECT_TRUE(samecolor(gba->pixel(flipped ? x : x + 15, y + 15), blue)) << when;
    EXPECT_TRUE(samecolor(gba->pixel(x + 16, y), gbacolor(0))) << when;
    EXPECT_TRUE(samecolor(gba->pixel(x, y + 16), gbacolor(0))) << when;
  };
  expectbox(100, 60, false, "at the start");
  const uint32_t right = 1 << 4, down = 1 << 7, a = 1;
  gba->keys(right);
  gba->frames(10);
  gba->keys(0);
  gba->frames(2);
  unsigned x = left(61);
  EXPECT_GE(x, 118u);
  EXPECT_LE(x, 122u);
  EXPECT_EQ(x % 2, 0u);
  gba->keys(down | a);
  gba->frames(5);
  gba->keys(0);
  gba->frames(2);
  unsigned y = 60;
  while (y < 160 && left(y) != x) ++y;
  EXPECT_GE(y, 66u);
  EXPECT_LE(y, 70u);
  expectbox(x, y, true, "moved down and flipped once");
}

INSTANTIATE_TEST_SUITE_P(Callers, Libgba, ::testing::ValuesIn(callers),
                         [](const ::testing::TestParamInfo<callercase>& info) {
                           return std::string(info.param.name);
                         });

// The header of each libgba module drive C has.
const std::map<std::string, std::string> libgbaheaders = {
    {"base", "gba_base.h"},
    {"console", "gba_console.h"},
    {"fade", "fade.h"},
    {"input", "gba_input.h"},
    {"interrupt", "gba_interrupt.h"},
    {"sprites", "gba_sprites.h"},
    {"systemcalls", "gba_systemcalls.h"},
    {"types", "gba_types.h"},
    {"video", "gba_video.h"},
};
// The modules drive C lacks, by their headers: a program that includes one gets the hint.
const std::map<std::string, std::string> libgbamissing = {
    {"BoyScout", "BoyScout.h"}, {"mappy", "mappy.h"}, {"xcomms", "xcomms.h"}};

// A use of each identifier as the published programs use it: statements in main, where
// `sink` takes values.
const std::map<std::string, std::string> uses = {
    {"VRAM", "((u16 *)VRAM)[0] = 1;"},
    {"consoleDemoInit", "consoleDemoInit();"},
    {"FadeToPalette", "FadeToPalette((const u16 *)0x05000000, 2);"},
    {"FadeToBlack", "FadeToBlack(2);"},
    {"scanKeys", "scanKeys();"},
    {"keysDown", "sink = keysDown();"},
    {"keysHeld", "sink = keysHeld();"},
    {"keysUp", "sink = keysUp();"},
    {"REG_KEYINPUT", "sink = REG_KEYINPUT;"},
    {"irqInit", "irqInit();"},
    {"irqEnable", "irqEnable(IRQ_VBLANK);"},
    {"irqSet", "irqSet(IRQ_VBLANK, handler);"},
    {"REG_IME", "REG_IME = 1;"},
    {"OBJ_BASE_ADR", "((u16 *)OBJ_BASE_ADR)[0] = 1;"},
    {"SPRITE_SHAPES", "SPRITE_SHAPES shape = WIDE; sink = shape;"},
    {"SPRITE_SIZECODE", "SPRITE_SIZECODE code = Sprite_64x64; sink = code;"},
    {"VBlankIntrWait", "VBlankIntrWait();"},
    {"u8", "u8 v = 1; sink = v;"},
    {"u16", "u16 v = 1; sink = v;"},
    {"u32", "u32 v = 1; sink = v;"},
    {"s32", "s32 v = -1; sink = v;"},
    {"vu16", "vu16 v = 1; sink = v;"},
    {"bool/true/false (stdbool.h through the types header)", "bool b = true; sink = b != false;"},
    {"SetMode", "SetMode(MODE_3 | BG2_ON);"},
    {"RGB5", "sink = RGB5(31, 0, 0);"},
    {"BG_PRIORITY", "REG_BG0CNT = BG_PRIORITY(1);"},
    {"CHAR_BASE", "REG_BG0CNT = CHAR_BASE(1);"},
    {"SCREEN_BASE", "REG_BG0CNT = SCREEN_BASE(31);"},
    {"BG_COLORS", "BG_COLORS[1] = 1;"},
    {"BG_PALETTE", "BG_PALETTE[1] = 1;"},
    {"OBJ_COLORS", "OBJ_COLORS[1] = 1;"},
    {"MODE3_FB", "MODE3_FB[10][20] = 1;"},
    {"CHAR_BASE_BLOCK", "u16 *tiles = CHAR_BASE_BLOCK(1); tiles[0] = 1;"},
    {"SCREEN_BASE_BLOCK", "u16 *map = SCREEN_BASE_BLOCK(31); map[0] = 1;"},
    {"REG_VCOUNT", "sink = REG_VCOUNT;"},
    {"REG_DISPCNT", "REG_DISPCNT = 0;"},
    {"REG_BG0CNT", "REG_BG0CNT = 0;"},
    {"REG_BG0HOFS", "REG_BG0HOFS = 0;"},
    {"REG_BG0VOFS", "REG_BG0VOFS = 0;"},
    {"iprintf", "iprintf(\"%d\\n\", 1);"},
    {"siprintf", "char text[8]; siprintf(text, \"%d\", 1);"},
};

// Every libgba identifier of the list, in a program of its own that includes its module's
// header, compiles and links warning-free; one of a module drive C lacks gets the hint.
TEST(LibgbaIdentifiers, EachCompilesAndLinksFromItsHeader) {
  std::vector<apirow> rows = apirows(QUORVELGBA_GBALIBS_API, "libgba");
  for (const apirow& row : apirows(QUORVELGBA_GBALIBS_API, "libc"))
    rows.push_back({row.identifier, "stdio"});
  ASSERT_GT(rows.size(), 80u);
  const std::string prefix = "#include <stdio.h>\n";
  for (const apirow& row : rows) {
    if (libgbamissing.count(row.module)) continue;
    std::string header = row.module == "stdio" ? "stdio.h" : "";
    if (header.empty()) {
      auto found = libgbaheaders.find(row.module);
      if (found == libgbaheaders.end()) {
        ADD_FAILURE() << row.identifier << ": module " << row.module << " is in no list";
        continue;
      }
      header = found->second;
    }
    std::string use;
    auto written = uses.find(row.identifier);
    if (written != uses.end()) {
      use = written->second;
    } else {
      // A constant: its value.
      use = "sink = " + row.identifier + ";";
    }
    fs::path dir = scratchfolder();
    writefile(dir / "main.c", "#include <" + header + ">\n" + prefix +
                                  "volatile long sink;\nstatic void handler(void) { sink = 1; }\n"
                                  "int main(void)\n{\n\t(void)handler;\n\t" +
                                  use + "\n\treturn 0;\n}\n");
    int status = -1;
    std::string out = devkitrun(
        dir,
        {{devkit + "/bin/gcc", "-O2", "-Wall", "-Wextra", "-Werror", "-o", "main.elf", "main.c"}},
        &status);
    EXPECT_EQ(status, 0) << row.identifier << " from " << header << "\n" << out;
  }
  for (const auto& [module, header] : libgbamissing) {
    fs::path dir = scratchfolder();
    writefile(dir / "main.c", "#include <" + header + ">\nint main(void) { return 0; }\n");
    int status = 0;
    std::string out = devkitrun(dir, {{devkit + "/bin/gcc", "-c", "main.c"}}, &status);
    EXPECT_NE(status, 0) << header;
    EXPECT_NE(out.find(header + " belongs to libgba, of which this toolchain has only part"),
              std::string::npos)
        << out;
  }
}

// A program that uses only libgba's registers, types and in-line functions links nothing
// of drive C's library; a console hello links only the parts it calls.
TEST(LibgbaIdentifiers, OnlyWhatIsCalledIsLinked) {
  fs::path dir = scratchfolder();
  writefile(dir / "main.c",
            "#include <gba.h>\nint main(void)\n{\n\tSetMode(MODE_3 | BG2_ON);\n"
            "\tMODE3_FB[80][120] = RGB5(31, 31, 31);\n\tdmaCopy(BG_PALETTE, OBJ_COLORS, 32);\n"
            "\twhile (REG_VCOUNT != 160)\n\t\t;\n\treturn REG_KEYINPUT & KEY_A;\n}\n");
  int status = -1;
  std::string out = buildastool(dir, &status);
  ASSERT_EQ(status, 0) << out;
  std::map<std::string, symbol> program = symbols(dir / "main.elf");
  for (const char* name : {"scanKeys", "keysHeld", "irqInit", "IntrMain", "IntrTable",
                           "consoleDemoInit", "gbalibs_font8x8", "Div", "VBlankIntrWait"}) {
    EXPECT_EQ(program.count(name), 0u) << name;
  }

  fs::path hello = scratchfolder();
  writefile(hello / "main.c",
            "#include <gba.h>\n#include <stdio.h>\nint main(void)\n{\n\tconsoleDemoInit();\n"
            "\tiprintf(\"Hello, world!\\n\");\n\tfor (;;)\n\t\t;\n}\n");
  out = buildastool(hello, &status);
  ASSERT_EQ(status, 0) << out;
  program = symbols(hello / "main.elf");
  EXPECT_EQ(program.count("consoleDemoInit"), 1u);
  EXPECT_EQ(program.count("gbalibs_font8x8"), 1u);
  for (const char* name : {"irqInit", "IntrMain", "scanKeys", "Div", "FadeToPalette"}) {
    EXPECT_EQ(program.count(name), 0u) << name;
  }
  RecordProperty("console_hello_bytes", std::to_string(fs::file_size(hello / "main.gba")));
  EXPECT_LT(fs::file_size(hello / "main.gba"), 8192u);
}

}  // namespace

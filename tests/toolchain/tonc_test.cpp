// QuorvelGBA tests - tonc's API in drive C: programs built by bin/gcc as the tool builds
// them, run in mGBA: text engine and old text on the screen and stdout through it, the
// interrupt table and its master handler, key states over frames, core and BIOS results;
// and every tonc identifier of the published programs' list compiled and linked.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/support.h"
#include "toolchaintest.h"

// The 8x8 font the text functions draw: the glyph a test expects on the screen.
#include "../../toolchain/gbalibs/font8x8.c"

namespace {

using namespace testsupport;
using namespace toolchaintest;

const uint16_t yellow = 0x03FF, orange = 0x021F, lime = 0x03E0;

// Builds `source` as main.c with the tool's compile, plus `flags`, and its multiboot link,
// or a cartridge link for `mode` cartridge; returns the folder, with a failure when the
// build did not work.
fs::path build(const std::string& source, const std::vector<std::string>& flags = {},
               bootmode mode = bootmode::multiboot) {
  fs::path dir = scratchfolder();
  writefile(dir / "main.c", source);
  int status = -1;
  std::string out;
  if (mode == bootmode::multiboot) {
    out = buildastool(dir, &status, flags);
  } else {
    const std::string gcc = devkit + "/bin/gcc";
    std::vector<std::string> compile = {gcc, "-c", "-O3", "-mthumb-interwork", "main.c"};
    compile.insert(compile.end(), flags.begin(), flags.end());
    out = devkitrun(dir,
                    {compile,
                     {gcc, "-mthumb-interwork", "-o", "main.elf", "main.o"},
                     {devkit + "/bin/objcopy", "-O", "binary", "main.elf", "main.gba"}},
                    &status);
  }
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("warning"), std::string::npos) << out;
  return dir;
}

// Boots the program of `dir` in `mode` and runs it until its `finished` is 1 (at most 120
// frames).
std::unique_ptr<gbarun> run(const fs::path& dir, std::map<std::string, symbol>& table,
                            bootmode mode = bootmode::multiboot) {
  table = symbols(dir / "main.elf");
  auto gba = boot(dir / "main.gba", mode);
  if (!gba->ok()) return nullptr;
  uint32_t finished = table["finished"].address;
  EXPECT_NE(finished, 0u) << "no symbol finished";
  for (int frame = 0; frame < 120 && gba->read32(finished) != 1; frame += 2) gba->frames(2);
  EXPECT_EQ(gba->read32(finished), 1u) << "the program did not finish";
  gba->frames(1);
  return gba;
}

// The problems of the glyph of `c` drawn at (x, y): a pixel of the font's glyph that is not
// `ink`, or a clear one that is not `paper`.
std::string glyphat(const gbarun& gba, unsigned x, unsigned y, char c, uint16_t ink,
                    uint16_t paper = 0) {
  std::ostringstream wrong;
  for (unsigned row = 0; row < 8; ++row) {
    for (unsigned column = 0; column < 8; ++column) {
      bool set = gbalibs_font8x8[c - 32][row] >> column & 1;
      if (!samecolor(gba.pixel(x + column, y + row), gbacolor(set ? ink : paper))) {
        wrong << "'" << c << "' at " << x << "," << y << ": pixel " << column << "," << row
              << (set ? " not ink" : " not paper") << "\n";
      }
    }
  }
  return wrong.str();
}

// How many pixels of the box [left, right) x [top, bottom) show `color`.
unsigned count(const gbarun& gba, unsigned left, unsigned top, unsigned right, unsigned bottom,
               uint16_t color) {
  unsigned n = 0;
  for (unsigned y = top; y < bottom; ++y)
    for (unsigned x = left; x < right; ++x) n += samecolor(gba.pixel(x, y), gbacolor(color));
  return n;
}

// A character the test expects at (x, y).
struct placed {
  char c;
  unsigned x, y;
};

// tte on screen entries, with printf through it after tte_init_con: each glyph lands where
// its "#{P:x,y}" puts it, in the default's yellow, and stderr still goes to the log.
TEST(ToncText, SeDefaultAndConsoleDrawTheFontWhereCommandsPutIt) {
  fs::path dir = build(R"(#include <tonc.h>
#include <stdio.h>
volatile u32 finished;
int main(void)
{
	REG_DISPCNT = DCNT_MODE0 | DCNT_BG0;
	tte_init_se_default(0, BG_CBB(0) | BG_SBB(31));
	tte_write("#{P:16,24}H");
	tte_printf("#{P:%d,%d}%c", 32, 40, 'e');
	tte_init_con();
	printf("#{P:48,56}l");
	fprintf(stderr, "to the log\n");
	printf("\n#{X:64}o\tt");
	puts("#{P:216,152}wrap");
	finished = 1;
	for (;;)
		vid_vsync();
}
)");
  std::map<std::string, symbol> table;
  auto gba = run(dir, table);
  if (!gba) return;
  EXPECT_EQ(glyphat(*gba, 16, 24, 'H', yellow), "");
  EXPECT_EQ(glyphat(*gba, 32, 40, 'e', yellow), "");
  EXPECT_EQ(glyphat(*gba, 48, 56, 'l', yellow), "");
  // '\n' to the left margin of the next line, X:64 there, '\t' to the next 24 pixels.
  EXPECT_EQ(glyphat(*gba, 64, 64, 'o', yellow), "");
  EXPECT_EQ(glyphat(*gba, 72, 64, ' ', yellow), "");
  EXPECT_EQ(glyphat(*gba, 96, 64, 't', yellow), "");
  // "wrap" crosses the right margin after "wra", and the line below the screen is the top.
  EXPECT_EQ(glyphat(*gba, 232, 152, 'a', yellow), "");
  EXPECT_EQ(glyphat(*gba, 0, 0, 'p', yellow), "");
  // Nothing of stdout in the log, stderr's line at error level.
  ASSERT_EQ(gba->debuglog().size(), 1u);
  EXPECT_EQ(gba->debuglog()[0].level, loglevel::error);
  EXPECT_EQ(gba->debuglog()[0].text, "to the log");
}

// tte's commands, each placing a letter or erasing: absolute, saved, restored and relative
// positions, margins, hexadecimal numbers, a lone '#', and the three erasures.
TEST(ToncText, CommandsPlaceAndErase) {
  fs::path dir = build(R"(#include <tonc.h>
volatile u32 finished;
int main(void)
{
	REG_DISPCNT = DCNT_MODE0 | DCNT_BG0;
	tte_init_se_default(0, BG_CBB(0) | BG_SBB(31));
	tte_write("#{P:8,8}A");
	tte_write("#{Ps}#{P:96,96}B#{Pr}C");
	tte_write("#{p:16,8}D");
	tte_write("#{X:0;Y:32}E");
	tte_write("#{x:8}F");
	tte_write("#{y:8}G");
	tte_write("#{m:120,64,240,160}#{P}H");
	tte_write("#{X;Y:80}I");
	tte_write("#{ml:0;P:0x20,0x30}J");
	tte_write("#{P:8,120}gone#{el}");
	tte_write("#{P:8,136}KK#{er:16,136,24,144}");
	tte_write("##{P:200,8}L");
	tte_write("#{m:0,144,240,160;P:8,144}Z#{es}");
	finished = 1;
	for (;;)
		vid_vsync();
}
)");
  std::map<std::string, symbol> table;
  auto gba = run(dir, table);
  if (!gba) return;
  const placed letters[] = {{'A', 8, 8},    {'B', 96, 96}, {'C', 16, 8},  {'D', 40, 16},
                            {'E', 0, 32},   {'F', 16, 32}, {'G', 24, 40}, {'H', 120, 64},
                            {'I', 120, 80}, {'J', 32, 48}, {'K', 8, 136}, {'#', 24, 136},
                            {'L', 200, 8}};
  for (const placed& p : letters) EXPECT_EQ(glyphat(*gba, p.x, p.y, p.c, yellow), "");
  EXPECT_EQ(count(*gba, 0, 120, 240, 128, yellow), 0u) << "the erased line";
  EXPECT_EQ(count(*gba, 16, 136, 24, 144, yellow), 0u) << "the erased rectangle";
  EXPECT_EQ(count(*gba, 0, 144, 240, 160, yellow), 0u) << "the erased screen";
}

// Console code moved from libgba's console to tte_init_con keeps its ANSI escapes: they
// place and erase in character cells, counted from 0, and never show as text.
TEST(ToncText, ConsoleEscapesPlaceAndEraseInCells) {
  fs::path dir = build(R"(#include <tonc.h>
#include <stdio.h>
volatile u32 finished;
int main(void)
{
	REG_DISPCNT = DCNT_MODE0 | DCNT_BG0;
	tte_init_se_default(0, BG_CBB(0) | BG_SBB(31));
	tte_init_con();
	printf("gone gone gone\n");
	printf("\x1b[2J");
	printf("A\x1b[5;3HB\x1b[2AC\x1b[3BD\x1b[2CE\x1b[4DF");
	printf("\x1b[10;0Hkept\x1b[s\x1b[12;20HG\x1b[uH");
	printf("\x1b[14;0Hcut here\x1b[14;3H\x1b[K\x1b[31mI\x1b[0m");
	tte_printf("\x1b[16;1HJ");
	finished = 1;
	for (;;)
		vid_vsync();
}
)");
  std::map<std::string, symbol> table;
  auto gba = run(dir, table);
  if (!gba) return;
  // [2J clears and goes to 0,0; [5;3H is row 5, column 3; [2A up two rows, [3B down three,
  // [2C right two columns, [4D left four (F over D); [s and [u save and restore; [K clears
  // to the end of the row; [31m and [0m (colours) show nothing. Cells are 8 pixels.
  const placed letters[] = {{'A', 0, 0},    {'B', 24, 40}, {'C', 32, 24}, {'E', 64, 48},
                            {'F', 40, 48},  {'k', 0, 80},  {'t', 24, 80}, {'G', 160, 96},
                            {'H', 32, 80},  {'c', 0, 112}, {'u', 8, 112}, {'t', 16, 112},
                            {'I', 24, 112}, {'J', 8, 128}};
  for (const placed& p : letters) EXPECT_EQ(glyphat(*gba, p.x, p.y, p.c, yellow), "");
  EXPECT_EQ(count(*gba, 8, 0, 240, 8, yellow), 0u) << "row 0 after A: the cleared text";
  EXPECT_EQ(count(*gba, 32, 112, 240, 120, yellow), 0u) << "row 14 after I: cleared";
}

// A program that erases and rewrites its text every frame ("#{es;P}..." in its main loop)
// has the time for it: erasing a whole screen of text, and the word fill under it, take
// under a quarter of a frame (70224 cycles), as they do with tonc, and a line of 26
// letters under half a frame; a word copy from EWRAM to VRAM under 12 cycles a word, where
// the two buses take 8.
TEST(ToncText, WholeScreenErasesAndWordFillsFitInAFrame) {
  fs::path dir = build(R"(#include <tonc.h>
volatile u32 finished;
volatile u32 cycles[6];
static u32 now(void) { return REG_TM2D | REG_TM3D << 16; }
int main(void)
{
	REG_TM3CNT = TM_ENABLE | TM_CASCADE;
	REG_TM2CNT = TM_ENABLE;
	REG_DISPCNT = DCNT_MODE3 | DCNT_BG2;
	tte_init_bmp_default(3);
	u32 t = now();
	tte_write("#{es}");
	cycles[0] = now() - t;
	t = now();
	memset32(vid_mem, 0x7FFF7FFF, M3_SIZE / 4);
	cycles[1] = now() - t;
	t = now();
	memcpy32(vid_mem, (const void *)0x02000000, M3_SIZE / 4);
	cycles[2] = now() - t;
	REG_DISPCNT = DCNT_MODE0 | DCNT_BG0;
	tte_init_chr4c_default(0, BG_CBB(0) | BG_SBB(31));
	t = now();
	tte_write("#{es}");
	cycles[3] = now() - t;
	t = now();
	tte_write("#{P:0,0}abcdefghijklmnopqrstuvwxyz");
	cycles[4] = now() - t;
	REG_DISPCNT = DCNT_MODE3 | DCNT_BG2;
	tte_init_bmp_default(3);
	t = now();
	tte_write("#{P:0,0}abcdefghijklmnopqrstuvwxyz");
	cycles[5] = now() - t;
	finished = 1;
	for (;;)
		vid_vsync();
}
)");
  std::map<std::string, symbol> table;
  auto gba = run(dir, table);
  if (!gba) return;
  const char* what[] = {"mode 3 erase", "mode 3 memset32", "mode 3 memcpy32",
                        "chr4c erase",  "chr4c line",      "mode 3 line"};
  const uint32_t most[] = {70224, 70224, 12 * 0x12C00 / 4, 70224, 140448, 140448};
  for (unsigned i = 0; i < 6; ++i) {
    uint32_t spent = gba->read32(table["cycles"].address + 4 * i);
    EXPECT_GT(spent, 0u) << what[i];
    EXPECT_LT(spent, most[i]) << what[i];
  }
}

// memset32 and memcpy32 write their count of words, every count of the eight-word blocks
// and the words after them, and not one word more.
TEST(ToncCore, WordFillsAndCopiesWriteTheirCount) {
  fs::path dir = build(R"(#include <tonc.h>
volatile u32 finished;
volatile u32 filled[18], copied[18];
static const u32 source[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
int main(void)
{
	u32 *vram = (u32 *)tile_mem[1];
	for (uint n = 0; n < 18; n++) {
		for (uint i = 0; i < 20; i++)
			vram[i] = 0xEEEEEEEE;
		memset32(vram + 1, 0x12345678, n);
		for (uint i = 0; i < 20; i++)
			filled[n] += vram[i] == 0x12345678 ? 1 + (i == 0 || i > n) * 100 : 0;
		for (uint i = 0; i < 20; i++)
			vram[i] = 0xEEEEEEEE;
		memcpy32(vram + 1, source, n);
		for (uint i = 0; i < 20; i++)
			copied[n] += vram[i] == (i ? i : 99) ? 1 + (i > n) * 100 : 0;
	}
	finished = 1;
	for (;;)
		vid_vsync();
}
)");
  std::map<std::string, symbol> table;
  auto gba = run(dir, table);
  if (!gba) return;
  for (uint32_t n = 0; n < 18; ++n) {
    EXPECT_EQ(gba->read32(table["filled"].address + 4 * n), n) << "memset32 of " << n;
    EXPECT_EQ(gba->read32(table["copied"].address + 4 * n), n) << "memcpy32 of " << n;
  }
}

// tte on a background's tiles in columns, with the 4bpp variable-width font: ink and shadow
// colours by command, a proportional font, an erased rectangle; and the same glyphs from
// the 1bpp font on another background.
TEST(ToncText, Chr4cDrawsTheVariableWidthFontInItsColours) {
  fs::path dir = build(R"(#include <tonc.h>
volatile u32 finished;
int main(void)
{
	REG_DISPCNT = DCNT_MODE0 | DCNT_BG0;
	tte_init_chr4c_b4_default(0, BG_CBB(0) | BG_SBB(31));
	tte_set_drawg(chr4c_drawg_b4cts_fast);
	tte_write("#{P:8,8}Hello#{ci:2;P:8,40}Hello#{ci:1}");
	tte_write("#{P:8,72}gone#{er:0,70,120,90}");
	tte_write("#{P:3,100}iiiiiiiiii#{P:3,120}mmmmmmmmmm");
	/* The 1bpp font on background 1, its own tiles and colour. */
	REG_DISPCNT |= DCNT_BG1;
	tte_init_chr4c(1, BG_CBB(2) | BG_SBB(30), 0xE000, 0x0201, CLR_CYAN, &verdana9Font, NULL);
	tte_write("#{P:8,140}Hello");
	finished = 1;
	for (;;)
		vid_vsync();
}
)");
  std::map<std::string, symbol> table;
  auto gba = run(dir, table);
  if (!gba) return;
  unsigned inked = count(*gba, 8, 8, 80, 20, yellow);
  EXPECT_GT(inked, 40u);
  EXPECT_EQ(count(*gba, 8, 8, 80, 20, 0) + inked, 72u * 12);
  // The same glyphs in the shadow colour, pixel for pixel.
  for (unsigned y = 0; y < 12; ++y)
    for (unsigned x = 8; x < 80; ++x)
      EXPECT_EQ(samecolor(gba->pixel(x, 8 + y), gbacolor(yellow)),
                samecolor(gba->pixel(x, 40 + y), gbacolor(orange)))
          << x << "," << y;
  EXPECT_EQ(count(*gba, 0, 60, 240, 95, 0), 240u * 35) << "erased";
  // The 1bpp font's glyphs are the 4bpp font's.
  for (unsigned y = 0; y < 12; ++y)
    for (unsigned x = 8; x < 80; ++x)
      EXPECT_EQ(samecolor(gba->pixel(x, 8 + y), gbacolor(yellow)),
                samecolor(gba->pixel(x, 140 + y), gbacolor(0x7FE0)))
          << x << "," << y;
  // Ten i's take far less room than ten m's.
  auto rightmost = [&](unsigned top) {
    unsigned last = 0;
    for (unsigned y = top; y < top + 12; ++y)
      for (unsigned x = 0; x < 240; ++x)
        if (samecolor(gba->pixel(x, y), gbacolor(yellow))) last = std::max(last, x);
    return last;
  };
  EXPECT_LT(rightmost(100) + 15, rightmost(120));
}

// tte on the bitmaps of modes 3 and 4, and the old text functions: mode 4's glyphs at an
// odd x keep their neighbours, written a halfword at a time; the drawing functions' edges.
TEST(ToncText, BitmapTextAndOldTextDrawOnTheBitmapModes) {
  fs::path m3 = build(R"(#include <tonc.h>
volatile u32 finished;
int main(void)
{
	REG_DISPCNT = DCNT_MODE3 | DCNT_BG2;
	tte_init_bmp_default(3);
	tte_write("#{P:100,100}AB");
	m3_puts(8, 140, "OK", CLR_LIME);
	m3_rect(200, 10, 210, 20, CLR_BLUE);
	m3_frame(150, 30, 160, 40, CLR_RED);
	m3_line(0, 60, 9, 69, CLR_WHITE);
	finished = 1;
	for (;;)
		vid_vsync();
}
)");
  std::map<std::string, symbol> table;
  auto gba = run(m3, table);
  if (!gba) return;
  EXPECT_GT(count(*gba, 100, 100, 120, 112, yellow), 20u);
  EXPECT_EQ(glyphat(*gba, 8, 140, 'O', lime), "");
  EXPECT_EQ(glyphat(*gba, 16, 140, 'K', lime), "");
  EXPECT_EQ(count(*gba, 195, 5, 215, 25, 0x7C00), 100u);
  EXPECT_TRUE(samecolor(gba->pixel(209, 19), gbacolor(0x7C00)));
  EXPECT_EQ(count(*gba, 150, 30, 160, 40, 0x001F), 36u);
  EXPECT_EQ(count(*gba, 0, 60, 10, 70, 0x7FFF), 10u);
  EXPECT_TRUE(samecolor(gba->pixel(9, 69), gbacolor(0x7FFF)));

  fs::path m4 = build(R"(#include <tonc.h>
volatile u32 finished;
int main(void)
{
	REG_DISPCNT = DCNT_MODE4 | DCNT_BG2;
	tte_init_bmp(4, &sys8Font, NULL);
	pal_bg_mem[1] = CLR_LIME;
	pal_bg_mem[2] = CLR_RED;
	pal_bg_mem[3] = CLR_YELLOW;
	m4_fill(2);
	m4_puts(9, 20, "M4", 1);
	tte_write("#{ci:3;P:41,60}T");
	vid_flip();
	finished = 1;
	for (;;)
		vid_vsync();
}
)");
  gba = run(m4, table);
  if (!gba) return;
  EXPECT_EQ(glyphat(*gba, 9, 20, 'M', lime, 0x001F), "");
  EXPECT_EQ(glyphat(*gba, 17, 20, '4', lime, 0x001F), "");
  EXPECT_TRUE(samecolor(gba->pixel(8, 20), gbacolor(0x001F)));
  EXPECT_EQ(glyphat(*gba, 41, 60, 'T', yellow, 0x001F), "");
}

// Object text: oam_init hides every object, obj_puts2 gives each character an object with
// the font's tile, which shows the glyph in the palette bank asked for, by its number or
// in attr2's form; obj_set_pos moves one.
TEST(ToncText, ObjectTextShowsTheFontWithObjects) {
  fs::path dir = build(R"(#include <tonc.h>
OBJ_ATTR buffer[128];
volatile u32 finished;
int main(void)
{
	REG_DISPCNT = DCNT_MODE0 | DCNT_OBJ | DCNT_OBJ_1D;
	oam_init(buffer, 128);
	txt_init_std();
	txt_init_obj(&oam_mem[0], 0xF200, CLR_LIME, 0);
	obj_puts2(40, 100, "To", 15, &oam_mem[0]);
	obj_set_pos(&oam_mem[1], 60, 120);
	obj_puts2(40, 40, "T", 0xF200, &oam_mem[2]);
	finished = 1;
	for (;;)
		vid_vsync();
}
)");
  std::map<std::string, symbol> table;
  auto gba = run(dir, table);
  if (!gba) return;
  EXPECT_EQ(glyphat(*gba, 40, 100, 'T', lime), "");
  EXPECT_EQ(glyphat(*gba, 60, 120, 'o', lime), "");
  EXPECT_EQ(count(*gba, 48, 100, 56, 108, lime), 0u);
  // The bank in attr2's form, as the attr2 given to txt_init_obj.
  EXPECT_EQ(glyphat(*gba, 40, 40, 'T', lime), "");
  for (uint32_t i = 3; i < 128; ++i) EXPECT_EQ(gba->read16(0x07000000 + 8 * i), 0x0200) << i;
}

// A tte hello links the text engine and the 8x8 font and nothing of the interrupts, keys or
// old text, and its tte_printf of an integer format only the integer formatter; a program
// of registers, types and in-line functions links none of the library.
TEST(ToncText, OnlyWhatIsCalledIsLinked) {
  fs::path hello = build(R"(#include <tonc.h>
int main(void)
{
	REG_DISPCNT = DCNT_MODE0 | DCNT_BG0;
	tte_init_se_default(0, BG_CBB(0) | BG_SBB(31));
	tte_printf("#{P:72,64}Hello %s!", "World");
	for (;;)
		vid_vsync();
}
)");
  std::map<std::string, symbol> program = symbols(hello / "main.elf");
  for (const char* name : {"tte_init_se", "se_drawg", "gbalibs_font8x8", "__i_vfprintf"})
    EXPECT_EQ(program.count(name), 1u) << name;
  for (const char* name : {"irq_init", "isr_master", "key_poll", "m3_puts", "verdana9Font",
                           "sin_lut", "vfprintf", "__d_vfprintf"})
    EXPECT_EQ(program.count(name), 0u) << name;
  RecordProperty("tte_hello_bytes", std::to_string(fs::file_size(hello / "main.gba")));
  EXPECT_LT(fs::file_size(hello / "main.gba"), 8192u);

  fs::path bare = build(R"(#include <tonc.h>
int main(void)
{
	REG_DISPCNT = DCNT_MODE3 | DCNT_BG2;
	m3_plot(120, 80, RGB15(31, 31, 31));
	OBJ_ATTR *obj = &oam_mem[0];
	obj_set_attr(obj, ATTR0_SQUARE, ATTR1_SIZE_16, ATTR2_ID(1));
	obj_set_pos(obj, 10, 20);
	return KEY_DOWN_NOW(KEY_A) + clamp(REG_VCOUNT, 0, 10) + BFN_GET(REG_DISPCNT, DCNT_MODE);
}
)");
  program = symbols(bare / "main.elf");
  for (const auto& [name, sym] : program) {
    EXPECT_FALSE(name.rfind("tte_", 0) == 0 || name.rfind("key_", 0) == 0 ||
                 name.rfind("__key", 0) == 0 || name.rfind("obj_", 0) == 0 ||
                 name.rfind("irq_", 0) == 0 || name == "oam_sizes" || name == "vid_page")
        << name;
  }
}

// The interrupt table from ARM and Thumb code, from EWRAM and from the cartridge:
// VBlankIntrWait returns with a VBlank record that has no handler; handlers added for the
// VBlank, the HBlank and a VCount are called once for each, in the table a program walks,
// never nested; a wait for a variable a handler sets ends; irq_delete stops one.
struct irqcase {
  const char* name;
  const char* flag;
  bootmode mode;
};

class ToncIrq : public ::testing::TestWithParam<irqcase> {};

TEST_P(ToncIrq, HandlersAreCalledOnceEachAndDoNotNest) {
  fs::path dir = build(R"(#include <tonc.h>
volatile u32 finished, waits, vblanks, hblanks, vcounts, nested, inside, walked;
/* Not volatile, as in many programs: the wait for it below still ends. */
u32 ticks;
static void onvblank(void)
{
	ticks++;
	if (++vblanks == 60)
		irq_delete(II_HBLANK);
}
static void onhblank(void)
{
	nested += inside;
	hblanks++;
}
/* Holds interrupts up for two lines: HBlanks raised meanwhile wait for it to return. */
static void onvcount(void)
{
	inside = 1;
	u16 line = REG_VCOUNT;
	while (REG_VCOUNT < line + 2)
		;
	inside = 0;
	vcounts++;
}
int main(void)
{
	irq_init(NULL);
	irq_add(II_VBLANK, NULL);
	for (int i = 0; i < 10; i++) {
		VBlankIntrWait();
		waits++;
	}
	irq_add(II_VBLANK, onvblank);
	while (ticks < 3)
		;
	irq_add(II_HBLANK, onhblank);
	REG_DISPSTAT |= DSTAT_VCT(100);
	irq_add(II_VCOUNT, onvcount);
	for (const IRQ_REC *rec = __isr_table; rec->flag; rec++)
		walked = walked * 10 + (rec->flag == IRQ_VBLANK && rec->isr == onvblank) +
		         2 * (rec->flag == IRQ_HBLANK && rec->isr == onhblank) +
		         3 * (rec->flag == IRQ_VCOUNT && rec->isr == onvcount);
	finished = 1;
	for (;;)
		VBlankIntrWait();
}
)",
                       {GetParam().flag}, GetParam().mode);
  std::map<std::string, symbol> table;
  auto gba = run(dir, table, GetParam().mode);
  if (!gba) return;
  auto value = [&](const char* name) { return gba->read32(table[name].address); };
  EXPECT_EQ(value("waits"), 10u);
  EXPECT_EQ(value("walked"), 123u);
  EXPECT_EQ(gba->read32(0x03007FFC), table["isr_master"].address);
  uint32_t v0 = value("vblanks"), h0 = value("hblanks"), c0 = value("vcounts");
  gba->frames(20);
  uint32_t v1 = value("vblanks"), h1 = value("hblanks"), c1 = value("vcounts");
  EXPECT_NEAR(double(v1 - v0), 20.0, 1.0);
  EXPECT_NEAR(double(c1 - c0), 20.0, 1.0);
  // 228 lines a frame, of which the VCount handler holds two.
  EXPECT_GE(h1 - h0, 20u * 225);
  EXPECT_LE(h1 - h0, 21u * 228);
  EXPECT_EQ(value("nested"), 0u);
  // Past 60 VBlanks the HBlank's handler is gone and its interrupt off.
  gba->frames(60);
  uint32_t h2 = value("hblanks");
  gba->frames(5);
  EXPECT_GE(value("vblanks"), 60u);
  EXPECT_EQ(value("hblanks"), h2);
  EXPECT_EQ(gba->read16(0x04000200) & 0x0007, 0x0005);
  EXPECT_EQ(gba->read16(0x04000004) & 0x0038, 0x0028);
}

INSTANTIATE_TEST_SUITE_P(
    Callers, ToncIrq,
    ::testing::Values(irqcase{"thumb", "-mthumb", bootmode::multiboot},
                      irqcase{"arm", "-marm", bootmode::multiboot},
                      irqcase{"thumbcartridge", "-mthumb", bootmode::cartridge}),
    [](const ::testing::TestParamInfo<irqcase>& info) { return std::string(info.param.name); });

// key_poll keeps the frame before: a press is one hit and one release however long it is
// held, the pairs of keys give +1, 0 or -1, and a held key repeats.
TEST(ToncKeys, StatesOverFrames) {
  fs::path dir = build(R"(#include <tonc.h>
volatile u32 finished, frames, hits, releases, helds, downs, repeats, curr, now;
volatile s32 horz, vert, shoulder, fire;
int main(void)
{
	irq_init(NULL);
	irq_add(II_VBLANK, NULL);
	finished = 1;
	for (;;) {
		VBlankIntrWait();
		key_poll();
		frames++;
		hits += key_hit(KEY_A) != 0;
		releases += key_released(KEY_A) != 0;
		helds += key_held(KEY_A) != 0;
		downs += key_is_down(KEY_A) != 0;
		repeats += key_repeat(KEY_A) != 0;
		curr = key_curr_state();
		now = KEY_DOWN_NOW(KEY_ANY);
		horz = key_tri_horz();
		vert = key_tri_vert();
		shoulder = key_tri_shoulder();
		fire = key_tri_fire();
	}
}
)");
  std::map<std::string, symbol> table;
  auto gba = run(dir, table);
  if (!gba) return;
  auto value = [&](const char* name) { return gba->read32(table[name].address); };
  gba->frames(5);
  EXPECT_EQ(value("curr"), 0u);
  gba->keys(0x001);  // A
  gba->frames(10);
  EXPECT_EQ(value("hits"), 1u);
  EXPECT_EQ(value("releases"), 0u);
  EXPECT_NEAR(double(value("downs")), 10.0, 1.0);
  EXPECT_EQ(value("helds") + 1, value("downs"));
  EXPECT_EQ(value("curr"), 0x001u);
  gba->keys(0);
  gba->frames(3);
  EXPECT_EQ(value("hits"), 1u);
  EXPECT_EQ(value("releases"), 1u);
  gba->keys(0x001);
  gba->frames(3);
  EXPECT_EQ(value("hits"), 2u);

  struct tricase {
    uint32_t keys;
    int32_t horz, vert, shoulder, fire;
  };
  const tricase cases[] = {
      {0x010, 1, 0, 0, 0},  {0x020, -1, 0, 0, 0}, {0x030, 0, 0, 0, 0},
      {0x080, 0, 1, 0, 0},  {0x040, 0, -1, 0, 0}, {0x100, 0, 0, 1, 0},
      {0x200, 0, 0, -1, 0}, {0x001, 0, 0, 0, 1},  {0x002, 0, 0, 0, -1},
  };
  for (const tricase& c : cases) {
    gba->keys(c.keys);
    gba->frames(3);
    EXPECT_EQ(int32_t(value("horz")), c.horz) << std::hex << c.keys;
    EXPECT_EQ(int32_t(value("vert")), c.vert) << std::hex << c.keys;
    EXPECT_EQ(int32_t(value("shoulder")), c.shoulder) << std::hex << c.keys;
    EXPECT_EQ(int32_t(value("fire")), c.fire) << std::hex << c.keys;
    EXPECT_EQ(value("curr"), c.keys);
    EXPECT_EQ(value("now"), c.keys);
  }
  // Held for 100 frames, A repeats when pressed, 60 frames later and 30 after that.
  gba->keys(0);
  gba->frames(3);
  uint32_t repeats = value("repeats");
  gba->keys(0x001);
  gba->frames(100);
  EXPECT_EQ(value("repeats") - repeats, 3u);
}

// Core, maths and BIOS results as the documentation gives them; VRAM copies and fills keep
// the bytes beside them.
TEST(ToncCore, ResultsAsDocumented) {
  fs::path dir = build(R"(#include <tonc.h>
volatile u32 finished;
volatile s32 results[32];
int main(void)
{
	u16 *vram = (u16 *)0x06000000;
	memset16(vram, 0x1111, 8);
	memset16(vram + 1, 0xABCD, 5);
	static const u16 source[5] = {1, 2, 3, 4, 5};
	memcpy16(vram + 9, source, 5);
	memset16(vram + 16, 0x1111, 2);
	toncset((u8 *)vram + 33, 0x77, 3);
	results[0] = vram[0];
	results[1] = vram[5];
	results[2] = vram[6];
	results[3] = vram[9] + 10 * vram[13];
	results[4] = *(u32 *)((u8 *)vram + 32);
	results[5] = Div(-7, 2);
	results[6] = DivSafe(5, 0);
	results[7] = Sqrt(144);
	results[8] = ArcTan2(0, 16);
	results[9] = lu_sin(0x4000);
	results[10] = lu_cos(0x8000);
	results[11] = clamp(5, 0, 5);
	results[12] = wrap(5, 0, 5);
	results[13] = wrap(-1, 0, 5);
	results[14] = bit_tribool(0x10, 4, 1);
	results[15] = BFN_GET(0x1234, BG_SBB);
	u16 attr = 0xFFFF;
	BFN_SET(attr, 0x100, ATTR0_Y);
	results[16] = attr;
	ObjAffineSource src = {256, 512, 0};
	ObjAffineSet(&src, &obj_aff_mem[1].pa, 1, OBJ_AFF_OFS);
	results[17] = obj_aff_mem[1].pa + 1000 * obj_aff_mem[1].pd;
	results[18] = SND_RATE(NOTE_A, 0);
	results[19] = octup(5) == 0x55555555;
	results[20] = bytes2word(1, 2, 3, 4);
	sqran(7);
	int below = 1;
	for (int i = 0; i < 100; i++)
		below &= qran_range(3, 9) >= 3 && qran_range(3, 9) < 9;
	results[21] = below;
	OBJ_ATTR obj = {ATTR0_WIDE, ATTR1_SIZE_32, 0, 0};
	results[22] = obj_get_width(&obj) * 100 + obj_get_height(&obj);
	COLOR from[2] = {CLR_RED, CLR_WHITE}, faded[2];
	clr_fade(from, CLR_BLUE, faded, 2, 16);
	results[23] = faded[0];
	results[24] = faded[1];
	AFF_SRC_EX asx = {64 << 8, 32 << 8, 120, 80, 256, 256, 0};
	BG_AFFINE bgaff;
	bg_rotscale_ex(&bgaff, &asx);
	results[25] = bgaff.dx;
	results[26] = bgaff.dy;
	bg_aff_rotate(&bgaff, 0x4000);
	results[27] = bgaff.pa * 1000 + bgaff.pb;
	results[28] = bgaff.pc * 1000 + bgaff.pd;
	finished = 1;
	for (;;)
		;
}
)");
  std::map<std::string, symbol> table;
  auto gba = run(dir, table);
  if (!gba) return;
  const int32_t expected[] = {0x1111, 0xABCD, 0x1111, 1 + 10 * 5, 0x77777711, -3, 0x7FFFFFFF, 12,
                              0x4000, 4096, -4096, 4, 0, 4, 1, 0x12, 0xFF00, 256 + 1000 * 512,
                              2048 - 4766 / 16, 1, 0x04030201, 1, 3216,
                              // Halfway from red to blue, and from white to blue; a channel
                              // goes a + (b - a) * 16 / 32, rounded toward 0.
                              16 | 15 << 10, (31 - 15) | (31 - 15) << 5 | 31 << 10,
                              // The texture point minus the screen point's image.
                              (64 << 8) - 256 * 120, (32 << 8) - 256 * 80,
                              // A quarter turn: cos 0, sin 1.
                              0 * 1000 - 256, 256 * 1000 + 0};
  uint32_t at = table["results"].address;
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(int32_t(gba->read32(at + 4 * uint32_t(i))), expected[i]) << "results[" << i << "]";
}

// tonc's section attributes, in both layouts: IWRAM_CODE and IWRAM_DATA in IWRAM,
// EWRAM_CODE, EWRAM_DATA and EWRAM_BSS in EWRAM, the code callable from the cartridge's
// Thumb code, the data copied there and the zeroed part cleared.
TEST(ToncTypes, SectionAttributesPlaceCodeAndData) {
  const std::string source = R"(#include <tonc.h>
IWRAM_CODE int fast(int x) { return x * 3; }
EWRAM_CODE int slow(int x) { return x + 1; }
IWRAM_DATA int iwdata = 5;
EWRAM_DATA int ewdata = 7;
EWRAM_BSS int ewbss[4];
volatile u32 finished;
volatile s32 results[4];
int main(void)
{
	results[0] = fast(4);
	results[1] = slow(4);
	results[2] = iwdata * 10 + ewdata;
	results[3] = ewbss[0] | ewbss[3];
	finished = 1;
	for (;;)
		;
}
)";
  for (bootmode mode : bothmodes) {
    fs::path dir = scratchfolder();
    writefile(dir / "main.c", source);
    const std::string gcc = devkit + "/bin/gcc";
    std::vector<std::string> link = {gcc, "-mthumb", "-o", "main.elf", "main.o"};
    if (mode == bootmode::multiboot) link.push_back(multibootobj);
    int status = -1;
    std::string out = devkitrun(dir,
                                {{gcc, "-O2", "-mthumb", "-mthumb-interwork", "-c", "main.c"},
                                 link,
                                 {devkit + "/bin/objcopy", "-O", "binary", "main.elf", "main.gba"}},
                                &status);
    ASSERT_EQ(status, 0) << out;
    std::map<std::string, symbol> table = symbols(dir / "main.elf");
    auto in = [&](const char* name, uint32_t from) {
      uint32_t at = table[name].address;
      return at >= from && at < from + 0x01000000;
    };
    const char* how = modename(mode);
    EXPECT_TRUE(in("fast", 0x03000000)) << how;
    EXPECT_TRUE(in("iwdata", 0x03000000)) << how;
    EXPECT_TRUE(in("slow", 0x02000000)) << how;
    EXPECT_TRUE(in("ewdata", 0x02000000)) << how;
    EXPECT_TRUE(in("ewbss", 0x02000000)) << how;
    auto gba = boot(dir / "main.gba", mode);
    if (!gba->ok()) continue;
    gba->frames(5);
    EXPECT_EQ(gba->read32(table["finished"].address), 1u) << how;
    const int32_t expected[] = {12, 5, 57, 0};
    for (uint32_t i = 0; i < 4; ++i)
      EXPECT_EQ(int32_t(gba->read32(table["results"].address + 4 * i)), expected[i])
          << how << " results[" << i << "]";
  }
}

// A use of an identifier as the published programs make it: declarations before main and
// statements in it, where `sink` takes values. A constant's use is its value in `sink`.
struct use {
  const char* top;
  const char* body;
};

const std::map<std::string, use> uses = {
    {"VBlankIntrWait", {"", "VBlankIntrWait();"}},
    {"Div", {"", "sink = Div(7, 2);"}},
    {"ArcTan2", {"", "sink = ArcTan2(1, 1);"}},
    {"DivSafe", {"", "sink = DivSafe(1, 0);"}},
    {"LZ77UnCompVram",
     {"static const u32 packed[2] = {0x10 | 4 << 8, 0};", "LZ77UnCompVram(packed, vid_mem);"}},
    {"ObjAffineSet",
     {"",
      "ObjAffineSource s = {256, 256, 0};"
      " ObjAffineSet(&s, &obj_aff_mem[0].pa, 1, 8);"}},
    {"SoftReset", {"", "if (sink == 12345) SoftReset();"}},
    {"Sqrt", {"", "sink = Sqrt(16);"}},
    {"VBlankIntrDelay", {"", "VBlankIntrDelay(2);"}},
    {"BFN_SET", {"", "u16 a = 0; BFN_SET(a, 3, ATTR0_Y); sink = a;"}},
    {"BFN_GET", {"", "sink = BFN_GET(REG_DISPCNT, DCNT_MODE);"}},
    {"BFN_GET2", {"", "sink = BFN_GET2(oam_mem[0].attr0, ATTR0_MODE);"}},
    {"bit_tribool", {"", "sink = bit_tribool(REG_KEYINPUT, 4, 5);"}},
    {"memcpy16", {"", "memcpy16(pal_obj_mem, pal_bg_mem, 16);"}},
    {"memcpy32", {"", "memcpy32(tile_mem[4], tile_mem[0], 8);"}},
    {"memset16", {"", "memset16(pal_bg_mem, CLR_RED, 16);"}},
    {"vid_page", {"", "vid_page[0] = 1;"}},
    {"ASM_BREAK", {"", "ASM_BREAK();"}},
    {"DMA_TRANSFER",
     {"static u16 offsets[161];", "DMA_TRANSFER(&REG_BG0HOFS, &offsets[1], 1, 3, DMA_HDMA);"}},
    {"GRIT_CPY",
     {"static const unsigned short palPal[16] = {1}; enum { palPalLen = 32 };",
      "GRIT_CPY(pal_bg_mem, palPal);"}},
    {"SND_RATE", {"", "REG_SND1FREQ = SFREQ_RESET | SND_RATE(NOTE_A, 0);"}},
    {"bg_aff_default", {"", "REG_BG_AFFINE[2] = bg_aff_default;"}},
    {"bytes2word", {"", "sink = bytes2word(1, 2, 3, 4);"}},
    {"dma3_cpy", {"", "dma3_cpy(tile_mem[1], tile_mem[0], 64);"}},
    {"oam_sizes", {"", "sink = oam_sizes[1][2][0];"}},
    {"octup", {"", "sink = octup(3);"}},
    {"qran", {"", "sink = qran();"}},
    {"sqran", {"", "sqran(42);"}},
    {"key_poll", {"", "key_poll();"}},
    {"key_hit", {"", "sink = key_hit(KEY_A);"}},
    {"key_tri_horz", {"", "sink = key_tri_horz();"}},
    {"key_tri_vert", {"", "sink = key_tri_vert();"}},
    {"key_is_down", {"", "sink = key_is_down(KEY_START);"}},
    {"key_tri_shoulder", {"", "sink = key_tri_shoulder();"}},
    {"KEY_DOWN_NOW", {"", "sink = KEY_DOWN_NOW(KEY_A);"}},
    {"KEY_UP_NOW", {"", "sink = KEY_UP_NOW(KEY_A);"}},
    {"key_curr_state", {"", "sink = key_curr_state();"}},
    {"key_repeat", {"", "sink = key_repeat(KEY_DIR);"}},
    {"key_tri_fire", {"", "sink = key_tri_fire();"}},
    {"irq_add", {"", "irq_add(II_VBLANK, handler);"}},
    {"irq_init", {"", "irq_init(NULL);"}},
    {"IRQ_INIT", {"", "IRQ_INIT();"}},
    {"IRQ_REC", {"", "IRQ_REC rec = {IRQ_VBLANK, handler}; sink = rec.flag;"}},
    {"__isr_table", {"", "for (IRQ_REC *r = __isr_table; r->flag; r++) sink = r->flag;"}},
    {"irq_enable", {"", "irq_enable(II_TIMER3);"}},
    {"irq_set_master", {"", "irq_set_master(isr_master);"}},
    {"isr_master", {"", "REG_ISR_MAIN = isr_master;"}},
    {"clamp", {"", "sink = clamp(sink, 0, 10);"}},
    {"IN_RANGE", {"", "sink = IN_RANGE(sink, 0, 10);"}},
    {"POINT", {"", "POINT p = {1, 2}; sink = p.x + p.y;"}},
    {"lu_cos", {"", "sink = lu_cos(0x2000);"}},
    {"lu_sin", {"", "sink = lu_sin(0x2000);"}},
    {"wrap", {"", "sink = wrap(sink, 0, 10);"}},
    {"RECT", {"", "RECT r = {0, 0, 8, 8}; sink = r.right;"}},
    {"VECTOR", {"", "VECTOR v = {1, 2, 3}; sink = v.z;"}},
    {"vec_add_eq", {"", "VECTOR a = {1, 2, 3}, b = {4, 5, 6}; vec_add_eq(&a, &b); sink = a.x;"}},
    {"vec_dot", {"", "VECTOR a = {256, 0, 0}, b = {512, 0, 0}; sink = vec_dot(&a, &b);"}},
    {"vec_sub", {"", "VECTOR a = {1, 2, 3}, b = {4, 5, 6}, c; vec_sub(&c, &a, &b); sink = c.y;"}},
    {"BG_CBB", {"", "REG_BG0CNT = BG_CBB(1);"}},
    {"BG_SBB", {"", "REG_BG0CNT = BG_SBB(31);"}},
    {"DCNT_MODE", {"", "REG_DISPCNT = DCNT_MODE(3);"}},
    {"ATTR0_Y", {"", "oam_mem[0].attr0 = ATTR0_Y(-8);"}},
    {"ATTR0_MODE", {"", "BFN_SET2(oam_mem[0].attr0, ATTR0_HIDE, ATTR0_MODE);"}},
    {"ATTR1_AFF_ID", {"", "oam_mem[0].attr1 = ATTR1_AFF_ID(3);"}},
    {"ATTR1_X", {"", "oam_mem[0].attr1 = ATTR1_X(-8);"}},
    {"ATTR1_FLIP", {"", "oam_mem[0].attr1 = ATTR1_FLIP(2) | ATTR1_SIZE_16;"}},
    {"DSTAT_VCT", {"", "REG_DISPSTAT = DSTAT_VCT(100) | DSTAT_VCT_IRQ;"}},
    {"ATTR2_ID", {"", "oam_mem[0].attr2 = ATTR2_ID(512);"}},
    {"BG_PRIO", {"", "REG_BG0CNT = BG_PRIO(2);"}},
    {"BLDA_BUILD", {"", "REG_BLDALPHA = BLDA_BUILD(8, 8);"}},
    {"BLD_BUILD", {"", "REG_BLDCNT = BLD_BUILD(BLD_BG2, BLD_BACKDROP, 1);"}},
    {"SDMG_BUILD_LR", {"", "REG_SNDDMGCNT = SDMG_BUILD_LR(SDMG_SQR1, 7);"}},
    {"SE_PALBANK", {"", "se_mem[31][0] = SE_PALBANK(2) | 5;"}},
    {"SSQR_ENV_BUILD", {"", "REG_SND1CNT = SSQR_ENV_BUILD(12, 0, 7) | SSQR_DUTY1_2;"}},
    {"WIN_BUILD", {"", "REG_WININ = WIN_BUILD(WIN_BG0 | WIN_BG1, WIN_BG2);"}},
    {"REG_BG_OFS", {"", "REG_BG_OFS[1].x = 3;"}},
    {"REG_BG_AFFINE", {"", "REG_BG_AFFINE[2].pa = 256;"}},
    {"pal_bg_mem", {"", "pal_bg_mem[0] = CLR_BLACK;"}},
    {"pal_obj_mem", {"", "pal_obj_mem[1] = CLR_WHITE;"}},
    {"pal_bg_bank", {"", "pal_bg_bank[1][2] = CLR_RED;"}},
    {"oam_mem", {"", "oam_mem[3].attr2 = 1;"}},
    {"tile_mem", {"", "tile_mem[4][1].data[0] = 0x11111111;"}},
    {"tile8_mem", {"", "tile8_mem[0][1].data[0] = 0x01010101;"}},
    {"se_mem", {"", "se_mem[30][5] = 1;"}},
    {"vid_mem", {"", "vid_mem[120 + 80 * 240] = CLR_WHITE;"}},
    {"obj_aff_mem", {"", "obj_aff_mem[1].pa = 256;"}},
    {"sram_mem", {"", "sram_mem[0] = 'Q';"}},
    {"oam_init", {"static OBJ_ATTR buffer[128];", "oam_init(buffer, 128);"}},
    {"obj_set_pos", {"", "obj_set_pos(&oam_mem[0], 10, 20);"}},
    {"oam_copy", {"static OBJ_ATTR buffer[128];", "oam_copy(oam_mem, buffer, 128);"}},
    {"obj_copy", {"static OBJ_ATTR buffer[128];", "obj_copy(oam_mem, buffer, 4);"}},
    {"obj_get_height", {"", "sink = obj_get_height(&oam_mem[0]);"}},
    {"obj_get_width", {"", "sink = obj_get_width(&oam_mem[0]);"}},
    {"obj_hide", {"", "obj_hide(&oam_mem[0]);"}},
    {"obj_set_attr",
     {"", "obj_set_attr(&oam_mem[0], ATTR0_SQUARE, ATTR1_SIZE_32, ATTR2_PALBANK(0) | 0);"}},
    {"obj_unhide", {"", "obj_unhide(&oam_mem[0], ATTR0_REG);"}},
    {"txt_init_std", {"", "txt_init_std();"}},
    {"m4_puts", {"", "m4_puts(8, 8, \"hi\", 1);"}},
    {"bm_clrs", {"", "bm_clrs(8, 8, \"hi\", CLR_BLACK);"}},
    {"bm_puts", {"", "bm_puts(8, 8, \"hi\", CLR_WHITE);"}},
    {"gptxt", {"", "gptxt->dx = 6;"}},
    {"m3_puts", {"", "m3_puts(8, 8, \"hi\", CLR_WHITE);"}},
    {"m5_puts", {"", "m5_puts(8, 8, \"hi\", CLR_WHITE);"}},
    {"obj_puts2", {"", "obj_puts2(8, 8, \"hi\", 0, &oam_mem[0]);"}},
    {"txt_init_obj", {"", "txt_init_obj(&oam_mem[0], 0xF200, CLR_YELLOW, 0);"}},
    {"tte_init_con", {"", "tte_init_con();"}},
    {"tte_printf", {"", "tte_printf(\"#{P:8,8}%d\", 1);"}},
    {"tte_init_se", {"", "tte_init_se(0, BG_CBB(0) | BG_SBB(31), 0, CLR_YELLOW, 14, NULL, NULL);"}},
    {"tte_init_chr4c_b4_default", {"", "tte_init_chr4c_b4_default(0, BG_CBB(0) | BG_SBB(31));"}},
    {"tte_set_margins", {"", "tte_set_margins(8, 8, 232, 152);"}},
    {"tte_write", {"", "tte_write(\"#{es;P:8,8}hi\");"}},
    {"tte_set_pos", {"", "tte_set_pos(8, 8);"}},
    {"chr4c_drawg_b4cts_fast", {"", "tte_set_drawg((fnDrawg)chr4c_drawg_b4cts_fast);"}},
    {"fnDrawg", {"", "fnDrawg proc = se_drawg; proc(1);"}},
    {"se_drawg", {"", "tte_set_drawg(se_drawg);"}},
    {"tte_init_bmp_default", {"", "tte_init_bmp_default(3);"}},
    {"tte_init_chr4c",
     {"",
      "tte_init_chr4c(0, BG_CBB(0) | BG_SBB(31), 0xF000, 0x0201, CLR_WHITE, &verdana9Font, "
      "NULL);"}},
    {"tte_init_se_default", {"", "tte_init_se_default(0, BG_CBB(0) | BG_SBB(31));"}},
    {"tte_set_drawg", {"", "tte_set_drawg(se_drawg);"}},
    {"tte_set_paper", {"", "tte_set_paper(3);"}},
    {"tte_set_special", {"", "tte_set_special(4);"}},
    {"verdana9Font",
     {"",
      "tte_init_se(0, BG_CBB(0) | BG_SBB(31), 0, CLR_WHITE, 0, &verdana9Font, "
      "NULL);"}},
    {"u16", {"", "u16 v = 1; sink = v;"}},
    {"u32", {"", "u32 v = 1; sink = v;"}},
    {"u8", {"", "u8 v = 1; sink = v;"}},
    {"s16", {"", "s16 v = -1; sink = v;"}},
    {"vu16", {"", "vu16 v = 1; sink = v;"}},
    {"FIXED", {"", "FIXED f = 256; sink = f;"}},
    {"COLOR", {"", "COLOR c = CLR_RED; sink = c;"}},
    {"OBJ_ATTR", {"static OBJ_ATTR buffer[128];", "buffer[0].attr0 = 1; sink = buffer[0].attr0;"}},
    {"OBJ_AFFINE", {"", "OBJ_AFFINE *aff = (OBJ_AFFINE *)oam_mem; aff->pa = 256;"}},
    {"TILE", {"", "TILE t = {{0}}; tile_mem[0][1] = t;"}},
    {"TILE8", {"", "TILE8 t = {{0}}; tile8_mem[0][1] = t;"}},
    {"SCR_ENTRY", {"", "SCR_ENTRY *map = se_mem[31]; map[0] = 1;"}},
    {"BG_POINT", {"", "BG_POINT p = {1, 2}; REG_BG_OFS[0] = p;"}},
    {"BG_AFFINE", {"", "BG_AFFINE a = {256, 0, 0, 256, 0, 0}; REG_BG_AFFINE[2] = a;"}},
    {"AFF_SRC_EX", {"", "AFF_SRC_EX s = {0, 0, 120, 80, 256, 256, 0}; sink = s.scr_x;"}},
    {"ObjAffineSource", {"", "ObjAffineSource s = {256, 256, 0x4000}; sink = s.alpha;"}},
    {"ObjAffineDest", {"", "ObjAffineDest d = {256, 0, 0, 256}; sink = d.pd;"}},
    {"M4LINE", {"", "M4LINE *lines = (M4LINE *)vid_mem; sink = lines[1][2];"}},
    {"fnptr", {"", "fnptr f = handler; f();"}},
    {"IWRAM_CODE", {"IWRAM_CODE void fast(void) { sink = 2; }", "fast();"}},
    {"INLINE", {"INLINE int twice(int x) { return 2 * x; }", "sink = twice(3);"}},
    {"ALIGN4", {"static const u8 bytes[8] ALIGN4 = {1};", "sink = bytes[0];"}},
    {"CSTR", {"static CSTR greeting = \"hi\";", "sink = greeting[0];"}},
    {"bool/true/false (stdbool.h through the types header)",
     {"", "bool b = true; sink = b != false;"}},
    {"RGB15", {"", "pal_bg_mem[1] = RGB15(31, 16, 0);"}},
    {"vid_vsync", {"", "vid_vsync();"}},
    {"m3_plot", {"", "m3_plot(120, 80, CLR_RED);"}},
    {"m3_fill", {"", "m3_fill(CLR_BLACK);"}},
    {"m3_frame", {"", "m3_frame(10, 10, 50, 50, CLR_RED);"}},
    {"m3_line", {"", "m3_line(0, 0, 239, 159, CLR_RED);"}},
    {"m3_rect", {"", "m3_rect(10, 10, 50, 50, CLR_RED);"}},
    {"m4_fill", {"", "m4_fill(0);"}},
    {"m4_frame", {"", "m4_frame(10, 10, 50, 50, 1);"}},
    {"m4_hline", {"", "m4_hline(10, 20, 50, 1);"}},
    {"m4_plot", {"", "m4_plot(11, 20, 1);"}},
    {"m4_rect", {"", "m4_rect(10, 10, 50, 50, 1);"}},
    {"SBB_CLEAR_ROW", {"", "SBB_CLEAR_ROW(31, 2);"}},
    {"se_fill", {"", "se_fill(se_mem[31], 0);"}},
    {"se_window", {"", "se_window(se_mem[31], 2, 2, 10, 8, 16);"}},
    {"vid_flip", {"", "vid_flip();"}},
};

// The header of each tonc module.
const std::map<std::string, std::string> toncheaders = {
    {"bios", "tonc_bios.h"},     {"core", "tonc_core.h"},   {"input", "tonc_input.h"},
    {"irq", "tonc_irq.h"},       {"math", "tonc_math.h"},   {"memdef", "tonc_memdef.h"},
    {"memmap", "tonc_memmap.h"}, {"oam", "tonc_oam.h"},     {"text", "tonc_text.h"},
    {"tte", "tonc_tte.h"},       {"types", "tonc_types.h"}, {"video", "tonc_video.h"},
};

// The program of `uses` for `rows`, each row's use in a function of its own, all of them
// called; `header` what it includes.
std::string program(const std::vector<apirow>& rows, const std::string& header) {
  std::string top, body;
  for (size_t i = 0; i < rows.size(); ++i) {
    auto written = uses.find(rows[i].identifier);
    std::string use =
        written != uses.end() ? written->second.body : "sink = " + rows[i].identifier + ";";
    // From the types' header alone, a type whose use needs the other headers is sized.
    if (header == "tonc_types.h" &&
        (use.find("REG_") != std::string::npos || use.find("_mem") != std::string::npos ||
         use.find("CLR_") != std::string::npos))
      use = "sink = sizeof(" + rows[i].identifier + ");";
    if (written != uses.end()) top += std::string(written->second.top) + "\n";
    top += "/* " + rows[i].identifier + " */ static void use" + std::to_string(i) + "(void) { " +
           use + " }\n";
    body += "\tuse" + std::to_string(i) + "();\n";
  }
  return "#include <" + header + ">\nvolatile unsigned long sink;\n" +
         "static void handler(void) { sink = 1; }\n" + top + "int main(void)\n{\n" + body +
         "\t(void)handler;\n\treturn 0;\n}\n";
}

// What bin/gcc -O2 with `flags` and every warning an error says when it compiles and links
// `source`: empty when it did, its output and status otherwise.
std::string links(const std::string& source, const std::vector<std::string>& flags) {
  fs::path dir = scratchfolder();
  writefile(dir / "main.c", source);
  std::vector<std::string> argv = {devkit + "/bin/gcc"};
  argv.insert(argv.end(), flags.begin(), flags.end());
  argv.insert(argv.end(), {"-O2", "-Wall", "-Wextra", "-Werror", "-o", "main.elf", "main.c"});
  int status = -1;
  std::string out = devkitrun(dir, {argv}, &status);
  return status == 0 ? "" : out + "status " + std::to_string(status);
}

// Every tonc identifier of the list compiles and links warning-free from tonc.h, as Thumb
// and as ARM; the types from their header alone, as the programs that need nothing else
// include it; and tonc.h under C89 as under C11.
TEST(ToncIdentifiers, EachCompilesAndLinks) {
  std::vector<apirow> rows = apirows(QUORVELGBA_GBALIBS_API, "tonc");
  ASSERT_GT(rows.size(), 280u);
  std::map<std::string, std::vector<apirow>> bymodule;
  for (const apirow& row : rows) {
    EXPECT_EQ(toncheaders.count(row.module), 1u) << row.identifier << ": " << row.module;
    bymodule[row.module].push_back(row);
  }
  struct job {
    std::string header;
    std::vector<apirow> rows;
    const char* mode;
  };
  std::vector<job> jobs = {{"tonc.h", rows, "-mthumb"}, {"tonc.h", rows, "-marm"}};
  jobs.push_back({"tonc_types.h", bymodule["types"], "-mthumb"});
  for (const job& j : jobs) {
    EXPECT_EQ(links(program(j.rows, j.header), {j.mode, "-mthumb-interwork"}), "")
        << j.header << " " << j.mode;
  }
  // The headers and their in-line functions in every C standard old code asks for.
  for (const char* standard : {"-std=c89", "-std=gnu89", "-std=c99", "-std=c11"}) {
    EXPECT_EQ(links("#include <tonc.h>\nint main(void)\n{\n\tVECTOR a = {1, 2, 3};\n"
                    "\tkey_poll();\n\tm3_plot(1, 2, RGB15(31, 0, 0));\n"
                    "\tobj_hide(&oam_mem[0]);\n\tif (REG_VCOUNT == 300)\n\t\tswi_call(0x05);\n"
                    "\treturn key_tri_horz() + clamp(lu_sin(0x1000), 0, 9) + vec_dot(&a, &a) "
                    "+ (int)countof(oam_sizes);\n}\n",
                    {standard}),
              "")
        << standard;
  }
}

}  // namespace

/* QuorvelGBA toolchain - gbalibs, tonc: text drawn into a background's 4bpp tiles, which its
   screenblock lays out in columns: tile (column * 20 + row), so that pixel (x, y) is
   nibble x % 8 of word (x / 8) * 160 + y from the first tile on. A glyph's row is written
   as a nibble mask into the one or two words it covers. */
#include "tonc_tte_internal.h"

/* Keeps a 240x160 text surface in 4bpp tiles, where eight neighbouring pixels share a word.
   tte_init_chr4c lays out the map, fills in gp_tte_context and clears the surface; the glyph
   routines then turn each font row into a mask and a value for putrow, which merges them into the
   tiles. chr4c_erase works on the same words directly, a column at a time. The drawing code relies
   on the column layout the setup wrote into the map. */
#define COLUMN_WORDS 160
#define COLUMNS 30

/* Writes `value` under `mask` (8 nibbles from pixel x on) into row y. */
static inline __attribute__((always_inline)) void putrow(const TTC *tc, int x, int y, u32 mask, u32 value)
{
	if ((uint)y >= tc->dst.height || x <= -8 || x >= tc->dst.width)
		return;
	u32 *words = (u32 *)tc->dst.data + y;
	/* The shift rounds down, so x = -3 gives column -1 and shift 20; the first word is then
	   skipped and column 0 gets the five pixels still visible. */
	int column = x >> 3;
	uint shift = (x & 7) * 4;
	if (column >= 0) {
		u32 *w = words + column * COLUMN_WORDS;
		*w = (*w & ~(mask << shift)) | (value & mask) << shift;
	}
	/* With shift 0 the row fits one word, and the shift by 32 below would be undefined. */
	if (shift && column + 1 < COLUMNS) {
		u32 *w = words + (column + 1) * COLUMN_WORDS;
		*w = (*w & ~(mask >> (32 - shift))) | (value & mask) >> (32 - shift);
	}
}

void tte_init_chr4c(int bgnr, u16 bgcnt, u16 se0, u32 cattrs, u32 clrs, const TFont *font,
                    fnDrawg proc)
{
	if (!font)
		font = &verdana9Font;
	REG_BGCNT[bgnr & 3] = bgcnt;
	uint cbb = BFN_GET(bgcnt, BG_CBB), sbb = BFN_GET(bgcnt, BG_SBB);
	SCR_ENTRY *map = se_mem[sbb];
	/* Column 2, row 3 gets se0 + 43. The 600 tiles take 19200 bytes, more than one 16 KB
	   charblock, so the screenblock must lie clear of them. */
	for (uint y = 0; y < 20; y++)
		for (uint x = 0; x < COLUMNS; x++)
			map[y * 32 + x] = (SCR_ENTRY)(se0 + x * 20 + y);

	tte_init_base(font, proc ? proc : font->bpp == 4 ? chr4c_drawg_b4cts : chr4c_drawg_b1cts,
	              chr4c_erase);
	TTC *tc = gp_tte_context;
	tc->dst.data = (u8 *)&tile_mem[cbb][se0 & SE_ID_MASK];
	/* The distance in bytes from one tile column to the next, not from one pixel row to the next. */
	tc->dst.pitch = COLUMN_WORDS * 4;
	tc->dst.width = SCREEN_WIDTH;
	tc->dst.height = SCREEN_HEIGHT;
	tc->dst.bpp = 4;
	for (int i = 0; i < 4; i++)
		tc->cattr[i] = (u16)(cattrs >> (8 * i) & 0xFF);
	/* The low half of clrs is the ink's colour and the high half the shadow's, both in the palette
	   bank named by se0's top four bits. */
	pal_bg_bank[se0 >> 12][tc->cattr[TTE_INK] & 15] = (COLOR)clrs;
	pal_bg_bank[se0 >> 12][tc->cattr[TTE_SHADOW] & 15] = (COLOR)(clrs >> 16);
	/* Comes last because it reads the surface and the paper attribute set above. */
	chr4c_erase(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
}

/* The nibble mask of the first `width` pixels. */
static inline __attribute__((always_inline)) u32 widthmask(int width)
{
	/* Three pixels give 0xFFF; eight are a case apart because 1u << 32 is undefined. */
	return width >= 8 ? 0xFFFFFFFFu : (1u << (4 * width)) - 1;
}

TTE_FAST(chr4c_drawg_b1cts) void chr4c_drawg_b1cts(uint gid)
{
	TTC *tc = gp_tte_context;
	const TFont *font = tc->font;
	int w = tte_get_glyph_width(gid), h = tte_get_glyph_height(gid);
	uint bytes = (font->cellW + 7) / 8;
	const u8 *cell = (const u8 *)font->data + gid * font->cellSize;
	u32 ink = octup((u8)tc->cattr[TTE_INK]);
	for (int y = 0; y < h; y++)
		for (uint b = 0; b < bytes && (int)b * 8 < w; b++) {
			/* Each set bit widens to a nibble, lowest bit leftmost: 0x05 becomes 0xF0F. */
			u32 mask = 0, bits = cell[y * bytes + b];
			for (int i = 0; bits; i++, bits >>= 1)
				if (bits & 1)
					mask |= 15u << (4 * i);
			/* A glyph 10 pixels wide keeps two pixels of its second byte, mask 0xFF. */
			mask &= widthmask(w - (int)b * 8);
			if (mask)
				putrow(tc, tc->cursorX + b * 8, tc->cursorY + y, mask, ink);
		}
}

TTE_FAST(chr4c_drawg_b4cts) void chr4c_drawg_b4cts(uint gid)
{
	TTC *tc = gp_tte_context;
	const TFont *font = tc->font;
	int w = tte_get_glyph_width(gid), h = tte_get_glyph_height(gid);
	uint words = (font->cellW + 7) / 8;
	const u32 *cell = (const u32 *)((const u8 *)font->data + gid * font->cellSize);
	for (int y = 0; y < h; y++)
		for (uint b = 0; b < words && (int)b * 8 < w; b++) {
			u32 pixels = cell[y * words + b] & widthmask(w - (int)b * 8);
			u32 mask = 0, value = 0;
			/* Stops once no set pixel is left; the break at 7 keeps the shift from reaching 32. */
			for (int i = 0; pixels >> (4 * i); i++) {
				uint pixel = pixels >> (4 * i) & 15;
				if (pixel) {
					mask |= 15u << (4 * i);
					value |= (tte_pixel_colour(tc, pixel) & 15) << (4 * i);
				}
				if (i == 7)
					break;
			}
			if (mask)
				putrow(tc, tc->cursorX + b * 8, tc->cursorY + y, mask, value);
		}
}

void chr4c_drawg_b4cts_fast(uint gid) __attribute__((alias("chr4c_drawg_b4cts")));

void chr4c_erase(int left, int top, int right, int bottom)
{
	TTC *tc = gp_tte_context;
	if (left < 0) left = 0;
	if (top < 0) top = 0;
	if (right > tc->dst.width) right = tc->dst.width;
	if (bottom > tc->dst.height) bottom = tc->dst.height;
	u32 paper = octup((u8)tc->cattr[TTE_PAPER]);
	/* Goes from one tile boundary to the next: 5 to 20 is cleared as 5-7, 8-15 and 16-19, the
	   first under mask 0xFFF00000. */
	for (int x = left; x < right; x = (x & ~7) + 8) {
		int end = (x & ~7) + 8 < right ? (x & ~7) + 8 : right;
		u32 mask = widthmask(end - x) << (4 * (x & 7));
		u32 *w = (u32 *)tc->dst.data + (x >> 3) * COLUMN_WORDS;
		/* A full tile width needs no merging, and its rows are consecutive words, so one fill
		   does. */
		if (mask == 0xFFFFFFFFu) {
			memset32(w + top, paper, (uint)(bottom - top));
			continue;
		}
		for (int y = top; y < bottom; y++)
			w[y] = (w[y] & ~mask) | (paper & mask);
	}
}

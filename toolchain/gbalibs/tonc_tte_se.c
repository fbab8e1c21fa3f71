/* QuorvelGBA toolchain - gbalibs, tonc: text as screen entries of a tiled background. */
#include "tonc_tte_internal.h"

/* Tiles of a glyph across and down. */
static uint tilesacross(const TFont *font) { return (font->cellW + 7) / 8; }
static uint tilesdown(const TFont *font) { return (font->cellH + 7) / 8; }

void tte_init_se(int bgnr, u16 bgcnt, SCR_ENTRY se0, u32 clrs, u32 bupofs,
                 const TFont *font, fnDrawg proc)
{
	if (!font)
		font = &sys8Font;
	REG_BGCNT[bgnr & 3] = bgcnt;
	uint cbb = BFN_GET(bgcnt, BG_CBB), sbb = BFN_GET(bgcnt, BG_SBB);
	/* The glyphs' colour index, kept to four bits: bupofs 0 gives 1, and 14 gives 15. */
	uint ink = (1 + bupofs) & 15;
	tte_font_to_tiles(font, (u32 *)&tile_mem[cbb][se0 & SE_ID_MASK], ink);
	pal_bg_bank[se0 >> 12][ink] = (COLOR)clrs;

	tte_init_base(font, proc ? proc : se_drawg, se_erase);
	TTC *tc = gp_tte_context;
	tc->dst.data = (u8 *)se_mem[sbb];
	tc->dst.pitch = 64;
	tc->dst.width = SCREEN_WIDTH;
	tc->dst.height = SCREEN_HEIGHT;
	tc->dst.bpp = 16;
	/* Here the ink attribute is no colour but the screen entry of glyph 0's first tile, palette
	   bank included; the glyph routines add to it. */
	tc->cattr[TTE_INK] = se0;
	tc->cattr[TTE_SHADOW] = se0;
	/* The space's entry, a clear tile. */
	uint space = (uint)(' ' - font->charOffset);
	/* The subtraction is unsigned, so a font starting after the space wraps to a huge number and
	   falls back to glyph 0 as well. */
	if (space >= font->charCount)
		space = 0;
	tc->cattr[TTE_PAPER] = (u16)(se0 + space * tilesacross(font) * tilesdown(font));
	se_fill(se_mem[sbb], tc->cattr[TTE_PAPER]);
}

void se_drawg(uint gid)
{
	TTC *tc = gp_tte_context;
	const TFont *font = tc->font;
	uint tw = tilesacross(font), th = tilesdown(font);
	/* Glyph 5 of a 16x16 font starts 5 * 2 * 2 = 20 entries on. The entry advances for cells off
	   the map too, so the visible ones keep their own tiles. */
	SCR_ENTRY se = (SCR_ENTRY)(tc->cattr[TTE_INK] + gid * tw * th);
	SCR_ENTRY *dst = (SCR_ENTRY *)tc->dst.data;
	uint x0 = tc->cursorX / 8, y0 = tc->cursorY / 8;
	for (uint ty = 0; ty < th; ty++)
		for (uint tx = 0; tx < tw; tx++)
			if (x0 + tx < 32 && y0 + ty < 32)
				dst[(y0 + ty) * 32 + x0 + tx] = se++;
			else
				se++;
}

/* The short way for one-tile glyphs, where the glyph number is itself the tile offset. */
void se_drawg_w8h8(uint gid)
{
	TTC *tc = gp_tte_context;
	uint x = tc->cursorX / 8, y = tc->cursorY / 8;
	if (x < 32 && y < 32)
		((SCR_ENTRY *)tc->dst.data)[y * 32 + x] = (SCR_ENTRY)(tc->cattr[TTE_INK] + gid);
}

void se_erase(int left, int top, int right, int bottom)
{
	TTC *tc = gp_tte_context;
	/* Rounds outwards to whole cells: pixels 4 to 12 clear columns 0 and 1. */
	int l = left / 8, t = top / 8, r = (right + 7) / 8, b = (bottom + 7) / 8;
	se_rect((SCR_ENTRY *)tc->dst.data, l < 0 ? 0 : l, t < 0 ? 0 : t, r > 32 ? 32 : r,
	        b > 32 ? 32 : b, tc->cattr[TTE_PAPER]);
}

/* QuorvelGBA toolchain - gbalibs, tonc: text on the bitmaps of modes 3, 4 and 5. */
#include "tonc_tte_internal.h"

/* Sets up the text context for a bitmap mode and supplies the glyph and erase routines that draw
   through it. tte_init_bmp picks the 8-bit or 16-bit routines by mode and records the surface in
   gp_tte_context. drawg and the erasers take their address, pitch, bounds and colours from there,
   so the setup has to come first. Glyphs are checked against the bounds by row and by pixel, while
   an erased rectangle is clipped once and handed to the fill routines. */
void tte_init_bmp(int vmode, const TFont *font, fnDrawg proc)
{
	if (!font)
		font = &verdana9Font;
	int eight = vmode == 4;
	tte_init_base(font, proc ? proc : eight ? bmp8_drawg_b1cts : bmp16_drawg_b1cts,
	              eight ? bmp8_erase : bmp16_erase);
	TTC *tc = gp_tte_context;
	/* Modes 4 and 5 take the page vid_page points to now; a later vid_flip moves vid_page but not
	   this copy. */
	tc->dst.data = (u8 *)(vmode == 3 ? vid_mem : vid_page);
	tc->dst.width = vmode == 5 ? M5_WIDTH : SCREEN_WIDTH;
	tc->dst.height = vmode == 5 ? M5_HEIGHT : SCREEN_HEIGHT;
	tc->dst.bpp = eight ? 8 : 16;
	tc->dst.pitch = tc->dst.width * tc->dst.bpp / 8;
	tc->marginRight = tc->dst.width;
	tc->marginBottom = tc->dst.height;
	/* In mode 4 the attributes are palette indices, so entries 1 and 2 of the background palette
	   are overwritten too. */
	if (eight) {
		tc->cattr[TTE_INK] = 1;
		tc->cattr[TTE_SHADOW] = 2;
		pal_bg_mem[1] = CLR_YELLOW;
		pal_bg_mem[2] = CLR_ORANGE;
	} else {
		tc->cattr[TTE_INK] = CLR_YELLOW;
		tc->cattr[TTE_SHADOW] = CLR_ORANGE;
	}
	tc->cattr[TTE_PAPER] = 0;
}

/* Draws glyph `gid` at the cursor, on a 16-bit bitmap or (`eight`) an 8-bit one, inside
   the surface; the 8-bit one's pixel goes in with its neighbour, VRAM taking halfwords. */
static inline __attribute__((always_inline)) void drawg(uint gid, int eight)
{
	TTC *tc = gp_tte_context;
	const TFont *font = tc->font;
	int w = tte_get_glyph_width(gid), h = tte_get_glyph_height(gid);
	/* A width beyond the cell could read on into the next row's bytes. */
	if (w > font->cellW)
		w = font->cellW;
	int four = font->bpp == 4;
	uint rowbytes = (font->cellW + 7) / 8 * (four ? 4 : 1);
	const u8 *cell = (const u8 *)font->data + gid * font->cellSize;
	for (int y = 0; y < h; y++, cell += rowbytes) {
		int py = tc->cursorY + y;
		/* As unsigned, a negative py becomes huge, so one test covers both edges; the loop header
		   still moves cell on. */
		if ((uint)py >= tc->dst.height)
			continue;
		u8 *row = tc->dst.data + py * tc->dst.pitch;
		for (int x = 0; x < w; x++) {
			/* The lowest bit or nibble is the leftmost pixel: in a 4bpp row, x = 3 is the high
			   nibble of byte 1. */
			uint pixel = four ? cell[x / 2] >> (x & 1) * 4 & 15 : cell[x / 8] >> (x & 7) & 1;
			int px = tc->cursorX + x;
			if (!pixel || (uint)px >= tc->dst.width)
				continue;
			uint clr = tte_pixel_colour(tc, pixel);
			if (!eight) {
				((u16 *)row)[px] = (u16)clr;
			} else {
				/* For px = 5 this is the halfword at 4, whose high byte is replaced and low byte
				   kept. */
				vu16 *p = (vu16 *)(row + (px & ~1));
				*p = px & 1 ? (u16)((*p & 0x00FF) | (clr & 0xFF) << 8)
				            : (u16)((*p & 0xFF00) | (clr & 0xFF));
			}
		}
	}
}

TTE_FAST(bmp16_drawg_b1cts) void bmp16_drawg_b1cts(uint gid) { drawg(gid, 0); }
TTE_FAST(bmp8_drawg_b1cts) void bmp8_drawg_b1cts(uint gid) { drawg(gid, 1); }

/* The rectangle, held inside the surface. */
static int clip(const TTC *tc, int *l, int *t, int *r, int *b)
{
	if (*l < 0) *l = 0;
	if (*t < 0) *t = 0;
	if (*r > tc->dst.width) *r = tc->dst.width;
	if (*b > tc->dst.height) *b = tc->dst.height;
	return *l < *r && *t < *b;
}

void bmp16_erase(int left, int top, int right, int bottom)
{
	TTC *tc = gp_tte_context;
	if (clip(tc, &left, &top, &right, &bottom))
		bmp16_rect(left, top, right, bottom, tc->cattr[TTE_PAPER], tc->dst.data,
		           tc->dst.pitch);
}

void bmp8_erase(int left, int top, int right, int bottom)
{
	TTC *tc = gp_tte_context;
	if (clip(tc, &left, &top, &right, &bottom))
		bmp8_rect(left, top, right, bottom, tc->cattr[TTE_PAPER], tc->dst.data,
		          tc->dst.pitch);
}

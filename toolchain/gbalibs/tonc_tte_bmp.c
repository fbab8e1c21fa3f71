/* QuorvelGBA toolchain - gbalibs, tonc: text on the bitmaps of modes 3, 4 and 5. */
#include "tonc_tte_internal.h"

void tte_init_bmp(int vmode, const TFont *font, fnDrawg proc)
{
	if (!font)
		font = &verdana9Font;
	int eight = vmode == 4;
	tte_init_base(font, proc ? proc : eight ? bmp8_drawg_b1cts : bmp16_drawg_b1cts,
	              eight ? bmp8_erase : bmp16_erase);
	TTC *tc = gp_tte_context;
	tc->dst.data = (u8 *)(vmode == 3 ? vid_mem : vid_page);
	tc->dst.width = vmode == 5 ? M5_WIDTH : SCREEN_WIDTH;
	tc->dst.height = vmode == 5 ? M5_HEIGHT : SCREEN_HEIGHT;
	tc->dst.bpp = eight ? 8 : 16;
	tc->dst.pitch = tc->dst.width * tc->dst.bpp / 8;
	tc->marginRight = tc->dst.width;
	tc->marginBottom = tc->dst.height;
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

/* Draws glyph `gid` at the cursor with `plot`, inside the surface. */
static void drawg(uint gid, void (*plot)(int, int, u32, void *, uint))
{
	TTC *tc = gp_tte_context;
	const TFont *font = tc->font;
	int w = tte_get_glyph_width(gid), h = tte_get_glyph_height(gid);
	if (w > font->cellW)
		w = font->cellW;
	for (int y = 0; y < h; y++)
		for (int x = 0; x < w; x++) {
			uint pixel = tte_glyph_pixel(font, gid, x, y);
			int px = tc->cursorX + x, py = tc->cursorY + y;
			if (!pixel || (uint)px >= tc->dst.width || (uint)py >= tc->dst.height)
				continue;
			plot(px, py, tte_pixel_colour(tc, pixel), tc->dst.data, tc->dst.pitch);
		}
}

void bmp16_drawg_b1cts(uint gid) { drawg(gid, bmp16_plot); }
void bmp8_drawg_b1cts(uint gid) { drawg(gid, bmp8_plot); }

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

/* QuorvelGBA toolchain - gbalibs, tonc: what the text engine's renderers share. */
#ifndef QUORVELGBA_GBALIBS_TONC_TTE_INTERNAL_H
#define QUORVELGBA_GBALIBS_TONC_TTE_INTERNAL_H

#include "tonc_tte.h"

/* The pixel (x, y) of glyph `gid`: 0 or 1 in a 1bpp font, the nibble in a 4bpp one. */
/* A renderer's code: ARM code in IWRAM, where an instruction takes a cycle instead of six
   from EWRAM or the cartridge, so that a line of text costs a small part of a frame. */
#define TTE_FAST(name) __attribute__((section(".iwram." #name), target("arm"), noinline))

static inline __attribute__((always_inline)) uint tte_glyph_pixel(const TFont *font, uint gid, uint x, uint y)
{
	const u8 *cell = (const u8 *)font->data + gid * font->cellSize;
	uint bytes = (font->cellW + 7) / 8;
	if (font->bpp == 4)
		return cell[y * bytes * 4 + x / 2] >> (x & 1) * 4 & 15;
	return cell[y * bytes + x / 8] >> (x & 7) & 1;
}

/* What a renderer draws a glyph's pixel with: 1 is the ink, 2 the shadow, another non-zero
   nibble itself; 0 is clear. */
static inline __attribute__((always_inline)) uint tte_pixel_colour(const TTC *tc, uint pixel)
{
	return pixel == 1 ? tc->cattr[TTE_INK] : pixel == 2 ? tc->cattr[TTE_SHADOW] : pixel;
}

/* The glyphs of `font` as 4bpp tiles from `dst` on, each glyph (cellW + 7) / 8 tiles wide
   and (cellH + 7) / 8 high, row by row; a set pixel gets colour index `ink`. */
void tte_font_to_tiles(const TFont *font, u32 *dst, uint ink);

#endif

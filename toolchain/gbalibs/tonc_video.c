/* QuorvelGBA toolchain - gbalibs, tonc: drawing on the bitmap modes and on screenblocks,
   and the page flip of modes 4 and 5. */
#include "tonc_math.h"
#include "tonc_video.h"

/* Draws lines, rectangles and frames on bitmaps, fills and frames areas of screenblocks, mixes
   palettes and sets up affine backgrounds. The bmp16 and bmp8 routines take a base address and a
   pitch in bytes; the m3, m4 and m5 ones pass them their mode's surface. Lines and frames share
   one algorithm, given the depth's own plot or line routines as function pointers. vid_page is the
   shared state: modes 4 and 5 draw wherever it points, and vid_flip exchanges it with the page on
   display. The shape routines do not clip, so callers must keep coordinates inside the surface. */
COLOR *vid_page = vid_mem_back;

COLOR *vid_flip(void)
{
	/* Both toggles go together: the page just drawn is shown and the other becomes the one to draw
	   on. This holds only while vid_page and the display's page bit start out opposite. */
	vid_page = (COLOR *)((u32)vid_page ^ VRAM_PAGE_SIZE);
	REG_DISPCNT ^= DCNT_PAGE;
	return vid_page;
}

/* 16-bit bitmaps. */
void bmp16_plot(int x, int y, u32 clr, void *base, uint pitch)
{
	*(u16 *)((u8 *)base + y * pitch + x * 2) = (u16)clr;
}

void bmp16_hline(int x1, int y, int x2, u32 clr, void *base, uint pitch)
{
	/* The ends may come in either order; unswapped, the count below would not be positive. */
	if (x2 < x1) {
		int t = x1;
		x1 = x2;
		x2 = t;
	}
	/* Both ends are included: 3 to 5 is three pixels. */
	memset16((u8 *)base + y * pitch + x1 * 2, (u16)clr, x2 - x1 + 1);
}

void bmp16_vline(int x, int y1, int y2, u32 clr, void *base, uint pitch)
{
	if (y2 < y1) {
		int t = y1;
		y1 = y2;
		y2 = t;
	}
	u8 *p = (u8 *)base + y1 * pitch + x * 2;
	for (int y = y1; y <= y2; y++, p += pitch)
		*(u16 *)p = (u16)clr;
}

/* Bresenham's line from one end to the other, both included, through `plot`. */
static void line(int x1, int y1, int x2, int y2, u32 clr, void *base, uint pitch,
                 void (*plot)(int, int, u32, void *, uint))
{
	/* dx is kept at zero or above and dy at zero or below, so err can weigh one against the other
	   in any direction. */
	int dx = x2 > x1 ? x2 - x1 : x1 - x2, sx = x2 > x1 ? 1 : -1;
	int dy = y2 > y1 ? y1 - y2 : y2 - y1, sy = y2 > y1 ? 1 : -1;
	int err = dx + dy;
	for (;;) {
		plot(x1, y1, clr, base, pitch);
		if (x1 == x2 && y1 == y2)
			break;
		/* Taken once, so that both tests judge the same error and a diagonal step can move x and y
		   together. From (0, 0) to (4, 2), err starts at 2 and the points are (0, 0), (1, 1), (2,
		   1), (3, 2), (4, 2). */
		int e2 = 2 * err;
		if (e2 >= dy) {
			err += dy;
			x1 += sx;
		}
		if (e2 <= dx) {
			err += dx;
			y1 += sy;
		}
	}
}

/* The names fit a horizontal line; a vertical one takes x, first y and last y in the same three
   places. */
typedef void (*linefn)(int a1, int b, int a2, u32 clr, void *base, uint pitch);

/* A filled rectangle and a frame through a depth's own lines. */
static void rect(int left, int top, int right, int bottom, u32 clr, void *base, uint pitch,
                 linefn hline)
{
	/* right and bottom are excluded. Without this test an empty width would reach hline with its
	   ends reversed, and hline would swap them and draw. */
	if (right > left)
		for (int y = top; y < bottom; y++)
			hline(left, y, right - 1, clr, base, pitch);
}

static void frame(int left, int top, int right, int bottom, u32 clr, void *base, uint pitch,
                  linefn hline, linefn vline)
{
	/* An empty frame would otherwise draw lines at right - 1 and bottom - 1, outside itself. */
	if (right <= left || bottom <= top)
		return;
	hline(left, top, right - 1, clr, base, pitch);
	hline(left, bottom - 1, right - 1, clr, base, pitch);
	vline(left, top, bottom - 1, clr, base, pitch);
	vline(right - 1, top, bottom - 1, clr, base, pitch);
}

void bmp16_line(int x1, int y1, int x2, int y2, u32 clr, void *base, uint pitch)
{
	line(x1, y1, x2, y2, clr, base, pitch, bmp16_plot);
}

void bmp16_rect(int left, int top, int right, int bottom, u32 clr, void *base, uint pitch)
{
	/* Whole rows follow each other: one fill, as an erased screen needs. */
	if (left == 0 && (uint)right * 2 == pitch && bottom > top)
		memset16((u8 *)base + top * pitch, (u16)clr, (uint)(bottom - top) * (pitch / 2));
	else
		rect(left, top, right, bottom, clr, base, pitch, bmp16_hline);
}

void bmp16_frame(int left, int top, int right, int bottom, u32 clr, void *base, uint pitch)
{
	frame(left, top, right, bottom, clr, base, pitch, bmp16_hline, bmp16_vline);
}

/* 8-bit bitmaps: VRAM takes halfwords, so a pixel is written with its neighbour. */
void bmp8_plot(int x, int y, u32 clrid, void *base, uint pitch)
{
	u32 at = (u32)base + y * pitch + x;
	/* The halfword holding the pixel; an odd address means its high byte. */
	vu16 *p = (vu16 *)(at & ~1u);
	*p = (at & 1) ? (u16)((*p & 0x00FF) | (clrid & 0xFF) << 8)
	              : (u16)((*p & 0xFF00) | (clrid & 0xFF));
}

void bmp8_hline(int x1, int y, int x2, u32 clrid, void *base, uint pitch)
{
	if (x2 < x1) {
		int t = x1;
		x1 = x2;
		x2 = t;
	}
	/* Odd left and even right ends are plotted singly, leaving whole halfwords between: 3 to 8
	   plots 3 and 8, then fills 4 to 7 with two halfwords. Parity is judged by x alone, so base +
	   y * pitch must be even. */
	if (x1 & 1)
		bmp8_plot(x1++, y, clrid, base, pitch);
	if (!(x2 & 1))
		bmp8_plot(x2--, y, clrid, base, pitch);
	/* Fails when the plots above have covered everything, as for a single pixel. */
	if (x2 > x1)
		memset16((u8 *)base + y * pitch + x1, (u16)dup8((u8)clrid), (x2 - x1 + 1) / 2);
}

void bmp8_vline(int x, int y1, int y2, u32 clrid, void *base, uint pitch)
{
	if (y2 < y1) {
		int t = y1;
		y1 = y2;
		y2 = t;
	}
	for (int y = y1; y <= y2; y++)
		bmp8_plot(x, y, clrid, base, pitch);
}

void bmp8_line(int x1, int y1, int x2, int y2, u32 clrid, void *base, uint pitch)
{
	line(x1, y1, x2, y2, clrid, base, pitch, bmp8_plot);
}

void bmp8_rect(int left, int top, int right, int bottom, u32 clrid, void *base, uint pitch)
{
	/* Rows as wide as the pitch are contiguous and go in one fill, counted in halfwords, hence the
	   even pitch. */
	if (left == 0 && (uint)right == pitch && pitch % 2 == 0 && bottom > top)
		memset16((u8 *)base + top * pitch, (u16)dup8((u8)clrid),
		         (uint)(bottom - top) * (pitch / 2));
	else
		rect(left, top, right, bottom, clrid, base, pitch, bmp8_hline);
}

void bmp8_frame(int left, int top, int right, int bottom, u32 clrid, void *base, uint pitch)
{
	frame(left, top, right, bottom, clrid, base, pitch, bmp8_hline, bmp8_vline);
}

/* The modes. */
#define M3_PITCH (M3_WIDTH * 2)
#define M4_PITCH M4_WIDTH
#define M5_PITCH (M5_WIDTH * 2)

/* The size is in bytes and the fill in words, so each word written carries two pixels. */
void m3_fill(COLOR clr) { memset32(vid_mem, dup16(clr), M3_SIZE / 4); }
void m3_hline(int x1, int y, int x2, COLOR clr) { bmp16_hline(x1, y, x2, clr, vid_mem, M3_PITCH); }
void m3_vline(int x, int y1, int y2, COLOR clr) { bmp16_vline(x, y1, y2, clr, vid_mem, M3_PITCH); }
void m3_line(int x1, int y1, int x2, int y2, COLOR clr)
{
	bmp16_line(x1, y1, x2, y2, clr, vid_mem, M3_PITCH);
}
void m3_rect(int left, int top, int right, int bottom, COLOR clr)
{
	bmp16_rect(left, top, right, bottom, clr, vid_mem, M3_PITCH);
}
void m3_frame(int left, int top, int right, int bottom, COLOR clr)
{
	bmp16_frame(left, top, right, bottom, clr, vid_mem, M3_PITCH);
}

/* vid_page is read at each call, so drawing moves to the other page after vid_flip. */
void m4_plot(int x, int y, u8 clrid) { bmp8_plot(x, y, clrid, vid_page, M4_PITCH); }
/* Four pixels go into each word, the index repeated in its four bytes. */
void m4_fill(u8 clrid) { memset32(vid_page, quad8(clrid), M4_SIZE / 4); }
void m4_hline(int x1, int y, int x2, u8 clrid) { bmp8_hline(x1, y, x2, clrid, vid_page, M4_PITCH); }
void m4_vline(int x, int y1, int y2, u8 clrid) { bmp8_vline(x, y1, y2, clrid, vid_page, M4_PITCH); }
void m4_line(int x1, int y1, int x2, int y2, u8 clrid)
{
	bmp8_line(x1, y1, x2, y2, clrid, vid_page, M4_PITCH);
}
void m4_rect(int left, int top, int right, int bottom, u8 clrid)
{
	bmp8_rect(left, top, right, bottom, clrid, vid_page, M4_PITCH);
}
void m4_frame(int left, int top, int right, int bottom, u8 clrid)
{
	bmp8_frame(left, top, right, bottom, clrid, vid_page, M4_PITCH);
}

void m5_fill(COLOR clr) { memset32(vid_page, dup16(clr), M5_SIZE / 4); }
void m5_hline(int x1, int y, int x2, COLOR clr) { bmp16_hline(x1, y, x2, clr, vid_page, M5_PITCH); }
void m5_vline(int x, int y1, int y2, COLOR clr) { bmp16_vline(x, y1, y2, clr, vid_page, M5_PITCH); }
void m5_line(int x1, int y1, int x2, int y2, COLOR clr)
{
	bmp16_line(x1, y1, x2, y2, clr, vid_page, M5_PITCH);
}
void m5_rect(int left, int top, int right, int bottom, COLOR clr)
{
	bmp16_rect(left, top, right, bottom, clr, vid_page, M5_PITCH);
}
void m5_frame(int left, int top, int right, int bottom, COLOR clr)
{
	bmp16_frame(left, top, right, bottom, clr, vid_page, M5_PITCH);
}

/* Screenblocks: 32 entries a row. */
void se_fill(SCR_ENTRY *sbb, SCR_ENTRY se) { memset32(sbb, dup16(se), SBB_SIZE / 4); }

/* right and bottom are excluded, and nothing is clipped: an x of 32 would land in the next row. */
void se_rect(SCR_ENTRY *sbb, int left, int top, int right, int bottom, SCR_ENTRY se)
{
	for (int y = top; y < bottom; y++)
		for (int x = left; x < right; x++)
			sbb[y * 32 + x] = se;
}

/* x1 is excluded, unlike the last pixel of bmp16_hline; the same goes for y1 in se_vline. */
void se_hline(SCR_ENTRY *sbb, int x0, int x1, int y, SCR_ENTRY se)
{
	se_rect(sbb, x0, y, x1, y + 1, se);
}

void se_vline(SCR_ENTRY *sbb, int x, int y0, int y1, SCR_ENTRY se)
{
	se_rect(sbb, x, y0, x + 1, y1, se);
}

void se_frame(SCR_ENTRY *sbb, int left, int top, int right, int bottom, SCR_ENTRY se)
{
	if (right <= left || bottom <= top)
		return;
	se_hline(sbb, left, right, top, se);
	se_hline(sbb, left, right, bottom - 1, se);
	se_vline(sbb, left, top, bottom, se);
	se_vline(sbb, right - 1, top, bottom, se);
}

/* se0 starts nine consecutive tiles, a 3x3 pattern read row by row: corners 0, 2, 6 and 8, edges
   1, 3, 5 and 7, inside 4. */
void se_window(SCR_ENTRY *sbb, int left, int top, int right, int bottom, SCR_ENTRY se0)
{
	/* The four corners need two rows and two columns; at exactly 2x2 they are all that is drawn. */
	if (right - left < 2 || bottom - top < 2)
		return;
	se_rect(sbb, left + 1, top + 1, right - 1, bottom - 1, se0 + 4);
	se_hline(sbb, left + 1, right - 1, top, se0 + 1);
	se_hline(sbb, left + 1, right - 1, bottom - 1, se0 + 7);
	se_vline(sbb, left, top + 1, bottom - 1, se0 + 3);
	se_vline(sbb, right - 1, top + 1, bottom - 1, se0 + 5);
	sbb[top * 32 + left] = se0;
	sbb[top * 32 + right - 1] = se0 + 2;
	sbb[(bottom - 1) * 32 + left] = se0 + 6;
	sbb[(bottom - 1) * 32 + right - 1] = se0 + 8;
}

/* Colour by colour, channel by channel: a + (b - a) * alpha / 32. */
static COLOR mix(COLOR a, COLOR b, u32 alpha)
{
	COLOR out = 0;
	/* Three five-bit channels; bit 15 of the result stays clear. */
	for (int shift = 0; shift < 15; shift += 5) {
		int ca = a >> shift & 31, cb = b >> shift & 31;
		/* From 10 to 30 at alpha 8 gives 10 + 20 * 8 / 32 = 15. The difference is signed, so a
		   channel can fall as well. */
		out |= (COLOR)((ca + (cb - ca) * (int)alpha / 32) << shift);
	}
	return out;
}

void clr_blend(const COLOR *srca, const COLOR *srcb, COLOR *dst, u32 nclrs, u32 alpha)
{
	/* Past 32 a channel could overshoot its five bits and spill into its neighbour. dst may be one
	   of the sources, since each entry is read before it is written. */
	if (alpha > 32)
		alpha = 32;
	for (u32 i = 0; i < nclrs; i++)
		dst[i] = mix(srca[i], srcb[i], alpha);
}

void clr_fade(const COLOR *src, COLOR clr, COLOR *dst, u32 nclrs, u32 alpha)
{
	if (alpha > 32)
		alpha = 32;
	for (u32 i = 0; i < nclrs; i++)
		dst[i] = mix(src[i], clr, alpha);
}

/* Affine backgrounds: the sine and cosine in 8.8 fixed point. */
void bg_aff_rotate(BG_AFFINE *bgaff, u16 alpha)
{
	/* 256 is 1.0 in 8.8 fixed point, so the scale is left alone. */
	bg_aff_rotscale(bgaff, 256, 256, alpha);
}

void bg_aff_rotscale(BG_AFFINE *bgaff, int sx, int sy, u16 alpha)
{
	/* The table has 12 fractional bits; dropping four turns 4096 into 256. */
	int ss = lu_sin(alpha) >> 4, cc = lu_cos(alpha) >> 4;
	/* Each product has 16 fractional bits and is brought back to 8. At angle 0 with sx = 512, pa
	   is 512: two texels per screen pixel, half the width. */
	bg_aff_set(bgaff, cc * sx >> 8, -ss * sx >> 8, ss * sy >> 8, cc * sy >> 8);
}

void bg_rotscale_ex(BG_AFFINE *bgaff, const AFF_SRC_EX *asx)
{
	/* Has to come first: the offsets below are worked out from the pa to pd it sets. */
	bg_aff_rotscale(bgaff, asx->sx, asx->sy, asx->alpha);
	/* Chosen so that screen point (scr_x, scr_y) shows texture point (tex_x, tex_y). With pa =
	   256, pb = 0, scr_x = 120 and tex_x = 32768 (128.0), dx is 32768 - 30720 = 2048, or 8.0. */
	bgaff->dx = asx->tex_x - (bgaff->pa * asx->scr_x + bgaff->pb * asx->scr_y);
	bgaff->dy = asx->tex_y - (bgaff->pc * asx->scr_x + bgaff->pd * asx->scr_y);
}

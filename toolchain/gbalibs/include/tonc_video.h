/* QuorvelGBA toolchain - tonc API: colours, the bitmap modes, tiled backgrounds and
   waiting for the vertical blank. */
#ifndef TONC_VIDEO
#define TONC_VIDEO

#include "tonc_core.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SCREEN_WIDTH 240
#define SCREEN_HEIGHT 160
#define SCREEN_WIDTH_T (SCREEN_WIDTH / 8)
#define SCREEN_HEIGHT_T (SCREEN_HEIGHT / 8)
#define M3_WIDTH SCREEN_WIDTH
#define M3_HEIGHT SCREEN_HEIGHT
#define M4_WIDTH SCREEN_WIDTH
#define M4_HEIGHT SCREEN_HEIGHT
#define M5_WIDTH 160
#define M5_HEIGHT 128

/* Colours: 5 bits each of red (low), green and blue (high). */
#define CLR_BLACK 0x0000
#define CLR_RED 0x001F
#define CLR_LIME 0x03E0
#define CLR_YELLOW 0x03FF
#define CLR_BLUE 0x7C00
#define CLR_MAG 0x7C1F
#define CLR_CYAN 0x7FE0
#define CLR_WHITE 0x7FFF
#define CLR_DEAD 0xDEAD
#define CLR_MAROON 0x0010
#define CLR_GREEN 0x0200
#define CLR_NAVY 0x4000
#define CLR_TEAL 0x4200
#define CLR_PURPLE 0x4010
#define CLR_OLIVE 0x0210
#define CLR_ORANGE 0x021F
#define CLR_PURPLE2 0x7C10
#define CLR_GRAY 0x5294
#define CLR_MEDGRAY 0x3DEF
#define CLR_SILVER 0x6318
#define CLR_MONEYGREEN 0x6378
#define CLR_FUCHSIA 0x7C1F
#define CLR_SKYBLUE 0x7B34
#define CLR_CREAM 0x7BFF

#define CLR_MASK 0x001F
#define RED_MASK 0x001F
#define RED_SHIFT 0
#define GREEN_MASK 0x03E0
#define GREEN_SHIFT 5
#define BLUE_MASK 0x7C00
#define BLUE_SHIFT 10

INLINE COLOR RGB15(int red, int green, int blue)
{
	return (COLOR)(red + (green << 5) + (blue << 10));
}
INLINE COLOR RGB15_SAFE(int red, int green, int blue)
{
	return (COLOR)((red & 31) | (green & 31) << 5 | (blue & 31) << 10);
}
/* From 8 bits a channel. */
INLINE COLOR RGB8(u8 red, u8 green, u8 blue)
{
	return (COLOR)((red >> 3) | (green >> 3) << 5 | (blue >> 3) << 10);
}

/* Palettes: `nclrs` colours of `srca` blended with those of `srcb`, or faded towards
   `clr`, by `alpha` of 32 (0 keeps the source, 32 gives the other), into `dst`. */
void clr_blend(const COLOR *srca, const COLOR *srcb, COLOR *dst, u32 nclrs, u32 alpha);
void clr_fade(const COLOR *src, COLOR clr, COLOR *dst, u32 nclrs, u32 alpha);

/* Waits for the start of the next vertical blank by polling REG_VCOUNT. */
INLINE void vid_vsync(void)
{
	while (REG_VCOUNT >= 160)
		;
	while (REG_VCOUNT < 160)
		;
}
/* Shows the page drawn to (modes 4 and 5) and makes the other the one to draw to;
   returns the new vid_page. */
COLOR *vid_flip(void);

/* Drawing on any 16-bit or 8-bit bitmap of `pitch` bytes a line at `base`; the mode
   functions below call these. */
void bmp16_plot(int x, int y, u32 clr, void *base, uint pitch);
void bmp16_hline(int x1, int y, int x2, u32 clr, void *base, uint pitch);
void bmp16_vline(int x, int y1, int y2, u32 clr, void *base, uint pitch);
void bmp16_line(int x1, int y1, int x2, int y2, u32 clr, void *base, uint pitch);
void bmp16_rect(int left, int top, int right, int bottom, u32 clr, void *base, uint pitch);
void bmp16_frame(int left, int top, int right, int bottom, u32 clr, void *base, uint pitch);
void bmp8_plot(int x, int y, u32 clrid, void *base, uint pitch);
void bmp8_hline(int x1, int y, int x2, u32 clrid, void *base, uint pitch);
void bmp8_vline(int x, int y1, int y2, u32 clrid, void *base, uint pitch);
void bmp8_line(int x1, int y1, int x2, int y2, u32 clrid, void *base, uint pitch);
void bmp8_rect(int left, int top, int right, int bottom, u32 clrid, void *base, uint pitch);
void bmp8_frame(int left, int top, int right, int bottom, u32 clrid, void *base, uint pitch);

/* Mode 3: 240x160, a colour a pixel, in vid_mem. Rectangles take their right and bottom
   edges as exclusive, lines include both ends. */
INLINE void m3_plot(int x, int y, COLOR clr) { vid_mem[y * M3_WIDTH + x] = clr; }
void m3_fill(COLOR clr);
void m3_hline(int x1, int y, int x2, COLOR clr);
void m3_vline(int x, int y1, int y2, COLOR clr);
void m3_line(int x1, int y1, int x2, int y2, COLOR clr);
void m3_rect(int left, int top, int right, int bottom, COLOR clr);
void m3_frame(int left, int top, int right, int bottom, COLOR clr);

/* Mode 4: 240x160, a palette index a pixel, on vid_page. VRAM takes no single bytes: a
   pixel is written with its neighbour in one halfword. */
void m4_plot(int x, int y, u8 clrid);
void m4_fill(u8 clrid);
void m4_hline(int x1, int y, int x2, u8 clrid);
void m4_vline(int x, int y1, int y2, u8 clrid);
void m4_line(int x1, int y1, int x2, int y2, u8 clrid);
void m4_rect(int left, int top, int right, int bottom, u8 clrid);
void m4_frame(int left, int top, int right, int bottom, u8 clrid);

/* Mode 5: 160x128, a colour a pixel, on vid_page. */
INLINE void m5_plot(int x, int y, COLOR clr) { vid_page[y * M5_WIDTH + x] = clr; }
void m5_fill(COLOR clr);
void m5_hline(int x1, int y, int x2, COLOR clr);
void m5_vline(int x, int y1, int y2, COLOR clr);
void m5_line(int x1, int y1, int x2, int y2, COLOR clr);
void m5_rect(int left, int top, int right, int bottom, COLOR clr);
void m5_frame(int left, int top, int right, int bottom, COLOR clr);

/* Tiled backgrounds: clearing charblocks and screenblocks, and screen entries drawn into
   a 32x32 screenblock, rectangles exclusive of their right and bottom edges. se_window
   frames a rectangle with the nine tiles from se0 on: the top-left corner, the top edge,
   the top-right corner, the left edge, the middle, the right edge, the bottom-left corner,
   the bottom edge and the bottom-right corner. */
#define CBB_CLEAR(cbb) memset32(&tile_mem[cbb], 0, CBB_SIZE / 4)
#define SBB_CLEAR(sbb) memset32(&se_mem[sbb], 0, SBB_SIZE / 4)
#define SBB_CLEAR_ROW(sbb, row) memset32(&se_mem[sbb][(row) * 32], 0, 32 / 2)

INLINE void se_plot(SCR_ENTRY *sbb, int x, int y, SCR_ENTRY se) { sbb[y * 32 + x] = se; }
void se_fill(SCR_ENTRY *sbb, SCR_ENTRY se);
void se_rect(SCR_ENTRY *sbb, int left, int top, int right, int bottom, SCR_ENTRY se);
void se_frame(SCR_ENTRY *sbb, int left, int top, int right, int bottom, SCR_ENTRY se);
void se_window(SCR_ENTRY *sbb, int left, int top, int right, int bottom, SCR_ENTRY se0);
void se_hline(SCR_ENTRY *sbb, int x0, int x1, int y, SCR_ENTRY se);
void se_vline(SCR_ENTRY *sbb, int x, int y0, int y1, SCR_ENTRY se);

/* Affine backgrounds' parameters, 8.8 fixed point, angles 0x10000 a full turn,
   counter-clockwise; bg_rotscale_ex also puts the texture point (tex_x, tex_y) at the
   screen point (scr_x, scr_y). */
INLINE void bg_aff_set(BG_AFFINE *bgaff, FIXED pa, FIXED pb, FIXED pc, FIXED pd)
{
	bgaff->pa = (s16)pa;
	bgaff->pb = (s16)pb;
	bgaff->pc = (s16)pc;
	bgaff->pd = (s16)pd;
}
INLINE void bg_aff_identity(BG_AFFINE *bgaff) { *bgaff = bg_aff_default; }
INLINE void bg_aff_scale(BG_AFFINE *bgaff, FIXED sx, FIXED sy) { bg_aff_set(bgaff, sx, 0, 0, sy); }
void bg_aff_rotate(BG_AFFINE *bgaff, u16 alpha);
void bg_aff_rotscale(BG_AFFINE *bgaff, int sx, int sy, u16 alpha);
void bg_rotscale_ex(BG_AFFINE *bgaff, const AFF_SRC_EX *asx);

#ifdef __cplusplus
}
#endif

#endif

/* QuorvelGBA toolchain - tonc API: the older text functions, drawing an 8x8 font on the
   bitmap modes, on a tiled background or with objects. */
#ifndef TONC_TEXT
#define TONC_TEXT

#include "tonc_core.h"
#include "tonc_video.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The text set-up: where tiled text goes, the font (1bpp, 8 bytes a glyph, bit 0
   leftmost), the glyph of each character, and the steps between characters and lines. */
typedef struct TXT_BASE {
	u16 *dst0;
	u32 *font;
	u8 *chars;
	u8 *cws;
	u8 dx, dy;
	u16 flags;
	u8 extra[12];
} TXT_BASE;

extern TXT_BASE __txt_base, *gptxt;

/* The default set-up: the 8x8 font, characters 32 to 126, steps of 8 pixels. */
void txt_init_std(void);

/* Text on the bitmap modes at (x, y): '\n' starts a new line at x. bm_ functions draw in
   the current mode of REG_DISPCNT (3, 4 or 5); m4_ takes a palette index. The _clrs
   forms fill the rectangle the text would cover. */
void bm_putc(int x, int y, int c, COLOR clr);
void bm_puts(int x, int y, const char *str, COLOR clr);
void bm_clrs(int x, int y, const char *str, COLOR clr);
void m3_putc(int x, int y, int c, COLOR clr);
void m3_puts(int x, int y, const char *str, COLOR clr);
void m3_clrs(int x, int y, const char *str, COLOR clr);
void m4_putc(int x, int y, int c, u8 clrid);
void m4_puts(int x, int y, const char *str, u8 clrid);
void m4_clrs(int x, int y, const char *str, u8 clrid);
void m5_putc(int x, int y, int c, COLOR clr);
void m5_puts(int x, int y, const char *str, COLOR clr);
void m5_clrs(int x, int y, const char *str, COLOR clr);

/* Text on a tiled background: the font as 4bpp tiles in charblock `bgcnt`'s, colour
   index 1 + base of the palette bank of se0 set to `clrs`; se_puts puts (x, y) in pixels
   rounded to tiles, each character the entry se0 + its glyph. */
void txt_init_se(int bgnr, u16 bgcnt, SCR_ENTRY se0, u32 clrs, u32 base);
void se_putc(int x, int y, int c, SCR_ENTRY se0);
void se_puts(int x, int y, const char *str, SCR_ENTRY se0);
void se_clrs(int x, int y, const char *str, SCR_ENTRY se0);

/* Text with objects: the font as 4bpp object tiles from attr2base's tile on, colour
   index 1 + base of its palette bank set to `clrs`; `oe0` the first of the objects the
   text uses. obj_puts2 gives each character an 8x8 object from oam0 on at (x, y), in
   palette bank `pb`: its number, or above 15 in attr2's form (bank << 12, the attr2base
   that txt_init_obj took, as tonc's object text demo passes it). */
void txt_init_obj(OBJ_ATTR *oe0, u16 attr2base, u32 clrs, u32 base);
void obj_putc2(int ch, OBJ_ATTR *obj);
void obj_puts2(int x, int y, const char *str, u16 pb, OBJ_ATTR *oam0);

#ifdef __cplusplus
}
#endif

#endif

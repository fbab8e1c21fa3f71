/* QuorvelGBA toolchain - tonc API: the text engine (TTE). Text is drawn glyph by glyph by a
   renderer onto a surface: a tiled background's screen entries (se), a background's 4bpp
   tiles laid out in columns as a bitmap (chr4c), or the bitmap of mode 3, 4 or 5 (bmp).

   tte_write draws a string: '\n' goes to the left margin of the next line, '\r' to the left
   margin, '\t' to the next multiple of TTE_TAB_WIDTH pixels; a glyph that would cross the
   right margin starts a new line, and a line below the bottom margin starts at the top one
   again. "#{...}" holds commands, separated by ';':
     P  P:x,y  Ps  Pr   position: top-left of the margins, absolute, saved, restored
     p:dx,dy            position, relative
     X  X:x  x:dx       horizontal position: left margin, absolute, relative
     Y  Y:y  y:dy       vertical position: top margin, absolute, relative
     ci:n cs:n cp:n cx:n  colour attribute: ink, shadow, paper, special
     es  el  er:l,t,r,b   erase: the screen (within the margins), the line, a rectangle
     m:l,t,r,b  ml:n mt:n mr:n mb:n   margins
     f:n  s:n           font n of the context's font table, string n of its string table
   Numbers are decimal, or hexadecimal after 0x. tte_init_con sends stdout (printf, puts)
   through tte_write; stderr stays in the emulator's log. tte_write and so printf take the
   ANSI escapes of libgba's console too, in character cells of the font counted from 0:
     \x1b[y;xH  \x1b[y;xf     place at row y, column x
     \x1b[nA .. \x1b[nD       move n (1 if left out) up, down, right, left
     \x1b[2J  \x1b[K          erase the screen (and go to its top-left), the rest of the line
     \x1b[s  \x1b[u           save and restore the place
   Other escapes, colour ones (\x1b[...m) among them, are taken and do nothing. */
#ifndef TONC_TTE
#define TONC_TTE

#include <stdarg.h>
#include <stdio.h>

#include "tonc_core.h"
#include "tonc_video.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A font: glyph data (1 or 4 bits a pixel, cellW x cellH pixels, cellSize bytes each, a
   row of a 1bpp cell one byte with bit 0 leftmost, a row of a 4bpp one a word with the
   leftmost pixel in the low nibble), per-glyph widths (NULL: all charW) and heights,
   the first character and how many there are. */
typedef struct TFont {
	const void *data;
	const u8 *widths;
	const u8 *heights;
	u16 charOffset;
	u16 charCount;
	u8 charW;
	u8 charH;
	u8 cellW;
	u8 cellH;
	u16 cellSize;
	u8 bpp;
	u8 extra;
} TFont;

/* Where the text goes: the first byte, bytes a line (a tile row for tiles), size, bits a
   pixel, and for tiled surfaces the screenblock. */
typedef struct TSurface {
	u8 *data;
	u32 pitch;
	u16 width;
	u16 height;
	u8 bpp;
	u8 type;
	u16 palSize;
	u16 *palData;
} TSurface;

typedef void (*fnDrawg)(uint gid);
typedef void (*fnErase)(int left, int top, int right, int bottom);

/* The colour attributes: what a renderer draws a glyph's set pixels (ink), its shadow, the
   background of erasing (paper) and a renderer's own (special) with. */
enum eTteAttr { TTE_INK = 0, TTE_SHADOW, TTE_PAPER, TTE_SPECIAL };

/* The text context. */
typedef struct TTC {
	TSurface dst;
	s16 cursorX, cursorY;
	const TFont *font;
	u8 *charLut;
	u16 cattr[4];
	u16 flags0;
	u16 ctrl;
	u16 marginLeft, marginTop, marginRight, marginBottom;
	s16 savedX, savedY;
	fnDrawg drawgProc;
	fnErase eraseProc;
	const TFont **fontTable;
	const char **stringTable;
} TTC;

#define TTE_TAB_WIDTH 24

/* The fonts: an 8x8 fixed one, and a variable-width one of 8x12 cells in 1 and 4 bits a
   pixel. */
extern const TFont sys8Font;
extern const TFont verdana9Font;
extern const TFont verdana9_b4Font;
#define fwf_default sys8Font
#define vwf_default verdana9Font

extern TTC *gp_tte_context;

INLINE TTC *tte_get_context(void) { return gp_tte_context; }

/* Sets up the context for `font` with a renderer and an eraser (NULL for none); margins
   are the screen, the position their top-left. */
void tte_init_base(const TFont *font, fnDrawg drawProc, fnErase eraseProc);

/* Text as screen entries of background `bgnr`, which gets `bgcnt`: the font's glyphs go to
   its charblock as 4bpp tiles from tile (se0 & SE_ID_MASK) on, set pixels with colour
   index 1 + bupofs, whose palette entry in se0's bank becomes `clrs`; a glyph is the
   screen entry se0 + its index. The screenblock is cleared to se0 (the space). */
void tte_init_se(int bgnr, u16 bgcnt, SCR_ENTRY se0, u32 clrs, u32 bupofs,
                 const TFont *font, fnDrawg proc);
#define tte_init_se_default(bgnr, bgcnt) \
	tte_init_se(bgnr, bgcnt, 0xF000, CLR_YELLOW, 0, &fwf_default, NULL)

/* Text drawn into the 4bpp tiles of background `bgnr` (`bgcnt`), its screenblock filled
   with the tiles in columns from (se0 & SE_ID_MASK) on, so that they make a 240x160 bitmap.
   `cattrs` holds the ink, shadow, paper and special colour indices, a byte each from the
   low one; `clrs` the ink's colour (low halfword) and the shadow's (high), written to the
   palette entries of the ink and the shadow in se0's bank. */
void tte_init_chr4c(int bgnr, u16 bgcnt, u16 se0, u32 cattrs, u32 clrs, const TFont *font,
                    fnDrawg proc);
#define tte_init_chr4c_default(bgnr, bgcnt) \
	tte_init_chr4c(bgnr, bgcnt, 0xF000, 0x0201, CLR_ORANGE << 16 | CLR_YELLOW, \
	               &vwf_default, NULL)
#define tte_init_chr4c_b4_default(bgnr, bgcnt) \
	tte_init_chr4c(bgnr, bgcnt, 0xF000, 0x0201, CLR_ORANGE << 16 | CLR_YELLOW, \
	               &verdana9_b4Font, chr4c_drawg_b4cts)

/* Text on the bitmap of mode `vmode` (3, 4 or 5; 4 and 5 on vid_page), ink yellow and
   shadow orange (in mode 4 palette entries 1 and 2, written), paper black. */
void tte_init_bmp(int vmode, const TFont *font, fnDrawg proc);
#define tte_init_bmp_default(mode) tte_init_bmp(mode, &vwf_default, NULL)

/* stdout to the text engine. */
void tte_init_con(void);

/* Renderers and erasers. The b1 ones draw 1bpp fonts, the b4 ones 4bpp fonts (a nibble 1
   in ink, 2 in shadow, any other non-zero value as it is); "t" leaves the glyph's clear
   pixels as they are. */
void se_drawg(uint gid);
void se_drawg_w8h8(uint gid);
void se_erase(int left, int top, int right, int bottom);
void chr4c_drawg_b1cts(uint gid);
void chr4c_drawg_b4cts(uint gid);
void chr4c_drawg_b4cts_fast(uint gid);
void chr4c_erase(int left, int top, int right, int bottom);
void bmp16_drawg_b1cts(uint gid);
void bmp16_erase(int left, int top, int right, int bottom);
void bmp8_drawg_b1cts(uint gid);
void bmp8_erase(int left, int top, int right, int bottom);

/* Drawing text. tte_putc draws one character (the control characters as tte_write has
   them), tte_write a string with its commands; both return how many characters they took. */
int tte_putc(int ch);
int tte_write(const char *text);
/* printf's formats, then tte_write. tte_printf is fprintf to the engine's stream, so that
   a format without floating point links only the integer formatter, as printf's does. */
extern FILE __tte_stream;
int tte_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int tte_vprintf(const char *format, va_list args);
#define tte_printf(...) fprintf(&__tte_stream, __VA_ARGS__)
/* Runs the commands of "#{...}" starting at `str`; returns how many characters they
   took. */
int tte_cmd_default(const char *str);
/* Runs the ANSI escape starting at `str` (see above); returns how many characters it took,
   0 when there is none. */
int tte_cmd_vt100(const char *str);

void tte_erase_rect(int left, int top, int right, int bottom);
void tte_erase_screen(void);
void tte_erase_line(void);

/* The glyph of a character, its width and height. */
INLINE uint tte_get_glyph_id(int ch)
{
	return (uint)(ch - gp_tte_context->font->charOffset);
}
INLINE int tte_get_glyph_width(uint gid)
{
	const TFont *font = gp_tte_context->font;
	return font->widths ? font->widths[gid] : font->charW;
}
INLINE int tte_get_glyph_height(uint gid)
{
	const TFont *font = gp_tte_context->font;
	return font->heights ? font->heights[gid] : font->charH;
}

/* The context's parts. */
INLINE void tte_set_pos(int x, int y)
{
	gp_tte_context->cursorX = (s16)x;
	gp_tte_context->cursorY = (s16)y;
}
INLINE void tte_get_pos(int *x, int *y)
{
	if (x) *x = gp_tte_context->cursorX;
	if (y) *y = gp_tte_context->cursorY;
}
void tte_set_margins(int left, int top, int right, int bottom);
INLINE void tte_set_ink(u16 cattr) { gp_tte_context->cattr[TTE_INK] = cattr; }
INLINE void tte_set_shadow(u16 cattr) { gp_tte_context->cattr[TTE_SHADOW] = cattr; }
INLINE void tte_set_paper(u16 cattr) { gp_tte_context->cattr[TTE_PAPER] = cattr; }
INLINE void tte_set_special(u16 cattr) { gp_tte_context->cattr[TTE_SPECIAL] = cattr; }
INLINE void tte_set_font(const TFont *font) { gp_tte_context->font = font; }
INLINE void tte_set_drawg(fnDrawg proc) { gp_tte_context->drawgProc = proc; }
INLINE void tte_set_erase(fnErase proc) { gp_tte_context->eraseProc = proc; }
INLINE void tte_set_font_table(const TFont **table) { gp_tte_context->fontTable = table; }
INLINE void tte_set_string_table(const char **table) { gp_tte_context->stringTable = table; }

#ifdef __cplusplus
}
#endif

#endif

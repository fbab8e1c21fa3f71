/* QuorvelGBA toolchain - gbalibs: the 8x8 fixed font the text consoles draw with (font8x8.c
   says how a glyph is laid out). */
#ifndef QUORVELGBA_GBALIBS_FONT_H
#define QUORVELGBA_GBALIBS_FONT_H

/* Glyphs of ASCII 32 to 126: gbalibs_font8x8[c - 32] is character c, row 0 first, bit 0 of
   a row its leftmost pixel. */
extern const unsigned char gbalibs_font8x8[95][8];

#endif

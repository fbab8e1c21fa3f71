/* QuorvelGBA toolchain - gbalibs, tonc: the text engine's context, its characters and
   "#{...}" commands, its erasing, printf to it and stdout to it. */
#include <stdio.h>
#include <stdlib.h>

#include "libgbasys.h"
#include "tonc_tte_internal.h"

/* The state that drawing, commands and erasing share through gp_tte_context. It starts zeroed, and
   the null font is what makes tte_putc return 0 before any set-up. */
static TTC context;
TTC *gp_tte_context = &context;

/* Clears the whole context first, so margins, tables, colours and the saved cursor have to be set
   after this call. The cursor starts at 0, 0. */
void tte_init_base(const TFont *font, fnDrawg drawProc, fnErase eraseProc)
{
	TTC *tc = gp_tte_context;
	*tc = (TTC){0};
	tc->font = font ? font : &sys8Font;
	tc->drawgProc = drawProc;
	tc->eraseProc = eraseProc;
	tc->marginRight = SCREEN_WIDTH;
	tc->marginBottom = SCREEN_HEIGHT;
}

/* The cursor stays where it is; the next glyph wraps it if it no longer fits at the right or
   bottom. */
void tte_set_margins(int left, int top, int right, int bottom)
{
	TTC *tc = gp_tte_context;
	tc->marginLeft = (u16)left;
	tc->marginTop = (u16)top;
	tc->marginRight = (u16)right;
	tc->marginBottom = (u16)bottom;
}

/* To the left margin of the next line; below the bottom margin, to the top one. */
static void newline(TTC *tc)
{
	tc->cursorX = tc->marginLeft;
	tc->cursorY += tc->font->charH;
	/* A whole line has to fit: with a bottom margin of 160 and characters 8 high, y 152 is kept
	   and 160 goes back to the top. */
	if (tc->cursorY + tc->font->charH > tc->marginBottom)
		tc->cursorY = tc->marginTop;
}

int tte_putc(int ch)
{
	TTC *tc = gp_tte_context;
	const TFont *font = tc->font;
	/* Before any tte_init_ there is nowhere to draw. */
	if (!font)
		return 0;
	switch (ch) {
	case '\n':
		newline(tc);
		return 1;
	case '\r':
		tc->cursorX = tc->marginLeft;
		return 1;
	case '\t': {
		/* Tab stops count from the left margin, and a cursor already on a stop moves on to the
		   next. */
		int tabs = (tc->cursorX - tc->marginLeft) / TTE_TAB_WIDTH + 1;
		tc->cursorX = (s16)(tc->marginLeft + tabs * TTE_TAB_WIDTH);
		return 1;
	}
	}
	/* A character below charOffset wraps round to a huge unsigned number, which the charCount test
	   below catches along with numbers from charLut. */
	uint gid = (uint)(unsigned char)ch - font->charOffset;
	if (tc->charLut)
		gid = tc->charLut[(unsigned char)ch];
	if (gid >= font->charCount) {
		uint question = (uint)('?' - font->charOffset);
		gid = question < font->charCount ? question : 0;
	}
	int width = tte_get_glyph_width(gid);
	/* The second test keeps a glyph wider than the margins from skipping a line when it is already
	   at the left one. */
	if (tc->cursorX + width > tc->marginRight && tc->cursorX > tc->marginLeft)
		newline(tc);
	/* Commands can put the cursor below the bottom margin without passing through newline. */
	if (tc->cursorY + font->charH > tc->marginBottom)
		tc->cursorY = tc->marginTop;
	/* The cursor moves only after the draw, so the context holds the glyph's own position during
	   the call. Without a renderer the cursor still advances. */
	if (tc->drawgProc)
		tc->drawgProc(gid);
	tc->cursorX += width;
	return 1;
}

/* Up to four numbers after a command's name: decimal, or hexadecimal after 0x. */
static int numbers(const char **at, int *values)
{
	int count = 0;
	const char *p = *at;
	if (*p != ':')
		return 0;
	do {
		char *end;
		/* The increment steps over the ':' or ','. Base 0 is what accepts 0x. */
		long value = strtol(++p, &end, 0);
		if (end == p)
			break;
		/* Numbers past the fourth are parsed but dropped, so the end position stays right. */
		if (count < 4)
			values[count++] = (int)value;
		p = end;
	} while (*p == ',');
	*at = p;
	return count;
}

/* One command at `p` (its name, then ':' and numbers); returns where it ends. */
static const char *command(TTC *tc, const char *p)
{
	char name = *p++, sub = 0;
	if (*p && *p != ':' && *p != ';' && *p != '}')
		sub = *p++;
	/* Zeros let the relative moves take missing numbers as no movement. */
	int v[4] = {0, 0, 0, 0};
	int n = numbers(&p, v);
	switch (name) {
	case 'P':
		if (sub == 's') {
			tc->savedX = tc->cursorX;
			tc->savedY = tc->cursorY;
		} else if (sub == 'r') {
			tc->cursorX = tc->savedX;
			tc->cursorY = tc->savedY;
		} else {
			/* Numbers are screen positions, not offsets from the margins: "P:10" goes to x 10 and
			   the top margin, a bare "P" to both margins. */
			tc->cursorX = (s16)(n > 0 ? v[0] : tc->marginLeft);
			tc->cursorY = (s16)(n > 1 ? v[1] : tc->marginTop);
		}
		break;
	case 'p':
		tc->cursorX += (s16)v[0];
		tc->cursorY += (s16)v[1];
		break;
	case 'X':
		tc->cursorX = (s16)(n ? v[0] : tc->marginLeft);
		break;
	case 'x':
		tc->cursorX += (s16)v[0];
		break;
	case 'Y':
		tc->cursorY = (s16)(n ? v[0] : tc->marginTop);
		break;
	case 'y':
		tc->cursorY += (s16)v[0];
		break;
	case 'c': {
		/* The letter's place here is the index into cattr: "cs:3" sets cattr[1]. */
		static const char attrs[] = "ispx";
		for (int i = 0; i < 4; i++)
			if (sub == attrs[i] && n)
				tc->cattr[i] = (u16)v[0];
		break;
	}
	case 'e':
		if (sub == 's')
			tte_erase_screen();
		else if (sub == 'l')
			tte_erase_line();
		else if (sub == 'r' && n == 4)
			tte_erase_rect(v[0], v[1], v[2], v[3]);
		break;
	case 'm':
		if (!sub && n == 4)
			tte_set_margins(v[0], v[1], v[2], v[3]);
		else if (n && sub == 'l')
			tc->marginLeft = (u16)v[0];
		else if (n && sub == 't')
			tc->marginTop = (u16)v[0];
		else if (n && sub == 'r')
			tc->marginRight = (u16)v[0];
		else if (n && sub == 'b')
			tc->marginBottom = (u16)v[0];
		break;
	case 'f':
		if (n && tc->fontTable && tc->fontTable[v[0]])
			tc->font = tc->fontTable[v[0]];
		break;
	case 's':
		/* The string goes through tte_write, so commands inside it run before the rest of this
		   one. */
		if (n && tc->stringTable && tc->stringTable[v[0]])
			tte_write(tc->stringTable[v[0]]);
		break;
	}
	/* Whatever is left of a command this engine does not know. */
	while (*p && *p != ';' && *p != '}')
		p++;
	return p;
}

/* Takes the text with or without its "#{" and returns the characters used, '}' included, which
   tte_write skips by: "#{X:10;y:4}" gives 11. An unclosed command ends at the string's end. */
int tte_cmd_default(const char *str)
{
	const char *p = str;
	if (p[0] == '#' && p[1] == '{')
		p += 2;
	while (*p && *p != '}') {
		p = command(gp_tte_context, p);
		if (*p == ';')
			p++;
	}
	if (*p == '}')
		p++;
	return (int)(p - str);
}

/* One ANSI escape, in the font's character cells counted from 0 (tonc_tte.h). */
int tte_cmd_vt100(const char *str)
{
	if (str[0] != '\x1b' || str[1] != '[')
		return 0;
	TTC *tc = gp_tte_context;
	int v[2] = {0, 0}, n = 0, given = 0;
	const char *p = str + 2;
	for (; (*p >= '0' && *p <= '9') || *p == ';'; p++) {
		if (*p == ';') {
			n += n < 1;
		} else {
			v[n] = v[n] * 10 + (*p - '0');
			/* Tells a number left out from a written 0: "[A" moves up one line, "[0A" none. */
			given |= 1 << n;
		}
	}
	if (!*p)
		return (int)(p - str);
	const TFont *font = tc->font;
	int cw = font ? (font->charW ? font->charW : font->cellW) : 8, ch = font ? font->charH : 8;
	int count = given & 1 ? v[0] : 1;
	switch (*p) {
	case 'H':
	case 'f':
		/* The row comes first: "[2;3H" with an 8x8 font and margins at 0 gives x 24, y 16. */
		tc->cursorX = (s16)(tc->marginLeft + v[1] * cw);
		tc->cursorY = (s16)(tc->marginTop + v[0] * ch);
		break;
	case 'A':
		/* Up and left stop at the margins; down and right are not limited here, and tte_putc wraps
		   at the next glyph. */
		tc->cursorY = (s16)(tc->cursorY - count * ch > tc->marginTop ? tc->cursorY - count * ch : tc->marginTop);
		break;
	case 'B':
		tc->cursorY = (s16)(tc->cursorY + count * ch);
		break;
	case 'C':
		tc->cursorX = (s16)(tc->cursorX + count * cw);
		break;
	case 'D':
		tc->cursorX = (s16)(tc->cursorX - count * cw > tc->marginLeft ? tc->cursorX - count * cw : tc->marginLeft);
		break;
	case 'J':
		tte_erase_screen();
		tc->cursorX = (s16)tc->marginLeft;
		tc->cursorY = (s16)tc->marginTop;
		break;
	case 'K':
		tte_erase_rect(tc->cursorX, tc->cursorY, tc->marginRight, tc->cursorY + ch);
		break;
	case 's':
		/* The same saved position as the "Ps" and "Pr" commands use. */
		tc->savedX = tc->cursorX;
		tc->savedY = tc->cursorY;
		break;
	case 'u':
		tc->cursorX = tc->savedX;
		tc->cursorY = tc->savedY;
		break;
	}
	/* Counts the final letter even when no case handles it, so it is not printed. */
	return (int)(p + 1 - str);
}

/* Returns the characters consumed, commands included, not the glyphs drawn. */
int tte_write(const char *text)
{
	const char *p = text;
	if (!p)
		return 0;
	while (*p) {
		if (p[0] == '#' && p[1] == '{')
			p += tte_cmd_default(p);
		else if (p[0] == '\x1b' && p[1] == '[')
			p += tte_cmd_vt100(p);
		else
			tte_putc((unsigned char)*p++);
	}
	return (int)(p - text);
}

/* A stream of characters to the engine, a command gathered until its '}': what printf
   to tte and stdout after tte_init_con write through. */
static char pending[64];
static u8 pendinglength;

/* Holds back a '#' or escape until the next character shows whether a command follows. If not, the
   '#' is printed and the escape dropped, then c is handled afresh, so "##{" prints one '#' and
   starts a command with the second. */
static int streamput(char c, FILE *stream)
{
	(void)stream;
	if (pendinglength == 1 && pending[0] == '#' && c != '{') {
		pendinglength = 0;
		tte_putc('#');
	} else if (pendinglength == 1 && pending[0] == '\x1b' && c != '[') {
		pendinglength = 0;
	}
	if (pendinglength == 0 && c != '#' && c != '\x1b') {
		tte_putc((unsigned char)c);
		return (unsigned char)c;
	}
	pending[pendinglength++] = c;
	/* An escape ends with its letter, a command with its '}'. */
	int ends = pending[0] == '#' ? c == '}'
	                              : pendinglength > 2 && !(c >= '0' && c <= '9') && c != ';';
	/* At 63 characters the gathered text runs as it stands, which leaves the last place for the
	   '\0'. */
	if (ends || pendinglength == sizeof pending - 1) {
		pending[pendinglength] = '\0';
		pendinglength = 0;
		if (pending[0] == '#')
			tte_cmd_default(pending);
		else
			tte_cmd_vt100(pending);
	}
	return (unsigned char)c;
}

FILE __tte_stream = FDEV_SETUP_STREAM(streamput, NULL, NULL, _FDEV_SETUP_WRITE);

int tte_vprintf(const char *format, va_list args)
{
	return vfprintf(&__tte_stream, format, args);
}

/* The parentheses keep a function-like macro of the same name from expanding here. */
int (tte_printf)(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	int count = tte_vprintf(format, args);
	va_end(args);
	return count;
}

/* Shares the pending buffer with tte_printf, so a command begun through one continues through the
   other. */
static void consolesink(char c)
{
	streamput(c, NULL);
}

/* stdout's characters go to the engine from now on, stderr's still to the log. */
void tte_init_con(void)
{
	__gba_setstdoutsink(consolesink);
}

/* An empty or reversed rectangle, or a context without an eraseProc, does nothing. */
void tte_erase_rect(int left, int top, int right, int bottom)
{
	TTC *tc = gp_tte_context;
	if (tc->eraseProc && left < right && top < bottom)
		tc->eraseProc(left, top, right, bottom);
}

void tte_erase_screen(void)
{
	TTC *tc = gp_tte_context;
	tte_erase_rect(tc->marginLeft, tc->marginTop, tc->marginRight, tc->marginBottom);
}

void tte_erase_line(void)
{
	TTC *tc = gp_tte_context;
	if (tc->font)
		tte_erase_rect(tc->marginLeft, tc->cursorY, tc->marginRight,
		               tc->cursorY + tc->font->charH);
}

/* Font glyphs unpacked to 4bpp tiles (the se renderer's and the old text's). */
void tte_font_to_tiles(const TFont *font, u32 *dst, uint ink)
{
	/* Sizes round up to whole tiles, a 12-pixel cell taking two. Each glyph fills tw * th
	   consecutive tiles, row by row, and pixel rows past cellH are written as 0. */
	uint tw = (font->cellW + 7) / 8, th = (font->cellH + 7) / 8;
	uint bytes = font->bpp == 4 ? tw * 4 : tw;
	for (uint gid = 0; gid < font->charCount; gid++) {
		const u8 *cell = (const u8 *)font->data + gid * font->cellSize;
		for (uint ty = 0; ty < th; ty++)
			for (uint tx = 0; tx < tw; tx++)
				for (uint y = ty * 8; y < ty * 8 + 8; y++) {
					u32 word = 0;
					if (y < font->cellH && font->bpp == 4) {
						/* 4bpp data is copied with its own colours; ink applies only to the other
						   branch. */
						word = ((const u32 *)cell)[y * tw + tx];
					} else if (y < font->cellH) {
						uint bits = cell[y * bytes + tx];
						/* Bit 0 is the leftmost pixel and goes to the lowest nibble: bits 0x05
						   with ink 1 give 0x101. The ink has to fit in 4 bits, or it spills into
						   the next pixel. */
						for (uint i = 0; bits; bits >>= 1, i++)
							if (bits & 1)
								word |= ink << (4 * i);
					}
					*dst++ = word;
				}
	}
}

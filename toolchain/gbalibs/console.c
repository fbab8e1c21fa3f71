/* QuorvelGBA toolchain - gbalibs: libgba's text console on a tiled background
   (gba_console.h says what it shows and which escapes it takes). */
#include <gba_console.h>
#include <gba_video.h>

#include "font.h"
#include "libgbasys.h"

#define COLUMNS 30
#define ROWS 20
/* A text background's map is 32 entries wide. */
#define MAPWIDTH 32
#define ESCAPE 0x1B

static struct {
	u16 *map;
	u16 palette;            /* the palette's bits of a map entry */
	u8 glyphs;              /* how many glyphs the tiles hold, from ' ' on */
	u8 x, y, savedx, savedy;
	u8 state;               /* TEXT, or inside an escape sequence */
	u8 count;               /* parameters of the sequence so far */
	u16 parameter[2];
} console;

enum { TEXT, ESCAPED, PARAMETERS };

/* Each glyph row's 8 bits to a 4bpp tile row of colour 1: bit c to nibble c. */
static u32 tilerow(unsigned bits)
{
	u32 row = 0;
	int c;
	for (c = 0; c < 8; c++)
		row |= (u32)((bits >> c) & 1) << (4 * c);
	return row;
}

static u16 entry(char c)
{
	unsigned glyph = (unsigned char)c - ' ';
	if (glyph >= console.glyphs)
		glyph = '?' - ' ' < console.glyphs ? '?' - ' ' : 0;
	return glyph | console.palette;
}

static void clear(unsigned from, unsigned to)
{
	for (; from < to; from++)
		console.map[from] = entry(' ');
}

static void newline(void)
{
	unsigned i;
	console.x = 0;
	if (++console.y < ROWS)
		return;
	console.y = ROWS - 1;
	for (i = 0; i < (ROWS - 1) * MAPWIDTH; i++)
		console.map[i] = console.map[i + MAPWIDTH];
	clear((ROWS - 1) * MAPWIDTH, ROWS * MAPWIDTH);
}

static unsigned here(void)
{
	return console.y * MAPWIDTH + console.x;
}

/* n moved by `by`, kept within [0, limit). */
static u8 moved(u8 n, int by, u8 limit)
{
	int to = n + by;
	return to < 0 ? 0 : to >= limit ? limit - 1 : to;
}

static void sequence(char final)
{
	unsigned first = console.count > 0 ? console.parameter[0] : 0;
	unsigned second = console.count > 1 ? console.parameter[1] : 0;
	int n = first ? (int)first : 1;
	switch (final) {
	case 'H':
	case 'f':
		console.y = first < ROWS ? first : ROWS - 1;
		console.x = second < COLUMNS ? second : COLUMNS - 1;
		break;
	case 'A':
		console.y = moved(console.y, -n, ROWS);
		break;
	case 'B':
		console.y = moved(console.y, n, ROWS);
		break;
	case 'C':
		console.x = moved(console.x > COLUMNS - 1 ? COLUMNS - 1 : console.x, n, COLUMNS);
		break;
	case 'D':
		console.x = moved(console.x > COLUMNS - 1 ? COLUMNS - 1 : console.x, -n, COLUMNS);
		break;
	case 'J':
		if (first == 2) {
			clear(0, ROWS * MAPWIDTH);
			console.x = console.y = 0;
		} else if (first == 1) {
			clear(0, here() + 1);
		} else {
			clear(here(), ROWS * MAPWIDTH);
		}
		break;
	case 'K':
		if (first == 2)
			clear(console.y * MAPWIDTH, (console.y + 1) * MAPWIDTH);
		else if (first == 1)
			clear(console.y * MAPWIDTH, here() + 1);
		else
			clear(here(), (console.y + 1) * MAPWIDTH);
		break;
	case 's':
		console.savedx = console.x;
		console.savedy = console.y;
		break;
	case 'u':
		console.x = console.savedx;
		console.y = console.savedy;
		break;
	}
}

static void put(char c)
{
	if (console.state == ESCAPED) {
		console.state = c == '[' ? PARAMETERS : TEXT;
		console.count = 0;
		console.parameter[0] = console.parameter[1] = 0;
		return;
	}
	if (console.state == PARAMETERS) {
		if (c >= '0' && c <= '9') {
			if (console.count == 0)
				console.count = 1;
			if (console.count <= 2 && console.parameter[console.count - 1] < 1000)
				console.parameter[console.count - 1] =
					console.parameter[console.count - 1] * 10 + (c - '0');
		} else if (c == ';') {
			console.count = console.count == 0 ? 2 : console.count + 1;
			if (console.count > 3)
				console.count = 3;
		} else if (c >= 0x40 && c <= 0x7E) {
			console.state = TEXT;
			sequence(c);
		}
		return;
	}
	switch (c) {
	case ESCAPE:
		console.state = ESCAPED;
		return;
	case '\n':
		newline();
		return;
	case '\r':
		console.x = 0;
		return;
	case '\t':
		console.x = (console.x + 4) & ~3;
		if (console.x > COLUMNS)
			console.x = COLUMNS;
		return;
	case '\b':
		if (console.x > 0)
			console.x--;
		return;
	}
	if (console.x >= COLUMNS)
		newline();
	console.map[here()] = entry(c);
	console.x++;
}

void consoleInit(int charBase, int mapBase, int background, const u8 *font, int fontsize,
                 int palette)
{
	const u8 *glyph = font ? font : &gbalibs_font8x8[0][0];
	int count = font ? fontsize : 95;
	u32 *tile = CHAR_BASE_BLOCK(charBase);
	int i;
	if (count > 256)
		count = 256;
	if (count < 0)
		count = 0;
	for (i = 0; i < count * 8; i++)
		tile[i] = tilerow(glyph[i]);
	console.map = SCREEN_BASE_BLOCK(mapBase);
	console.palette = (palette & 15) << 12;
	console.glyphs = count > 255 ? 255 : count;
	console.x = console.y = console.savedx = console.savedy = 0;
	console.state = TEXT;
	clear(0, MAPWIDTH * MAPWIDTH);
	BGCTRL[background & 3] = CHAR_BASE(charBase) | SCREEN_BASE(mapBase) | BG_16_COLOR |
	                         TEXTBG_SIZE_256x256;
	BG_OFFSET[background & 3].x = 0;
	BG_OFFSET[background & 3].y = 0;
	__gba_setstdoutsink(put);
}

void consoleDemoInit(void)
{
	/* The demo console's layout as libgba documents it: map in screen block 4, font in
	   palette bank 15, white on a blue backdrop. */
	consoleInit(0, 4, 0, 0, 0, 15);
	BG_COLORS[0] = RGB8(58, 110, 165);
	BG_COLORS[15 * 16 + 1] = RGB5(31, 31, 31);
	SetMode(MODE_0 | BG0_ON);
}

/* QuorvelGBA example - hello: a colour gradient and a greeting in the GBA's bitmap mode 3. */
typedef unsigned short u16;

#define REG_DISPCNT (*(volatile u16 *)0x04000000)
#define MODE_3 0x0003
#define BG2_ENABLE 0x0400
#define VRAM ((volatile u16 *)0x06000000)
#define SCREEN_WIDTH 240
#define SCREEN_HEIGHT 160
#define RGB(r, g, b) ((u16)((r) | ((g) << 5) | ((b) << 10)))

/* A 5x7 font for the letters of the greeting: one byte per row, bit 4 is the left column. */
struct glyph {
	char letter;
	unsigned char rows[7];
};

static const struct glyph font[] = {
	{ 'H', { 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11 } },
	{ 'E', { 0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F } },
	{ 'L', { 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F } },
	{ 'O', { 0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E } },
	{ 'G', { 0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F } },
	{ 'B', { 0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E } },
	{ 'A', { 0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11 } },
	{ ',', { 0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08 } },
	{ '!', { 0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04 } },
};

static void plot(int x, int y, u16 color)
{
	if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT)
		VRAM[y * SCREEN_WIDTH + x] = color;
}

/* Draws one letter at (x, y), each font pixel as a scale x scale block. */
static void drawletter(char letter, int x, int y, int scale, u16 color)
{
	unsigned i;
	int row, col, dy, dx;
	for (i = 0; i < sizeof font / sizeof font[0]; i++) {
		if (font[i].letter != letter)
			continue;
		for (row = 0; row < 7; row++)
			for (col = 0; col < 5; col++)
				if (font[i].rows[row] & (0x10 >> col))
					for (dy = 0; dy < scale; dy++)
						for (dx = 0; dx < scale; dx++)
							plot(x + col * scale + dx, y + row * scale + dy, color);
		return;
	}
}

static void drawtext(const char *text, int x, int y, int scale, u16 color)
{
	for (; *text; text++, x += 6 * scale)
		drawletter(*text, x, y, scale, color);
}

int main(void)
{
	int x, y;
	REG_DISPCNT = MODE_3 | BG2_ENABLE;

	/* Blue at the top to purple at the bottom. */
	for (y = 0; y < SCREEN_HEIGHT; y++)
		for (x = 0; x < SCREEN_WIDTH; x++)
			VRAM[y * SCREEN_WIDTH + x] = RGB(y * 12 / SCREEN_HEIGHT, 2, 10 + y * 8 / SCREEN_HEIGHT);

	drawtext("HELLO, GBA!", 22 + 2, 60 + 2, 3, RGB(2, 2, 6));
	drawtext("HELLO, GBA!", 22, 60, 3, RGB(31, 31, 12));

	for (;;)
		;
}

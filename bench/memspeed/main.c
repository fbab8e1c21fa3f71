/* QuorvelGBA bench - the program whose cycles bench/memspeed.sh counts: the C library's
   copies and fills on the GBA's video memory, as games use them. A full mode-3 screen
   copied ten times from a frame drawn in EWRAM, a palette and a sprite table loaded from
   constant data, OAM and the screen cleared, and the screen scrolled up and down by eight
   rows within VRAM with memmove, and a thousand small copies in EWRAM of 2 to 33 bytes, as
   the compiler makes of structure assignments. Timers 2 and 3, cascaded, count the cycles of each part.
   The results are written to the end of EWRAM, one word each: the cycles of every part in
   that order, then for every part a checksum of the memory it wrote (so the builds can be
   seen to leave the same data), and 0x600D when done. */
#include <string.h>

typedef unsigned short u16;
typedef unsigned long u32;

#define REG_DISPCNT (*(volatile u16 *)0x04000000)
#define REG_TM2CNT_L (*(volatile u16 *)0x04000108)
#define REG_TM2CNT_H (*(volatile u16 *)0x0400010A)
#define REG_TM3CNT_L (*(volatile u16 *)0x0400010C)
#define REG_TM3CNT_H (*(volatile u16 *)0x0400010E)
#define PALETTE ((u16 *)0x05000000)
#define VRAM ((u16 *)0x06000000)
#define OAM ((u16 *)0x07000000)
#define RESULTS ((volatile u32 *)0x0203FF00)
#define PARTS 8
#define SCREEN_BYTES (240 * 160 * 2)
#define ROWS8 (240 * 8)

static u16 frame[240 * 160];
static unsigned char small[128];
static const u16 palette[256] = { 0x0000, 0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x1234, 0x4321 };
static const u16 sprites[512] = { 0x2010, 0x4020, 0x0001, 0x3040, 0x8050, 0x0002 };

static void starttimer(void)
{
	REG_TM2CNT_H = 0;
	REG_TM3CNT_H = 0;
	REG_TM2CNT_L = 0;
	REG_TM3CNT_L = 0;
	REG_TM3CNT_H = 0x84; /* enabled, counting the overflows of timer 2 */
	REG_TM2CNT_H = 0x80; /* enabled, every cycle */
}

static u32 stoptimer(void)
{
	REG_TM2CNT_H = 0;
	return (u32)REG_TM3CNT_L << 16 | REG_TM2CNT_L;
}

/* A checksum of the `count` halfwords at `p`. */
static u32 sum(const volatile u16 *p, u32 count)
{
	u32 checksum = 0;
	while (count--)
		checksum = (checksum << 5 | checksum >> 27) ^ *p++;
	return checksum;
}

int main(void)
{
	u32 results[PARTS], sums[PARTS];
	int i;
	REG_DISPCNT = 0x0403; /* mode 3, background 2 */
	for (i = 0; i < 240 * 160; i++)
		frame[i] = (u16)(i * 7 + (i >> 8));

	starttimer();
	for (i = 0; i < 10; i++)
		memcpy(VRAM, frame, SCREEN_BYTES);
	results[0] = stoptimer();
	sums[0] = sum(VRAM, SCREEN_BYTES / 2);

	starttimer();
	memcpy(PALETTE, palette, sizeof palette);
	results[1] = stoptimer();
	sums[1] = sum(PALETTE, 256);

	starttimer();
	memcpy(OAM, sprites, sizeof sprites);
	results[2] = stoptimer();
	sums[2] = sum(OAM, 512);

	starttimer();
	memset(OAM, 0, 1024);
	results[3] = stoptimer();
	sums[3] = sum(OAM, 512);

	memcpy(VRAM, frame, SCREEN_BYTES);
	starttimer();
	memmove(VRAM, VRAM + ROWS8, SCREEN_BYTES - ROWS8 * 2);
	results[4] = stoptimer();
	sums[4] = sum(VRAM, SCREEN_BYTES / 2);

	starttimer();
	memmove(VRAM + ROWS8, VRAM, SCREEN_BYTES - ROWS8 * 2);
	results[5] = stoptimer();
	sums[5] = sum(VRAM, SCREEN_BYTES / 2);

	starttimer();
	memset(VRAM, 0, SCREEN_BYTES);
	results[6] = stoptimer();
	sums[6] = sum(VRAM, SCREEN_BYTES / 2);

	{
		/* Sizes the compiler cannot see, so that every copy is a call. */
		volatile u32 size = 0;
		starttimer();
		for (i = 0; i < 1000; i++) {
			memcpy(small + (i & 7), small + 64 + (i & 3), 2 + size);
			size = (size + 5) & 31;
		}
		results[7] = stoptimer();
		sums[7] = sum((const u16 *)small, 64);
	}

	for (i = 0; i < PARTS; i++) {
		RESULTS[i] = results[i];
		RESULTS[PARTS + i] = sums[i];
	}
	RESULTS[2 * PARTS] = 0x600D;
	for (;;)
		;
}

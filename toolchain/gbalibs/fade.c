/* QuorvelGBA toolchain - gbalibs: libgba's palette fades (fade.h). */
#include <fade.h>
#include <gba_systemcalls.h>

#define COLOURS 512
#define PALETTE_RAM ((vu16 *)0x05000000)

static u16 start[COLOURS];
static u16 target[COLOURS];

void GetCurrentPalette(void)
{
	int i;
	for (i = 0; i < COLOURS; i++)
		start[i] = PALETTE_RAM[i];
}

void SetPalette(const u16 *palette)
{
	int i;
	for (i = 0; i < COLOURS; i++)
		PALETTE_RAM[i] = palette[i];
}

/* The channel at `shift` of `from`, a fraction `f` (of 0x10000) of the way to `to`. */
static u16 channel(u16 from, u16 to, int f, int shift)
{
	int a = (from >> shift) & 31, b = (to >> shift) & 31;
	return (u16)((a + (((b - a) * f + 0x8000) >> 16)) << shift);
}

/* Fades from palette RAM to `target`. */
static void fade(int frames)
{
	int step, i;
	GetCurrentPalette();
	if (frames < 1)
		frames = 1;
	for (step = 1; step <= frames; step++) {
		int f = (int)(((u32)step << 16) / (u32)frames);
		VBlankIntrWait();
		for (i = 0; i < COLOURS; i++)
			PALETTE_RAM[i] = channel(start[i], target[i], f, 0) |
			                 channel(start[i], target[i], f, 5) |
			                 channel(start[i], target[i], f, 10);
	}
}

void FadeToPalette(const u16 *NewPalette, int FrameCount)
{
	int i;
	for (i = 0; i < COLOURS; i++)
		target[i] = NewPalette[i] & 0x7FFF;
	fade(FrameCount);
}

void FadeToGrayScale(int gray, int FrameCount)
{
	int i;
	u16 g = gray < 0 ? 0 : gray > 31 ? 31 : gray;
	for (i = 0; i < COLOURS; i++)
		target[i] = g | g << 5 | g << 10;
	fade(FrameCount);
}

void FadeToBlack(int FrameCount)
{
	FadeToGrayScale(0, FrameCount);
}

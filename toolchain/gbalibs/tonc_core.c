/* QuorvelGBA toolchain - gbalibs, tonc: copies and fills by halfwords and words, the random
   numbers' seed and the tables the tonc modules share. */
#include <string.h>

#include "tonc_core.h"

/* memcpy's ARM code in IWRAM copies eight words a store; memset32 is its like in
   memset32.S. */
void memcpy32(void *dst, const void *src, uint wcount)
{
	memcpy(dst, src, wcount * 4);
}

/* Word copies where source and destination are alike aligned, halfwords otherwise. */
void memcpy16(void *dst, const void *src, uint hwcount)
{
	u16 *d = dst;
	const u16 *s = src;
	if (((u32)d ^ (u32)s) & 2) {
		while (hwcount--)
			*d++ = *s++;
		return;
	}
	if (((u32)d & 2) && hwcount) {
		*d++ = *s++;
		hwcount--;
	}
	memcpy32(d, s, hwcount / 2);
	if (hwcount & 1)
		d[hwcount - 1] = s[hwcount - 1];
}

void memset16(void *dst, u16 hw, uint hwcount)
{
	u16 *d = dst;
	if (((u32)d & 2) && hwcount) {
		*d++ = hw;
		hwcount--;
	}
	memset32(d, dup16(hw), hwcount / 2);
	if (hwcount & 1)
		d[hwcount - 1] = hw;
}

/* The C library's memcpy and memset store halfwords and words to VRAM, palettes and OAM,
   and single bytes only to save RAM: safe for every memory. */
void *tonccpy(void *dst, const void *src, uint size)
{
	return memcpy(dst, src, size);
}

void *toncset(void *dst, u8 src, uint size)
{
	return memset(dst, src, size);
}

void *toncset16(void *dst, u16 src, uint count)
{
	memset16(dst, src, count);
	return dst;
}

void *toncset32(void *dst, u32 src, uint count)
{
	memset32(dst, src, count);
	return dst;
}

int __qran_seed = 42;

int sqran(int seed)
{
	int old = __qran_seed;
	__qran_seed = seed;
	return old;
}

const BG_AFFINE bg_aff_default = {256, 0, 0, 256, 0, 0};

const u8 oam_sizes[3][4][2] = {
	{{8, 8}, {16, 16}, {32, 32}, {64, 64}},
	{{16, 8}, {32, 8}, {32, 16}, {64, 32}},
	{{8, 16}, {8, 32}, {16, 32}, {32, 64}},
};

/* 2^21 / f, rounded, for the equal-tempered notes of the octave of middle C (A 440 Hz):
   SND_RATE shifts them into the rate of 2048 - 131072 / f. */
const uint __snd_rates[12] = {
	8016, 7566, 7141, 6741, 6362, 6005, 5668, 5350, 5050, 4766, 4499, 4246,
};

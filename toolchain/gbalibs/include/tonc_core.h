/* QuorvelGBA toolchain - tonc API: bits and bit fields, copies and fills, DMA and timers,
   random numbers, and the tables the other modules share. */
#ifndef TONC_CORE
#define TONC_CORE

#include "tonc_memdef.h"
#include "tonc_memmap.h"
#include "tonc_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Single bits, and bit fields by their shift and length. */
#define BIT(n) (1 << (n))
#define BIT_SHIFT(a, n) ((a) << (n))
#define BIT_MASK(len) (BIT(len) - 1)
#define BIT_SET(y, flag) ((y) |= (flag))
#define BIT_CLEAR(y, flag) ((y) &= ~(flag))
#define BIT_FLIP(y, flag) ((y) ^= (flag))
#define BIT_EQ(y, flag) (((y) & (flag)) == (flag))
#define BF_MASK(shift, len) (BIT_MASK(len) << (shift))
#define _BF_GET(y, shift, len) (((y) >> (shift)) & BIT_MASK(len))
#define _BF_PREP(x, shift, len) (((x) & BIT_MASK(len)) << (shift))
#define _BF_SET(y, x, shift, len) \
	((y) = ((y) & ~BF_MASK(shift, len)) | _BF_PREP(x, shift, len))

/* Fields by name: NAME_MASK and NAME_SHIFT of tonc_memdef.h. The 2-forms take the value
   in place, unshifted. */
#define BFN_PREP(x, name) (((x) << name##_SHIFT) & name##_MASK)
#define BFN_GET(y, name) (((y) & name##_MASK) >> name##_SHIFT)
#define BFN_SET(y, x, name) ((y) = ((y) & ~name##_MASK) | BFN_PREP(x, name))
#define BFN_CMP(y, x, name) (((y) & name##_MASK) == (x))
#define BFN_PREP2(x, name) ((x) & name##_MASK)
#define BFN_GET2(y, name) ((y) & name##_MASK)
#define BFN_SET2(y, x, name) ((y) = ((y) & ~name##_MASK) | BFN_PREP2(x, name))

/* -1, 0 or +1: whether bit `plus` or bit `minus` of `flags` is set (both or neither: 0). */
INLINE int bit_tribool(u32 flags, uint plus, uint minus)
{
	return (int)((flags >> plus) & 1) - (int)((flags >> minus) & 1);
}

/* The number of elements of an array. */
#define countof(array) (sizeof(array) / sizeof((array)[0]))

/* Bytes and nibbles repeated into a word, bytes gathered into one. */
INLINE u32 dup8(u8 x) { return x | (u32)x << 8; }
INLINE u32 dup16(u16 x) { return x | (u32)x << 16; }
INLINE u32 quad8(u8 x) { return x * 0x01010101u; }
INLINE u32 octup(u8 x) { return (x & 15u) * 0x11111111u; }
INLINE u32 bytes2word(u8 b0, u8 b1, u8 b2, u8 b3)
{
	return b0 | (u32)b1 << 8 | (u32)b2 << 16 | (u32)b3 << 24;
}
INLINE u16 bytes2hword(u8 b0, u8 b1) { return (u16)(b0 | b1 << 8); }

/* Copies and fills in units of halfwords and words: safe for VRAM, palettes and OAM,
   which take no single bytes. tonccpy and toncset count bytes, toncset16 halfwords and
   toncset32 words. */
void memcpy16(void *dst, const void *src, uint hwcount);
void memcpy32(void *dst, const void *src, uint wcount);
void memset16(void *dst, u16 hw, uint hwcount);
void memset32(void *dst, u32 wd, uint wcount);
void *tonccpy(void *dst, const void *src, uint size);
void *toncset(void *dst, u8 src, uint size);
void *toncset16(void *dst, u16 src, uint count);
void *toncset32(void *dst, u32 src, uint count);

/* A grit-exported array NAME with its byte count NAMELen, copied whole. */
#define GRIT_CPY(dst, name) memcpy16(dst, name, name##Len / 2)

/* DMA: `count` units of the transfer's size from `src` to `dst` on channel `ch`. */
#define DMA_TRANSFER(_dst, _src, count, ch, mode) \
	do { \
		REG_DMA[ch].cnt = 0; \
		REG_DMA[ch].src = (const void *)(_src); \
		REG_DMA[ch].dst = (void *)(_dst); \
		REG_DMA[ch].cnt = (u32)(count) | (mode) | DMA_ENABLE; \
	} while (0)

INLINE void dma_cpy(void *dst, const void *src, uint count, uint ch, u32 mode)
{
	REG_DMA[ch].cnt = 0;
	REG_DMA[ch].src = src;
	REG_DMA[ch].dst = dst;
	REG_DMA[ch].cnt = mode | count | DMA_ENABLE;
}
INLINE void dma_fill(void *dst, volatile u32 src, uint count, uint ch, u32 mode)
{
	REG_DMA[ch].cnt = 0;
	REG_DMA[ch].src = (const void *)&src;
	REG_DMA[ch].dst = dst;
	REG_DMA[ch].cnt = mode | count | DMA_SRC_FIXED | DMA_ENABLE;
}
/* Channel 3, in words: `size` bytes, a multiple of 4. */
INLINE void dma3_cpy(void *dst, const void *src, uint size)
{
	dma_cpy(dst, src, size / 4, 3, DMA_CPY32);
}
INLINE void dma3_fill(void *dst, volatile u32 src, uint size)
{
	dma_fill(dst, src, size / 4, 3, DMA_FILL32);
}

/* Timers. */
INLINE void tmr_start(uint id, uint start, u16 cnt)
{
	REG_TM[id].start = (u16)start;
	REG_TM[id].cnt = cnt | TM_ENABLE;
}
INLINE void tmr_stop(uint id) { REG_TM[id].cnt = 0; }

/* Notes for the tone channels: SND_RATE(note, octave) is the frequency register's rate of
   `note` in `octave` (0 the octave of middle C, -2 to 5). */
typedef enum eSndNoteId {
	NOTE_C = 0, NOTE_CIS, NOTE_D, NOTE_DIS, NOTE_E, NOTE_F,
	NOTE_FIS, NOTE_G, NOTE_GIS, NOTE_A, NOTE_BES, NOTE_B
} eSndNoteId;
extern const uint __snd_rates[12];
#define SND_RATE(note, oct) (2048 - (__snd_rates[note] >> (4 + (oct))))

/* A quick linear congruential generator: qran() gives 0 to QRAN_MAX; sqran sets the seed
   and returns the old one. */
#define QRAN_SHIFT 15
#define QRAN_MASK ((1 << QRAN_SHIFT) - 1)
#define QRAN_MAX QRAN_MASK
extern int __qran_seed;
int sqran(int seed);
INLINE int qran(void)
{
	__qran_seed = 1664525 * __qran_seed + 1013904223;
	return (__qran_seed >> 16) & QRAN_MAX;
}
/* A random number in [min, max). */
INLINE int qran_range(int min, int max) { return (qran() * (max - min) >> QRAN_SHIFT) + min; }

/* The page of modes 4 and 5 that is drawn to: the one not shown. */
extern COLOR *vid_page;

/* An affine background's identity: no rotation, scale 1, start at 0. */
extern const BG_AFFINE bg_aff_default;
/* The width and height of an object by shape and size: oam_sizes[shape][size]. */
extern const u8 oam_sizes[3][4][2];

/* Breakpoint for emulators that stop at `mov r11, r11`; a no-op elsewhere. */
#define ASM_BREAK() __asm__ volatile("mov r11, r11")
#define ASM_NOP() __asm__ volatile("nop")

#ifdef __cplusplus
}
#endif

#endif

/* QuorvelGBA toolchain - libgba's DMA: the four channels' registers (0x040000B0 to
   0x040000DF) and the bits of their control; the 32-bit CNT registers hold the count in
   their low half and the control in their high half. */
#ifndef QUORVELGBA_GBA_DMA_H
#define QUORVELGBA_GBA_DMA_H

#include "gba_base.h"

#define REG_DMA0SAD (*(vu32 *)(REG_BASE + 0xB0))
#define REG_DMA0DAD (*(vu32 *)(REG_BASE + 0xB4))
#define REG_DMA0CNT (*(vu32 *)(REG_BASE + 0xB8))
#define REG_DMA0CNT_L (*(vu16 *)(REG_BASE + 0xB8))
#define REG_DMA0CNT_H (*(vu16 *)(REG_BASE + 0xBA))
#define REG_DMA1SAD (*(vu32 *)(REG_BASE + 0xBC))
#define REG_DMA1DAD (*(vu32 *)(REG_BASE + 0xC0))
#define REG_DMA1CNT (*(vu32 *)(REG_BASE + 0xC4))
#define REG_DMA1CNT_L (*(vu16 *)(REG_BASE + 0xC4))
#define REG_DMA1CNT_H (*(vu16 *)(REG_BASE + 0xC6))
#define REG_DMA2SAD (*(vu32 *)(REG_BASE + 0xC8))
#define REG_DMA2DAD (*(vu32 *)(REG_BASE + 0xCC))
#define REG_DMA2CNT (*(vu32 *)(REG_BASE + 0xD0))
#define REG_DMA2CNT_L (*(vu16 *)(REG_BASE + 0xD0))
#define REG_DMA2CNT_H (*(vu16 *)(REG_BASE + 0xD2))
#define REG_DMA3SAD (*(vu32 *)(REG_BASE + 0xD4))
#define REG_DMA3DAD (*(vu32 *)(REG_BASE + 0xD8))
#define REG_DMA3CNT (*(vu32 *)(REG_BASE + 0xDC))
#define REG_DMA3CNT_L (*(vu16 *)(REG_BASE + 0xDC))
#define REG_DMA3CNT_H (*(vu16 *)(REG_BASE + 0xDE))

#define DMA_DST_INC (0 << 21)
#define DMA_DST_DEC (1 << 21)
#define DMA_DST_FIXED (2 << 21)
#define DMA_DST_RELOAD (3 << 21)
#define DMA_SRC_INC (0 << 23)
#define DMA_SRC_DEC (1 << 23)
#define DMA_SRC_FIXED (2 << 23)
#define DMA_REPEAT (1 << 25)
#define DMA16 (0 << 26)
#define DMA32 (1 << 26)
#define GAMEPAK_DRQ (1 << 27)
#define DMA_IMMEDIATE (0 << 28)
#define DMA_VBLANK (1 << 28)
#define DMA_HBLANK (2 << 28)
#define DMA_SPECIAL (3 << 28)
#define DMA_IRQ (1 << 30)
#define DMA_ENABLE (1u << 31)

/* Starts channel `channel` on `mode`: a count or'ed with the bits above. */
#define DMA_Copy(channel, source, dest, mode) \
	do { \
		REG_DMA##channel##SAD = (u32)(source); \
		REG_DMA##channel##DAD = (u32)(dest); \
		REG_DMA##channel##CNT = DMA_ENABLE | (mode); \
	} while (0)
#define DMA0COPY(source, dest, mode) DMA_Copy(0, (source), (dest), (mode))
#define DMA1COPY(source, dest, mode) DMA_Copy(1, (source), (dest), (mode))
#define DMA2COPY(source, dest, mode) DMA_Copy(2, (source), (dest), (mode))
#define DMA3COPY(source, dest, mode) DMA_Copy(3, (source), (dest), (mode))

/* Copies `size` bytes (a multiple of 2) by DMA 3 in halfwords, which every memory takes. */
static __inline__ void dmaCopy(const void *source, void *dest, u32 size)
{
	DMA_Copy(3, source, dest, DMA16 | (size >> 1));
}

#endif

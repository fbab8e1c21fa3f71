/* QuorvelGBA toolchain - libgba's timers: the four timers' registers (0x04000100 to
   0x0400010F), each a 16-bit count (reload value when written) and its control. */
#ifndef QUORVELGBA_GBA_TIMERS_H
#define QUORVELGBA_GBA_TIMERS_H

#include "gba_base.h"

#define REG_TM0CNT (*(vu32 *)(REG_BASE + 0x100))
#define REG_TM0CNT_L (*(vu16 *)(REG_BASE + 0x100))
#define REG_TM0CNT_H (*(vu16 *)(REG_BASE + 0x102))
#define REG_TM1CNT (*(vu32 *)(REG_BASE + 0x104))
#define REG_TM1CNT_L (*(vu16 *)(REG_BASE + 0x104))
#define REG_TM1CNT_H (*(vu16 *)(REG_BASE + 0x106))
#define REG_TM2CNT (*(vu32 *)(REG_BASE + 0x108))
#define REG_TM2CNT_L (*(vu16 *)(REG_BASE + 0x108))
#define REG_TM2CNT_H (*(vu16 *)(REG_BASE + 0x10A))
#define REG_TM3CNT (*(vu32 *)(REG_BASE + 0x10C))
#define REG_TM3CNT_L (*(vu16 *)(REG_BASE + 0x10C))
#define REG_TM3CNT_H (*(vu16 *)(REG_BASE + 0x10E))

/* The control: the prescaler (1, 64, 256 or 1024 cycles a count), counting the overflows
   of the timer before instead, the overflow interrupt, and running. */
#define TIMER_FREQ_1 0
#define TIMER_FREQ_64 1
#define TIMER_FREQ_256 2
#define TIMER_FREQ_1024 3
#define TIMER_COUNT (1 << 2)
#define TIMER_IRQ (1 << 6)
#define TIMER_START (1 << 7)

#endif

/* QuorvelGBA toolchain - libgba's interrupts: the registers, the handler table and its
   master handler.

   irqInit() puts the master handler, ARM code in IWRAM, at 0x03007FFC, where the BIOS calls
   it for every interrupt, and enables interrupts (IME). For the first entry of IntrTable
   whose mask has a flagged interrupt it acknowledges those flags, in REG_IF and in the
   BIOS's flags at 0x03007FF8 that IntrWait and VBlankIntrWait wait on, and calls the
   handler in system mode with interrupts enabled, so a handler may itself be interrupted
   (nesting); an interrupt without a handler is acknowledged all the same. irqSet puts a
   handler in the table, irqClear takes it out; irqEnable and irqDisable switch interrupts
   on and off in REG_IE and, for the display's, in REG_DISPSTAT. */
#ifndef QUORVELGBA_GBA_INTERRUPT_H
#define QUORVELGBA_GBA_INTERRUPT_H

#include "gba_base.h"

typedef void (*IntFn)(void);

struct IntTable {
	IntFn handler;
	u32 mask;
};

/* One entry per interrupt and the empty one that ends the table. */
#define MAX_INTS 15

#define INT_VECTOR (*(IntFn *)0x03007FFC)
#define REG_IE (*(vu16 *)(REG_BASE + 0x200))
#define REG_IF (*(vu16 *)(REG_BASE + 0x202))
#define REG_IME (*(vu16 *)(REG_BASE + 0x208))

typedef enum irqMASKS {
	IRQ_VBLANK = (1 << 0),
	IRQ_HBLANK = (1 << 1),
	IRQ_VCOUNT = (1 << 2),
	IRQ_TIMER0 = (1 << 3),
	IRQ_TIMER1 = (1 << 4),
	IRQ_TIMER2 = (1 << 5),
	IRQ_TIMER3 = (1 << 6),
	IRQ_SERIAL = (1 << 7),
	IRQ_DMA0 = (1 << 8),
	IRQ_DMA1 = (1 << 9),
	IRQ_DMA2 = (1 << 10),
	IRQ_DMA3 = (1 << 11),
	IRQ_KEYPAD = (1 << 12),
	IRQ_GAMEPAK = (1 << 13)
} irqMASK;

#ifdef __cplusplus
extern "C" {
#endif

extern struct IntTable IntrTable[];

void irqInit(void);
/* Sets the handler of the interrupts in `mask` (replacing the entry of that mask, else in
   the first free entry); returns where the table holds it. */
IntFn *irqSet(irqMASK mask, IntFn function);
void irqClear(irqMASK mask);
void irqEnable(int mask);
void irqDisable(int mask);
/* The master handler irqInit installs. */
void IntrMain(void);

#ifdef __cplusplus
}
#endif

#endif

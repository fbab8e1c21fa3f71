/* QuorvelGBA toolchain - gbalibs: libgba's interrupt table and the functions that fill it
   and switch interrupts on and off (gba_interrupt.h; the master handler is irqmain.S). */
#include <gba_interrupt.h>
#include <gba_video.h>

/* In IWRAM, where the master handler reads it fastest. The entries in use come first; the
   last entry always stays empty and ends the table. */
struct IntTable IntrTable[MAX_INTS] IWRAM_DATA;

void irqInit(void)
{
	int i;
	REG_IME = 0;
	REG_IE = 0;
	for (i = 0; i < MAX_INTS; i++) {
		IntrTable[i].handler = 0;
		IntrTable[i].mask = 0;
	}
	INT_VECTOR = IntrMain;
	REG_IME = 1;
}

IntFn *irqSet(irqMASK mask, IntFn function)
{
	int i;
	for (i = 0; i < MAX_INTS - 1; i++) {
		if (IntrTable[i].mask == 0 || IntrTable[i].mask == (u32)mask)
			break;
	}
	if (i == MAX_INTS - 1)
		return 0;
	/* The handler before the mask: the master handler takes an entry by its mask. */
	IntrTable[i].handler = function;
	IntrTable[i].mask = mask;
	return &IntrTable[i].handler;
}

void irqClear(irqMASK mask)
{
	int i;
	u16 ime = REG_IME;
	REG_IME = 0;
	for (i = 0; i < MAX_INTS - 1 && IntrTable[i].mask != (u32)mask; i++)
		;
	for (; i < MAX_INTS - 1 && IntrTable[i].mask != 0; i++)
		IntrTable[i] = IntrTable[i + 1];
	REG_IME = ime;
}

/* The display's interrupts are also switched on and off in DISPSTAT. */
static u16 dispstatbits(int mask)
{
	return (mask & IRQ_VBLANK ? LCDC_VBL : 0) | (mask & IRQ_HBLANK ? LCDC_HBL : 0) |
	       (mask & IRQ_VCOUNT ? LCDC_VCNT : 0);
}

void irqEnable(int mask)
{
	REG_IME = 0;
	REG_DISPSTAT |= dispstatbits(mask);
	REG_IE |= mask;
	REG_IME = 1;
}

void irqDisable(int mask)
{
	REG_IME = 0;
	REG_DISPSTAT &= ~dispstatbits(mask);
	REG_IE &= ~mask;
	REG_IME = 1;
}

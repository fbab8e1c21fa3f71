/* QuorvelGBA toolchain - tonc API: interrupts through a master handler and a table of
   handlers.

   irq_init installs the master handler at 0x03007FFC and turns interrupts on (REG_IME).
   The default one, isr_master, is ARM code in IWRAM: it acknowledges every raised and
   enabled interrupt in REG_IF and in the BIOS's flags at 0x03007FF8 (so that
   VBlankIntrWait returns even when no handler is added for the VBlank), then calls the
   handler of each of them from __isr_table, in the table's order, with interrupts kept off
   (handlers do not nest) in system mode on the program's stack. */
#ifndef TONC_IRQ
#define TONC_IRQ

#include "tonc_core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The interrupts by their bit number in REG_IE and REG_IF. */
typedef enum eIrqIndex {
	II_VBLANK = 0, II_HBLANK, II_VCOUNT, II_TIMER0, II_TIMER1, II_TIMER2, II_TIMER3,
	II_SERIAL, II_DMA0, II_DMA1, II_DMA2, II_DMA3, II_KEYPAD, II_GAMEPAK, II_MAX
} eIrqIndex;

/* One handler of the table: the interrupt's REG_IF bit and its function. */
typedef struct IRQ_REC {
	u32 flag;
	fnptr isr;
} IRQ_REC;

/* The handlers in the order they are called, ended by a record with flag 0. */
extern IRQ_REC __isr_table[II_MAX + 1];

/* irq_set's options: a handler's place in the table. */
#define ISR_LAST 0x0040
#define ISR_REPLACE 0x0080
#define ISR_PRIO_MASK 0x003F
#define ISR_PRIO_SHIFT 0
#define ISR_PRIO(n) ((n) << ISR_PRIO_SHIFT)
#define ISR_DEF (ISR_LAST | ISR_REPLACE)

#define IRQ_INIT() irq_init(NULL)
#define IRQ_SET(irq_id) irq_set(II_##irq_id, NULL, ISR_DEF)
#define IRQ_ENABLE(irq_id) irq_enable(II_##irq_id)

/* The default master handler (ARM, IWRAM); not to be called. */
void isr_master(void);

/* Clears the table, installs `isr` (isr_master when NULL) and sets REG_IME. */
void irq_init(fnptr isr);
/* Installs another master handler; returns the one before. */
fnptr irq_set_master(fnptr isr);
/* Adds `isr` (which may be NULL: the interrupt is then only acknowledged) for `irq_id` at
   the end of the table, or in the place of the one it has; enables the interrupt in REG_IE
   and at its source (REG_DISPSTAT, a timer's, the serial port's, a DMA channel's or the
   keypad's control). Returns the handler it replaces, or NULL. */
fnptr irq_add(enum eIrqIndex irq_id, fnptr isr);
/* irq_add with a place: `opts` ISR_LAST, ISR_REPLACE or a priority ISR_PRIO(n), 0 the
   first handler called. */
fnptr irq_set(enum eIrqIndex irq_id, fnptr isr, u32 opts);
/* Removes the handler of `irq_id` and disables the interrupt; returns the handler. */
fnptr irq_delete(enum eIrqIndex irq_id);
/* Enables or disables `irq_id` in REG_IE and at its source. */
void irq_enable(enum eIrqIndex irq_id);
void irq_disable(enum eIrqIndex irq_id);

#ifdef __cplusplus
}
#endif

#endif

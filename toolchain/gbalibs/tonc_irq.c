/* QuorvelGBA toolchain - gbalibs, tonc: the table of interrupt handlers that isr_master
   (tonc_isr.S) walks, and the interrupts' enables at their sources. */
#include "tonc_irq.h"

IRQ_REC __isr_table[II_MAX + 1];

/* Where each interrupt is enabled at its source: the register's offset from REG_BASE and
   the bit; gamepak has none. */
static const struct {
	u16 reg;
	u16 bit;
} senders[II_MAX] = {
	{0x0004, DSTAT_VBL_IRQ}, {0x0004, DSTAT_HBL_IRQ}, {0x0004, DSTAT_VCT_IRQ},
	{0x0102, TM_IRQ}, {0x0106, TM_IRQ}, {0x010A, TM_IRQ}, {0x010E, TM_IRQ},
	{0x0128, 0x4000},
	{0x00BA, 0x4000}, {0x00C6, 0x4000}, {0x00D2, 0x4000}, {0x00DE, 0x4000},
	{0x0132, KCNT_IRQ}, {0, 0},
};

void irq_init(fnptr isr)
{
	REG_IME = 0;
	for (int i = 0; i <= II_MAX; i++) {
		__isr_table[i].flag = 0;
		__isr_table[i].isr = NULL;
	}
	REG_ISR_MAIN = isr ? isr : isr_master;
	REG_IME = 1;
}

fnptr irq_set_master(fnptr isr)
{
	u16 ime = REG_IME;
	REG_IME = 0;
	fnptr old = REG_ISR_MAIN;
	REG_ISR_MAIN = isr ? isr : isr_master;
	REG_IME = ime;
	return old;
}

/* Sets or clears the interrupt's bit in REG_IE and at its source. */
static void setenabled(enum eIrqIndex irq_id, int on)
{
	if ((uint)irq_id >= II_MAX)
		return;
	u16 ime = REG_IME;
	REG_IME = 0;
	vu16 *source = (vu16 *)(REG_BASE + senders[irq_id].reg);
	if (senders[irq_id].bit)
		*source = on ? *source | senders[irq_id].bit : *source & ~senders[irq_id].bit;
	REG_IE = on ? REG_IE | 1 << irq_id : REG_IE & ~(1 << irq_id);
	REG_IME = ime;
}

void irq_enable(enum eIrqIndex irq_id) { setenabled(irq_id, 1); }
void irq_disable(enum eIrqIndex irq_id) { setenabled(irq_id, 0); }

fnptr irq_set(enum eIrqIndex irq_id, fnptr isr, u32 opts)
{
	if ((uint)irq_id >= II_MAX)
		return NULL;
	u32 flag = 1u << irq_id;
	u16 ime = REG_IME;
	REG_IME = 0;
	int count = 0, at = -1;
	while (__isr_table[count].flag) {
		if (__isr_table[count].flag == flag)
			at = count;
		count++;
	}
	fnptr old = NULL;
	if (at >= 0 && (opts & ISR_REPLACE)) {
		old = __isr_table[at].isr;
		__isr_table[at].isr = isr;
	} else {
		/* Out of the table first, then in at its priority (the end for ISR_LAST). */
		if (at >= 0) {
			old = __isr_table[at].isr;
			for (int i = at; i < count; i++)
				__isr_table[i] = __isr_table[i + 1];
			count--;
		}
		int place = (opts & ISR_LAST) ? count : (int)(opts & ISR_PRIO_MASK);
		if (place > count)
			place = count;
		for (int i = count; i > place; i--)
			__isr_table[i] = __isr_table[i - 1];
		__isr_table[place].flag = flag;
		__isr_table[place].isr = isr;
		__isr_table[count + 1].flag = 0;
		__isr_table[count + 1].isr = NULL;
	}
	REG_IME = ime;
	irq_enable(irq_id);
	return old;
}

fnptr irq_add(enum eIrqIndex irq_id, fnptr isr)
{
	return irq_set(irq_id, isr, ISR_DEF);
}

fnptr irq_delete(enum eIrqIndex irq_id)
{
	if ((uint)irq_id >= II_MAX)
		return NULL;
	u32 flag = 1u << irq_id;
	u16 ime = REG_IME;
	REG_IME = 0;
	fnptr old = NULL;
	int i = 0;
	while (__isr_table[i].flag && __isr_table[i].flag != flag)
		i++;
	if (__isr_table[i].flag) {
		old = __isr_table[i].isr;
		for (; __isr_table[i].flag; i++)
			__isr_table[i] = __isr_table[i + 1];
	}
	REG_IME = ime;
	irq_disable(irq_id);
	return old;
}

@ QuorvelGBA toolchain - libgbasys: one byte stored the way the GBA's memory takes it, for
@ the copy and fill routines' odd ends.
#include "memregion.h"

	.syntax unified
	.arch	armv4t
	.arm

	GBA_ROUTINE_SECTION(putbyte)
	.align	2
	.global	__gba_putbyte
	.type	__gba_putbyte, %function
@ __gba_putbyte(r0 = address, r3 = byte): in palette RAM, VRAM and OAM the byte is joined
@ with its neighbour in the same halfword (a byte read, which these memories serve) and the
@ halfword stored; elsewhere the byte is stored alone. Changes r3 and r12 only.
__gba_putbyte:
	displayram r0, r12
	strbhs	r3, [r0]
	bxhs	lr
	tst	r0, #1
	ldrbne	r12, [r0, #-1]
	orrne	r3, r12, r3, lsl #8
	strhne	r3, [r0, #-1]
	ldrbeq	r12, [r0, #1]
	orreq	r3, r3, r12, lsl #8
	strheq	r3, [r0]
	bx	lr
	.size	__gba_putbyte, . - __gba_putbyte

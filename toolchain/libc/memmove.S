@ QuorvelGBA toolchain - libgbasys: memmove and the __aeabi_memmove entry points GCC calls.
@
@ A destination below the source, or not overlapping it, is memcpy's work: memcpy reads
@ every part before it writes the part below it. A destination above an overlapping source
@ is copied from the end down, by the same widths as memcpy: eight words at a time with
@ ldmdb/stmdb, halfwords, pairs of bytes, and a lone odd byte through __gba_putbyte, so that
@ palette RAM, VRAM and OAM never see a byte store. Overlapping ranges lie in one memory, so
@ save RAM is on both sides or neither. ARM code, for ARM and Thumb callers alike.
#include "memregion.h"
#include "copyloops.h"

	.syntax unified
	.arch	armv4t
	.arm

	GBA_ROUTINE_SECTION(memmove)
	.align	2
	.global	memmove
	.global	__aeabi_memmove
	.global	__aeabi_memmove4
	.global	__aeabi_memmove8
	.type	memmove, %function
	.type	__aeabi_memmove, %function
	.type	__aeabi_memmove4, %function
	.type	__aeabi_memmove8, %function
@ memmove(r0 = destination, r1 = source, r2 = count): returns the destination.
memmove:
__aeabi_memmove:
__aeabi_memmove4:
__aeabi_memmove8:
	@ destination - source, as unsigned, is at least the count unless the destination
	@ starts inside the source.
	sub	r3, r0, r1
	cmp	r3, r2
	bhs	memcpy
	cmp	r3, #0
	bxeq	lr
	push	{r0, lr}
	add	r0, r0, r2
	add	r1, r1, r2
	saveram	r0, r3
	beq	.Lbytes

	@ An odd end: its last byte alone.
	tst	r0, #1
	beq	1f
	ldrb	r3, [r1, #-1]!
	sub	r0, r0, #1
	bl	__gba_putbyte
	subs	r2, r2, #1
	beq	.Ldone
1:	tst	r1, #1
	bne	.Lpairs
	eor	r3, r0, r1
	tst	r3, #2
	bne	.Lhalves
	tst	r0, #2
	beq	.Lwords
	cmp	r2, #2
	blo	.Lfirst
	ldrh	r3, [r1, #-2]!
	strh	r3, [r0, #-2]!
	sub	r2, r2, #2

.Lwords:
	copywords db
	tst	r2, #1
	beq	.Ldone
.Lfirst:
	ldrb	r3, [r1, #-1]
	sub	r0, r0, #1
	bl	__gba_putbyte
.Ldone:
	pop	{r0, lr}
	bx	lr

	@ Both ends even, not alike modulo 4: halfword by halfword.
.Lhalves:
	copyhalves db
	tst	r2, #1
	bne	.Lfirst
	b	.Ldone

	@ An even end of the destination and an odd one of the source: two bytes make one
	@ halfword.
.Lpairs:
	copypairs db
	tst	r2, #1
	bne	.Lfirst
	b	.Ldone

	@ Save RAM: byte by byte.
.Lbytes:
1:	ldrb	r3, [r1, #-1]!
	strb	r3, [r0, #-1]!
	subs	r2, r2, #1
	bne	1b
	b	.Ldone
	.size	memmove, . - memmove
	.size	__aeabi_memmove, . - __aeabi_memmove
	.size	__aeabi_memmove4, . - __aeabi_memmove4
	.size	__aeabi_memmove8, . - __aeabi_memmove8

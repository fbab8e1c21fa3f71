@ QuorvelGBA toolchain - libgbasys: memcpy and the __aeabi_memcpy entry points GCC calls.
@
@ Word-aligned parts move eight words at a time with ldm/stm, halfword-aligned ones by
@ halfwords, and a source that is odd where the destination is even by pairs of bytes put
@ together into halfwords. A lone byte at an odd start or end goes through __gba_putbyte, so that
@ palette RAM, VRAM and OAM never see a byte store. A copy from or to save RAM goes byte by
@ byte. ARM code, for ARM and Thumb callers alike.
#include "memregion.h"
#include "copyloops.h"

	.syntax unified
	.arch	armv4t
	.arm

	GBA_ROUTINE_SECTION(memcpy)
	.align	2
	.global	memcpy
	.global	__aeabi_memcpy
	.global	__aeabi_memcpy4
	.global	__aeabi_memcpy8
	.type	memcpy, %function
	.type	__aeabi_memcpy, %function
	.type	__aeabi_memcpy4, %function
	.type	__aeabi_memcpy8, %function
@ memcpy(r0 = destination, r1 = source, r2 = count): returns the destination. The
@ __aeabi_ names return nothing and promise aligned pointers, which the checks below find
@ quickly enough.
memcpy:
__aeabi_memcpy:
__aeabi_memcpy4:
__aeabi_memcpy8:
	push	{r0, lr}
	cmp	r2, #0
	beq	.Ldone
	saveram	r0, r3
	beq	.Lbytes
	saveram	r1, r3
	beq	.Lbytes

	@ An odd destination: its first byte alone.
	tst	r0, #1
	beq	1f
	ldrb	r3, [r1], #1
	bl	__gba_putbyte
	add	r0, r0, #1
	subs	r2, r2, #1
	beq	.Ldone
1:	tst	r1, #1
	bne	.Lpairs
	eor	r3, r0, r1
	tst	r3, #2
	bne	.Lhalves
	@ Both even and alike modulo 4: one halfword makes both word-aligned.
	tst	r0, #2
	beq	.Lwords
	cmp	r2, #2
	blo	.Llast
	ldrh	r3, [r1], #2
	strh	r3, [r0], #2
	sub	r2, r2, #2

.Lwords:
	copywords ia
	tst	r2, #1
	beq	.Ldone
.Llast:
	ldrb	r3, [r1]
	bl	__gba_putbyte
.Ldone:
	pop	{r0, lr}
	bx	lr

	@ Both even, not alike modulo 4: halfword by halfword.
.Lhalves:
	copyhalves ia
	tst	r2, #1
	bne	.Llast
	b	.Ldone

	@ An even destination and an odd source: two bytes make one halfword.
.Lpairs:
	copypairs ia
	tst	r2, #1
	bne	.Llast
	b	.Ldone

	@ Save RAM on either side: byte by byte.
.Lbytes:
1:	ldrb	r3, [r1], #1
	bl	__gba_putbyte
	add	r0, r0, #1
	subs	r2, r2, #1
	bne	1b
	b	.Ldone
	.size	memcpy, . - memcpy
	.size	__aeabi_memcpy, . - __aeabi_memcpy
	.size	__aeabi_memcpy4, . - __aeabi_memcpy4
	.size	__aeabi_memcpy8, . - __aeabi_memcpy8

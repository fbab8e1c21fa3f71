@ QuorvelGBA toolchain - libgbasys: memset, bzero and the __aeabi_memset and __aeabi_memclr
@ entry points GCC calls.
@
@ Word-aligned parts are filled eight words at a time with stm; a lone byte at an odd start
@ or end goes through __gba_putbyte, so that palette RAM, VRAM and OAM never see a byte
@ store. Save RAM is filled byte by byte. ARM code, for ARM and Thumb callers alike.
#include "memregion.h"

	.syntax unified
	.arch	armv4t
	.arm

	GBA_ROUTINE_SECTION(memset)
	.align	2
	.global	memset
	.global	bzero
	.global	__aeabi_memset
	.global	__aeabi_memset4
	.global	__aeabi_memset8
	.global	__aeabi_memclr
	.global	__aeabi_memclr4
	.global	__aeabi_memclr8
	.type	memset, %function
	.type	bzero, %function
	.type	__aeabi_memset, %function
	.type	__aeabi_memset4, %function
	.type	__aeabi_memset8, %function
	.type	__aeabi_memclr, %function
	.type	__aeabi_memclr4, %function
	.type	__aeabi_memclr8, %function

@ __aeabi_memset(r0 = destination, r1 = count, r2 = value): memset's arguments in another order.
__aeabi_memset:
__aeabi_memset4:
__aeabi_memset8:
	mov	r3, r1
	mov	r1, r2
	mov	r2, r3
	b	memset

@ bzero and __aeabi_memclr(r0 = destination, r1 = count): memset with 0.
bzero:
__aeabi_memclr:
__aeabi_memclr4:
__aeabi_memclr8:
	mov	r2, r1
	mov	r1, #0

@ memset(r0 = destination, r1 = value, r2 = count): returns the destination.
memset:
	push	{r0, lr}
	and	r1, r1, #0xFF
	cmp	r2, #0
	beq	.Ldone
	saveram	r0, r3
	beq	.Lbytes
	orr	r1, r1, r1, lsl #8
	orr	r1, r1, r1, lsl #16

	@ An odd destination: its first byte alone, then a halfword to reach a word boundary.
	tst	r0, #1
	beq	1f
	and	r3, r1, #0xFF
	bl	__gba_putbyte
	add	r0, r0, #1
	subs	r2, r2, #1
	beq	.Ldone
1:	tst	r0, #2
	beq	.Lwords
	cmp	r2, #2
	blo	.Llast
	strh	r1, [r0], #2
	sub	r2, r2, #2

.Lwords:
	mov	r3, r1
	subs	r2, r2, #32
	blo	2f
	push	{r4-r9}
	mov	r4, r1
	mov	r5, r1
	mov	r6, r1
	mov	r7, r1
	mov	r8, r1
	mov	r9, r1
1:	stmia	r0!, {r1, r3-r9}
	subs	r2, r2, #32
	bhs	1b
	pop	{r4-r9}
	@ Fewer than 32 bytes left; the count's low five bits still say how many.
2:	movs	r12, r2, lsl #28
	stmiacs	r0!, {r1, r3}
	stmiacs	r0!, {r1, r3}
	stmiami	r0!, {r1, r3}
	movs	r12, r2, lsl #30
	strcs	r1, [r0], #4
	strhmi	r1, [r0], #2
	tst	r2, #1
	beq	.Ldone
.Llast:
	and	r3, r1, #0xFF
	bl	__gba_putbyte
.Ldone:
	pop	{r0, lr}
	bx	lr

	@ Save RAM: byte by byte.
.Lbytes:
1:	strb	r1, [r0], #1
	subs	r2, r2, #1
	bne	1b
	b	.Ldone
	.size	memset, . - memset
	.size	bzero, . - bzero
	.size	__aeabi_memset, . - __aeabi_memset
	.size	__aeabi_memset4, . - __aeabi_memset4
	.size	__aeabi_memset8, . - __aeabi_memset8
	.size	__aeabi_memclr, . - __aeabi_memclr
	.size	__aeabi_memclr4, . - __aeabi_memclr4
	.size	__aeabi_memclr8, . - __aeabi_memclr8

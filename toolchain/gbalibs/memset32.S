@ QuorvelGBA toolchain - gbalibs, tonc: memset32(r0 = destination, r1 = word, r2 = count),
@ count words from a word-aligned destination, eight a store. ARM code in IWRAM, where it
@ runs at a cycle an instruction (six from EWRAM or the cartridge), so that filling a
@ screen takes a small part of a frame; for ARM and Thumb callers alike.
	.syntax unified
	.arch	armv4t
	.arm
	.section .iwram.memset32, "ax", %progbits
	.align	2
	.global	memset32
	.type	memset32, %function
memset32:
	push	{r4-r9}
	mov	r3, r1
	mov	r4, r1
	mov	r5, r1
	mov	r6, r1
	mov	r7, r1
	mov	r8, r1
	mov	r9, r1
	subs	r2, r2, #8
	blo	2f
1:	stmia	r0!, {r1, r3-r9}
	subs	r2, r2, #8
	bhs	1b
	@ Fewer than eight words left; the count's low three bits still say how many: bit 2
	@ goes to C and bit 1 to N.
2:	movs	r12, r2, lsl #30
	stmiacs	r0!, {r1, r3-r5}
	stmiami	r0!, {r1, r3}
	tst	r2, #1
	strne	r1, [r0], #4
	pop	{r4-r9}
	bx	lr
	.size	memset32, . - memset32

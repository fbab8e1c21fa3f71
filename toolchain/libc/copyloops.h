@ QuorvelGBA toolchain - libgbasys: the copy loops memcpy.S and memmove.S share, written
@ once for both directions.
@
@ Each macro copies r2 bytes from r1 to r0 and takes a DIRECTION: ia copies upwards from
@ the starts, r0 and r1 pointing at the first bytes; db copies downwards from the ends, r0
@ and r1 pointing just past the last bytes. r0 and r1 move past what is copied. Each leaves
@ the count's lowest bit (a lone byte, which must go through __gba_putbyte) to its caller,
@ and changes r3 and r12; the flags are not kept.

@ step OP, REG, BASE, SIZE, DIRECTION: the load or store OP of REG at BASE, moving BASE past
@ SIZE bytes: after the access upwards, before it downwards.
.macro step op, reg, base, size, direction
.ifc \direction, ia
	\op	\reg, [\base], #\size
.else
	\op	\reg, [\base, #-\size]!
.endif
.endm

@ copywords DIRECTION: r0 and r1 word-aligned. Eight words at a time (r4-r9 saved on the
@ stack), then the count's low five bits: two pairs of words, a pair, a word, a halfword.
.macro copywords direction
	subs	r2, r2, #32
	blo	2f
	push	{r4-r9}
1:	ldm\direction	r1!, {r3-r9, r12}
	stm\direction	r0!, {r3-r9, r12}
	subs	r2, r2, #32
	bhs	1b
	pop	{r4-r9}
	@ Fewer than 32 bytes left; the count's low five bits still say how many.
2:	movs	r12, r2, lsl #28
	ldm\direction\()cs	r1!, {r3, r12}
	stm\direction\()cs	r0!, {r3, r12}
	ldm\direction\()cs	r1!, {r3, r12}
	stm\direction\()cs	r0!, {r3, r12}
	ldm\direction\()mi	r1!, {r3, r12}
	stm\direction\()mi	r0!, {r3, r12}
	movs	r12, r2, lsl #30
	step	ldrcs, r3, r1, 4, \direction
	step	strcs, r3, r0, 4, \direction
	step	ldrhmi, r3, r1, 2, \direction
	step	strhmi, r3, r0, 2, \direction
.endm

@ copyhalves DIRECTION: r0 and r1 halfword-aligned. Two halfwords at a time, then one.
.macro copyhalves direction
	subs	r2, r2, #4
	blo	2f
1:	step	ldrh, r3, r1, 2, \direction
	step	ldrh, r12, r1, 2, \direction
	step	strh, r3, r0, 2, \direction
	step	strh, r12, r0, 2, \direction
	subs	r2, r2, #4
	bhs	1b
2:	tst	r2, #2
	step	ldrhne, r3, r1, 2, \direction
	step	strhne, r3, r0, 2, \direction
.endm

@ copypairs DIRECTION: r0 halfword-aligned, r1 odd. Two bytes read make one halfword stored,
@ the byte from the lower address in its low half.
.macro copypairs direction
	subs	r2, r2, #2
	blo	2f
.ifc \direction, ia
1:	ldrb	r3, [r1], #1
	ldrb	r12, [r1], #1
.else
1:	ldrb	r12, [r1, #-1]!
	ldrb	r3, [r1, #-1]!
.endif
	orr	r3, r3, r12, lsl #8
	step	strh, r3, r0, 2, \direction
	subs	r2, r2, #2
	bhs	1b
2:
.endm

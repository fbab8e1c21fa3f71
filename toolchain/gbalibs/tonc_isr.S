/* QuorvelGBA toolchain - gbalibs, tonc: isr_master, the default master interrupt handler.

   The BIOS calls it in IRQ mode, in ARM state, with r0-r3, r12 and lr saved; it returns
   with bx lr. It acknowledges every raised and enabled interrupt in REG_IF and in the
   BIOS's flags at 0x03007FF8 (here through the mirror at 0x03FFFFF8), which IntrWait and
   VBlankIntrWait wait on. Then, in system mode on the program's stack (8-aligned for the
   calls) with IRQs still masked, so that handlers never nest, it calls the handler of each
   raised interrupt in the order of __isr_table, whose records {flag, isr} end with a flag
   of 0; a record without a function only acknowledges. */
	.syntax unified
	.arm
	.section .iwram.isr_master, "ax", %progbits
	.align 2
	.global isr_master
	.type isr_master, %function
isr_master:
	mov	r0, #0x04000000
	ldr	r1, [r0, #0x200]		@ IE | IF << 16
	and	r1, r1, r1, lsr #16		@ raised and enabled
	add	r3, r0, #0x200
	strh	r1, [r3, #2]			@ REG_IF: acknowledged
	ldrh	r2, [r0, #-8]
	orr	r2, r2, r1
	strh	r2, [r0, #-8]			@ the BIOS's flags
	msr	cpsr_c, #0x9F			@ system mode, IRQs masked
	mov	r2, sp
	bic	sp, sp, #7
	push	{r2, r4, r5, lr}
	mov	r4, r1
	ldr	r5, =__isr_table
1:	ldr	r0, [r5], #8			@ the record's flag
	cmp	r0, #0
	beq	2f
	tst	r0, r4
	beq	1b
	ldr	r3, [r5, #-4]			@ its handler
	cmp	r3, #0
	beq	1b
	mov	lr, pc
	bx	r3
	b	1b
2:	pop	{r2, r4, r5, lr}
	mov	sp, r2
	msr	cpsr_c, #0x92			@ back to IRQ mode, IRQs masked
	bx	lr
	.pool
	.size isr_master, . - isr_master

/* QuorvelGBA toolchain - gbalibs: libgba's master interrupt handler, IntrMain.

   ARM code in IWRAM, which irqInit puts at 0x03007FFC. The BIOS calls it in IRQ mode with
   r0 to r3, r12 and lr saved, and returns to the interrupted code after it. It takes the
   first entry of IntrTable (8 bytes: handler, mask; a mask of 0 ends the table) whose mask
   has an interrupt both enabled (IE) and flagged (IF), acknowledges those interrupts in IF
   and in the BIOS's flags at 0x03007FF8, and calls the entry's handler in system mode with
   IRQs enabled, on the interrupted code's stack, so that another interrupt may come in
   while it runs. Flagged interrupts of no entry are all acknowledged and nothing is called;
   interrupts left flagged call it again as soon as it returns. */
	.syntax unified
	.arm
	.section .iwram.IntrMain, "ax", %progbits
	.global IntrMain
	.type IntrMain, %function
	.align 2
IntrMain:
	mov r3, #0x04000000
	ldr r2, [r3, #0x200]!		@ r3 = &IE; r2 = IE | IF << 16
	and r1, r2, r2, lsr #16		@ enabled and flagged
	ldr r12, =IntrTable
1:	ldr r0, [r12, #4]
	cmp r0, #0
	beq 2f
	ands r0, r0, r1
	bne 3f
	add r12, r12, #8
	b 1b
2:	mov r0, r1			@ no entry: acknowledge them all, call nothing
	mov r12, #0
3:	strh r0, [r3, #2]		@ IF: writing 1 clears
	mov r1, #0x03000000
	add r1, r1, #0x7F00
	ldrh r2, [r1, #0xF8]		@ the BIOS's flags at 0x03007FF8
	orr r2, r2, r0
	strh r2, [r1, #0xF8]
	cmp r12, #0
	ldrne r0, [r12]
	cmpne r0, #0
	bxeq lr

	mrs r2, spsr
	stmfd sp!, {r2, lr}		@ the IRQ mode's return, for a nested interrupt's sake
	mrs r3, cpsr
	bic r3, r3, #0xDF
	orr r3, r3, #0x1F		@ system mode, IRQs enabled
	msr cpsr_c, r3
	stmfd sp!, {lr}			@ the interrupted code's lr
	mov lr, pc
	bx r0				@ ARM or Thumb handler
	ldmfd sp!, {lr}
	mrs r3, cpsr
	bic r3, r3, #0xDF
	orr r3, r3, #0x92		@ IRQ mode, IRQs disabled
	msr cpsr_c, r3
	ldmfd sp!, {r2, lr}
	msr spsr_cxsf, r2
	bx lr
	.size IntrMain, . - IntrMain
	.pool

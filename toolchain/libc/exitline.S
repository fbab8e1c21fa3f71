@ QuorvelGBA toolchain - libgbasys: _exit and __gba_end, the last line every program sends.
@ _exit sends "The program ended: exit status N." to mGBA's debug log, at level warning for
@ 0 and error otherwise, after what stdout and stderr had gathered; __gba_end sends a line
@ and halts the CPU for good. end.c has the other ends, which finish here too.
@
@ Thumb assembly because every program carries this, the smallest too: in C it took twice
@ the room. The number's tenths come from the BIOS's division, as the GBA has no divide
@ instruction and the library's division routine would outweigh the rest.

	.syntax unified
	.arch	armv4t
	.thumb

#define LOG_TEXT 0x04FFF600
@ 0x04FFF700, the flags that send a message, lie twice this far above the text.
#define LOG_FLAGS_HALF 0x80
#define LOG_ENABLE 0x04FFF780
@ level | 0x100, which sends the message, for the levels error (1) and warning (2).
#define LOG_SEND_ERROR 0x101
#define REG_IE 0x04000200
#define IME_FROM_IE 8

	@ stdio's gathered line exists only in a program that prints.
	.weak	__gba_logflushstreams

	.section .text._exit, "ax", %progbits
	.align	2
	.global	_exit
	.global	__gba_end
	.type	_exit, %function
	.type	__gba_end, %function

@ _exit(r0 = status).
	.thumb_func
_exit:
	movs	r4, r0
	ldr	r3, =__gba_logflushstreams
	cmp	r3, #0
	beq	1f
	bl	.Lcallr3
	@ The log takes text once it is enabled.
1:	ldr	r2, =LOG_ENABLE
	ldr	r3, =0xC0DE
	strh	r3, [r2]
	ldr	r7, =LOG_TEXT
	adr	r1, .Lexitstatus
2:	ldrb	r2, [r1]
	cmp	r2, #0
	beq	3f
	strb	r2, [r7]
	adds	r7, #1
	adds	r1, #1
	b	2b
3:	movs	r5, r4
	bpl	4f
	movs	r2, #'-'
	strb	r2, [r7]
	adds	r7, #1
	negs	r5, r5
	@ The digits from the last, pushed on the stack; r6 marks where they start.
4:	mov	r6, sp
5:	lsrs	r0, r5, #1
	movs	r1, #5
	@ BIOS Div, signed: r0 = r0 / r1 (r1 and r3 change). rest / 2 / 5 stays positive.
	swi	6
	movs	r2, #10
	muls	r2, r0
	subs	r2, r5, r2
	adds	r2, #'0'
	push	{r2}
	movs	r5, r0
	bne	5b
6:	pop	{r2}
	strb	r2, [r7]
	adds	r7, #1
	mov	r3, sp
	cmp	r3, r6
	bne	6b
	movs	r2, #'.'
	strb	r2, [r7]
	adds	r7, #1
	ldr	r0, =LOG_TEXT
	subs	r0, r7, r0
	@ r1 = 1 when the status is 0, else 0 (the carry of 0 - status), plus 0x101: the flags.
	negs	r1, r4
	adcs	r1, r4
	adds	r1, #0xFF
	adds	r1, #LOG_SEND_ERROR - 0xFF

@ __gba_end(r0 = length, r1 = flags, the level | 0x100): turns interrupts off (IE and IME),
@ sends the first r0 bytes of the log's buffer (the log was enabled before they were
@ written) and halts in the BIOS; with no interrupt enabled nothing wakes the CPU again.
	.thumb_func
__gba_end:
	ldr	r2, =REG_IE
	movs	r3, #0
	strh	r3, [r2]
	strh	r3, [r2, #IME_FROM_IE]
	ldr	r2, =LOG_TEXT
	strb	r3, [r2, r0]
	adds	r2, #LOG_FLAGS_HALF
	adds	r2, #LOG_FLAGS_HALF
	strh	r1, [r2]
7:	swi	2
	b	7b

@ A call through r3 that may reach ARM or Thumb code (ARMv4T has no blx).
.Lcallr3:
	bx	r3

	.align	2
.Lexitstatus:
	.asciz	"The program ended: exit status "
	.align	2
	.ltorg
	.size	_exit, . - _exit
	.size	__gba_end, . - __gba_end

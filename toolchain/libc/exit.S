@ QuorvelGBA toolchain - libgbasys: exit, _exit and __gba_end, the end of every program (the
@ start-up code calls exit with main's value). exit runs the atexit handlers and the
@ destructors; _exit sends "The program ended: exit status N." to mGBA's debug log, at level
@ warning for 0 and error otherwise, after what stdout and stderr had gathered; __gba_end
@ sends a line and halts the CPU for good. end.c has the other ends, which finish here too.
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
#define LOG_ERROR 1
#define LOG_WARN 2
#define REG_IE 0x04000200
#define IME_FROM_IE 8

	@ picolibc's atexit handlers exist only in a program that registers one; stdio's
	@ gathered line only in one that prints.
	.weak	__call_exitprocs
	.weak	__gba_logflushstreams

	.section .text.exit, "ax", %progbits
	.align	2
	.global	exit
	.global	_exit
	.global	__gba_end
	.type	exit, %function
	.type	_exit, %function
	.type	__gba_end, %function

@ exit(r0 = status): the atexit handlers, then the destructors' table from its end down.
	.thumb_func
exit:
	movs	r4, r0
	ldr	r3, =__call_exitprocs
	cmp	r3, #0
	beq	1f
	movs	r1, #0
	bl	.Lcallr3
1:	ldr	r5, =__fini_array_start
	ldr	r6, =__fini_array_end
2:	cmp	r6, r5
	bls	3f
	subs	r6, #4
	ldr	r3, [r6]
	bl	.Lcallr3
	b	2b
3:	movs	r0, r4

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
	movs	r1, #LOG_WARN
	cmp	r4, #0
	beq	__gba_end
	movs	r1, #LOG_ERROR

@ __gba_end(r0 = length, r1 = level): turns interrupts off (IE and IME), sends the first r0
@ bytes of the log's buffer at that level (the log was enabled before they were written)
@ and halts in the BIOS; with no interrupt enabled nothing wakes the CPU again.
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
	@ level | 0x100 sends the message (the level is below 0x100).
	adds	r1, #0xFF
	adds	r1, #1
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
	.size	exit, . - exit
	.size	_exit, . - _exit
	.size	__gba_end, . - __gba_end

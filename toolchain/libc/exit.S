@ QuorvelGBA toolchain - libgbasys: exit, which the start-up code calls with main's value:
@ the atexit handlers and the destructors, then _exit (exitline.S). _exit is called by its
@ name, from an object of its own, so that a link that wraps it (ld's --wrap=_exit, as the
@ torture tests do) gets exit's calls too.
@
@ Thumb assembly because every program carries this, the smallest too.

	.syntax unified
	.arch	armv4t
	.thumb

	@ picolibc's atexit handlers exist only in a program that registers one.
	.weak	__call_exitprocs

	.section .text.exit, "ax", %progbits
	.align	2
	.global	exit
	.type	exit, %function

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
	bl	_exit

@ A call through r3 that may reach ARM or Thumb code (ARMv4T has no blx).
.Lcallr3:
	bx	r3

	.align	2
	.ltorg
	.size	exit, . - exit

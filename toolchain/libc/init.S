@ QuorvelGBA toolchain - libgbasys: __libc_init_array, which the start-up code calls before
@ main: the functions of the .preinit_array table, then those of .init_array (constructors),
@ in order. It takes the place of picolibc's, at a third of the size, because every program
@ carries it.

	.syntax unified
	.arch	armv4t
	.thumb

	.section .text.__libc_init_array, "ax", %progbits
	.align	2
	.global	__libc_init_array
	.type	__libc_init_array, %function
	.thumb_func
__libc_init_array:
	push	{r4, r5, lr}
	ldr	r4, =__preinit_array_start
	ldr	r5, =__preinit_array_end
	bl	.Lrun
	ldr	r4, =__init_array_start
	ldr	r5, =__init_array_end
	bl	.Lrun
	pop	{r4, r5}
	pop	{r3}
	bx	r3

@ Calls every function of the table from r4 up to r5.
.Lrun:
	push	{lr}
1:	cmp	r4, r5
	bhs	2f
	ldmia	r4!, {r3}
	bl	.Lcallr3
	b	1b
2:	pop	{r3}
@ A call through r3 that may reach ARM or Thumb code (ARMv4T has no blx).
.Lcallr3:
	bx	r3

	.align	2
	.ltorg
	.size	__libc_init_array, . - __libc_init_array

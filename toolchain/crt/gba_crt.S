@ QuorvelGBA toolchain - GBA start-up code: cartridge header, stacks, memory set-up, main.
@
@ gba_crt.o, the start file of every link of bin/gcc, for either kind of image the linker
@ script makes: a cartridge image runs from 0x08000000, a multiboot image from EWRAM at
@ 0x02000000. Both leave main running in system mode (which shares the user-mode
@ registers and stack) with IRQs unmasked in the CPU and the interrupt master enable off,
@ as the BIOS leaves it.
@
@ ARMv4T has no blx: every call that may reach Thumb code goes through bx.

#include "logo.h"

	.syntax unified
	.arch	armv4t
	.arm

	.section .crt0, "ax", %progbits
	.align	2
	.global	_start
	.type	_start, %function
_start:
	@ 0x00: the BIOS jumps here after a cartridge boot.
	b	rom_entry

	@ 0x04: the header logo, which the BIOS compares before it boots a cartridge.
	.byte	GBA_HEADER_LOGO

	@ 0xA0: title (12), game code (4), maker code (2); gbafix may fill them in.
	.fill	18, 1, 0
	@ 0xB2: fixed value, 0xB3 unit code, 0xB4 device type, 0xB5..0xBB reserved.
	.byte	0x96, 0, 0
	.fill	7, 1, 0
	@ 0xBC: version. 0xBD: complement of 0xA0..0xBC, so the header is valid even before
	@ gbafix: -(0x19 + 0x96) mod 256 while the other bytes are zero.
	.byte	0
	.byte	(-(0x19 + 0x96)) & 0xff
	.fill	2, 1, 0

	@ 0xC0: the BIOS jumps here after a multiboot transfer into EWRAM.
	b	start
	@ 0xC4: boot mode and slave number, written by the BIOS.
	.byte	0, 0
	.fill	26, 1, 0
	@ 0xE0: joybus boot entry.
	b	start

rom_entry:
	@ A multiboot image that an emulator or flash cart started from cartridge space runs
	@ at 0x08000000 while it is linked for 0x02000000: it copies itself to EWRAM first. A
	@ cartridge image is where it is linked, and copies nothing. This code is
	@ position-independent until the jump to start.
	adr	r0, _start
	ldr	r1, =__image_start
	ldr	r2, =__image_end
	bl	copywords
	ldr	r0, =start
	bx	r0

start:
	@ Interrupt master enable off while the stacks and memory are set up.
	mov	r0, #0x04000000
	mov	r1, #0
	str	r1, [r0, #0x208]

	@ One stack per mode in IWRAM, below the BIOS's work area at 0x03007FF0.
	msr	cpsr_c, #0xd2		@ IRQ mode, IRQ and FIQ masked
	ldr	sp, =__sp_irq
	msr	cpsr_c, #0xd3		@ supervisor mode
	ldr	sp, =__sp_svc
	msr	cpsr_c, #0x1f		@ system mode, IRQ unmasked
	ldr	sp, =__sp_usr

	@ Clear .bss and the zeroed part of the thread-local block (.tbss, just below it).
	ldr	r0, =__tbss_start
	ldr	r1, =__bss_end
	mov	r2, #0
1:	cmp	r0, r1
	strlo	r2, [r0], #4
	blo	1b

	@ Copy initialised data, the initialised thread-local data and the IWRAM section from
	@ where the image holds them.
	ldr	r0, =__data_source
	ldr	r1, =__data_start
	ldr	r2, =__data_end
	bl	copywords
	ldr	r0, =__tdata_source
	ldr	r1, =__tdata_start
	ldr	r2, =__tdata_end
	bl	copywords
	ldr	r0, =__iwram_source
	ldr	r1, =__iwram_start
	ldr	r2, =__iwram_end
	bl	copywords

	@ The thread pointer of the one thread: errno and the library's other thread-local
	@ variables are found through it (__aeabi_read_tp, ARMv4T has no register for it).
	ldr	r0, =__tls_base
	ldr	r3, =_set_tls
	mov	lr, pc
	bx	r3

	@ Constructors of the C library and the program, then main(0, 0).
	ldr	r3, =__libc_init_array
	mov	lr, pc
	bx	r3
	mov	r0, #0
	mov	r1, #0
	ldr	r3, =main
	mov	lr, pc
	bx	r3

	@ main returned: its value goes to exit(), as the C standard has it, which runs the
	@ atexit handlers and destructors, leaves the end's line in the debug log and halts.
	ldr	r3, =exit
	bx	r3
	.size	_start, . - _start

@ copywords(r0 = source, r1 = destination, r2 = destination end): word copy; nothing to
@ do when the section already sits where it runs. Position-independent: a multiboot
@ image calls it while it still runs from cartridge space.
	.type	copywords, %function
copywords:
	cmp	r0, r1
	bxeq	lr
1:	cmp	r1, r2
	ldrlo	r3, [r0], #4
	strlo	r3, [r1], #4
	blo	1b
	bx	lr
	.size	copywords, . - copywords

	.ltorg

@ Empty, but with contents: the linker script's .pad section, which fills the image up to a
@ multiple of 16 bytes, takes its type from it.
	.section .gba_pad, "a", %progbits


@ QuorvelGBA toolchain - gba_multiboot.o: naming it in a link makes a multiboot image.
@
@ It holds no code: the start-up code is gba_crt.o, the start file of every link. The
@ linker script lays out a multiboot image, which runs from EWRAM, when this symbol is
@ defined, and a cartridge image otherwise.

	.global	__gba_multiboot
	.set	__gba_multiboot, 1

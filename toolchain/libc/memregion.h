@ QuorvelGBA toolchain - libgbasys: what the copy and fill routines need to know about the
@ GBA's memory, for their assembly sources (memcpy.S, memmove.S, memset.S, putbyte.S).
@
@ Palette RAM (0x05xxxxxx), VRAM (0x06xxxxxx) and OAM (0x07xxxxxx) take halfword and word
@ stores only: palette RAM and VRAM write a byte into both halves of its halfword, OAM
@ ignores it. Save RAM (0x0E000000 on, with its mirrors up to 0x0FFFFFFF) sits on an 8-bit
@ bus and takes byte accesses only, in both directions.

@ The routines' code section: IWRAM, where ARM code runs at one cycle an instruction (from
@ EWRAM or the cartridge every instruction fetch costs six), and the start-up code copies it
@ there. Measured with bench/memspeed.sh, a multiboot program's ten full-screen copies took
@ 2427257 cycles with the routines in EWRAM and 1705057 from IWRAM, and all its copies and
@ fills 2860103 against 1937538; all of the routines together take under 1 KiB of IWRAM.
@ One section per routine, so that a program links only the routines it calls.
#define GBA_ROUTINE_SECTION(name) .section .iwram.name, "ax", %progbits

@ saveram ADDRESS, SCRATCH: sets Z when ADDRESS lies in save RAM.
.macro saveram address, scratch
	mov	\scratch, \address, lsr #25
	cmp	\scratch, #7
.endm

@ __gba_putbyte (putbyte.S) stores the byte in r3 (0..255) at the address in r0, leaving r0
@ and every register but r3 and r12 as they are; called with bl from ARM code.

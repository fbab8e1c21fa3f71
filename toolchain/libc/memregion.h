@ QuorvelGBA toolchain - libgbasys: what the copy and fill routines need to know about the
@ GBA's memory, for their assembly sources (memcpy.S, memmove.S, memset.S, putbyte.S).
@ The regions' places are gbamemory.inc's.
@
@ Palette RAM, VRAM and OAM take halfword and word stores only: palette RAM and VRAM write
@ a byte into both halves of its halfword, OAM ignores it. Save RAM, with its mirrors, sits
@ on an 8-bit bus and takes byte accesses only, in both directions.
#include "gbamemory.inc"

@ The routines' code section: IWRAM, where ARM code runs at one cycle an instruction (from
@ EWRAM or the cartridge every instruction fetch costs six), and the start-up code copies it
@ there. Measured with bench/memspeed.sh, a multiboot program's ten full-screen copies took
@ 2427257 cycles with the routines in EWRAM and 1705057 from IWRAM, and all its copies and
@ fills 2860103 against 1937538; all of the routines together take under 1 KiB of IWRAM.
@ One section per routine, so that a program links only the routines it calls.
#define GBA_ROUTINE_SECTION(name) .section .iwram.name, "ax", %progbits

@ saveram ADDRESS, SCRATCH: sets Z when ADDRESS lies in save RAM or its mirrors, which
@ fill one 32 MiB area.
.if GBA_SAVE_END - GBA_SAVE_BASE != 1 << 25 || GBA_SAVE_BASE % (1 << 25) != 0
.error "saveram takes save RAM and its mirrors for one aligned 32 MiB area"
.endif
.macro saveram address, scratch
	mov	\scratch, \address, lsr #25
	cmp	\scratch, #(GBA_SAVE_BASE >> 25)
.endm

@ displayram ADDRESS, SCRATCH: sets C (hs) when ADDRESS does not lie in palette RAM, VRAM
@ or OAM, which follow each other in 16 MiB areas.
.if GBA_VRAM_BASE != GBA_PALETTE_BASE + (1 << 24) || GBA_OAM_BASE != GBA_VRAM_BASE + (1 << 24) || GBA_OAM_END != GBA_OAM_BASE + (1 << 24)
.error "displayram takes palette RAM, VRAM and OAM for three 16 MiB areas in a row"
.endif
.macro displayram address, scratch
	mov	\scratch, \address, lsr #24
	sub	\scratch, \scratch, #(GBA_PALETTE_BASE >> 24)
	cmp	\scratch, #((GBA_OAM_END - GBA_PALETTE_BASE) >> 24)
.endm

@ __gba_putbyte (putbyte.S) stores the byte in r3 (0..255) at the address in r0, leaving r0
@ and every register but r3 and r12 as they are; called with bl from ARM code.

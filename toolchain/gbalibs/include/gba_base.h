/* QuorvelGBA toolchain - libgba's base: the memories' addresses, the attributes that place
   code and data in a RAM, and the BIOS call in line. */
#ifndef QUORVELGBA_GBA_BASE_H
#define QUORVELGBA_GBA_BASE_H

#include "gba_types.h"

/* The memories, as plain numbers: (u16 *)VRAM is the first pixel of modes 3 to 5. */
#define EWRAM 0x02000000
#define EWRAM_END 0x02040000
#define IWRAM 0x03000000
#define REG_BASE 0x04000000
#define PALETTE 0x05000000
#define VRAM 0x06000000
#define OAM_BASE 0x07000000
#define ROM 0x08000000
#define SRAM 0x0E000000

#define BIT(number) (1 << (number))

/* WAITCNT: the wait states of the cartridge and save RAM, and the cartridge's prefetch. */
#define REG_WAITCNT (*(vu16 *)(REG_BASE + 0x204))

/* Code in IWRAM (32-bit bus, no wait states) or EWRAM, called from anywhere with a long
   call; data in IWRAM or EWRAM, and zeroed variables in EWRAM. The linker script places the
   sections; the start-up code copies the code and data there. */
#define IWRAM_CODE __attribute__((section(".iwram"), long_call))
#define EWRAM_CODE __attribute__((section(".ewram"), long_call))
#define IWRAM_DATA __attribute__((section(".iwram")))
#define EWRAM_DATA __attribute__((section(".ewram")))
#define EWRAM_BSS __attribute__((section(".sbss")))
#define ALIGN(m) __attribute__((aligned(m)))
#define PACKED __attribute__((packed))
#define NOINLINE __attribute__((noinline))

/* SystemCall(number): the BIOS function `number` in line, as an ARM or Thumb SWI; what is in
   r0 to r3 goes to it, and it may change them. */
#if defined(__thumb__)
#define SystemCall(number) __asm__ volatile("swi " #number : : : "r0", "r1", "r2", "r3", "memory")
#else
#define SystemCall(number) \
	__asm__ volatile("swi " #number " << 16" : : : "r0", "r1", "r2", "r3", "memory")
#endif

#endif

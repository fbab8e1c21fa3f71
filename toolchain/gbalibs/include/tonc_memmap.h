/* QuorvelGBA toolchain - tonc API: the GBA's memories and I/O registers (GBATEK's map). */
#ifndef TONC_MEMMAP
#define TONC_MEMMAP

#include "tonc_types.h"

/* The memories. */
#define MEM_BIOS 0x00000000
#define MEM_EWRAM 0x02000000
#define MEM_IWRAM 0x03000000
#define MEM_IO 0x04000000
#define MEM_PAL 0x05000000
#define MEM_VRAM 0x06000000
#define MEM_OAM 0x07000000
#define MEM_ROM 0x08000000
#define MEM_SRAM 0x0E000000

#define BIOS_SIZE 0x00004000
#define EWRAM_SIZE 0x00040000
#define IWRAM_SIZE 0x00008000
#define PAL_SIZE 0x00000400
#define VRAM_SIZE 0x00018000
/* This is a byte count, so a word fill must divide it: OAM_CLEAR passes OAM_SIZE / 4, which is 256
   words. */
#define OAM_SIZE 0x00000400
#define SRAM_SIZE 0x00010000

#define PAL_BG_SIZE 0x00200
#define PAL_OBJ_SIZE 0x00200
#define CBB_SIZE 0x04000
/* A screenblock is 1024 two-byte entries and lies in the same memory as the tiles. Eight fit in
   one charblock, so charblock n covers screenblocks 8n to 8n + 7, and a map placed there
   overwrites tiles. */
#define SBB_SIZE 0x00800
#define VRAM_BG_SIZE 0x10000
#define VRAM_OBJ_SIZE 0x08000
/* 240 x 160 pixels of two bytes. This is more than VRAM_PAGE_SIZE, so mode 3 has no second page,
   and it runs past VRAM_BG_SIZE into the first object charblock. */
#define M3_SIZE 0x12C00
#define M4_SIZE 0x09600
#define M5_SIZE 0x0A000
#define VRAM_PAGE_SIZE 0x0A000

#define MEM_PAL_BG (MEM_PAL)
#define MEM_PAL_OBJ (MEM_PAL + PAL_BG_SIZE)
#define MEM_VRAM_FRONT (MEM_VRAM)
#define MEM_VRAM_BACK (MEM_VRAM + VRAM_PAGE_SIZE)
#define MEM_VRAM_OBJ (MEM_VRAM + VRAM_BG_SIZE)

/* Palettes: 256 colours each, or 16 banks of 16. */
#define pal_bg_mem ((COLOR *)MEM_PAL)
#define pal_obj_mem ((COLOR *)MEM_PAL_OBJ)
#define pal_bg_bank ((PALBANK *)MEM_PAL)
/* Indexed by bank, then colour: pal_obj_bank[3][1] is pal_obj_mem[49], since 3 * 16 + 1 = 49. */
#define pal_obj_bank ((PALBANK *)MEM_PAL_OBJ)

/* VRAM as charblocks of tiles, screenblocks of entries, bitmaps. tile_mem[4] and [5] are
   the objects' tiles; tile_mem_obj starts there. */
#define tile_mem ((CHARBLOCK *)MEM_VRAM)
/* A TILE8 takes the room of two TILEs, so tile8_mem[0][1] is the same memory as tile_mem[0][2]. */
#define tile8_mem ((CHARBLOCK8 *)MEM_VRAM)
#define tile_mem_obj ((CHARBLOCK *)MEM_VRAM_OBJ)
#define tile8_mem_obj ((CHARBLOCK8 *)MEM_VRAM_OBJ)
#define se_mem ((SCREENBLOCK *)MEM_VRAM)
/* The row comes before the column: se_mat[31][2][5] is se_mem[31][69], since 2 * 32 + 5 = 69. */
#define se_mat ((SCREENMAT *)MEM_VRAM)
#define vid_mem ((COLOR *)MEM_VRAM)
#define m3_mem ((M3LINE *)MEM_VRAM)
/* VRAM has no single-byte writes: the hardware stores the byte in both halves of the halfword, so
   assigning one M4LINE element colours two pixels. To change one pixel, read the halfword, replace
   one byte and write it back. */
#define m4_mem ((M4LINE *)MEM_VRAM)
#define m5_mem ((M5LINE *)MEM_VRAM)
#define vid_mem_front ((COLOR *)MEM_VRAM)
#define vid_mem_back ((COLOR *)MEM_VRAM_BACK)
#define m4_mem_back ((M4LINE *)MEM_VRAM_BACK)
#define m5_mem_back ((M5LINE *)MEM_VRAM_BACK)

/* OAM as 128 objects or 32 affine matrices. */
#define oam_mem ((OBJ_ATTR *)MEM_OAM)
#define obj_mem ((OBJ_ATTR *)MEM_OAM)
/* The matrices overlay the objects: obj_aff_mem[2].pa is oam_mem[8].fill, and pb, pc and pd are in
   objects 9 to 11. Copying whole objects therefore replaces the matrices too. */
#define obj_aff_mem ((OBJ_AFFINE *)MEM_OAM)

#define rom_mem ((u16 *)MEM_ROM)
/* The cartridge's save memory has an 8-bit bus, so it must be read and written a byte at a time. */
#define sram_mem ((u8 *)MEM_SRAM)

/* I/O registers. */
#define REG_BASE MEM_IO

/* The BIOS's words at the top of IWRAM, reached through the mirror just below the I/O
   registers: the interrupt flags IntrWait checks (0x03007FF8), the soft reset's target
   (0x03007FFA) and the interrupt handler (0x03007FFC). */
#define REG_IFBIOS (*(vu16 *)(REG_BASE - 0x0008))
#define REG_RESET_DST (*(vu16 *)(REG_BASE - 0x0006))
/* 0x04000000 - 4 is 0x03FFFFFC, which repeats every IWRAM_SIZE bytes down to 0x03007FFC. The BIOS
   enters the handler in ARM state, so it must be ARM code, and it must be stored before REG_IME is
   turned on. */
#define REG_ISR_MAIN (*(fnptr *)(REG_BASE - 0x0004))

/* Display. */
#define REG_DISPCNT (*(vu32 *)(REG_BASE + 0x0000))
#define REG_DISPSTAT (*(vu16 *)(REG_BASE + 0x0004))
#define REG_VCOUNT (*(vu16 *)(REG_BASE + 0x0006))

/* Backgrounds: controls, scroll offsets (write-only), affine parameters. */
#define REG_BGCNT ((vu16 *)(REG_BASE + 0x0008))
#define REG_BG0CNT (*(vu16 *)(REG_BASE + 0x0008))
#define REG_BG1CNT (*(vu16 *)(REG_BASE + 0x000A))
#define REG_BG2CNT (*(vu16 *)(REG_BASE + 0x000C))
#define REG_BG3CNT (*(vu16 *)(REG_BASE + 0x000E))
/* REG_BG_OFS[2].x is REG_BG2HOFS. As the offsets can't be read back, scroll by changing a copy in
   RAM and storing the result; += on the register would start from a meaningless value. */
#define REG_BG_OFS ((BG_POINT *)(REG_BASE + 0x0010))
#define REG_BG0HOFS (*(vu16 *)(REG_BASE + 0x0010))
#define REG_BG0VOFS (*(vu16 *)(REG_BASE + 0x0012))
#define REG_BG1HOFS (*(vu16 *)(REG_BASE + 0x0014))
#define REG_BG1VOFS (*(vu16 *)(REG_BASE + 0x0016))
#define REG_BG2HOFS (*(vu16 *)(REG_BASE + 0x0018))
#define REG_BG2VOFS (*(vu16 *)(REG_BASE + 0x001A))
#define REG_BG3HOFS (*(vu16 *)(REG_BASE + 0x001C))
#define REG_BG3VOFS (*(vu16 *)(REG_BASE + 0x001E))
/* The base is offset 0, not 0x20, so that the index is the background's number: 2 * 16 bytes gives
   0x20. Elements 0 and 1 fall on the display, control and scroll registers and must not be used as
   matrices. */
#define REG_BG_AFFINE ((BG_AFFINE *)(REG_BASE + 0x0000))
#define REG_BG2PA (*(vs16 *)(REG_BASE + 0x0020))
#define REG_BG2PB (*(vs16 *)(REG_BASE + 0x0022))
#define REG_BG2PC (*(vs16 *)(REG_BASE + 0x0024))
#define REG_BG2PD (*(vs16 *)(REG_BASE + 0x0026))
#define REG_BG2X (*(vs32 *)(REG_BASE + 0x0028))
#define REG_BG2Y (*(vs32 *)(REG_BASE + 0x002C))
#define REG_BG3PA (*(vs16 *)(REG_BASE + 0x0030))
#define REG_BG3PB (*(vs16 *)(REG_BASE + 0x0032))
#define REG_BG3PC (*(vs16 *)(REG_BASE + 0x0034))
#define REG_BG3PD (*(vs16 *)(REG_BASE + 0x0036))
#define REG_BG3X (*(vs32 *)(REG_BASE + 0x0038))
#define REG_BG3Y (*(vs32 *)(REG_BASE + 0x003C))

/* Windows, mosaic, blending. */
#define REG_WIN0H (*(vu16 *)(REG_BASE + 0x0040))
#define REG_WIN1H (*(vu16 *)(REG_BASE + 0x0042))
#define REG_WIN0V (*(vu16 *)(REG_BASE + 0x0044))
#define REG_WIN1V (*(vu16 *)(REG_BASE + 0x0046))
#define REG_WININ (*(vu16 *)(REG_BASE + 0x0048))
#define REG_WINOUT (*(vu16 *)(REG_BASE + 0x004A))
/* The right edge is the low byte and the left edge the high one, so a window from x = 40 up to but
   excluding 200 is REG_WIN0H = 40 << 8 | 200. */
#define REG_WIN0R (*(vu8 *)(REG_BASE + 0x0040))
#define REG_WIN0L (*(vu8 *)(REG_BASE + 0x0041))
#define REG_WIN1R (*(vu8 *)(REG_BASE + 0x0042))
#define REG_WIN1L (*(vu8 *)(REG_BASE + 0x0043))
#define REG_WIN0B (*(vu8 *)(REG_BASE + 0x0044))
#define REG_WIN0T (*(vu8 *)(REG_BASE + 0x0045))
#define REG_WIN1B (*(vu8 *)(REG_BASE + 0x0046))
#define REG_WIN1T (*(vu8 *)(REG_BASE + 0x0047))
#define REG_WIN0CNT (*(vu8 *)(REG_BASE + 0x0048))
#define REG_WIN1CNT (*(vu8 *)(REG_BASE + 0x0049))
#define REG_WINOUTCNT (*(vu8 *)(REG_BASE + 0x004A))
#define REG_WINOBJCNT (*(vu8 *)(REG_BASE + 0x004B))
#define REG_MOSAIC (*(vu32 *)(REG_BASE + 0x004C))
#define REG_BLDCNT (*(vu16 *)(REG_BASE + 0x0050))
#define REG_BLDALPHA (*(vu16 *)(REG_BASE + 0x0052))
#define REG_BLDY (*(vu16 *)(REG_BASE + 0x0054))

/* Sound. */
#define REG_SND1SWEEP (*(vu16 *)(REG_BASE + 0x0060))
#define REG_SND1CNT (*(vu16 *)(REG_BASE + 0x0062))
#define REG_SND1FREQ (*(vu16 *)(REG_BASE + 0x0064))
#define REG_SND2CNT (*(vu16 *)(REG_BASE + 0x0068))
#define REG_SND2FREQ (*(vu16 *)(REG_BASE + 0x006C))
#define REG_SND3SEL (*(vu16 *)(REG_BASE + 0x0070))
#define REG_SND3CNT (*(vu16 *)(REG_BASE + 0x0072))
#define REG_SND3FREQ (*(vu16 *)(REG_BASE + 0x0074))
#define REG_SND4CNT (*(vu16 *)(REG_BASE + 0x0078))
#define REG_SND4FREQ (*(vu16 *)(REG_BASE + 0x007C))
#define REG_SNDDMGCNT (*(vu16 *)(REG_BASE + 0x0080))
#define REG_SNDDSCNT (*(vu16 *)(REG_BASE + 0x0082))
/* Bit 7 is the master switch. Turn it on first, because writes to the four tone and noise
   channels' registers are ignored while it is off. */
#define REG_SNDSTAT (*(vu16 *)(REG_BASE + 0x0084))
#define REG_SNDBIAS (*(vu16 *)(REG_BASE + 0x0088))
#define REG_WAVE_RAM ((vu32 *)(REG_BASE + 0x0090))
#define REG_WAVE_RAM0 (*(vu32 *)(REG_BASE + 0x0090))
#define REG_WAVE_RAM1 (*(vu32 *)(REG_BASE + 0x0094))
#define REG_WAVE_RAM2 (*(vu32 *)(REG_BASE + 0x0098))
#define REG_WAVE_RAM3 (*(vu32 *)(REG_BASE + 0x009C))
/* Each word written queues four signed 8-bit samples at this one address, so a DMA feeding it must
   keep its destination fixed. */
#define REG_FIFO_A (*(vu32 *)(REG_BASE + 0x00A0))
#define REG_FIFO_B (*(vu32 *)(REG_BASE + 0x00A4))

/* DMA: REG_DMA[n] is channel n. */
#define REG_DMA ((volatile DMA_REC *)(REG_BASE + 0x00B0))
#define REG_DMA0SAD (*(vu32 *)(REG_BASE + 0x00B0))
#define REG_DMA0DAD (*(vu32 *)(REG_BASE + 0x00B4))
/* The count is the low halfword and the control bits the high one. Setting the enable bit can
   start the transfer at once, so write the source and destination first. */
#define REG_DMA0CNT (*(vu32 *)(REG_BASE + 0x00B8))
#define REG_DMA1SAD (*(vu32 *)(REG_BASE + 0x00BC))
#define REG_DMA1DAD (*(vu32 *)(REG_BASE + 0x00C0))
#define REG_DMA1CNT (*(vu32 *)(REG_BASE + 0x00C4))
#define REG_DMA2SAD (*(vu32 *)(REG_BASE + 0x00C8))
#define REG_DMA2DAD (*(vu32 *)(REG_BASE + 0x00CC))
#define REG_DMA2CNT (*(vu32 *)(REG_BASE + 0x00D0))
#define REG_DMA3SAD (*(vu32 *)(REG_BASE + 0x00D4))
#define REG_DMA3DAD (*(vu32 *)(REG_BASE + 0x00D8))
#define REG_DMA3CNT (*(vu32 *)(REG_BASE + 0x00DC))

/* Timers: REG_TM[n] is timer n; a counter reads the count and writes the reload value. */
#define REG_TM ((volatile TMR_REC *)(REG_BASE + 0x0100))
/* The timer counts up and overflows after 0xFFFF, so the reload value for 1000 ticks is 65536 -
   1000 = 0xFC18. It is loaded when the timer is enabled or overflows, not when it is written. */
#define REG_TM0D (*(vu16 *)(REG_BASE + 0x0100))
#define REG_TM0CNT (*(vu16 *)(REG_BASE + 0x0102))
#define REG_TM1D (*(vu16 *)(REG_BASE + 0x0104))
#define REG_TM1CNT (*(vu16 *)(REG_BASE + 0x0106))
#define REG_TM2D (*(vu16 *)(REG_BASE + 0x0108))
#define REG_TM2CNT (*(vu16 *)(REG_BASE + 0x010A))
#define REG_TM3D (*(vu16 *)(REG_BASE + 0x010C))
#define REG_TM3CNT (*(vu16 *)(REG_BASE + 0x010E))

/* Serial communication. */
#define REG_SIODATA32 (*(vu32 *)(REG_BASE + 0x0120))
#define REG_SIOMULTI ((vu16 *)(REG_BASE + 0x0120))
#define REG_SIOMULTI0 (*(vu16 *)(REG_BASE + 0x0120))
#define REG_SIOMULTI1 (*(vu16 *)(REG_BASE + 0x0122))
#define REG_SIOMULTI2 (*(vu16 *)(REG_BASE + 0x0124))
#define REG_SIOMULTI3 (*(vu16 *)(REG_BASE + 0x0126))
#define REG_SIOCNT (*(vu16 *)(REG_BASE + 0x0128))
#define REG_SIODATA8 (*(vu16 *)(REG_BASE + 0x012A))
/* This shares its address with REG_SIODATA8; the serial mode decides which meaning applies. */
#define REG_SIOMLT_SEND (*(vu16 *)(REG_BASE + 0x012A))
#define REG_RCNT (*(vu16 *)(REG_BASE + 0x0134))

/* Keys: KEYINPUT has a 0 for each key held. */
#define REG_KEYINPUT (*(vu16 *)(REG_BASE + 0x0130))
/* Unlike in KEYINPUT, a 1 here selects a key for the key interrupt. */
#define REG_KEYCNT (*(vu16 *)(REG_BASE + 0x0132))

/* Interrupts and system control. */
#define REG_IE (*(vu16 *)(REG_BASE + 0x0200))
/* Writing a 1 clears that request, so acknowledge with plain assignment. With 0x0005 pending,
   storing 0x0001 leaves 0x0004, while |= 0x0001 would write 0x0005 and lose both. */
#define REG_IF (*(vu16 *)(REG_BASE + 0x0202))
#define REG_WAITCNT (*(vu16 *)(REG_BASE + 0x0204))
#define REG_IME (*(vu16 *)(REG_BASE + 0x0208))
#define REG_PAUSE (*(vu16 *)(REG_BASE + 0x0300))

#endif

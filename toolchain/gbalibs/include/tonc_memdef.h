/* QuorvelGBA toolchain - tonc API: the bits and fields of the I/O registers, OAM and screen
   entries (GBATEK's layouts). A field NAME has NAME_MASK and NAME_SHIFT for the BFN_ macros
   of tonc_core.h, and NAME(n) puts n in its place. */
#ifndef TONC_MEMDEF
#define TONC_MEMDEF

/* REG_DISPCNT. */
#define DCNT_MODE0 0x0000
#define DCNT_MODE1 0x0001
#define DCNT_MODE2 0x0002
#define DCNT_MODE3 0x0003
#define DCNT_MODE4 0x0004
#define DCNT_MODE5 0x0005
/* Only the BIOS can set this bit. */
#define DCNT_GB 0x0008
/* Chooses the frame shown in modes 4 and 5. */
#define DCNT_PAGE 0x0010
/* Opens OAM to the CPU during HBlank, at the price of less time for drawing objects. */
#define DCNT_OAM_HBL 0x0020
#define DCNT_OBJ_2D 0x0000
/* Object tiles follow one another in memory; with DCNT_OBJ_2D they are cut from a sheet 32 tiles
   wide. */
#define DCNT_OBJ_1D 0x0040
/* Forces a white screen, during which video memory can be accessed freely. */
#define DCNT_BLANK 0x0080
#define DCNT_BG0 0x0100
#define DCNT_BG1 0x0200
#define DCNT_BG2 0x0400
#define DCNT_BG3 0x0800
#define DCNT_OBJ 0x1000
#define DCNT_WIN0 0x2000
#define DCNT_WIN1 0x4000
#define DCNT_WINOBJ 0x8000
#define DCNT_MODE_MASK 0x0007
#define DCNT_MODE_SHIFT 0
/* Forms like this one only shift: an n too large for its field spills into the neighbouring bits.
   The BUILD macros mask most of their arguments instead. */
#define DCNT_MODE(n) ((n) << DCNT_MODE_SHIFT)
#define DCNT_LAYER_MASK 0x1F00
#define DCNT_LAYER_SHIFT 8
#define DCNT_LAYER(n) ((n) << DCNT_LAYER_SHIFT)
#define DCNT_WIN_MASK 0xE000
#define DCNT_WIN_SHIFT 13
#define DCNT_WIN(n) ((n) << DCNT_WIN_SHIFT)
/* layer and win are field values counted from bit 0, not DCNT_ flags: DCNT_BUILD(0, 0x11, 0, 1, 0)
   is 0x1140, mode 0 with BG0, objects and 1D mapping. */
#define DCNT_BUILD(mode, layer, win, obj1d, objhbl) \
	((((win) & 7) << 13) | (((layer) & 31) << 8) | (((obj1d) & 1) << 6) | \
	 (((objhbl) & 1) << 5) | ((mode) & 7))

/* REG_DISPSTAT. */
#define DSTAT_IN_VBL 0x0001
#define DSTAT_IN_HBL 0x0002
#define DSTAT_IN_VCT 0x0004
/* The three IRQ bits make the display raise the interrupt; it must be enabled in REG_IE as well,
   and irq_enable does both. */
#define DSTAT_VBL_IRQ 0x0008
#define DSTAT_HBL_IRQ 0x0010
#define DSTAT_VCT_IRQ 0x0020
#define DSTAT_VCT_MASK 0xFF00
#define DSTAT_VCT_SHIFT 8
/* The scanline that DSTAT_IN_VCT and the VCount interrupt compare with. */
#define DSTAT_VCT(n) ((n) << DSTAT_VCT_SHIFT)

/* REG_BGxCNT. */
#define BG_MOSAIC 0x0040
#define BG_4BPP 0x0000
#define BG_8BPP 0x0080
/* Affects affine backgrounds only; regular ones wrap in any case. */
#define BG_WRAP 0x2000
#define BG_SIZE0 0x0000
#define BG_SIZE1 0x4000
#define BG_SIZE2 0x8000
#define BG_SIZE3 0xC000
/* The same two size bits mean different dimensions in tiles for regular (BG_REG_) and affine
   (BG_AFF_) backgrounds. */
#define BG_REG_32x32 0x0000
#define BG_REG_64x32 0x4000
#define BG_REG_32x64 0x8000
#define BG_REG_64x64 0xC000
#define BG_AFF_16x16 0x0000
#define BG_AFF_32x32 0x4000
#define BG_AFF_64x64 0x8000
#define BG_AFF_128x128 0xC000
#define BG_PRIO_MASK 0x0003
#define BG_PRIO_SHIFT 0
#define BG_PRIO(n) ((n) << BG_PRIO_SHIFT)
#define BG_CBB_MASK 0x000C
#define BG_CBB_SHIFT 2
/* Tiles are placed in steps of 16 KB and maps (BG_SBB) in steps of 2 KB of the same memory, so
   character block n begins where screen block 8 * n does; keep the two from overlapping. */
#define BG_CBB(n) ((n) << BG_CBB_SHIFT)
#define BG_SBB_MASK 0x1F00
#define BG_SBB_SHIFT 8
#define BG_SBB(n) ((n) << BG_SBB_SHIFT)
#define BG_SIZE_MASK 0xC000
#define BG_SIZE_SHIFT 14
#define BG_SIZE(n) ((n) << BG_SIZE_SHIFT)
/* bpp is the number 4 or 8: bit 3 of it moves to bit 7, so 8 sets BG_8BPP and 4 sets nothing.
   BG_BUILD(0, 31, 0, 8, 1, 0, 0) is 0x1F81. */
#define BG_BUILD(cbb, sbb, size, bpp, prio, mos, wrap) \
	((((size) & 3) << 14) | (((wrap) & 1) << 13) | (((sbb) & 31) << 8) | \
	 (((bpp) & 8) << 4) | (((mos) & 1) << 6) | (((cbb) & 3) << 2) | ((prio) & 3))

/* REG_WININ, REG_WINOUT: the layers a window shows. WIN_BUILD takes window 0's (or the
   outside's) layers low and window 1's (or the object window's) high. */
#define WIN_BG0 0x0001
#define WIN_BG1 0x0002
#define WIN_BG2 0x0004
#define WIN_BG3 0x0008
#define WIN_OBJ 0x0010
/* The layers alone; colour effects inside the window need WIN_BLD besides. */
#define WIN_ALL 0x001F
#define WIN_BLD 0x0020
#define WIN_LAYER_MASK 0x003F
#define WIN_LOW_MASK 0x003F
#define WIN_LOW_SHIFT 0
#define WIN_LOW(n) ((n) << WIN_LOW_SHIFT)
#define WIN_HIGH_MASK 0x3F00
#define WIN_HIGH_SHIFT 8
#define WIN_HIGH(n) ((n) << WIN_HIGH_SHIFT)
/* WIN_BUILD(WIN_BG0 | WIN_BLD, WIN_ALL) is 0x1F21. */
#define WIN_BUILD(low, high) ((((high) & 63) << 8) | ((low) & 63))
#define WININ_BUILD(win0, win1) WIN_BUILD(win0, win1)
#define WINOUT_BUILD(out, obj) WIN_BUILD(out, obj)

/* REG_MOSAIC. */
#define MOS_BH_MASK 0x000F
#define MOS_BH_SHIFT 0
/* The mosaic fields hold the block size less 1: 0 leaves pixels as they are, 1 doubles them. */
#define MOS_BH(n) ((n) << MOS_BH_SHIFT)
#define MOS_BV_MASK 0x00F0
#define MOS_BV_SHIFT 4
#define MOS_BV(n) ((n) << MOS_BV_SHIFT)
#define MOS_OH_MASK 0x0F00
#define MOS_OH_SHIFT 8
#define MOS_OH(n) ((n) << MOS_OH_SHIFT)
#define MOS_OV_MASK 0xF000
#define MOS_OV_SHIFT 12
#define MOS_OV(n) ((n) << MOS_OV_SHIFT)
#define MOS_BUILD(bh, bv, oh, ov) \
	((((ov) & 15) << 12) | (((oh) & 15) << 8) | (((bv) & 15) << 4) | ((bh) & 15))

/* REG_BLDCNT, REG_BLDALPHA, REG_BLDY. */
#define BLD_BG0 0x0001
#define BLD_BG1 0x0002
#define BLD_BG2 0x0004
#define BLD_BG3 0x0008
#define BLD_OBJ 0x0010
/* Leaves out the backdrop, which has its own bit. */
#define BLD_ALL 0x001F
#define BLD_BACKDROP 0x0020
#define BLD_OFF 0x0000
/* Blends top with bottom layers by REG_BLDALPHA's weights; BLD_WHITE and BLD_BLACK fade the top
   layers alone, by REG_BLDY. */
#define BLD_STD 0x0040
#define BLD_WHITE 0x0080
#define BLD_BLACK 0x00C0
#define BLD_TOP_MASK 0x003F
#define BLD_TOP_SHIFT 0
#define BLD_TOP(n) ((n) << BLD_TOP_SHIFT)
#define BLD_MODE_MASK 0x00C0
#define BLD_MODE_SHIFT 6
#define BLD_MODE(n) ((n) << BLD_MODE_SHIFT)
#define BLD_BOT_MASK 0x3F00
#define BLD_BOT_SHIFT 8
#define BLD_BOT(n) ((n) << BLD_BOT_SHIFT)
/* mode is the number 0 to 3, not BLD_STD and its like, whose low two bits are 0:
   BLD_BUILD(BLD_BG0, BLD_BG1, 1) is 0x0241. */
#define BLD_BUILD(top, bot, mode) \
	((((bot) & 63) << 8) | (((mode) & 3) << 6) | ((top) & 63))
#define BLD_EVA_MASK 0x001F
#define BLD_EVA_SHIFT 0
#define BLD_EVA(n) ((n) << BLD_EVA_SHIFT)
#define BLD_EVB_MASK 0x1F00
#define BLD_EVB_SHIFT 8
#define BLD_EVB(n) ((n) << BLD_EVB_SHIFT)
/* Weights are in sixteenths, and values above 16 act as 16: BLDA_BUILD(10, 6) is 0x060A, 10/16 of
   the top plus 6/16 of the bottom. */
#define BLDA_BUILD(eva, evb) (((eva) & 31) | (((evb) & 31) << 8))
#define BLDY_MASK 0x001F
#define BLDY_SHIFT 0
#define BLDY(n) ((n) << BLDY_SHIFT)
#define BLDY_BUILD(ey) ((ey) & 31)

/* Sound: channel 1's sweep (REG_SND1SWEEP). */
#define SSW_INC 0x0000
#define SSW_DEC 0x0008
#define SSW_OFF 0x0008
#define SSW_SHIFT_MASK 0x0007
#define SSW_SHIFT_SHIFT 0
#define SSW_SHIFT(n) ((n) << SSW_SHIFT_SHIFT)
#define SSW_TIME_MASK 0x0070
#define SSW_TIME_SHIFT 4
#define SSW_TIME(n) ((n) << SSW_TIME_SHIFT)
/* dir is not masked and must be 0 or 1: SSW_BUILD(2, 1, 7) is 0x7A. */
#define SSW_BUILD(shift, dir, time) ((((time) & 7) << 4) | ((dir) << 3) | ((shift) & 7))

/* The square channels' length, duty and envelope (REG_SND1CNT, REG_SND2CNT). */
#define SSQR_DUTY1_8 0x0000
#define SSQR_DUTY1_4 0x0040
#define SSQR_DUTY1_2 0x0080
#define SSQR_DUTY3_4 0x00C0
#define SSQR_INC 0x0800
#define SSQR_DEC 0x0000
#define SSQR_LEN_MASK 0x003F
#define SSQR_LEN_SHIFT 0
/* A larger n gives a shorter sound, (64 - n) / 256 seconds, and counts only when SFREQ_TIMED is
   set. */
#define SSQR_LEN(n) ((n) << SSQR_LEN_SHIFT)
#define SSQR_DUTY_MASK 0x00C0
#define SSQR_DUTY_SHIFT 6
#define SSQR_DUTY(n) ((n) << SSQR_DUTY_SHIFT)
#define SSQR_TIME_MASK 0x0700
#define SSQR_TIME_SHIFT 8
#define SSQR_TIME(n) ((n) << SSQR_TIME_SHIFT)
#define SSQR_IVOL_MASK 0xF000
#define SSQR_IVOL_SHIFT 12
#define SSQR_IVOL(n) ((n) << SSQR_IVOL_SHIFT)
#define SSQR_ENV_BUILD(ivol, dir, time) \
	((((ivol) & 15) << 12) | (((dir) & 1) << 11) | (((time) & 7) << 8))
/* step is the envelope's time and duty the number 0 to 3, not an SSQR_DUTY flag: SSQR_BUILD(12, 0,
   2, 2, 0) is 0xC280, volume 12 falling, half duty. */
#define SSQR_BUILD(ivol, dir, step, duty, len) \
	(SSQR_ENV_BUILD(ivol, dir, step) | (((duty) & 3) << 6) | ((len) & 63))

/* The tone channels' frequency (REG_SND1FREQ, ...): rate 2048 - 131072 / Hz. */
#define SFREQ_HOLD 0x0000
#define SFREQ_TIMED 0x4000
/* Restarts the sound with its initial volume; a new envelope takes effect through this. */
#define SFREQ_RESET 0x8000
#define SFREQ_RATE_MASK 0x07FF
#define SFREQ_RATE_SHIFT 0
#define SFREQ_RATE(n) ((n) << SFREQ_RATE_SHIFT)
/* For 440 Hz, 131072 / 440 is about 298, so the rate is 1750 and SFREQ_BUILD(1750, 0, 1) is
   0x86D6. */
#define SFREQ_BUILD(rate, timed, reset) \
	((((reset) & 1) << 15) | (((timed) & 1) << 14) | ((rate) & 2047))

/* REG_SNDDMGCNT: the master volumes (bits 0-2 right, 4-6 left) and the channels each
   side plays (bits 8-11 right, 12-15 left). */
#define SDMG_SQR1 0x01
/* These four small flags are for SDMG_BUILD's lmode and rmode; the R and L forms below already
   stand at their places in the register. */
#define SDMG_SQR2 0x02
#define SDMG_WAVE 0x04
#define SDMG_NOISE 0x08
#define SDMG_RSQR1 0x0100
#define SDMG_RSQR2 0x0200
#define SDMG_RWAVE 0x0400
#define SDMG_RNOISE 0x0800
#define SDMG_LSQR1 0x1000
#define SDMG_LSQR2 0x2000
#define SDMG_LWAVE 0x4000
#define SDMG_LNOISE 0x8000
#define SDMG_RVOL_MASK 0x0007
#define SDMG_RVOL_SHIFT 0
#define SDMG_RVOL(n) ((n) << SDMG_RVOL_SHIFT)
#define SDMG_LVOL_MASK 0x0070
#define SDMG_LVOL_SHIFT 4
#define SDMG_LVOL(n) ((n) << SDMG_LVOL_SHIFT)
#define SDMG_BUILD(lmode, rmode, lvol, rvol) \
	((((lmode) & 15) << 12) | (((rmode) & 15) << 8) | (((lvol) & 7) << 4) | ((rvol) & 7))
/* Both sides alike: SDMG_BUILD_LR(SDMG_SQR1, 7) is 0x1177. */
#define SDMG_BUILD_LR(mode, vol) SDMG_BUILD(mode, mode, vol, vol)

/* REG_SNDDSCNT: the tone channels' share and the Direct Sound channels A and B. */
#define SDS_DMG25 0x0000
#define SDS_DMG50 0x0001
#define SDS_DMG100 0x0002
#define SDS_A50 0x0000
#define SDS_A100 0x0004
#define SDS_B50 0x0000
#define SDS_B100 0x0008
#define SDS_AR 0x0100
#define SDS_AL 0x0200
#define SDS_ATMR0 0x0000
/* Direct Sound takes a new sample whenever the chosen timer, 0 or 1, overflows. */
#define SDS_ATMR1 0x0400
/* Empties the channel's FIFO. */
#define SDS_ARESET 0x0800
#define SDS_BR 0x1000
#define SDS_BL 0x2000
#define SDS_BTMR0 0x0000
#define SDS_BTMR1 0x4000
#define SDS_BRESET 0x8000

/* REG_SNDSTAT. */
#define SSTAT_SQR1 0x0001
#define SSTAT_SQR2 0x0002
#define SSTAT_WAVE 0x0004
#define SSTAT_NOISE 0x0008
#define SSTAT_DISABLE 0x0000
/* The master switch. Set it before the other sound registers: while it is off the tone channels'
   registers are held at 0 and lose what is written. */
#define SSTAT_ENABLE 0x0080

/* REG_DMAxCNT, as one word: the count in the low halfword, the control in the high. */
#define DMA_DST_INC 0x00000000
#define DMA_DST_DEC 0x00200000
#define DMA_DST_FIXED 0x00400000
/* Counts up like DMA_DST_INC, but a repeated transfer begins again at the first destination. */
#define DMA_DST_RELOAD 0x00600000
#define DMA_SRC_INC 0x00000000
#define DMA_SRC_DEC 0x00800000
#define DMA_SRC_FIXED 0x01000000
#define DMA_REPEAT 0x02000000
#define DMA_16 0x00000000
#define DMA_32 0x04000000
#define DMA_GAMEPAK 0x08000000
#define DMA_NOW 0x00000000
#define DMA_AT_VBLANK 0x10000000
#define DMA_AT_HBLANK 0x20000000
/* What starts it depends on the channel: a sound FIFO's request on 1 and 2, video capture on 3. */
#define DMA_AT_SPECIAL 0x30000000
#define DMA_AT_FIFO 0x30000000
#define DMA_AT_REFRESH 0x30000000
#define DMA_IRQ 0x40000000
#define DMA_ENABLE 0x80000000
#define DMA_COUNT_MASK 0x0000FFFF
#define DMA_COUNT_SHIFT 0
/* A count of 0 means the maximum, 0x10000 units on channel 3 and 0x4000 on the others, not an
   empty transfer. */
#define DMA_COUNT(n) ((n) << DMA_COUNT_SHIFT)
/* The usual transfers, started at once (copy, fill) or at each HBlank, rewriting the
   same register (HDMA), or feeding a sound FIFO. */
#define DMA_CPY16 (DMA_ENABLE | DMA_NOW | DMA_16)
#define DMA_CPY32 (DMA_ENABLE | DMA_NOW | DMA_32)
/* The source stays fixed, so it must be the address of the fill value, as dma_fill passes it. */
#define DMA_FILL16 (DMA_ENABLE | DMA_NOW | DMA_SRC_FIXED | DMA_16)
#define DMA_FILL32 (DMA_ENABLE | DMA_NOW | DMA_SRC_FIXED | DMA_32)
#define DMA_HDMA (DMA_ENABLE | DMA_REPEAT | DMA_AT_HBLANK | DMA_DST_RELOAD)
/* The destination stays at the FIFO's register while the source advances, and DMA_REPEAT keeps the
   channel waiting for the next request. */
#define DMA_FIFO (DMA_ENABLE | DMA_AT_FIFO | DMA_DST_FIXED | DMA_REPEAT | DMA_32)

/* REG_TMxCNT. */
#define TM_FREQ_SYS 0x0000
#define TM_FREQ_1 0x0000
#define TM_FREQ_64 0x0001
#define TM_FREQ_256 0x0002
/* One tick each 1024 cycles, 16384 a second; a timer overflows after 0x10000 - start ticks, so a
   start of 0xC000 gives one second. */
#define TM_FREQ_1024 0x0003
/* Counts the overflows of the timer before it instead of clock cycles, so it is of no use on timer
   0. */
#define TM_CASCADE 0x0004
#define TM_IRQ 0x0040
#define TM_ENABLE 0x0080
#define TM_FREQ_MASK 0x0003
#define TM_FREQ_SHIFT 0
#define TM_FREQ(n) ((n) << TM_FREQ_SHIFT)

/* REG_KEYINPUT, REG_KEYCNT: one bit per key, in this order. */
#define KEY_A 0x0001
#define KEY_B 0x0002
#define KEY_SELECT 0x0004
#define KEY_START 0x0008
#define KEY_RIGHT 0x0010
#define KEY_LEFT 0x0020
#define KEY_UP 0x0040
#define KEY_DOWN 0x0080
#define KEY_R 0x0100
#define KEY_L 0x0200
/* Groups of keys: A or Start here, B for KEY_CANCEL, and A, B, Select and Start together for
   KEY_RESET. */
#define KEY_ACCEPT 0x0009
#define KEY_CANCEL 0x0002
#define KEY_RESET 0x000F
#define KEY_FIRE 0x0003
#define KEY_SPECIAL 0x000C
#define KEY_DIR 0x00F0
#define KEY_SHOULDER 0x0300
#define KEY_ANY 0x03FF
#define KEY_MASK 0x03FF
#define KCNT_IRQ 0x4000
#define KCNT_OR 0x0000
/* The keypad interrupt comes when all the chosen keys are held; with KCNT_OR any one is enough. */
#define KCNT_AND 0x8000

/* REG_IE, REG_IF, REG_IFBIOS. */
#define IRQ_VBLANK 0x0001
/* Each flag is 1 shifted by the interrupt's eIrqIndex, so the two lists must keep the same order. */
#define IRQ_HBLANK 0x0002
#define IRQ_VCOUNT 0x0004
#define IRQ_TIMER0 0x0008
#define IRQ_TIMER1 0x0010
#define IRQ_TIMER2 0x0020
#define IRQ_TIMER3 0x0040
#define IRQ_SERIAL 0x0080
#define IRQ_DMA0 0x0100
#define IRQ_DMA1 0x0200
#define IRQ_DMA2 0x0400
#define IRQ_DMA3 0x0800
#define IRQ_KEYPAD 0x1000
#define IRQ_GAMEPAK 0x2000

/* REG_WAITCNT. */
#define WS_SRAM_4 0x0000
/* The wait state numbers in these names are cycles and do not rise with the field's value: 8
   cycles is 3. */
#define WS_SRAM_3 0x0001
#define WS_SRAM_2 0x0002
#define WS_SRAM_8 0x0003
#define WS_ROM0_N4 0x0000
#define WS_ROM0_N3 0x0004
#define WS_ROM0_N2 0x0008
#define WS_ROM0_N8 0x000C
#define WS_ROM0_S2 0x0000
#define WS_ROM0_S1 0x0010
#define WS_PREFETCH 0x4000
/* Made up of WS_PREFETCH, WS_ROM0_S1, WS_ROM0_N3 and WS_SRAM_8, plus 0x0300, which has no name
   here. */
#define WS_STANDARD 0x4317

/* OBJ_ATTR.attr0: y, mode, effects, colours, shape. */
#define ATTR0_REG 0x0000
#define ATTR0_AFF 0x0100
/* The same bit as ATTR0_AFF_DBL_BIT: without ATTR0_AFF it hides the object, with it the drawing
   area is doubled. Clearing only the affine bit of a doubled object therefore hides it. */
#define ATTR0_HIDE 0x0200
#define ATTR0_AFF_DBL 0x0300
#define ATTR0_AFF_DBL_BIT 0x0200
#define ATTR0_BLEND 0x0400
#define ATTR0_WINDOW 0x0800
#define ATTR0_MOSAIC 0x1000
#define ATTR0_4BPP 0x0000
#define ATTR0_8BPP 0x2000
#define ATTR0_SQUARE 0x0000
#define ATTR0_WIDE 0x4000
#define ATTR0_TALL 0x8000
#define ATTR0_Y_MASK 0x00FF
#define ATTR0_Y_SHIFT 0
/* Masked so that negative positions wrap: -8 becomes 0xF8, which puts the object partly above the
   screen. */
#define ATTR0_Y(n) (((n) << ATTR0_Y_SHIFT) & ATTR0_Y_MASK)
#define ATTR0_MODE_MASK 0x0300
#define ATTR0_MODE_SHIFT 8
#define ATTR0_MODE(n) ((n) << ATTR0_MODE_SHIFT)
#define ATTR0_SHAPE_MASK 0xC000
#define ATTR0_SHAPE_SHIFT 14
#define ATTR0_SHAPE(n) ((n) << ATTR0_SHAPE_SHIFT)
/* bpp is 4 or 8 as in BG_BUILD, and shape and mode are field numbers: ATTR0_BUILD(20, 1, 8, 0, 0,
   0, 0) is 0x6014, a wide 8bpp object at y 20. */
#define ATTR0_BUILD(y, shape, bpp, mode, mos, bld, win) \
	(((y) & 255) | (((mode) & 3) << 8) | (((bld) & 1) << 10) | (((win) & 1) << 11) | \
	 (((mos) & 1) << 12) | (((bpp) & 8) << 10) | (((shape) & 3) << 14))

/* OBJ_ATTR.attr1: x, the affine matrix or the flips, size. */
#define ATTR1_HFLIP 0x1000
#define ATTR1_VFLIP 0x2000
#define ATTR1_SIZE_8 0x0000
#define ATTR1_SIZE_16 0x4000
#define ATTR1_SIZE_32 0x8000
#define ATTR1_SIZE_64 0xC000
/* The size bits mean nothing without the shape: these four go with ATTR0_SQUARE, the next four
   with ATTR0_WIDE and the last four with ATTR0_TALL. */
#define ATTR1_SIZE_8x8 0x0000
#define ATTR1_SIZE_16x16 0x4000
#define ATTR1_SIZE_32x32 0x8000
#define ATTR1_SIZE_64x64 0xC000
#define ATTR1_SIZE_16x8 0x0000
#define ATTR1_SIZE_32x8 0x4000
#define ATTR1_SIZE_32x16 0x8000
#define ATTR1_SIZE_64x32 0xC000
#define ATTR1_SIZE_8x16 0x0000
#define ATTR1_SIZE_8x32 0x4000
#define ATTR1_SIZE_16x32 0x8000
#define ATTR1_SIZE_32x64 0xC000
#define ATTR1_X_MASK 0x01FF
#define ATTR1_X_SHIFT 0
#define ATTR1_X(n) (((n) << ATTR1_X_SHIFT) & ATTR1_X_MASK)
#define ATTR1_AFF_ID_MASK 0x3E00
#define ATTR1_AFF_ID_SHIFT 9
#define ATTR1_AFF_ID(n) ((n) << ATTR1_AFF_ID_SHIFT)
#define ATTR1_FLIP_MASK 0x3000
#define ATTR1_FLIP_SHIFT 12
#define ATTR1_FLIP(n) ((n) << ATTR1_FLIP_SHIFT)
#define ATTR1_SIZE_MASK 0xC000
#define ATTR1_SIZE_SHIFT 14
#define ATTR1_SIZE(n) ((n) << ATTR1_SIZE_SHIFT)
/* For regular objects; x wraps in 9 bits: ATTR1_BUILDR(-8, 2, 1, 0) is 0x91F8. */
#define ATTR1_BUILDR(x, size, hflip, vflip) \
	(((x) & 511) | (((hflip) & 1) << 12) | (((vflip) & 1) << 13) | (((size) & 3) << 14))
/* For affine objects, with matrix 0 to 31 in place of the flips: ATTR1_BUILDA(100, 3, 5) is
   0xCA64. */
#define ATTR1_BUILDA(x, size, affid) \
	(((x) & 511) | (((affid) & 31) << 9) | (((size) & 3) << 14))

/* OBJ_ATTR.attr2: tile, priority, palette bank. */
#define ATTR2_ID_MASK 0x03FF
#define ATTR2_ID_SHIFT 0
/* Counts in 32-byte tiles even for 8bpp objects, whose tiles take two numbers each. */
#define ATTR2_ID(n) (((n) << ATTR2_ID_SHIFT) & ATTR2_ID_MASK)
#define ATTR2_PRIO_MASK 0x0C00
#define ATTR2_PRIO_SHIFT 10
#define ATTR2_PRIO(n) ((n) << ATTR2_PRIO_SHIFT)
#define ATTR2_PALBANK_MASK 0xF000
#define ATTR2_PALBANK_SHIFT 12
#define ATTR2_PALBANK(n) ((n) << ATTR2_PALBANK_SHIFT)
/* ATTR2_BUILD(16, 3, 1) is 0x3410. The palette bank has no effect on 8bpp objects. */
#define ATTR2_BUILD(id, pbank, prio) \
	(((id) & 0x3FF) | (((pbank) & 15) << 12) | (((prio) & 3) << 10))

/* Screen entries of regular backgrounds. */
#define SE_HFLIP 0x0400
#define SE_VFLIP 0x0800
#define SE_ID_MASK 0x03FF
#define SE_ID_SHIFT 0
/* Not masked, unlike ATTR2_ID: an id above 0x3FF would set the flip bits. */
#define SE_ID(n) ((n) << SE_ID_SHIFT)
#define SE_FLIP_MASK 0x0C00
#define SE_FLIP_SHIFT 10
#define SE_FLIP(n) ((n) << SE_FLIP_SHIFT)
#define SE_PALBANK_MASK 0xF000
#define SE_PALBANK_SHIFT 12
#define SE_PALBANK(n) ((n) << SE_PALBANK_SHIFT)
/* pbank is not masked and must be 0 to 15 to fit the halfword: SE_BUILD(5, 2, 1, 0) is 0x2405. */
#define SE_BUILD(id, pbank, hflip, vflip) \
	(((id) & 0x3FF) | (((hflip) & 1) << 10) | (((vflip) & 1) << 11) | ((pbank) << 12))

#endif

/* QuorvelGBA toolchain - libgba's sound: the registers of the four tone and noise channels,
   the two Direct Sound FIFOs and the mixer (0x04000060 to 0x040000A7), and the mixer's bits. */
#ifndef QUORVELGBA_GBA_SOUND_H
#define QUORVELGBA_GBA_SOUND_H

#include "gba_base.h"

#define REG_SOUND1CNT_L (*(vu16 *)(REG_BASE + 0x60))
#define REG_SOUND1CNT_H (*(vu16 *)(REG_BASE + 0x62))
#define REG_SOUND1CNT_X (*(vu16 *)(REG_BASE + 0x64))
#define REG_SOUND2CNT_L (*(vu16 *)(REG_BASE + 0x68))
#define REG_SOUND2CNT_H (*(vu16 *)(REG_BASE + 0x6C))
#define REG_SOUND3CNT_L (*(vu16 *)(REG_BASE + 0x70))
#define REG_SOUND3CNT_H (*(vu16 *)(REG_BASE + 0x72))
#define REG_SOUND3CNT_X (*(vu16 *)(REG_BASE + 0x74))
#define REG_SOUND4CNT_L (*(vu16 *)(REG_BASE + 0x78))
#define REG_SOUND4CNT_H (*(vu16 *)(REG_BASE + 0x7C))
#define REG_SOUNDCNT_L (*(vu16 *)(REG_BASE + 0x80))
#define REG_SOUNDCNT_H (*(vu16 *)(REG_BASE + 0x82))
#define REG_SOUNDCNT_X (*(vu16 *)(REG_BASE + 0x84))
#define REG_SOUNDBIAS (*(vu16 *)(REG_BASE + 0x88))
#define WAVE_RAM ((vu16 *)(REG_BASE + 0x90))
#define REG_WAVE_RAM0 (*(vu32 *)(REG_BASE + 0x90))
#define REG_WAVE_RAM1 (*(vu32 *)(REG_BASE + 0x94))
#define REG_WAVE_RAM2 (*(vu32 *)(REG_BASE + 0x98))
#define REG_WAVE_RAM3 (*(vu32 *)(REG_BASE + 0x9C))
#define REG_FIFO_A (*(vu32 *)(REG_BASE + 0xA0))
#define REG_FIFO_B (*(vu32 *)(REG_BASE + 0xA4))

/* SOUNDCNT_L: the right and left volumes of channels 1 to 4 (0 to 7) and which channels
   each side plays. */
#define SND_R_VOLUME(v) (v)
#define SND_L_VOLUME(v) ((v) << 4)
#define SND1_R_ENABLE (1 << 8)
#define SND2_R_ENABLE (1 << 9)
#define SND3_R_ENABLE (1 << 10)
#define SND4_R_ENABLE (1 << 11)
#define SND1_L_ENABLE (1 << 12)
#define SND2_L_ENABLE (1 << 13)
#define SND3_L_ENABLE (1 << 14)
#define SND4_L_ENABLE (1 << 15)

/* SOUNDCNT_H: the volume of channels 1 to 4 together (25, 50 or 100 %), and for Direct
   Sound A and B their volume, sides, timer and FIFO reset. */
#define SND_OUTPUT_RATIO_25 0
#define SND_OUTPUT_RATIO_50 1
#define SND_OUTPUT_RATIO_100 2
#define DSA_OUTPUT_RATIO_50 (0 << 2)
#define DSA_OUTPUT_RATIO_100 (1 << 2)
#define DSB_OUTPUT_RATIO_50 (0 << 3)
#define DSB_OUTPUT_RATIO_100 (1 << 3)
#define DSA_OUTPUT_TO_RIGHT (1 << 8)
#define DSA_OUTPUT_TO_LEFT (1 << 9)
#define DSA_OUTPUT_TO_BOTH (3 << 8)
#define DSA_TIMER0 (0 << 10)
#define DSA_TIMER1 (1 << 10)
#define DSA_FIFO_RESET (1 << 11)
#define DSB_OUTPUT_TO_RIGHT (1 << 12)
#define DSB_OUTPUT_TO_LEFT (1 << 13)
#define DSB_OUTPUT_TO_BOTH (3 << 12)
#define DSB_TIMER0 (0 << 14)
#define DSB_TIMER1 (1 << 14)
#define DSB_FIFO_RESET (1 << 15)

/* SOUNDCNT_X: all sound on; the low four bits read which channels play. */
#define SNDSTAT_ENABLE (1 << 7)

#endif

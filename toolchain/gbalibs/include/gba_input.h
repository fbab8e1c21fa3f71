/* QuorvelGBA toolchain - libgba's input: the keypad registers and the key state of the last
   scanKeys(). */
#ifndef QUORVELGBA_GBA_INPUT_H
#define QUORVELGBA_GBA_INPUT_H

#include "gba_base.h"

/* KEYINPUT reads 0 for a key held down; KEYCNT chooses the keys of the keypad interrupt. */
#define REG_KEYINPUT (*(vu16 *)(REG_BASE + 0x130))
#define REG_KEYCNT (*(vu16 *)(REG_BASE + 0x132))

typedef enum KEYPAD_BITS {
	KEY_A = (1 << 0),
	KEY_B = (1 << 1),
	KEY_SELECT = (1 << 2),
	KEY_START = (1 << 3),
	KEY_RIGHT = (1 << 4),
	KEY_LEFT = (1 << 5),
	KEY_UP = (1 << 6),
	KEY_DOWN = (1 << 7),
	KEY_R = (1 << 8),
	KEY_L = (1 << 9),
	KEYIRQ_ENABLE = (1 << 14),
	KEYIRQ_OR = 0,
	KEYIRQ_AND = (1 << 15),
	DPAD = KEY_UP | KEY_DOWN | KEY_LEFT | KEY_RIGHT
} KEYPAD_BITS;

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the keypad; the functions below answer from what this read and the read before. */
void scanKeys(void);
/* The key functions keep the empty parentheses of old programs' libgba, which had them. Keys
   held now, pressed since the scan before, released since then, and pressed or repeating:
   a key held down repeats after setRepeat's delay (60 scans unless set), then every
   `repeat` scans (30 unless set). */
u16 keysHeld();
u16 keysDown();
u16 keysUp();
u16 keysDownRepeat();
void setRepeat(int SetDelay, int SetRepeat);

#ifdef __cplusplus
}
#endif

#endif

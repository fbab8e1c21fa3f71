/* QuorvelGBA toolchain - libgba's video: the display registers (GBATEK's LCD I/O at
   0x04000000 to 0x04000055), their bits, palettes and VRAM. */
#ifndef QUORVELGBA_GBA_VIDEO_H
#define QUORVELGBA_GBA_VIDEO_H

#include "gba_base.h"

#define SCREEN_WIDTH 240
#define SCREEN_HEIGHT 160

/* Colours: 5 bits each of red, green and blue (RGB8 takes 8 and drops the low 3). */
#define RGB5(r, g, b) ((r) | ((g) << 5) | ((b) << 10))
#define RGB8(r, g, b) (((r) >> 3) | (((g) >> 3) << 5) | (((b) >> 3) << 10))

#define BG_COLORS ((u16 *)0x05000000)
#define BG_PALETTE ((u16 *)0x05000000)
#define OBJ_COLORS ((u16 *)0x05000200)
#define SPRITE_PALETTE ((u16 *)0x05000200)

/* The bitmap modes' frames: MODE3_FB[y][x]; mode 5's 160x128 front and back frames. */
typedef u16 MODE3_LINE[240];
typedef u16 MODE5_LINE[160];
#define MODE3_FB ((MODE3_LINE *)0x06000000)
#define MODE5_FB ((MODE5_LINE *)0x06000000)
#define MODE5_BB ((MODE5_LINE *)0x0600A000)

/* The 16 KiB tile blocks (0 to 3) and 2 KiB map blocks (0 to 31) of the tiled modes. */
#define CHAR_BASE_ADR(m) ((void *)(VRAM + ((m) << 14)))
#define CHAR_BASE_BLOCK(m) ((void *)(VRAM + ((m) << 14)))
#define MAP_BASE_ADR(m) ((void *)(VRAM + ((m) << 11)))
#define SCREEN_BASE_BLOCK(m) ((void *)(VRAM + ((m) << 11)))

/* DISPCNT, 0x04000000. */
#define REG_DISPCNT (*(vu16 *)(REG_BASE + 0x00))
#define MODE_0 0
#define MODE_1 1
#define MODE_2 2
#define MODE_3 3
#define MODE_4 4
#define MODE_5 5
#define BACKBUFFER (1 << 4)
#define OBJ_HBL_FREE (1 << 5)
#define OBJ_1D_MAP (1 << 6)
#define OBJ_2D_MAP 0
#define LCDC_OFF (1 << 7)
#define BG0_ON (1 << 8)
#define BG1_ON (1 << 9)
#define BG2_ON (1 << 10)
#define BG3_ON (1 << 11)
#define OBJ_ON (1 << 12)
#define WIN0_ON (1 << 13)
#define WIN1_ON (1 << 14)
#define OBJ_WIN_ON (1 << 15)
#define BG_ALL_ON (BG0_ON | BG1_ON | BG2_ON | BG3_ON)
#define BG0_ENABLE BG0_ON
#define BG1_ENABLE BG1_ON
#define BG2_ENABLE BG2_ON
#define BG3_ENABLE BG3_ON
#define OBJ_ENABLE OBJ_ON
#define WIN0_ENABLE WIN0_ON
#define WIN1_ENABLE WIN1_ON
#define OBJ_WIN_ENABLE OBJ_WIN_ON
#define BG_ALL_ENABLE BG_ALL_ON

/* Sets DISPCNT: a mode and what to show, e.g. SetMode(MODE_3 | BG2_ON). */
static __inline__ void SetMode(int mode)
{
	REG_DISPCNT = mode;
}

/* DISPSTAT and VCOUNT: the blank and line-match flags, the interrupts they raise, and the
   line VCOUNT is matched with. */
#define REG_DISPSTAT (*(vu16 *)(REG_BASE + 0x04))
#define REG_VCOUNT (*(vu16 *)(REG_BASE + 0x06))
#define LCDC_VBL_FLAG (1 << 0)
#define LCDC_HBL_FLAG (1 << 1)
#define LCDC_VCNT_FLAG (1 << 2)
#define LCDC_VBL (1 << 3)
#define LCDC_HBL (1 << 4)
#define LCDC_VCNT (1 << 5)
#define VCOUNT(m) ((m) << 8)

/* The backgrounds' controls, BG0CNT to BG3CNT. */
#define BGCTRL ((vu16 *)(REG_BASE + 0x08))
#define REG_BG0CNT (*(vu16 *)(REG_BASE + 0x08))
#define REG_BG1CNT (*(vu16 *)(REG_BASE + 0x0A))
#define REG_BG2CNT (*(vu16 *)(REG_BASE + 0x0C))
#define REG_BG3CNT (*(vu16 *)(REG_BASE + 0x0E))
#define BG_PRIORITY(m) (m)
#define CHAR_BASE(m) ((m) << 2)
#define BG_TILE_BASE(m) ((m) << 2)
#define BG_MOSAIC (1 << 6)
#define BG_16_COLOR 0
#define BG_256_COLOR (1 << 7)
#define SCREEN_BASE(m) ((m) << 8)
#define BG_MAP_BASE(m) ((m) << 8)
#define BG_WRAP (1 << 13)
#define BG_SIZE(m) ((m) << 14)
#define BG_SIZE_0 BG_SIZE(0)
#define BG_SIZE_1 BG_SIZE(1)
#define BG_SIZE_2 BG_SIZE(2)
#define BG_SIZE_3 BG_SIZE(3)
#define TEXTBG_SIZE_256x256 BG_SIZE(0)
#define TEXTBG_SIZE_512x256 BG_SIZE(1)
#define TEXTBG_SIZE_256x512 BG_SIZE(2)
#define TEXTBG_SIZE_512x512 BG_SIZE(3)
#define ROTBG_SIZE_128x128 BG_SIZE(0)
#define ROTBG_SIZE_256x256 BG_SIZE(1)
#define ROTBG_SIZE_512x512 BG_SIZE(2)
#define ROTBG_SIZE_1024x1024 BG_SIZE(3)

/* The text backgrounds' scroll offsets (write-only). */
typedef struct {
	u16 x;
	u16 y;
} bg_scroll;
#define BG_OFFSET ((bg_scroll *)(REG_BASE + 0x10))
#define REG_BG0HOFS (*(vu16 *)(REG_BASE + 0x10))
#define REG_BG0VOFS (*(vu16 *)(REG_BASE + 0x12))
#define REG_BG1HOFS (*(vu16 *)(REG_BASE + 0x14))
#define REG_BG1VOFS (*(vu16 *)(REG_BASE + 0x16))
#define REG_BG2HOFS (*(vu16 *)(REG_BASE + 0x18))
#define REG_BG2VOFS (*(vu16 *)(REG_BASE + 0x1A))
#define REG_BG3HOFS (*(vu16 *)(REG_BASE + 0x1C))
#define REG_BG3VOFS (*(vu16 *)(REG_BASE + 0x1E))

/* The rotation and scaling backgrounds 2 and 3: the matrix (8.8 fixed point) and the
   reference point (20.8). */
#define REG_BG2PA (*(vs16 *)(REG_BASE + 0x20))
#define REG_BG2PB (*(vs16 *)(REG_BASE + 0x22))
#define REG_BG2PC (*(vs16 *)(REG_BASE + 0x24))
#define REG_BG2PD (*(vs16 *)(REG_BASE + 0x26))
#define REG_BG2X (*(vs32 *)(REG_BASE + 0x28))
#define REG_BG2Y (*(vs32 *)(REG_BASE + 0x2C))
#define REG_BG3PA (*(vs16 *)(REG_BASE + 0x30))
#define REG_BG3PB (*(vs16 *)(REG_BASE + 0x32))
#define REG_BG3PC (*(vs16 *)(REG_BASE + 0x34))
#define REG_BG3PD (*(vs16 *)(REG_BASE + 0x36))
#define REG_BG3X (*(vs32 *)(REG_BASE + 0x38))
#define REG_BG3Y (*(vs32 *)(REG_BASE + 0x3C))

/* Windows, mosaic and blending. */
#define REG_WIN0H (*(vu16 *)(REG_BASE + 0x40))
#define REG_WIN1H (*(vu16 *)(REG_BASE + 0x42))
#define REG_WIN0V (*(vu16 *)(REG_BASE + 0x44))
#define REG_WIN1V (*(vu16 *)(REG_BASE + 0x46))
#define REG_WININ (*(vu16 *)(REG_BASE + 0x48))
#define REG_WINOUT (*(vu16 *)(REG_BASE + 0x4A))
#define REG_MOSAIC (*(vu16 *)(REG_BASE + 0x4C))
#define REG_BLDCNT (*(vu16 *)(REG_BASE + 0x50))
#define REG_BLDALPHA (*(vu16 *)(REG_BASE + 0x52))
#define REG_BLDY (*(vu16 *)(REG_BASE + 0x54))

#endif

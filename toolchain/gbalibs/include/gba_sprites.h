/* QuorvelGBA toolchain - libgba's sprites: OAM's entries and matrices and the bits of their
   three attributes (GBATEK's OBJ attributes). */
#ifndef QUORVELGBA_GBA_SPRITES_H
#define QUORVELGBA_GBA_SPRITES_H

#include "gba_base.h"

typedef struct {
	u16 attr0;
	u16 attr1;
	u16 attr2;
	u16 dummy;
} ALIGN(4) OBJATTR;

/* The 32 matrices of OAM, whose elements sit in the fourth halfword of four entries. */
typedef struct {
	u16 dummy0[3];
	s16 pa;
	u16 dummy1[3];
	s16 pb;
	u16 dummy2[3];
	s16 pc;
	u16 dummy3[3];
	s16 pd;
} ALIGN(4) OBJAFFINE;

#define OAM ((OBJATTR *)0x07000000)
#define OBJ_BASE_ADR ((void *)(VRAM + 0x10000))
#define SPRITE_GFX ((u16 *)(VRAM + 0x10000))
/* Where sprite tiles start in the bitmap modes, whose frames take the lower half. */
#define BITMAP_OBJ_BASE_ADR ((void *)(VRAM + 0x14000))

/* A sprite's shape (attribute 0) and, per shape, its size (attribute 1); SPRITE_SIZECODE
   is shape * 4 + size. */
typedef enum SPRITE_SHAPES {
	SQUARE,
	WIDE,
	TALL
} SPRITE_SHAPES;

typedef enum SPRITE_SIZECODE {
	Sprite_8x8,
	Sprite_16x16,
	Sprite_32x32,
	Sprite_64x64,
	Sprite_16x8,
	Sprite_32x8,
	Sprite_32x16,
	Sprite_64x32,
	Sprite_8x16,
	Sprite_8x32,
	Sprite_16x32,
	Sprite_32x64
} SPRITE_SIZECODE;

/* Attribute 0. */
#define OBJ_Y(m) ((m) & 0x00FF)
#define OBJ_ROT_SCALE_ON (1 << 8)
#define OBJ_DISABLE (1 << 9)
#define OBJ_DOUBLE (1 << 9)
#define OBJ_MODE(m) ((m) << 10)
#define OBJ_TRANSLUCENT OBJ_MODE(1)
#define OBJ_OBJWINDOW OBJ_MODE(2)
#define OBJ_MOSAIC (1 << 12)
#define OBJ_16_COLOR (0 << 13)
#define OBJ_256_COLOR (1 << 13)
#define OBJ_SHAPE(m) ((m) << 14)
#define ATTR0_NORMAL (0 << 8)
#define ATTR0_ROTSCALE (1 << 8)
#define ATTR0_DISABLED (2 << 8)
#define ATTR0_ROTSCALE_DOUBLE (3 << 8)
#define ATTR0_TYPE_NORMAL (0 << 10)
#define ATTR0_TYPE_BLENDED (1 << 10)
#define ATTR0_TYPE_WINDOWED (2 << 10)
#define ATTR0_MOSAIC (1 << 12)
#define ATTR0_COLOR_16 (0 << 13)
#define ATTR0_COLOR_256 (1 << 13)
#define ATTR0_SQUARE OBJ_SHAPE(SQUARE)
#define ATTR0_WIDE OBJ_SHAPE(WIDE)
#define ATTR0_TALL OBJ_SHAPE(TALL)

/* Attribute 1. */
#define OBJ_X(m) ((m) & 0x01FF)
#define OBJ_ROT_SCALE(m) ((m) << 9)
#define OBJ_HFLIP (1 << 12)
#define OBJ_VFLIP (1 << 13)
#define OBJ_SIZE(m) ((m) << 14)
#define ATTR1_ROTDATA(n) ((n) << 9)
#define ATTR1_FLIP_X (1 << 12)
#define ATTR1_FLIP_Y (1 << 13)
#define ATTR1_SIZE_8 OBJ_SIZE(0)
#define ATTR1_SIZE_16 OBJ_SIZE(1)
#define ATTR1_SIZE_32 OBJ_SIZE(2)
#define ATTR1_SIZE_64 OBJ_SIZE(3)

/* Attribute 2. */
#define OBJ_CHAR(m) ((m) & 0x03FF)
#define OBJ_PRIORITY(m) ((m) << 10)
#define OBJ_PALETTE(m) ((m) << 12)
#define ATTR2_PRIORITY(n) ((n) << 10)
#define ATTR2_PALETTE(n) ((n) << 12)

#endif

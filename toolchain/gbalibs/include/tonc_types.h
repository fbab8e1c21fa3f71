/* QuorvelGBA toolchain - tonc API: the basic types, the structures of the GBA's memories and
   the attributes that place code and data. */
#ifndef TONC_TYPES
#define TONC_TYPES

#include <stdbool.h>
#include <stddef.h>

/* Attributes. */
#define ALIGN(n) __attribute__((aligned(n)))
#define ALIGN4 __attribute__((aligned(4)))
#define PACKED __attribute__((packed))
#define DEPRECATED __attribute__((deprecated))
#define INLINE static __inline__
#define EWRAM_DATA __attribute__((section(".ewram")))
#define IWRAM_DATA __attribute__((section(".iwram")))
#define EWRAM_BSS __attribute__((section(".sbss")))
/* Functions in fast IWRAM or in EWRAM: far from the cartridge's code, so called by address. */
#define IWRAM_CODE __attribute__((section(".iwram"), long_call))
#define EWRAM_CODE __attribute__((section(".ewram"), long_call))
#define ARM_CODE __attribute__((target("arm")))
#define THUMB_CODE __attribute__((target("thumb")))

typedef unsigned char u8, byte, uchar, echar;
typedef unsigned short u16, hword, ushort, eshort;
typedef unsigned int u32, word, uint, eint;
typedef unsigned long long u64;
typedef signed char s8;
typedef signed short s16;
typedef signed int s32;
typedef signed long long s64;

typedef volatile u8 vu8;
typedef volatile u16 vu16;
typedef volatile u32 vu32;
typedef volatile u64 vu64;
typedef volatile s8 vs8;
typedef volatile s16 vs16;
typedef volatile s32 vs32;
typedef volatile s64 vs64;

typedef const u8 cu8;
typedef const u16 cu16;
typedef const u32 cu32;
typedef const s8 cs8;
typedef const s16 cs16;
typedef const s32 cs32;

typedef const char *const CSTR;

typedef s32 FIXED;     /* fixed point, 8 fraction bits (tonc_math.h) */
typedef u16 COLOR;     /* a 15-bit BGR colour */
typedef u16 SCR_ENTRY, SE; /* a screen entry of a regular background */
typedef u8 SCR_AFF_ENTRY, SAE; /* a screen entry of an affine background */
typedef struct { u32 data[8]; } TILE, TILE4;   /* an 8x8 tile of 4 bits a pixel */
typedef struct { u32 data[16]; } TILE8;        /* an 8x8 tile of 8 bits a pixel */

typedef COLOR PALBANK[16];
typedef SCR_ENTRY SCREENLINE[32];
typedef SCR_ENTRY SCREENMAT[32][32];
typedef SCR_ENTRY SCREENBLOCK[1024];
typedef TILE CHARBLOCK[512];
typedef TILE8 CHARBLOCK8[256];
typedef COLOR M3LINE[240];
typedef u8 M4LINE[240];
typedef COLOR M5LINE[160];

typedef void (*fnptr)(void);
typedef void (*fn_v_i)(int);
typedef int (*fn_i_i)(int);

/* A block of 32 bytes, for copies by struct assignment. */
typedef struct { u32 data[8]; } BLOCK;

/* A background's scroll offsets, as REG_BG_OFS holds them. */
typedef struct BG_POINT { s16 x, y; } ALIGN4 BG_POINT;

/* The parameters of an affine background: matrix, then the start point in 24.8 fixed point;
   REG_BG_AFFINE[2] and [3] are BG2's and BG3's. */
typedef struct BG_AFFINE {
	s16 pa, pb;
	s16 pc, pd;
	s32 dx, dy;
} ALIGN4 BG_AFFINE;

/* The BIOS's affine sources and destinations (ObjAffineSet, BgAffineSet). */
typedef struct AFF_SRC {
	s16 sx, sy;  /* scales, 8.8 fixed point */
	u16 alpha;   /* angle, 0x10000 a full turn (the BIOS takes the high byte) */
} ALIGN4 AFF_SRC, ObjAffineSource;
typedef struct AFF_SRC_EX {
	s32 tex_x, tex_y; /* texture point, 24.8 fixed point */
	s16 scr_x, scr_y; /* screen point */
	s16 sx, sy;       /* scales, 8.8 fixed point */
	u16 alpha;        /* angle */
} ALIGN4 AFF_SRC_EX, BgAffineSource;
typedef struct AFF_DST { s16 pa, pb, pc, pd; } ALIGN4 AFF_DST, ObjAffineDest;
typedef struct AFF_DST_EX {
	s16 pa, pb, pc, pd;
	s32 dx, dy;
} ALIGN4 AFF_DST_EX, BgAffineDest;

/* One object in OAM: its three attributes and the affine parameter sharing its fourth
   halfword. */
typedef struct OBJ_ATTR {
	u16 attr0;
	u16 attr1;
	u16 attr2;
	s16 fill;
} ALIGN4 OBJ_ATTR;

/* One affine matrix of OAM: its parameters sit in the fourth halfword of four objects. */
typedef struct OBJ_AFFINE {
	u16 fill0[3]; s16 pa;
	u16 fill1[3]; s16 pb;
	u16 fill2[3]; s16 pc;
	u16 fill3[3]; s16 pd;
} ALIGN4 OBJ_AFFINE;

/* A DMA channel's registers and a timer's. */
typedef struct DMA_REC {
	const void *src;
	void *dst;
	u32 cnt;
} DMA_REC;
typedef struct TMR_REC {
	union { u16 start, count; };
	u16 cnt;
} ALIGN4 TMR_REC;

#endif

/* QuorvelGBA toolchain - tonc API: the BIOS's functions (GBATEK's SWI list), callable from
   ARM and Thumb code alike. */
#ifndef TONC_BIOS
#define TONC_BIOS

#include "tonc_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* RegisterRamReset's flags: what it clears. */
#define RESET_EWRAM 0x0001
#define RESET_IWRAM 0x0002
#define RESET_PALETTE 0x0004
#define RESET_VRAM 0x0008
#define RESET_OAM 0x0010
#define RESET_SIO 0x0020
#define RESET_SOUND 0x0040
#define RESET_REG 0x0080
#define RESET_MEM_MASK 0x001F
#define RESET_REG_MASK 0x00E0
#define RESET_GFX 0x001C

/* CpuSet's and CpuFastSet's mode: the count (CpuFastSet's in words, a multiple of 8),
   a fill instead of a copy, and for CpuSet words instead of halfwords. */
#define CS_CPY 0x00000000
#define CS_FILL 0x01000000
#define CS_CPY16 0x00000000
#define CS_CPY32 0x04000000
#define CS_FILL32 0x05000000
#define CFS_CPY CS_CPY
#define CFS_FILL CS_FILL

/* ObjAffineSet's offset: the bytes between two parameters of the destination, 2 for a
   background's matrix (BG_AFFINE, AFF_DST) and 8 for an object's (OBJ_AFFINE). */
#define BG_AFF_OFS 2
#define OBJ_AFF_OFS 8

/* BitUnPack's description: source length in bytes, bits a pixel in and out, and an offset
   added to the values (bit 31 of `base`: to zeroes too). */
typedef struct BUP {
	u16 src_len;
	u8 src_bpp;
	u8 dst_bpp;
	u32 dst_ofs;
} BUP;

/* Decompression headers' types. */
#define BIOS_LZ77 0x10
#define BIOS_HUFF 0x20
#define BIOS_RL 0x30

/* A BIOS call by its number, in line: Thumb code gives the number as it is, ARM code in the
   instruction's upper byte. */
#ifdef __thumb__
#define swi_call(x) __asm__ volatile("swi\t" #x ::: "r0", "r1", "r2", "r3")
#else
#define swi_call(x) __asm__ volatile("swi\t" #x "<<16" ::: "r0", "r1", "r2", "r3")
#endif

void SoftReset(void);
void RegisterRamReset(u32 flags);
void Halt(void);
void Stop(void);
void IntrWait(u32 flagClear, u32 irq);
void VBlankIntrWait(void);
/* Waits for `count` vertical blanks. */
void VBlankIntrDelay(u32 count);

/* Quotient of num / den, rounded toward 0; DivSafe returns INT_MAX (num >= 0) or INT_MIN
   for a den of 0, where the BIOS would never return. Mod gives the remainder, DivAbs the
   quotient's absolute value; the Arm forms take den first. */
s32 Div(s32 num, s32 den);
s32 DivSafe(s32 num, s32 den);
s32 Mod(s32 num, s32 den);
u32 DivAbs(s32 num, s32 den);
s32 DivArm(s32 den, s32 num);
s32 DivArmMod(s32 den, s32 num);
u32 DivArmAbs(s32 den, s32 num);
u32 Sqrt(u32 num);
/* ArcTan of dydx (1.14 fixed point) in [-0x4000, 0x4000]; ArcTan2 the angle of (x, y) in
   [0, 0xFFFF], a full turn 0x10000. */
s16 ArcTan(s16 dydx);
u16 ArcTan2(s16 x, s16 y);

void CpuSet(const void *src, void *dst, u32 mode);
void CpuFastSet(const void *src, void *dst, u32 mode);
u32 BiosCheckSum(void);

void BgAffineSet(const BgAffineSource *src, BgAffineDest *dst, u32 num);
void ObjAffineSet(const ObjAffineSource *src, void *dst, u32 num, u32 offset);

void BitUnPack(const void *src, void *dst, const BUP *bup);
void LZ77UnCompWram(const void *src, void *dst);
void LZ77UnCompVram(const void *src, void *dst);
void HuffUnComp(const void *src, void *dst);
void RLUnCompWram(const void *src, void *dst);
void RLUnCompVram(const void *src, void *dst);
void Diff8bitUnFilterWram(const void *src, void *dst);
void Diff8bitUnFilterVram(const void *src, void *dst);
void Diff16bitUnFilter(const void *src, void *dst);

void SoundBias(u32 bias);
u32 MidiKey2Freq(const void *wa, u8 mk, u8 fp);
int MultiBoot(void *mb, u32 mode);
void HardReset(void);

#ifdef __cplusplus
}
#endif

#endif

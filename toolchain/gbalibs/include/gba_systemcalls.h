/* QuorvelGBA toolchain - libgba's system calls: the BIOS functions (GBATEK's SWI 0x00 to
   0x29), each a Thumb function of drive C's library that ARM and Thumb code call alike. */
#ifndef QUORVELGBA_GBA_SYSTEMCALLS_H
#define QUORVELGBA_GBA_SYSTEMCALLS_H

#include "gba_base.h"
#include "gba_compression.h"

/* Where SoftReset restarts: the cartridge (0x08000000) or EWRAM (0x02000000). */
typedef enum RESTART_FLAG {
	ROM_RESTART,
	RAM_RESTART
} RESTART_FLAG;

/* What RegisterRamReset clears: EWRAM, IWRAM but its last 0x200 bytes, palette, VRAM, OAM,
   the serial, sound and all other registers. */
typedef enum RESET_FLAG {
	RESET_EWRAM = (1 << 0),
	RESET_IWRAM = (1 << 1),
	RESET_PALETTE = (1 << 2),
	RESET_VRAM = (1 << 3),
	RESET_OAM = (1 << 4),
	RESET_SIO = (1 << 5),
	RESET_SOUND = (1 << 6),
	RESET_OTHER = (1 << 7)
} RESET_FLAG;

/* CpuSet's and CpuFastSet's mode: the count of units (halfwords, or words with COPY32; words
   always for CpuFastSet, a multiple of 8) or'ed with these. FILL repeats the first unit of
   the source. */
#define COPY16 0
#define COPY32 (1 << 26)
#define FILL (1 << 24)

/* BgAffineSet's source: the texture's centre (19.8 fixed point), the screen point it is
   drawn at, the scales (8.8) and the angle (a full turn is 0x10000, the low 8 bits unused);
   its destination: a background's PA to PD and reference point. */
typedef struct {
	s32 x;
	s32 y;
	s16 tX;
	s16 tY;
	s16 sX;
	s16 sY;
	u16 theta;
} BGAffineSource;

typedef struct {
	s16 pa;
	s16 pb;
	s16 pc;
	s16 pd;
	s32 x;
	s32 y;
} BGAffineDest;

/* ObjAffineSet's source, 8 bytes as the BIOS reads it, and its destination when written
   with an offset of 2. */
typedef struct {
	s16 sX;
	s16 sY;
	u16 theta;
} ALIGN(4) ObjAffineSource;

typedef struct {
	s16 pa;
	s16 pb;
	s16 pc;
	s16 pd;
} ObjAffineDest;

/* A sample of the BIOS's sound driver, as MidiKey2Freq reads it. */
typedef struct {
	u16 type;
	u16 stat;
	u32 freq;
	u32 loop;
	u32 size;
	s8 data[1];
} WaveData;

#ifdef __cplusplus
extern "C" {
#endif

/* Restarts where `RestartFlag` says. */
void SoftReset(RESTART_FLAG RestartFlag) __asm__("gbalibs_SoftResetFlag") __attribute__((noreturn));
void RegisterRamReset(u32 ResetFlags);
void Halt(void);
void Stop(void);
/* Waits for an interrupt of `IntFlag`; a `ReturnFlag` of 1 discards the ones flagged
   before. The interrupt's handler must acknowledge it at 0x03007FF8 (libgba's does). */
void IntrWait(u32 ReturnFlag, u32 IntFlag);
void VBlankIntrWait(void);

/* Signed division: quotient, remainder, absolute quotient. The ...Arm forms take the
   divisor first. A divisor of 0 never returns. */
s32 Div(s32 Number, s32 Divisor);
s32 DivMod(s32 Number, s32 Divisor);
u32 DivAbs(s32 Number, s32 Divisor);
s32 DivArm(s32 Divisor, s32 Number);
s32 DivArmMod(s32 Divisor, s32 Number);
u32 DivArmAbs(s32 Divisor, s32 Number);
u16 Sqrt(u32 X);
/* The arctangent of `Tan` (1.14 fixed point): -0x4000 to 0x4000 for -pi/2 to pi/2. */
s16 ArcTan(s16 Tan);
/* The angle of the point (X, Y): 0 to 0xFFFF for a full turn. */
u16 ArcTan2(s16 X, s16 Y);

void CpuSet(const void *source, void *dest, u32 mode);
void CpuFastSet(const void *source, void *dest, u32 mode);
u32 BiosCheckSum(void);

void BgAffineSet(const BGAffineSource *source, BGAffineDest *dest, u32 num);
/* Writes `num` matrices, each element `offset` bytes after the one before: 2 for
   ObjAffineDest, 8 for the matrices of OAM. */
void ObjAffineSet(const ObjAffineSource *source, void *dest, u32 num, u32 offset);

/* Sets the sound bias gradually to 0x200 (`bias` non-zero) or 0. */
void SoundBias(u32 bias);
void SoundChannelClear(void);
void SoundDriverMain(void);
void SoundDriverVSync(void);
void SoundDriverVSyncOff(void);
void SoundDriverVSyncOn(void);
u32 MidiKey2Freq(WaveData *wa, u8 mk, u8 fp);

#ifdef __cplusplus
}
#endif

#endif

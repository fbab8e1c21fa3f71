/* QuorvelGBA toolchain - libgba's decompression: the BIOS's unpacking, decompression and
   unfiltering calls. Each source starts with the BIOS's 4-byte header (type and unpacked
   size); the Wram forms write bytes, the Vram forms halfwords, as VRAM needs. */
#ifndef QUORVELGBA_GBA_COMPRESSION_H
#define QUORVELGBA_GBA_COMPRESSION_H

#include "gba_base.h"

/* BitUnPack's parameters: how many source bytes, the source and destination bits per unit,
   and what to add to each (to zero units too when DestOffset0_On is set). */
typedef struct {
	u16 SrcNum;
	u8 SrcBitNum;
	u8 DestBitNum;
	u32 DestOffset : 31;
	u32 DestOffset0_On : 1;
} BUP;

#ifdef __cplusplus
extern "C" {
#endif

void BitUnPack(const void *source, void *dest, const BUP *bup);
void LZ77UnCompWram(const void *source, void *dest);
void LZ77UnCompVram(const void *source, void *dest);
void HuffUnComp(const void *source, void *dest);
void RLUnCompWram(const void *source, void *dest);
void RLUnCompVram(const void *source, void *dest);
void Diff8bitUnFilterWram(const void *source, void *dest);
void Diff8bitUnFilterVram(const void *source, void *dest);
void Diff16bitUnFilter(const void *source, void *dest);

#ifdef __cplusplus
}
#endif

#endif

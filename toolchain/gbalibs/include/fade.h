/* QuorvelGBA toolchain - libgba's palette fades: the 512 colours of palette RAM (256 for
   the backgrounds, then 256 for sprites) changed step by step, one step a frame.

   Each fade waits for the vertical blank with VBlankIntrWait before every step, so the
   program must have the VBlank interrupt enabled and acknowledged (irqInit and
   irqEnable(IRQ_VBLANK) do both); the fade returns once palette RAM holds the target. */
#ifndef QUORVELGBA_FADE_H
#define QUORVELGBA_FADE_H

#include "gba_base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Takes palette RAM as the start of the next fade (each fade also does so itself). */
void GetCurrentPalette(void);
/* Copies 512 colours into palette RAM at once. */
void SetPalette(const u16 *palette);
/* Fades from palette RAM to `NewPalette`'s 512 colours in `FrameCount` frames. */
void FadeToPalette(const u16 *NewPalette, int FrameCount);
/* Fades to black, or to the grey of level `gray` (0 to 31) in every colour. */
void FadeToBlack(int FrameCount);
void FadeToGrayScale(int gray, int FrameCount);

#ifdef __cplusplus
}
#endif

#endif

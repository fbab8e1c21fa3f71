/* QuorvelGBA toolchain - libgba: every module header of the library drive C has. */
#ifndef QUORVELGBA_GBA_H
#define QUORVELGBA_GBA_H

#include "gba_base.h"
#include "gba_types.h"
#include "gba_video.h"
#include "gba_input.h"
#include "gba_interrupt.h"
#include "gba_systemcalls.h"
#include "gba_compression.h"
#include "gba_sprites.h"
#include "gba_dma.h"
#include "gba_timers.h"
#include "gba_sound.h"
#include "gba_console.h"

#endif

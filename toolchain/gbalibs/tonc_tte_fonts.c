/* QuorvelGBA toolchain - gbalibs, tonc: the text engine's 8x8 fixed font (the variable-width
   ones are made at build time, fontgen/verdana9.c). */
#include "font.h"
#include "tonc_tte.h"

const TFont sys8Font = {gbalibs_font8x8, NULL, NULL, 32, 95, 8, 8, 8, 8, 8, 1, 0};

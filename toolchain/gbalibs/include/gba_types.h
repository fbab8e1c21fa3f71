/* QuorvelGBA toolchain - libgba's types: fixed-width integers by their short names, their
   volatile forms for hardware registers, and bool through <stdbool.h>. */
#ifndef QUORVELGBA_GBA_TYPES_H
#define QUORVELGBA_GBA_TYPES_H

#include <stdbool.h>
#include <stdint.h>

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef uint64_t u64;
typedef int8_t s8;
typedef int16_t s16;
typedef int32_t s32;
typedef int64_t s64;

typedef volatile u8 vu8;
typedef volatile u16 vu16;
typedef volatile u32 vu32;
typedef volatile u64 vu64;
typedef volatile s8 vs8;
typedef volatile s16 vs16;
typedef volatile s32 vs32;
typedef volatile s64 vs64;

/* A 32-bit fixed-point number; how many fraction bits is up to the program. */
typedef s32 fixed;
typedef vs32 vfixed;

#endif

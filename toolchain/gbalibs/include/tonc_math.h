/* QuorvelGBA toolchain - tonc API: fixed-point numbers, sine and cosine tables, ranges,
   points, rectangles and vectors. */
#ifndef TONC_MATH
#define TONC_MATH

#include "tonc_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Fixed point with 8 fraction bits (FIXED). */
#define FIX_SHIFT 8
/* 1.0 is held as 256, so 1.5 is 384; the conversions, products and quotients below all rest on
   this factor. */
#define FIX_SCALE (1 << FIX_SHIFT)
#define FIX_MASK (FIX_SCALE - 1)
#define FIX_SCALEF ((float)FIX_SCALE)
#define FIX_SCALEF_ (1.0f / FIX_SCALEF)
#define FIX_ONE FIX_SCALE

/* int2fx(3) is 768. The top 8 bits are lost, so d has to stay within [-0x800000, 0x7FFFFF]. */
INLINE FIXED int2fx(int d) { return d << FIX_SHIFT; }
/* The cast cuts toward 0 instead of rounding: 0.999f becomes 255. */
INLINE FIXED float2fx(float f) { return (FIXED)(f * FIX_SCALEF); }
/* For values of 0 and up only: the unsigned shift turns -256 into 0x00FFFFFF, not -1. */
INLINE u32 fx2uint(FIXED fx) { return (u32)fx >> FIX_SHIFT; }
/* For a negative number this is the distance up from the next lower integer: -1.25 (-320) gives
   192, that is 0.75. */
INLINE u32 fx2ufrac(FIXED fx) { return fx & FIX_MASK; }
/* The division rounds toward 0: -384 (-1.5) gives -1, where a right shift would give -2. */
INLINE int fx2int(FIXED fx) { return fx / FIX_SCALE; }
INLINE float fx2float(FIXED fx) { return fx / FIX_SCALEF; }
INLINE FIXED fxadd(FIXED fa, FIXED fb) { return fa + fb; }
INLINE FIXED fxsub(FIXED fa, FIXED fb) { return fa - fb; }
/* The raw product carries 16 fraction bits until the shift and must fit before it: 384 * 640 =
   245760, shifted 960 (1.5 * 2.5 = 3.75). Use fxmul64 for larger factors. */
INLINE FIXED fxmul(FIXED fa, FIXED fb) { return (fa * fb) >> FIX_SHIFT; }
/* fa is scaled up first so that the quotient keeps its 8 fraction bits: 768 * 256 / 512 = 384 (3 /
   2 = 1.5). fb must not be 0. */
INLINE FIXED fxdiv(FIXED fa, FIXED fb) { return (fa * FIX_SCALE) / fb; }
/* Multiplies in 64 bits, so only the shifted result has to fit a FIXED. */
INLINE FIXED fxmul64(FIXED fa, FIXED fb) { return (FIXED)(((s64)fa * fb) >> FIX_SHIFT); }
INLINE FIXED fxdiv64(FIXED fa, FIXED fb) { return (FIXED)(((s64)fa << FIX_SHIFT) / fb); }

/* Sine over a full turn of 512 steps, 4.12 fixed point (4096 is 1), two entries past the
   turn for interpolation. lu_sin and lu_cos take an angle of 0x10000 a full turn. */
#define SIN_LUT_SIZE 512
#define SIN_LUT_FRACT 12
extern const s16 sin_lut[514];
/* The shift by 7 turns 0x10000 steps a turn into 512, and the mask wraps angles beyond one turn:
   0x4000 gives entry 128, a quarter turn. */
INLINE s32 lu_sin(uint theta) { return sin_lut[(theta >> 7) & 0x1FF]; }
/* The cosine is the sine a quarter turn (128 entries) ahead; the mask comes after the addition so
   that the last quarter wraps to the start. */
INLINE s32 lu_cos(uint theta) { return sin_lut[((theta >> 7) + 128) & 0x1FF]; }
/* Linear interpolation in a table: x has `shift` fraction bits. */
INLINE int lu_lerp32(const s32 lut[], uint x, const uint shift)
{
	/* Entry xa + 1 is read even when the fraction is 0, so the table needs one entry past the last
	   whole index. With shift 8, x = 0x180 gives xa = 1 and the value halfway between entries 1
	   and 2. */
	int xa = x >> shift, ya = lut[xa], yb = lut[xa + 1];
	return ya + ((yb - ya) * (int)(x - (xa << shift)) >> shift);
}
INLINE int lu_lerp16(const s16 lut[], uint x, const uint shift)
{
	int xa = x >> shift, ya = lut[xa], yb = lut[xa + 1];
	return ya + ((yb - ya) * (int)(x - (xa << shift)) >> shift);
}

/* Signs, extremes, swaps. */
#define ABS(x) ((x) >= 0 ? (x) : -(x))
/* Zero counts as positive here; SGN3 keeps it apart. */
#define SGN(x) ((x) >= 0 ? 1 : -1)
#define SGN2 SGN
#define SGN3(x) ((x) > 0 ? 1 : ((x) < 0 ? -1 : 0))
/* The chosen argument is evaluated twice, so pass nothing with side effects. */
#define MAX(a, b) (((a) > (b)) ? (a) : (b))
#define MIN(a, b) (((a) < (b)) ? (a) : (b))
/* Swaps without a temporary: 5 and 3 go through a = 2, b = 5, a = 3. a and b must be two different
   objects, as one swapped with itself ends up 0. */
#define SWAP2(a, b) do { a = (a) - (b); b = (a) + (b); a = (b) - (a); } while (0)
#define SWAP SWAP2
#define SWAP3(a, b, tmp) do { (tmp) = (a); (a) = (b); (b) = (tmp); } while (0)

/* Ranges [min, max): whether x is in it, x held in it, wrapped into it, reflected into
   it. */
#define IN_RANGE(x, min, max) (((x) >= (min)) && ((x) < (max)))
/* max itself is outside the range: clamp(10, 0, 10) is 9. */
INLINE int clamp(int x, int min, int max) { return x >= max ? max - 1 : (x < min ? min : x); }
/* Adds or subtracts the range's length once, so x may be at most one length outside: wrap(-1, 0,
   240) is 239. */
INLINE int wrap(int x, int min, int max)
{
	return x >= max ? x + min - max : (x < min ? x + max - min : x);
}
/* Mirrors about the outermost valid values, min and max - 1: for [0, 10), 10 becomes 8 and -1
   becomes 1. It reflects once, so an x far outside can stay outside. */
INLINE int reflect(int x, int min, int max)
{
	return x >= max ? 2 * (max - 1) - x : (x < min ? 2 * min - x : x);
}

/* Points, rectangles (right and bottom exclusive), vectors of FIXED. */
typedef struct POINT { int x, y; } POINT, POINT32;
typedef struct RECT { int left, top, right, bottom; } RECT, RECT32;
typedef struct VECTOR { FIXED x, y, z; } VECTOR;

/* The functions that write a point, rectangle or vector return their destination, so that calls
   can be nested. */
INLINE POINT *pt_set(POINT *pd, int x, int y) { pd->x = x; pd->y = y; return pd; }
INLINE POINT *pt_add(POINT *pd, const POINT *pa, const POINT *pb)
{
	pd->x = pa->x + pb->x; pd->y = pa->y + pb->y; return pd;
}
INLINE POINT *pt_sub(POINT *pd, const POINT *pa, const POINT *pb)
{
	pd->x = pa->x - pb->x; pd->y = pa->y - pb->y; return pd;
}
INLINE POINT *pt_scale(POINT *pd, const POINT *pa, int c)
{
	pd->x = pa->x * c; pd->y = pa->y * c; return pd;
}
INLINE POINT *pt_add_eq(POINT *pd, const POINT *pb) { pd->x += pb->x; pd->y += pb->y; return pd; }
INLINE POINT *pt_sub_eq(POINT *pd, const POINT *pb) { pd->x -= pb->x; pd->y -= pb->y; return pd; }
INLINE POINT *pt_scale_eq(POINT *pd, int c) { pd->x *= c; pd->y *= c; return pd; }
INLINE int pt_cross(const POINT *pa, const POINT *pb) { return pa->x * pb->y - pa->y * pb->x; }
INLINE int pt_dot(const POINT *pa, const POINT *pb) { return pa->x * pb->x + pa->y * pb->y; }
INLINE int pt_in_rect(const POINT *pt, const RECT *rc)
{
	return IN_RANGE(pt->x, rc->left, rc->right) && IN_RANGE(pt->y, rc->top, rc->bottom);
}

INLINE RECT *rc_set(RECT *rc, int l, int t, int r, int b)
{
	rc->left = l; rc->top = t; rc->right = r; rc->bottom = b; return rc;
}
INLINE RECT *rc_set2(RECT *rc, int x, int y, int w, int h)
{
	return rc_set(rc, x, y, x + w, y + h);
}
INLINE int rc_width(const RECT *rc) { return rc->right - rc->left; }
INLINE int rc_height(const RECT *rc) { return rc->bottom - rc->top; }
/* right and bottom are moved first because they need the old left and top: with left 10 and right
   30, x = 5 gives right 25, then left 5, and the width stays 20. */
INLINE RECT *rc_set_pos(RECT *rc, int x, int y)
{
	rc->right += x - rc->left; rc->bottom += y - rc->top; rc->left = x; rc->top = y; return rc;
}
INLINE RECT *rc_set_size(RECT *rc, int w, int h)
{
	rc->right = rc->left + w; rc->bottom = rc->top + h; return rc;
}
INLINE RECT *rc_move(RECT *rc, int dx, int dy)
{
	rc->left += dx; rc->top += dy; rc->right += dx; rc->bottom += dy; return rc;
}
/* Each side moves, so the width grows by 2 * dw and the height by 2 * dh; negative amounts shrink. */
INLINE RECT *rc_inflate(RECT *rc, int dw, int dh)
{
	rc->left -= dw; rc->top -= dh; rc->right += dw; rc->bottom += dh; return rc;
}
INLINE RECT *rc_normalize(RECT *rc)
{
	int t;
	/* Puts the edges in order so that pt_in_rect can match; with left beyond right no point would
	   be inside. */
	if (rc->left > rc->right) SWAP3(rc->left, rc->right, t);
	if (rc->top > rc->bottom) SWAP3(rc->top, rc->bottom, t);
	return rc;
}

INLINE VECTOR *vec_set(VECTOR *vd, FIXED x, FIXED y, FIXED z)
{
	vd->x = x; vd->y = y; vd->z = z; return vd;
}
INLINE VECTOR *vec_add(VECTOR *vd, const VECTOR *va, const VECTOR *vb)
{
	vd->x = va->x + vb->x; vd->y = va->y + vb->y; vd->z = va->z + vb->z; return vd;
}
INLINE VECTOR *vec_sub(VECTOR *vd, const VECTOR *va, const VECTOR *vb)
{
	vd->x = va->x - vb->x; vd->y = va->y - vb->y; vd->z = va->z - vb->z; return vd;
}
/* Element by element. */
INLINE VECTOR *vec_mul(VECTOR *vd, const VECTOR *va, const VECTOR *vb)
{
	/* Each element is written from its own inputs only, so vd may be va or vb; vec_mul_eq depends
	   on this. */
	vd->x = fxmul(va->x, vb->x); vd->y = fxmul(va->y, vb->y); vd->z = fxmul(va->z, vb->z);
	return vd;
}
INLINE VECTOR *vec_scale(VECTOR *vd, const VECTOR *va, FIXED c)
{
	vd->x = fxmul(va->x, c); vd->y = fxmul(va->y, c); vd->z = fxmul(va->z, c); return vd;
}
INLINE FIXED vec_dot(const VECTOR *va, const VECTOR *vb)
{
	/* Each product is shifted back to 8 fraction bits before the sum, so small products can vanish
	   one by one: 15 * 15 >> 8 is 0. */
	return fxmul(va->x, vb->x) + fxmul(va->y, vb->y) + fxmul(va->z, vb->z);
}
INLINE VECTOR *vec_cross(VECTOR *vd, const VECTOR *va, const VECTOR *vb)
{
	/* Built in a local first, because each element needs two others of both inputs; vd may
	   therefore be va or vb. */
	VECTOR r = {fxmul(va->y, vb->z) - fxmul(va->z, vb->y),
	            fxmul(va->z, vb->x) - fxmul(va->x, vb->z),
	            fxmul(va->x, vb->y) - fxmul(va->y, vb->x)};
	*vd = r;
	return vd;
}
INLINE VECTOR *vec_add_eq(VECTOR *vd, const VECTOR *vb)
{
	vd->x += vb->x; vd->y += vb->y; vd->z += vb->z; return vd;
}
INLINE VECTOR *vec_sub_eq(VECTOR *vd, const VECTOR *vb)
{
	vd->x -= vb->x; vd->y -= vb->y; vd->z -= vb->z; return vd;
}
INLINE VECTOR *vec_mul_eq(VECTOR *vd, const VECTOR *vb) { return vec_mul(vd, vd, vb); }
INLINE VECTOR *vec_scale_eq(VECTOR *vd, FIXED c) { return vec_scale(vd, vd, c); }

#ifdef __cplusplus
}
#endif

#endif

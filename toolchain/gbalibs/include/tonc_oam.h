/* QuorvelGBA toolchain - tonc API: objects and their affine matrices, in OAM or in a
   buffer copied there. */
#ifndef TONC_OAM
#define TONC_OAM

#include "tonc_core.h"
#include "tonc_math.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OAM_CLEAR() memset32(oam_mem, 0, OAM_SIZE / 4)

/* Hides `count` objects (attr0 ATTR0_HIDE, the rest 0) and copies them to OAM. */
void oam_init(OBJ_ATTR *obj, uint count);
/* Copies `count` whole objects, affine parameters included. */
void oam_copy(OBJ_ATTR *dst, const OBJ_ATTR *src, uint count);

INLINE OBJ_ATTR *obj_set_attr(OBJ_ATTR *obj, u16 a0, u16 a1, u16 a2)
{
	obj->attr0 = a0; obj->attr1 = a1; obj->attr2 = a2;
	return obj;
}
INLINE void obj_set_pos(OBJ_ATTR *obj, int x, int y)
{
	BFN_SET(obj->attr0, y, ATTR0_Y);
	BFN_SET(obj->attr1, x, ATTR1_X);
}
INLINE void obj_hide(OBJ_ATTR *obj) { BFN_SET2(obj->attr0, ATTR0_HIDE, ATTR0_MODE); }
/* Shows an object again in `mode` (ATTR0_REG, ATTR0_AFF or ATTR0_AFF_DBL). */
INLINE void obj_unhide(OBJ_ATTR *obj, u16 mode) { BFN_SET2(obj->attr0, mode, ATTR0_MODE); }
/* Width and height in pixels, from the shape and size bits. */
INLINE const u8 *obj_get_size(const OBJ_ATTR *obj)
{
	return oam_sizes[obj->attr0 >> 14][obj->attr1 >> 14];
}
INLINE int obj_get_width(const OBJ_ATTR *obj) { return obj_get_size(obj)[0]; }
INLINE int obj_get_height(const OBJ_ATTR *obj) { return obj_get_size(obj)[1]; }
/* Copies `count` objects' attributes, leaving the affine parameters between them. */
void obj_copy(OBJ_ATTR *dst, const OBJ_ATTR *src, uint count);
void obj_hide_multi(OBJ_ATTR *obj, u32 count);
void obj_unhide_multi(OBJ_ATTR *obj, u16 mode, uint count);

/* Affine matrices, 8.8 fixed point; angles 0x10000 a full turn, counter-clockwise. */
void obj_aff_copy(OBJ_AFFINE *dst, const OBJ_AFFINE *src, uint count);
INLINE void obj_aff_set(OBJ_AFFINE *oaff, FIXED pa, FIXED pb, FIXED pc, FIXED pd)
{
	oaff->pa = (s16)pa; oaff->pb = (s16)pb; oaff->pc = (s16)pc; oaff->pd = (s16)pd;
}
INLINE void obj_aff_identity(OBJ_AFFINE *oaff) { obj_aff_set(oaff, 256, 0, 0, 256); }
INLINE void obj_aff_scale(OBJ_AFFINE *oaff, FIXED sx, FIXED sy) { obj_aff_set(oaff, sx, 0, 0, sy); }
INLINE void obj_aff_shearx(OBJ_AFFINE *oaff, FIXED hx) { obj_aff_set(oaff, 256, hx, 0, 256); }
INLINE void obj_aff_sheary(OBJ_AFFINE *oaff, FIXED hy) { obj_aff_set(oaff, 256, 0, hy, 256); }
void obj_aff_rotate(OBJ_AFFINE *oaff, u16 alpha);
void obj_aff_rotscale(OBJ_AFFINE *oaff, FIXED sx, FIXED sy, u16 alpha);
void obj_aff_rotscale2(OBJ_AFFINE *oaff, const AFF_SRC *as);
/* dst = dst * src and dst = src * dst. */
void obj_aff_postmul(OBJ_AFFINE *dst, const OBJ_AFFINE *src);
void obj_aff_premul(OBJ_AFFINE *dst, const OBJ_AFFINE *src);

#ifdef __cplusplus
}
#endif

#endif

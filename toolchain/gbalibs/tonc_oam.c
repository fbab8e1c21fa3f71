/* QuorvelGBA toolchain - gbalibs, tonc: objects and affine matrices. */
#include "tonc_oam.h"

/* Each object is two words: the first puts ATTR0_HIDE in attr0 and clears attr1, the second clears
   attr2 and the halfword where OAM interleaves the affine matrices. Passing oam_mem itself as obj
   works, as oam_copy then skips the copy. */
void oam_init(OBJ_ATTR *obj, uint count)
{
	u32 *words = (u32 *)obj;
	for (uint i = 0; i < count; i++) {
		*words++ = ATTR0_HIDE;
		*words++ = 0;
	}
	oam_copy(oam_mem, obj, count);
}

void oam_copy(OBJ_ATTR *dst, const OBJ_ATTR *src, uint count)
{
	if (dst != src)
		memcpy32(dst, src, count * 2);
}

/* Copies by field so that the fourth halfword of each entry, part of an affine matrix, keeps its
   value in dst; oam_copy overwrites it. */
void obj_copy(OBJ_ATTR *dst, const OBJ_ATTR *src, uint count)
{
	for (uint i = 0; i < count; i++) {
		dst[i].attr0 = src[i].attr0;
		dst[i].attr1 = src[i].attr1;
		dst[i].attr2 = src[i].attr2;
	}
}

void obj_hide_multi(OBJ_ATTR *obj, u32 count)
{
	for (u32 i = 0; i < count; i++)
		obj_hide(&obj[i]);
}

void obj_unhide_multi(OBJ_ATTR *obj, u16 mode, uint count)
{
	for (uint i = 0; i < count; i++)
		obj_unhide(&obj[i], mode);
}

void obj_aff_copy(OBJ_AFFINE *dst, const OBJ_AFFINE *src, uint count)
{
	for (uint i = 0; i < count; i++) {
		dst[i].pa = src[i].pa;
		dst[i].pb = src[i].pb;
		dst[i].pc = src[i].pc;
		dst[i].pd = src[i].pd;
	}
}

/* The sine and cosine in 8.8 fixed point. */
void obj_aff_rotate(OBJ_AFFINE *oaff, u16 alpha)
{
	int ss = lu_sin(alpha) >> 4, cc = lu_cos(alpha) >> 4;
	obj_aff_set(oaff, cc, -ss, ss, cc);
}

void obj_aff_rotscale(OBJ_AFFINE *oaff, FIXED sx, FIXED sy, u16 alpha)
{
	int ss = lu_sin(alpha) >> 4, cc = lu_cos(alpha) >> 4;
	/* sx scales the top row and sy the bottom one. Each product has 16 fraction bits, so >> 8
	   returns it to 8.8: at angle 0 with sx 512, pa is 256 * 512 >> 8 = 512. */
	obj_aff_set(oaff, cc * sx >> 8, -ss * sx >> 8, ss * sy >> 8, cc * sy >> 8);
}

void obj_aff_rotscale2(OBJ_AFFINE *oaff, const AFF_SRC *as)
{
	obj_aff_rotscale(oaff, as->sx, as->sy, as->alpha);
}

/* All four results are worked out before the store, because dst is also a or b in both callers. */
static void multiply(OBJ_AFFINE *dst, const OBJ_AFFINE *a, const OBJ_AFFINE *b)
{
	int pa = (a->pa * b->pa + a->pb * b->pc) >> 8;
	int pb = (a->pa * b->pb + a->pb * b->pd) >> 8;
	int pc = (a->pc * b->pa + a->pd * b->pc) >> 8;
	int pd = (a->pc * b->pb + a->pd * b->pd) >> 8;
	obj_aff_set(dst, pa, pb, pc, pd);
}

void obj_aff_postmul(OBJ_AFFINE *dst, const OBJ_AFFINE *src) { multiply(dst, dst, src); }
void obj_aff_premul(OBJ_AFFINE *dst, const OBJ_AFFINE *src) { multiply(dst, src, dst); }

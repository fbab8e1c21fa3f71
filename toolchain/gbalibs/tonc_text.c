/* QuorvelGBA toolchain - gbalibs, tonc: the older text functions, with the 8x8 font. */
#include "font.h"
#include "tonc_oam.h"
#include "tonc_text.h"
#include "tonc_tte_internal.h"

TXT_BASE __txt_base, *gptxt = &__txt_base;

/* Character to glyph: 32 to 126 are the font's, the rest its '?'. */
static u8 charmap[256];
/* The object text's tile and palette bank (txt_init_obj). */
static u16 objattr2;
/* The tiled text's screenblock and entry of glyph 0 (txt_init_se). */
static SCR_ENTRY *textmap;

void txt_init_std(void)
{
	for (int c = 0; c < 256; c++)
		charmap[c] = (u8)(c >= 32 && c <= 126 ? c - 32 : '?' - 32);
	gptxt->dx = gptxt->dy = 8;
	gptxt->font = (u32 *)gbalibs_font8x8;
	gptxt->chars = charmap;
	gptxt->cws = NULL;
}

/* The set-up, made the first time text is drawn without txt_init_std. */
static TXT_BASE *base(void)
{
	if (!gptxt->font)
		txt_init_std();
	return gptxt;
}

/* The 8x8 rows of character c, one byte each, bit 0 leftmost. */
static const u8 *glyph(int c)
{
	TXT_BASE *tb = base();
	return (const u8 *)tb->font + 8 * tb->chars[(unsigned char)c];
}

typedef void (*plotter)(int x, int y, u32 clr, void *base, uint pitch);

/* The bitmap of mode `mode`: where, how, its size. */
struct bitmap {
	plotter plot;
	void *dst;
	uint pitch;
	int width, height;
	int eight;
};

static void putc_on(const struct bitmap *bm, int x, int y, int c, u32 clr)
{
	const u8 *rows = glyph(c);
	for (int iy = 0; iy < 8; iy++)
		for (int ix = 0; ix < 8; ix++)
			if (rows[iy] >> ix & 1 && (uint)(x + ix) < (uint)bm->width &&
			    (uint)(y + iy) < (uint)bm->height)
				bm->plot(x + ix, y + iy, clr, bm->dst, bm->pitch);
}

static struct bitmap bitmapof(int mode)
{
	if (mode == 4)
		return (struct bitmap){bmp8_plot, vid_page, M4_WIDTH, M4_WIDTH, M4_HEIGHT, 1};
	if (mode == 5)
		return (struct bitmap){bmp16_plot, vid_page, M5_WIDTH * 2, M5_WIDTH, M5_HEIGHT, 0};
	return (struct bitmap){bmp16_plot, vid_mem, M3_WIDTH * 2, M3_WIDTH, M3_HEIGHT, 0};
}

/* Calls `put` for each character of `str` but '\n', at its place from (x, y) on: dx apart,
   a '\n' dy down at x again. */
static void eachchar(int x, int y, const char *str, void (*put)(int x, int y, int c, void *with),
                     void *with)
{
	TXT_BASE *tb = base();
	for (int cx = x; *str; str++) {
		if (*str == '\n') {
			y += tb->dy;
			cx = x;
			continue;
		}
		put(cx, y, (unsigned char)*str, with);
		cx += tb->dx;
	}
}

/* A glyph on a bitmap in a colour. */
struct bitmapput {
	struct bitmap bm;
	u32 clr;
};

static void putbitmap(int x, int y, int c, void *with)
{
	struct bitmapput *p = with;
	putc_on(&p->bm, x, y, c, p->clr);
}

static void puts_on(int mode, int x, int y, const char *str, u32 clr)
{
	struct bitmapput p = {bitmapof(mode), clr};
	eachchar(x, y, str, putbitmap, &p);
}

/* Fills the rectangle of every line of the string. */
static void clrs_on(int mode, int x, int y, const char *str, u32 clr)
{
	struct bitmap bm = bitmapof(mode);
	TXT_BASE *tb = base();
	while (*str) {
		int n = 0;
		while (str[n] && str[n] != '\n')
			n++;
		int r = x + n * tb->dx, b = y + tb->dy;
		int l = x < 0 ? 0 : x, t = y < 0 ? 0 : y;
		if (r > bm.width) r = bm.width;
		if (b > bm.height) b = bm.height;
		if (l < r && t < b) {
			if (bm.eight)
				bmp8_rect(l, t, r, b, clr, bm.dst, bm.pitch);
			else
				bmp16_rect(l, t, r, b, clr, bm.dst, bm.pitch);
		}
		str += n;
		if (*str == '\n')
			str++;
		y += tb->dy;
	}
}

static int currentmode(void) { return REG_DISPCNT & DCNT_MODE_MASK; }

static void putc_mode(int mode, int x, int y, int c, u32 clr)
{
	struct bitmapput p = {bitmapof(mode), clr};
	putbitmap(x, y, (unsigned char)c, &p);
}

void m3_putc(int x, int y, int c, COLOR clr) { putc_mode(3, x, y, c, clr); }
void m4_putc(int x, int y, int c, u8 clrid) { putc_mode(4, x, y, c, clrid); }
void m5_putc(int x, int y, int c, COLOR clr) { putc_mode(5, x, y, c, clr); }
void bm_putc(int x, int y, int c, COLOR clr) { putc_mode(currentmode(), x, y, c, clr); }

void m3_puts(int x, int y, const char *str, COLOR clr) { puts_on(3, x, y, str, clr); }
void m4_puts(int x, int y, const char *str, u8 clrid) { puts_on(4, x, y, str, clrid); }
void m5_puts(int x, int y, const char *str, COLOR clr) { puts_on(5, x, y, str, clr); }
void bm_puts(int x, int y, const char *str, COLOR clr) { puts_on(currentmode(), x, y, str, clr); }
void m3_clrs(int x, int y, const char *str, COLOR clr) { clrs_on(3, x, y, str, clr); }
void m4_clrs(int x, int y, const char *str, u8 clrid) { clrs_on(4, x, y, str, clrid); }
void m5_clrs(int x, int y, const char *str, COLOR clr) { clrs_on(5, x, y, str, clr); }
void bm_clrs(int x, int y, const char *str, COLOR clr) { clrs_on(currentmode(), x, y, str, clr); }

/* Tiled text. */
void txt_init_se(int bgnr, u16 bgcnt, SCR_ENTRY se0, u32 clrs, u32 base_)
{
	base();
	REG_BGCNT[bgnr & 3] = bgcnt;
	uint ink = (1 + base_) & 15;
	u32 *tiles = (u32 *)&tile_mem[BFN_GET(bgcnt, BG_CBB)][se0 & SE_ID_MASK];
	tte_font_to_tiles(&sys8Font, tiles, ink);
	pal_bg_bank[se0 >> 12][ink] = (COLOR)clrs;
	textmap = se_mem[BFN_GET(bgcnt, BG_SBB)];
	gptxt->dst0 = textmap;
}

void se_putc(int x, int y, int c, SCR_ENTRY se0)
{
	uint tx = (uint)x / 8, ty = (uint)y / 8;
	if (textmap && tx < 32 && ty < 32)
		textmap[ty * 32 + tx] = (SCR_ENTRY)(se0 + base()->chars[(unsigned char)c]);
}

static void putentry(int x, int y, int c, void *with)
{
	se_putc(x, y, c, *(SCR_ENTRY *)with);
}

static void putspace(int x, int y, int c, void *with)
{
	(void)c;
	se_putc(x, y, ' ', *(SCR_ENTRY *)with);
}

void se_puts(int x, int y, const char *str, SCR_ENTRY se0) { eachchar(x, y, str, putentry, &se0); }
void se_clrs(int x, int y, const char *str, SCR_ENTRY se0) { eachchar(x, y, str, putspace, &se0); }

/* Object text. */
void txt_init_obj(OBJ_ATTR *oe0, u16 attr2base, u32 clrs, u32 base_)
{
	base();
	uint ink = (1 + base_) & 15;
	tte_font_to_tiles(&sys8Font, (u32 *)&tile_mem_obj[0][attr2base & ATTR2_ID_MASK], ink);
	pal_obj_bank[attr2base >> 12][ink] = (COLOR)clrs;
	objattr2 = attr2base;
	gptxt->dst0 = (u16 *)oe0;
}

void obj_putc2(int ch, OBJ_ATTR *obj)
{
	obj->attr2 = (u16)((obj->attr2 & ~ATTR2_ID_MASK) |
	                   ((objattr2 + base()->chars[(unsigned char)ch]) & ATTR2_ID_MASK));
}

/* The next object of obj_puts2 and its palette bank. */
struct objectput {
	OBJ_ATTR *next;
	u16 pb;
};

static void putobject(int x, int y, int c, void *with)
{
	struct objectput *p = with;
	uint tile = (objattr2 + base()->chars[c]) & ATTR2_ID_MASK;
	obj_set_attr(p->next++, (u16)ATTR0_Y(y), (u16)ATTR1_X(x),
	             (u16)(tile | (objattr2 & ATTR2_PRIO_MASK) | ATTR2_PALBANK(p->pb)));
}

void obj_puts2(int x, int y, const char *str, u16 pb, OBJ_ATTR *oam0)
{
	struct objectput p = {oam0, (u16)(pb > 15 ? pb >> 12 : pb)};
	eachchar(x, y, str, putobject, &p);
}

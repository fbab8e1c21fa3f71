/* QuorvelGBA toolchain - gbalibs: makes the tonc API's variable-width font (verdana9Font,
   and verdana9_b4Font in 4 bits a pixel) from the 8x8 font's glyphs, and writes it as the C
   source named by its argument.

   A glyph keeps its pixels, moved left to column 0, in rows 2 to 9 of an 8x12 cell; its
   width is its pixels' plus one column of space (3 for the space). */
#include <stdio.h>

#include "../font8x8.c"

#define CELLH 12
#define TOP 2

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: verdana9 OUTPUT.c\n");
		return 2;
	}
	FILE *out = fopen(argv[1], "w");
	if (!out) {
		perror(argv[1]);
		return 1;
	}
	unsigned char cells[95][CELLH] = {{0}};
	unsigned char widths[95];
	for (int g = 0; g < 95; g++) {
		unsigned columns = 0;
		for (int r = 0; r < 8; r++)
			columns |= gbalibs_font8x8[g][r];
		int left = 0, right = -1;
		if (columns) {
			while (!(columns >> left & 1))
				left++;
			for (right = 7; !(columns >> right & 1); right--)
				;
		}
		widths[g] = columns ? (unsigned char)(right - left + 2) : 3;
		for (int r = 0; r < 8; r++)
			cells[g][TOP + r] = (unsigned char)(gbalibs_font8x8[g][r] >> left);
	}
	fprintf(out, "/* Made by fontgen/verdana9.c from font8x8.c. */\n");
	fprintf(out, "#include \"tonc_tte.h\"\n\n");
	fprintf(out, "static const u8 widths[95] = {");
	for (int g = 0; g < 95; g++)
		fprintf(out, "%s%d", g == 0 ? "\n\t" : g % 16 ? ", " : ",\n\t", widths[g]);
	fprintf(out, "\n};\n\nstatic const u8 glyphs1[95][%d] = {\n", CELLH);
	for (int g = 0; g < 95; g++) {
		fprintf(out, "\t{");
		for (int r = 0; r < CELLH; r++)
			fprintf(out, "%s0x%02X", r ? ", " : "", cells[g][r]);
		fprintf(out, "},\n");
	}
	fprintf(out, "};\n\nstatic const u32 glyphs4[95][%d] = {\n", CELLH);
	for (int g = 0; g < 95; g++) {
		fprintf(out, "\t{");
		for (int r = 0; r < CELLH; r++) {
			unsigned long word = 0;
			for (int c = 0; c < 8; c++)
				if (cells[g][r] >> c & 1)
					word |= 1ul << (4 * c);
			fprintf(out, "%s0x%08lX", r ? ", " : "", word);
		}
		fprintf(out, "},\n");
	}
	/* data, widths, heights, first character, count, glyph size, cell size, bytes, bits. */
	const char *font =
	        "const TFont %s = {%s, widths, NULL, 32, 95, 8, %d, 8, %d, %d, %d, 0};\n";
	fprintf(out, "};\n\n");
	fprintf(out, font, "verdana9Font", "glyphs1", CELLH, CELLH, CELLH, 1);
	fprintf(out, font, "verdana9_b4Font", "glyphs4", CELLH, CELLH, CELLH * 4, 4);
	return fclose(out) == 0 ? 0 : 1;
}

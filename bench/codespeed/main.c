/* QuorvelGBA bench - the program whose cycles bench/codespeed.sh counts: CPU-bound work
   with no hardware access (sorting, a checksum, integer arithmetic), then a pixel-drawing
   loop in the style of old tutorials (a plain pointer to VRAM and a PlotPixel function).
   Timers 2 and 3, cascaded, count the cycles of each part. The results are written to the
   end of EWRAM: cycles of the CPU part, cycles of the pixel part, a checksum of the CPU
   part's results (so both builds can be seen to compute the same), and 0x600D when done. */
typedef unsigned short u16;
typedef unsigned long u32;

#define REG_DISPCNT (*(volatile u16 *)0x04000000)
#define REG_TM2CNT_L (*(volatile u16 *)0x04000108)
#define REG_TM2CNT_H (*(volatile u16 *)0x0400010A)
#define REG_TM3CNT_L (*(volatile u16 *)0x0400010C)
#define REG_TM3CNT_H (*(volatile u16 *)0x0400010E)
#define RESULTS ((volatile u32 *)0x0203FF00)

u16 *videoBuffer = (u16 *)0x6000000;

static u32 cycles(void)
{
	u32 high = REG_TM3CNT_L, low = REG_TM2CNT_L;
	/* The low timer may have carried into the high one between the two reads. */
	if (REG_TM3CNT_L != high) {
		high = REG_TM3CNT_L;
		low = REG_TM2CNT_L;
	}
	return high << 16 | low;
}

static u32 seed = 12345;

static u32 nextrandom(void)
{
	seed = seed * 1103515245u + 12345u;
	return seed >> 8;
}

static int values[512];

static void sortvalues(int n)
{
	int i, j;
	for (i = 1; i < n; i++) {
		int v = values[i];
		for (j = i - 1; j >= 0 && values[j] > v; j--)
			values[j + 1] = values[j];
		values[j + 1] = v;
	}
}

static u32 crc32(const unsigned char *p, int n)
{
	u32 crc = 0xFFFFFFFFu;
	int k;
	while (n--) {
		crc ^= *p++;
		for (k = 0; k < 8; k++)
			crc = (crc >> 1) ^ (0xEDB88320u & -(crc & 1));
	}
	return ~crc;
}

static u32 collatz(u32 limit)
{
	u32 n, longest = 0;
	for (n = 1; n < limit; n++) {
		u32 x = n, steps = 0;
		while (x != 1) {
			x = (x & 1) ? 3 * x + 1 : x >> 1;
			steps++;
		}
		if (steps > longest)
			longest = steps;
	}
	return longest;
}

__attribute__((noinline)) u32 cpuwork(void)
{
	int round, i;
	u32 sum = 0;
	for (round = 0; round < 2; round++) {
		for (i = 0; i < 512; i++)
			values[i] = (int)(nextrandom() & 0xFFFF);
		sortvalues(512);
		sum += crc32((const unsigned char *)values, sizeof values);
	}
	return sum + collatz(1500);
}

void PlotPixel(int x, int y, u16 c)
{
	videoBuffer[y * 240 + x] = c;
}

__attribute__((noinline)) void drawframes(int frames)
{
	int f, x, y;
	for (f = 0; f < frames; f++)
		for (y = 0; y < 160; y++)
			for (x = 0; x < 240; x++)
				PlotPixel(x, y, (u16)((x ^ y) + f) & 0x7FFF);
}

int main(void)
{
	u32 start, cpu, pixels, check;
	REG_DISPCNT = 0x0403;
	REG_TM3CNT_H = 0x84; /* on, counting timer 2's overflows */
	REG_TM2CNT_H = 0x80; /* on, every cycle */
	start = cycles();
	check = cpuwork();
	cpu = cycles() - start;
	start = cycles();
	drawframes(4);
	pixels = cycles() - start;
	RESULTS[0] = cpu;
	RESULTS[1] = pixels;
	RESULTS[2] = check;
	RESULTS[3] = 0x600D;
	for (;;)
		;
}

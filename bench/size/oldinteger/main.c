/* Size benchmark program: the C library as old integer-only code uses it, through the
   standard names: sprintf and printf with %d %x %s %c %lu, strtol, qsort, rand, malloc. */
#include <stdio.h>
#include <stdlib.h>

volatile int seed = 7;
char line[64];
int *table;

static int compare(const void *a, const void *b)
{
	return *(const int *)a - *(const int *)b;
}

int main(void)
{
	int i;
	long level = strtol("12", NULL, 10);
	unsigned long frames = 0;
	srand(seed);
	table = malloc(16 * sizeof *table);
	if (table) {
		for (i = 0; i < 16; i++)
			table[i] = rand() % 1000;
		qsort(table, 16, sizeof *table, compare);
		frames = (unsigned long)table[15] * 60;
	}
	sprintf(line, "LEVEL %d HI %x %s %c", (int)level, table ? table[0] : 0, "OK", 'A');
	printf("%s frames %lu\n", line, frames);
	free(table);
	for (;;)
		;
}

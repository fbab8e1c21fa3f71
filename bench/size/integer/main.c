/* Size benchmark program: the C library without floating point, as old code with the
   integer-only printf names uses it: a score line, a table on the heap, strings. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

volatile int score = 12345;
char line[64];
int *table;

static int compare(const void *a, const void *b)
{
	return *(const int *)a - *(const int *)b;
}

int main(void)
{
	int i;
	table = malloc(16 * sizeof *table);
	if (table) {
		for (i = 0; i < 16; i++)
			table[i] = (score * (i + 7)) % 97;
		qsort(table, 16, sizeof *table, compare);
	}
	siprintf(line, "SCORE %08d HI %5x", score, table ? table[15] : 0);
	if (strncmp(line, "SCORE", 5) == 0)
		line[0] = (char)strlen(line);
	free(table);
	for (;;)
		;
}

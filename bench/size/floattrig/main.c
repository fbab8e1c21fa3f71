/* Size benchmark program: the float program with trigonometry, as a rotating sprite uses
   it: sprintf with floating point, malloc, sinf, cosf and sqrtf. The text is drawn nowhere:
   only the size of the image counts. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

volatile float speed = 2.5f;
char *line;

int main(void)
{
	float x = 0, y = 0;
	int frame;
	line = malloc(64);
	for (frame = 0; frame < 60; frame++) {
		x += speed * cosf(frame * 0.1f);
		y += speed * sinf(frame * 0.1f) * sqrtf((float)frame);
		if (line)
			sprintf(line, "frame %3d x=%7.2f y=%e", frame, (double)x, (double)y);
	}
	free(line);
	for (;;)
		;
}

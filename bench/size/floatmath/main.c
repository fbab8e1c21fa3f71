/* Size benchmark program: sprintf with floating point, malloc and soft-float arithmetic
   with a square root, as a game's physics and score screen might use them. The text is
   drawn nowhere: only the size of the image counts. */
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
		x += speed * 0.98f - x / 16;
		y += speed * sqrtf((float)frame);
		if (line)
			sprintf(line, "frame %3d x=%7.2f y=%e", frame, (double)x, (double)y);
	}
	free(line);
	for (;;)
		;
}

/* QuorvelGBA toolchain - libgbasys: mempcpy, memcpy returning the end of the copy. The C
   library's own copies byte by byte, which palette RAM, VRAM and OAM do not take; this one
   is memcpy's work. */
#define _GNU_SOURCE
#include <string.h>

void *mempcpy(void *destination, const void *source, size_t count)
{
	return (char *)memcpy(destination, source, count) + count;
}

/* QuorvelGBA toolchain - libgbasys: memccpy, a copy up to and including the first byte of a
   value. The C library's own stores byte by byte, which palette RAM, VRAM and OAM do not
   take; this one finds the end first and leaves the copy to memcpy. */
#include <string.h>

void *memccpy(void *restrict destination, const void *restrict source, int c, size_t count)
{
	const char *found = memchr(source, c, count);
	size_t length = found ? (size_t)(found - (const char *)source) + 1 : count;
	memcpy(destination, source, length);
	return found ? (char *)destination + length : NULL;
}

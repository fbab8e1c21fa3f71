/* QuorvelGBA toolchain - libgbasys: __gba_memcpy, __gba_memmove and __gba_memset, the names
   the compiler calls for copies and fills it knows to reach save RAM, palette RAM, VRAM, OAM
   or the I/O registers.
   They are the C library's memcpy, memmove and memset, which use the access widths such
   memory takes; under these names GCC neither expands the calls inline nor folds them
   into loads and stores of its own choosing. */
#include <string.h>

void *__gba_memcpy(void *to, const void *from, size_t size)
{
	return memcpy(to, from, size);
}

void *__gba_memmove(void *to, const void *from, size_t size)
{
	return memmove(to, from, size);
}

void *__gba_memset(void *to, int value, size_t size)
{
	return memset(to, value, size);
}

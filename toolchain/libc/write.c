/* QuorvelGBA toolchain - libgbasys: write() to descriptors 1 and 2 goes to stdout and
   stderr (the emulator's debug log); the GBA has no other descriptors. */
#include <errno.h>
#include <stdio.h>
#include <unistd.h>

ssize_t write(int fd, const void *buffer, size_t count)
{
	const char *text = buffer;
	FILE *stream = fd == 1 ? stdout : fd == 2 ? stderr : NULL;
	size_t i;
	if (!stream) {
		errno = EBADF;
		return -1;
	}
	for (i = 0; i < count; i++)
		fputc(text[i], stream);
	return (ssize_t)count;
}

/* QuorvelGBA toolchain - libgbasys: iprintf, fiprintf, viprintf and vfiprintf, the integer-only
   printf names of old GBA code, over picolibc's integer-only formatter (see libgbasys.h). */
#include <stdarg.h>
#include <stdio.h>

#include "libgbasys.h"

int vfiprintf(FILE *stream, const char *format, va_list ap)
{
	return __i_vfprintf(stream, format, ap);
}

int viprintf(const char *format, va_list ap)
{
	return __i_vfprintf(stdout, format, ap);
}

int iprintf(const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = __i_vfprintf(stdout, format, ap);
	va_end(ap);
	return count;
}

int fiprintf(FILE *stream, const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = __i_vfprintf(stream, format, ap);
	va_end(ap);
	return count;
}

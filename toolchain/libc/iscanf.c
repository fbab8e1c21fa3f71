/* QuorvelGBA toolchain - libgbasys: iscanf, fiscanf, viscanf and vfiscanf, the integer-only
   scanf names of old GBA code, over picolibc's integer-only formatter (see libgbasys.h). */
#include <stdarg.h>
#include <stdio.h>

#include "libgbasys.h"

int vfiscanf(FILE *stream, const char *format, va_list ap)
{
	return __i_vfscanf(stream, format, ap);
}

int viscanf(const char *format, va_list ap)
{
	return __i_vfscanf(stdin, format, ap);
}

int iscanf(const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = __i_vfscanf(stdin, format, ap);
	va_end(ap);
	return count;
}

int fiscanf(FILE *stream, const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = __i_vfscanf(stream, format, ap);
	va_end(ap);
	return count;
}

/* QuorvelGBA toolchain - libgbasys: iprintf, fiprintf, viprintf and vfiprintf, the integer-only
   printf names of old GBA code, over picolibc's integer-only formatter (see libgbasys.h), and
   __gba_iprintf, __gba_fiprintf, __gba_viprintf and __gba_vfiprintf, which the compiler calls
   for printf, fprintf, vprintf and vfprintf calls whose formats need no floating point. The
   old names are weak: a program may define functions of those names for itself, and the
   compiler's calls still come here. */
#include <stdarg.h>
#include <stdio.h>

#include "libgbasys.h"

int __gba_vfiprintf(FILE *stream, const char *format, va_list ap)
{
	return __i_vfprintf(stream, format, ap);
}

int __gba_viprintf(const char *format, va_list ap)
{
	return __i_vfprintf(stdout, format, ap);
}

int __gba_iprintf(const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = __i_vfprintf(stdout, format, ap);
	va_end(ap);
	return count;
}

int __gba_fiprintf(FILE *stream, const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = __i_vfprintf(stream, format, ap);
	va_end(ap);
	return count;
}

int vfiprintf(FILE *stream, const char *format, va_list ap)
	__attribute__((__weak__, __alias__("__gba_vfiprintf")));
int viprintf(const char *format, va_list ap) __attribute__((__weak__, __alias__("__gba_viprintf")));
int iprintf(const char *format, ...) __attribute__((__weak__, __alias__("__gba_iprintf")));
int fiprintf(FILE *stream, const char *format, ...)
	__attribute__((__weak__, __alias__("__gba_fiprintf")));

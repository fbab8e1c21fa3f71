/* QuorvelGBA toolchain - libgbasys: iprintf, fiprintf, viprintf and vfiprintf, the integer-only
   printf names of old GBA code, and __gba_iprintf, __gba_fiprintf, __gba_viprintf and
   __gba_vfiprintf, which the compiler calls for printf, fprintf, vprintf and vfprintf calls
   whose formats need no floating point.
   They take the formats of printf without floating point and use the C library's
   integer-only formatter, so a program that calls only these carries no floating-point
   conversion code. The old names are weak: a program may define functions of those names
   for itself, and the compiler's calls still come here. One file per group, so a program
   links only the group it calls. */
#include <stdarg.h>
#include <stdio.h>

#include "stringstream.h"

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

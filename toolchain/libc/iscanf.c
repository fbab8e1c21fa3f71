/* QuorvelGBA toolchain - libgbasys: iscanf, fiscanf, viscanf and vfiscanf, the integer-only scanf
   names of old GBA code, over picolibc's integer-only formatter (see libgbasys.h), and
   __gba_iscanf, __gba_fiscanf, __gba_viscanf and __gba_vfiscanf, which the compiler calls for
   scanf, fscanf, vscanf and vfscanf calls whose formats need no floating point. The old
   names are weak: a program may define functions of those names for itself, and the
   compiler's calls still come here. */
#include <stdarg.h>
#include <stdio.h>

#include "libgbasys.h"

int __gba_vfiscanf(FILE *stream, const char *format, va_list ap)
{
	return __i_vfscanf(stream, format, ap);
}

int __gba_viscanf(const char *format, va_list ap)
{
	return __i_vfscanf(stdin, format, ap);
}

int __gba_iscanf(const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = __i_vfscanf(stdin, format, ap);
	va_end(ap);
	return count;
}

int __gba_fiscanf(FILE *stream, const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = __i_vfscanf(stream, format, ap);
	va_end(ap);
	return count;
}

int vfiscanf(FILE *stream, const char *format, va_list ap)
	__attribute__((__weak__, __alias__("__gba_vfiscanf")));
int viscanf(const char *format, va_list ap) __attribute__((__weak__, __alias__("__gba_viscanf")));
int iscanf(const char *format, ...) __attribute__((__weak__, __alias__("__gba_iscanf")));
int fiscanf(FILE *stream, const char *format, ...)
	__attribute__((__weak__, __alias__("__gba_fiscanf")));

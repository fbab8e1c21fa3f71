/* QuorvelGBA toolchain - libgbasys: siscanf and vsiscanf, the integer-only sscanf names of old
   GBA code, over picolibc's integer-only formatter and a stream over the string (see
   libgbasys.h), and __gba_siscanf and __gba_vsiscanf, which the compiler calls for sscanf and
   vsscanf calls whose formats need no floating point. The old names are weak: a program may
   define functions of those names for itself, and the compiler's calls still come here. */
#include <stdarg.h>
#include <stdio.h>

#include "libgbasys.h"

static int stringget(FILE *stream)
{
	struct stringstream *s = (struct stringstream *)stream;
	if (*s->at == '\0')
		return _FDEV_EOF;
	return (unsigned char)*s->at++;
}

int __gba_vsiscanf(const char *string, const char *format, va_list ap)
{
	struct stringstream s = {
		FDEV_SETUP_STREAM(NULL, stringget, NULL, _FDEV_SETUP_READ), (char *)string, NULL
	};
	return __i_vfscanf(&s.file, format, ap);
}

int __gba_siscanf(const char *string, const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = __gba_vsiscanf(string, format, ap);
	va_end(ap);
	return count;
}

int vsiscanf(const char *string, const char *format, va_list ap)
	__attribute__((__weak__, __alias__("__gba_vsiscanf")));
int siscanf(const char *string, const char *format, ...)
	__attribute__((__weak__, __alias__("__gba_siscanf")));

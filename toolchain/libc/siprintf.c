/* QuorvelGBA toolchain - libgbasys: siprintf, sniprintf, vsiprintf and vsniprintf, the
   integer-only sprintf names of old GBA code, over picolibc's integer-only formatter and a
   stream over the string (see libgbasys.h), and __gba_siprintf, __gba_sniprintf,
   __gba_vsiprintf and __gba_vsniprintf, which the compiler calls for sprintf, snprintf,
   vsprintf and vsnprintf calls whose formats need no floating point. The old names are weak:
   a program may define functions of those names for itself, and the compiler's calls still
   come here. */
#include <stdarg.h>
#include <stdio.h>

#include "libgbasys.h"

static int stringput(char c, FILE *stream)
{
	struct stringstream *s = (struct stringstream *)stream;
	if (s->at < s->end)
		*s->at++ = c;
	return (unsigned char)c;
}

int __gba_vsniprintf(char *buffer, size_t size, const char *format, va_list ap)
{
	struct stringstream s = {
		FDEV_SETUP_STREAM(stringput, NULL, NULL, _FDEV_SETUP_WRITE), buffer,
		size > 0 ? buffer + size - 1 : buffer
	};
	int count = __i_vfprintf(&s.file, format, ap);
	if (size > 0)
		*s.at = '\0';
	return count;
}

int __gba_vsiprintf(char *buffer, const char *format, va_list ap)
{
	/* Unbounded, as sprintf is: the end is as far as an address goes. */
	struct stringstream s = {
		FDEV_SETUP_STREAM(stringput, NULL, NULL, _FDEV_SETUP_WRITE), buffer,
		(char *)~(unsigned long)0
	};
	int count = __i_vfprintf(&s.file, format, ap);
	*s.at = '\0';
	return count;
}

int __gba_siprintf(char *buffer, const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = __gba_vsiprintf(buffer, format, ap);
	va_end(ap);
	return count;
}

int __gba_sniprintf(char *buffer, size_t size, const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = __gba_vsniprintf(buffer, size, format, ap);
	va_end(ap);
	return count;
}

int vsniprintf(char *buffer, size_t size, const char *format, va_list ap)
	__attribute__((__weak__, __alias__("__gba_vsniprintf")));
int vsiprintf(char *buffer, const char *format, va_list ap)
	__attribute__((__weak__, __alias__("__gba_vsiprintf")));
int siprintf(char *buffer, const char *format, ...)
	__attribute__((__weak__, __alias__("__gba_siprintf")));
int sniprintf(char *buffer, size_t size, const char *format, ...)
	__attribute__((__weak__, __alias__("__gba_sniprintf")));

/* QuorvelGBA toolchain - libgbasys: siscanf and vsiscanf, the integer-only sscanf names of
   old GBA code, over picolibc's integer-only formatter and a stream over the string (see
   libgbasys.h). */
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

int vsiscanf(const char *string, const char *format, va_list ap)
{
	struct stringstream s = {
		FDEV_SETUP_STREAM(NULL, stringget, NULL, _FDEV_SETUP_READ), (char *)string, NULL
	};
	return __i_vfscanf(&s.file, format, ap);
}

int siscanf(const char *string, const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = vsiscanf(string, format, ap);
	va_end(ap);
	return count;
}

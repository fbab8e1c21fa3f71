/* QuorvelGBA toolchain - libgbasys: siscanf and vsiscanf, the integer-only sscanf names of old
   GBA code.
   They take the formats of printf and scanf without floating point and use the C library's
   integer-only formatter, so a program that calls only these carries no floating-point
   conversion code. One file per group, so a program links only the group it calls. */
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

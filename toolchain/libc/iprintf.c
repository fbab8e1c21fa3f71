/* QuorvelGBA toolchain - libgbasys: the integer-only printf and scanf names that old GBA
   code calls (iprintf, siprintf, iscanf, ...). They take the same formats as printf and
   scanf without floating point, and use the C library's integer-only formatter, so a
   program that calls only these carries no floating-point conversion code. */
#include <stdarg.h>
#include <stdio.h>

int __i_vfprintf(FILE *stream, const char *format, va_list ap);
int __i_vfscanf(FILE *stream, const char *format, va_list ap);

/* A stream over a string: written up to `end`, counting what does not fit, or read until
   its NUL. */
struct stringstream {
	FILE file;
	char *at;
	char *end;
};

static int stringput(char c, FILE *stream)
{
	struct stringstream *s = (struct stringstream *)stream;
	if (s->at < s->end)
		*s->at++ = c;
	return (unsigned char)c;
}

static int stringget(FILE *stream)
{
	struct stringstream *s = (struct stringstream *)stream;
	if (*s->at == '\0')
		return _FDEV_EOF;
	return (unsigned char)*s->at++;
}

int vfiprintf(FILE *stream, const char *format, va_list ap)
{
	return __i_vfprintf(stream, format, ap);
}

int viprintf(const char *format, va_list ap)
{
	return __i_vfprintf(stdout, format, ap);
}

int vsniprintf(char *buffer, size_t size, const char *format, va_list ap)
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

int vsiprintf(char *buffer, const char *format, va_list ap)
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

int siprintf(char *buffer, const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = vsiprintf(buffer, format, ap);
	va_end(ap);
	return count;
}

int sniprintf(char *buffer, size_t size, const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = vsniprintf(buffer, size, format, ap);
	va_end(ap);
	return count;
}

int vfiscanf(FILE *stream, const char *format, va_list ap)
{
	return __i_vfscanf(stream, format, ap);
}

int viscanf(const char *format, va_list ap)
{
	return __i_vfscanf(stdin, format, ap);
}

int vsiscanf(const char *string, const char *format, va_list ap)
{
	struct stringstream s = {
		FDEV_SETUP_STREAM(NULL, stringget, NULL, _FDEV_SETUP_READ), (char *)string, NULL
	};
	return __i_vfscanf(&s.file, format, ap);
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

int siscanf(const char *string, const char *format, ...)
{
	va_list ap;
	int count;
	va_start(ap, format);
	count = vsiscanf(string, format, ap);
	va_end(ap);
	return count;
}

/* QuorvelGBA toolchain - libgbasys: a stdio stream over a string, for the integer-only
   sprintf and sscanf names: written up to `end`, counting what does not fit, or read until
   its NUL. */
#ifndef QUORVELGBA_STRINGSTREAM_H
#define QUORVELGBA_STRINGSTREAM_H

#include <stdarg.h>
#include <stdio.h>

struct stringstream {
	FILE file;
	char *at;
	char *end;
};

int __i_vfprintf(FILE *stream, const char *format, va_list ap);
int __i_vfscanf(FILE *stream, const char *format, va_list ap);

#endif

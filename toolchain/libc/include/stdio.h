/* QuorvelGBA toolchain - <stdio.h>: the C library's, and the integer-only printf and scanf
   names that old GBA code calls (libgbasys). They take the formats of printf and scanf
   without floating point. */
#include_next <stdio.h>

#ifndef QUORVELGBA_STDIO_H
#define QUORVELGBA_STDIO_H

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The format attribute makes the compiler check the arguments from the second on against the
   format, as it does for printf. */
int iprintf(const char *format, ...) __attribute__((__format__(__printf__, 1, 2)));
int fiprintf(FILE *stream, const char *format, ...)
	__attribute__((__format__(__printf__, 2, 3)));
/* Nothing bounds the write: buffer must have room for the whole result and its NUL. */
int siprintf(char *buffer, const char *format, ...)
	__attribute__((__format__(__printf__, 2, 3)));
/* Stores at most size - 1 characters and a NUL: with size 8, a ten-character result leaves seven
   in buffer and still returns 10. With size 0 nothing is stored. */
int sniprintf(char *buffer, size_t size, const char *format, ...)
	__attribute__((__format__(__printf__, 3, 4)));
/* The attribute's 0 limits the check to the format string, since a va_list's contents are unknown
   at compile time. */
int viprintf(const char *format, va_list ap) __attribute__((__format__(__printf__, 1, 0)));
int vfiprintf(FILE *stream, const char *format, va_list ap)
	__attribute__((__format__(__printf__, 2, 0)));
int vsiprintf(char *buffer, const char *format, va_list ap)
	__attribute__((__format__(__printf__, 2, 0)));
int vsniprintf(char *buffer, size_t size, const char *format, va_list ap)
	__attribute__((__format__(__printf__, 3, 0)));

/* Reads stdin, which is at end-of-file unless the program defines its own. */
int iscanf(const char *format, ...) __attribute__((__format__(__scanf__, 1, 2)));
int fiscanf(FILE *stream, const char *format, ...)
	__attribute__((__format__(__scanf__, 2, 3)));
/* The NUL of string reads as end-of-file, so it must be there. */
int siscanf(const char *string, const char *format, ...)
	__attribute__((__format__(__scanf__, 2, 3)));
int viscanf(const char *format, va_list ap) __attribute__((__format__(__scanf__, 1, 0)));
int vfiscanf(FILE *stream, const char *format, va_list ap)
	__attribute__((__format__(__scanf__, 2, 0)));
int vsiscanf(const char *string, const char *format, va_list ap)
	__attribute__((__format__(__scanf__, 2, 0)));

#ifdef __cplusplus
}
#endif

#endif

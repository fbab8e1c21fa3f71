/* QuorvelGBA toolchain - libgbasys: what the library's own C files share: the mGBA debug
   log they write to, the end of a program, and the stdio stream over a string of the
   integer-only sprintf and sscanf names, with picolibc's integer-only formatters. */
#ifndef QUORVELGBA_LIBGBASYS_H
#define QUORVELGBA_LIBGBASYS_H

#include <stdarg.h>
#include <stdio.h>

/* The debug log's message buffer: a message is written here, then sent (__gba_logsend). */
#define GBA_LOG_TEXT ((volatile char *)0x04FFF600)
/* The longest message, without its NUL. */
#define GBA_LOG_LENGTH 255

/* The levels of the debug log that a program's messages go out at. mGBA-Qt's log window
   shows warning, error and fatal messages unless the user changes that; fatal ones also
   stop the emulation, so nothing of the library sends them. */
#define GBA_LOG_ERROR 1
#define GBA_LOG_WARN 2
/* Added to a level, in the log's flags register, sends the message. */
#define GBA_LOG_SEND 0x100

/* Whether the debug log is there (mGBA) or not (hardware, other emulators); enables it the
   first time it is asked. */
int __gba_logpresent(void);
/* Sends the first `length` bytes of GBA_LOG_TEXT as one message at `level`; where the log
   is not there, the writes go nowhere. */
void __gba_logsend(unsigned length, unsigned level);
/* Sends the line stdout or stderr has gathered so far (stdio.c; a weak reference, so that
   a program's end does not bring stdio in). */
void __gba_logflushstreams(void) __attribute__((weak));
/* From now on stdout's characters go to `sink`, or again to the log when it is NULL; the
   line stdout has gathered in the log so far is sent first (stdio.c). */
void __gba_setstdoutsink(void (*sink)(char c));
/* Sends the first `length` bytes of GBA_LOG_TEXT with `flags` (a level | GBA_LOG_SEND) as the
   program's last message and halts the CPU for good: interrupts off, the BIOS's halt in a
   loop (exitline.S). */
void __gba_end(unsigned length, unsigned flags) __attribute__((noreturn));

/* For the ends of end.c and assert.c: write `text`, or `value` in decimal, into `line` (the
   log's buffer, or one as long) from `at` on, up to GBA_LOG_LENGTH; return where it ends. */
unsigned __gba_put(volatile char *line, unsigned at, const char *text);
unsigned __gba_putnumber(volatile char *line, unsigned at, int value);
/* The line of a failed assert() (assert.c), which abort() then ends with; `length` 0 while
   no assertion failed. */
extern char __gba_assertion[GBA_LOG_LENGTH];
extern unsigned __gba_assertionlength;
/* The start of every end's line. */
#define GBA_ENDED "The program ended: "

/* A stream over a string: written up to `end`, counting what does not fit, or read until
   its NUL. */
struct stringstream {
	FILE file;
	char *at;
	char *end;
};

/* picolibc's integer-only formatters, which its headers do not declare. The old integer-only
   names (iprintf.c, siprintf.c, iscanf.c, siscanf.c) take the formats of printf and scanf
   without floating point through them, so that a program that calls only those names
   carries no floating-point conversion code; one file per group of names, so that a
   program links only the group it calls. */
int __i_vfprintf(FILE *stream, const char *format, va_list ap);
int __i_vfscanf(FILE *stream, const char *format, va_list ap);

#endif

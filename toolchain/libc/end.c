/* QuorvelGBA toolchain - libgbasys: the ends of a program besides exit (exit.S): abort(), a
   failed assert() and a signal's default action. Each sends one last line to mGBA's debug
   log, at level error, after what stdout and stderr had gathered, and halts the CPU for
   good through __gba_end:
     "The program ended: abort() was called."
     "The program ended: FILE:LINE: FUNCTION: assertion failed: EXPRESSION"
     "The program ended: signal N." */
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include "libgbasys.h"

/* The BIOS calls below are numbered as Thumb's swi takes them (ARM's takes them 16 bits
   higher); libgbasys is built as Thumb code. */
#ifndef __thumb__
#error "end.c is built as Thumb code"
#endif

#define ENDED "The program ended: "

/* Writes `text` into `line` (the log's buffer, or one as long) from `at` on; returns where
   it ends. */
static unsigned put(volatile char *line, unsigned at, const char *text)
{
	while (*text && at < GBA_LOG_LENGTH)
		line[at++] = *text++;
	return at;
}

/* value / 10, from the BIOS's division: the GBA has no divide instruction. */
static inline unsigned tenth(unsigned value)
{
	/* BIOS Div: r0 / r1, the quotient in r0 and the remainder in r1 (r3 changes too). It
	   divides signed numbers: value / 2 / 5 keeps the dividend positive. */
	register unsigned quotient __asm__("r0") = value >> 1;
	register unsigned divisor __asm__("r1") = 5;
	__asm__("swi 6" : "+r"(quotient), "+r"(divisor) : : "r3");
	return quotient;
}

/* Writes `value` in decimal from `at` on. */
static unsigned putnumber(volatile char *line, unsigned at, int value)
{
	char digits[12];
	char *first = digits + sizeof digits;
	unsigned rest = value < 0 ? 0 - (unsigned)value : (unsigned)value;
	*--first = '\0';
	do {
		unsigned quotient = tenth(rest);
		*--first = (char)('0' + rest - quotient * 10);
		rest = quotient;
	} while (rest);
	if (value < 0)
		*--first = '-';
	return put(line, at, first);
}

/* Sends what the streams have gathered, and enables the log for the end's line. */
static void flushstreams(void)
{
	if (__gba_logflushstreams)
		__gba_logflushstreams();
	__gba_logpresent();
}

/* The line of a failed assert(), which abort() then ends with: kept apart from the log's
   buffer, which a SIGABRT handler may still print into. */
static char assertion[GBA_LOG_LENGTH];
static unsigned assertionlength;

static void __attribute__((noreturn)) endaborted(void)
{
	unsigned i;
	flushstreams();
	if (assertionlength == 0)
		__gba_end(put(GBA_LOG_TEXT, 0, ENDED "abort() was called."), GBA_LOG_ERROR);
	for (i = 0; i < assertionlength; i++)
		GBA_LOG_TEXT[i] = assertion[i];
	__gba_end(assertionlength, GBA_LOG_ERROR);
}

/* As the C standard has it, abort() raises SIGABRT first, so that a handler the program
   installed runs; when there is none, or it returns, the program ends here. */
void abort(void)
{
	raise(SIGABRT);
	endaborted();
}

/* picolibc's assert() calls this; the end goes through abort(), as the C standard says. */
void __assert_func(const char *file, int line, const char *function, const char *expression)
{
	volatile char *text = assertion;
	unsigned at = putnumber(text, put(text, put(text, put(text, 0, ENDED), file), ":"), line);
	at = put(text, at, ": ");
	if (function)
		at = put(text, put(text, at, function), ": ");
	assertionlength = put(text, put(text, at, "assertion failed: "), expression);
	abort();
}

void __assert(const char *file, int line, const char *expression)
{
	__assert_func(file, line, NULL, expression);
}

pid_t getpid(void)
{
	return 1;
}

/* The one process is the program: a signal that reaches kill() (raise() calls it for a
   signal without a handler) ends it. */
int kill(pid_t pid, int sig)
{
	volatile char *line = GBA_LOG_TEXT;
	if (pid != 1) {
		errno = ESRCH;
		return -1;
	}
	if (sig == SIGABRT)
		endaborted();
	flushstreams();
	__gba_end(put(line, putnumber(line, put(line, 0, ENDED "signal "), sig), "."), GBA_LOG_ERROR);
}

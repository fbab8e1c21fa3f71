/* QuorvelGBA toolchain - libgbasys: the ends of a program besides exit (exit.S, exitline.S):
   abort(), with the line of a failed assert() (assert.c), and a signal's default action.
   Each sends one last line to mGBA's debug log, at level error, after what stdout and
   stderr had gathered, and halts the CPU for good through __gba_end:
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

unsigned __gba_put(volatile char *line, unsigned at, const char *text)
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

unsigned __gba_putnumber(volatile char *line, unsigned at, int value)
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
	return __gba_put(line, at, first);
}

/* Sends what the streams have gathered, and enables the log for the end's line. */
static void flushstreams(void)
{
	if (__gba_logflushstreams)
		__gba_logflushstreams();
	__gba_logpresent();
}

char __gba_assertion[GBA_LOG_LENGTH];
unsigned __gba_assertionlength;

static void __attribute__((noreturn)) endaborted(void)
{
	static const char aborted[] = GBA_ENDED "abort() was called.";
	const char *line = __gba_assertionlength ? __gba_assertion : aborted;
	unsigned length = __gba_assertionlength ? __gba_assertionlength : sizeof aborted - 1;
	unsigned i;
	flushstreams();
	for (i = 0; i < length; i++)
		GBA_LOG_TEXT[i] = line[i];
	__gba_end(length, GBA_LOG_ERROR | GBA_LOG_SEND);
}

/* As the C standard has it, abort() raises SIGABRT first, so that a handler the program
   installed runs; when there is none, or it returns, the program ends here. */
void abort(void)
{
	raise(SIGABRT);
	endaborted();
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
	__gba_end(__gba_put(line, __gba_putnumber(line, __gba_put(line, 0, GBA_ENDED "signal "), sig),
			    "."),
		  GBA_LOG_ERROR | GBA_LOG_SEND);
}

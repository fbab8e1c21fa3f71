/* QuorvelGBA toolchain - libgbasys: __assert_func and __assert, what picolibc's assert()
   calls when its expression is false. The line "FILE:LINE: FUNCTION: assertion failed:
   EXPRESSION" is put together here and the end goes through abort(), as the C standard
   says; abort() (end.c) sends it as the program's last line. In a file of its own, so that
   a link that wraps abort (ld's --wrap=abort, as the torture tests do) gets this call too. */
#include <stdlib.h>

#include "libgbasys.h"

void __assert_func(const char *file, int line, const char *function, const char *expression)
{
	volatile char *text = __gba_assertion;
	unsigned at = __gba_put(text, 0, GBA_ENDED);
	at = __gba_putnumber(text, __gba_put(text, __gba_put(text, at, file), ":"), line);
	at = __gba_put(text, at, ": ");
	if (function)
		at = __gba_put(text, __gba_put(text, at, function), ": ");
	__gba_assertionlength = __gba_put(text, __gba_put(text, at, "assertion failed: "),
					  expression);
	abort();
}

void __assert(const char *file, int line, const char *expression)
{
	__assert_func(file, line, NULL, expression);
}

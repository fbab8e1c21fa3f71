/* QuorvelGBA tests - how a torture program ended, kept where the torture test reads it. The
   program is linked with main, _exit and abort wrapped (ld's --wrap): returning from main,
   exit() (which ends in _exit once the atexit functions have run) and abort() each record
   the end and its status, then wait there. */
#include <stdlib.h>

/* One of these once the program has ended; anything else while it runs (before the
   start-up code has cleared it, that is what the memory held at power-on). */
#define ended 0x456E6421   /* "!dnE" */
#define aborted 0x41627421 /* "!tbA" */
volatile int torture_end;
volatile int torture_status;

int __real_main(int argc, char **argv);

static void __attribute__((noreturn)) finish(int how, int status)
{
	torture_status = status;
	torture_end = how;
	for (;;)
		;
}

int __wrap_main(int argc, char **argv)
{
	finish(ended, __real_main(argc, argv));
}

void __wrap__exit(int status)
{
	finish(ended, status);
}

void __wrap_abort(void)
{
	finish(aborted, 0);
}

/* QuorvelGBA toolchain - libgbasys: the debug log of the mGBA emulator, where stdout, stderr
   and the line that says how a program ended go. Its registers:
     0x04FFF780 (16 bits)  write 0xC0DE to enable it; it then reads back 0x1DEA
     0x04FFF600            the message, 256 bytes, NUL-terminated
     0x04FFF700 (16 bits)  level | 0x100 sends the message
   Where the log is not there (hardware, other emulators) nothing answers the enable write,
   and nothing takes the messages; whether it is there is asked once. */
#include "libgbasys.h"

#define LOG_ENABLE (*(volatile unsigned short *)0x04FFF780)
#define LOG_FLAGS (*(volatile unsigned short *)0x04FFF700)

/* 0 before the first question, then 1 when the log is there and 2 when it is not. */
static unsigned char present;

int __gba_logpresent(void)
{
	if (present == 0) {
		LOG_ENABLE = 0xC0DE;
		present = LOG_ENABLE == 0x1DEA ? 1 : 2;
	}
	return present == 1;
}

/* Without the log, writing its registers does nothing: asking first is left to the
   streams, which drop their text before they gather it, and a program's end, which sends
   one line, does without it. */
void __gba_logsend(unsigned length, unsigned level)
{
	LOG_ENABLE = 0xC0DE;
	GBA_LOG_TEXT[length] = '\0';
	LOG_FLAGS = level | GBA_LOG_SEND;
}

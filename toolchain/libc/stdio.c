/* QuorvelGBA toolchain - libgbasys: stdin, stdout and stderr of a GBA program.

   stdout and stderr write to the debug log of the mGBA emulator, one log message per line,
   stdout at level info and stderr at level error. The log's registers:
     0x04FFF780 (16 bits)  write 0xC0DE to enable it; it then reads back 0x1DEA
     0x04FFF600            the message, 256 bytes, NUL-terminated
     0x04FFF700 (16 bits)  level | 0x100 sends the message
   A line is gathered in RAM and sent when it ends, when fflush is called, when the other
   stream starts writing, or in pieces of 255 characters when it is longer than that; the
   end of a line sent early that way adds no empty message. Where the log is not there
   (hardware, other emulators) the text is dropped at once: whether it is there is asked
   once, at the first output. stdin has no device behind it: reading it gives end-of-file.

   The three streams are weak definitions: a program that defines its own stdin, stdout or
   stderr gets that one instead. */
#include <stdio.h>

#define LOG_ENABLE (*(volatile unsigned short *)0x04FFF780)
#define LOG_FLAGS (*(volatile unsigned short *)0x04FFF700)
#define LOG_TEXT ((volatile char *)0x04FFF600)
#define LOG_TEXT_SIZE 256
#define LOG_SEND 0x100
#define LOG_LEVEL_ERROR 1
#define LOG_LEVEL_INFO 3

/* One line being gathered, shared by both streams; `level` says whose it is. */
static char line[LOG_TEXT_SIZE - 1];
static unsigned short length;
static unsigned char level;
/* Bit 1 << level: that stream's line was sent before it ended. */
static unsigned char early;
/* 0 before the first output, then 1 when the log is there and 2 when it is not. */
static unsigned char present;

static int logpresent(void)
{
	if (present == 0) {
		LOG_ENABLE = 0xC0DE;
		present = LOG_ENABLE == 0x1DEA ? 1 : 2;
	}
	return present == 1;
}

static void sendline(void)
{
	unsigned i;
	for (i = 0; i < length; i++)
		LOG_TEXT[i] = line[i];
	LOG_TEXT[length] = '\0';
	LOG_FLAGS = level | LOG_SEND;
	length = 0;
}

/* Sends the line gathered so far before its end. */
static void sendearly(void)
{
	early |= 1 << level;
	sendline();
}

static int logput(char c, unsigned char streamlevel)
{
	if (!logpresent())
		return (unsigned char)c;
	if (length > 0 && level != streamlevel)
		sendearly();
	level = streamlevel;
	if (c == '\n') {
		if (length > 0 || !(early & (1 << level)))
			sendline();
		early &= ~(1 << level);
		return '\n';
	}
	line[length++] = c;
	if (length == sizeof line)
		sendearly();
	return (unsigned char)c;
}

static int logflush(unsigned char streamlevel)
{
	if (length > 0 && level == streamlevel)
		sendearly();
	return 0;
}

static int output(char c, FILE *stream)
{
	(void)stream;
	return logput(c, LOG_LEVEL_INFO);
}

static int outputflush(FILE *stream)
{
	(void)stream;
	return logflush(LOG_LEVEL_INFO);
}

static int error(char c, FILE *stream)
{
	(void)stream;
	return logput(c, LOG_LEVEL_ERROR);
}

static int errorflush(FILE *stream)
{
	(void)stream;
	return logflush(LOG_LEVEL_ERROR);
}

static int noinput(FILE *stream)
{
	(void)stream;
	return _FDEV_EOF;
}

static FILE outstream = FDEV_SETUP_STREAM(output, NULL, outputflush, _FDEV_SETUP_WRITE);
static FILE errstream = FDEV_SETUP_STREAM(error, NULL, errorflush, _FDEV_SETUP_WRITE);
static FILE instream = FDEV_SETUP_STREAM(NULL, noinput, NULL, _FDEV_SETUP_READ);

FILE *const stdout __attribute__((weak)) = &outstream;
FILE *const stderr __attribute__((weak)) = &errstream;
FILE *const stdin __attribute__((weak)) = &instream;

/* QuorvelGBA toolchain - libgbasys: stdin, stdout and stderr of a GBA program.

   stdout and stderr write to mGBA's debug log (mgbalog.c), one message per line, stdout at
   level warning and stderr at level error, the levels mGBA-Qt's log window shows unless
   told otherwise. A line is gathered in the log's buffer and sent when it ends, when
   fflush is called, when the other stream starts writing, when the program ends, or in
   pieces of 255 characters when it is longer than that; the end of a line sent early that
   way adds no empty message. Where the log is not there the text is dropped at once. stdin
   has no device behind it: reading it gives end-of-file.

   A text console on the screen (gbalibs's) takes stdout's characters instead of the log
   once it calls __gba_setstdoutsink; stderr stays with the log.

   The three streams are weak definitions: a program that defines its own stdin, stdout or
   stderr gets that one instead. */
#include "libgbasys.h"

/* An output stream of the log: a stdio stream and the level its lines go out at. */
struct logstream {
	FILE file;
	unsigned char level;
};

/* One line being gathered in the log's own buffer, shared by both streams; `level` says
   whose it is. */
static unsigned short length;
static unsigned char level;
/* Bit 1 << level: that stream's line was sent before it ended. */
static unsigned char early;

static void sendline(void)
{
	__gba_logsend(length, level);
	length = 0;
}

/* Sends the line gathered so far before its end. */
static void sendearly(void)
{
	early |= 1 << level;
	sendline();
}

/* Where stdout's characters go instead of the log; NULL while they go to the log. */
static void (*stdoutsink)(char c);

void __gba_setstdoutsink(void (*sink)(char c))
{
	if (length > 0 && level == GBA_LOG_WARN)
		sendearly();
	stdoutsink = sink;
}

static int logput(char c, FILE *stream)
{
	unsigned char streamlevel = ((struct logstream *)stream)->level;
	if (streamlevel == GBA_LOG_WARN && stdoutsink) {
		stdoutsink(c);
		return (unsigned char)c;
	}
	if (!__gba_logpresent())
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
	GBA_LOG_TEXT[length++] = c;
	if (length == GBA_LOG_LENGTH)
		sendearly();
	return (unsigned char)c;
}

static int logflush(FILE *stream)
{
	if (length > 0 && level == ((struct logstream *)stream)->level)
		sendearly();
	return 0;
}

void __gba_logflushstreams(void)
{
	if (length > 0)
		sendearly();
}

static int noinput(FILE *stream)
{
	(void)stream;
	return _FDEV_EOF;
}

static struct logstream outstream = {
	FDEV_SETUP_STREAM(logput, NULL, logflush, _FDEV_SETUP_WRITE), GBA_LOG_WARN
};
static struct logstream errstream = {
	FDEV_SETUP_STREAM(logput, NULL, logflush, _FDEV_SETUP_WRITE), GBA_LOG_ERROR
};
static FILE instream = FDEV_SETUP_STREAM(NULL, noinput, NULL, _FDEV_SETUP_READ);

FILE *const stdout __attribute__((weak)) = &outstream.file;
FILE *const stderr __attribute__((weak)) = &errstream.file;
FILE *const stdin __attribute__((weak)) = &instream;

/* QuorvelGBA toolchain - libgbasys: the operating-system calls the C library makes, for a
   machine that has none. The GBA has no files, no processes and no clock:
   - _exit (exitline.S), getpid and kill (end.c) are the end of a program;
   - time() and clock() say that the time is not known ((time_t)-1 and (clock_t)-1);
   - write() to descriptors 1 and 2 goes to stdout and stderr, read() of 0 is at its end,
     and every other descriptor, and open(), fail with errno set.
   write() is in a file of its own: it brings stdio in. */
#include <errno.h>
#include <fcntl.h>
#include <sys/time.h>
#include <sys/times.h>
#include <unistd.h>

int gettimeofday(struct timeval *restrict tv, void *restrict tz)
{
	(void)tv;
	(void)tz;
	errno = ENOSYS;
	return -1;
}

clock_t times(struct tms *buffer)
{
	(void)buffer;
	errno = ENOSYS;
	return (clock_t)-1;
}

int open(const char *path, int flags, ...)
{
	(void)path;
	(void)flags;
	errno = ENOENT;
	return -1;
}

int close(int fd)
{
	(void)fd;
	errno = EBADF;
	return -1;
}

ssize_t read(int fd, void *buffer, size_t count)
{
	(void)buffer;
	(void)count;
	if (fd == 0)
		return 0;
	errno = EBADF;
	return -1;
}

off_t lseek(int fd, off_t offset, int whence)
{
	(void)fd;
	(void)offset;
	(void)whence;
	errno = EBADF;
	return -1;
}

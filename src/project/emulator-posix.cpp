// QuorvelGBA project - starting the emulator after a build: detached, in a session of its own.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "names/visible.h"
#include "project/project.h"

extern char** environ;

namespace {

// Tried in order when QUORVELGBA_EMULATOR is not set: mGBA, then whatever the desktop opens
// a .gba file with.
constexpr const char* emulators[] = {"mgba-qt", "xdg-open"};

// In the go-between child: starts `program` with the ROM as its one argument, in a session
// of its own, with no terminal, stdio on /dev/null and default signals, so that nothing of
// the tool's terminal, keys or signals reaches it. Returns 0 or the error.
int spawnsession(const char* program, const std::string& rom) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (int error = posix_spawn_file_actions_init(&actions)) return error;
  if (int error = posix_spawnattr_init(&attributes)) {
    posix_spawn_file_actions_destroy(&actions);
    return error;
  }
  int error = 0;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO && error == 0; ++fd) {
    error = posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                             fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  }
  // The tool ignores SIGPIPE for itself; the emulator gets the default back, and no mask.
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
#ifdef POSIX_SPAWN_SETSID
  flags |= POSIX_SPAWN_SETSID;
#else
  if (error == 0 && setsid() < 0) error = errno;
#endif
  if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &defaults);
  if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &none);
  if (error == 0) error = posix_spawnattr_setflags(&attributes, flags);
  if (error == 0) {
    std::string name = program;
    std::string path = rom;
    char* argv[] = {name.data(), path.data(), nullptr};
    pid_t emulator;
    error = posix_spawnp(&emulator, program, &actions, &attributes, argv, environ);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

// Starts `program` on the ROM and returns at once: 0, or the error that kept it from
// starting. The emulator is never the tool's own child. A go-between child, forked here
// since posix_spawn cannot leave a program parentless, starts it and ends at once, so the
// emulator is adopted by init: it cannot linger as the tool's zombie while the tool waits
// at its closing prompt, and the tool never waits for it.
int startdetached(const char* program, const std::string& rom) {
  int report[2];
  if (pipe(report) != 0) return errno;
  // The emulator must not get the pipe's writing end: the tool would read until it ended.
  pid_t between = -1;
  if (fcntl(report[0], F_SETFD, FD_CLOEXEC) == 0 && fcntl(report[1], F_SETFD, FD_CLOEXEC) == 0) {
    between = fork();
  }
  if (between < 0) {
    int error = errno;
    close(report[0]);
    close(report[1]);
    return error;
  }
  if (between == 0) {
    // No signal of the tool's handlers may run here; the emulator gets an empty mask.
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, nullptr);
    close(report[0]);
    int error = spawnsession(program, rom);
    if (write(report[1], &error, sizeof error) != static_cast<ssize_t>(sizeof error)) {
      // The tool then reads no answer, and says so.
    }
    _exit(0);
  }
  close(report[1]);
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  if (got != static_cast<ssize_t>(sizeof error)) error = got < 0 ? errno : ECHILD;
  close(report[0]);
  while (waitpid(between, nullptr, 0) < 0 && errno == EINTR) {
  }
  return error;
}

void complain(const std::string& text) { std::fprintf(stderr, "QuorvelGBA: %s\n", text.c_str()); }

}  // namespace

bool startemulator(const char* rom) {
  // By its full path, so that the emulator's own list of recent files names the real file.
  std::error_code failed;
  std::filesystem::path full = std::filesystem::absolute(rom, failed);
  std::string path = failed ? std::string(rom) : full.string();
  std::fflush(stdout);
  const char* setting = std::getenv("QUORVELGBA_EMULATOR");
  if (setting != nullptr && *setting != '\0') {
    int error = startdetached(setting, path);
    if (error == 0) return true;
    complain("cannot start the emulator '" + visible(setting) +
             "' that QUORVELGBA_EMULATOR names: " + std::strerror(error));
    return false;
  }
  for (const char* emulator : emulators) {
    int error = startdetached(emulator, path);
    if (error == 0) return true;
    if (error != ENOENT) {
      complain(std::string("cannot start the emulator '") + emulator +
               "': " + std::strerror(error));
      return false;
    }
  }
  complain(std::string("no emulator to start ") + rom +
           " in: neither mgba-qt nor xdg-open is found through PATH; install mgba-qt, or set "
           "QUORVELGBA_EMULATOR to the emulator's program");
  return false;
}

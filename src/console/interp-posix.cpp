// QuorvelGBA console - the POSIX stand-in for cmd.exe: del, cls, pause and programs.
#include "console/interp-posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "console/console.h"
#include "console/terminal-posix.h"

extern char** environ;

namespace {

bool isspaceortab(char c) { return c == ' ' || c == '\t'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameword(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool isdrivepath(std::string_view word) {
  return word.size() >= 3 && ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z')) &&
         word[1] == ':' && word[2] == '\\';
}

void complain(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

// cmd's words and status for a command that names no program it can find.
int notrecognized(const std::string& command) {
  complain("'" + command +
           "' is not recognized as an internal or external command, operable program or "
           "batch file.");
  return 9009;
}

}  // namespace

parsedline parseline(std::string_view line) {
  parsedline parsed;
  std::string word;
  bool inword = false;
  bool quoted = false;
  auto endword = [&] {
    if (inword) parsed.words.push_back(word);
    word.clear();
    inword = false;
  };
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == '"') {
      quoted = !quoted;
      inword = true;
      ++i;
    } else if (quoted) {
      word += c;
      ++i;
    } else if (isspaceortab(c)) {
      endword();
      ++i;
    } else if (c == '>') {
      // A lone 1 or 2 right before the '>' names the stream, as in 2>nul.
      int stream = 1;
      if (inword && (word == "1" || word == "2")) {
        stream = word[0] - '0';
        word.clear();
        inword = false;
      }
      endword();
      ++i;
      if (i < line.size() && line[i] == '>') ++i;
      while (i < line.size() && isspaceortab(line[i])) ++i;
      std::size_t start = i;
      while (i < line.size() && !isspaceortab(line[i]) && line[i] != '>' && line[i] != '<' &&
             line[i] != '|' && line[i] != '&') {
        ++i;
      }
      std::string_view target = line.substr(start, i - start);
      if (!sameword(target, "nul")) {
        parsed.error = "Only redirection to nul is understood here: " + std::string(line);
        return parsed;
      }
      (stream == 1 ? parsed.stdoutnul : parsed.stderrnul) = true;
    } else if (c == '<' || c == '|' || c == '&') {
      parsed.error = std::string("'") + c + "' is not understood here: " + std::string(line);
      return parsed;
    } else {
      word += c;
      inword = true;
      ++i;
    }
  }
  endword();
  return parsed;
}

bool wildmatch(std::string_view pattern, std::string_view name) {
  // Iterative match with one back-track point: the last '*' seen.
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string mapdrive(const std::string& word, const std::string& drivec) {
  if (!isdrivepath(word) || lower(word[0]) != 'c' || drivec.empty()) return word;
  std::string mapped = drivec;
  if (!mapped.empty() && mapped.back() == '/') mapped.pop_back();
  for (std::size_t i = 2; i < word.size(); ++i) mapped += word[i] == '\\' ? '/' : word[i];
  return mapped;
}

std::string findexecutable(const char* argv0, const char* path, const char* procexe) {
  char exe[PATH_MAX];
  ssize_t size = readlink(procexe, exe, sizeof exe - 1);
  if (size > 0) return std::string(exe, static_cast<std::size_t>(size));
  if (argv0 == nullptr || *argv0 == '\0') return {};
  // Made absolute with its links resolved, as /proc/self/exe names it.
  auto program = [](const std::string& candidate) -> std::string {
    char full[PATH_MAX];
    struct stat info;
    if (realpath(candidate.c_str(), full) == nullptr || stat(full, &info) != 0 ||
        !S_ISREG(info.st_mode) || access(full, X_OK) != 0) {
      return {};
    }
    return full;
  };
  if (std::strchr(argv0, '/') != nullptr) return program(argv0);
  std::string_view folders = path != nullptr ? path : "";
  while (!folders.empty()) {
    std::size_t end = std::min(folders.find(':'), folders.size());
    std::string_view folder = folders.substr(0, end);
    folders.remove_prefix(std::min(end + 1, folders.size()));
    // An empty or relative entry names a folder of the project, and the project's own
    // files never stand for the installation.
    if (folder.empty() || folder.front() != '/') continue;
    std::string found = program(std::string(folder) + '/' + argv0);
    if (!found.empty()) return found;
  }
  return {};
}

namespace {

// The running program's own file, found once at start (see findtoolchain).
std::string& installedas() {
  static std::string exe;
  return exe;
}

// QUORVELGBA_DRIVE_C when it is set and not empty, else null.
const char* drivecsetting() {
  const char* configured = std::getenv("QUORVELGBA_DRIVE_C");
  return configured != nullptr && *configured != '\0' ? configured : nullptr;
}

}  // namespace

std::string drivecfolder() {
  // A relative setting would name a folder inside each project, which would then supply
  // its own toolchain: it names no drive C at all.
  if (const char* configured = drivecsetting()) {
    return *configured == '/' ? configured : std::string();
  }
  std::string exe = installedas().empty() ? findexecutable(nullptr, nullptr) : installedas();
  if (exe.empty()) return {};
  std::filesystem::path bin(exe);
  return (bin.parent_path().parent_path() / "lib" / "quorvelgba" / "c").string();
}

bool findtoolchain(const char* argv0) {
  if (const char* configured = drivecsetting()) {
    if (*configured == '/') return true;
    complain(std::string("QuorvelGBA: QUORVELGBA_DRIVE_C must name its folder from /, not '") +
             configured + "', which would be a folder inside each project");
    return false;
  }
  installedas() = findexecutable(argv0, std::getenv("PATH"));
  if (!installedas().empty()) return true;
  complain(std::string("QuorvelGBA: cannot tell where this program is installed (") +
           "/proc/self/exe cannot be read, and '" + (argv0 != nullptr ? argv0 : "") +
           "' is found neither as a path nor through PATH), so neither where its "
           "toolchain is; set QUORVELGBA_DRIVE_C to the folder that stands for drive C");
  return false;
}

int deletematching(const std::vector<std::string>& patterns) {
  for (const std::string& pattern : patterns) {
    if (pattern.find_first_of("/\\:") != std::string::npos) {
      complain("The filename, directory name, or volume label syntax is incorrect.");
      continue;
    }
    DIR* dir = opendir(".");
    if (dir == nullptr) {
      complain(std::string("del: cannot read the current folder: ") + std::strerror(errno));
      continue;
    }
    // Names are gathered first so that deleting never disturbs the listing, and taken in
    // name order, case ignored, as an NTFS folder lists them.
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
      std::string_view name = entry->d_name;
      if (name != "." && name != ".." && wildmatch(pattern, name)) names.emplace_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                          [](char x, char y) { return lower(x) < lower(y); });
    });
    int fd = dirfd(dir);
    bool found = false;
    std::error_code ignored;
    std::filesystem::path here = std::filesystem::current_path(ignored);
    for (const std::string& name : names) {
      // A link is judged by itself, never by its target: its own mode grants everything.
      struct stat info;
      if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) continue;
      found = true;
      // A file whose own mode grants no write is read-only, and cmd's del keeps it. The
      // mode decides, not access(2), which lets root write anything. Like cmd, name the
      // file on one line and the refusal on the next, both on stderr so that del's >nul
      // does not hide which file was kept.
      if (S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        complain((here / name).string());
        complain("Access is denied.");
        continue;
      }
      if (unlinkat(fd, name.c_str(), 0) != 0) {
        complain("Could not delete " + name + ": " + std::strerror(errno));
      }
    }
    closedir(dir);
    if (!found) complain("Could Not Find " + (here / pattern).string());
  }
  return 0;
}

namespace {

// How long the rest of a key's bytes may take: a terminal sends them all at once, so a lone
// ESC (or a stray lead byte) is told apart from the start of a sequence by the time.
constexpr int keyrestms = 100;

// One byte of stdin; -1 at end of input, on an error, or when `timeoutms` (>= 0) passes.
int readbyte(int timeoutms) {
  if (timeoutms >= 0) {
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    int got;
    do {
      got = poll(&ready, 1, timeoutms);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return -1;
  }
  unsigned char byte = 0;
  ssize_t got;
  do {
    got = read(STDIN_FILENO, &byte, 1);
  } while (got < 0 && errno == EINTR);
  return got == 1 ? byte : -1;
}

// The continuation bytes that a UTF-8 lead byte announces.
void readcontinuation(int lead) {
  int more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 && lead <= 0xEF ? 2
           : lead >= 0xC2 && lead <= 0xDF ? 1 : 0;
  for (int i = 0; i < more; ++i) {
    int next = readbyte(keyrestms);
    if (next < 0x80 || next > 0xBF) return;
  }
}

// Reads one key press: a byte, a whole UTF-8 character, or a whole escape sequence (CSI
// `ESC [` parameters and a final byte, `ESC O` and one byte, or ESC before a character, as
// Alt sends it). Returns its first byte, or -1 at end of input.
int readkey() {
  int first = readbyte(-1);
  if (first != 0x1B) {
    if (first >= 0) readcontinuation(first);
    return first;
  }
  int next = readbyte(keyrestms);
  if (next == '[') {
    // Parameter and intermediate bytes run up to the final byte, 0x40 to 0x7E. The Linux
    // console's F1 to F5 send one more '[' first.
    int c = readbyte(keyrestms);
    if (c == '[') c = readbyte(keyrestms);
    for (int count = 0; c >= 0x20 && c <= 0x3F && count < 32; ++count) c = readbyte(keyrestms);
  } else if (next == 'O') {
    readbyte(keyrestms);
  } else if (next >= 0) {
    readcontinuation(next);
  }
  return first;
}

}  // namespace

int pauseforkey(bool quiet) {
  auto prompt = [quiet] {
    if (!quiet) {
      std::fputs("Press any key to continue . . . ", stdout);
      std::fflush(stdout);
    }
  };
  termios saved;
  bool raw = false;
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
    // One keystroke, no echo, no Enter. Signals are off while waiting so that Ctrl-C
    // arrives as a key; the terminal is restored before it is acted on. The mode is set
    // before the prompt shows, so that no key pressed at the prompt is echoed.
    termios single = saved;
    single.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    single.c_cc[VMIN] = 1;
    single.c_cc[VTIME] = 0;
    raw = tcsetattr(STDIN_FILENO, TCSANOW, &single) == 0;
    // Without single-key mode the prompt still works: a line ends it.
    if (!raw) complain(std::string("tcsetattr: ") + std::strerror(errno));
  }
  prompt();
  int key = readkey();
  if (raw) {
    if (tcsetattr(STDIN_FILENO, TCSANOW, &saved) != 0) {
      complain(std::string("tcsetattr: ") + std::strerror(errno));
    }
    if ((saved.c_lflag & ISIG) && key == saved.c_cc[VINTR]) {
      std::fputs("^C\n", stdout);
      std::fflush(stdout);
      raise(SIGINT);
    }
  }
  if (!quiet) {
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  return 0;
}

int clearscreen() {
  if (terminalescapes() != escapes::none) {
    // Home, erase the screen (in the current colour), erase the scroll-back.
    std::fputs("\x1b[H\x1b[2J\x1b[3J", stdout);
    // The screen keeps the colour it was cleared in; what comes next, the shell's prompt
    // after the final clear among it, is drawn in the terminal's own colours again.
    if (terminalescapes() == escapes::all) std::fputs("\x1b[0m", stdout);
    std::fflush(stdout);
  }
  return 0;
}

namespace {

// Fills in how a command starts: its nul redirections, default SIGPIPE, no blocked
// signal, and a process group of its own, so that a signal passed on reaches every
// process it starts. Returns 0, or the error with the failed call's name in `call`.
int preparespawn(const parsedline& line, posix_spawn_file_actions_t* actions,
                 posix_spawnattr_t* attr, const char** call) {
  int error = 0;
  auto step = [&](const char* name, int result) {
    if (error == 0 && result != 0) {
      error = result;
      *call = name;
    }
  };
  if (line.stdoutnul) {
    step("posix_spawn_file_actions_addopen",
         posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0));
  }
  if (line.stderrnul) {
    step("posix_spawn_file_actions_addopen",
         posix_spawn_file_actions_addopen(actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0));
  }
  // The tool ignores SIGPIPE for itself; a program gets the default.
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&none);
  step("posix_spawnattr_setsigdefault", posix_spawnattr_setsigdefault(attr, &defaults));
  step("posix_spawnattr_setsigmask", posix_spawnattr_setsigmask(attr, &none));
  step("posix_spawnattr_setpgroup", posix_spawnattr_setpgroup(attr, 0));
  step("posix_spawnattr_setflags",
       posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                          POSIX_SPAWN_SETPGROUP));
  return error;
}

// What a shell says when an existing file cannot run for want of a file: its #!
// interpreter, or for a binary its loader, is missing.
std::string missingreason(const std::string& program, const std::string& path, int error) {
  std::string reason = program + ": ";
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char first[256] = {};
    bool script = std::fgets(first, sizeof first, file) != nullptr && first[0] == '#' &&
                  first[1] == '!';
    std::fclose(file);
    if (script) {
      std::string_view rest(first + 2);
      std::size_t from = rest.find_first_not_of(" \t");
      std::size_t to = rest.find_first_of(" \t\r\n", from);
      if (from == std::string_view::npos) from = to = rest.size();
      reason += std::string(rest.substr(from, to - from)) + ": bad interpreter: ";
    }
  }
  return reason + std::strerror(error);
}

}  // namespace

int runprogram(const parsedline& line, const std::string& drivec) {
  const std::string& program = line.words.front();
  std::vector<std::string> args;
  args.reserve(line.words.size());
  for (const std::string& word : line.words) args.push_back(mapdrive(word, drivec));
  std::string path = args.front();
  bool named = path.find_first_of("/\\") != std::string::npos;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  int failed = posix_spawn_file_actions_init(&actions);
  if (failed != 0) {
    complain(std::string("posix_spawn_file_actions_init: ") + std::strerror(failed));
    return 1;
  }
  failed = posix_spawnattr_init(&attr);
  if (failed != 0) {
    posix_spawn_file_actions_destroy(&actions);
    complain(std::string("posix_spawnattr_init: ") + std::strerror(failed));
    return 1;
  }
  const char* setup = nullptr;  // the set-up call that failed
  failed = preparespawn(line, &actions, &attr, &setup);
  pid_t pid = 0;
  if (failed == 0) {
    // Held until the command's group is known, a signal is either acted on before the
    // command starts or passed on to it, never lost between the two.
    holdsignals(true);
    failed = named ? posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ)
                   : posix_spawnp(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    if (failed == 0) passsignalsto(pid);
    holdsignals(false);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (setup != nullptr) {
    complain(std::string(setup) + ": " + std::strerror(failed));
    return 1;
  }
  if (failed == ENOENT && named && access(path.c_str(), F_OK) == 0) {
    complain(missingreason(program, path, failed));
    return 126;
  }
  if (failed == ENOENT || failed == ENOTDIR) {
    return notrecognized(program);
  }
  if (failed == EACCES) {
    complain("Access is denied: '" + program + "'");
    return 1;
  }
  if (failed != 0) {
    complain("posix_spawn " + path + ": " + std::strerror(failed));
    return 1;
  }
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  int waiterror = errno;
  passsignalsto(0);
  // A signal passed on to the command ends the run too, now that the command is done.
  if (int sig = passedsignal()) endbysignal(sig);
  if (waited < 0) {
    complain(std::string("waitpid: ") + std::strerror(waiterror));
    return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    int sig = WTERMSIG(status);
    // As a shell does: an interrupt or a broken pipe speaks for itself.
    if (sig != SIGINT && sig != SIGPIPE) {
      complain(std::string(strsignal(sig)) + (WCOREDUMP(status) ? " (core dumped)" : ""));
    }
    return 128 + sig;
  }
  return 1;
}

int interpret(const char* line) {
  parsedline parsed = parseline(line);
  if (!parsed.error.empty()) {
    complain(parsed.error);
    return 1;
  }
  if (parsed.words.empty()) return 0;
  const std::string& verb = parsed.words.front();
  if (sameword(verb, "del") || sameword(verb, "erase")) {
    if (parsed.words.size() < 2) {
      complain("The syntax of the command is incorrect.");
      return 1;
    }
    return deletematching({parsed.words.begin() + 1, parsed.words.end()});
  }
  if (sameword(verb, "cls")) return parsed.stdoutnul ? 0 : clearscreen();
  if (sameword(verb, "pause")) return pauseforkey(parsed.stdoutnul);
  // A drive path that maps to no folder names no program here. Run as it stands it would
  // be a path into the project folder, whose own files would then run as the toolchain.
  std::string drivec = drivecfolder();
  if (isdrivepath(mapdrive(verb, drivec))) {
    return notrecognized(verb);
  }
  return runprogram(parsed, drivec);
}

// QuorvelGBA project - finding drive C, and so the toolchain, from where the program is.
#include "project/toolchain-posix.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "names/visible.h"
#include "project/project.h"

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

// The setting and the program's name may hold any byte; none reaches the terminal raw.
void complain(const std::string& text) { std::fprintf(stderr, "%s\n", visible(text).c_str()); }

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

namespace {

// The toolchain is there when its compiler is: without it every stage would fail "not
// recognized", after the clean-up had deleted the ROMs and saves for nothing. Where drive C
// was looked for beside the program (copied alone, say), the line tells how to name another.
bool toolchainthere(bool beside) {
  std::string devkit = drivecfolder() + "/devkitadv";
  struct stat info;
  if (stat((devkit + "/bin/gcc").c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
  complain("QuorvelGBA: the toolchain is missing: no bin/gcc in " + devkit +
           (beside ? "; QUORVELGBA_DRIVE_C names another drive C by its full path" : ""));
  return false;
}

}  // namespace

bool findtoolchain(const char* argv0) {
  if (const char* configured = drivecsetting()) {
    if (*configured == '/') return toolchainthere(false);
    complain(std::string("QuorvelGBA: QUORVELGBA_DRIVE_C must name its folder from /, not '") +
             configured + "', which would be a folder inside each project");
    return false;
  }
  installedas() = findexecutable(argv0, std::getenv("PATH"));
  if (!installedas().empty()) return toolchainthere(true);
  complain(std::string("QuorvelGBA: cannot tell where this program is installed (") +
           "/proc/self/exe cannot be read, and '" + (argv0 != nullptr ? argv0 : "") +
           "' is found neither as a path nor through PATH), so neither where its "
           "toolchain is; set QUORVELGBA_DRIVE_C to the folder that stands for drive C");
  return false;
}

// QuorvelGBA toolchain - finding a command as a POSIX shell does.
#include "searchpath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool runnable(const std::string& path) {
  struct stat info;
  // A folder can pass the X_OK check too, so only a regular file counts; stat follows links, so a
  // link to a program is accepted.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

void defaultsearchpath() {
  const char* path = std::getenv("PATH");
  // The last argument, 1, replaces a PATH that is set but empty; with 0 that empty value would
  // stay.
  if (!path || !*path) setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
}

std::string findcommand(const std::string& name) {
  if (name.find('/') != std::string::npos) return runnable(name) ? name : "";
  const char* path = std::getenv("PATH");
  if (!path) return "";
  const std::string folders = path;
  for (std::size_t start = 0;;) {
    const std::size_t colon = folders.find(':', start);
    // For the last folder colon is npos, and substr cuts the huge length at the end of the string.
    // "/bin:" yields "/bin", then an empty folder, which becomes ".".
    const std::string folder = folders.substr(start, colon - start);
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (runnable(candidate)) return candidate;
    if (colon == std::string::npos) return "";
    start = colon + 1;
  }
}

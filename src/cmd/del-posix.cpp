// QuorvelGBA cmd - del: the matching files of the current folder, never more.
#include "cmd/del-posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cmd/complain.h"
#include "names/wildmatch.h"

namespace {

// Deletes one entry of the folder `fd` if it is a file del may take; true when it is one
// (deleted or kept as read-only), false when there is no file of that name.
bool deleteone(int fd, const std::string& name, const std::filesystem::path& here) {
  // A link is judged by itself, never by its target: its own mode grants everything.
  struct stat info;
  if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return false;
  // A file whose own mode grants no write is read-only, and cmd's del keeps it. The mode
  // decides, not access(2), which lets root write anything. Like cmd, name the file on one
  // line and the refusal on the next, both on stderr so that del's >nul does not hide which
  // file was kept.
  if (S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    complain((here / name).string());
    complain("Access is denied.");
    return true;
  }
  if (unlinkat(fd, name.c_str(), 0) != 0) {
    complain("Could not delete " + name + ": " + std::strerror(errno));
  }
  return true;
}

}  // namespace

int deletematching(const std::vector<std::string>& patterns) {
  std::error_code ignored;
  std::filesystem::path here = std::filesystem::current_path(ignored);
  for (const std::string& pattern : patterns) {
    if (pattern.find_first_of("/\\:") != std::string::npos) {
      complain("The filename, directory name, or volume label syntax is incorrect.");
      continue;
    }
    DIR* dir = opendir(".");
    if (dir == nullptr) {
      // A folder that may be written but not listed still gives up a file by its name.
      if (errno == EACCES && pattern.find_first_of("*?") == std::string::npos) {
        if (!deleteone(AT_FDCWD, pattern, here)) {
          complain("Could Not Find " + (here / pattern).string());
        }
        continue;
      }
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
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return namebefore(a, b); });
    bool found = false;
    for (const std::string& name : names) found = deleteone(dirfd(dir), name, here) || found;
    closedir(dir);
    if (!found) complain("Could Not Find " + (here / pattern).string());
  }
  return 0;
}

// QuorvelGBA toolchain - a name looked up without regard to case.
#include "casenames.h"

#include <dirent.h>

#include <algorithm>

std::vector<std::string> casevariants(const std::string& folder, const std::string& name) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (candidate != "." && candidate != ".." && candidate.size() == name.size() &&
        std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char b) {
          auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
          return lower(a) == lower(b);
        })) {
      names.push_back(candidate);
    }
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

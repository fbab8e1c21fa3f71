// QuorvelGBA toolchain - a name looked up without regard to case.
#include "casenames.h"

#include <dirent.h>

#include <algorithm>

#include "names/wildmatch.h"

std::vector<std::string> casevariants(const std::string& folder, const std::string& name) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  // A folder that cannot be opened gives an empty list, just as one with no matching name does.
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (candidate != "." && candidate != ".." && samename(candidate, name)) {
      names.push_back(candidate);
    }
  }
  closedir(dir);
  // readdir returns entries in no promised order, so sorting gives the same list for the same
  // folder.
  std::sort(names.begin(), names.end());
  return names;
}

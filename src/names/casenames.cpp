// QuorvelGBA names - a name looked up without regard to case.
#include "names/casenames.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "names/wildmatch.h"

// Scans one folder, keeps the entries that samename accepts and sorts them, since directory
// iteration has no specified order.
std::vector<std::string> casenames(const std::string& folder, const std::string& name) {
  std::vector<std::string> names;
  std::error_code failed;
  std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, failed);
  // The error_code overloads report failure instead of throwing; an error midway ends the loop,
  // and the names gathered so far are returned.
  for (; !failed && entries != std::filesystem::directory_iterator(); entries.increment(failed)) {
    std::string candidate = entries->path().filename().string();
    if (samename(candidate, name)) names.push_back(std::move(candidate));
  }
  std::sort(names.begin(), names.end());
  return names;
}

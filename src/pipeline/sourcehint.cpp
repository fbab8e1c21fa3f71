// QuorvelGBA build - what a folder without main.c holds instead, said in one line.
#include "pipeline/sourcehint.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "names/visible.h"
#include "names/wildmatch.h"

namespace {

namespace fs = std::filesystem;

// Entries read in all, the folder's and its subfolders', so that a folder of a great many
// files costs a moment only; a hint from part of them is still true.
constexpr std::size_t entrybudget = 20000;

bool csource(const std::string& name) {
  return name.size() >= 2 && name[name.size() - 2] == '.' &&
         (name.back() == 'c' || name.back() == 'C');
}

bool endswith(const std::string& name, const char* end) {
  const std::size_t length = std::strlen(end);
  return name.size() > length && name.compare(name.size() - length, length, end) == 0;
}

bool cppsource(const std::string& name) {
  return endswith(name, ".cpp") || endswith(name, ".cc") || endswith(name, ".cxx") ||
         endswith(name, ".c++") || endswith(name, ".CPP");
}

// One entry of a folder: its name, and what it is with links followed.
struct entry {
  std::string name;
  fs::file_type type;
};

// The entries of `folder` while `budget` lasts; none of a folder that cannot be read. The
// type is taken from the folder's listing or a stat, so no special file is ever opened.
std::vector<entry> entries(const fs::path& folder, std::size_t& budget) {
  std::vector<entry> found;
  std::error_code failed;
  fs::directory_iterator it(folder, failed);
  for (; !failed && it != fs::directory_iterator() && budget > 0; it.increment(failed)) {
    --budget;
    std::error_code unknown;
    found.push_back({it->path().filename().string(), it->status(unknown).type()});
  }
  return found;
}

// Whether the subfolder `folder` holds `source` as Windows finds it: a regular file of that
// name, ASCII case ignored.
bool holds(const std::string& folder, const char* source, std::size_t& budget) {
  for (const entry& e : entries(folder, budget)) {
    if (e.type == fs::file_type::regular && samename(e.name, source)) return true;
  }
  return false;
}

// Names joined as a sentence lists them, each shown safely: "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += visible(names[i]);
    if (i + 2 < names.size()) text += ", ";
    if (i + 2 == names.size()) text += " and ";
  }
  return text;
}

}  // namespace

std::string missingsourcehint(const char* source) {
  // Anything by the exact name, or a regular file Windows would open for it, is the
  // source: what is wrong with it is for the compiler's message to say.
  std::error_code failed;
  if (fs::exists(fs::symlink_status(source, failed))) return "";
  std::size_t budget = entrybudget;
  std::vector<std::string> c, cpp, folders;
  for (entry& e : entries(".", budget)) {
    if (e.type == fs::file_type::regular && samename(e.name, source)) return "";
    if (e.type == fs::file_type::regular && csource(e.name)) {
      c.push_back(std::move(e.name));
    } else if (e.type == fs::file_type::regular && cppsource(e.name)) {
      cpp.push_back(std::move(e.name));
    } else if (e.type == fs::file_type::directory) {
      folders.push_back(std::move(e.name));
    }
  }
  // In byte order, so that the line is the same on every run and file system.
  std::sort(c.begin(), c.end());
  std::sort(cpp.begin(), cpp.end());
  if (!c.empty()) {
    return "this folder has " + listed(c) + ": the source file must be named " + source;
  }
  if (!cpp.empty()) {
    return "this folder has " + listed(cpp) + ": the tool builds C, from " + source;
  }
  // Only where the folder holds no source of any kind are its subfolders looked into.
  std::vector<std::string> projects;
  for (const std::string& folder : folders) {
    if (holds(folder, source, budget)) projects.push_back(folder + "/");
  }
  std::sort(projects.begin(), projects.end());
  if (projects.size() == 1) {
    return visible(projects[0]) + " here has a " + source + ": run the tool in that folder";
  }
  if (!projects.empty()) {
    return listed(projects) + " here each have a " + source +
           ": run the tool in one of those folders";
  }
  return "";
}

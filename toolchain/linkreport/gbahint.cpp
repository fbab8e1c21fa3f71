// gbahint - reads a failed link's messages and adds a hint where the folder's shape is the
// cause: a symbol the link misses is defined in a C file of the folder that the build does
// not compile.
//
// Usage: gbahint FOLDER < messages
// Prints one line per such symbol (at most a few) on stdout, nothing otherwise. Exits with
// status 1 when FOLDER or a file in it cannot be read (saying why on stderr), else 0.
#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "files.h"
#include "hints.h"

namespace {

bool cname(const std::string& name) {
  return name.size() > 2 && name[name.size() - 2] == '.' &&
         (name.back() == 'c' || name.back() == 'C');
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "gbahint: usage: gbahint FOLDER < messages\n");
    return 1;
  }
  const std::string folder = argv[1];
  const std::string messages{std::istreambuf_iterator<char>(std::cin),
                             std::istreambuf_iterator<char>()};
  // Nothing to look for: the folder is not read at all.
  if (undefinedsymbols(messages).empty()) return 0;

  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    std::fprintf(stderr, "gbahint: %s: opendir: %s\n", folder.c_str(), std::strerror(errno));
    return 1;
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    if (cname(entry->d_name)) names.push_back(entry->d_name);
  }
  const int readerror = errno;
  closedir(dir);
  if (readerror != 0) {
    std::fprintf(stderr, "gbahint: %s: readdir: %s\n", folder.c_str(), std::strerror(readerror));
    return 1;
  }
  std::sort(names.begin(), names.end());

  int status = 0;
  std::vector<sourcefile> files;
  for (const std::string& name : names) {
    std::vector<unsigned char> text;
    std::string error;
    // An unreadable one (or a folder by such a name) is said, and the others still looked in.
    if (!readwhole(folder + "/" + name, text, error)) {
      std::fprintf(stderr, "gbahint: %s: %s\n", name.c_str(), error.c_str());
      status = 1;
      continue;
    }
    files.push_back({name, std::string(text.begin(), text.end())});
  }
  for (const std::string& line : linkhints(messages, files)) std::fputs(line.c_str(), stdout);
  return std::fflush(stdout) == 0 ? status : 1;
}

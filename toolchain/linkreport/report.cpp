// linkreport - writes a link's build report and finds the hints for a failed one.
#include "report.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "elf32.h"
#include "files.h"
#include "hints.h"
#include "safewrite.h"
#include "summary.h"

namespace {

constexpr std::size_t sourcelimit = 16 << 20;

bool cname(const std::string& name) {
  return name.size() > 2 && name[name.size() - 2] == '.' &&
         (name.back() == 'c' || name.back() == 'C');
}

}  // namespace

std::string reportname(const std::string& elf) {
  const std::size_t slash = elf.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = elf.rfind('.');
  // A name that is all extension (".elf") or has none keeps it whole.
  if (dot == std::string::npos || dot <= start) return elf + ".map";
  return elf.substr(0, dot) + ".map";
}

bool writereport(const std::string& mapfile, const std::string& elf, const std::string& elfname,
                 const std::string& out, std::string& message) {
  const std::string notwritten = "; " + out + " was not written";
  std::string error;
  std::vector<unsigned char> map, image;
  elffile program;
  if (!readwhole(mapfile, map, error)) {
    message = mapfile + ": " + error + notwritten;
    return false;
  }
  if (!readwhole(elf, image, error) || !readelf(image, program, error)) {
    message = elf + ": " + error + notwritten;
    return false;
  }
  const std::string report = formatsummary(elfname, summarize(program)) +
                             "\nThe linker's map:\n\n" + std::string(map.begin(), map.end());
  switch (safewrite::replacefile(out, report, error)) {
    case safewrite::replaced::written:
      return true;
    case safewrite::replaced::kept:
      message = out + " is " + error + ": it was left as it is, without this link's report";
      return false;
    case safewrite::replaced::failed:
      break;
  }
  message = out + ": " + error + notwritten;
  return false;
}

std::vector<std::string> folderhints(const std::string& folder, const std::string& messages,
                                     std::vector<std::string>& problems) {
  // Nothing to look for: the folder is not read at all.
  if (undefinedsymbols(messages).empty()) return {};

  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    problems.push_back(folder + ": opendir: " + std::strerror(errno));
    return {};
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    if (cname(entry->d_name)) names.push_back(entry->d_name);
  }
  const int readerror = errno;
  closedir(dir);
  if (readerror != 0) {
    problems.push_back(folder + ": readdir: " + std::strerror(readerror));
    return {};
  }
  std::sort(names.begin(), names.end());

  std::vector<sourcefile> files;
  for (const std::string& name : names) {
    std::vector<unsigned char> text;
    std::string error;
    // An unreadable one (or a folder, FIFO or device by such a name) is said, and the
    // others still looked in; a source is read up to a size no C file of a GBA program
    // reaches, whatever the file holds.
    if (!readwhole(folder + "/" + name, text, error, sourcelimit)) {
      problems.push_back(name + ": " + error);
      continue;
    }
    files.push_back({name, std::string(text.begin(), text.end())});
  }
  return linkhints(messages, files);
}

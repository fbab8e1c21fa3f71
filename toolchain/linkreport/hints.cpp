// linkreport - reads undefined references out of ld's messages and finds where the folder
// defines them.
#include "hints.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "cdefs.h"
#include "shownames.h"

namespace {

std::string lower(std::string s) {
  // tolower() is undefined for negative values other than EOF, which a plain char above 127 may
  // be; hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool csource(const std::string& name) {
  // A bare ".c" does not count, while "MAIN.C" does.
  return name.size() > 2 && lower(name.substr(name.size() - 2)) == ".c";
}

// The file a message line names before the place in it: "main.c:(.text+0x8): ..." or, with
// debugging information, "main.c:12: ...". ld's own name may come first ("/usr/bin/ld: ").
std::string referringfile(const std::string& line) {
  std::string head = line;
  const std::size_t prefix = head.rfind("ld: ");
  if (prefix != std::string::npos) head = head.substr(prefix + 4);
  // Looks for the first colon followed by "(" or a digit, which steps over a drive letter's: in
  // "C:\src\main.c:12: " the colon after C precedes a backslash, so the one before 12 is taken and
  // the result is "main.c".
  std::size_t colon = 0;
  while ((colon = head.find(':', colon)) != std::string::npos) {
    if (colon + 1 < head.size() &&
        (head[colon + 1] == '(' || std::isdigit(static_cast<unsigned char>(head[colon + 1]))))
      break;
    ++colon;
  }
  // The empty name fails csource(), so the caller drops such a line.
  if (colon == std::string::npos) return "";
  std::string file = head.substr(0, colon);
  const std::size_t slash = file.find_last_of("/\\");
  if (slash != std::string::npos) file = file.substr(slash + 1);
  return file;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> undefinedreferences(const std::string& messages) {
  static const std::string marker = "undefined reference to `";
  std::vector<std::pair<std::string, std::string>> found;
  std::istringstream lines(messages);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const std::size_t start = at + marker.size();
    const std::size_t end = line.find('\'', start);
    if (end == std::string::npos || end == start) continue;
    found.push_back({line.substr(start, end - start), line.substr(0, at)});
  }
  return found;
}

std::vector<undefinedsymbol> undefinedsymbols(const std::string& messages) {
  std::vector<undefinedsymbol> found;
  std::set<std::string> seen;
  for (const auto& [symbol, head] : undefinedreferences(messages)) {
    const std::string source = referringfile(head);
    if (!csource(source) || seen.count(symbol)) continue;
    seen.insert(symbol);
    found.push_back({symbol, source});
  }
  return found;
}

std::vector<std::string> linkhints(const std::string& messages,
                                   const std::vector<sourcefile>& files) {
  const std::vector<undefinedsymbol> missing = undefinedsymbols(messages);
  std::vector<std::string> hints;
  if (missing.empty()) return hints;
  // The sources that were linked are not the ones to suggest; on Windows MAIN.C and main.c
  // are one file.
  std::set<std::string> linked;
  for (const undefinedsymbol& m : missing) linked.insert(lower(m.source));
  std::vector<std::set<std::string>> defined;
  for (const sourcefile& f : files)
    defined.push_back(linked.count(lower(f.name)) ? std::set<std::string>{}
                                                  : filescopedefinitions(f.text));
  for (const undefinedsymbol& m : missing) {
    if (hints.size() == maxhints) break;
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (!defined[i].count(m.symbol)) continue;
      const std::string file = visible(files[i].name), source = visible(m.source);
      std::string line = "`" + visible(m.symbol) + "` is defined in " + file +
                         " in this folder, which is not compiled: only " + source + " is";
      // An #include line is offered only for a name that one can hold as it is.
      if (includable(files[i].name)) line += "; `#include \"" + file + "\"` in " + source;
      hints.push_back(line + "\n");
      break;
    }
  }
  return hints;
}

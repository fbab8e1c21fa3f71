// linkreport - reads missing symbols out of ld's messages and definitions out of sources.
#include "sourcescan.h"

#include <strings.h>

#include <cctype>
#include <sstream>

#include "hints.h"

namespace {

// Reduces undefined references to one entry per symbol, looks for whole names in text, collects
// the names an assembly source declares and matches folder names against a fixed list. The
// assembly reader strips comments first, then splits lines into statements and looks at the first
// word of each. It shares with the name search one test of what may stand in a name. That test
// accepts '.', so ".global" reads as one word and "tiles" is not found in "tiles.bin".
bool identifierchar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.';
}

// `text` without its comments, each comment replaced by a space so lines keep their ends.
std::string uncommented(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) break;
      // Newlines inside the comment are kept, so statements before and after it stay on separate
      // lines.
      for (std::size_t j = i; j < end; ++j)
        if (text[j] == '\n') out += '\n';
      out += ' ';
      i = end + 1;
    } else if (text[i] == '@' || text.compare(i, 2, "//") == 0) {
      const std::size_t end = text.find('\n', i);
      if (end == std::string::npos) break;
      // Stops one short of the newline: the loop's own step lands on it and copies it.
      i = end - 1;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> missingsymbols(const std::string& messages) {
  std::vector<std::string> found;
  std::set<std::string> seen;
  for (const auto& reference : undefinedreferences(messages))
    if (seen.insert(reference.first).second) found.push_back(reference.first);
  return found;
}

bool mentions(const std::string& text, const std::string& name) {
  if (name.empty()) return false;
  // A rejected hit moves the search on by one character. For "map" in "bitmap map", the hit at 3
  // follows a 't' and fails, and the one at 7 matches.
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    if ((at == 0 || !identifierchar(text[at - 1])) &&
        (end == text.size() || !identifierchar(text[end])))
      return true;
  }
  return false;
}

std::set<std::string> asmdefinitions(const std::string& text) {
  std::set<std::string> names;
  std::istringstream lines(uncommented(text));
  std::string line;
  while (std::getline(lines, line)) {
    // A line may hold several statements, split by ';'.
    std::istringstream statements(line);
    std::string statement;
    while (std::getline(statements, statement, ';')) {
      std::size_t i = statement.find_first_not_of(" \t");
      if (i == std::string::npos) continue;
      std::size_t end = i;
      while (end < statement.size() && identifierchar(statement[end])) ++end;
      const std::string word = statement.substr(i, end - i);
      if (word == ".global" || word == ".globl") {
        std::istringstream rest(statement.substr(end));
        std::string name;
        // Skipping blanks before each name lets ".global a, b" give "a" and "b"; at the end of the
        // text the read fails and ends the loop.
        while (std::getline(rest >> std::ws, name, ',')) {
          while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
          if (!name.empty()) names.insert(name);
        }
      } else if (!word.empty() && end < statement.size() && statement[end] == ':') {
        // Local labels such as ".L1:" and "1:" are collected too.
        names.insert(word);
      }
    }
  }
  return names;
}

bool datafolder(const std::string& name) {
  static const char* const folders[] = {
      "resources", "resource", "res", "data",    "gfx",   "graphics", "art",
      "assets",    "images",   "img", "sprites", "tiles", "maps",     "levels",
      "sound",     "sounds",   "sfx", "music",   "audio", "fonts",    "bin2c"};
  for (const char* folder : folders)
    if (strcasecmp(name.c_str(), folder) == 0) return true;
  return false;
}

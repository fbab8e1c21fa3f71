// QuorvelGBA names - name comparison and wildcard matching, ASCII case ignored.
#include "names/wildmatch.h"

#include <algorithm>

namespace {

// Compares names byte by byte with only A to Z folded, whatever the locale; equality, ordering and
// wildcard matching all rest on this folding.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool samechar(char a, char b) { return lower(a) == lower(b); }

}  // namespace

bool samename(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), samechar);
}

bool namebefore(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return lower(x) < lower(y); });
}

bool wildmatch(std::string_view pattern, std::string_view name) {
  // Iterative match with one back-track point: the last '*' seen.
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || samechar(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // The last star takes one more character and matching restarts behind it: "*.gba" on
      // "a.b.gba" fails at the first 'b', resumes at index 2 and then matches from index 3.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over besides stars still needs characters, so "a?" does not match "a".
  return p == pattern.size();
}

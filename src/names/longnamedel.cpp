// QuorvelGBA names - the commands of a wildcard del by long names.
#include "names/longnamedel.h"

#include <algorithm>

#include "names/wildmatch.h"

namespace {

// Replaces a wildcard del by one quoted del per matching long name when the search also found
// names the pattern does not match. delpattern vets the line, and longnamedels relies on its
// result to locate the redirection.
constexpr std::string_view verb = "del ";

}  // namespace

std::string delpattern(std::string_view line) {
  if (line.size() <= verb.size() || !samename(line.substr(0, verb.size()), verb)) return {};
  std::string_view rest = line.substr(verb.size());
  std::string_view pattern = rest.substr(0, rest.find('>'));
  // One plain pattern of this folder, followed by nothing but a redirection.
  if (pattern.find_first_of("*?") == std::string_view::npos ||
      pattern.find_first_of(" \t\"\\/:") != std::string_view::npos) {
    return {};
  }
  return std::string(pattern);
}

std::vector<std::string> longnamedels(std::string_view line, const std::vector<foundname>& found) {
  const std::string pattern = delpattern(line);
  const bool allmatch = std::all_of(found.begin(), found.end(),
                                    [&](const foundname& f) { return wildmatch(pattern, f.name); });
  // Leaving on an empty pattern must come before the substr below, which would throw on a line
  // shorter than the verb.
  if (pattern.empty() || allmatch) return {std::string(line)};
  // The pattern stands directly behind the verb: for "del *.gba>nul" the offset is 4 + 5, which
  // leaves ">nul".
  const std::string_view redirect = line.substr(verb.size() + pattern.size());
  std::vector<std::string> commands;
  for (const foundname& f : found) {
    if (!f.plainfile || !wildmatch(pattern, f.name)) continue;
    if (f.name.find('%') != std::string::npos) continue;
    commands.push_back("del \"" + f.name + "\"" + std::string(redirect));
  }
  return commands;
}

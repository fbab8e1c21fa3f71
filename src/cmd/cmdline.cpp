// QuorvelGBA cmd - command-line parsing: words, quotes and nul redirections.
#include "cmd/cmdline.h"

#include "names/wildmatch.h"

namespace {

bool isspaceortab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// One pass from left to right; on a refused construct it returns at once with the words gathered
// so far, so error must be checked before words.
parsedline parseline(std::string_view line) {
  parsedline parsed;
  std::string word;
  bool inword = false;
  bool quoted = false;
  auto endword = [&] {
    if (inword) parsed.words.push_back(word);
    word.clear();
    inword = false;
  };
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == '"') {
      quoted = !quoted;
      // Set apart from the word's text so that "" still yields an empty argument, and a"b c"d
      // becomes the single word ab cd.
      inword = true;
      ++i;
    } else if (quoted) {
      word += c;
      ++i;
    } else if (isspaceortab(c)) {
      endword();
      ++i;
    } else if (c == '>') {
      // A lone 1 or 2 right before the '>' names the stream, as in 2>nul.
      int stream = 1;
      // Only a whole word counts: a2>nul keeps a2 as an argument and redirects stream 1, as does 2
      // >nul, where the blank has already ended the word.
      if (inword && (word == "1" || word == "2")) {
        stream = word[0] - '0';
        word.clear();
        inword = false;
      }
      endword();
      ++i;
      if (i < line.size() && line[i] == '>') ++i;
      while (i < line.size() && isspaceortab(line[i])) ++i;
      std::size_t start = i;
      // Stopping at an operator leaves it to the outer loop, so >nul|more passes the nul check and
      // is then refused at the bar.
      while (i < line.size() && !isspaceortab(line[i]) && line[i] != '>' && line[i] != '<' &&
             line[i] != '|' && line[i] != '&') {
        ++i;
      }
      std::string_view target = line.substr(start, i - start);
      if (!samename(target, "nul")) {
        parsed.error = "Only redirection to nul is understood here: " + std::string(line);
        return parsed;
      }
      (stream == 1 ? parsed.stdoutnul : parsed.stderrnul) = true;
    } else if (c == '<' || c == '|' || c == '&') {
      parsed.error = std::string("'") + c + "' is not understood here: " + std::string(line);
      return parsed;
    } else {
      word += c;
      inword = true;
      ++i;
    }
  }
  // No blank follows the last word, so it is pushed here, even inside an unclosed quote.
  endword();
  return parsed;
}

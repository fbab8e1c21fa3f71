// linkreport - finds the functions and variables a C source defines at file scope.
#include "cdefs.h"

#include <cctype>
#include <cstddef>
#include <vector>

namespace {

enum class kind { identifier, punctuator, other };

struct token {
  kind what;
  std::string text;
};

bool identstart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}
bool identpart(char c) { return identstart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// Splits `s` into identifiers, one-character punctuators and other tokens (numbers, string
// and character literals), dropping comments, line splices and preprocessor lines. A
// directive is skipped to the end of its line with its continuations, so that a macro's
// body is never read as code.
std::vector<token> tokenize(const std::string& s) {
  std::vector<token> out;
  const std::size_t n = s.size();
  bool linestart = true;  // only white space since the last newline
  std::size_t i = 0;
  while (i < n) {
    const char c = s[i];
    if (c == '\\' && i + 1 < n && s[i + 1] == '\n') {
      i += 2;
      continue;
    }
    if (c == '\n') {
      linestart = true;
      ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '/') {
      while (i < n && s[i] != '\n') i += (s[i] == '\\' && i + 1 < n) ? 2 : 1;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      const std::size_t end = s.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 2;
      continue;
    }
    if (c == '#' && linestart) {
      // To the end of the directive; a comment in it may span lines.
      while (i < n && s[i] != '\n') {
        if (s[i] == '\\' && i + 1 < n) {
          i += 2;
        } else if (s[i] == '/' && i + 1 < n && s[i + 1] == '*') {
          const std::size_t end = s.find("*/", i + 2);
          i = end == std::string::npos ? n : end + 2;
        } else {
          ++i;
        }
      }
      continue;
    }
    linestart = false;
    if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      while (j < n && s[j] != c && s[j] != '\n') j += (s[j] == '\\' && j + 1 < n) ? 2 : 1;
      i = j < n ? j + 1 : n;
      out.push_back({kind::other, ""});
      continue;
    }
    if (identstart(c)) {
      std::size_t j = i;
      while (j < n && identpart(s[j])) ++j;
      out.push_back({kind::identifier, s.substr(i, j - i)});
      i = j;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      std::size_t j = i;
      while (j < n && (identpart(s[j]) || s[j] == '.' ||
                       ((s[j] == '+' || s[j] == '-') && (s[j - 1] == 'e' || s[j - 1] == 'E' ||
                                                         s[j - 1] == 'p' || s[j - 1] == 'P'))))
        ++j;
      out.push_back({kind::other, ""});
      i = j;
      continue;
    }
    out.push_back({kind::punctuator, std::string(1, c)});
    ++i;
  }
  return out;
}

// Words that are never the name a declaration declares.
const std::set<std::string> keywords = {
    "auto",     "register",   "static",        "extern",        "const",      "volatile",
    "restrict", "inline",     "__inline",      "__inline__",    "signed",     "unsigned",
    "short",    "long",       "int",           "char",          "float",      "double",
    "void",     "_Bool",      "_Noreturn",     "__extension__", "__restrict", "__volatile__",
    "__const",  "__signed__", "_Thread_local", "__thread"};
// Words followed by a parenthesised argument that belongs to no declarator.
const std::set<std::string> withargument = {"__attribute__", "__attribute", "__declspec",
                                            "asm",           "__asm__",     "__asm",
                                            "_Alignas",      "__typeof__",  "typeof"};

bool is(const token& t, const char* text) { return t.what != kind::other && t.text == text; }

// The index just past the group that opens at `i` ( "(", "[" or "{" ), nesting counted over
// all three kinds; the end of the tokens if it is never closed.
std::size_t skipgroup(const std::vector<token>& t, std::size_t i) {
  int depth = 0;
  for (; i < t.size(); ++i) {
    if (t[i].what != kind::punctuator) continue;
    const char c = t[i].text[0];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (--depth <= 0) return i + 1;
    }
  }
  return t.size();
}

// The name a grouping such as "(*handler)" or "(* const table[4])" declares: its first
// identifier that is no keyword, inside the group that opens at `i`.
std::string groupedname(const std::vector<token>& t, std::size_t i) {
  const std::size_t end = skipgroup(t, i);
  for (std::size_t j = i + 1; j < end; ++j) {
    if (t[j].what == kind::identifier && !keywords.count(t[j].text) &&
        !withargument.count(t[j].text))
      return t[j].text;
  }
  return "";
}

}  // namespace

std::set<std::string> filescopedefinitions(const std::string& source) {
  const std::vector<token> t = tokenize(source);
  std::set<std::string> defined;
  std::size_t i = 0;
  while (i < t.size()) {
    // One declaration: specifiers, then declarators separated by commas.
    bool istypedef = false;
    bool isextern = false;
    bool statementdone = false;
    while (!statementdone && i < t.size()) {
      std::string candidate;  // the last plain identifier seen at this level
      std::string name;       // the declarator's name, once known
      bool function = false;  // the name is followed by a parameter list
      bool named = false;
      bool previousident = false;  // the token before is the candidate
      while (i < t.size()) {
        const token& k = t[i];
        if (k.what == kind::identifier) {
          if (k.text == "typedef") {
            istypedef = true;
          } else if (k.text == "extern") {
            isextern = true;
          } else if (k.text == "struct" || k.text == "union" || k.text == "enum") {
            // The tag and the body declare no variable.
            if (i + 1 < t.size() && t[i + 1].what == kind::identifier) ++i;
            if (i + 1 < t.size() && is(t[i + 1], "{")) {
              i = skipgroup(t, i + 1);
              previousident = false;
              continue;
            }
          } else if (withargument.count(k.text)) {
            if (i + 1 < t.size() && is(t[i + 1], "(")) {
              i = skipgroup(t, i + 1);
              previousident = false;
              continue;
            }
          } else if (!keywords.count(k.text) && !named) {
            candidate = k.text;
            ++i;
            previousident = true;
            continue;
          }
          ++i;
          previousident = false;
          continue;
        }
        if (is(k, "(")) {
          const bool grouping = i + 1 < t.size() && (is(t[i + 1], "*") || is(t[i + 1], "^"));
          if (!named && grouping) {
            name = groupedname(t, i);
            named = !name.empty();
          } else if (!named && previousident) {
            name = candidate;
            named = true;
            function = true;
          }
          i = skipgroup(t, i);
          previousident = false;
          continue;
        }
        if (is(k, "[")) {
          if (!named && !candidate.empty()) {
            name = candidate;
            named = true;
          }
          i = skipgroup(t, i);
          previousident = false;
          continue;
        }
        if (is(k, "{") || is(k, "=") || is(k, ",") || is(k, ";")) break;
        ++i;
        previousident = false;
      }
      if (i >= t.size()) break;
      if (!named) name = candidate;
      const token& end = t[i];
      if (is(end, "{")) {
        // A function's body; a block that follows anything else (an old-style definition)
        // is passed over as well.
        if (function && !istypedef && !name.empty()) defined.insert(name);
        i = skipgroup(t, i);
        statementdone = true;
        continue;
      }
      if (is(end, "=")) {
        if (!istypedef && !function && !name.empty()) defined.insert(name);
        // The initialiser, up to the comma or semicolon that ends it.
        ++i;
        while (i < t.size() && !is(t[i], ",") && !is(t[i], ";")) {
          if (is(t[i], "(") || is(t[i], "[") || is(t[i], "{")) {
            i = skipgroup(t, i);
          } else {
            ++i;
          }
        }
        if (i >= t.size()) break;
      } else if (!istypedef && !isextern && !function && !name.empty()) {
        defined.insert(name);
      }
      statementdone = is(t[i], ";");
      ++i;
    }
  }
  return defined;
}

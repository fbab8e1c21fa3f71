// QuorvelGBA tests - reading a torture test's dg- directives for the GBA.
#include "directives.h"

#include <fnmatch.h>

#include <cctype>
#include <cstdlib>
#include <map>

namespace torture {

namespace {

// GCC's name for the target the tool builds for.
const char* const triplet = "arm-none-eabi";

// What the GBA with this toolchain offers, by the testsuite's effective-target names, and
// why a test that needs what it lacks does not apply.
struct ability {
  bool has;
  const char* without;
};
const std::map<std::string, ability> abilities = {
    {"int32plus", {true, ""}},
    {"int32", {true, ""}},
    {"longlong64", {true, ""}},
    {"double64plus", {true, ""}},
    {"stdint_types", {true, ""}},
    {"label_values", {true, ""}},
    {"indirect_jumps", {true, ""}},
    {"alloca", {true, ""}},
    {"untyped_assembly", {true, ""}},
    {"return_address", {true, ""}},
    // picolibc has the whole C99 library, the maths functions included.
    {"c99_runtime", {true, ""}},
    // The program's end is read from memory, not through a wrapper around exit.
    {"unwrapped", {true, ""}},
    {"int128", {false, "a 32-bit target has no __int128"}},
    {"dfp", {false, "GCC has no decimal floating point for ARM"}},
    {"fileio", {false, "the GBA has no files to open"}},
    {"mmap", {false, "the GBA has no mmap"}},
    // A nested function whose address is taken runs through a trampoline that GCC writes
    // on the stack: the stack is in IWRAM, where code runs, and the ARM7TDMI has no cache
    // to flush.
    {"trampolines", {true, ""}},
    // abort() and raise() end the program: no signal handler is ever called.
    {"signal", {false, "no signal handlers"}},
    // stdio prints integers and floats alike, with no option to ask for.
    {"newlib_nano_io", {false, "picolibc's stdio, not newlib-nano's"}},
    {"freestanding", {false, "a hosted C library"}},
    {"fpic", {false, "position-dependent code only"}},
    {"ia32", {false, "not x86"}},
    {"vxworks_kernel", {false, "not VxWorks"}},
};

// The elements of a Tcl list: words, "quoted strings" and {braced groups} (without their
// braces or quotes).
std::vector<std::string> elements(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (text[i] == '{') {
      int depth = 1;
      size_t start = ++i;
      for (; i < text.size() && depth > 0; ++i) {
        depth += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
      }
      out.push_back(text.substr(start, i - start - (depth == 0 ? 1 : 0)));
    } else if (text[i] == '"') {
      size_t start = ++i;
      while (i < text.size() && text[i] != '"') {
        i += text[i] == '\\' ? 2 : 1;
      }
      out.push_back(text.substr(start, i - start));
      ++i;
    } else {
      size_t start = i;
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
      }
      out.push_back(text.substr(start, i - start));
    }
  }
  return out;
}

// Whether the target selector `list` ("*-*-*", "! alloca", "{ a b } && c", ...) names the
// GBA target; adds a name it does not know to `error`.
bool selects(const std::string& list, std::string& error);

bool selectsitem(const std::string& item, std::string& error) {
  if (item.find_first_of(" \t{") != std::string::npos) {
    return selects(item, error);
  }
  if (item.find('-') != std::string::npos) {
    return fnmatch(item.c_str(), triplet, 0) == 0;
  }
  auto found = abilities.find(item);
  if (found == abilities.end()) {
    error += "unknown target property " + item + "; ";
    return false;
  }
  return found->second.has;
}

bool selects(const std::string& list, std::string& error) {
  std::vector<std::string> items = elements(list);
  // A plain list of items selects what any of them selects; ! negates the next item, and
  // && and || join the items beside them, from left to right.
  bool result = false, first = true;
  std::string join = "||";
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] == "&&" || items[i] == "||") {
      join = items[i];
      continue;
    }
    bool negate = items[i] == "!";
    if (negate && ++i == items.size()) {
      break;
    }
    bool value = selectsitem(items[i], error) != negate;
    result = first ? value : join == "&&" ? result && value : result || value;
    first = false;
    join = "||";
  }
  return result;
}

// The options of a dg-options line, when its target selector ("target SELECTOR") is absent
// or names the GBA.
std::vector<std::string> optionsfor(const std::vector<std::string>& args, std::string& error) {
  if (args.size() >= 3) {
    std::vector<std::string> selector = elements(args[2]);
    if (!selector.empty() && selector[0] == "target" &&
        !selects(args[2].substr(args[2].find("target") + 6), error)) {
      return {};
    }
  }
  return args.size() >= 2 ? elements(args[1]) : std::vector<std::string>{};
}

// Whether every pattern of `include` matches one of `flags` ("*" matches any flags) and
// no pattern of `exclude` matches one ("" matches none): dg-skip-if's option test.
bool flagsmatch(const std::vector<std::string>& flags, const std::string& include,
                const std::string& exclude) {
  auto present = [&](const std::string& pattern) {
    for (const std::string& flag : flags) {
      if (fnmatch(pattern.c_str(), flag.c_str(), 0) == 0) return true;
    }
    return false;
  };
  for (const std::string& pattern : elements(include)) {
    if (pattern != "*" && !present(pattern)) return false;
  }
  for (const std::string& pattern : elements(exclude)) {
    if (!pattern.empty() && present(pattern)) return false;
  }
  return true;
}

// The value of a stack size expression: numbers (decimal or 0x hexadecimal) joined by +
// and *.
long stacksize(const std::string& expression) {
  long sum = 0, product = 1;
  const char* p = expression.c_str();
  while (*p != '\0') {
    if (*p == '+') {
      sum += product;
      product = 1;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
      ++p;
      continue;
    }
    char* end = nullptr;
    product *= std::strtol(p, &end, 0);
    p = end;
  }
  return sum + product;
}

// The text inside the braces that open at `open`, up to the brace that closes them.
std::string braced(const std::string& text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    depth += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
    if (depth == 0) {
      return text.substr(open + 1, i - open - 1);
    }
  }
  return text.substr(open + 1);
}

}  // namespace

plan readdirectives(const std::string& source) {
  plan result;
  // The flags the dg-skip-if option tests see: the tool's compile flags, then the test's.
  std::vector<std::string> flags = {"-O3", "-mthumb-interwork"};
  std::vector<std::vector<std::string>> directives;
  for (size_t at = source.find("dg-"); at != std::string::npos; at = source.find("dg-", at + 1)) {
    size_t open = at == 0 ? std::string::npos : source.find_last_not_of(" \t", at - 1);
    if (open == std::string::npos || source[open] != '{') {
      continue;
    }
    directives.push_back(elements(braced(source, open)));
  }
  for (const std::vector<std::string>& d : directives) {
    const std::string& name = d[0];
    if (name == "dg-options" || name == "dg-additional-options") {
      for (const std::string& option : optionsfor(d, result.error)) {
        result.options.push_back(option);
        flags.push_back(option);
      }
    }
  }
  for (const std::vector<std::string>& d : directives) {
    const std::string& name = d[0];
    std::string arg = d.size() > 1 ? d[1] : "";
    if (name == "dg-require-effective-target") {
      auto found = abilities.find(arg);
      if (found == abilities.end()) {
        result.error += "unknown effective target " + arg + "; ";
      } else if (!found->second.has && result.skip.empty()) {
        result.skip = found->second.without;
      }
    } else if (name == "dg-skip-if") {
      std::string selector = d.size() > 2 ? d[2] : "";
      if (selects(selector, result.error) &&
          flagsmatch(flags, d.size() > 3 ? d[3] : "*", d.size() > 4 ? d[4] : "") &&
          result.skip.empty()) {
        result.skip = "dg-skip-if for this target" + (arg.empty() ? "" : ": " + arg);
      }
    } else if (name == "dg-require-stack-size") {
      long needed = stacksize(arg);
      if (needed > stackbudget && result.skip.empty()) {
        result.skip = "needs " + std::to_string(needed) + " bytes of stack";
      }
    } else if (name == "dg-add-options") {
      if (arg == "stack_size") {
        result.options.push_back("-DSTACK_SIZE=" + std::to_string(stackbudget));
      } else if (arg != "ieee") {
        // ieee adds nothing for ARM: its soft floats follow IEEE 754 as they are.
        result.error += "unknown option set " + arg + "; ";
      }
    } else if (name == "dg-do") {
      result.run = arg == "run";
    } else if (name != "dg-options" && name != "dg-additional-options" &&
               name != "dg-require-weak" && name != "dg-require-alias" &&
               name != "dg-prune-output" && name != "dg-xfail-if" && name != "dg-xfail-run-if") {
      // Weak symbols and aliases are ELF's; pruned output and expected failures are for
      // other targets or about messages, which are not compared here.
      result.error += "unknown directive " + name + "; ";
    }
  }
  return result;
}

}  // namespace torture

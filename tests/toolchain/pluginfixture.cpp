// QuorvelGBA tests - the plugin's compile fixtures and boot fixtures (see pluginfixture.h).
#include "pluginfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

#include "support/messages.h"
#include "support/support.h"

namespace pluginfixture {

namespace {

using namespace testsupport;
using namespace toolchaintest;

// Patterns of the assembly by name: a store of a halfword, of a word; a load of a word, of a
// halfword; a conditional branch (a loop that stays has one); a label right before a load (a
// load inside a loop); a branch to itself (a loop that hangs); a load through a register.
const std::map<std::string, std::string> patterns = {
    {"strh", "\\tstrh\\t"},
    {"str", "\\tstr\\t"},
    {"ldr", "\\tldr\\t"},
    {"ldrh", "\\tldrh\\t"},
    {"branch", "\\tb(ne|eq|lt|le|gt|ge|hi|ls|cc|cs|mi|pl)\\t\\.L"},
    {"load-in-loop", "^\\.L[0-9]+:\\n\\tldr\\t"},
    {"hang", "^(\\.L[0-9]+):\\n\\tb\\t\\1\\n"},
    {"load", "\\tldr\\t(r[0-9]+|ip|lr), \\[(r[0-9]+|ip|lr)\\]"},
};

// What the verbose note of each kind of `expect:` says.
const std::map<std::string, std::string> notekinds = {
    {"volatile-load", "note: load from .* treated as volatile$"},
    {"volatile-store", "note: store to .* treated as volatile$"},
    {"barrier-store", "note: store to .* treated as volatile and as a memory barrier$"},
    {"barrier", "note: store to .* treated as a memory barrier$"},
    {"delay", "note: loop kept as a delay: it runs all its iterations$"},
    {"wait", "note: loop kept as a wait: it reads memory each time round$"},
    {"section", "note: '.*' placed in section '.*', as '.*' holds code$"},
    {"shared", "note: '.*' treated as volatile everywhere: .*$"},
    {"bios", "note: BIOS call treated as a memory barrier$"},
    {"copy", "note: .* of hardware memory (kept as|made) a call of the C library's .*$"},
    {"integer-formatter", "note: '.*' call uses the integer formatter '.*'$"},
};

struct scan {
  std::string pattern;
  int times;
};

struct expectation {
  int line;
  std::string kind;
};

struct compilefixture {
  std::string source;
  std::string flags = "-O2";
  std::vector<scan> with, without;
  bool asplain = false;
  bool plainfails = false;
  std::string withoutpart;
  std::vector<expectation> notes;
};

// "strh 2" or "\"regex\" 2".
scan readscan(const std::string& value, const std::string& where) {
  scan s{"", -1};
  size_t space = value.rfind(' ');
  std::string pattern = value.substr(0, space);
  if (space != std::string::npos) {
    s.times = std::stoi(value.substr(space + 1));
  }
  if (pattern.size() >= 2 && pattern.front() == '"' && pattern.back() == '"') {
    s.pattern = pattern.substr(1, pattern.size() - 2);
  } else if (patterns.count(pattern)) {
    s.pattern = patterns.at(pattern);
  } else {
    ADD_FAILURE() << where << ": no pattern named " << pattern;
  }
  return s;
}

compilefixture readfixture(const std::string& path) {
  compilefixture f;
  f.source = readfile(path);
  // Each { KEY } or { KEY: VALUE } inside a comment, at the line of its brace.
  std::regex comment("/\\*[^*]*\\*+([^/*][^*]*\\*+)*/");
  std::regex directive("\\{ ([a-z-]+)(: ([^}]*[^ }]))? \\}");
  for (std::sregex_iterator c(f.source.begin(), f.source.end(), comment), end; c != end; ++c) {
    std::string text = c->str();
    // Every "{ word" of a comment must be a whole directive.
    std::regex start("\\{ [a-z-]+");
    size_t whole = 0;
    for (std::sregex_iterator m(text.begin(), text.end(), directive); m != end; ++m) {
      ++whole;
    }
    size_t starts = std::distance(std::sregex_iterator(text.begin(), text.end(), start),
                                  std::sregex_iterator());
    EXPECT_EQ(whole, starts) << fixturename(path) << ".c: a directive that does not parse in "
                             << text;
    for (std::sregex_iterator m(text.begin(), text.end(), directive); m != end; ++m) {
      size_t at = c->position() + m->position();
      int number = 1 + static_cast<int>(std::count(f.source.begin(), f.source.begin() + at, '\n'));
      std::string where = fixturename(path) + ".c:" + std::to_string(number);
      std::string key = (*m)[1], value = (*m)[3];
      if (key == "options") {
        f.flags = value;
      } else if (key == "scan") {
        f.with.push_back(readscan(value, where));
      } else if (key == "scan-plain") {
        f.without.push_back(readscan(value, where));
      } else if (key == "as-plain") {
        f.asplain = true;
      } else if (key == "plain-fails") {
        f.plainfails = true;
      } else if (key == "without-part") {
        f.withoutpart = value;
      } else if (key == "expect" && notekinds.count(value)) {
        f.notes.push_back({number, value});
      } else {
        ADD_FAILURE() << where << ": no such expectation: " << m->str();
      }
    }
  }
  return f;
}

// The assembly of `source` by bin/gcc with `flags`, with or without the plugin; `out` gets
// what the compiler said.
std::string compile(const std::string& source, const std::string& flags, bool plugin,
                    std::string* out, bool compiles) {
  fs::path dir = scratchfolder();
  writefile(dir / "main.c", source);
  std::vector<std::string> argv = {devkit + "/bin/gcc", "-S", "-o", "main.s"};
  std::istringstream words(flags);
  for (std::string word; words >> word;) {
    argv.push_back(word);
  }
  argv.push_back("main.c");
  std::vector<std::string> env = cleanenvironment();
  if (!plugin) {
    setvariable(env, "QUORVELGBA_ARM_GCC=" + gccwithoutplugin());
  }
  result r = runpiped(command{argv, dir, env, true});
  *out = r.out;
  EXPECT_EQ(r.status == 0, compiles) << r.out;
  return fs::exists(dir / "main.s") ? readfile(dir / "main.s") : "";
}

int count(const std::string& text, const std::string& pattern) {
  std::regex re(pattern, std::regex::ECMAScript | std::regex::multiline);
  return static_cast<int>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

void expectscans(const std::string& code, const std::vector<scan>& scans, const char* how) {
  for (const scan& s : scans) {
    EXPECT_EQ(count(code, s.pattern), s.times) << how << ": /" << s.pattern << "/ in\n" << code;
  }
}

// A note of the compiler's output: the lines it stands for (its own, and those of the macro
// expansions that follow it) and its text from "note:" on.
struct note {
  std::vector<int> lines;
  std::string text;
  bool matched = false;
};

std::vector<note> notesof(const std::string& out) {
  std::vector<note> notes;
  std::regex located("^main\\.c:([0-9]+):[0-9]+: (note: .*)$");
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, located)) {
      continue;
    }
    int number = std::stoi(m[1]);
    if (m[2].str().rfind("note: in expansion of macro", 0) == 0) {
      if (!notes.empty()) {
        notes.back().lines.push_back(number);
      }
    } else {
      notes.push_back({{number}, m[2]});
    }
  }
  return notes;
}

// Each expected note is one note of `out` at its line, and `out` has no others.
void expectnotes(const std::string& out, const std::vector<expectation>& expected) {
  std::vector<note> notes = notesof(out);
  for (const expectation& e : expected) {
    std::regex text(notekinds.at(e.kind));
    auto found = std::find_if(notes.begin(), notes.end(), [&](const note& n) {
      return !n.matched && std::regex_search(n.text, text) &&
             std::find(n.lines.begin(), n.lines.end(), e.line) != n.lines.end();
    });
    if (found == notes.end()) {
      ADD_FAILURE() << "no " << e.kind << " note at line " << e.line << " in\n" << out;
    } else {
      found->matched = true;
    }
  }
  for (const note& n : notes) {
    EXPECT_TRUE(n.matched) << "a note not expected, at line " << n.lines[0] << ": " << n.text;
  }
}

}  // namespace

std::vector<std::string> compilefixtures(const std::string& part) {
  std::vector<std::string> paths;
  for (const auto& entry :
       fs::directory_iterator(fs::path(QUORVELGBA_FIXTURES) / "plugin" / part)) {
    if (entry.path().extension() == ".c") {
      paths.push_back(entry.path().string());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string fixturename(const std::string& path) { return fs::path(path).stem().string(); }

void checkcompile(const std::string& path) {
  compilefixture f = readfixture(path);
  std::string out;
  std::string with = compile(f.source, f.flags, true, &out, true);
  EXPECT_EQ(out, "") << "a compile without verbose says nothing";
  expectscans(with, f.with, "with the plugin");
  // The plain compile: the compiler without the plugin, or the plugin with one part off.
  std::string plain =
      f.withoutpart.empty()
          ? compile(f.source, f.flags, false, &out, !f.plainfails)
          : compile(f.source, f.flags + " -fplugin-arg-gbaplugin-disable=" + f.withoutpart, true,
                    &out, !f.plainfails);
  expectscans(plain, f.without, "without the plugin");
  if (f.asplain) {
    EXPECT_EQ(with, plain) << "the assembly differs from the plain compiler's";
  } else {
    EXPECT_NE(with, plain) << "the plugin changed nothing";
  }
  std::string verbose =
      compile(f.source, f.flags + " -fplugin-arg-gbaplugin-verbose", true, &out, true);
  EXPECT_EQ(verbose, with) << "verbose changes the code";
  expectnotes(out, f.notes);
}

namespace {

uint16_t vram16(gbarun& gba, unsigned x, unsigned y) {
  return gba.read16(0x06000000 + 2 * (y * 240 + x));
}

uint32_t vram32(gbarun& gba, unsigned x, unsigned y) {
  return vram16(gba, x, y) | uint32_t(vram16(gba, x + 1, y)) << 16;
}

// A number of the script: decimal, 0x hexadecimal, or a colour's name.
long number(const std::string& word) {
  if (word == "green") {
    return green;
  }
  if (word == "red") {
    return 0x001F;
  }
  return std::stol(word, nullptr, 0);
}

// Runs the boot script `script` on the running image `gba`, one step a line; returns what
// failed first, empty when every check held. The steps ("X Y" a pixel of the 240-wide
// bitmap in VRAM, V a number or a colour's name, each check ending in ": WHAT", what it
// shows):
//   frames N             run N frames
//   keys N               hold the keys of mask N (1 = A) from now on
//   vram16 X Y == V      the halfword at the pixel is V (or != V, or < V)
//   vram32 X Y >= V      the word at the pixel and the next is at least V
//   screen X Y == V      the screen shows colour V at the pixel
//   mark X Y             remember the halfword at the pixel
//   change X Y MIN MAX   it has grown by MIN to MAX since it was marked
// Lines starting with # and the without-plugin: and without-part: lines are not steps.
std::string runscript(gbarun& gba, const std::string& script) {
  std::map<std::pair<unsigned, unsigned>, uint16_t> marks;
  std::istringstream lines(script);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    if (line.empty() || line[0] == '#' || line.rfind("without-plugin:", 0) == 0 ||
        line.rfind("without-part:", 0) == 0) {
      continue;
    }
    size_t colon = line.find(':');
    std::string what = colon == std::string::npos ? "" : line.substr(colon + 2);
    std::istringstream in(line.substr(0, colon));
    std::string step, op, a, b;
    unsigned x = 0, y = 0;
    in >> step;
    std::string failed = "boot.txt:" + std::to_string(n) + ": " + what;
    if (step == "frames" || step == "keys") {
      in >> a;
      step == "frames" ? gba.frames(number(a)) : gba.keys(number(a));
      continue;
    }
    in >> x >> y >> op >> b;
    if (step == "mark") {
      marks[{x, y}] = vram16(gba, x, y);
    } else if (step == "change") {
      long grown = long(vram16(gba, x, y)) - marks[{x, y}];
      if (grown < number(op) || grown > number(b)) {
        return failed + " (" + std::to_string(grown) + ")";
      }
    } else if (step == "vram16") {
      uint16_t v = vram16(gba, x, y);
      bool holds = op == "<" ? v < number(b) : (v == number(b)) == (op == "==");
      if (!holds) {
        return failed + " (" + std::to_string(vram16(gba, x, y)) + ")";
      }
    } else if (step == "vram32") {
      if (vram32(gba, x, y) < uint32_t(number(b))) {
        return failed + " (" + std::to_string(vram32(gba, x, y)) + ")";
      }
    } else if (step == "screen") {
      if (!samecolor(gba.pixel(x, y), gbacolor(uint16_t(number(b))))) {
        return failed + " (another colour)";
      }
    } else {
      return "boot.txt:" + std::to_string(n) + ": no step " + step;
    }
  }
  return "";
}

}  // namespace

namespace {

// Builds every .c file of `dir` with bin/gcc as the tool compiles, with `flags` after, and
// links them into a multiboot main.gba; what the steps wrote when one failed, else "".
std::string buildwith(const fs::path& dir, const std::vector<std::string>& flags) {
  const std::string gcc = devkit + "/bin/gcc";
  std::vector<std::vector<std::string>> steps;
  std::vector<std::string> link = {gcc, "-marm", "-mthumb-interwork", "-o", "main.elf"};
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".c") {
      std::vector<std::string> compile = {gcc, "-c", "-O3", "-mthumb-interwork",
                                          entry.path().filename().string()};
      compile.insert(compile.end(), flags.begin(), flags.end());
      steps.push_back(compile);
      link.push_back(entry.path().stem().string() + ".o");
    }
  }
  link.push_back(multibootobj);
  steps.push_back(link);
  steps.push_back({devkit + "/bin/objcopy", "-O", "binary", "main.elf", "main.gba"});
  int status = -1;
  std::string out = devkitrun(dir, steps, &status);
  return status == 0 ? "" : "build failed:\n" + out;
}

// Boots main.gba of `dir` in both modes and runs `script`; what failed, or "".
std::string bootandrun(const fs::path& dir, const std::string& script) {
  std::string failed;
  for (bootmode mode : bothmodes) {
    auto gba = boot(dir / "main.gba", mode);
    if (!gba->ok()) {
      return "does not boot";
    }
    std::string what = runscript(*gba, script);
    if (!what.empty()) {
      failed += std::string(modename(mode)) + ": " + what + "\n";
    }
  }
  return failed;
}

}  // namespace

std::string buildandboot(const std::string& name, bool plugin) {
  fs::path source = fs::path(QUORVELGBA_FIXTURES) / name;
  std::string script = readfile(source / "boot.txt");
  fs::path dir = projectcopy(source);
  std::string out = runtool(dir, nullptr, plugin);
  if (out.find(tooltext::imaged) == std::string::npos || !fs::exists(dir / "main.gba")) {
    return "build failed:\n" + out;
  }
  return bootandrun(dir, script);
}

void checkboot(const std::string& name) {
  std::string script = readfile(fs::path(QUORVELGBA_FIXTURES) / name / "boot.txt");
  std::smatch m;
  std::regex without("(^|\\n)without-plugin: ([^\\n]*)");
  ASSERT_TRUE(std::regex_search(script, m, without)) << name << "/boot.txt says no fault";
  EXPECT_EQ(buildandboot(name, true), "");
  std::string fails = buildandboot(name, false);
  EXPECT_NE(fails.find(m[2]), std::string::npos)
      << "expected \"" << m[2] << "\" without the plugin, got:\n"
      << fails;
  // without-part: PART: TEXT, the same failure with only that part of the plugin off.
  std::regex withoutpart("(^|\\n)without-part: ([a-z]+): ([^\\n]*)");
  for (std::sregex_iterator p(script.begin(), script.end(), withoutpart), end; p != end; ++p) {
    fs::path dir = projectcopy(fs::path(QUORVELGBA_FIXTURES) / name);
    std::string part = (*p)[2], fault = (*p)[3];
    std::string failed = buildwith(dir, {"-fplugin-arg-gbaplugin-disable=" + part});
    if (failed.empty()) {
      failed = bootandrun(dir, script);
    }
    EXPECT_NE(failed.find(fault), std::string::npos)
        << "expected \"" << fault << "\" without the part " << part << ", got:\n"
        << failed;
    // The rest of the plugin alone does not make the difference, and the part does.
    fs::path full = projectcopy(fs::path(QUORVELGBA_FIXTURES) / name);
    std::string with = buildwith(full, {});
    EXPECT_EQ(with.empty() ? bootandrun(full, script) : with, "") << "the same build with the part";
  }
}

}  // namespace pluginfixture

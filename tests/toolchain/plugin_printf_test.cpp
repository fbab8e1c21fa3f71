// QuorvelGBA tests - the integer formatter per printf and scanf call: which function each
// kind of call reaches (compile-only, from the assembly), that integer-only programs link no
// floating-point formatter, and that every format prints in mGBA exactly as with the full
// formatter.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/support.h"
#include "toolchaintest.h"

using namespace testsupport;
using namespace toolchaintest;

namespace {

// bin/gcc of this build's drive C (a function: `devkit` is set up in another file).
std::string gcc() {
  return devkit + "/bin/gcc";
}

// The functions `text` calls with bl, in the order it calls them.
std::vector<std::string> callees(const std::string& text) {
  std::vector<std::string> names;
  for (size_t at = text.find("\tbl\t"); at != std::string::npos; at = text.find("\tbl\t", at)) {
    at += 4;
    names.push_back(text.substr(at, text.find_first_of("\n\t ", at) - at));
  }
  return names;
}

struct callcase {
  const char* call;     // a statement of a function with the parameters below
  const char* callee;   // the function the compiled call reaches
};

const callcase callcases[] = {
    {"printf(\"%d %x %s %c %lu\\n\", i, i, s, c, ul);", "__gba_iprintf"},
    {"printf(\"%+05d|%#o|%-8.3s|%%|%hhd|%hd|%zu|%ls\\n\", i, i, s, i, i, sz, w);",
     "__gba_iprintf"},
    {"printf(\"%*d %-*.*s\\n\", i, i, i, i, s);", "__gba_iprintf"},
    {"printf(\"%p\\n\", p);", "__gba_iprintf"},
    {"printf(\"%lld\\n\", ll);", "printf"},
    {"printf(\"%llx\\n\", ll);", "printf"},
    {"printf(\"%jd\\n\", ll);", "printf"},
    {"printf(\"%2$d %1$d\\n\", i, i);", "printf"},
    {"printf(\"%f\\n\", d);", "printf"},
    {"printf(\"%d %g\\n\", i, d);", "printf"},
    {"printf(\"%.3e\\n\", d);", "printf"},
    {"printf(\"%a\\n\", d);", "printf"},
    {"printf(\"%d %\");", "printf"},
    {"printf(format, i);", "printf"},
    {"fprintf(stderr, \"%d\\n\", i);", "__gba_fiprintf"},
    {"fprintf(stderr, \"%5.2f\\n\", d);", "fprintf"},
    {"sprintf(b, \"%d\", i);", "__gba_siprintf"},
    {"sprintf(b, \"%d %E\", i, d);", "sprintf"},
    {"snprintf(b, sz, \"%u|%s\", i, s);", "__gba_sniprintf"},
    {"snprintf(b, sz, \"%G\", d);", "snprintf"},
    {"vprintf(\"%d\\n\", ap);", "__gba_viprintf"},
    {"vprintf(format, ap);", "vprintf"},
    {"vfprintf(stderr, \"%x\\n\", ap);", "__gba_vfiprintf"},
    {"vsprintf(b, \"%d\", ap);", "__gba_vsiprintf"},
    {"vsnprintf(b, sz, \"%d\", ap);", "__gba_vsniprintf"},
    {"vsnprintf(b, sz, \"%lld\", ap);", "vsnprintf"},
    {"vsnprintf(b, sz, format, ap);", "vsnprintf"},
    {"sscanf(s, \"%d %7[a-f]\", &i, b);", "__gba_siscanf"},
    {"sscanf(s, \"%[]f]%lld %*d\", b, &ll);", "__gba_siscanf"},
    {"sscanf(s, \"%2$d %1$d\", &i, &i);", "__gba_siscanf"},
    {"sscanf(s, \"%[^f]%f\", b, &f);", "sscanf"},
    {"sscanf(s, \"%lf\", &d);", "sscanf"},
    {"sscanf(s, \"%[abc\", b);", "sscanf"},
    {"sscanf(s, format, &i);", "sscanf"},
    {"sscanf(s, \"%jd\", &ll);", "sscanf"},
    {"scanf(\"%d\", &i);", "__gba_iscanf"},
    {"scanf(\"%g\", &f);", "scanf"},
    {"fscanf(stdin, \"%x\", &i);", "__gba_fiscanf"},
    {"vscanf(\"%d\", ap);", "__gba_viscanf"},
    {"vfscanf(stdin, \"%u\", ap);", "__gba_vfiscanf"},
    {"vsscanf(s, \"%c\", ap);", "__gba_vsiscanf"},
    {"vsscanf(s, \"%e\", ap);", "vsscanf"},
};

// Each kind of call reaches the formatter its format needs: the integer one for integer
// conversions, the full one for floating point, long long in printf, positional printf
// arguments, an unfinished or unknown conversion and a format not known when compiling.
TEST(PluginFormats, EachCallReachesTheFormatterItsFormatNeeds) {
  std::string source =
      "#include <stdarg.h>\n#include <stddef.h>\n#include <stdio.h>\n#include <wchar.h>\n"
      "char b[64];\n";
  size_t n = sizeof callcases / sizeof callcases[0];
  for (size_t i = 0; i < n; ++i) {
    source += "int f" + std::to_string(i) +
              "(const char *format, int i, unsigned long ul, long long ll, double d, "
              "float f, char c, const char *s, void *p, size_t sz, const wchar_t *w, "
              "va_list ap) {\n  " + callcases[i].call + "\n  return i;\n}\n";
  }
  std::string text = assembly(source, {"-Wno-format"});
  for (size_t i = 0; i < n; ++i) {
    std::vector<std::string> calls = callees(function(text, "f" + std::to_string(i)));
    EXPECT_EQ(calls, std::vector<std::string>{callcases[i].callee}) << callcases[i].call;
  }
}

// A function the program defines itself, or any function with -fno-builtin, is not the C
// library's: its calls stay as written.
TEST(PluginFormats, CallsOfTheProgramsOwnFunctionsStay) {
  const std::string call = "int say(int i) { printf(\"%d\\n\", i); return i; }\n";
  const std::string own =
      "volatile int seen;\n"
      "__attribute__((noinline)) int printf(const char *format, ...) { return seen = *format; }\n" +
      call;
  EXPECT_EQ(callees(function(assembly("#include <stdio.h>\n" + own), "say")),
            std::vector<std::string>{"printf"});
  EXPECT_EQ(callees(function(assembly("#include <stdio.h>\n" + call, {"-fno-builtin"}), "say")),
            std::vector<std::string>{"printf"});
  // The old integer-only names are weak in libgbasys: a program may have its own.
  fs::path dir = scratchfolder();
  writefile(dir / "main.c",
            "#include <stdio.h>\n"
            "volatile int n;\n"
            "int iprintf(const char *format, ...) { return n = *format; }\n"
            "int main(void) { printf(\"%d\\n\", n); return iprintf(\"x\"); }\n");
  int status = 0;
  std::string out = devkitrun(dir, {{gcc(), "-O2", "-c", "main.c", "-o", "main.o"},
                                    {gcc(), "-o", "main.elf", "main.o", multibootobj}},
                              &status);
  EXPECT_EQ(status, 0) << out;
}

// Old integer-only code through the standard names links picolibc's integer formatters and
// neither floating-point one.
TEST(PluginFormats, IntegerOnlyProgramsLinkNoFloatingPointFormatter) {
  fs::path dir = scratchfolder();
  writefile(dir / "main.c",
            "#include <stdio.h>\n"
            "char line[32];\n"
            "int main(void) {\n"
            "  int a = 0;\n"
            "  sprintf(line, \"%d %x %s %c %lu\", 1, 2, \"s\", 'c', 3ul);\n"
            "  printf(\"%s\\n\", line);\n"
            "  fprintf(stderr, \"%5d\\n\", 4);\n"
            "  sscanf(line, \"%d\", &a);\n"
            "  snprintf(line, sizeof line, \"%u\", a);\n"
            "  return a;\n"
            "}\n");
  int status = 0;
  std::string out = devkitrun(dir, {{gcc(), "-O3", "-c", "main.c", "-o", "main.o"},
                                    {gcc(), "-o", "main.elf", "main.o", multibootobj}},
                              &status);
  ASSERT_EQ(status, 0) << out;
  std::map<std::string, symbol> linked = symbols(dir / "main.elf");
  EXPECT_EQ(linked.count("__i_vfprintf"), 1u);
  EXPECT_EQ(linked.count("__i_vfscanf"), 1u);
  for (const char* full : {"__d_vfprintf", "__f_vfprintf", "__d_vfscanf", "__f_vfscanf"}) {
    EXPECT_EQ(linked.count(full), 0u) << full;
  }
}

// The test program's lines as its build with `flags` prints them in mGBA, and whether it
// linked the integer formatter.
std::string printed(const std::vector<std::string>& flags, bool* integer) {
  fs::path dir = fixture("formats");
  int status = 0;
  std::string out = buildastool(dir, &status, flags);
  EXPECT_EQ(status, 0) << out;
  *integer = symbols(dir / "main.elf").count("__i_vfprintf") == 1;
  auto gba = boot(dir / "main.gba", bootmode::multiboot);
  std::string lines;
  if (gba->ok()) {
    gba->frames(10);
    for (const debugmessage& m : gba->debuglog()) {
      lines += std::to_string(static_cast<int>(m.level)) + " " + m.text + "\n";
    }
  }
  return lines;
}

// Every format prints exactly as with the full formatter for every call: integer formats,
// long long, widths and precisions from arguments, pointers, a format held in a variable, a
// va_list wrapper, snprintf's truncation, float formats beside integer ones, sscanf.
TEST(PluginFormats, EveryFormatPrintsAsWithTheFullFormatter) {
  bool integer = false, integerwithout = true;
  std::string with = printed({}, &integer);
  std::string without = printed({"-fplugin-arg-gbaplugin-disable=printf"}, &integerwithout);
  EXPECT_TRUE(integer);
  EXPECT_FALSE(integerwithout);
  EXPECT_EQ(with, without);
  // The program ran to its end, and its lines are the C library's.
  EXPECT_NE(with.find(" done\n"), std::string::npos) << with;
  for (const char* line :
       {" ints -42 3 beef BEEF 10 4294967295 A str 4000000000 -5|\n",
        " longlong -1234567890123 123456789abc 18446742839141661493|\n",
        " star     42|3    |abc     |0007|\n", " pointer 0x2000010 0|\n",
        " truncated 1234567|11\n", " pair cut <10|7\n", " floats 0.500000 3|\n",
        " 1.50e+00 0.5 3|14\n", " scan 2 12 abc|\n", " scan positional 2 6 5|\n",
        " scan long long 1 123456789012 14|\n", " scan float 1 25|\n"}) {
    EXPECT_NE(with.find(line), std::string::npos) << line << "\n" << with;
  }
}

}  // namespace

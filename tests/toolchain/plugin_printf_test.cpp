// QuorvelGBA tests - the integer formatter per printf and scanf call: which function each
// kind of call reaches (compile-only, from the assembly of the compile fixtures in
// fixtures/plugin/printf), that integer-only programs link no
// floating-point formatter, and that every format prints in mGBA exactly as with the full
// formatter.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pluginfixture.h"
#include "support/support.h"
#include "toolchaintest.h"

using namespace pluginfixture;
using namespace testsupport;
using namespace toolchaintest;

namespace {

// bin/gcc of this build's drive C (a function: `devkit` is set up in another file).
std::string gcc() { return devkit + "/bin/gcc"; }

// Each kind of call reaches the formatter its format needs: the integer one for integer
// conversions, the full one for floating point, long long in printf, positional printf
// arguments, an unfinished or unknown conversion and a format not known when compiling; a
// function the program defines itself, or any function with -fno-builtin, is not the C
// library's and its calls stay as written.
class PluginFormats : public ::testing::TestWithParam<std::string> {};

TEST_P(PluginFormats, AssemblyShowsIt) { checkcompile(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Fixtures, PluginFormats, ::testing::ValuesIn(compilefixtures("printf")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return fixturename(info.param);
                         });

// The old integer-only names are weak in libgbasys: a program may have its own.
TEST(PluginFormats, ProgramsMayDefineTheOldIntegerOnlyNames) {
  fs::path dir = scratchfolder();
  writefile(dir / "main.c",
            "#include <stdio.h>\n"
            "volatile int n;\n"
            "int iprintf(const char *format, ...) { return n = *format; }\n"
            "int main(void) { printf(\"%d\\n\", n); return iprintf(\"x\"); }\n");
  int status = 0;
  std::string out = devkitrun(dir,
                              {{gcc(), "-O2", "-c", "main.c", "-o", "main.o"},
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
  std::string out = devkitrun(dir,
                              {{gcc(), "-O3", "-c", "main.c", "-o", "main.o"},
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
  for (const char* line : {" ints -42 3 beef BEEF 10 4294967295 A str 4000000000 -5|\n",
                           " longlong -1234567890123 123456789abc 18446742839141661493|\n",
                           " star     42|3    |abc     |0007|\n", " pointer 0x2000010 0|\n",
                           " truncated 1234567|11\n", " pair cut <10|7\n", " floats 0.500000 3|\n",
                           " 1.50e+00 0.5 3|14\n", " scan 2 12 abc|\n", " scan positional 2 6 5|\n",
                           " scan long long 1 123456789012 14|\n", " scan float 1 25|\n"}) {
    EXPECT_NE(with.find(line), std::string::npos) << line << "\n" << with;
  }
}

}  // namespace

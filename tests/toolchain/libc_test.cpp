// QuorvelGBA tests - the C library of the GBA toolchain: test programs built by the tool
// and by bin/gcc run in mGBA; their results are read from memory and from the emulator's
// debug log.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/support.h"
#include "toolchaintest.h"

namespace {

using namespace testsupport;
using namespace toolchaintest;

// How one image of a fixture is made and booted.
struct buildcase {
  const char* name;
  bool bytool;  // built by the tool (multiboot layout), else by bin/gcc below
  std::vector<std::string> compile;  // bin/gcc's compile flags
  std::vector<std::string> link;     // bin/gcc's link flags and extra inputs; a multiboot
                                     // boot links the multiboot start-up object too
  bootmode mode;
};

const buildcase buildcases[] = {
    {"tool, multiboot boot", true, {}, {}, bootmode::multiboot},
    {"tool, cartridge boot", true, {}, {}, bootmode::cartridge},
    // An old makefile's -lm and -lc: picolibc's (the maths are in its libc), never newlib's.
    {"cartridge layout, ARM, -lm", false, {"-O2"}, {"-lm", "-lc"}, bootmode::cartridge},
    {"cartridge layout, Thumb", false, {"-O2", "-mthumb"}, {"-mthumb"}, bootmode::cartridge},
    {"multiboot layout, Thumb", false, {"-Os", "-mthumb"}, {"-mthumb"}, bootmode::multiboot},
};

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Builds the fixture in `dir` as `c` says; false (with a failure) when that did not work.
bool build(const fs::path& dir, const buildcase& c) {
  int status = -1;
  std::string out;
  if (c.bytool) {
    out = runtool(dir, &status);
  } else {
    const std::string gcc = devkit + "/bin/gcc";
    std::vector<std::string> link = plus({gcc}, c.link);
    if (c.mode == bootmode::multiboot) link.push_back(multibootobj);
    out = devkitrun(dir,
                    {plus(plus({gcc, "-c"}, c.compile), {"main.c"}),
                     plus(link, {"-o", "main.elf", "main.o"}),
                     {devkit + "/bin/objcopy", "-O", "binary", "main.elf", "main.gba"}},
                    &status);
  }
  bool made = status == 0 && fs::exists(dir / "main.gba") && fs::exists(dir / "main.elf");
  EXPECT_TRUE(made) << c.name << "\n" << out;
  return made;
}

// Boots the image with EWRAM beyond the image and IWRAM below the stacks full of garbage,
// and runs it until the program's `finished` is set (at most 300 frames).
std::unique_ptr<gbarun> runtoend(const fs::path& dir, bootmode mode,
                                 const std::map<std::string, symbol>& table,
                                 bool withoutlog = false) {
  auto gba = boot(dir / "main.gba", mode);
  if (!gba->ok()) {
    return nullptr;
  }
  if (withoutlog) {
    gba->hidedebuglog();
  }
  auto finished = table.find("finished");
  EXPECT_NE(finished, table.end()) << "no symbol finished";
  if (finished == table.end()) {
    return nullptr;
  }
  for (int frame = 0; frame < 300 && gba->read32(finished->second.address) != 1; frame += 5) {
    gba->frames(5);
  }
  EXPECT_EQ(gba->read32(finished->second.address), 1u) << "the program did not finish";
  return gba;
}

std::string readstring(gbarun& gba, uint32_t address, size_t limit) {
  std::string s;
  for (size_t i = 0; i < limit; ++i) {
    uint32_t word = gba.read32(address + static_cast<uint32_t>(i & ~size_t(3)));
    char c = static_cast<char>(word >> (8 * (i & 3)));
    if (c == '\0') {
      break;
    }
    s += c;
  }
  return s;
}

// The fixture's report, "name=value" per line.
std::map<std::string, std::string> readreport(gbarun& gba, uint32_t address) {
  std::map<std::string, std::string> report;
  std::istringstream lines(readstring(gba, address, 4096));
  std::string line;
  while (std::getline(lines, line)) {
    size_t equals = line.find('=');
    if (equals != std::string::npos) {
      report[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return report;
}

// What the libc fixture must report, as the C standard has it.
const std::pair<const char*, const char*> expected[] = {
    {"rand changes", "yes"},
    {"rand in range", "yes"},
    {"rand starts as srand(1)", "yes"},
    {"srand changes the sequence", "yes"},
    {"sprintf d", "42|  -42|7    |00099"},
    {"sprintf count", "20"},
    {"sprintf u ld lu", "4000000000|-2000000000|4000000000"},
    {"sprintf x", "ff|FF|0xff|0000beef"},
    {"sprintf s c", "gba|   right|l   |ok"},
    {"sprintf f", "3.141590|2.50|  -0.333"},
    {"sprintf e", "1.234568e+04|4.20E-04"},
    {"sprintf g", "0.0001|1e-05|123456|1.23457e+06"},
    {"sprintf llu", "1099511627776"},
    {"snprintf cut", "12345"},
    {"snprintf count", "10"},
    {"sscanf", "4|12|abc|31|2.50"},
    {"strtol", "-123"},
    {"strtol end", "6"},
    {"strtol errno", "0"},
    {"strtol base 0", "26"},
    {"strtol base 8", "511"},
    {"strtoul", "4294967295"},
    {"strtoul errno", "0"},
    {"atoi", "42"},
    {"atol", "-7"},
    {"strtod", "2500.0"},
    {"qsort", "-2 0 1 3 3 5 7 9"},
    {"bsearch found", "6"},
    {"bsearch missing", "yes"},
    {"malloc in heap", "yes"},
    {"calloc zeroes", "yes"},
    {"realloc keeps", "yes"},
    {"malloc too much", "yes"},
    {"malloc too much errno", "12"},
    {"heap exhausted", "yes"},
    {"malloc after free", "yes"},
    {"memalign", "yes"},
    {"math", "0.841471|1.414214|1024.0|0.785398"},
    {"math more", "1.7321|-3.0|4.50"},
    {"strlen", "11"},
    {"strcmp", "-1"},
    {"strcat", "abcdef"},
    {"strchr", "4"},
    {"strrchr", "7"},
    {"strstr", "6"},
    {"memmove", "aabcdf"},
    {"memcmp", "yes"},
    {"strtok", "[a][b][c]"},
    {"strncpy pads", "yes"},
    {"ctype", "asadspQqx"},
    {"stdint stdbool", "1 2 4 8|2|65535|2147483647|0|-1"},
    {"time", "1970|100|0"},
    {"time unknown", "yes"},
    {"no files", "yes"},
    {"siprintf", "-5|   ff|a  |z|4000000000"},
    {"siprintf count", "25"},
    {"sniprintf cut", "123"},
    {"sniprintf count", "6"},
    {"siscanf", "4|42|-7|255|word"},
    {"iscanf from empty stdin", "-1"},
    {"iprintf count", "5"},
    {"fiprintf count", "4"},
    {"strtol overflow", "2147483647"},
    {"strtol overflow errno", "34"},
};

// Names the case in ctest's list instead of dumping its bytes.
void PrintTo(const buildcase& c, std::ostream* os) {
  *os << c.name;
}

std::string casename(const ::testing::TestParamInfo<buildcase>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) {
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
  }
  return name;
}

class Libc : public ::testing::TestWithParam<buildcase> {};

TEST_P(Libc, CallsOfOldCodeGiveTheStandardResults) {
  const buildcase& c = GetParam();
  fs::path dir = fixture("libc");
  if (!build(dir, c)) {
    return;
  }
  auto table = symbols(dir / "main.elf");
  auto gba = runtoend(dir, c.mode, table);
  if (!gba) {
    return;
  }
  {
    auto report = readreport(*gba, table["report"].address);
    for (const auto& [name, value] : expected) {
      auto found = report.find(name);
      if (found == report.end()) {
        ADD_FAILURE() << "no result for " << name;
      } else {
        EXPECT_EQ(found->second, value) << name;
      }
    }

    // The heap reaches the end of EWRAM and no further: the last block of 8 KiB ends there,
    // less at most the allocator's own bookkeeping.
    uint32_t top = static_cast<uint32_t>(std::stoul(report["heap top"], nullptr, 16));
    EXPECT_LE(top, 0x02040000u);
    EXPECT_GT(top, 0x02040000u - 8192u);

    // errno lives in the thread-local block in EWRAM, not near address 0 where a thread
    // pointer that was never set would put it, and holds the last error there.
    uint32_t errnoat = gba->read32(table["errnoaddress"].address);
    EXPECT_GE(errnoat, table["__tdata_start"].address);
    EXPECT_LT(errnoat, table["__tbss_end"].address);
    EXPECT_EQ(gba->read32(errnoat), 34u);
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, Libc, ::testing::ValuesIn(buildcases), casename);

// Messages in the debug log, "level text" per line, for readable failures.
std::string describe(const std::vector<debugmessage>& log) {
  std::string s;
  for (const debugmessage& m : log) {
    s += (m.level == loglevel::info ? "info  [" : m.level == loglevel::error ? "error [" : "other [") +
         m.text + "]\n";
  }
  return s;
}

std::vector<debugmessage> stdiolog() {
  std::string alphabet;
  for (int i = 0; i < 300; ++i) {
    alphabet += static_cast<char>('A' + i % 26);
  }
  return {
      {loglevel::info, "hello 42"},
      {loglevel::info, "from puts"},
      {loglevel::info, "xy"},
      {loglevel::error, "error here"},
      {loglevel::info, "int ff"},
      {loglevel::error, "ierr -1"},
      {loglevel::info, "pi 3.142"},
      {loglevel::info, alphabet.substr(0, 255)},
      {loglevel::info, alphabet.substr(255)},
      {loglevel::info, std::string(255, 'B')},
      {loglevel::info, ""},
      {loglevel::info, "part"},
      {loglevel::error, "cut"},
      {loglevel::info, "rest"},
      {loglevel::info, "flushed"},
      {loglevel::info, "raw out"},
      {loglevel::error, "raw err"},
  };
}

// stdout and stderr reach the debug log line by line at their levels, in both boot modes.
TEST(LibcStdio, LinesGoToTheDebugLog) {
  fs::path dir = fixture("stdio");
  if (!build(dir, buildcases[0])) {
    return;
  }
  // Data that nothing references stays in the image.
  EXPECT_NE(readfile(dir / "main.gba").find("SRAM_V113"), std::string::npos);
  auto table = symbols(dir / "main.elf");
  std::string expected = describe(stdiolog());
  for (bootmode mode : {bootmode::multiboot, bootmode::cartridge}) {
    auto gba = runtoend(dir, mode, table);
    if (gba) {
      EXPECT_EQ(describe(gba->debuglog()), expected)
          << (mode == bootmode::multiboot ? "multiboot" : "cartridge");
    }
  }
}

// Without the log (hardware, other emulators) the output is dropped and the program runs on.
TEST(LibcStdio, OutputWithoutTheLogIsDropped) {
  fs::path dir = fixture("stdio");
  if (!build(dir, buildcases[2])) {
    return;
  }
  auto table = symbols(dir / "main.elf");
  auto gba = runtoend(dir, bootmode::cartridge, table, true);
  if (gba) {
    EXPECT_EQ(describe(gba->debuglog()), "");
  }
}

// A program's own stdout takes the place of the toolchain's; stderr still goes to the log.
TEST(LibcStdio, AProgramsOwnStdoutWins) {
  fs::path dir = fixture("ownstdout");
  if (!build(dir, buildcases[2])) {
    return;
  }
  auto table = symbols(dir / "main.elf");
  auto gba = runtoend(dir, bootmode::cartridge, table);
  if (gba) {
    EXPECT_EQ(readstring(*gba, table["captured"].address, 64), "mine 5\nalso mine\n");
    EXPECT_EQ(describe(gba->debuglog()), describe({{loglevel::error, "still the log"}}));
  }
}

// Builds `dir`/main.c with bin/gcc and the tool's own flags into a multiboot image.
bool buildastool(const fs::path& dir) {
  int status = -1;
  const std::string gcc = devkit + "/bin/gcc";
  std::string out = devkitrun(
      dir,
      {{gcc, "-c", "-O3", "-mthumb-interwork", "main.c"},
       {gcc, "-marm", "-mthumb-interwork", "-o", "main.elf", "main.o", multibootobj},
       {devkit + "/bin/objcopy", "-O", "binary", "main.elf", "main.gba"}},
      &status);
  EXPECT_EQ(status, 0) << out;
  return status == 0;
}

// The start-up code and the C library's share of a program without library calls stay
// small: the example is within 2 KiB.
TEST(LibcSize, HelloIsWithin2KiB) {
  fs::path dir = scratchfolder();
  fs::copy_file(fs::path(QUORVELGBA_EXAMPLE_HELLO) / "main.c", dir / "main.c");
  if (buildastool(dir)) {
    EXPECT_LE(fs::file_size(dir / "main.gba"), 2048u);
  }
}

// A program that formats with the integer-only names carries no floating-point formatter.
TEST(LibcSize, IntegerOnlyNamesLinkNoFloatingPoint) {
  fs::path dir = scratchfolder();
  writefile(dir / "main.c",
            "#include <stdio.h>\n"
            "char line[32];\n"
            "int main(void) {\n"
            "  int n = 0;\n"
            "  siprintf(line, \"%d %x\", 42, 255);\n"
            "  siscanf(line, \"%d\", &n);\n"
            "  iprintf(\"%s\\n\", line);\n"
            "  return n;\n"
            "}\n");
  if (!buildastool(dir)) {
    return;
  }
  auto table = symbols(dir / "main.elf");
  for (const char* name : {"siprintf", "siscanf", "iprintf", "__i_vfprintf", "__i_vfscanf"}) {
    EXPECT_EQ(table.count(name), 1u) << name;
  }
  for (const char* name : {"__d_vfprintf", "__d_vfscanf", "__dtoa_engine", "__aeabi_dadd"}) {
    EXPECT_EQ(table.count(name), 0u) << name;
  }
}

}  // namespace

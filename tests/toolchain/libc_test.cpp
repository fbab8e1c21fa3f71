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
  bool bytool;                       // built by the tool (multiboot layout), else by bin/gcc below
  std::vector<std::string> compile;  // bin/gcc's compile flags
  std::vector<std::string> link;     // bin/gcc's link flags and extra inputs; a multiboot
                                     // boot links the multiboot start-up object too
  bootmode mode;
};

const buildcase buildcases[] = {
    {"tool, multiboot boot", true, {}, {}, bootmode::multiboot},
    {"tool, cartridge boot", true, {}, {}, bootmode::cartridge},
    // An old makefile's -lm and -lc: picolibc's (the maths are in its libc), never newlib's,
    // and still the toolchain's copying and filling routines, not picolibc's.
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
void PrintTo(const buildcase& c, std::ostream* os) { *os << c.name; }

// A case's name as a test name: its letters and digits, in lower case.
template <typename Case>
std::string casename(const ::testing::TestParamInfo<Case>& info) {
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

INSTANTIATE_TEST_SUITE_P(Builds, Libc, ::testing::ValuesIn(buildcases), casename<buildcase>);

// Messages in the debug log, "level text" per line, for readable failures.
std::string describe(const std::vector<debugmessage>& log) {
  std::string s;
  for (const debugmessage& m : log) {
    static const char* const names[] = {"fatal [", "error [", "warn  [",
                                        "info  [", "debug [", "other ["};
    s += names[static_cast<int>(m.level)] + m.text + "]\n";
  }
  return s;
}

std::vector<debugmessage> stdiolog() {
  std::string alphabet;
  for (int i = 0; i < 300; ++i) {
    alphabet += static_cast<char>('A' + i % 26);
  }
  // stdout at the warning level and stderr at the error level, which mGBA-Qt's log window
  // shows unless told otherwise.
  const loglevel out = loglevel::warn, err = loglevel::error;
  return {
      {out, "hello 42"},
      {out, "from puts"},
      {out, "xy"},
      {err, "error here"},
      {out, "int ff"},
      {err, "ierr -1"},
      {out, "pi 3.142"},
      {out, alphabet.substr(0, 255)},
      {out, alphabet.substr(255)},
      {out, std::string(255, 'B')},
      {out, ""},
      {out, "part"},
      {err, "cut"},
      {out, "rest"},
      {out, "flushed"},
      {out, "raw out"},
      {err, "raw err"},
      {out, "The program ended: exit status 0."},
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

// Builds `dir`/main.c as the tool does; false, with a failure, when that did not work.
bool builtastool(const fs::path& dir) {
  int status = -1;
  std::string out = buildastool(dir, &status);
  EXPECT_EQ(status, 0) << out;
  return status == 0;
}

// The start-up code and the C library's share of a program without library calls stay
// small: the example is within 2 KiB.
TEST(LibcSize, HelloIsWithin2KiB) {
  fs::path dir = scratchfolder();
  fs::copy_file(fs::path(QUORVELGBA_EXAMPLE_HELLO) / "main.c", dir / "main.c");
  if (builtastool(dir)) {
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
  if (!builtastool(dir)) {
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

// What `count` bytes from `address` hold, read a byte at a time from the bus.
std::vector<unsigned> readbytes(gbarun& gba, uint32_t address, unsigned count) {
  std::vector<unsigned> bytes;
  for (unsigned i = 0; i < count; ++i) {
    bytes.push_back(gba.read8(address + i));
  }
  return bytes;
}

// `count` times `value`, then the rest.
std::vector<unsigned> times(unsigned count, unsigned value, std::vector<unsigned> rest = {}) {
  std::vector<unsigned> bytes(count, value);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

std::vector<unsigned> operator+(std::vector<unsigned> a, const std::vector<unsigned>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class LibcMemory : public ::testing::TestWithParam<buildcase> {};

// memcpy, memmove, memset and the other copying and filling names write exactly the bytes
// asked for into palette RAM, VRAM and OAM, which take no byte stores, whatever the
// alignment of either side, and copy to and from save RAM, which takes nothing but bytes.
TEST_P(LibcMemory, CopiesAndFillsWriteExactlyTheirBytes) {
  const buildcase& c = GetParam();
  fs::path dir = fixture("videomemory");
  if (!build(dir, c)) {
    return;
  }
  auto table = symbols(dir / "main.elf");
  auto gba = boot(dir / "main.gba", c.mode);
  ASSERT_TRUE(gba->ok()) << gba->error();
  uint32_t finished = table["finished"].address;
  for (int frame = 0; frame < 6000 && gba->read32(finished) != 1; frame += 100) {
    gba->frames(100);
  }
  ASSERT_EQ(gba->read32(finished), 1u) << "the program did not finish";

  // The program's own table of cases, against its model of the C standard.
  static const char* const memories[] = {"palette RAM", "VRAM", "OAM", "EWRAM"};
  static const char* const routines[] = {"memcpy from EWRAM", "memcpy within", "memmove", "memset"};
  uint32_t failures = table["failures"].address, first = table["firstfailure"].address;
  for (uint32_t memory = 0; memory < 4; ++memory) {
    for (uint32_t routine = 0; routine < 4; ++routine) {
      EXPECT_EQ(gba->read32(failures + 4 * (memory * 4 + routine)), 0u)
          << routines[routine] << " in " << memories[memory] << " failed cases";
    }
  }
  if (gba->read32(first) != 0) {
    ADD_FAILURE() << "first failed case: " << memories[(gba->read32(first) - 1) & 3] << ", "
                  << routines[gba->read32(first + 4) & 3] << ", destination offset "
                  << gba->read32(first + 8) << ", source offset " << gba->read32(first + 12) << ", "
                  << gba->read32(first + 16) << " bytes";
  }
  // One bit per name: __aeabi_memset, __aeabi_memclr, __aeabi_memcpy4, __aeabi_memmove,
  // bzero and explicit_bzero, mempcpy's result, mempcpy, memccpy's result, memccpy, bcopy,
  // wmemcpy.
  EXPECT_EQ(gba->read32(table["othersfailed"].address), 0u);
  // One bit per save RAM check: the table written, read back, a fill, an overlapping move.
  EXPECT_EQ(gba->read32(table["saveramfailed"].address), 0u);

  // What the program left, read back here.
  const std::vector<unsigned> colours = {0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0xFF, 0x7F, 0x34};
  EXPECT_EQ(readbytes(*gba, 0x05000000, 16), times(1, 0xEE, colours) + times(6, 0xEE))
      << "palette: 9 bytes copied to an odd address";
  EXPECT_EQ(readbytes(*gba, 0x06000000, 240 * 160 * 2),
            times(3, 0, times(10, 0xAB)) + times(240 * 160 * 2 - 13, 0))
      << "VRAM: a mode-3 screen cleared, then 10 bytes set from an odd address";
  EXPECT_EQ(
      readbytes(*gba, 0x07000000, 1024),
      times(8, 0, std::vector<unsigned>(colours.begin(), colours.begin() + 6)) + times(1010, 0))
      << "OAM: cleared whole, one sprite's attributes copied in, its second half zeroed by "
         "a loop";
  EXPECT_EQ(readbytes(*gba, 0x06013000, 16), times(1, 0x99, times(9, 0)) + times(6, 0x99))
      << "VRAM: bytes 1 to 9 zeroed by a loop";
  std::vector<unsigned> big;
  for (unsigned k = 0; k < 1000; ++k) {
    big.push_back((k * 13 + 5) & 0xFF);
  }
  EXPECT_EQ(readbytes(*gba, 0x06014000, 1008),
            std::vector<unsigned>(big.begin(), big.begin() + 8) + big)
      << "VRAM: 1000 bytes copied, then moved up by 8 over themselves";
  const std::vector<unsigned> scores = {'A',  'B',  'C',  0x10, 0x27, 0,    'D',  'E',
                                        'F',  0x0F, 0xA0, 0,    'G',  'H',  'I',  0x03,
                                        0xE8, 0,    'J',  'K',  'L',  0x00, 0x64, 0x01};
  EXPECT_EQ(readbytes(*gba, 0x0E000000, 24), scores) << "save RAM: the table";
  EXPECT_EQ(readbytes(*gba, 0x0E000082, 24), scores) << "save RAM: the table moved";
}

INSTANTIATE_TEST_SUITE_P(Builds, LibcMemory, ::testing::ValuesIn(buildcases), casename<buildcase>);

// At the tool's flags the compiler itself makes zeroing loops, like those of the
// videomemory fixture, into calls of memset, so that those reach the library too.
TEST(LibcMemoryLoops, ZeroingLoopsBecomeMemsetCalls) {
  const std::string source =
      "__attribute__((noinline)) void zerobytes(unsigned char *p, int count)\n"
      "{ int i; for (i = 0; i < count; i++) p[i] = 0; }\n"
      "__attribute__((noinline)) void zerowords(unsigned int *p, int count)\n"
      "{ int i; for (i = 0; i < count; i++) p[i] = 0; }\n";
  const std::string text = assembly(source, {"-O3", "-mthumb-interwork"});
  for (const char* loop : {"zerobytes", "zerowords"}) {
    const std::string code = function(text, loop);
    ASSERT_NE(code, "") << loop << " is not in:\n" << text;
    EXPECT_NE(code.find("\tmemset"), std::string::npos) << code;
  }
}

// One kind of ending: the fixture's -DENDING, the lines after the two the program always
// prints, and the status a shell would show.
struct endingcase {
  const char* name;
  const char* ending;
  std::vector<debugmessage> lines;
  int shellstatus;
};

const std::string ended = "The program ended: ";
const std::vector<endingcase> endingcases = {
    {"return 0",
     "RETURN0",
     {{loglevel::warn, "unfinishedatexit handler"},
      {loglevel::warn, "destructor"},
      {loglevel::warn, ended + "exit status 0."}},
     0},
    {"return 3",
     "RETURN3",
     {{loglevel::warn, "unfinishedatexit handler"},
      {loglevel::warn, "destructor"},
      {loglevel::error, ended + "exit status 3."}},
     3},
    {"exit",
     "EXIT",
     {{loglevel::warn, "unfinishedatexit handler"},
      {loglevel::warn, "destructor"},
      {loglevel::error, ended + "exit status 5."}},
     5},
    {"exit negative",
     "EXITNEGATIVE",
     {{loglevel::warn, "unfinishedatexit handler"},
      {loglevel::warn, "destructor"},
      {loglevel::error, ended + "exit status -2147483648."}},
     0},
    // abort() runs no atexit handler; what stdout gathered still goes out first.
    {"abort",
     "ABORT",
     {{loglevel::warn, "unfinished"}, {loglevel::error, ended + "abort() was called."}},
     134},
    {"abort with a handler",
     "ABORTHANDLED",
     {{loglevel::warn, "unfinishedSIGABRT handler 6"},
      {loglevel::error, ended + "abort() was called."}},
     134},
    {"assert",
     "ASSERT",
     {{loglevel::warn, "unfinished"},
      {loglevel::error, ended + "main.c:54: main: assertion failed: two == 3"}},
     134},
    {"signal",
     "SIGNAL",
     {{loglevel::warn, "unfinished"}, {loglevel::error, ended + "signal 11."}},
     139},
};

void PrintTo(const endingcase& c, std::ostream* os) { *os << c.name; }

class LibcEnd : public ::testing::TestWithParam<endingcase> {};

// Each way of ending leaves one last line in the debug log, at a level mGBA-Qt shows, after
// what stdout had gathered, and the CPU halts for good; the runner reads the status.
TEST_P(LibcEnd, LeavesOneLineAndHalts) {
  const endingcase& c = GetParam();
  for (bootmode mode : bothmodes) {
    fs::path dir = fixture("endings");
    if (!build(dir, {c.name, false, {"-O2", std::string("-DENDING=") + c.ending}, {}, mode})) {
      continue;
    }
    auto gba = boot(dir / "main.gba", mode);
    ASSERT_TRUE(gba->ok()) << gba->error();
    for (int frame = 0; frame < 60 && !gba->ending(); ++frame) {
      gba->frames(1);
    }
    std::vector<debugmessage> expected = {{loglevel::warn, "started"}};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(describe(gba->debuglog()), describe(expected)) << modename(mode);
    auto end = gba->ending();
    ASSERT_TRUE(end) << modename(mode);
    EXPECT_EQ(end->shellstatus(), c.shellstatus) << modename(mode);
    // Halted: interrupts off, the CPU in the BIOS's halt, and nothing more after a while.
    EXPECT_TRUE(gba->haltedforgood()) << modename(mode);
    gba->frames(10);
    EXPECT_TRUE(gba->haltedforgood()) << modename(mode);
    EXPECT_EQ(gba->debuglog().size(), expected.size()) << modename(mode);
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, LibcEnd, ::testing::ValuesIn(endingcases), casename<endingcase>);

}  // namespace

// QuorvelGBA tests - the build report of real links: gbamap on the map and the program that
// drive C's gcc and ld made, for both layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/support.h"
#include "toolchaintest.h"

using namespace testsupport;
using namespace toolchaintest;

namespace {

// A program with one big array of each kind; the sizes come from the command line.
const char* const program =
    "unsigned char zeroed[ZEROED];\n"
    "__attribute__((section(\".iwram\"))) unsigned char fast[FAST] = {1};\n"
    "const unsigned char table[TABLE] = {2};\n"
    "int main(void) { zeroed[0] = table[0] + fast[0]; for (;;) ; }\n";

struct sizes {
  int zeroed, fast, table;
};

// The figures of a report's summary.
struct figures {
  std::map<std::string, std::vector<long>> memory;  // "ROM", "EWRAM", "IWRAM": used, free, of
  long headroom = -1;
  std::vector<std::pair<std::string, long>> largest;
  std::string map;  // the linker's map after the summary
};

figures readreport(const std::string& report) {
  figures f;
  std::istringstream lines(report);
  std::string line;
  const std::regex memoryline("^(ROM|EWRAM|IWRAM): ([0-9]+) bytes used, ([0-9]+) bytes free of "
                              "([0-9]+).*");
  const std::regex headroomline("^Stack headroom: ([0-9]+) bytes .*");
  const std::regex symbolline("^ +([0-9]+) bytes  ([^ ]+)( \\((ROM|EWRAM|IWRAM)\\))?$");
  std::smatch m;
  while (std::getline(lines, line) && line != "The linker's map:") {
    if (std::regex_match(line, m, memoryline)) {
      f.memory[m[1]] = {std::stol(m[2]), std::stol(m[3]), std::stol(m[4])};
    } else if (std::regex_match(line, m, headroomline)) {
      f.headroom = std::stol(m[1]);
    } else if (std::regex_match(line, m, symbolline)) {
      f.largest.push_back({m[2].str() + (m[4].matched ? " " + m[4].str() : ""), std::stol(m[1])});
    }
  }
  std::getline(lines, line);
  f.map.assign(std::istreambuf_iterator<char>(lines), std::istreambuf_iterator<char>());
  return f;
}

// Builds the program with `s` in a fresh folder, links it for `layout` with a map, runs
// gbamap; returns the report's figures and sets `elf` to the folder's main.elf.
figures report(bool multiboot, const sizes& s, fs::path& folder) {
  folder = scratchfolder();
  writefile(folder / "main.c", program);
  const std::string gcc = devkit + "/bin/gcc";
  std::vector<std::string> link = {gcc, "-marm", "-mthumb-interwork", "-Wl,-Map=ld.map",
                                   "-o", "main.elf", "main.o"};
  if (multiboot) link.push_back(multibootobj);
  int status = -1;
  const std::string out = devkitrun(
      folder,
      {{gcc, "-c", "-O3", "-mthumb-interwork", "-DZEROED=" + std::to_string(s.zeroed),
        "-DFAST=" + std::to_string(s.fast), "-DTABLE=" + std::to_string(s.table), "main.c"},
       link,
       {devkit + "/lib/gba/gbamap", "ld.map", "main.elf", "main.map"}},
      &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "");  // gbamap says nothing when all is well
  return readreport(readfile(folder / "main.map"));
}

TEST(Report, FiguresFollowTheProgram) {
  const sizes small{10000, 1000, 5000}, big{30000, 3000, 9000};
  for (const bool multiboot : {true, false}) {
    SCOPED_TRACE(multiboot ? "multiboot" : "cartridge");
    fs::path folder;
    const figures a = report(multiboot, small, folder);
    const figures b = report(multiboot, big, folder);
    for (const figures* f : {&a, &b}) {
      ASSERT_EQ(f->memory.count("ROM"), multiboot ? 0u : 1u);
      for (const auto& [name, m] : f->memory) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m[0] + m[1], m[2]);
      }
      EXPECT_EQ(f->memory.at("EWRAM")[2], 262144);
      EXPECT_EQ(f->memory.at("IWRAM")[2], 31488);
      // The stacks' own 1 KiB below the user stack is headroom too.
      EXPECT_EQ(f->headroom, f->memory.at("IWRAM")[1] + 1024);
      EXPECT_NE(f->map.find("Memory Configuration"), std::string::npos);
      EXPECT_NE(f->map.find("zeroed"), std::string::npos);
    }
    // What grows by how much: a multiboot image holds all of it in EWRAM, the IWRAM code
    // and data's copy too; a cartridge keeps the constants and that copy in ROM.
    const long zeroed = big.zeroed - small.zeroed, fast = big.fast - small.fast,
               table = big.table - small.table;
    EXPECT_EQ(b.memory.at("IWRAM")[0] - a.memory.at("IWRAM")[0], fast);
    EXPECT_EQ(a.headroom - b.headroom, fast);
    if (multiboot) {
      EXPECT_EQ(b.memory.at("EWRAM")[0] - a.memory.at("EWRAM")[0], zeroed + fast + table);
    } else {
      EXPECT_EQ(b.memory.at("EWRAM")[0] - a.memory.at("EWRAM")[0], zeroed);
      EXPECT_EQ(b.memory.at("ROM")[0] - a.memory.at("ROM")[0], fast + table);
      EXPECT_EQ(b.memory.at("ROM")[0] % 16, 0);
    }
    ASSERT_GE(b.largest.size(), 3u);
    const std::vector<std::pair<std::string, long>> top = {
        {"zeroed EWRAM", big.zeroed},
        {multiboot ? "table EWRAM" : "table ROM", big.table},
        {"fast IWRAM", big.fast}};
    using ranked = std::vector<std::pair<std::string, long>>;
    EXPECT_EQ(ranked(b.largest.begin(), b.largest.begin() + 3), top);

    // The same sizes as nm reads, largest first, ten at most.
    int status = -1;
    std::istringstream nm(devkitrun(
        folder, {{QUORVELGBA_ARM_NM, "-S", "--size-sort", "-r", "main.elf"}}, &status));
    ASSERT_EQ(status, 0);
    std::vector<long> nmsizes, ours;
    std::string address, size, type, name;
    while (nm >> address >> size >> type >> name && nmsizes.size() < 10)
      nmsizes.push_back(std::stol(size, nullptr, 16));
    for (const auto& [symbol, bytes] : b.largest) ours.push_back(bytes);
    EXPECT_EQ(ours, nmsizes);
  }
}

}  // namespace

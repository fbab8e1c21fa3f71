// QuorvelGBA tests - the build report and the link hints of real links: the report that
// drive C's ld leaves for both layouts, and the tool's builds with their report and hints.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/messages.h"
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
  const std::regex memoryline(
      "^(ROM|EWRAM|IWRAM): ([0-9]+) bytes used, ([0-9]+) bytes free of "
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

// Builds the program with `s` in a fresh folder `folder` and links it for either layout with
// drive C's gcc; returns the figures of the report the link left.
figures report(bool multiboot, const sizes& s, fs::path& folder) {
  folder = scratchfolder();
  writefile(folder / "main.c", program);
  const std::string gcc = devkit + "/bin/gcc";
  std::vector<std::string> link = {gcc, "-marm", "-mthumb-interwork", "-o", "main.elf", "main.o"};
  if (multiboot) link.push_back(multibootobj);
  int status = -1;
  const std::string out = devkitrun(
      folder,
      {{gcc, "-c", "-O3", "-mthumb-interwork", "-DZEROED=" + std::to_string(s.zeroed),
        "-DFAST=" + std::to_string(s.fast), "-DTABLE=" + std::to_string(s.table), "main.c"},
       link},
      &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "");  // nothing is said of the report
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
    std::istringstream nm(
        devkitrun(folder, {{QUORVELGBA_ARM_NM, "-S", "--size-sort", "-r", "main.elf"}}, &status));
    ASSERT_EQ(status, 0);
    std::vector<long> nmsizes, ours;
    std::string address, size, type, name;
    while (nm >> address >> size >> type >> name && nmsizes.size() < 10)
      nmsizes.push_back(std::stol(size, nullptr, 16));
    for (const auto& [symbol, bytes] : b.largest) ours.push_back(bytes);
    EXPECT_EQ(ours, nmsizes);
  }
}

// A link that asks for a map of its own gets ld's map where it asked, and no report; a
// partial link (-r) makes no program and gets none either. A link to a name without an
// extension gets NAME.map.
TEST(Report, OnlyForProgramsWithoutAMapOfTheirOwn) {
  const fs::path folder = scratchfolder();
  writefile(folder / "main.c", "int main(void) { for (;;) ; }\n");
  const std::string gcc = devkit + "/bin/gcc";
  int status = -1;
  const std::string out =
      devkitrun(folder,
                {{gcc, "-c", "-O2", "main.c"},
                 {gcc, "-Wl,-Map=own.map", "-o", "own.elf", "main.o"},
                 {gcc, "-r", "-nostdlib", "-o", "part.o", "main.o"},
                 {gcc, "-Wl,-Map", "-Wl,other.map", "-o", "other.elf", "main.o"},
                 {gcc, "-o", "game", "main.o", multibootobj}},
                &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(readfile(folder / "own.map").rfind("Build report", 0), std::string::npos);
  EXPECT_NE(readfile(folder / "own.map").find("Memory Configuration"), std::string::npos);
  EXPECT_NE(readfile(folder / "other.map").find("Memory Configuration"), std::string::npos);
  EXPECT_EQ(readfile(folder / "game.map").rfind("Build report for game, a multiboot image", 0), 0u);
  std::vector<std::string> maps;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".map") maps.push_back(entry.path().filename());
  std::sort(maps.begin(), maps.end());
  EXPECT_EQ(maps, (std::vector<std::string>{"game.map", "other.map", "own.map"}));
}

// A multiboot program too big for EWRAM that the link made a cartridge image of: the report
// tells of the image that was made.
TEST(Report, TellsOfTheCartridgeATooBigMultibootBecame) {
  const fs::path folder = scratchfolder();
  writefile(folder / "main.c",
            "const unsigned char big[300000] = {1};\nint main(void) { return big[5]; }\n");
  const std::string gcc = devkit + "/bin/gcc";
  int status = -1;
  const std::string out = devkitrun(
      folder, {{gcc, "-c", "-O2", "main.c"}, {gcc, "-o", "main.elf", "main.o", multibootobj}},
      &status);
  ASSERT_EQ(status, 0) << out;
  const figures f = readreport(readfile(folder / "main.map"));
  ASSERT_EQ(f.memory.count("ROM"), 1u);
  EXPECT_GE(f.memory.at("ROM")[0], 300000);
  EXPECT_LT(f.memory.at("EWRAM")[0], 1000);
  ASSERT_FALSE(f.largest.empty());
  EXPECT_EQ(f.largest[0], (std::pair<std::string, long>{"big ROM", 300000}));
}

}  // namespace

namespace {

// The folder's entries by name.
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string linkstart = tooltext::linking + "\n";

// A good build through the tool: main.map beside main.elf, and not a word about it.
TEST(ToolReport, GoodBuildWritesItQuietly) {
  const fs::path dir = projectcopy(QUORVELGBA_EXAMPLE_HELLO);
  int status = -1;
  const std::string out = runtool(dir, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find(linkstart + tooltext::linked + "\n"), std::string::npos) << out;
  const std::string report = readfile(dir / "main.map");
  EXPECT_EQ(report.rfind("Build report for main.elf, a multiboot image", 0), 0u) << report;
  EXPECT_NE(report.find("\nThe linker's map:\n\n"), std::string::npos);
  EXPECT_EQ(entries(dir),
            (std::vector<std::string>{"main.c", "main.elf", "main.gba", "main.map", "main.o"}));
}

// A read-only main.map is the user's: kept, said so, and the build goes on.
TEST(ToolReport, ReadOnlyReportIsKept) {
  const fs::path dir = projectcopy(QUORVELGBA_EXAMPLE_HELLO);
  writefile(dir / "main.map", "notes of my own\n");
  ASSERT_EQ(chmod((dir / "main.map").c_str(), 0444), 0);
  int status = -1;
  const std::string out = runtool(dir, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find(linkstart +
                     "ld: main.map is read-only: it was left as it is, without this link's "
                     "report\n" +
                     tooltext::linked + "\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(readfile(dir / "main.map"), "notes of my own\n");
  EXPECT_EQ(fs::status(dir / "main.map").permissions(),
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_TRUE(fs::exists(dir / "main.gba"));
  EXPECT_EQ(entries(dir),
            (std::vector<std::string>{"main.c", "main.elf", "main.gba", "main.map", "main.o"}));
}

// A link that misses what gfx.c defines, where gfx.c does not compile without main.c's
// typedef: ld's messages, then one line per symbol; an older report stays as it was.
TEST(ToolHint, NamesTheFileThatIsNotCompiled) {
  const fs::path dir = fixture("othersource");
  const std::string typedefs = "typedef unsigned short u16;\n";
  const std::string calls = readfile(dir / "main.c");
  writefile(dir / "main.c", typedefs + calls);
  writefile(dir / "gfx.c", "u16 frame;\n" + readfile(dir / "gfx.c"));
  writefile(dir / "main.map", "the last good link's report\n");
  int status = -1;
  const std::string out = runtool(dir, &status);
  EXPECT_EQ(status, 1);
  const std::string why =
      " is defined in gfx.c, which the link does not take: it does not compile on its own "
      "(gfx.c:1:1: error: unknown type name 'u16'); `#include \"gfx.c\"` in main.c compiles it "
      "with main.c\n";
  EXPECT_TRUE(
      inorder(out, {linkstart, "undefined reference to `Sleep'", "undefined reference to `score'",
                    "`Sleep`" + why, "`score`" + why, tooltext::objecterrors}))
      << out;
  EXPECT_EQ(readfile(dir / "main.map"), "the last good link's report\n");
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"gfx.c", "main.c", "main.map", "main.o"}));

  // With the include the hint asks for, the same folder builds.
  writefile(dir / "main.c", typedefs + "#include \"gfx.c\"\n" + calls);
  const std::string fixed = runtool(dir, &status);
  EXPECT_EQ(status, 0) << fixed;
  EXPECT_EQ(fixed.find("is defined in"), std::string::npos);
  EXPECT_EQ(fixed.find("compiled too"), std::string::npos);
}

}  // namespace

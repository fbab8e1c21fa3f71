// QuorvelGBA tests - what the devkitadv programs of drive C do when called directly: links
// that choose the memory layout, uses that pass through to the cross gcc, old-style code.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gbarun.h"
#include "support/support.h"
#include "toolchaintest.h"

using namespace testsupport;
using namespace toolchaintest;

namespace {

// The driver's own links: without gba_multiboot.o a cartridge image that runs from
// 0x08000000; with it, from Thumb code too (main is then Thumb, called from ARM start-up
// code), a multiboot image.
TEST(Driver, LinksChooseTheLayoutByTheStartupObject) {
  struct {
    const char* name;
    std::vector<std::string> compile, link;
    uint32_t entry;
    std::vector<bootmode> modes;
  } cases[] = {
      {"cartridge layout", {"-O3", "-mthumb-interwork"}, {"-marm", "-mthumb-interwork"},
       0x08000000, {bootmode::cartridge}},
      {"Thumb multiboot", {"-O2", "-mthumb", "-mthumb-interwork"},
       {"-mthumb", "-mthumb-interwork", multibootobj}, 0x02000000,
       {bootmode::multiboot, bootmode::cartridge}},
  };
  const std::string gcc = devkit + "/bin/gcc";
  for (const auto& c : cases) {
    fs::path dir = fixture("features");
    std::vector<std::string> compile = {gcc, "-c"}, link = {gcc};
    compile.insert(compile.end(), c.compile.begin(), c.compile.end());
    compile.push_back("main.c");
    link.insert(link.end(), c.link.begin(), c.link.end());
    link.insert(link.end(), {"-o", "main.elf", "main.o"});
    int status = -1;
    std::string out = devkitrun(
        dir, {compile, link, {devkit + "/bin/objcopy", "-O", "binary", "main.elf", "main.gba"}},
        &status);
    ASSERT_EQ(status, 0) << c.name << "\n" << out;
    std::vector<unsigned char> elf = readbytes(dir / "main.elf");
    ASSERT_GE(elf.size(), 28u);
    uint32_t entry = elf[24] | elf[25] << 8 | elf[26] << 16 | uint32_t(elf[27]) << 24;
    EXPECT_EQ(entry, c.entry) << c.name;
    expectvalidheader(readbytes(dir / "main.gba"));
    for (bootmode mode : c.modes) {
      auto gba = boot(dir / "main.gba", mode);
      if (gba->ok()) {
        gba->frames(10);
        expectfeatures(*gba, (std::string(c.name) + ", " + modename(mode)).c_str());
      }
    }
  }
}

// Other uses of gcc pass through as with any cross gcc, with the GBA's settings.
TEST(Driver, NonLinkUsesPassThrough) {
  fs::path dir = fixture("features");
  struct {
    std::vector<std::string> args;
    std::string expect;
  } cases[] = {
      {{"-v"}, "gcc version 12"},
      {{"--version"}, "arm-none-eabi-gcc"},
      {{"-S", "-O2", "-o", "-", "main.c"}, "\t.cpu arm7tdmi\n"},
      {{"-E", "main.c"}, "int main(void)"},
      // Standard input is empty.
      {{"-dM", "-E", "-"}, "#define __ARM_ARCH_4T__ 1"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {devkit + "/bin/gcc"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    int status = -1;
    std::string out = devkitrun(dir, {argv}, &status);
    EXPECT_EQ(status, 0) << c.args[0] << "\n" << out;
    EXPECT_NE(out.find(c.expect), std::string::npos) << c.args[0] << "\n" << out;
  }
}

// Old projects of several files define their globals in a shared header.
TEST(Driver, TentativeDefinitionsInSharedHeadersLink) {
  fs::path dir = fixture("syntaxerror");
  writefile(dir / "globals.h", "int score;\n");
  writefile(dir / "a.c", "#include \"globals.h\"\nvoid add(void) { score++; }\n");
  writefile(dir / "b.c",
            "#include \"globals.h\"\nvoid add(void);\nint main(void) { add(); return score; }\n");
  int status = -1;
  std::string out = devkitrun(
      dir, {{devkit + "/bin/gcc", "-O3", "-o", "two.elf", "a.c", "b.c", multibootobj}}, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(fs::exists(dir / "two.elf"));
}

// On a terminal the messages still carry no colour codes of their own: the console's
// colour is the only one.
TEST(Driver, NoColourCodesOnATerminal) {
  fs::path dir = fixture("syntaxerror");
  terminalrun r = runterminal(
      command{{devkit + "/bin/gcc", "-c", "-O3", "-mthumb-interwork", "main.c"}, dir,
              cleanenvironment()},
      "", 0);
  EXPECT_GT(r.status, 0);
  EXPECT_NE(r.screen.find("error:"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find('\x1b'), std::string::npos) << r.screen;
}

// The link drops what the libraries hold and the program does not use, and keeps all of
// the program's own objects, referenced or not: a save-type marker that only emulators
// and flash carts read, data, variables, functions of a second file, IWRAM code. With a
// linker script of the program's own nothing is dropped, as that script may not keep them.
TEST(Driver, LinksDropOnlyUnusedLibraryCode) {
  const std::string program =
      "#include <stdio.h>\n"
      "const char savetype[] = \"FLASH1M_V103\";\n"
      "int table[4] = {1, 2, 3, 4};\n"
      "int counter;\n"
      "int tentative;\n"
      "__thread int perthread = 3;\n"
      "__attribute__((section(\".iwram\"), long_call)) int fastunused(int x) { return x * 3; }\n"
      "void helper(void) { counter++; }\n"
      "int main(void) { char line[16]; siprintf(line, \"%d\", 42); return line[0]; }\n";
  const std::vector<std::string> programnames = {"savetype", "table",      "counter",
                                                 "tentative", "perthread", "fastunused",
                                                 "helper",   "spare",      "siprintf"};
  // siprintf's neighbours in the C library, which this program does not call.
  const std::vector<std::string> unusedlibrary = {"sniprintf", "vsniprintf"};
  struct {
    const char* name;
    std::vector<std::string> link;
    bool dropsunused;
  } cases[] = {
      {"cartridge", {}, true},
      {"multiboot", {multibootobj}, true},
      {"own linker script",
       {"-T", devkit + "/lib/gba/gba_cart.ld", devkit + "/lib/gba/gba_cart.o"},
       false},
  };
  for (const auto& c : cases) {
    fs::path dir = fixture("syntaxerror");
    writefile(dir / "keep.c", program);
    writefile(dir / "spare.c", "void spare(void) {}\n");
    std::vector<std::string> link = {devkit + "/bin/gcc",      "-O2", "-ffunction-sections",
                                     "-fdata-sections", "-o",  "keep.elf",
                                     "keep.c",          "spare.c"};
    link.insert(link.end(), c.link.begin(), c.link.end());
    int status = -1;
    std::string out = devkitrun(
        dir,
        {link, {devkit + "/bin/objcopy", "-O", "binary", "keep.elf", "keep.gba"}},
        &status);
    ASSERT_EQ(status, 0) << c.name << "\n" << out;
    EXPECT_NE(readfile(dir / "keep.gba").find("FLASH1M_V103"), std::string::npos) << c.name;

    std::istringstream lines(devkitrun(dir, {{QUORVELGBA_ARM_NM, "keep.elf"}}, &status));
    ASSERT_EQ(status, 0) << c.name;
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);) {
      names.insert(line.substr(line.rfind(' ') + 1));
    }
    for (const std::string& name : programnames) {
      EXPECT_EQ(names.count(name), 1u) << c.name << ": " << name << " is missing";
    }
    for (const std::string& name : unusedlibrary) {
      EXPECT_EQ(names.count(name), c.dropsunused ? 0u : 1u) << c.name << ": " << name;
    }
  }
}

}  // namespace

// QuorvelGBA tests - what the devkitadv programs of drive C do when called directly: links
// that choose the memory layout, uses that pass through to the cross gcc, old-style code.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <map>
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
      "", "");
  EXPECT_GT(r.status, 0);
  EXPECT_NE(r.screen.find("error:"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find('\x1b'), std::string::npos) << r.screen;
}

// The link drops what the libraries hold and the program does not use, and keeps all of
// the program's own objects, referenced or not, each in its kind of memory: save-type
// markers that only emulators and flash carts read (one in a section of its own name),
// data, variables, functions of a second file, IWRAM code. With a linker script of the
// program's own nothing is dropped, as that script may not keep them.
TEST(Driver, LinksDropOnlyUnusedLibraryCode) {
  const std::string program =
      "#include <stdio.h>\n"
      "const char savetype[] = \"FLASH1M_V103\";\n"
      "const char ownsection[] __attribute__((section(\".savetype\"))) = \"EEPROM_V124\";\n"
      "int table[4] = {1, 2, 3, 4};\n"
      "int counter;\n"
      "int tentative;\n"
      "__thread int perthread = 3;\n"
      "__attribute__((section(\".iwram\"), long_call)) int fastunused(int x) { return x * 3; }\n"
      "void helper(void) { counter++; }\n"
      "int main(void) { char line[16]; siprintf(line, \"%d\", 42); return line[0]; }\n";
  const std::map<std::string, char> programnames = {
      {"savetype", 'R'},  {"ownsection", 'R'}, {"table", 'D'},  {"counter", 'B'},
      {"tentative", 'B'}, {"perthread", 'D'},  {"fastunused", 'T'}, {"helper", 'T'},
      {"spare", 'T'},     {"siprintf", 'W'}};
  // (siprintf is weak in libgbasys, so that a program may define its own.)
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
    std::string image = readfile(dir / "keep.gba");
    for (const char* marker : {"FLASH1M_V103", "EEPROM_V124"}) {
      EXPECT_NE(image.find(marker), std::string::npos) << c.name << ": " << marker;
    }

    auto names = symbols(dir / "keep.elf");
    for (const auto& [name, type] : programnames) {
      auto found = names.find(name);
      if (found == names.end()) {
        ADD_FAILURE() << c.name << ": " << name << " is missing";
      } else {
        EXPECT_EQ(found->second.type, type) << c.name << ": " << name;
      }
    }
    EXPECT_EQ(names["fastunused"].address >> 24, 0x03u) << c.name << ": not in IWRAM";
    for (const std::string& name : unusedlibrary) {
      EXPECT_EQ(names.count(name), c.dropsunused ? 0u : 1u) << c.name << ": " << name;
    }
  }
}

// A float passed on as a double (to printf, above all) is converted by the toolchain's own
// small routine, unless the program does double arithmetic: then libgcc's, which comes with
// it. Either way the conversion is exact in the emulator, ARM code calling it, and the
// link has one of them.
TEST(Driver, FloatToDoubleWithAndWithoutDoubleArithmetic) {
  const uint32_t inputs[] = {0x00000000, 0x80000000, 0x00000001, 0x807FFFFF, 0x00400000,
                             0x00800000, 0x3F800000, 0xC0490FDB, 0x7F7FFFFF, 0x7F800000,
                             0xFF800000, 0x7FC00000, 0x7F800001, 0xFFA00005};
  std::string program =
      "volatile unsigned in[] = {";
  for (uint32_t bits : inputs) {
    program += std::to_string(bits) + "u, ";
  }
  program +=
      "};\n"
      "volatile double out[sizeof in / sizeof in[0]];\n"
      "volatile double sum;\n"
      "volatile int finished;\n"
      "int main(void) {\n"
      "  unsigned i;\n"
      "  for (i = 0; i < sizeof in / sizeof in[0]; i++) {\n"
      "    union { unsigned bits; float value; } v = {in[i]};\n"
      "    out[i] = v.value;\n"
      "  }\n"
      "#ifdef ADD\n"
      "  sum = out[6] + out[7];\n"
      "#endif\n"
      "  finished = 1;\n"
      "  for (;;) ;\n"
      "}\n";
  struct {
    const char* name;
    std::vector<std::string> flags;
    bool libgcc;
  } cases[] = {
      {"floats only", {}, false},
      {"double arithmetic", {"-DADD"}, true},
  };
  for (const auto& c : cases) {
    fs::path dir = fixture("syntaxerror");
    writefile(dir / "convert.c", program);
    std::vector<std::string> link = {devkit + "/bin/gcc", "-O2", "-mthumb-interwork", "-o",
                                     "convert.elf", "convert.c"};
    link.insert(link.end(), c.flags.begin(), c.flags.end());
    int status = -1;
    std::string out = devkitrun(
        dir, {link, {devkit + "/bin/objcopy", "-O", "binary", "convert.elf", "convert.gba"}},
        &status);
    ASSERT_EQ(status, 0) << c.name << "\n" << out;
    auto table = symbols(dir / "convert.elf");
    ASSERT_EQ(table.count("__aeabi_f2d"), 1u) << c.name;
    // libgcc's conversion has a second name, the toolchain's has not.
    EXPECT_EQ(table.count("__extendsfdf2") == 1 &&
                  table["__extendsfdf2"].address == table["__aeabi_f2d"].address,
              c.libgcc)
        << c.name;
    EXPECT_EQ(table.count("__aeabi_dadd"), c.libgcc ? 1u : 0u) << c.name;

    auto gba = boot(dir / "convert.gba", bootmode::cartridge);
    ASSERT_TRUE(gba->ok()) << gba->error();
    uint32_t finished = table["finished"].address;
    for (int frame = 0; frame < 60 && gba->read32(finished) != 1; frame += 5) {
      gba->frames(5);
    }
    ASSERT_EQ(gba->read32(finished), 1u) << c.name << ": the program did not finish";
    for (size_t i = 0; i < sizeof inputs / sizeof inputs[0]; i++) {
      float value;
      std::memcpy(&value, &inputs[i], sizeof value);
      double converted = value;
      uint64_t expected;
      std::memcpy(&expected, &converted, sizeof expected);
      uint32_t at = table["out"].address + static_cast<uint32_t>(8 * i);
      uint64_t got = gba->read32(at) | uint64_t(gba->read32(at + 4)) << 32;
      EXPECT_EQ(got, expected) << c.name << ": float 0x" << std::hex << inputs[i];
    }
  }
}

}  // namespace

// QuorvelGBA tests - the compiler plugin as a whole: modern code keeps working through it,
// its options and the option help, it survives every kind of source without crashing the
// compiler, and the build refuses a host compiler that cannot build it. Each part's own
// tests are plugin_<part>_test.cpp.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gbarun.h"
#include "support/messages.h"
#include "support/support.h"
#include "toolchaintest.h"

namespace {

using namespace testsupport;
using namespace toolchaintest;

// The words of `line`, split at spaces (the flags here hold none of their own).
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string word; in >> word;) {
    out.push_back(word);
  }
  return out;
}

uint16_t pixel16(gbarun& gba, unsigned x, unsigned y) {
  return gba.read16(0x06000000 + 2 * (y * 240 + x));
}

uint32_t pixel32(gbarun& gba, unsigned x) {
  return pixel16(gba, x, 0) | uint32_t(pixel16(gba, x + 1, 0)) << 16;
}

// Code written today, with volatile registers and an interrupt service routine, keeps
// working: the plugin adds nothing that changes it.
TEST(PluginModern, VolatileRegistersAndAnInterruptHandlerStillWork) {
  fs::path dir = projectcopy(fs::path(QUORVELGBA_FIXTURES) / "modern");
  std::string out = runtool(dir);
  ASSERT_NE(out.find(tooltext::imaged), std::string::npos) << out;
  for (bootmode mode : bothmodes) {
    auto gba = boot(dir / "main.gba", mode);
    if (!gba->ok()) {
      continue;
    }
    gba->frames(10);
    uint32_t vblanks = pixel32(*gba, 0), ticks = pixel32(*gba, 2);
    gba->frames(60);
    // A frame is 280896 cycles, a timer period 167936.
    EXPECT_NEAR(double(pixel32(*gba, 0) - vblanks), 60.0, 1.0) << modename(mode);
    EXPECT_NEAR(double(pixel32(*gba, 2) - ticks), 60 * 280896.0 / 167936.0, 1.5) << modename(mode);
    for (unsigned i = 0; i < 8; ++i) {
      EXPECT_EQ(pixel16(*gba, i, 10), 0x1111 * (i + 1) & 0x7FFF) << modename(mode) << " DMA " << i;
    }
    EXPECT_EQ(pixel16(*gba, 0, 20), green) << modename(mode);
  }
}

// Runs bin/gcc with `args` in `dir`.
std::string gcc(const fs::path& dir, const std::string& args, int* status) {
  std::vector<std::string> argv = words(args);
  argv.insert(argv.begin(), devkit + "/bin/gcc");
  return devkitrun(dir, {argv}, status);
}

// The plugin's options: each part can be turned off, verbose tells each change in a note
// at its line, and a normal compile says nothing; a wrong option is an error naming the
// right ones.
TEST(PluginOptions, DisableAPartOrHearOfEveryChange) {
  const std::string source =
      "#include \"GFX\\Logo.h\"\n"                                    // 1
      "__attribute__((section(\".iwram\"))) int table[2] = { 1 };\n"  // 2
      "__attribute__((section(\".iwram\"))) int code(void) { return table[1]; }\n"
      "int f(unsigned short *p) {\n"                      // 4
      "  *(unsigned short *)0x6000000 = 1;\n"             // 5
      "  *(unsigned short *)0x6000000 = 2;\n"             // 6
      "  while (!(*(unsigned short *)0x4000130 & 1));\n"  // 7
      "  *(unsigned short *)0x4000000 = LOGO;\n"          // 8
      "  for (int i = 0; i < 1000; i++);\n"               // 9
      "  p = (unsigned short *)0x7000000 + 4; *p = 3;\n"  // 10
      "  return code();\n"
      "}\n";
  // The wait loop's load is volatile by the loops part already, when that part is on.
  const std::string volatilenotes[] = {
      "main.c:5:32: note: store to 0x06000000 treated as volatile",
      "main.c:6:32: note: store to 0x06000000 treated as volatile",
      "main.c:7:12: note: load from 0x04000130 treated as volatile",
      "main.c:8:32: note: store to 0x04000000 treated as volatile and as a memory barrier",
      "main.c:10:43: note: store to 0x07000008 treated as volatile"};
  const std::string loopnotes[] = {
      "main.c:7:10: note: loop kept as a wait: it reads memory each time round",
      "main.c:9:21: note: loop kept as a delay: it runs all its iterations"};
  const std::string sectionnote =
      "main.c:2:40: note: 'table' placed in section '.iwram_data', as '.iwram' holds code";
  const std::string includenote = "main.c:1: note: 'GFX\\Logo.h' found as 'gfx/logo.h'";
  const std::string parts =
      "its parts are volatile, loops, sections, includes, printf, hints and copies";
  struct {
    const char* options;
    bool compiles;
    std::vector<std::string> present;  // in this order
    std::vector<std::string> absent;
    bool samecode;  // the assembly is that of the default compile
  } cases[] = {
      {"", true, {}, {}, true},
      {"-fplugin-arg-gbaplugin-verbose",
       true,
       {includenote, sectionnote, loopnotes[0], loopnotes[1], volatilenotes[0], volatilenotes[1],
        volatilenotes[3], volatilenotes[4]},
       {volatilenotes[2]},
       true},
      {"-fplugin-arg-gbaplugin-verbose -fplugin-arg-gbaplugin-disable=volatile",
       true,
       {loopnotes[0], loopnotes[1]},
       {"treated as volatile"},
       false},
      {"-fplugin-arg-gbaplugin-disable=loops -fplugin-arg-gbaplugin-verbose",
       true,
       {volatilenotes[0], volatilenotes[2], volatilenotes[4]},
       {"loop kept"},
       false},
      {"-fplugin-arg-gbaplugin-verbose -fplugin-arg-gbaplugin-disable=printf",
       true,
       {includenote, sectionnote, loopnotes[1], volatilenotes[4]},
       {},
       true},
      {"-fplugin-arg-gbaplugin-disable=sections",
       false,
       {"causes a section type conflict"},
       {"placed in section"},
       false},
      {"-fplugin-arg-gbaplugin-disable=includes",
       false,
       {"GFX\\Logo.h: No such file or directory"},
       {"found as"},
       false},
      {"-fplugin-arg-gbaplugin-disable=loop",
       false,
       {"error: '-fplugin-arg-gbaplugin-disable=loop' names no part of the plugin; " + parts},
       {},
       false},
      {"-fplugin-arg-gbaplugin-verbose=yes",
       false,
       {"error: '-fplugin-arg-gbaplugin-verbose=yes' is not an option of the plugin; its options "
        "are '-fplugin-arg-gbaplugin-disable=PART' (PART one of volatile, loops, sections, "
        "includes, printf, hints and copies) and '-fplugin-arg-gbaplugin-verbose'"},
       {},
       false},
      {"-fplugin-arg-gbaplugin-disable", false, {"is not an option of the plugin"}, {}, false},
      {"-fplugin-arg-gbaplugin-quiet -fplugin-arg-gbaplugin-disable=all",
       false,
       {"'-fplugin-arg-gbaplugin-quiet' is not an option",
        "'-fplugin-arg-gbaplugin-disable=all' names no part"},
       {},
       false},
  };
  std::string defaultcode;
  for (const auto& c : cases) {
    fs::path dir = scratchfolder();
    writefile(dir / "main.c", source);
    writefile(dir / "gfx" / "logo.h", "#define LOGO 0x403\n");
    int status = -1;
    std::string out = gcc(dir, std::string("-S -O2 ") + c.options + " main.c", &status);
    EXPECT_EQ(status == 0, c.compiles) << c.options << "\n" << out;
    EXPECT_EQ(fs::exists(dir / "main.s"), c.compiles) << c.options;
    if (c.compiles) {
      std::string code = readfile(dir / "main.s");
      if (defaultcode.empty()) {
        defaultcode = code;
      }
      EXPECT_EQ(code == defaultcode, c.samecode) << c.options;
    }
    if (c.present.empty() && c.compiles) {
      EXPECT_EQ(out, "") << c.options;
    }
    EXPECT_TRUE(inorder(out, c.present)) << c.options;
    for (const std::string& text : c.absent) {
      EXPECT_EQ(out.find(text), std::string::npos) << c.options << ": " << text << "\n" << out;
    }
  }
}

// GCC's help for the loaded plugins lists both options and every part by name, with what it
// does.
TEST(PluginOptions, HelpListsTheOptionsAndEveryPart) {
  fs::path dir = scratchfolder();
  writefile(dir / "main.c", "int x;\n");
  int status = -1;
  std::string out = devkitrun(dir,
                              {{"arm-none-eabi-gcc", "-fplugin=" + devkit + "/lib/gba/gbaplugin.so",
                                "-v", "--help", "-S", "-o", "main.s", "main.c"}},
                              &status);
  std::vector<std::string> help = {
      "Help for the loaded plugins:", " gbaplugin:", "-fplugin-arg-gbaplugin-disable=PART"};
  for (const char* name :
       {"volatile", "loops", "sections", "includes", "printf", "hints", "copies"}) {
    help.push_back(std::string("\n      ") + name + " ");
  }
  help.push_back("-fplugin-arg-gbaplugin-verbose");
  EXPECT_TRUE(inorder(out, help)) << out.substr(out.find("Help for the loaded"), 1200);
}

// A large source with every kind of hardware access, loop and section the plugin looks
// at, in variations, for the robustness test.
std::string generatedsource(int variants) {
  std::ostringstream c;
  c << "typedef unsigned char u8; typedef unsigned short u16; typedef unsigned long u32;\n"
       "typedef unsigned long long u64;\n"
       "struct oamentry { u16 attr0, attr1, attr2, fill; };\n"
       "struct dispcnt { unsigned mode:3, cgb:1, frame:1, hblank:1, obj1d:1, blank:1,\n"
       "                 bg:4, obj:1, win:3; };\n"
       "#define OAM ((struct oamentry *)0x7000000)\n"
       "#define DISPCNT ((struct dispcnt *)0x4000000)\n"
       "u16 *vb = (u16 *)0x6000000;\n"
       "u16 *const constvb = (u16 *)0x6000000;\n"
       "u16 *buffers[2] = { (u16 *)0x6000000, (u16 *)0x600A000 };\n"
       "u32 *ram = (u32 *)0x2000000;\n"
       "u16 scratch[64];\n"
       "int helper(int);\n"
       "void release(int *guard) { *(u16 *)0x4000004 = *guard; }\n";
  for (int i = 0; i < variants; ++i) {
    std::string n = std::to_string(i);
    c << "void plot" << n << "(int x, int y, u16 c) { ((u16 *)0x6000000)[y * 240 + x + " << n
      << "] = c; }\n"
      << "void run" << n << "(int k) { u16 *p = (u16 *)(0x6000000 + " << n
      << " * 2); while (k--) *p++ = k; }\n"
      << "int sum" << n << "(void) { int i, s = 0; for (i = 0; i < " << i % 9 + 1
      << "; i++) s += *(u16 *)0x4000006; return s; }\n"
      << "void delay" << n << "(int k) { int i, j; for (i = 0; i < k; i++) for (j = 0; j < " << n
      << "; j++); }\n"
      << "void sprite" << n << "(struct oamentry *o, int k) { o[k & 127].attr0 = k; OAM[" << n
      << " & 127].attr1 = k; DISPCNT->mode = " << i % 6 << "; DISPCNT->bg |= 4; }\n"
      << "u32 pick" << n << "(u32 a) { switch (a & 7) { case 0: return *(u32 *)0x4000100;\n"
      << "  case 1: *(u32 *)0x40000D4 = a; break; case 2: return ((u8 *)0xE000000)[a & 0xFFFF];\n"
      << "  case 3: return ram[a & 255]; case 4: buffers[a & 1][a & 1023] = a; break;\n"
      << "  default: vb[a % 38400] = a; } return a * " << n << "u; }\n"
      << "void copy" << n
      << "(u16 *dst, const u16 *src, int k) { while (k-- > 0) *dst++ = *src++; }\n"
      << "u64 mix" << n << "(u64 a, float b, double d) { return a / " << i + 1
      << "u + (u64)(b * d); }\n"
      << "void dma" << n << "(void) { u32 local[4] = { 1, 2, 3, " << n
      << " }; *(u32 *)0x40000D4 = (u32)local;\n"
      << "  *(u32 *)0x40000D8 = 0x6000000; *(u32 *)0x40000DC = 4 | 0x84000000; }\n"
      << "void jump" << n
      << "(int x) { static void *labels[] = { &&a, &&b }; goto *labels[x & 1];\n"
      << "  a: vb[" << n << "] = 1; return; b: constvb[" << n << "] = 2; }\n"
      << "__attribute__((section(\".iwram\"))) int iwcode" << n << "(int x) { return x * " << n
      << "; }\n"
      << "__attribute__((section(\".iwram\"))) int iwdata" << n << " = " << n << ";\n"
      << "__attribute__((section(\".ewram.x" << i % 3 << "\"))) const int ewconst" << n << " = "
      << n << ";\n"
      << "void reverse" << n << "(int k) { u16 tmp[k & 63]; int i; for (i = 0; i < (k & 63); i++)\n"
      << "  tmp[i] = vb[i]; for (i = 0; i < (k & 63); i++) vb[(k & 63) - i - 1] = tmp[i]; }\n"
      << "void either" << n
      << "(int x) { u16 *p = x ? (u16 *)0x5000000 : scratch; p[x & 31] = " << n << "; }\n"
      << "void palette" << n
      << "(void) { int i; for (i = 0; i < 16; i++) *(u16 *)(0x5000000 + (i << 1)) = i + " << n
      << "; }\n"
      << "int recurse" << n
      << "(int x) { if (x <= 0) return *(volatile u16 *)0x4000130; "
         "*(u16 *)0x4000000 = x; return recurse"
      << n << "(x - 1) + helper(x); }\n"
      << "void guarded" << n << "(int x) { int __attribute__((cleanup(release))) guard = x;\n"
      << "  *(u16 *)0x4000000 = guard; *(u16 *)(0x4000000 + x) = helper(x); }\n"
      << "void barrier" << n
      << "(int x) { __asm__ volatile(\"\" ::: \"memory\"); *(u16 *)0x4000000 = x; "
         "__asm__ volatile(\"@ \" : : \"r\"(x)); }\n";
  }
  // An address whose value fans out through 48 levels of additions: the search for where
  // it comes from must stay cheap.
  c << "void fan(u32 a, u32 b) {\n  u32 x0 = a, y0 = b;\n";
  for (int k = 1; k <= 48; ++k) {
    c << "  u32 x" << k << " = x" << k - 1 << " + y" << k - 1 << ", y" << k << " = x" << k - 1
      << " + y" << k - 1 << " * 3;\n";
  }
  c << "  *(u16 *)x48 = 1;\n}\n";
  c << "int helper(int x) { return x + 1; }\n"
       "int main(void) {\n"
       "  plot0(1, 2, 3); run1(4); delay2(5); sprite3(OAM, 6); pick4(7); dma5(); jump6(1);\n"
       "  reverse7(8); either8(1); palette9(); copy0(vb, scratch, 16);\n"
       "  while (1);\n"
       "}\n";
  return c.str();
}

// The plugin never crashes the compiler: every fixture, the example and a large generated
// source compile through it as ARM and as Thumb code, at the optimisation levels people
// use, with debug information too; -fchecking has GCC verify its intermediate code after
// the plugin's changes. One case per set of flags, so that they run in parallel.
class PluginRobustness : public ::testing::TestWithParam<const char*> {};

TEST_P(PluginRobustness, EverySourceCompilesWithoutAnInternalError) {
  std::vector<std::pair<fs::path, bool>> sources;  // folder with main.c, whether it compiles
  for (const auto& entry : fs::directory_iterator(QUORVELGBA_FIXTURES)) {
    if (fs::exists(entry.path() / "main.c")) {
      sources.push_back({projectcopy(entry.path()), entry.path().filename() != "syntaxerror"});
    }
  }
  sources.push_back({projectcopy(QUORVELGBA_EXAMPLE_HELLO), true});
  fs::path generated = scratchfolder();
  writefile(generated / "main.c", generatedsource(60));
  sources.push_back({generated, true});
  ASSERT_GE(sources.size(), 8u);
  for (const auto& [dir, compiles] : sources) {
    int status = -1;
    std::string out = gcc(dir, std::string("-c ") + GetParam() + " main.c -o main.o", &status);
    std::string what = dir.string() + ":\n" + out;
    EXPECT_EQ(out.find("internal compiler error"), std::string::npos) << what;
    EXPECT_EQ(out.find("cannot load plugin"), std::string::npos) << what;
    EXPECT_EQ(status == 0, compiles) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, PluginRobustness,
                         ::testing::Values("-O3 -mthumb-interwork -fchecking",
                                           "-O2 -mthumb -mthumb-interwork -fchecking=2", "-Os -g",
                                           "-O1", "-O0",
                                           "-O2 -fexceptions -fnon-call-exceptions -fchecking"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // "-O2 -mthumb" -> "o2_mthumb"
                           std::string name;
                           for (const char* c = info.param; *c; ++c) {
                             if (isalnum(static_cast<unsigned char>(*c))) {
                               name += static_cast<char>(tolower(static_cast<unsigned char>(*c)));
                             } else if (!name.empty() && name.back() != '_') {
                               name += '_';
                             }
                           }
                           return name;
                         });

// Without a host compiler that can build the plugin, configuring the build fails and says
// what to install, rather than making a toolchain without it.
TEST(PluginBuild, ConfiguringFailsWhenThePluginCannotBeBuilt) {
  struct {
    const char* name;
    std::string fake;  // the host compiler's script
    std::vector<std::string> output;
  } cases[] = {
      {"another major version",
       "case $1 in -dumpversion) echo 14.0.6 ;; *) exit 1 ;; esac\n",
       {"is version 14.0.6, but the GCC plugin must be built by g++ 12",
        "install the Debian packages g++-12, libgmp-dev and gcc-arm-none-eabi"}},
      {"missing headers",
       "case $1 in -dumpversion) echo 12 ;; *) echo 'fatal error: gmp.h: No such file or "
       "directory' >&2; exit 1 ;; esac\n",
       {"The GCC plugin cannot be built with",
        "install the Debian packages g++-12, libgmp-dev and gcc-arm-none-eabi", "gmp.h"}},
  };
  for (const auto& c : cases) {
    fs::path dir = scratchfolder();
    writefile(dir / "g++", "#!/bin/sh\n" + c.fake, true);
    int status = -1;
    std::string out =
        devkitrun({},
                  {{QUORVELGBA_CMAKE, "-S", QUORVELGBA_SOURCE_DIR, "-B", (dir / "build").string(),
                    "-DQUORVELGBA_TESTS=OFF", "-DQUORVELGBA_PLUGIN_CXX=" + (dir / "g++").string()}},
                  &status);
    EXPECT_NE(status, 0) << c.name << "\n" << out;
    // CMake wraps its messages: compare the words.
    std::string text;
    for (const std::string& word : words(out)) {
      text += word + " ";
    }
    EXPECT_TRUE(inorder(text, c.output)) << c.name;
  }
}

}  // namespace

// QuorvelGBA tests - the compiler plugin's rules, one compile each, in the manner of GCC's
// own tests: a small source compiled to assembly by bin/gcc, with what the assembly must
// show (instructions counted by pattern, as scan-assembler-times counts them), what it
// shows without the plugin (so that each case shows the fault it is for), or that it is
// byte for byte what the plain compiler makes; and the plugin's notes under verbose.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/support.h"
#include "toolchaintest.h"

namespace {

using namespace testsupport;
using namespace toolchaintest;

// A pattern of the assembly and how many times it occurs.
struct scan {
  const char* pattern;  // ECMAScript regular expression, matched across lines
  int times;
};

struct rule {
  const char* name;
  std::string source;
  std::vector<scan> with;     // in the assembly with the plugin
  std::vector<scan> without;  // in the assembly without it
  bool asplain;               // the assembly is byte for byte that without the plugin
  std::vector<std::string> notes;  // under -fplugin-arg-gbaplugin-verbose, in this order
  const char* flags = "-O2";
  bool plaincompiles = true;  // whether the plain compiler takes the source
};

void PrintTo(const rule& r, std::ostream* os) {
  *os << r.name;
}

// The assembly of `source` by bin/gcc with `flags`, with or without the plugin; `out`
// gets what the compiler said.
std::string assembly(const std::string& source, const std::string& flags, bool plugin,
                     std::string* out, bool compiles = true) {
  fs::path dir = scratchfolder();
  writefile(dir / "main.c", source);
  std::vector<std::string> argv = {devkit + "/bin/gcc", "-S", "-o", "main.s"};
  for (size_t at = 0; at < flags.size();) {
    size_t end = flags.find(' ', at);
    end = end == std::string::npos ? flags.size() : end;
    if (end > at) {
      argv.push_back(flags.substr(at, end - at));
    }
    at = end + 1;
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

int count(const std::string& text, const char* pattern) {
  std::regex re(pattern, std::regex::ECMAScript | std::regex::multiline);
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re),
                                        std::sregex_iterator()));
}

void expectscans(const std::string& code, const std::vector<scan>& scans, const char* how) {
  for (const scan& s : scans) {
    EXPECT_EQ(count(code, s.pattern), s.times) << how << ": /" << s.pattern << "/ in\n" << code;
  }
}

class PluginRule : public ::testing::TestWithParam<rule> {};

TEST_P(PluginRule, AssemblyShowsIt) {
  const rule& r = GetParam();
  std::string out;
  std::string with = assembly(r.source, r.flags, true, &out);
  EXPECT_EQ(out, "") << "a compile without verbose says nothing";
  expectscans(with, r.with, "with the plugin");
  std::string plain = assembly(r.source, r.flags, false, &out, r.plaincompiles);
  expectscans(plain, r.without, "without the plugin");
  if (r.asplain) {
    EXPECT_EQ(with, plain) << "the assembly differs from the plain compiler's";
  } else {
    EXPECT_NE(with, plain) << "the plugin changed nothing";
  }
  std::string verbose =
      assembly(r.source, std::string(r.flags) + " -fplugin-arg-gbaplugin-verbose", true, &out);
  EXPECT_EQ(verbose, with) << "verbose changes the code";
  EXPECT_TRUE(inorder(out, r.notes));
  if (r.notes.empty()) {
    EXPECT_EQ(out.find("note:"), std::string::npos) << out;
  }
}

// `count` successive if/else branches, each giving the pointer `p` an offset.
std::string branches(int count) {
  std::string c;
  for (int i = 0; i < count; ++i) {
    c += "  if (k[" + std::to_string(i) + "]) p += " + std::to_string(i + 1) + "; else p += " +
         std::to_string(2 * i + 3) + ";\n";
  }
  return c;
}

const char* const header =
    "typedef unsigned short u16; typedef unsigned long u32;\n"
    "#define VRAM ((u16 *)0x6000000)\n"
    "#define REG_VCOUNT (*(u16 *)0x4000006)\n"
    "#define REG_DMA3SAD (*(u32 *)0x40000D4)\n";

// Patterns: a halfword store, a conditional branch (a loop that stays has one), a label
// right before a load (a load inside a loop), a word load.
const char* const strh = "\\tstrh\\t";
const char* const branch = "\\tb(ne|eq|lt|le|gt|ge|hi|ls|cc|cs|mi|pl)\\t\\.L";
const char* const loadinloop = "^\\.L[0-9]+:\\n\\tldr\\t";
const char* const ldr = "\\tldr\\t";
const std::string vramnote = "note: store to palette, VRAM, OAM or save RAM treated as volatile";
const std::string delaynote = "note: loop kept as a delay: it runs all its iterations";
const std::string waitnote = "note: loop kept as a wait: it reads memory each time round";

const rule rules[] = {
    // Hardware addresses, followed however many paths meet.
    {"VramPointerOffsetIn64Branches",
     std::string(header) + "void f(const int *k) {\n  u16 *p = VRAM;\n" + branches(64) +
         "  *p = 1;\n  *p = 2;\n}\n",
     {{strh, 2}}, {{strh, 1}}, false, {"main.c:71:6: " + vramnote, "main.c:72:6: " + vramnote}},
    {"VramPointerOffsetIn7Branches",
     std::string(header) + "void f(const int *k) {\n  u16 *p = VRAM;\n" + branches(7) +
         "  *p = 1;\n  *p = 2;\n}\n",
     {{strh, 2}}, {{strh, 1}}, false, {vramnote, vramnote}},
    {"PointerSteppedThroughVramInNestedLoops",
     std::string(header) +
         "void f(int w, int h) {\n  u16 *p = VRAM; int x, y;\n"
         "  for (y = 0; y < h; y++) {\n    for (x = 0; x < w; x++) { *p = 1; *p = 2; p++; }\n"
         "    p += 240 - w;\n  }\n}\n",
     {{strh, 2}}, {{strh, 1}}, false, {vramnote, vramnote}},
    {"PointerThatMayBePlainMemoryStaysPlain",
     std::string(header) + "u16 buffer[8];\n"
                           "void f(int x) { u16 *p = x ? VRAM : buffer; *p = 1; *p = 2; }\n",
     {{strh, 1}}, {}, true, {}},
    {"RegisterReadTwiceIsReadTwice",
     std::string(header) + "int f(void) { int a = REG_VCOUNT; return a + REG_VCOUNT; }\n",
     {{"\\tldrh\\t", 2}}, {{"\\tldrh\\t", 1}}, false,
     {"main.c:3:21: note: load from 0x04000006 treated as volatile",
      "main.c:5:23: note: in expansion of macro 'REG_VCOUNT'",
      "main.c:3:21: note: load from 0x04000006 treated as volatile",
      "main.c:5:46: note: in expansion of macro 'REG_VCOUNT'"}},
    {"RegisterStoreIsAMemoryBarrier",
     std::string(header) + "int g;\nvoid f(void) { g = 1; REG_DMA3SAD = 5; g = 2; }\n",
     {{"\\tstr\\t", 3}}, {{"\\tstr\\t", 2}}, false,
     {"main.c:6:35: note: store to 0x040000D4 treated as volatile and as a memory barrier"}},

    // Delays keep their iterations, and nothing else.
    {"SleepOnADeadLocalKeepsCounting",
     "void Sleep(void) { int x, c = 0; for (x = 0; x < 30000; x++) c = c + 2; }\n",
     {{branch, 1}, {"#2$", 0}}, {{branch, 0}}, false, {"main.c:1:48: " + delaynote}},
    {"EmptyCountingLoopKeepsCounting",
     "void delay(int n) { int i; for (i = 0; i < n; i++); }\n", {{branch, 1}}, {{branch, 0}},
     false, {"main.c:1:42: " + delaynote}},
    {"NestedDelayKeepsBothLoops",
     "void f(void) { int i, j; for (i = 0; i < 100; i++) for (j = 0; j < 100; j++); }\n",
     {{branch, 2}}, {{branch, 0}}, false,
     {"main.c:1:40: " + delaynote, "main.c:1:66: " + delaynote},
     "-O3"},
    {"CounterInAGlobalKeepsCounting",
     "int counter;\nvoid f(void) { for (counter = 0; counter < 5000; counter++); }\n",
     {{branch, 1}}, {{branch, 0}}, false, {"main.c:2:42: " + delaynote}},
    {"InlinedDelayKeepsCounting",
     "static void delay(int n) { int i; for (i = 0; i < n; i++); }\n"
     "void f(void) { delay(1000); delay(2000); }\n",
     {{branch, 2}}, {{branch, 0}}, false, {"main.c:1:49: " + delaynote}, "-O3"},
    {"DelayForcesNoReloadAroundIt",
     "int f(const int *g, int n) { int a = *g, i; for (i = 0; i < n; i++); return a + *g; }\n",
     {{ldr, 1}, {branch, 2}}, {{ldr, 1}}, false, {delaynote}},
    {"DelayAtO0IsAsPlain", "void delay(int n) { int i; for (i = 0; i < n; i++); }\n", {}, {},
     true, {}, "-O0"},

    // Waits read memory each time round.
    {"WaitOnAFlagRereadsIt", "int flag;\nvoid f(void) { while (!flag); }\n",
     {{loadinloop, 1}}, {{loadinloop, 0}}, false, {"main.c:2:23: " + waitnote}},
    {"WaitInsideAnEndlessLoopRereads",
     std::string(header) +
         "int flag;\nvoid f(void) {\n  u16 frames = 0;\n"
         "  while (1) { while (!flag); flag = 0; VRAM[0] = ++frames; }\n}\n",
     {{loadinloop, 1}}, {{loadinloop, 0}}, false,
     {"main.c:8:22: " + waitnote, "main.c:8:48: note: store to 0x06000000 treated as volatile"}},
    {"WaitOnAStructFieldRereadsIt",
     "struct state { int ready; } st;\nvoid f(void) { while (!st.ready); }\n",
     {{loadinloop, 1}}, {{loadinloop, 0}}, false, {waitnote}},

    // Every other loop is the plain compiler's, byte for byte.
    {"CopyLoopWithEmptyBodyIsAsPlain",
     "void copy(char *d, const char *s) { while ((*d++ = *s++)); }\n", {}, {}, true, {}, "-O3"},
    {"ZeroingLoopIsStillMemset",
     "void zero(int *p, int n) { int i; for (i = 0; i < n; p[i++] = 0); }\n",
     {{"\\tbl\\tmemset", 1}}, {}, true, {}, "-O3"},
    {"CounterUsedAfterIsAsPlain", "int f(void) { int i; for (i = 0; i < 1000; i++); return i; }\n",
     {{branch, 0}}, {}, true, {}},
    {"SearchLoopIsAsPlain",
     "int length(const char *s) { int n; for (n = 0; s[n]; n++); return n; }\n", {}, {}, true,
     {}},
    {"SumIntoAGlobalIsAsPlain",
     "int total;\nvoid f(int n) { int i; for (i = 0; i < n; i++) total += i; }\n", {}, {}, true,
     {}},
    {"LoopThatMayAbortIsAsPlain",
     "void abort(void);\nint f(int n) { int i; for (i = 0; i < n; i++) if (i == 7) abort(); "
     "return 0; }\n",
     {}, {}, true, {}},
    {"GlobalsComputedInALoopAreAsPlain",
     "int x, y;\nvoid f(void) { x = 2; y = x; do { x = y; y = 2 * y; } while (y - x < 20); }\n",
     {}, {}, true, {}},
    {"LoopThatCallsIsAsPlain",
     "void g(int);\nvoid f(int n) { int i; for (i = 0; i < n; i++) g(i); }\n", {}, {}, true, {}},
    {"LoopWithAsmIsAsPlain",
     "void f(int n) { int i; for (i = 0; i < n; i++) __asm__ volatile(\"nop\"); }\n", {}, {},
     true, {}},

    // Data in the code sections of a RAM gets data sections of its own.
    {"DataInCodeSectionsMoves",
     "__attribute__((section(\".iwram\"))) int v = 1;\n"
     "__attribute__((section(\".iwram\"))) const int c = 2;\n"
     "__attribute__((section(\".ewram.x\"))) int w = 3;\n"
     "__attribute__((section(\".iwram\"))) int f(void) { return v + c + w; }\n",
     {{"\\.section\\t\\.iwram_data,", 1},
      {"\\.section\\t\\.iwram_rodata,", 1},
      {"\\.section\\t\\.ewram_data\\.x,", 1}},
     {}, false,
     {"main.c:1:40: note: 'v' placed in section '.iwram_data', as '.iwram' holds code"}, "-O2",
     false},
};

INSTANTIATE_TEST_SUITE_P(Rules, PluginRule, ::testing::ValuesIn(rules),
                         [](const ::testing::TestParamInfo<rule>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

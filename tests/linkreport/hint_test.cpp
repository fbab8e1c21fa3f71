// linkreport tests - link hints: the definitions a C file makes, the undefined references in
// ld's messages and the hints for a folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "cdefs.h"
#include "hints.h"
#include "report.h"
#include "support/support.h"

namespace {

using namespace testsupport;
using names = std::set<std::string>;

TEST(Definitions, FunctionsAndVariablesAtFileScope) {
  // A name belongs in `defined` if the source sets aside storage or gives a body for it at file
  // scope. Static names count, prototypes and plain `extern` declarations do not, but `extern int
  // given = 4;` does, because its initialiser makes it a definition.
  const struct {
    const char* name;
    const char* source;
    names defined;
  } cases[] = {
      {"functions",
       "void Sleep(int n) { while (n--) ; }\nint main(void)\n{\n  return 0;\n}\n",
       {"Sleep", "main"}},
      {"prototypes and calls",
       "void Sleep(int);\nextern void Wait(void);\nint main(void) { Sleep(3); Wait(); "
       "int local = 2; return local; }\n",
       {"main"}},
      {"variables",
       "int score;\nstatic int lives = 3, level;\nunsigned short *screen = "
       "(unsigned short *)0x6000000;\nconst u16 palette[16] = {0, 1, 2};\nchar *names[] = "
       "{\"a\", \"b\"};\nint grid[4][4];\n",
       {"score", "lives", "level", "screen", "palette", "names", "grid"}},
      {"extern declarations",
       "extern int score;\nextern u16 palette[];\nextern int a, b;\n"
       "extern int given = 4;\n",
       {"given"}},
      {"typedefs, tags and enumerators",
       "typedef unsigned short u16;\ntypedef struct { int x; } Sprite;\nstruct Tile { int "
       "id; };\nenum Colour { Red, Green };\nunion Cell { int i; char c; };\n"
       "typedef void (*handler)(void);\n",
       {}},
      {"variables of a struct type",
       "struct Tile tiles[8];\nstruct { int x, y; } cursor = {1, "
       "2};\nenum Colour colour;\nSprite player;\n",
       {"tiles", "cursor", "colour", "player"}},
      {"pointers to functions",
       "void (*vblank)(void) = 0;\nint (*table[4])(int);\n"
       "extern void (*hook)(void);\n",
       {"vblank", "table"}},
      {"attributes and section macros",
       "IWRAM_CODE void Mix(void) { }\nvoid Sleep(int) __attribute__((long_call));\n"
       "int buffer[64] __attribute__((section(\".ewram\"))) = {0};\n"
       "__attribute__((section(\".iwram\"))) int fast;\nEWRAM_DATA u8 big[1024];\n",
       {"Mix", "buffer", "fast", "big"}},
      {"comments, strings and directives",
       "// void Commented(void) { }\n/* int Hidden; */\n#define Macro(x) int x;\n"
       "#define Long(a) \\\n  void a(void) { }\nconst char *text = \"int Quoted; void F(){}\";\n"
       "char quote = '\"'; int after;\n#include \"gfx.h\"\n",
       {"text", "quote", "after"}},
      {"names inside bodies and initialisers",
       "int main(void) { int inner; struct S { int member; } s; return inner; }\n"
       "int total = sizeof(struct { int field; });\nint sum = add(1, 2), other;\n",
       {"main", "total", "sum", "other"}},
      // A body that never ends still began a definition.
      {"a file cut short",
       "int complete;\nvoid Broken(int x) {\n  if (x) {\n",
       {"complete", "Broken"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole sets are compared, so a name found by mistake fails as surely as a missed one; the
    // order in the source plays no part.
    EXPECT_EQ(filescopedefinitions(c.source), c.defined);
  }
}

// What ld 2.40 printed for main.c's calls to functions and a variable it does not define,
// without and with debugging information.
std::string fixture(const std::string& name) {
  // The folder comes from a macro set by the build, so the tests do not depend on the directory
  // they are started in.
  return readfile(fs::path(QUORVELGBA_LINKREPORT_FIXTURES) / name);
}

TEST(Undefined, ReadFromLdMessages) {
  // A vector rather than a set: the symbols must come in this order, each of them once.
  const std::vector<std::string> expected = {"Sleep", "DrawTile", "score"};
  for (const char* name : {"undefined.txt", "undefined-g.txt"}) {
    SCOPED_TRACE(name);
    const std::string messages = fixture(name);
    // An empty fixture stops the test here, before the failure can look like one of the message
    // reader.
    ASSERT_FALSE(messages.empty());
    std::vector<std::string> symbols;
    for (const undefinedsymbol& u : undefinedsymbols(messages)) {
      symbols.push_back(u.symbol);
      EXPECT_EQ(u.source, "main.c");
    }
    EXPECT_EQ(symbols, expected);
  }
  // References from an object without a C source (an assembled one, a library's) and
  // other messages are not undefined references from a C file.
  EXPECT_TRUE(undefinedsymbols("/usr/bin/ld: crt.o:(.text+0x4): undefined reference to `main'\n"
                               "/usr/bin/ld: cannot find -lgba\n"
                               "collect2: error: ld returned 1 exit status\n")
                  .empty());
}

// The line ends with its own newline, and the program test below expects exactly this text as the
// whole output, so hints are printed without anything added.
const char* const sleepline =
    "`Sleep` is defined in gfx.c in this folder, which is not compiled: only main.c is; "
    "`#include \"gfx.c\"` in main.c\n";

TEST(Hints, NameTheFileThatDefinesEachSymbol) {
  const std::string messages = fixture("undefined.txt");
  const sourcefile gfx{"gfx.c",
                       "void Sleep(int frames) { }\nvoid DrawTile(int x, int y, int t)"
                       "\n{\n}\n"};
  const sourcefile state{"state.c", "int score = 0;\nvoid Sleep(int);\n"};
  const struct {
    const char* name;
    std::vector<sourcefile> files;
    std::vector<std::string> lines;
  } cases[] = {
      {"two files",
       {gfx, state},
       {sleepline,
        "`DrawTile` is defined in gfx.c in this folder, which is not compiled: only main.c "
        "is; `#include \"gfx.c\"` in main.c\n",
        "`score` is defined in state.c in this folder, which is not compiled: only main.c is; "
        "`#include \"state.c\"` in main.c\n"}},
      // The first file in the given order that defines it.
      {"defined twice",
       {{"a.c", "int score;"}, {"b.c", "int score = 1;"}},
       {"`score` is defined in a.c in this folder, which is not compiled: only main.c is; "
        "`#include \"a.c\"` in main.c\n"}},
      {"only declared elsewhere",
       {{"gfx.h.c", "extern void Sleep(int);\nextern int score;\n"}},
       {}},
      // The source that was compiled is never the one to include, whatever its case.
      {"in the compiled file", {{"MAIN.C", "void Sleep(int f) { }"}, {"main.c", "int score;"}}, {}},
      {"upper-case name",
       {{"GFX.C", "void DrawTile(int x, int y, int t) { }"}},
       {"`DrawTile` is defined in GFX.C in this folder, which is not compiled: only main.c is; "
        "`#include \"GFX.C\"` in main.c\n"}},
      {"no other files", {}, {}},
      // A name the terminal would act on is shown escaped, and gets no #include line; one
      // that an #include cannot hold gets none either.
      {"control bytes in the name",
       {{"\x1b]0;owned\x07\nx.c", "void Sleep(int f) { }"}},
       {"`Sleep` is defined in \\x1b]0;owned\\x07\\x0ax.c in this folder, which is not "
        "compiled: only main.c is\n"}},
      {"not UTF-8",
       {{"gr\xfc\xdf.c", "void Sleep(int f) { }"}},
       {"`Sleep` is defined in gr\\xfc\\xdf.c in this folder, which is not compiled: only "
        "main.c is\n"}},
      {"a quote",
       {{"say\"hi.c", "void Sleep(int f) { }"}},
       {"`Sleep` is defined in say\"hi.c in this folder, which is not compiled: only main.c "
        "is\n"}},
      {"UTF-8",
       {{"gr\xc3\xbc\xc3\x9f.c", "void Sleep(int f) { }"}},
       {"`Sleep` is defined in gr\xc3\xbc\xc3\x9f.c in this folder, which is not compiled: "
        "only main.c is; `#include \"gr\xc3\xbc\xc3\x9f.c\"` in main.c\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(linkhints(messages, c.files), c.lines);
  }
}

TEST(Hints, AFewLinesAtMost) {
  std::string messages, source;
  for (int i = 0; i < 8; ++i) {
    const std::string name = "Func" + std::to_string(i);
    messages += "/usr/bin/ld: main.c:(.text+0x" + std::to_string(i) +
                "): undefined reference to `" + name + "'\n";
    source += "void " + name + "(void) { }\n";
  }
  const std::vector<std::string> lines = linkhints(messages, {{"lib.c", source}});
  // Three lines: the first three undefined names, in the order ld gave them.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 8), "`Func0` ");
  EXPECT_EQ(lines[2].substr(0, 8), "`Func2` ");
}

// The hints ld adds for a project folder, and the files it could not read.
TEST(FolderHints, ForTheFolderAndWhatCouldNotBeRead) {
  tempfolder folder{"quorvelgba-hints"};
  lay(folder.path(), {{"main.c", "int main(void) { Sleep(1); return score; }\n"},
                      {"gfx.c", "void Sleep(int frames) { }\n"},
                      {"notes.txt", "int score;\n"}});
  // A folder, a FIFO nobody writes and an endless device by a C file's name.
  fs::create_directory(folder / "old.c");
  ASSERT_EQ(mkfifo((folder / "pipe.c").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", folder / "zero.c");
  std::vector<std::string> problems;
  EXPECT_EQ(folderhints(folder.path(), fixture("undefined.txt"), problems),
            std::vector<std::string>{sleepline});
  EXPECT_EQ(problems,
            (std::vector<std::string>{"old.c: not a regular file", "pipe.c: not a regular file",
                                      "zero.c: not a regular file"}));

  for (const char* name : {"old.c", "pipe.c", "zero.c"}) fs::remove(folder / name);
  problems.clear();
  EXPECT_TRUE(
      folderhints(folder.path(), "collect2: error: ld returned 1 exit status\n", problems).empty());
  EXPECT_TRUE(problems.empty());

  const std::string none = (folder / "none").string();
  EXPECT_TRUE(folderhints(none, fixture("undefined.txt"), problems).empty());
  EXPECT_EQ(problems, std::vector<std::string>{none + ": opendir: No such file or directory"});
}

}  // namespace

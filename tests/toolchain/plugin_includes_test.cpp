// QuorvelGBA tests - the plugin's includes part: includes found as Windows finds them, and
// where that stops; an old program that needs it in mGBA.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pluginfixture.h"
#include "support/support.h"
#include "toolchaintest.h"

namespace {

using namespace testsupport;
using namespace toolchaintest;

// Runs bin/gcc with `args` in `dir`.
std::string gcc(const fs::path& dir, const std::string& args, int* status) {
  std::vector<std::string> argv;
  // Splitting is at whitespace alone and quotes mean nothing here, so no single argument can hold
  // a space: "-Iinc -iquote quote" becomes three words.
  std::istringstream in(args);
  for (std::string word; in >> word;) {
    argv.push_back(word);
  }
  // The program has to come first in the command, so it goes in front of the words already split
  // off.
  argv.insert(argv.begin(), devkit + "/bin/gcc");
  return devkitrun(dir, {argv}, status);
}

// Includes as Windows finds them, and where that stops.
TEST(PluginIncludes, FindFilesAsWindowsDoes) {
  struct {
    const char* name;
    // Path inside the case's folder, then the file's text. Names such as sprites.h and SPRITES.H
    // stay two files only where the file system tells case apart.
    std::vector<std::pair<std::string, std::string>> files;
    std::string args;
    // Where this is true, a _Static_assert in main.c often proves which header was taken: picking
    // sub/sprites.h would make A 1, fail A == 2 and so stop the compile.
    bool compiles;
    std::vector<std::string> output;  // in this order
  } cases[] = {
      {"two files differ only in case",
       {{"main.c", "#include \"Sprites.h\"\nint a = A;\n"},
        {"sprites.h", "#define A 1\n"},
        {"SPRITES.H", "#define A 2\n"}},
       "",
       false,
       {"main.c:1:",
        "error: two files match \"Sprites.h\" when case is ignored: SPRITES.H and "
        "sprites.h"}},
      {"messages name the real file",
       {{"main.c", "#include \"GFX\\Bad.H\"\n"}, {"gfx/bad.h", "int broken = ;\n"}},
       "",
       false,
       {"In file included from main.c:1:", "gfx/bad.h:1:14: error: expected expression"}},
      {"an exact name beats one in another case",
       {{"main.c", "#include \"sub\\Sprites.h\"\n_Static_assert(A == 2, \"exact\");\n"},
        {"sub/sprites.h", "#define A 1\n"},
        {"sub/Sprites.h", "#define A 2\n"}},
       "",
       true,
       {}},
      {"-iquote folders before -I folders",
       {{"main.c", "#include \"TILES.H\"\n_Static_assert(T == 4, \"iquote first\");\n"},
        {"inc/tiles.h", "#define T 3\n"},
        {"quote/Tiles.h", "#define T 4\n"}},
       "-Iinc -iquote quote",
       true,
       {}},
      {"drive C's library headers in another case, angled and quoted",
       {{"main.c",
         "#include <GBA.H>\n#include \"Gba_Video.h\"\n"
         "int main(void) { SetMode(MODE_3 | BG2_ON); return 0; }\n"}},
       "",
       true,
       {}},
      {"an angled include in an -I folder, another case",
       {{"main.c", "#include <TILES.H>\n_Static_assert(T == 3, \"bracket\");\n"},
        {"inc/tiles.h", "#define T 3\n"}},
       "-Iinc",
       true,
       {}},
      {"a system folder's header found in another case stays a system header",
       {{"main.c", "#include <Quiet.h>\nint main(void) { return 0; }\n"},
        {"sys/quiet.h", "static int unused;\n"}},
       "-Wall -Werror -isystem sys",
       true,
       {}},
      {"a file that is not there",
       {{"main.c", "#include \"gfx\\nothere.h\"\n"}},
       "",
       false,
       {"fatal error: gfx\\nothere.h: No such file or directory"}},
  };
  for (const auto& c : cases) {
    // One folder per case, since cases reuse names such as inc/tiles.h and a leftover header could
    // change which file is found.
    fs::path dir = scratchfolder();
    for (const auto& [name, text] : c.files) {
      writefile(dir / name, text);
    }
    // Starts as a failure, so a status that is never set cannot pass for a successful compile.
    int status = -1;
    // -c stops before linking, so a main.c without a main function can still compile. Empty args
    // only leave a second space, which the splitting drops.
    std::string out = gcc(dir, "-c -O3 -mthumb-interwork " + c.args + " main.c", &status);
    // Checked both ways: a compile that succeeds where an error is due fails the test too.
    EXPECT_EQ(status == 0, c.compiles) << c.name << "\n" << out;
    EXPECT_TRUE(inorder(out, c.output)) << c.name;
  }
}

// The habit works in both boot modes with the plugin, and fails as boot.txt says without it.
TEST(PluginIncludesBoot, WindowsIncludesWorkAsTheirAuthorSawThem) {
  pluginfixture::checkboot("windowsincludes");
}

}  // namespace

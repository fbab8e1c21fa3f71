// QuorvelGBA tests - the hint after a missing header's error: where the header is nearby, or
// that a GBA library has it, through the tool and the real toolchain.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include "support/support.h"
#include "toolchaintest.h"

using namespace testsupport;
using namespace toolchaintest;

namespace {

struct hintcase {
  const char* name;
  std::map<std::string, std::string> files;  // laid out in a fresh folder; the project is game/
  const char* hint;                          // the line after GCC's error; "" for none
};

const hintcase hintcases[] = {
    {"the parent folder is another project's",
     {{"game/main.c", "#include \"gfx.h\"\nint main(void) { return 0; }\n"}, {"gfx.h", "\n"}},
     ""},
    {"the parent folder, angled",
     {{"game/main.c", "#include <gfx.h>\nint main(void) { return 0; }\n"}, {"gfx.h", "\n"}},
     ""},
    {"beside main.c, angled",
     {{"game/main.c", "#include <gfx.h>\nint main(void) { return 0; }\n"}, {"game/gfx.h", "\n"}},
     "gfx.h is beside main.c: write #include \"gfx.h\""},
    {"own subfolder before the parent",
     {{"game/main.c", "#include \"sprites.h\"\nint main(void) { return 0; }\n"},
      {"game/data/sprites.h", "\n"},
      {"sprites.h", "\n"}},
     "sprites.h is in data: copy it beside main.c"},
    {"own subfolder, angled and in another case",
     {{"game/main.c", "#include <Sprites.h>\nint main(void) { return 0; }\n"},
      {"game/gfx/sprites.h", "\n"}},
     "Sprites.h is in gfx: copy it beside main.c and write #include \"Sprites.h\""},
    {"a sibling project's header is never named",
     {{"game/main.c", "#include \"tank.h\"\nint main(void) { return 0; }\n"},
      {"akberg-tankgba/tank.h", "\n"},
      {"common/include/tank.h", "\n"}},
     ""},
    {"a sibling project's copy of a library's header",
     {{"game/main.c", "#include \"gba_sio.h\"\nint main(void) { return 0; }\n"},
      {"libgba/include/gba_sio.h", "\n"}},
     "gba_sio.h belongs to libgba, of which this toolchain has only part: gba.h and the "
     "headers it includes"},
    {"a library drive C has nothing of",
     {{"game/main.c", "#include <maxmod.h>\nint main(void) { return 0; }\n"}},
     "maxmod.h belongs to a library this toolchain does not have"},
    {"one of tonc's headers that drive C lacks",
     {{"game/main.c", "#include \"tonc_asminc.h\"\nint main(void) { return 0; }\n"}},
     "tonc_asminc.h belongs to tonc, of which this toolchain has only part: tonc.h and the "
     "headers it includes"},
    {"one of libgba's headers that drive C lacks, in another case",
     {{"game/main.c", "#include <Gba_Sio.h>\nint main(void) { return 0; }\n"}},
     "Gba_Sio.h belongs to libgba, of which this toolchain has only part: gba.h and the "
     "headers it includes"},
    {"a header nobody has",
     {{"game/main.c", "#include \"nothere.h\"\nint main(void) { return 0; }\n"}},
     ""},
    {"a subfolder's name with control bytes",
     {{"game/main.c", "#include \"keys.h\"\nint main(void) { return 0; }\n"},
      {"game/in\x1b[2Jc\n/keys.h", "\n"}},
     "keys.h is in in\\x1b[2Jc\\x0a: copy it beside main.c"},
    {"angled, a name no #include line can hold",
     {{"game/main.c", "#include <a\"b.h>\nint main(void) { return 0; }\n"}, {"game/a\"b.h", "\n"}},
     ""},
};

// The line after the compile's "compilation terminated.", or "" when the output ends there.
std::string lineafter(const std::string& out) {
  const std::string end = "compilation terminated.\n";
  size_t at = out.find(end);
  if (at == std::string::npos) {
    return "(no fatal error)";
  }
  std::string rest = out.substr(at + end.size());
  return rest.substr(0, rest.find('\n'));
}

// bin/gcc compiling game/main.c gives each case's hint, or none.
TEST(PluginIncludeHints, AMissingHeaderGetsItsHint) {
  for (const hintcase& c : hintcases) {
    fs::path dir = scratchfolder();
    lay(dir, c.files);
    int status = 0;
    std::string out =
        devkitrun(dir / "game", {{devkit + "/bin/gcc", "-O2", "-c", "main.c"}}, &status);
    EXPECT_NE(status, 0) << c.name;
    EXPECT_EQ(lineafter(out), c.hint) << c.name << "\n" << out;
  }
}

// A main input that is not there is no header: a main.c in a sibling project gets no line.
TEST(PluginIncludeHints, TheMainInputGetsNoHeaderHint) {
  fs::path dir = scratchfolder();
  lay(dir, {{"game/notes.txt", "\n"}, {"big/main.c", "int main(void) { return 0; }\n"}});
  int status = 0;
  std::string out =
      devkitrun(dir / "game", {{devkit + "/bin/gcc", "-O2", "-c", "main.c"}}, &status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(lineafter(out), "") << out;
}

// A project directly under the root: its parent and the parent's folders are the system's,
// and no hint points into them, though a sibling holds the header.
TEST(PluginIncludeHints, NoHintReachesIntoSystemFolders) {
  char project[] = "/quorvelgba-hint-XXXXXX";
  if (!mkdtemp(project)) GTEST_SKIP() << "cannot make a folder under /";
  const fs::path sibling = std::string(project) + "-lib";
  lay(project, {{"main.c", "#include \"gfx.h\"\nint main(void) { return 0; }\n"}});
  lay(sibling, {{"include/gfx.h", "\n"}});
  int status = 0;
  std::string out = devkitrun(project, {{devkit + "/bin/gcc", "-O2", "-c", "main.c"}}, &status);
  fs::remove_all(project);
  fs::remove_all(sibling);
  EXPECT_NE(status, 0);
  EXPECT_EQ(lineafter(out), "") << out;
}

// With the part turned off, GCC's error stands alone.
TEST(PluginIncludeHints, TurnedOffNoHintIsAdded) {
  fs::path dir = scratchfolder();
  lay(dir, {{"game/main.c", "#include \"sprites.h\"\nint main(void) { return 0; }\n"},
            {"game/data/sprites.h", "\n"}});
  int status = 0;
  std::string out = devkitrun(
      dir / "game", {{devkit + "/bin/gcc", "-c", "-fplugin-arg-gbaplugin-disable=hints", "main.c"}},
      &status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(lineafter(out), "") << out;
}

// The tool's transcript shows the hint after the compile's error.
TEST(PluginIncludeHints, TheToolShowsTheHintOfAFailedCompile) {
  fs::path dir = scratchfolder();
  lay(dir, {{"game/main.c",
             "#include \"mylib.h\"\n#include <gba_sio.h>\nint main(void) { return 0; }\n"},
            {"game/lib/mylib.h", "#define MYLIB 1\n"}});
  std::string out = runtool(dir / "game");
  EXPECT_TRUE(inorder(
      out, {"mylib.h: No such file or directory", "mylib.h is in lib: copy it beside main.c"}))
      << out;
  // Copied beside main.c as told, the next missing header gets its own hint.
  fs::copy_file(dir / "game/lib/mylib.h", dir / "game/mylib.h");
  out = runtool(dir / "game");
  EXPECT_EQ(out.find("mylib.h"), std::string::npos) << out;
  EXPECT_TRUE(inorder(out, {"gba_sio.h: No such file or directory",
                            "gba_sio.h belongs to libgba, of which this toolchain has only part: "
                            "gba.h and the headers it includes"}))
      << out;
}

// A header that __has_include looks for and does not find leaves no line: not in a good
// compile, nor after an error that is not about a header.
TEST(PluginIncludeHints, AHeaderLookedForWithHasIncludeLeavesNoHint) {
  fs::path dir = scratchfolder();
  lay(dir,
      {{"game/good.c", "#if __has_include(\"mylib.h\")\n#endif\nint main(void) { return 0; }\n"},
       {"game/bad.c", "#if __has_include(\"mylib.h\")\n#endif\nint main(void) { return x; }\n"},
       {"include/mylib.h", "\n"}});
  for (const char* source : {"good.c", "bad.c"}) {
    int status = 0;
    std::string out =
        devkitrun(dir / "game", {{devkit + "/bin/gcc", "-O2", "-c", source}}, &status);
    EXPECT_EQ(status, std::string(source) == "good.c" ? 0 : 1) << out;
    EXPECT_EQ(out.find("copy it"), std::string::npos) << out;
  }
}

}  // namespace

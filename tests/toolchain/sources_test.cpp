// QuorvelGBA tests - the project's own sources, compiled and linked as the link of main.o
// needs them, through the real tool: what is taken, what is not and why, what the folder
// holds after, and a program of several files booted in mGBA.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/messages.h"
#include "support/support.h"
#include "toolchaintest.h"

using namespace testsupport;
using namespace toolchaintest;

namespace {

using files = std::map<std::string, std::string>;

const std::string linkstart = tooltext::linking + "\n";

// A fresh folder holding `contents`, each file by its path from the folder.
fs::path project(const files& contents) {
  const fs::path dir = scratchfolder();
  for (const auto& [name, text] : contents) {
    fs::create_directories((dir / name).parent_path());
    writefile(dir / name, text);
  }
  return dir;
}

// Every file under `folder`, by its path from it.
std::vector<std::string> allfiles(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_directory()) names.push_back(fs::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string replaceall(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The tool run in `dir` with a temporary folder of its own, which must be empty after.
struct build {
  std::string out;
  int status = -1;
};
build runin(const fs::path& dir) {
  const fs::path temp = scratchfolder();
  build b;
  b.out = runtool(dir, &b.status, true, {"TMPDIR=" + temp.string()});
  EXPECT_TRUE(fs::is_empty(temp)) << "left in the temporary folder: " << allfiles(temp).size();
  return b;
}

// main.c and gfx.c, as a tutorial split in two: gfx.c is compiled too, said in one line,
// and the folder holds only what a one-file build leaves.
TEST(ProjectSources, MainAndGfxBuild) {
  const fs::path dir = fixture("othersource");
  const build b = runin(dir);
  EXPECT_EQ(b.status, 0) << b.out;
  EXPECT_TRUE(inorder(b.out, {linkstart, "main.elf: gfx.c compiled too, for Sleep and score\n",
                              tooltext::linked + "\n"}))
      << b.out;
  EXPECT_EQ(allfiles(dir), (std::vector<std::string>{"gfx.c", "main.c", "main.elf", "main.gba",
                                                     "main.map", "main.o"}));
  const auto defined = symbols(dir / "main.elf");
  EXPECT_EQ(defined.count("Sleep"), 1u);
  EXPECT_EQ(defined.count("score"), 1u);
}

// Sources of the folder and its subfolders, C and assembly, taken round after round.
TEST(ProjectSources, TakenAsTheLinkNeedsThem) {
  const struct {
    const char* name;
    files contents;
    std::vector<std::string> lines;
  } cases[] = {
      {"main() in a subfolder's source",
       {{"main.c", "#include \"robolib/gbarobot.h\"\nvoid step(void) {}\n"},
        {"robolib/gbarobot.h", "void step(void);\n"},
        {"robolib/gbarobot.c", "#include \"gbarobot.h\"\nint main(void) { step(); for (;;); }\n"}},
       {"main.elf: robolib/gbarobot.c compiled too, for main\n"}},
      {"assembly, plain and preprocessed",
       {{"main.c",
         "int asm_add(int, int);\nvoid asm_fill(void);\n"
         "int main(void) { asm_fill(); return asm_add(1, 2); }\n"},
        {"collision.s",
         "\t.text\n\t.arm\n\t.global asm_add\nasm_add:\tadd r0, r0, r1 @ the sum\n\tbx lr\n"},
        {"asm/fill.S",
         "#define TARGET 0x06000000\n\t.text\n\t.arm\n\t.global asm_fill\n"
         "asm_fill:\tldr r0, =TARGET\n\tmov r1, #0\n\tstrh r1, [r0]\n\tbx lr\n"}},
       {"main.elf: asm/fill.S compiled too, for asm_fill\n",
        "main.elf: collision.s compiled too, for asm_add\n"}},
      {"a source that needs another",
       {{"main.c", "void plot(int);\nint main(void) { plot(3); return 0; }\n"},
        {"gfx/gfx.c", "void helper(int);\nvoid plot(int c) { helper(c); }\n"},
        {"util/help.c", "int last;\nvoid helper(int c) { last = c; }\n"}},
       {"main.elf: gfx/gfx.c compiled too, for plot\n",
        "main.elf: util/help.c compiled too, for helper\n"}},
      {"a source main.c includes is not compiled again",
       {{"main.c", "#include \"gfx.c\"\nint main(void) { plot(1); return 0; }\n"},
        {"gfx.c", "void beep(void);\nvoid plot(int c) { if (c) beep(); }\n"},
        {"sound.c", "void beep(void) {}\n"}},
       {"main.elf: sound.c compiled too, for beep\n"}},
  };
  for (const auto& c : cases) {
    const fs::path dir = project(c.contents);
    const build b = runin(dir);
    EXPECT_EQ(b.status, 0) << c.name << "\n" << b.out;
    std::vector<std::string> expected = {linkstart};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    expected.push_back(tooltext::linked + "\n");
    EXPECT_TRUE(inorder(b.out, expected)) << c.name << "\n" << b.out;
    EXPECT_EQ(occurrences(b.out, "compiled too"), c.lines.size()) << c.name << "\n" << b.out;
    EXPECT_TRUE(fs::exists(dir / "main.gba")) << c.name;
  }
}

// No guess: the link fails as it did, nothing new is left in the folder, and the hint says
// why.
TEST(ProjectSources, NoGuess) {
  const std::string calls = "void plot(void);\nint main(void) { plot(); return 0; }\n";
  const struct {
    const char* name;
    files contents;
    std::string hint;
  } cases[] = {
      {"defined twice",
       {{"main.c", calls}, {"a.c", "void plot(void) {}\n"}, {"old/a.c", "void plot(void) {}\n"}},
       "`plot` is defined in a.c and old/a.c: the link takes neither, as it cannot tell which "
       "one is meant\n"},
      {"a sibling program with its own main",
       {{"main.c", calls},
        {"test.c", "void plot(void) {}\nint main(void) { plot(); return 1; }\n"}},
       "`plot` is defined in test.c, which the link does not take: it has a main() of its own, "
       "beside main.c's\n"},
      {"a source that defines what main.c defines",
       {{"main.c", "int buffer[4] = {1};\n" + calls},
        {"x.c", "int buffer[4] = {2};\nvoid plot(void) {}\n"}},
       "`plot` is defined in x.c, which the link does not take: it also defines `buffer`, as "
       "main.c does\n"},
      {"a source that does not compile alone",
       {{"main.c", calls}, {"gfx.c", "void plot(void) { u16 x = 0; (void)x; }\n"}},
       "`plot` is defined in gfx.c, which the link does not take: it does not compile on its "
       "own (gfx.c:1:19: error: unknown type name 'u16'); `#include \"gfx.c\"` in main.c "
       "compiles it with main.c\n"},
      {"an assembly source that does not assemble",
       {{"main.c", calls}, {"plot.s", "\t.global plot\nplot:\tnotaninstruction r0\n"}},
       "`plot` is defined in plot.s, which the link does not take: it does not assemble "
       "(plot.s:2: Error: bad instruction `notaninstruction r0')\n"},
  };
  for (const auto& c : cases) {
    const fs::path dir = project(c.contents);
    std::vector<std::string> before = allfiles(dir);
    before.push_back("main.o");
    std::sort(before.begin(), before.end());
    const build b = runin(dir);
    EXPECT_EQ(b.status, 1) << c.name;
    EXPECT_TRUE(inorder(
        b.out, {linkstart, "undefined reference to `plot'", c.hint, tooltext::objecterrors}))
        << c.name << "\n"
        << b.out;
    EXPECT_EQ(b.out.find("compiled too"), std::string::npos) << c.name << "\n" << b.out;
    EXPECT_EQ(allfiles(dir), before) << c.name;
  }
}

// A source taken that misses what nothing defines: the link fails, its messages name the
// source (not its temporary object) and a line says it was compiled too.
TEST(ProjectSources, ALinkThatStillFailsNamesWhatWasCompiled) {
  const fs::path dir =
      project({{"main.c", "void plot(void);\nint main(void) { plot(); return 0; }\n"},
               {"gfx/gfx.c", "void nowhere(void);\nvoid plot(void) { nowhere(); }\n"}});
  const build b = runin(dir);
  EXPECT_EQ(b.status, 1) << b.out;
  EXPECT_TRUE(inorder(
      b.out, {linkstart, "gfx/gfx.c: in function `plot':", "undefined reference to `nowhere'",
              "main.elf: gfx/gfx.c compiled too, for plot\n", tooltext::objecterrors}))
      << b.out;
  EXPECT_EQ(b.out.find("undefined reference to `plot'"), std::string::npos) << b.out;
  EXPECT_EQ(b.out.find(".o: in function `plot'"), std::string::npos) << b.out;
  EXPECT_EQ(allfiles(dir), (std::vector<std::string>{"gfx/gfx.c", "main.c", "main.o"}));
}

// What cannot be done is said, not guessed at: no temporary folder for the objects, and a
// source whose name no line could show as it is.
TEST(ProjectSources, WhatCannotBeDoneIsSaid) {
  const std::string calls = "void plot(void);\nint main(void) { plot(); return 0; }\n";
  const fs::path nofolder = project({{"main.c", calls}, {"gfx.c", "void plot(void) {}\n"}});
  const std::string missing = (scratchfolder() / "gone").string();
  int status = -1;
  std::string out = runtool(nofolder, &status, true, {"TMPDIR=" + missing});
  EXPECT_EQ(status, 1) << out;
  EXPECT_TRUE(inorder(out, {"undefined reference to `plot'",
                            "`plot` is defined in gfx.c, which the link does not take: no "
                            "temporary folder could be made for its object in " +
                                missing + ": No such file or directory\n",
                            tooltext::objecterrors}))
      << out;

  const fs::path odd = project({{"main.c", calls}, {"gfx\x1b[2J.c", "void plot(void) {}\n"}});
  const build b = runin(odd);
  EXPECT_EQ(b.status, 1) << b.out;
  EXPECT_EQ(b.out.find("\x1b"), std::string::npos) << b.out;
  EXPECT_EQ(b.out.find("compiled too"), std::string::npos) << b.out;
}

// A folder whose main.c links alone: the same transcript and the same image as without the
// other sources, which are not even compiled (one of them would not compile).
TEST(ProjectSources, UntouchedWhenMainLinksAlone) {
  const fs::path alone = projectcopy(QUORVELGBA_EXAMPLE_HELLO);
  const fs::path beside = projectcopy(QUORVELGBA_EXAMPLE_HELLO);
  writefile(beside / "gfx.c", "void plot(void) { u16 broken; }\nint main(void) { return 0; }\n");
  writefile(beside / "tools/fill.s", "\t.global fill\nfill:\tbx lr\n");
  const build first = runin(alone), second = runin(beside);
  EXPECT_EQ(first.status, 0) << first.out;
  // The tool names its folder when it deletes the last build's files.
  EXPECT_EQ(replaceall(second.out, beside.string(), "DIR"),
            replaceall(first.out, alone.string(), "DIR"));
  EXPECT_EQ(readfile(beside / "main.gba"), readfile(alone / "main.gba"));
}

// Data kept beside the project, in the parent's resources/ or data/: named, never compiled;
// a sibling project's source is neither.
TEST(ProjectSources, DataBesideTheProjectIsNamed) {
  const fs::path dir = project({
      {"game/main.c",
       "extern const unsigned short tiles[], palette[];\nextern int level;\n"
       "int main(void) { return tiles[0] + palette[0] + level; }\n"},
      {"resources/tiles.c", "const unsigned short tiles[] = {1, 2};\n"},
      {"data/pal/palette.s", "\t.section .rodata\n\t.global palette\npalette:\t.hword 0x7fff\n"},
      {"akberg-tankgba/level.c", "int level = 3;\n"},
  });
  const build b = runin(dir / "game");
  EXPECT_EQ(b.status, 1) << b.out;
  EXPECT_TRUE(inorder(b.out, {linkstart, "undefined reference to `tiles'",
                              "`tiles` is defined in ../resources/tiles.c, beside this project, "
                              "which is not compiled on a guess: copy it beside main.c, or "
                              "`#include \"../resources/tiles.c\"` in main.c\n",
                              "`palette` is defined in ../data/pal/palette.s, beside this project, "
                              "which is not compiled on a guess: copy it beside main.c\n",
                              tooltext::objecterrors}))
      << b.out;
  EXPECT_EQ(b.out.find("akberg"), std::string::npos) << b.out;
  EXPECT_EQ(b.out.find("compiled too"), std::string::npos) << b.out;
}

// A program of several files, as the tool builds it, boots and runs each file's code: the
// subfolders' C, the ARM assembly, and the *.iwram.c code from IWRAM.
TEST(ProjectSources, AProgramOfSeveralFilesBoots) {
  const fs::path dir = fixture("multifile");
  const build b = runin(dir);
  ASSERT_EQ(b.status, 0) << b.out;
  EXPECT_TRUE(
      inorder(b.out, {linkstart, "main.elf: data/palette.c compiled too, for palette\n",
                      "main.elf: fast.iwram.c compiled too, for fast_mul\n",
                      "main.elf: gfx/plot.c compiled too, for plot\n",
                      "main.elf: math.s compiled too, for asm_add\n", tooltext::linked + "\n"}))
      << b.out;
  EXPECT_EQ(symbols(dir / "main.elf")["fast_mul"].address >> 24, 3u) << "in IWRAM";
  for (bootmode mode : bothmodes) {
    auto gba = boot(dir / "main.gba", mode);
    if (!gba->ok()) continue;
    gba->frames(10);
    for (unsigned x : {10u, 20u, 30u, 40u}) {
      EXPECT_EQ(gba->read16(0x06000000 + 2 * (10 * 240 + x)), green) << modename(mode) << " " << x;
      EXPECT_TRUE(samecolor(gba->pixel(x, 10), gbacolor(green))) << modename(mode) << " " << x;
    }
  }
}

// Headers in the project's header folders are found, quoted or angled, from main.c and from
// each other, and never in the place of the C library's.
TEST(ProjectHeaders, FoundInTheProjectsHeaderFolders) {
  const fs::path dir = project({
      {"game/main.c",
       "#include \"project.h\"\n#include <keys.h>\n#include \"sprites.h\"\n#include <tiles.h>\n"
       "#include <string.h>\n"
       "int main(void) { return GBA + KEYS + SPRITES + TILES + (int)strlen(\"x\"); }\n"},
      {"game/include/project.h", "#define GBA 1\n#include \"types.h\"\n"},
      {"game/inc/keys.h", "#define KEYS 2\n"},
      {"include/sprites.h", "#define SPRITES 3\n"},
      {"inc/tiles.h", "#define TILES 4\n"},
      {"inc/types.h", "typedef unsigned short u16;\n"},
      // Never taken for the C library's own.
      {"game/include/string.h", "#error the project's string.h\n"},
      {"include/stdio.h", "#error the parent's stdio.h\n"},
  });
  int status = -1;
  const std::string out = devkitrun(
      dir / "game", {{devkit + "/bin/gcc", "-c", "-O3", "-mthumb-interwork", "main.c"}}, &status);
  EXPECT_EQ(status, 0) << out;
  const build b = runin(dir / "game");
  EXPECT_EQ(b.status, 0) << b.out;
  EXPECT_NE(b.out.find(tooltext::linked), std::string::npos) << b.out;
}

// A project beside other projects: a header only a sibling holds is neither found nor named.
TEST(ProjectHeaders, ASiblingProjectsHeaderIsNeverNamed) {
  const fs::path dir = project({
      {"game/main.c", "#include \"tank.h\"\nint main(void) { return 0; }\n"},
      {"akberg-tankgba/tank.h", "#define SIBLING 1\n"},
      {"akberg-tankgba/include/tank.h", "#define SIBLING 1\n"},
      // A file by a header folder's name is no folder to look in, nor a warning.
      {"include", "not a folder\n"},
  });
  const build b = runin(dir / "game");
  EXPECT_EQ(b.status, 1) << b.out;
  EXPECT_NE(b.out.find("tank.h: No such file or directory"), std::string::npos) << b.out;
  EXPECT_EQ(b.out.find("akberg"), std::string::npos) << b.out;
  EXPECT_EQ(b.out.find("copy it"), std::string::npos) << b.out;
  EXPECT_EQ(b.out.find("not a directory"), std::string::npos) << b.out;
}

}  // namespace

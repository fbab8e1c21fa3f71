// QuorvelGBA tests - drive C's debug information on a sample of GCC's c-torture programs:
// compiled as drive C compiles (with -g) and with -g0, each program's object code and its
// image are the same, and its main.elf has the source's line table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/support.h"
#include "toolchaintest.h"

using namespace testsupport;
using namespace toolchaintest;

namespace {

TEST(DebugInformation, ChangesNeitherCodeNorImage) {
  std::vector<fs::path> sources;
  for (const auto& entry : fs::directory_iterator(QUORVELGBA_TORTURE_SUITE))
    if (entry.path().extension() == ".c") sources.push_back(entry.path());
  std::sort(sources.begin(), sources.end());
  const std::string gcc = devkit + "/bin/gcc";
  const fs::path work = scratchfolder();
  int status = -1;
  std::string out = devkitrun(
      work, {{gcc, "-c", "-O2", "-g0", QUORVELGBA_TORTURE_PROGRAMEND, "-o", "end.o"}}, &status);
  ASSERT_EQ(status, 0) << out;
  int compared = 0;
  for (std::size_t i = 0; i < sources.size(); i += 16) {
    const std::string name = sources[i].stem().string();
    std::vector<unsigned char> image[2], code[2];
    bool built = true;
    for (int g0 = 0; g0 < 2 && built; ++g0) {
      const std::string tag = name + (g0 ? "-g0" : "-g");
      std::vector<std::string> compile = {
          gcc, "-c", "-O3", "-mthumb-interwork", "-w", sources[i].string(), "-o", tag + ".o"};
      if (g0) compile.push_back("-g0");
      out = devkitrun(work,
                      {compile,
                       {gcc, "-marm", "-mthumb-interwork", "-o", tag + ".elf", tag + ".o", "end.o",
                        "-Wl,--wrap=main,--wrap=_exit,--wrap=abort"},
                       {devkit + "/bin/objcopy", "-O", "binary", tag + ".elf", tag + ".gba"},
                       {"arm-none-eabi-objcopy", "--strip-debug", tag + ".o", tag + ".code"}},
                      &status);
      // A program that needs options of its own (its dg- directives) is left out.
      built = status == 0;
      if (!built) break;
      image[g0] = readbytes(work / (tag + ".gba"));
      code[g0] = readbytes(work / (tag + ".code"));
    }
    if (!built) continue;
    ++compared;
    EXPECT_TRUE(image[0] == image[1]) << name << ": the image differs";
    EXPECT_TRUE(code[0] == code[1]) << name << ": the object code differs";
    out = devkitrun(work, {{"arm-none-eabi-objdump", "--dwarf=decodedline", name + "-g.elf"}},
                    &status);
    EXPECT_NE(out.find("\n" + name + ".c "), std::string::npos) << name;
  }
  EXPECT_GE(compared, 60);
}

}  // namespace

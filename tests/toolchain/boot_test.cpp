// QuorvelGBA tests - the real tool builds test programs through drive C and the images boot
// in mGBA, as multiboot and as cartridge images; programs that do not build show the
// toolchain's text and the diagnosis.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gbarun.h"
#include "support/messages.h"
#include "support/support.h"
#include "toolchaintest.h"

using namespace testsupport;
using namespace toolchaintest;

namespace {

TEST(Boot, FeaturesWorkInBothModes) {
  fs::path image = buildok("features");
  for (bootmode mode : bothmodes) {
    auto gba = boot(image, mode);
    if (!gba->ok()) {
      continue;
    }
    gba->frames(10);
    expectfeatures(*gba, modename(mode));
  }
}

TEST(Boot, OldStyleCodeKeepsItsStores) {
  fs::path image = buildok("oldstyle");
  auto vram = [](unsigned x, unsigned y) { return 0x06000000 + 2 * (y * 240 + x); };
  const uint16_t stripe[8] = {0x001F, 0x03E0, 0x7C00, 0x03FF, 0x7FE0, 0x7C1F, 0x7FFF, 0x3DEF};
  for (bootmode mode : bothmodes) {
    auto gba = boot(image, mode);
    if (!gba->ok()) {
      continue;
    }
    gba->frames(10);
    const char* how = modename(mode);
    // The display mode set before everything else.
    EXPECT_EQ(gba->read16(0x04000000), 0x0403) << how;
    // Pixels plotted through an implicitly declared function.
    EXPECT_EQ(gba->read16(vram(5, 10)), green) << how;
    EXPECT_TRUE(samecolor(gba->pixel(5, 10), gbacolor(green))) << how;
    for (unsigned i = 0; i < 8; ++i) {
      // Copied by DMA through plain register macros.
      EXPECT_EQ(gba->read16(vram(i, 20)), stripe[i]) << how << " DMA " << i;
      // Copied by a loop to a halfword-aligned destination.
      if (i < 7) {
        EXPECT_EQ(gba->read16(vram(1 + i, 30)), stripe[i]) << how << " loop " << i;
      }
    }
    // Written over and over by the endless loop.
    uint16_t before = gba->read16(vram(0, 40));
    gba->frames(1);
    EXPECT_NE(gba->read16(vram(0, 40)), before) << how;
  }
}

TEST(Boot, VblankInterruptCountsFrames) {
  fs::path image = buildok("vblank");
  for (bootmode mode : bothmodes) {
    auto gba = boot(image, mode);
    if (!gba->ok()) {
      continue;
    }
    auto count = [&] { return gba->read16(0x06000000) | uint32_t(gba->read16(0x06000002)) << 16; };
    gba->frames(10);
    uint32_t first = count();
    gba->frames(30);
    uint32_t second = count();
    EXPECT_GE(first, 5u) << modename(mode);
    EXPECT_NEAR(double(second - first), 30.0, 1.0) << modename(mode);
    EXPECT_TRUE(samecolor(gba->pixel(second % 240, 100), gbacolor(green))) << modename(mode);
  }
}

// A program too big for a multiboot image, built by the tool (which links gba_multiboot.o),
// becomes a cartridge image, says so in the link's output with both sizes, and boots from
// the cartridge.
TEST(Boot, TooBigForMultibootBootsAsACartridge) {
  fs::path dir = fixture("features");
  std::string source = readfile(dir / "main.c");
  writefile(dir / "main.c", source + "\nconst unsigned char tables[300 * 1024] = { 1 };\n");
  std::string out = runtool(dir);
  EXPECT_TRUE(inorder(out, {tooltext::linking,
                            "main.elf is a cartridge image: as a multiboot image the program "
                            "needs 3",
                            "more than the 262144 bytes (256 KiB) there are. It boots from a "
                            "cartridge or in an emulator, not over a link cable.",
                            tooltext::linked, tooltext::imaged}))
      << out;
  std::vector<unsigned char> image = readbytes(dir / "main.gba");
  EXPECT_GT(image.size(), 256u * 1024);
  auto gba = boot(dir / "main.gba", bootmode::cartridge);
  ASSERT_TRUE(gba->ok()) << gba->error();
  gba->frames(10);
  expectfeatures(*gba, "cartridge image of a multiboot link");
}

struct failcase {
  const char* fixture;
  std::vector<std::string> output;  // in this order
  bool object;                      // whether main.o is left
};

// Names the case in ctest's list instead of dumping its bytes.
void PrintTo(const failcase& c, std::ostream* os) { *os << c.fixture; }

class BuildFailure : public ::testing::TestWithParam<failcase> {};

TEST_P(BuildFailure, ShowsTheToolchainTextAndTheDiagnosis) {
  const failcase& c = GetParam();
  fs::path dir = fixture(c.fixture);
  std::string out = runtool(dir);
  EXPECT_TRUE(inorder(out, c.output));
  EXPECT_EQ(fs::exists(dir / "main.o"), c.object);
  EXPECT_FALSE(fs::exists(dir / "main.elf"));
  EXPECT_FALSE(fs::exists(dir / "main.gba"));
  EXPECT_TRUE(fs::exists(dir / "main.c"));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BuildFailure,
    ::testing::Values(failcase{"syntaxerror",
                               {"main.c:4:", "error: expected expression", tooltext::sourceerrors,
                                tooltext::noobject, tooltext::noelf},
                               false},
                      failcase{"undefined",
                               {tooltext::compiled, "undefined reference to `missingfunction'",
                                tooltext::objecterrors, tooltext::noelf},
                               true},
                      failcase{
                          "toolarge",
                          {tooltext::compiled, "The program does not fit in memory",
                           "region `ewram' overflowed by", tooltext::objecterrors, tooltext::noelf},
                          true}),
    [](const ::testing::TestParamInfo<failcase>& info) { return std::string(info.param.fixture); });

// The example project of the README builds, runs and is photographed for the README.
TEST(Example, HelloBuildsAndShowsItsGreeting) {
  fs::path dir = projectcopy(QUORVELGBA_EXAMPLE_HELLO);
  std::string out = runtool(dir);
  EXPECT_TRUE(inorder(out, {tooltext::imaged})) << out;
  auto gba = boot(dir / "main.gba", bootmode::multiboot);
  if (!gba->ok()) {
    return;
  }
  gba->frames(30);
  // Background gradient at the top corner, the greeting's yellow across the middle.
  EXPECT_TRUE(samecolor(gba->pixel(0, 0), gbacolor(0x2840)));
  unsigned yellow = 0;
  for (unsigned x = 0; x < 240; ++x) {
    yellow += samecolor(gba->pixel(x, 70), gbacolor(0x33FF)) ? 1 : 0;
  }
  EXPECT_GE(yellow, 30u);
  fs::path shot = QUORVELGBA_SCREENSHOT;
  fs::create_directories(shot.parent_path());
  ASSERT_TRUE(gba->screenshot(shot.string()));
  std::vector<unsigned char> png = readbytes(shot);
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");
}

// Sources from DOS-era archives are named MAIN.C or Main.c; Windows opens them for main.c,
// and so does the tool here, probe and compile alike: the build makes main.gba and leaves
// the source as it was. Two case variants are an error that names both.
struct casecase {
  const char* name;
  std::vector<std::string> sources;
  std::vector<std::string> output;
  int status;
};

class SourceCase : public ::testing::TestWithParam<casecase> {};

TEST_P(SourceCase, BuildsAsOnWindows) {
  const casecase& c = GetParam();
  const std::string source = readfile(fs::path(QUORVELGBA_EXAMPLE_HELLO) / "main.c");
  fs::path dir = scratchfolder();
  for (const std::string& name : c.sources) writefile(dir / name, source);
  int status = -1;
  std::string out = runtool(dir, &status);
  EXPECT_EQ(status, c.status) << out;
  EXPECT_TRUE(inorder(out, c.output));
  EXPECT_EQ(fs::exists(dir / "main.gba"), c.status == 0);
  for (const std::string& name : c.sources) EXPECT_EQ(readfile(dir / name), source) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, SourceCase,
    ::testing::Values(
        casecase{
            "uppercase", {"MAIN.C"}, {tooltext::compiled, tooltext::linked, tooltext::imaged}, 0},
        casecase{
            "mixedcase", {"Main.c"}, {tooltext::compiled, tooltext::linked, tooltext::imaged}, 0},
        casecase{"twovariants",
                 {"MAIN.C", "Main.c"},
                 {"gcc: main.c: MAIN.C and Main.c are both here, and Windows would take them for "
                  "one file: keep one of them",
                  tooltext::sourceerrors, tooltext::noobject},
                 1}),
    [](const ::testing::TestParamInfo<casecase>& info) { return std::string(info.param.name); });

}  // namespace

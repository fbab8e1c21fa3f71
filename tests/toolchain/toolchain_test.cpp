// QuorvelGBA tests - the GBA toolchain end to end: the real tool builds test programs through
// drive C, and the images boot in mGBA as multiboot and as cartridge images.
#include "gbarun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "logo.h"
#include "support/support.h"

using namespace testsupport;

namespace {

const std::string drivec = QUORVELGBA_DRIVE_C_DIR;
const std::string devkit = drivec + "/devkitadv";
const std::string multibootobj =
    devkit + "/lib/gcc-lib/arm-agb-elf/3.2.2/include/gba_multiboot.o";

// The logo every cartridge header must carry at 0x04.
const unsigned char logo[] = {GBA_HEADER_LOGO};

const uint16_t green = 0x03E0;

// The scratch folders of this test program, removed when it exits.
std::vector<std::unique_ptr<tempfolder>> scratch;

// A fresh folder holding a copy of one project (a fixture or an example).
fs::path projectcopy(const fs::path& source) {
  scratch.push_back(std::make_unique<tempfolder>("quorvelgba-toolchain"));
  fs::copy(source, scratch.back()->path(), fs::copy_options::recursive);
  return scratch.back()->path();
}

fs::path fixture(const std::string& name) {
  return projectcopy(fs::path(QUORVELGBA_FIXTURES) / name);
}

// The tool run in `dir` with no key to press and this build's drive C; what it and the
// toolchain wrote, in the order they wrote it.
std::string runtool(const fs::path& dir) {
  command c = toolcommand(dir, drivec);
  c.mergeerr = true;
  return runpiped(c).out;
}

// Runs devkitadv programs (bin/gcc, bin/objcopy) in `dir` one after the other, up to the
// first that fails; returns what they wrote and sets `status` to the last one's status.
std::string devkitrun(const fs::path& dir, const std::vector<std::vector<std::string>>& steps,
                      int* status) {
  std::string out;
  for (const std::vector<std::string>& argv : steps) {
    result r = runpiped(command{argv, dir, cleanenvironment(), true});
    out += r.out;
    *status = r.status;
    if (r.status != 0) break;
  }
  return out;
}

// Whether `text` holds each of `parts` in this order.
::testing::AssertionResult inorder(const std::string& text, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const std::string& part : parts) {
    size_t found = text.find(part, at);
    if (found == std::string::npos) {
      return ::testing::AssertionFailure() << "missing \"" << part << "\" (in order) in:\n" << text;
    }
    at = found + part.size();
  }
  return ::testing::AssertionSuccess();
}

void expectvalidheader(const std::vector<unsigned char>& image) {
  ASSERT_GE(image.size(), 0xC0u);
  // An ARM branch (condition "always", opcode 101, no link) at 0.
  EXPECT_EQ(image[3], 0xEA);
  EXPECT_TRUE(std::equal(std::begin(logo), std::end(logo), image.begin() + 4));
  EXPECT_EQ(image[0xB2], 0x96);
  unsigned sum = 0x19;
  for (size_t i = 0xA0; i <= 0xBC; ++i) {
    sum += image[i];
  }
  EXPECT_EQ(image[0xBD], static_cast<unsigned char>(-sum & 0xFF));
  // A multiboot entry: another ARM branch at 0xC0.
  EXPECT_EQ(image[0xC3], 0xEA);
}

// Builds one fixture with the tool and checks the whole run succeeded; returns main.gba.
fs::path buildok(const std::string& name) {
  fs::path dir = fixture(name);
  std::string out = runtool(dir);
  EXPECT_TRUE(inorder(out, {"No errors were found. In the process, an .O file was created.",
                            "ELF Built! \x02", "ROM Built! \x02"}));
  EXPECT_EQ(out.find("Please fix"), std::string::npos) << out;
  fs::path image = dir / "main.gba";
  EXPECT_TRUE(fs::exists(image)) << out;
  if (fs::exists(image)) {
    expectvalidheader(readbytes(image));
  }
  return image;
}

// Boots `image` in `mode` with EWRAM (beyond a multiboot image) and IWRAM below the stacks
// full of garbage, so that start-up code that fails to clear or copy memory shows it.
std::unique_ptr<gbarun> boot(const fs::path& image, bootmode mode) {
  auto gba = std::make_unique<gbarun>(image.string(), mode);
  EXPECT_TRUE(gba->ok()) << gba->error();
  if (gba->ok()) {
    uint32_t loaded = mode == bootmode::multiboot
                          ? static_cast<uint32_t>((fs::file_size(image) + 3) & ~uintmax_t(3))
                          : 0;
    gba->fill(0x02000000 + loaded, 0x02040000, 0xA5A5A5A5);
    gba->fill(0x03000000, 0x03007E00, 0x5A5A5A5A);
  }
  return gba;
}

const bootmode bothmodes[] = {bootmode::multiboot, bootmode::cartridge};

const char* modename(bootmode mode) {
  return mode == bootmode::multiboot ? "multiboot" : "cartridge";
}

// The eight squares the features program draws, one per check.
void expectfeatures(gbarun& gba, const char* how) {
  const char* checks[] = {".data", ".bss", "sprintf", "malloc", "memcpy", "division",
                          "IWRAM code", "constructor"};
  EXPECT_EQ(gba.read16(0x04000000), 0x0403) << how;
  for (int i = 0; i < 8; ++i) {
    unsigned x = 4 + i * 29 + 10, y = 18;
    EXPECT_EQ(gba.read16(0x06000000 + 2 * (y * 240 + x)), green) << how << ": " << checks[i];
    EXPECT_TRUE(samecolor(gba.pixel(x, y), gbacolor(green))) << how << ": " << checks[i];
  }
}

TEST(toolchainbuild, featuresworkinbothmodes) {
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

TEST(toolchainbuild, oldstylecodekeepsitsstores) {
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

TEST(toolchainbuild, vblankinterruptcountsframes) {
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

struct failcase {
  const char* fixture;
  std::vector<std::string> output;  // in this order
  bool object;                      // whether main.o is left
};

// Names the case in ctest's list instead of dumping its bytes.
void PrintTo(const failcase& c, std::ostream* os) {
  *os << c.fixture;
}

class toolchainfailure : public ::testing::TestWithParam<failcase> {};

TEST_P(toolchainfailure, showsthetoolchaintextandthediagnosis) {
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
    cases, toolchainfailure,
    ::testing::Values(
        failcase{"syntaxerror",
                 {"main.c:4:", "error: expected expression", "Errors were found. The list is above.",
                  "The main.o file doesn't exist. Failed to make the main.elf file.",
                  "The main.elf file doesn't exist. Failed to make the main.elf file."},
                 false},
        failcase{"undefined",
                 {"No errors were found. In the process, an .O file was created.",
                  "undefined reference to `missingfunction'",
                  "There are problems with main.o. Please fix your source code.",
                  "The main.elf file doesn't exist. Failed to make the main.elf file."},
                 true},
        failcase{"toolarge",
                 {"No errors were found. In the process, an .O file was created.",
                  "region `ewram' overflowed by",
                  "There are problems with main.o. Please fix your source code.",
                  "The main.elf file doesn't exist. Failed to make the main.elf file."},
                 true}),
    [](const ::testing::TestParamInfo<failcase>& info) { return std::string(info.param.fixture); });

// The driver's own links: without gba_multiboot.o a cartridge image that runs from
// 0x08000000; with it, from Thumb code too (main is then Thumb, called from ARM start-up
// code), a multiboot image.
TEST(toolchaindriver, linkschoosethelayoutbythestartupobject) {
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
TEST(toolchaindriver, nonlinkusespassthrough) {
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
TEST(toolchaindriver, tentativedefinitionsinsharedheaderslink) {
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
TEST(toolchaindriver, nocolourcodesonaterminal) {
  fs::path dir = fixture("syntaxerror");
  terminalrun r = runterminal(
      command{{devkit + "/bin/gcc", "-c", "-O3", "-mthumb-interwork", "main.c"}, dir,
              cleanenvironment()},
      "", 0);
  EXPECT_GT(r.status, 0);
  EXPECT_NE(r.screen.find("error:"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find('\x1b'), std::string::npos) << r.screen;
}

// The example project of the README builds, runs and is photographed for the README.
TEST(toolchainexample, hellobuildsandshowsitsgreeting) {
  fs::path dir = projectcopy(QUORVELGBA_EXAMPLE_HELLO);
  std::string out = runtool(dir);
  EXPECT_TRUE(inorder(out, {"ROM Built! \x02"})) << out;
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

}  // namespace

// QuorvelGBA tests - the GBA toolchain end to end: the real tool builds test programs through
// drive C, and the images boot in mGBA as multiboot and as cartridge images.
#include "gbarun.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string tool = QUORVELGBA_TOOL;
const std::string drivec = QUORVELGBA_DRIVE_C_DIR;
const std::string devkit = drivec + "/devkitadv";
const std::string multibootobj =
    devkit + "/lib/gcc-lib/arm-agb-elf/3.2.2/include/gba_multiboot.o";

// The logo every cartridge header must carry at 0x04.
const unsigned char logo[156] = {
    0x24, 0xff, 0xae, 0x51, 0x69, 0x9a, 0xa2, 0x21, 0x3d, 0x84, 0x82, 0x0a, 0x84, 0xe4, 0x09,
    0xad, 0x11, 0x24, 0x8b, 0x98, 0xc0, 0x81, 0x7f, 0x21, 0xa3, 0x52, 0xbe, 0x19, 0x93, 0x09,
    0xce, 0x20, 0x10, 0x46, 0x4a, 0x4a, 0xf8, 0x27, 0x31, 0xec, 0x58, 0xc7, 0xe8, 0x33, 0x82,
    0xe3, 0xce, 0xbf, 0x85, 0xf4, 0xdf, 0x94, 0xce, 0x4b, 0x09, 0xc1, 0x94, 0x56, 0x8a, 0xc0,
    0x13, 0x72, 0xa7, 0xfc, 0x9f, 0x84, 0x4d, 0x73, 0xa3, 0xca, 0x9a, 0x61, 0x58, 0x97, 0xa3,
    0x27, 0xfc, 0x03, 0x98, 0x76, 0x23, 0x1d, 0xc7, 0x61, 0x03, 0x04, 0xae, 0x56, 0xbf, 0x38,
    0x84, 0x00, 0x40, 0xa7, 0x0e, 0xfd, 0xff, 0x52, 0xfe, 0x03, 0x6f, 0x95, 0x30, 0xf1, 0x97,
    0xfb, 0xc0, 0x85, 0x60, 0xd6, 0x80, 0x25, 0xa9, 0x63, 0xbe, 0x03, 0x01, 0x4e, 0x38, 0xe2,
    0xf9, 0xa2, 0x34, 0xff, 0xbb, 0x3e, 0x03, 0x44, 0x78, 0x00, 0x90, 0xcb, 0x88, 0x11, 0x3a,
    0x94, 0x65, 0xc0, 0x7c, 0x63, 0x87, 0xf0, 0x3c, 0xaf, 0xd6, 0x25, 0xe4, 0x8b, 0x38, 0x0a,
    0xac, 0x72, 0x21, 0xd4, 0xf8, 0x07};

const uint16_t green = 0x03E0;

std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

// Runs a shell command line and returns what it wrote to stdout and stderr.
std::string capture(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "popen failed: " << command;
    return out;
  }
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
    out.append(chunk, got);
  }
  int rc = pclose(pipe);
  if (status) {
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  return out;
}

std::vector<unsigned char> readbytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The scratch folders of this test program, removed when it exits.
struct scratchfolders {
  std::vector<fs::path> paths;
  ~scratchfolders() {
    std::error_code ignored;
    for (const fs::path& path : paths) {
      fs::remove_all(path, ignored);
    }
  }
};

scratchfolders scratch;

// A fresh folder holding a copy of one project (a fixture or an example).
fs::path projectcopy(const fs::path& source) {
  std::string pattern = (fs::temp_directory_path() / "quorvelgba-tc-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "mkdtemp failed";
    return {};
  }
  scratch.paths.push_back(pattern);
  fs::copy(source, pattern, fs::copy_options::recursive);
  return pattern;
}

fs::path fixture(const std::string& name) {
  return projectcopy(fs::path(QUORVELGBA_FIXTURES) / name);
}

// The tool run in `dir` with no key to press and this build's drive C.
std::string runtool(const fs::path& dir) {
  return capture("cd " + quoted(dir.string()) + " && QUORVELGBA_DRIVE_C=" + quoted(drivec) +
                 " " + quoted(tool) + " </dev/null");
}

// Runs a devkitadv program (bin/gcc, bin/objcopy) in `dir`.
std::string devkitrun(const fs::path& dir, const std::string& args, int* status) {
  return capture("cd " + quoted(dir.string()) + " && " + args, status);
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
                  "The program does not fit in memory", "region `ewram' overflowed by",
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
    std::string compile, link;
    uint32_t entry;
    std::vector<bootmode> modes;
  } cases[] = {
      {"cartridge layout", "-O3 -mthumb-interwork", "-marm -mthumb-interwork", 0x08000000,
       {bootmode::cartridge}},
      {"Thumb multiboot", "-O2 -mthumb -mthumb-interwork",
       "-mthumb -mthumb-interwork " + quoted(multibootobj), 0x02000000,
       {bootmode::multiboot, bootmode::cartridge}},
  };
  std::string gcc = quoted(devkit + "/bin/gcc");
  for (const auto& c : cases) {
    fs::path dir = fixture("features");
    int status = -1;
    std::string out = devkitrun(dir,
                                gcc + " -c " + c.compile + " main.c && " + gcc + " " + c.link +
                                    " -o main.elf main.o && " + quoted(devkit + "/bin/objcopy") +
                                    " -O binary main.elf main.gba",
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
  std::string gcc = quoted(devkit + "/bin/gcc");
  struct {
    std::string args;
    std::string expect;
  } cases[] = {
      {"-v", "gcc version 12"},
      {"--version", "arm-none-eabi-gcc"},
      {"-S -O2 -o - main.c", "\t.cpu arm7tdmi\n"},
      {"-E main.c", "int main(void)"},
      {"-dM -E - </dev/null", "#define __ARM_ARCH_4T__ 1"},
  };
  for (const auto& c : cases) {
    int status = -1;
    std::string out = devkitrun(dir, gcc + " " + c.args, &status);
    EXPECT_EQ(status, 0) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.expect), std::string::npos) << c.args << "\n" << out;
  }
}

// Old projects of several files define their globals in a shared header.
TEST(toolchaindriver, tentativedefinitionsinsharedheaderslink) {
  fs::path dir = fixture("syntaxerror");
  std::ofstream(dir / "globals.h") << "int score;\n";
  std::ofstream(dir / "a.c") << "#include \"globals.h\"\nvoid add(void) { score++; }\n";
  std::ofstream(dir / "b.c") << "#include \"globals.h\"\nvoid add(void);\n"
                                "int main(void) { add(); return score; }\n";
  int status = -1;
  std::string gcc = quoted(devkit + "/bin/gcc");
  std::string out = devkitrun(dir, gcc + " -O3 -o two.elf a.c b.c " + quoted(multibootobj), &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(fs::exists(dir / "two.elf"));
}

// On a terminal the messages still carry no colour codes of their own: the console's
// colour is the only one.
TEST(toolchaindriver, nocolourcodesonaterminal) {
  fs::path dir = fixture("syntaxerror");
  std::string gcc = devkit + "/bin/gcc";
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0) << "forkpty failed";
  if (pid == 0) {
    if (chdir(dir.c_str()) == 0) {
      execl(gcc.c_str(), gcc.c_str(), "-c", "-O3", "-mthumb-interwork", "main.c", (char*)nullptr);
    }
    _exit(127);
  }
  std::string out;
  char chunk[1024];
  ssize_t got;
  // Reading the pty's master ends with EIO once the child has gone.
  while ((got = read(master, chunk, sizeof chunk)) > 0) {
    out.append(chunk, static_cast<size_t>(got));
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
  EXPECT_NE(out.find("error:"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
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

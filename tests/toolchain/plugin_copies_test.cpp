// QuorvelGBA tests - copies and fills of hardware memory: which ones the compiler keeps as
// calls of the C library's routines and which it expands itself (compile-only, from the
// assembly of the compile fixtures in fixtures/plugin/copies), and save RAM copies that read
// back in mGBA.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pluginfixture.h"
#include "support/support.h"
#include "toolchaintest.h"

using namespace pluginfixture;
using namespace testsupport;
using namespace toolchaintest;

namespace {

// Each copy or fill of hardware memory either calls the library's routine or is expanded by
// GCC with the widths that memory takes; turned off, the part leaves GCC's choice. Loops GCC
// makes copies of follow the same rules, and plain memory is left alone.
class PluginCopies : public ::testing::TestWithParam<std::string> {};

TEST_P(PluginCopies, AssemblyShowsIt) { checkcompile(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Fixtures, PluginCopies, ::testing::ValuesIn(compilefixtures("copies")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return fixturename(info.param);
                         });

// Save RAM written with memcpy, a struct copy, memset, a two-byte copy, an inlined helper
// and strcpy reads back in mGBA, byte for byte, and so do VRAM, palette RAM and OAM copied
// and filled at odd addresses; without the part most of it does not. The copies to OAM and
// VRAM that GCC does itself work either way.
TEST(PluginCopies, CopiesReadBackInMgba) {
  for (bool part : {true, false}) {
    fs::path dir = fixture("hardwarecopies");
    std::vector<std::string> flags;
    if (!part) {
      flags.push_back("-fplugin-arg-gbaplugin-disable=copies");
    }
    int status = 0;
    std::string out = buildastool(dir, &status, flags);
    ASSERT_EQ(status, 0) << out;
    auto gba = boot(dir / "main.gba", bootmode::multiboot);
    if (!gba->ok()) {
      continue;
    }
    gba->frames(10);
    std::string lines;
    for (const debugmessage& m : gba->debuglog()) {
      lines += m.text + "\n";
    }
    const std::string good =
        "memcpy table ok\nstruct copy ok\nmemset ok\ntwo bytes ok\ninlined helper ok\n"
        "strcpy ok\nVRAM odd copy ok\npalette odd fill ok\nOAM odd copy ok\nOAM clear ok\n"
        "VRAM halfword ok\ndone\n";
    // The table as the program saved it: its name, then its two scores in little-endian.
    const unsigned char saved[] = {'Q',  'U',  'O',  'R',  'V',  'E',  'L',  0,
                                   0,    0,    0,    0,    0,    0,    0,    0,
                                   0x15, 0xCD, 0x5B, 0x07, 0xD6, 0xFF, 0xFF, 0xFF};
    bool same = true;
    for (unsigned i = 0; i < sizeof saved; ++i) {
      same &= (gba->read16(0x0E000000 + i) & 0xFF) == saved[i];
    }
    if (part) {
      EXPECT_EQ(lines, good);
      EXPECT_TRUE(same);
    } else {
      EXPECT_NE(lines, good);
      EXPECT_NE(lines.find("palette odd fill WRONG\n"), std::string::npos) << lines;
      EXPECT_NE(lines.find("OAM clear ok\nVRAM halfword ok\n"), std::string::npos) << lines;
      EXPECT_FALSE(same);
    }
  }
}

}  // namespace

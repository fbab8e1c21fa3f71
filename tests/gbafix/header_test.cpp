// gbafix tests - the header fix-up and the command-line parser, without any file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "args.h"
#include "header.h"
#include "support/support.h"

namespace {

using bytes = std::vector<unsigned char>;
using testsupport::randombytes;

// What the BIOS checks: the bytes 0xA0..0xBD plus 0x19 sum to zero.
bool complementholds(const bytes& image) {
  // The image must reach at least 0xBD, as the loop does not look at its size. For a zero header
  // after the fix the sum is 0x19 + 0x96 + 0x51 = 0x100, whose low byte is zero.
  unsigned int sum = 0x19;
  for (std::size_t i = 0xA0; i <= 0xBD; ++i) sum += image[i];
  return (sum & 0xFF) == 0;
}

std::string text(const bytes& image, std::size_t offset, std::size_t size) {
  // Built from a range, the string keeps zero bytes, so padding takes part in comparisons.
  return std::string(image.begin() + offset, image.begin() + offset + size);
}

// The other tests compare images with headerlogo itself, so a wrong byte in that array would pass
// them all. The digest, taken by an outside program, is what pins its content.
TEST(GbafixHeader, LogoHasThePublishedDigest) {
  testsupport::tempfolder folder("quorvelgba-logo");
  testsupport::writefile(folder / "logo", bytes(headerlogo, headerlogo + logosize));
  testsupport::result r = testsupport::runpiped(
      {{"sha256sum", (folder / "logo").string()}, {}, testsupport::cleanenvironment()});
  ASSERT_EQ(r.status, 0) << r.err;
  // sha256sum prints 64 hex digits and then the file name, which depends on the temporary folder
  // and is cut off here.
  EXPECT_EQ(r.out.substr(0, 64),
            "08a0153cfd6b0ea54b938f7d209933fa849da0d56f5a34c481060c9ff2fad818");
}

TEST(GbafixHeader, ZeroHeaderGetsLogoFixedByteAndComplement) {
  // Starting from zeros, any nonzero byte afterwards was put there by the fix, so the whole header
  // can be compared at once.
  bytes image(headersize, 0);
  ASSERT_TRUE(fixheader(image.data(), image.size(), {}));
  bytes expected(headersize, 0);
  std::copy(headerlogo, headerlogo + logosize, expected.begin() + 0x04);
  expected[0xB2] = 0x96;
  expected[0xBD] = 0x51;  // -(0x19 + 0x96) mod 256
  EXPECT_EQ(image, expected);
}

TEST(GbafixHeader, FieldsArePaddedAndTheComplementCoversThem) {
  bytes image(headersize, 0);
  headerfields fields{"QUORVELGBA", "QGBE", "01", 2};
  ASSERT_TRUE(fixheader(image.data(), image.size(), fields));
  // The explicit length keeps the two zeros in the expected string; built from the literal alone
  // it would end after ten characters.
  EXPECT_EQ(text(image, 0xA0, 12), std::string("QUORVELGBA\0\0", 12));
  EXPECT_EQ(text(image, 0xAC, 4), "QGBE");
  EXPECT_EQ(text(image, 0xB0, 2), "01");
  EXPECT_EQ(image[0xBC], 2);
  // The title's bytes add up to 760, the game code's to 287, the maker's to 97; with 0x96, the
  // version 2 and 0x19 that is 1321, or 0x29 mod 256, and 0x100 - 0x29 is 0xD7.
  EXPECT_EQ(image[0xBD], 0xD7);  // worked out separately from the bytes above
}

// A field shorter than before must not leave the old tail behind.
TEST(GbafixHeader, ShorterFieldsClearTheOldBytes) {
  // Random bytes stand in for an older header; in a zeroed image a missing clear would go
  // unnoticed.
  bytes image = randombytes(headersize, 1);
  ASSERT_TRUE(fixheader(image.data(), image.size(), {"AB", "C", "D", std::nullopt}));
  EXPECT_EQ(text(image, 0xA0, 12), std::string("AB\0\0\0\0\0\0\0\0\0\0", 12));
  EXPECT_EQ(text(image, 0xAC, 4), std::string("C\0\0\0", 4));
  EXPECT_EQ(text(image, 0xB0, 2), std::string("D\0", 2));
  EXPECT_TRUE(complementholds(image));
}

// Over random images, with and without fields: only the patched bytes change, the
// complement holds and a second run changes nothing.
TEST(GbafixHeader, TouchesOnlyItsFieldsAndIsIdempotent) {
  // The last case differs from the first: an empty string is a field that was given and clears its
  // bytes, while nullopt leaves them as they were. The third also takes the highest version a byte
  // holds.
  const headerfields cases[] = {
      {},
      {"HELLO", std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, "ABCE", "01", 255},
      {"", "", "", 0},
  };
  unsigned int seed = 10;
  for (const auto& fields : cases) {
    // The bare header tests the smallest size accepted; the larger image has bytes after the
    // header that must stay.
    for (std::size_t size : {headersize, std::size_t{0x1000}}) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      // The seed moves on after its use, so the eight runs get the seeds 10 to 17, and the trace
      // above names the one in use.
      const bytes before = randombytes(size, seed++);
      bytes image = before;
      ASSERT_TRUE(fixheader(image.data(), image.size(), fields));
      for (std::size_t i = 0; i < size; ++i) {
        // Optional fields count as patched only when given, so a field left out must keep its old
        // bytes. The offsets are written as numbers rather than taken from header.h, so a wrong
        // constant there fails here.
        bool patched = (i >= 0x04 && i < 0xA0) || i == 0xB2 || i == 0xBD ||
                       (fields.title && i >= 0xA0 && i < 0xAC) ||
                       (fields.gamecode && i >= 0xAC && i < 0xB0) ||
                       (fields.maker && i >= 0xB0 && i < 0xB2) || (fields.version && i == 0xBC);
        if (!patched) {
          // ASSERT stops at the first wrong byte instead of reporting thousands of them.
          ASSERT_EQ(image[i], before[i]) << "byte " << i;
        }
      }
      EXPECT_TRUE(std::equal(headerlogo, headerlogo + logosize, image.begin() + 0x04));
      EXPECT_EQ(image[0xB2], 0x96);
      EXPECT_TRUE(complementholds(image));
      if (fields.version) {
        EXPECT_EQ(image[0xBC], *fields.version);
      }
      bytes again = image;
      ASSERT_TRUE(fixheader(again.data(), again.size(), fields));
      EXPECT_EQ(again, image);
    }
  }
}

TEST(GbafixHeader, RejectsShortImagesAndOversizedFieldsUntouched) {
  struct rejected {
    std::size_t size;
    headerfields fields;
  };
  // The sizes stop one byte short of a header, and each long field is one character over its
  // limit: 13 for 12, 5 for 4 and 3 for 2. The last image is larger than a header, so its size
  // cannot be the reason for the refusal.
  const rejected cases[] = {
      {0, {}},
      {1, {}},
      {headersize - 1, {}},
      {headersize, {"THIRTEENCHARS", std::nullopt, std::nullopt, std::nullopt}},
      {headersize, {std::nullopt, "ABCDE", std::nullopt, std::nullopt}},
      {0x400, {std::nullopt, std::nullopt, "123", std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    const bytes before = randombytes(c.size, 99);
    // The untouched copy is needed because fixheader works in place; comparing with it shows that
    // a refusal wrote nothing.
    bytes image = before;
    EXPECT_FALSE(fixheader(image.data(), image.size(), c.fields));
    EXPECT_EQ(image, before);
  }
}

// One command line and what parseargs should make of it. The file and help members are compared
// for failing lines as well, so they need their true values there too.
struct argcase {
  std::vector<const char*> words;  // after the program name
  bool ok;
  std::string file;
  headerfields fields;
  bool help;
  std::string error;  // part of the message when !ok
};

TEST(GbafixArgs, ParsesOptionsFilesAndRejectsBadOnes) {
  const auto none = std::nullopt;
  // The accepted rows sit on the limits: a title of exactly 12 characters, versions 0 and 255.
  // After "--" a word with a dash is a file, and so is "-" alone; "-h" wins over the bad option
  // behind it. Rows such as "-x main.gba" still expect the file, so the parser must go on reading
  // after an error. With two files the first one is kept.
  const argcase cases[] = {
      {{"main.gba"}, true, "main.gba", {}, false, ""},
      {{"-tHELLO", "-cABCE", "-m01", "-r7", "main.gba"},
       true,
       "main.gba",
       {"HELLO", "ABCE", "01", 7},
       false,
       ""},
      {{"main.gba", "-tABCDEFGHIJKL", "-r0"},
       true,
       "main.gba",
       {"ABCDEFGHIJKL", none, none, 0},
       false,
       ""},
      {{"-t", "-c", "-m", "x.gba"}, true, "x.gba", {"", "", "", none}, false, ""},
      {{"-r255", "--", "-odd.gba"}, true, "-odd.gba", {none, none, none, 255}, false, ""},
      {{"-"}, true, "-", {}, false, ""},
      {{"--help"}, true, "", {}, true, ""},
      {{"-h", "-x"}, true, "", {}, true, ""},
      {{}, false, "", {}, false, "no file named"},
      {{"-tHELLO"}, false, "", {"HELLO", none, none, none}, false, "no file named"},
      {{"-x", "main.gba"}, false, "main.gba", {}, false, "-x: unknown option"},
      {{"-tTHIRTEENCHARS", "main.gba"},
       false,
       "main.gba",
       {},
       false,
       "-tTHIRTEENCHARS: the title has more than 12 characters"},
      {{"main.gba", "-cABCDE"},
       false,
       "main.gba",
       {},
       false,
       "-cABCDE: the game code has more than 4 characters"},
      {{"-m123", "main.gba"},
       false,
       "main.gba",
       {},
       false,
       "-m123: the maker code has more than 2 characters"},
      {{"-r256", "main.gba"}, false, "main.gba", {}, false, "-r256: the version must be"},
      {{"-r", "main.gba"}, false, "main.gba", {}, false, "-r: the version must be"},
      {{"-r1x", "main.gba"}, false, "main.gba", {}, false, "-r1x: the version must be"},
      {{"-r-1", "main.gba"}, false, "main.gba", {}, false, "-r-1: the version must be"},
      {{"-r99999999999", "main.gba"},
       false,
       "main.gba",
       {},
       false,
       "-r99999999999: the version must be"},
      {{"a.gba", "b.gba"},
       false,
       "a.gba",
       {},
       false,
       "b.gba: only one file can be fixed at a time"},
  };
  for (const auto& c : cases) {
    // parseargs gets the program name as its first word, as main does, so the table leaves it out.
    std::vector<const char*> argv{"gbafix"};
    std::string line;
    for (const char* word : c.words) {
      argv.push_back(word);
      line += std::string(" ") + word;
    }
    SCOPED_TRACE("gbafix" + line);
    gbafixargs args;
    std::string error;
    // A wrong result ends the whole test, since the checks below depend on which branch applies.
    ASSERT_EQ(parseargs(static_cast<int>(argv.size()), argv.data(), args, error), c.ok);
    EXPECT_EQ(args.file, c.file);
    EXPECT_EQ(args.help, c.help);
    // The parsed fields are compared only for lines that were accepted.
    if (c.ok) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(args.fields.title, c.fields.title);
      EXPECT_EQ(args.fields.gamecode, c.fields.gamecode);
      EXPECT_EQ(args.fields.maker, c.fields.maker);
      EXPECT_EQ(args.fields.version, c.fields.version);
    } else {
      // Searching for a part lets a row give just the start of a message, such as "-r256: the
      // version must be", without fixing its ending.
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
}

}  // namespace

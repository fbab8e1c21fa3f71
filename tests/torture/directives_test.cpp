// QuorvelGBA tests - reading the dg- directives of torture tests for the GBA, and finding
// the functions where two compiles differ.
#include "directives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objectdiff.h"

namespace {

TEST(Directives, DecideWhatAppliesToTheGbaAndItsOptions) {
  struct {
    const char* source;
    std::string skip;  // a part of the reason; empty: the test applies
    std::vector<std::string> options;
    bool run;
  } cases[] = {
      {"int main () { return 0; }", "", {}, true},
      {"/* { dg-require-effective-target int128 } */", "__int128", {}, true},
      {"/* { dg-require-effective-target trampolines } */", "", {}, true},
      {"/* { dg-require-effective-target int32plus } */\n/* { dg-require-effective-target "
       "fileio } */",
       "files",
       {},
       true},
      {"/* { dg-skip-if \"\" { ! { i?86-*-* x86_64-*-* } } } */", "dg-skip-if", {}, true},
      {"/* { dg-skip-if \"\" { arm*-*-* } } */", "dg-skip-if", {}, true},
      {"/* { dg-skip-if \"requires io\" { freestanding } }  */", "", {}, true},
      // Skipped only at -O1, only at -O0: not at the tool's -O3.
      {"/* { dg-skip-if \"requires higher optimization\" { *-*-* } \"-O1\" \"\" } */",
       "",
       {},
       true},
      {"/* { dg-skip-if \"requires alloca\" { ! alloca } { \"-O0\" } { \"\" } } */", "", {}, true},
      {"/* { dg-skip-if \"x\" { *-*-* } { \"-fwrapv\" } { \"\" } } */\n"
       "/* { dg-options \"-fwrapv\" } */",
       "for this target: x",
       {"-fwrapv"},
       true},
      {"/* { dg-require-stack-size \"40000 * 4 + 256\" } */", "needs 160256 bytes", {}, true},
      {"/* { dg-require-stack-size \"0x12000\" } */", "needs 73728 bytes", {}, true},
      {"/* { dg-require-stack-size \"4000\" } */", "", {}, true},
      {"/* { dg-options \"-fno-ira-share-spill-slots -Wno-shift-overflow\" } */",
       "",
       {"-fno-ira-share-spill-slots", "-Wno-shift-overflow"},
       true},
      {"/* { dg-additional-options \"-mno-stv\" { target i?86-*-* x86_64-*-* } } */", "", {}, true},
      {"/* { dg-options \"-mno-mmx\" { target { x86_64-*-* i?86-*-* } } } */", "", {}, true},
      {"/* { dg-options \"-mtune=i686\" { target { { i?86-*-* x86_64-*-* } && ia32 } } } */",
       "",
       {},
       true},
      {"/* { dg-additional-options \"-DSIGNAL_SUPPRESS\" { target { ! signal } } } */",
       "",
       {"-DSIGNAL_SUPPRESS"},
       true},
      {"/* { dg-add-options stack_size } */", "", {"-DSTACK_SIZE=24576"}, true},
      {"/* { dg-do compile } */", "", {}, false},
  };
  for (const auto& c : cases) {
    torture::plan p = torture::readdirectives(c.source);
    EXPECT_EQ(p.error, "") << c.source;
    if (c.skip.empty()) {
      EXPECT_EQ(p.skip, "") << c.source;
    } else {
      EXPECT_NE(p.skip.find(c.skip), std::string::npos) << c.source << "\n" << p.skip;
    }
    EXPECT_EQ(p.options, c.options) << c.source;
    EXPECT_EQ(p.run, c.run) << c.source;
  }
}

// A requirement these rules do not know is an error, not a guess either way.
TEST(Directives, UnknownRequirementsAreErrors) {
  for (const char* source :
       {"/* { dg-require-effective-target sse2 } */", "/* { dg-skip-if \"\" { avx_runtime } } */",
        "/* { dg-add-options arm_neon } */", "/* { dg-final { scan-assembler \"x\" } } */"}) {
    EXPECT_NE(torture::readdirectives(source).error, "") << source;
  }
}

TEST(ObjectDiff, NamesTheFunctionsThatDiffer) {
  const std::string a =
      "\t.text\n\t.type\tf, %function\nf:\n.L2:\n\tb\t.L2\n\t.size\tf, .-f\n"
      "\t.type\tg, %function\ng:\n.L3:\n\tldr\tr0, .L4\n.L4:\n\t.word\tx\n\t.size\tg, .-g\n";
  // f gains a label: g's labels are numbered on, and g stays the same.
  const std::string b =
      "\t.text\n\t.type\tf, %function\nf:\n.L2:\n\tnop\n.L3:\n\tb\t.L2\n\t.size\tf, .-f\n"
      "\t.type\tg, %function\ng:\n.L4:\n\tldr\tr0, .L5\n.L5:\n\t.word\tx\n\t.size\tg, .-g\n";
  EXPECT_EQ(torture::differentfunctions(a, a), std::vector<std::string>{});
  EXPECT_EQ(torture::differentfunctions(a, b), std::vector<std::string>{"f"});
  // A function only one listing has, and a change outside the functions.
  EXPECT_EQ(torture::differentfunctions(a, a + "\t.type\th, %function\nh:\n\t.size\th, .-h\n"),
            (std::vector<std::string>{"<data>", "h"}));
}

TEST(ObjectDiff, RejectsWhatIsNotAnElfObject) {
  std::string error;
  EXPECT_EQ(torture::differentsections("not an object", "not an object", error),
            std::vector<std::string>{});
  EXPECT_NE(error, "");
}

}  // namespace

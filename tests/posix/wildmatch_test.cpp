// QuorvelGBA tests - cmd's name rules: wildcards and names compared with ASCII case ignored.
#include <string_view>

#include <gtest/gtest.h>

#include "names/wildmatch.h"

namespace {

TEST(WildMatch, MatchesLikeWindowsIgnoringCase) {
  struct row {
    const char* pattern;
    const char* name;
    bool match;
  };
  const row rows[] = {
      {"*.gba", "main.gba", true}, {"*.gba", "MAIN.GBA", true},
      {"*.GBA", "x.Gba", true},    {"*.gba", ".gba", true},
      {"*.gba", "a.b.gba", true},  {"*.gba", "main.gbax", false},
      {"*.gba", "main.gb", false}, {"*.gba", "gba", false},
      {"*.o", "-rf .o", true},     {"*.o", "main.o.bak", false},
      {"m?in.c", "main.c", true},  {"m?in.c", "min.c", false},
      {"*", "anything", true},     {"*a*b", "xaybzb", true},
      {"*a*b", "xaybz", false},    {"*.o", "\xC3\xA9t\xC3\xA9.o", true},
  };
  for (const row& r : rows) {
    EXPECT_EQ(wildmatch(r.pattern, r.name), r.match) << r.pattern << " ~ " << r.name;
  }
}

TEST(WildMatch, ComparesAndOrdersNamesIgnoringAsciiCase) {
  struct row {
    std::string_view a;
    std::string_view b;
    bool same;
    bool before;  // a comes before b in a folder's listing
  };
  const row rows[] = {
      {"nul", "NUL", true, false},
      {"main.O", "MAIN.o", true, false},
      {"main", "main.o", false, true},
      {"MAIN.ELF", "main.gba", false, true},
      {"b.gba", "A.gba", false, false},
      {"a.gba", "B.GBA", false, true},
      // Only ASCII letters fold: a byte above 0x7F stands for itself.
      {"\xC3\x89.o", "\xC3\xA9.o", false, true},
      {"", "", true, false},
  };
  for (const row& r : rows) {
    EXPECT_EQ(samename(r.a, r.b), r.same) << r.a << " = " << r.b;
    EXPECT_EQ(namebefore(r.a, r.b), r.before) << r.a << " < " << r.b;
  }
}

}  // namespace

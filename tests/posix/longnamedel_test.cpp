// QuorvelGBA tests - the Windows backend's wildcard del by long names, platform-free.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "names/longnamedel.h"

namespace {

// Checks the two functions that handle a wildcard del line. delpattern must pull the pattern out
// of the line, and longnamedels must turn the line and the names found for it into the commands to
// run. Both are pure string work here, so no file is touched.
TEST(LongNameDel, FindsTheWildcardDelsOfTheCleanUp) {
  struct row {
    const char* line;
    // Empty where the line is not a del of one bare wildcard name: no wildcard, two names, a
    // folder, quotes or another command.
    const char* pattern;
  };
  const row rows[] = {
      {"del *.gba>nul", "*.gba"},   {"DEL *.o>nul", "*.o"},
      {"del m?in.elf", "m?in.elf"}, {"del main.o>nul", ""},
      {"del *.gba *.o>nul", ""},    {"del sub\\*.gba>nul", ""},
      {"del \"*.gba\">nul", ""},    {"cls", ""},
      {"delx *.gba", ""},           {"C:\\devkitadv\\bin\\gcc -c -O3 -mthumb-interwork main.c", ""},
  };
  for (const row& r : rows) EXPECT_EQ(delpattern(r.line), r.pattern) << r.line;
}

// Wine names rom.gbax ROM~~WKV.GBA, which *.gba matches; Windows gives ROM~1.GBA.
TEST(LongNameDel, DeletesOnlyWhatMatchesByLongName) {
  struct row {
    const char* name;
    const char* line;
    // A false flag marks an entry that must not be deleted by name, such as a folder.
    std::vector<foundname> found;
    // Empty means nothing is run, whereas an empty `found` still hands the line on unchanged.
    std::vector<std::string> commands;
  };
  const row rows[] = {
      {"nothing found: cmd's own del answers", "del *.gba>nul", {}, {"del *.gba>nul"}},
      {"every long name matches: cmd's own del",
       "del *.gba>nul",
       {{"main.gba", true}, {"OLD.GBA", true}, {"folder.gba", false}},
       {"del *.gba>nul"}},
      {"short names too: one del per long name",
       "del *.gba>nul",
       {{"main.gba", true}, {"rom.gbax", true}, {"my rom.gba", true}},
       {"del \"main.gba\">nul", "del \"my rom.gba\">nul"}},
      {"only short names: nothing", "del *.sav>nul", {{"save.sav1", true}}, {}},
      {"folders, hidden files and % are left",
       "del *.elf>nul",
       {{"notes.elf2", true}, {"dir.elf", false}, {"%WINDIR%.elf", true}, {"a.ELF", true}},
       {"del \"a.ELF\">nul"}},
      {"not a wildcard del", "del main.o>nul", {{"x.obj", true}}, {"del main.o>nul"}},
  };
  for (const row& r : rows) {
    EXPECT_EQ(longnamedels(r.line, r.found), r.commands) << r.name;
  }
}

}  // namespace

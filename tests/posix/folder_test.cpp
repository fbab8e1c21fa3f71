// QuorvelGBA tests - the project folder held for a run: what a run killed outright left in it.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "project/project.h"
#include "support/support.h"

using namespace testsupport;

namespace {

// Once the folder is held, the hidden temporaries that drive C's programs make beside the
// run's outputs go, and nothing else: not another name, not a folder or a link of theirs.
TEST(LockFolder, RemovesOnlyTheToolchainsTemporaries) {
  tempfolder folder("quorvelgba-leftovers");
  workingfolder inside(folder.path());
  const std::set<std::string> temporaries = {".main.o.a1B2c3", ".main.elf.XYZ789",
                                             ".main.gba.000000", ".main.map.zzzzzz"};
  const std::set<std::string> kept = {
      "main.c",           "main.o",           "main.elf.a1B2c3",   ".main.c.a1B2c3",
      ".game.gba.a1B2c3", ".main.elf.a1B2c",  ".main.elf.a1B2c34", ".main.elf.a1-2c3",
      ".MAIN.ELF.a1B2c3", ".main.elfxa1B2c3", "..main.o.a1B2c3",   ".main.o.a1B2c3.bak",
      ".notes.txt.Ab12Cd"};
  for (const std::set<std::string>* names : {&temporaries, &kept}) {
    for (const std::string& name : *names) writefile(name, "x");
  }
  fs::create_directory(".main.gba.Dir123");
  fs::create_symlink("main.c", ".main.o.Link12");
  lockfolder();
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(".")) {
    left.insert(entry.path().filename().string());
  }
  std::set<std::string> expected = kept;
  expected.insert({".main.gba.Dir123", ".main.o.Link12"});
  EXPECT_EQ(expected, left);
}

}  // namespace

// QuorvelGBA tests - what the toolchain tests share: projects to build, the drive C of this
// build tree, header checks and booting an image in mGBA.
#ifndef QUORVELGBA_TESTS_TOOLCHAINTEST_H
#define QUORVELGBA_TESTS_TOOLCHAINTEST_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gbarun.h"

namespace toolchaintest {

namespace fs = std::filesystem;

/// The devkitadv folder of this build tree's drive C.
extern const std::string devkit;
/// The multiboot start-up object the tool's link names.
extern const std::string multibootobj;
/// Green as a GBA colour, the colour the test programs draw a passed check in.
constexpr uint16_t green = 0x03E0;
/// The two ways an image boots.
extern const bootmode bothmodes[2];

/// A fresh, empty folder; it goes when the test program exits.
fs::path scratchfolder();
/// A fresh folder holding a copy of `source` (a fixture or an example project); it goes
/// when the test program exits.
fs::path projectcopy(const fs::path& source);
/// A fresh copy of the test program `name` of the fixtures folder.
fs::path fixture(const std::string& name);

/// A cross gcc that is the real one without the compiler plugin: what bin/gcc would be
/// without it (the same command, less its -fplugin flags).
const std::string& gccwithoutplugin();

/// The tool run in `dir` with no key to press and this build's drive C; what it and the
/// toolchain wrote, in the order they wrote it. Sets `status`, if given, to its status.
/// `plugin` false runs it over `gccwithoutplugin()`; `env` adds to its environment.
std::string runtool(const fs::path& dir, int* status = nullptr, bool plugin = true,
                    const std::vector<std::string>& env = {});
/// Runs programs (devkitadv's bin/gcc, bin/objcopy, cross binutils) in `dir` one after the
/// other, up to the first that fails; returns what they wrote, stdout and stderr together,
/// and sets `status` to the last one's status.
std::string devkitrun(const fs::path& dir, const std::vector<std::vector<std::string>>& steps,
                      int* status);
/// Builds `dir`/main.c with bin/gcc as the tool does (compile -O3 -mthumb-interwork, then
/// `flags`; multiboot link; raw image) into main.elf and main.gba; returns what the steps
/// wrote, as devkitrun does, and sets `status` to the last one's status.
std::string buildastool(const fs::path& dir, int* status,
                        const std::vector<std::string>& flags = {});
/// The assembly bin/gcc -O2 makes of `source`, with `flags` after; on failure, a test
/// failure and what the compiler wrote instead.
std::string assembly(const std::string& source, const std::vector<std::string>& flags = {});
/// The assembly of function `name` in the compiler's output `text`, its local labels
/// unnumbered (they count the labels of the functions before it); empty when it has none.
std::string function(const std::string& text, const std::string& name);

/// A symbol as nm shows it: its address and its kind (T code, R read-only data, D data,
/// B zeroed data).
struct symbol {
  uint32_t address = 0;
  char type = '?';
};
/// The defined symbols of `elf`, by the cross nm; a test failure if nm fails.
std::map<std::string, symbol> symbols(const fs::path& elf);

/// One row of the published programs' list of library identifiers (gbalibs-api.tsv): an
/// identifier and the module (header) it belongs to.
struct apirow {
  std::string identifier;
  std::string module;
};
/// The rows of `library` ("tonc", "libgba", "libc") in the list at `path`, whose first
/// line is the heading; a test failure if it cannot be read.
std::vector<apirow> apirows(const std::string& path, const std::string& library);

/// Checks the cartridge header the BIOS checks, and the multiboot entry.
void expectvalidheader(const std::vector<unsigned char>& image);
/// Builds one fixture with the tool and checks the whole run succeeded; returns main.gba.
fs::path buildok(const std::string& name);

/// Boots `image` in `mode` with EWRAM (beyond a multiboot image) and IWRAM below the stacks
/// full of garbage, so that start-up code that fails to clear or copy memory shows it.
std::unique_ptr<gbarun> boot(const fs::path& image, bootmode mode);
const char* modename(bootmode mode);
/// Checks the eight squares the features program draws, one per check.
void expectfeatures(gbarun& gba, const char* how);

}  // namespace toolchaintest

#endif

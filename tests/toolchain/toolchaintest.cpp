// QuorvelGBA tests - what the toolchain tests share.
#include "toolchaintest.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "logo.h"
#include "support/messages.h"
#include "support/support.h"

namespace toolchaintest {

using namespace testsupport;

namespace {

const std::string drivec = QUORVELGBA_DRIVE_C_DIR;

// The logo every cartridge header must carry at 0x04.
const unsigned char logo[] = {GBA_HEADER_LOGO};

// The scratch folders of this test program, removed when it exits.
std::vector<std::unique_ptr<tempfolder>> scratch;

}  // namespace

// The order of these definitions matters: drivec, devkit and multibootobj are built one from the
// other as the program starts, so a static initialiser in another source file can't count on them
// being ready.
const std::string devkit = drivec + "/devkitadv";
const std::string multibootobj = devkit + "/lib/gcc-lib/arm-agb-elf/3.2.2/include/gba_multiboot.o";

// Each call makes a new folder, and scratch keeps its owner, so the returned path stays usable
// after the test that asked for it has ended.
fs::path scratchfolder() {
  scratch.push_back(std::make_unique<tempfolder>("quorvelgba-toolchain"));
  return scratch.back()->path();
}

// Builds write their output beside the sources, so each test works on its own copy and the source
// folder stays as it was.
fs::path projectcopy(const fs::path& source) {
  fs::path dir = scratchfolder();
  fs::copy(source, dir, fs::copy_options::recursive);
  return dir;
}

fs::path fixture(const std::string& name) {
  return projectcopy(fs::path(QUORVELGBA_FIXTURES) / name);
}

// The script is written on the first call and reused after that. Its loop takes each argument off
// the front and puts it back at the end unless it starts with -fplugin=, so one pass keeps the
// order: "-c -fplugin=x main.c" becomes "-c main.c". The quotes keep arguments with spaces whole,
// and exec passes on gcc's own exit status.
const std::string& gccwithoutplugin() {
  static std::string wrapper;
  if (wrapper.empty()) {
    wrapper = (scratchfolder() / "gcc-without-plugin").string();
    writefile(wrapper,
              "#!/bin/sh\n"
              "for arg; do\n"
              "  shift\n"
              "  case $arg in -fplugin=*) ;; *) set -- \"$@\" \"$arg\" ;; esac\n"
              "done\n"
              "exec arm-none-eabi-gcc \"$@\"\n",
              true);
  }
  return wrapper;
}

// Error output is merged into the returned text, so callers can check the order of messages from
// both streams. A null status is allowed.
std::string runtool(const fs::path& dir, int* status, bool plugin,
                    const std::vector<std::string>& env) {
  command c = toolcommand(dir, drivec);
  c.mergeerr = true;
  for (const std::string& setting : env) setvariable(c.env, setting);
  if (!plugin) {
    c.env.push_back("QUORVELGBA_ARM_GCC=" + gccwithoutplugin());
  }
  result r = runpiped(c);
  if (status != nullptr) *status = r.status;
  return r.out;
}

// Runs the steps in order and stops at the first that fails, so status holds the last step run and
// the text ends with its messages. Here status must not be null, and an empty list leaves it
// unset.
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

// The extra flags reach only the compile step; the link and objcopy steps are fixed.
std::string buildastool(const fs::path& dir, int* status, const std::vector<std::string>& flags) {
  const std::string gcc = devkit + "/bin/gcc";
  std::vector<std::string> compile = {gcc, "-c", "-O3", "-mthumb-interwork", "main.c"};
  compile.insert(compile.end(), flags.begin(), flags.end());
  return devkitrun(dir,
                   {compile,
                    {gcc, "-marm", "-mthumb-interwork", "-o", "main.elf", "main.o", multibootobj},
                    {devkit + "/bin/objcopy", "-O", "binary", "main.elf", "main.gba"}},
                   status);
}

// The flags come after -O2, so an -O level among them wins. If the compile fails, the test is
// marked failed and the messages are returned in place of assembly.
std::string assembly(const std::string& source, const std::vector<std::string>& flags) {
  fs::path dir = scratchfolder();
  writefile(dir / "main.c", source);
  std::vector<std::string> argv = {devkit + "/bin/gcc", "-O2", "-S", "-o", "main.s", "main.c"};
  argv.insert(argv.end(), flags.begin(), flags.end());
  int status = 0;
  std::string out = devkitrun(dir, {argv}, &status);
  EXPECT_EQ(status, 0) << out;
  return status == 0 ? readfile(dir / "main.s") : out;
}

// Cuts from the label up to its .size line, and gives an empty string if the label is missing.
// Local labels such as .L12 and .L3 both become .L, so two versions of a function can be compared
// though their labels are numbered differently.
std::string function(const std::string& text, const std::string& name) {
  size_t start = text.find("\n" + name + ":\n");
  size_t end = text.find("\t.size\t" + name + ",", start);
  if (start == std::string::npos) {
    return "";
  }
  static const std::regex label("\\.L[0-9]+");
  return std::regex_replace(text.substr(start, end - start), label, ".L");
}

std::map<std::string, symbol> symbols(const fs::path& elf) {
  int status = -1;
  std::istringstream lines(devkitrun({}, {{QUORVELGBA_ARM_NM, elf.string()}}, &status));
  EXPECT_EQ(status, 0) << "nm " << elf.string();
  std::map<std::string, symbol> table;
  // "ADDRESS TYPE NAME"; an undefined symbol's line has no address and is not wanted.
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string value, type, name;
    // A line such as "U name" has only two fields, so the third read fails and the line is
    // skipped.
    if (fields >> value >> type >> name) {
      table[name] = {static_cast<uint32_t>(std::stoul(value, nullptr, 16)), type[0]};
    }
  }
  return table;
}

std::vector<apirow> apirows(const std::string& path, const std::string& library) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::vector<apirow> rows;
  std::string line;
  // The first line is dropped unread; rows start at the second.
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string identifier, lib, module;
    std::getline(fields, identifier, '\t');
    std::getline(fields, lib, '\t');
    std::getline(fields, module, '\t');
    if (lib == library) rows.push_back({identifier, module});
  }
  return rows;
}

// The size assertion returns from this function only, so a caller carries on after a failure.
void expectvalidheader(const std::vector<unsigned char>& image) {
  ASSERT_GE(image.size(), 0xC0u);
  // An ARM branch (condition "always", opcode 101, no link) at 0.
  EXPECT_EQ(image[3], 0xEA);
  EXPECT_TRUE(std::equal(std::begin(logo), std::end(logo), image.begin() + 4));
  EXPECT_EQ(image[0xB2], 0x96);
  // The checksum is the low byte of the negated sum. If 0xB2 held 0x96 and the rest of the range
  // were zero, the sum would be 0xAF and the byte 0x51.
  unsigned sum = 0x19;
  for (size_t i = 0xA0; i <= 0xBC; ++i) {
    sum += image[i];
  }
  EXPECT_EQ(image[0xBD], static_cast<unsigned char>(-sum & 0xFF));
  // A multiboot entry: another ARM branch at 0xC0.
  EXPECT_EQ(image[0xC3], 0xEA);
}

// These checks don't stop the test, so the path is returned even when the build failed and no
// image exists.
fs::path buildok(const std::string& name) {
  fs::path dir = fixture(name);
  std::string out = runtool(dir);
  EXPECT_TRUE(inorder(out, {tooltext::compiled, tooltext::linked, tooltext::imaged}));
  EXPECT_EQ(out.find("Please fix"), std::string::npos) << out;
  fs::path image = dir / "main.gba";
  EXPECT_TRUE(fs::exists(image)) << out;
  if (fs::exists(image)) {
    expectvalidheader(readbytes(image));
  }
  return image;
}

// The result is never null, but after a failed load its memory is not filled, so callers must
// check ok() before running frames.
std::unique_ptr<gbarun> boot(const fs::path& image, bootmode mode) {
  auto gba = std::make_unique<gbarun>(image.string(), mode);
  EXPECT_TRUE(gba->ok()) << gba->error();
  if (gba->ok()) {
    // A multiboot image sits at the start of EWRAM, so the fill begins after it, rounded up to a
    // word: 0x1235 bytes give 0x1238. A cartridge image leaves all of EWRAM to fill.
    uint32_t loaded = mode == bootmode::multiboot
                          ? static_cast<uint32_t>((fs::file_size(image) + 3) & ~uintmax_t(3))
                          : 0;
    gba->fill(0x02000000 + loaded, 0x02040000, 0xA5A5A5A5);
    gba->fill(0x03000000, 0x03007E00, 0x5A5A5A5A);
  }
  return gba;
}

const bootmode bothmodes[2] = {bootmode::multiboot, bootmode::cartridge};

const char* modename(bootmode mode) {
  return mode == bootmode::multiboot ? "multiboot" : "cartridge";
}

void expectfeatures(gbarun& gba, const char* how) {
  const char* checks[] = {".data",  ".bss",     "sprintf",    "malloc",
                          "memcpy", "division", "IWRAM code", "constructor"};
  EXPECT_EQ(gba.read16(0x04000000), 0x0403) << how;
  for (int i = 0; i < 8; ++i) {
    // Squares start 29 pixels apart and are sampled 10 pixels in, so x runs from 14 to 217. The
    // first sample is at 0x06000000 + 2 * (18 * 240 + 14), which is 0x060021DC.
    unsigned x = 4 + i * 29 + 10, y = 18;
    EXPECT_EQ(gba.read16(0x06000000 + 2 * (y * 240 + x)), green) << how << ": " << checks[i];
    EXPECT_TRUE(samecolor(gba.pixel(x, y), gbacolor(green))) << how << ": " << checks[i];
  }
}

}  // namespace toolchaintest

// QuorvelGBA tests - what the devkitadv programs of drive C do when called directly: links
// that choose the memory layout, uses that pass through to the cross gcc, old-style code.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gbarun.h"
#include "support/messages.h"
#include "support/support.h"
#include "toolchaintest.h"

using namespace testsupport;
using namespace toolchaintest;

namespace {

// The driver's own links: without gba_multiboot.o a cartridge image that runs from
// 0x08000000; with it, from Thumb code too (main is then Thumb, called from ARM start-up
// code), a multiboot image.
TEST(Driver, LinksChooseTheLayoutByTheStartupObject) {
  struct {
    const char* name;
    std::vector<std::string> compile, link;
    uint32_t entry;
    std::vector<bootmode> modes;
  } cases[] = {
      {"cartridge layout",
       {"-O3", "-mthumb-interwork"},
       {"-marm", "-mthumb-interwork"},
       0x08000000,
       {bootmode::cartridge}},
      {"Thumb multiboot",
       {"-O2", "-mthumb", "-mthumb-interwork"},
       {"-mthumb", "-mthumb-interwork", multibootobj},
       0x02000000,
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
TEST(Driver, NonLinkUsesPassThrough) {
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

// The commands `gcc -### ARGS` would run, their words one space apart with gcc's quotes
// taken off and a space at either end, and which of them is the link (empty: none).
struct plan {
  std::string all, link;
};
plan planof(const std::string& gcc, const fs::path& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {gcc, "-###"});
  int status = -1;
  std::string out = devkitrun(dir, {args}, &status);
  EXPECT_EQ(status, 0) << out;
  plan p;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::string words = " ";
    for (char c : line) {
      if (c != '"') words += c;
    }
    words += " ";
    p.all += words + "\n";
    if (words.find("/collect2 ") != std::string::npos) p.link = words;
  }
  return p;
}

// Every option means what it means to the cross gcc without the toolchain: an option's value
// is never taken for an input, and a run links exactly when the plain cross gcc would. A
// link gets the toolchain's start-up code, linker script and --gc-sections; a linker script
// of the program's own (-T) takes the place of all three, a partial link (-r) gets no script,
// and -nostartfiles drops the start-up code only.
TEST(Driver, OptionsMeanWhatTheyMeanToGcc) {
  const std::string crt = "/lib/gba/gba_crt.o ", script = "/lib/gba/gba.ld ",
                    gc = " --gc-sections ";
  struct {
    std::vector<std::string> args;
    bool link;
    std::vector<std::string> in;   // in the link, or in the commands when there is none
    std::vector<std::string> out;  // in none of the commands
  } cases[] = {
      {{"-v"}, false, {"gcc version 12"}, {}},
      {{"-B", "tools/", "-v"}, false, {"gcc version 12"}, {}},
      {{"-z", "noexecstack", "-v"}, false, {"gcc version 12"}, {}},
      {{"-dumpdir", "out/", "-c", "main.c"}, false, {" -dumpdir out/ "}, {}},
      {{"-c", "main.c"}, false, {"/cc1 "}, {}},
      {{"-z", "noexecstack", "-o", "main.elf", "main.o"},
       true,
       {" -z noexecstack ", crt, script, gc, " main.o "},
       {}},
      {{"-Wl,-z,noexecstack", "main.o"}, true, {" -z noexecstack ", crt, script}, {}},
      {{"-Xlinker", "-Map", "-Xlinker", "main.map", "main.o"},
       true,
       {" -Map main.map ", crt, script},
       {}},
      {{"-o", "main.elf", "main.o", multibootobj},
       true,
       {crt, script, gc, "/gba_multiboot.o "},
       {}},
      {{"-T", "own.ld", "main.o"}, true, {" -T own.ld "}, {crt, script, gc}},
      {{"-Town.ld", "main.o"}, true, {"own.ld "}, {crt, script, gc}},
      {{"-r", "-o", "part.o", "main.o"}, true, {" -r "}, {crt, script, gc}},
      {{"-nostartfiles", "main.o"}, true, {script, gc}, {crt}},
      {{"main.c"}, true, {crt, script, gc}, {}},
  };
  fs::path dir = fixture("features");
  writefile(dir / "main.o", "");
  writefile(dir / "own.ld", "");
  for (const auto& c : cases) {
    std::string name;
    for (const std::string& arg : c.args) name += arg + " ";
    plan ours = planof(devkit + "/bin/gcc", dir, c.args);
    plan plain = planof("arm-none-eabi-gcc", dir, c.args);
    EXPECT_EQ(!ours.link.empty(), c.link) << name << "\n" << ours.all;
    EXPECT_EQ(!plain.link.empty(), c.link) << name << " (plain gcc)\n" << plain.all;
    const std::string& seen = c.link ? ours.link : ours.all;
    for (const std::string& text : c.in) {
      EXPECT_NE(seen.find(text), std::string::npos) << name << ": " << text << "\n" << seen;
    }
    for (const std::string& text : c.out) {
      EXPECT_EQ(ours.all.find(text), std::string::npos) << name << ": " << text << "\n" << ours.all;
    }
  }
}

// A stage of gcc, ld or objcopy that fails, or whose output is read-only, leaves the output
// as it was, plain, read-only or a link, and says why; nothing else in the folder changes,
// and no temporary file is left. A stage that succeeds puts a new file in the output's
// place: a link there is replaced, and its target stays as it was.
TEST(Driver, AFailedStageLeavesItsOutputAsItWas) {
  const std::string gcc = devkit + "/bin/gcc", objcopy = devkit + "/bin/objcopy";
  const std::vector<std::string> toimage = {objcopy, "-O", "binary", "main.elf", "main.gba"};
  const std::string asmerror = "int main(void) { __asm__(\"bogus r0\"); return 0; }\n";
  const std::string undefined = "int missing(void);\nint main(void) { return missing(); }\n";
  struct {
    const char* name;
    std::map<std::string, std::string> files;
    std::set<std::string> readonly;
    std::vector<std::string> setup;  // run before the folder is looked at
    std::vector<std::string> stage;
    std::string message;  // empty: the stage succeeds
    std::string made;     // the file a successful stage makes
  } cases[] = {
      {"read-only object",
       {{"main.o", "old object"}},
       {"main.o"},
       {},
       {gcc, "-c", "main.c"},
       "as: main.o: Permission denied",
       ""},
      {"assembler error",
       {{"main.c", asmerror}, {"main.o", "old object"}},
       {},
       {},
       {gcc, "-c", "main.c"},
       "Error: bad instruction",
       ""},
      {"read-only image",
       {{"main.elf", "old elf"}},
       {"main.elf"},
       {},
       {gcc, "-o", "main.elf", "main.c"},
       "ld: main.elf: Permission denied",
       ""},
      {"undefined reference",
       {{"main.c", undefined}, {"main.elf", "old elf"}},
       {},
       {},
       {gcc, "-o", "main.elf", "main.c"},
       "undefined reference to `missing'",
       ""},
      {"no elf, plain ROM",
       {{"main.gba", "old rom"}},
       {},
       {},
       toimage,
       "'main.elf': No such file",
       ""},
      {"no elf, read-only ROM",
       {{"main.gba", "old rom"}},
       {"main.gba"},
       {},
       toimage,
       "'main.elf': No such file",
       ""},
      {"no elf, ROM a link",
       {{"main.gba@", "rom.gba"}, {"rom.gba", "old rom"}},
       {},
       {},
       toimage,
       "'main.elf': No such file",
       ""},
      {"read-only ROM",
       {{"main.gba", "old rom"}},
       {"main.gba"},
       {gcc, "-o", "main.elf", "main.c"},
       toimage,
       "objcopy: main.gba: Permission denied",
       ""},
      {"ROM a link, made",
       {{"main.gba@", "rom.gba"}, {"rom.gba", "old rom"}},
       {},
       {gcc, "-o", "main.elf", "main.c"},
       toimage,
       "",
       "main.gba"},
  };
  for (const auto& c : cases) {
    fs::path dir = scratchfolder();
    writefile(dir / "main.c", "int main(void) { return 0; }\n");
    for (const auto& [name, text] : c.files) {
      if (name.back() == '@') {
        fs::create_symlink(text, dir / name.substr(0, name.size() - 1));
      } else {
        writefile(dir / name, text);
      }
    }
    for (const std::string& name : c.readonly) {
      fs::permissions(dir / name,
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    int status = -1;
    if (!c.setup.empty()) {
      std::string out = devkitrun(dir, {c.setup}, &status);
      ASSERT_EQ(status, 0) << c.name << "\n" << out;
    }
    std::map<std::string, std::string> before = snapshot(dir);
    std::string out = devkitrun(dir, {c.stage}, &status);
    std::map<std::string, std::string> after = snapshot(dir);
    EXPECT_EQ(status == 0, c.message.empty()) << c.name << "\n" << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.name << "\n" << out;
    if (!c.made.empty()) {
      EXPECT_EQ(after[c.made].rfind("0", 0), 0u) << c.name << ": " << c.made << " is no file";
      before.erase(c.made);
      after.erase(c.made);
    }
    EXPECT_EQ(before, after) << c.name;
  }
}

// bin/gcc runs the cross gcc that QUORVELGBA_ARM_GCC names (here one that prints its
// arguments) with the GBA's flags and the support files beside itself, wherever it is run
// from; a C source that is missing is looked up without case, as Windows would; a cross gcc
// that is not there is a line that says what to install.
TEST(Driver, GccRunsTheCrossGccWithTheSupportFiles) {
  const fs::path dir = scratchfolder();
  const std::string echo = (dir / "echo-gcc").string();
  writefile(echo, "#!/bin/sh\nfor arg; do printf '%s\\n' \"$arg\"; done\n", true);
  const std::string support = fs::canonical(devkit).string() + "/lib/gba";
  const std::string head =
      "-mcpu=arm7tdmi\n-mthumb-interwork\n-fdiagnostics-color=never\n"
      "-fplugin=" +
      support +
      "/gbaplugin.so\n-fcommon\n-g\n"
      "--specs=" +
      support + "/gba.specs\n--gba-support=" + support + "\n";
  const std::string tail = "-B\n" + support + "/bin/\n";
  std::string nodebug = head;
  nodebug.erase(nodebug.find("-g\n"), 3);
  writefile(dir / "src" / "MAIN.C", "");
  writefile(dir / "two" / "Game.c", "");
  writefile(dir / "two" / "GAME.C", "");
  writefile(dir / "three" / "a.c", "");
  writefile(dir / "three" / "A.c", "");
  writefile(dir / "three" / "A.C", "");
  writefile(dir / "Lower.c", "");
  fs::create_symlink(fs::path(devkit) / "bin" / "gcc", dir / "linked-gcc");
  const std::string gcc = devkit + "/bin/gcc", linked = (dir / "linked-gcc").string();
  const std::string notthere = (dir / "none" / "arm-none-eabi-gcc").string();
  struct {
    const char* name;
    std::string gcc, cross;
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {"as given",
       gcc,
       echo,
       {"-O2", "-c", "x.c", "-o", "x.o"},
       0,
       head + "-O2\n-c\nx.c\n-o\nx.o\n" + tail,
       ""},
      {"through a link", linked, echo, {"-v"}, 0, head + "-v\n" + tail, ""},
      {"assembly, without debug information",
       gcc,
       echo,
       {"-S", "x.c"},
       0,
       nodebug + "-S\nx.c\n" + tail,
       ""},
      {"case variant, compile",
       gcc,
       echo,
       {"-c", "src/main.c"},
       0,
       head + "-c\n-x\nc\nsrc/MAIN.C\n-x\nnone\n-o\nmain.o\n" + tail,
       ""},
      {"case variant, own output",
       gcc,
       echo,
       {"-c", "lower.c", "-ofirst.o"},
       0,
       head + "-c\n-x\nc\nLower.c\n-x\nnone\n-ofirst.o\n" + tail,
       ""},
      {"case variant, link",
       gcc,
       echo,
       {"lower.c"},
       0,
       head + "-x\nc\nLower.c\n-x\nnone\n" + tail,
       ""},
      {"exact name, options",
       gcc,
       echo,
       {"-c", "Lower.c", "-DX=main.c", "missing.c"},
       0,
       head + "-c\nLower.c\n-DX=main.c\nmissing.c\n" + tail,
       ""},
      {"two variants",
       gcc,
       echo,
       {"-c", "two/game.c"},
       1,
       "",
       "gcc: two/game.c: two/GAME.C and two/Game.c are both here, and Windows would take them "
       "for one file: keep one of them\n"},
      {"three variants",
       gcc,
       echo,
       {"-c", "three/a.C"},
       1,
       "",
       "gcc: three/a.C: three/A.C, three/A.c and three/a.c are all here, and Windows would "
       "take them for one file: keep one of them\n"},
      {"no cross gcc",
       gcc,
       notthere,
       {"-c", "x.c"},
       127,
       "",
       "gcc: cannot run " + notthere +
           ": install the Debian packages gcc-arm-none-eabi, "
           "binutils-arm-none-eabi and picolibc-arm-none-eabi\n"},
  };
  for (const auto& c : cases) {
    command run{{c.gcc}, dir, cleanenvironment({"QUORVELGBA_ARM_GCC=" + c.cross})};
    run.argv.insert(run.argv.end(), c.args.begin(), c.args.end());
    const result r = runpiped(run);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

// Old projects of several files define their globals in a shared header.
TEST(Driver, TentativeDefinitionsInSharedHeadersLink) {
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
TEST(Driver, NoColourCodesOnATerminal) {
  fs::path dir = fixture("syntaxerror");
  terminalrun r =
      runterminal(command{{devkit + "/bin/gcc", "-c", "-O3", "-mthumb-interwork", "main.c"},
                          dir,
                          cleanenvironment()},
                  "", "");
  EXPECT_GT(r.status, 0);
  EXPECT_NE(r.screen.find("error:"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find('\x1b'), std::string::npos) << r.screen;
}

// The link drops what the libraries hold and the program does not use, and keeps all of
// the program's own objects, referenced or not, each in its kind of memory: save-type
// markers that only emulators and flash carts read (one in a section of its own name),
// data, variables, functions of a second file, IWRAM code. With a linker script of the
// program's own nothing is dropped, as that script may not keep them.
TEST(Driver, LinksDropOnlyUnusedLibraryCode) {
  const std::string program =
      "#include <stdio.h>\n"
      "const char savetype[] = \"FLASH1M_V103\";\n"
      "const char ownsection[] __attribute__((section(\".savetype\"))) = \"EEPROM_V124\";\n"
      "int table[4] = {1, 2, 3, 4};\n"
      "int counter;\n"
      "int tentative;\n"
      "__thread int perthread = 3;\n"
      "__attribute__((section(\".iwram\"), long_call)) int fastunused(int x) { return x * 3; }\n"
      "void helper(void) { counter++; }\n"
      "int main(void) { char line[16]; siprintf(line, \"%d\", 42); return line[0]; }\n";
  const std::map<std::string, char> programnames = {
      {"savetype", 'R'},  {"ownsection", 'R'}, {"table", 'D'},      {"counter", 'B'},
      {"tentative", 'B'}, {"perthread", 'D'},  {"fastunused", 'T'}, {"helper", 'T'},
      {"spare", 'T'},     {"siprintf", 'W'}};
  // (siprintf is weak in libgbasys, so that a program may define its own.)
  // siprintf's neighbours in the C library, which this program does not call.
  const std::vector<std::string> unusedlibrary = {"sniprintf", "vsniprintf"};
  struct {
    const char* name;
    std::vector<std::string> link;
    bool dropsunused;
  } cases[] = {
      {"cartridge", {}, true},
      {"multiboot", {multibootobj}, true},
      {"own linker script",
       {"-T", devkit + "/lib/gba/gba.ld", devkit + "/lib/gba/gba_crt.o"},
       false},
  };
  for (const auto& c : cases) {
    fs::path dir = fixture("syntaxerror");
    writefile(dir / "keep.c", program);
    writefile(dir / "spare.c", "void spare(void) {}\n");
    std::vector<std::string> link = {devkit + "/bin/gcc",
                                     "-O2",
                                     "-ffunction-sections",
                                     "-fdata-sections",
                                     "-o",
                                     "keep.elf",
                                     "keep.c",
                                     "spare.c"};
    link.insert(link.end(), c.link.begin(), c.link.end());
    int status = -1;
    std::string out = devkitrun(
        dir, {link, {devkit + "/bin/objcopy", "-O", "binary", "keep.elf", "keep.gba"}}, &status);
    ASSERT_EQ(status, 0) << c.name << "\n" << out;
    std::string image = readfile(dir / "keep.gba");
    for (const char* marker : {"FLASH1M_V103", "EEPROM_V124"}) {
      EXPECT_NE(image.find(marker), std::string::npos) << c.name << ": " << marker;
    }

    auto names = symbols(dir / "keep.elf");
    for (const auto& [name, type] : programnames) {
      auto found = names.find(name);
      if (found == names.end()) {
        ADD_FAILURE() << c.name << ": " << name << " is missing";
      } else {
        EXPECT_EQ(found->second.type, type) << c.name << ": " << name;
      }
    }
    EXPECT_EQ(names["fastunused"].address >> 24, 0x03u) << c.name << ": not in IWRAM";
    for (const std::string& name : unusedlibrary) {
      EXPECT_EQ(names.count(name), c.dropsunused ? 0u : 1u) << c.name << ": " << name;
    }
  }
}

// A float passed on as a double (to printf, above all) is converted by the toolchain's own
// small routine, unless the program does double arithmetic: then libgcc's, which comes with
// it. Either way the conversion is exact in the emulator, ARM code calling it, and the
// link has one of them.
TEST(Driver, FloatToDoubleWithAndWithoutDoubleArithmetic) {
  const uint32_t inputs[] = {0x00000000, 0x80000000, 0x00000001, 0x807FFFFF, 0x00400000,
                             0x00800000, 0x3F800000, 0xC0490FDB, 0x7F7FFFFF, 0x7F800000,
                             0xFF800000, 0x7FC00000, 0x7F800001, 0xFFA00005};
  std::string program = "volatile unsigned in[] = {";
  for (uint32_t bits : inputs) {
    program += std::to_string(bits) + "u, ";
  }
  program +=
      "};\n"
      "volatile double out[sizeof in / sizeof in[0]];\n"
      "volatile double sum;\n"
      "volatile int finished;\n"
      "int main(void) {\n"
      "  unsigned i;\n"
      "  for (i = 0; i < sizeof in / sizeof in[0]; i++) {\n"
      "    union { unsigned bits; float value; } v = {in[i]};\n"
      "    out[i] = v.value;\n"
      "  }\n"
      "#ifdef ADD\n"
      "  sum = out[6] + out[7];\n"
      "#endif\n"
      "  finished = 1;\n"
      "  for (;;) ;\n"
      "}\n";
  struct {
    const char* name;
    std::vector<std::string> flags;
    bool libgcc;
  } cases[] = {
      {"floats only", {}, false},
      {"double arithmetic", {"-DADD"}, true},
  };
  for (const auto& c : cases) {
    fs::path dir = fixture("syntaxerror");
    writefile(dir / "convert.c", program);
    std::vector<std::string> link = {devkit + "/bin/gcc", "-O2",      "-mthumb-interwork", "-o",
                                     "convert.elf",       "convert.c"};
    link.insert(link.end(), c.flags.begin(), c.flags.end());
    int status = -1;
    std::string out = devkitrun(
        dir, {link, {devkit + "/bin/objcopy", "-O", "binary", "convert.elf", "convert.gba"}},
        &status);
    ASSERT_EQ(status, 0) << c.name << "\n" << out;
    auto table = symbols(dir / "convert.elf");
    ASSERT_EQ(table.count("__aeabi_f2d"), 1u) << c.name;
    // libgcc's conversion has a second name, the toolchain's has not.
    EXPECT_EQ(table.count("__extendsfdf2") == 1 &&
                  table["__extendsfdf2"].address == table["__aeabi_f2d"].address,
              c.libgcc)
        << c.name;
    EXPECT_EQ(table.count("__aeabi_dadd"), c.libgcc ? 1u : 0u) << c.name;

    auto gba = boot(dir / "convert.gba", bootmode::cartridge);
    ASSERT_TRUE(gba->ok()) << gba->error();
    uint32_t finished = table["finished"].address;
    for (int frame = 0; frame < 60 && gba->read32(finished) != 1; frame += 5) {
      gba->frames(5);
    }
    ASSERT_EQ(gba->read32(finished), 1u) << c.name << ": the program did not finish";
    for (size_t i = 0; i < sizeof inputs / sizeof inputs[0]; i++) {
      float value;
      std::memcpy(&value, &inputs[i], sizeof value);
      double converted = value;
      uint64_t expected;
      std::memcpy(&expected, &converted, sizeof expected);
      uint32_t at = table["out"].address + static_cast<uint32_t>(8 * i);
      uint64_t got = gba->read32(at) | uint64_t(gba->read32(at + 4)) << 32;
      EXPECT_EQ(got, expected) << c.name << ": float 0x" << std::hex << inputs[i];
    }
  }
}

// Each entry of `folder` as snapshot() gives it, its contents shortened to a hash.
std::map<std::string, std::string> digest(const fs::path& folder) {
  std::map<std::string, std::string> shown;
  for (const auto& [name, entry] : snapshot(folder))
    shown[name] = entry.substr(0, 10) + std::to_string(std::hash<std::string>{}(entry));
  return shown;
}

// drive C's as, ld and objcopy, run by hand, take their output where binutils' own take it,
// every form of the option included (joined, apart, long, abbreviated, among the files),
// make what binutils makes and say what it says, naming the user's files; a read-only file
// where the output goes is left as it was, with no file left beside it.
TEST(Driver, ToolsTakeTheirOutputAsBinutilsDoes) {
  const std::string as = devkit + "/lib/gba/bin/as", ld = devkit + "/lib/gba/bin/ld",
                    objcopy = devkit + "/bin/objcopy";
  const std::string longname(250, 'n');
  struct row {
    std::string ours, theirs;
    std::vector<std::string> args;
    std::string output;  // the file binutils writes its output to; empty: it fails
  };
  const row rows[] = {
      {as, "arm-none-eabi-as", {"-oa1.o", "t.s"}, "a1.o"},
      {as, "arm-none-eabi-as", {"t.s", "-o", "a2.o"}, "a2.o"},
      {as, "arm-none-eabi-as", {"--output=a3.o", "t.s"}, ""},
      {as, "arm-none-eabi-as", {"t.s"}, "a.out"},
      {as, "arm-none-eabi-as", {"-o", longname + ".o", "t.s"}, longname + ".o"},
      {ld, "arm-none-eabi-ld", {"-ob1", "t.o"}, "b1"},
      {ld, "arm-none-eabi-ld", {"-o", "b2", "t.o"}, "b2"},
      {ld, "arm-none-eabi-ld", {"--output=b3", "t.o"}, "b3"},
      {ld, "arm-none-eabi-ld", {"--output", "b4", "t.o"}, "b4"},
      {ld, "arm-none-eabi-ld", {"--outp=b5", "t.o"}, "b5"},
      {ld, "arm-none-eabi-ld", {"t.o", "--outpu", "b6"}, "b6"},
      {ld, "arm-none-eabi-ld", {"-output", "t.o"}, "utput"},
      {ld, "arm-none-eabi-ld", {"--ou", "b7", "t.o"}, "a.out"},
      {ld, "arm-none-eabi-ld", {"t.o"}, "a.out"},
      {ld, "arm-none-eabi-ld", {"-o", longname, "t.o"}, longname},
      {ld, "arm-none-eabi-ld", {"-T", "small.ld", "-o", "b8", "t.o"}, ""},
      {objcopy, "arm-none-eabi-objcopy", {"-O", "binary", "t.elf", "c1"}, "c1"},
      {objcopy, "arm-none-eabi-objcopy", {"-Obinary", "t.elf", "c2"}, "c2"},
      {objcopy, "arm-none-eabi-objcopy", {"t.elf", "--output-tar=binary", "c3"}, "c3"},
      {objcopy, "arm-none-eabi-objcopy", {"--output-target", "binary", "t.elf", "c4"}, "c4"},
      {objcopy, "arm-none-eabi-objcopy", {"-pO", "binary", "--", "t.elf", "c5"}, "c5"},
      {objcopy, "arm-none-eabi-objcopy", {"--strip-deb", "-j", ".text", "t.elf", "c6"}, "c6"},
      {objcopy, "arm-none-eabi-objcopy", {"--strip-d", "t.elf", "c7"}, ""},
      {objcopy, "arm-none-eabi-objcopy", {"-O", "binary", "t.elf", longname}, longname},
  };
  const std::string source = "\t.text\n\t.global _start\n_start:\n\tmov r0, #1\n\t.space 64\n";
  const fs::path work = scratchfolder();
  writefile(work / "t.s", source);
  writefile(work / "small.ld",
            "MEMORY { m : ORIGIN = 0, LENGTH = 16 }\n"
            "SECTIONS { .text : { *(.text) } > m }\n");
  int status = -1;
  std::string out = devkitrun(
      work, {{"arm-none-eabi-as", "-o", "t.o", "t.s"}, {"arm-none-eabi-ld", "-o", "t.elf", "t.o"}},
      &status);
  ASSERT_EQ(status, 0) << out;
  for (const row& r : rows) {
    std::string name = fs::path(r.ours).filename().string();
    for (const std::string& arg : r.args) name += " " + arg.substr(0, 20);
    SCOPED_TRACE(name);
    fs::path theirs = scratchfolder(), ours = scratchfolder(), kept = scratchfolder();
    for (const fs::path& dir : {theirs, ours, kept})
      for (const char* file : {"t.s", "t.o", "t.elf", "small.ld"})
        fs::copy_file(work / file, dir / file);
    const auto before = snapshot(theirs);
    command real{{r.theirs}, theirs, cleanenvironment()}, own{{r.ours}, ours, cleanenvironment()};
    real.argv.insert(real.argv.end(), r.args.begin(), r.args.end());
    own.argv.insert(own.argv.end(), r.args.begin(), r.args.end());
    const result a = runpiped(real), b = runpiped(own);
    EXPECT_EQ(b.status, a.status);
    EXPECT_EQ(b.out, a.out);
    EXPECT_EQ(b.err, a.err);
    auto made = digest(theirs), ourmade = digest(ours);
    if (r.ours == ld) {
      // drive C's ld adds the build report of a good link beside the program.
      for (auto it = ourmade.begin(); it != ourmade.end();)
        it = it->first.size() > 4 && it->first.compare(it->first.size() - 4, 4, ".map") == 0
                 ? ourmade.erase(it)
                 : std::next(it);
    }
    EXPECT_EQ(ourmade, made);
    EXPECT_EQ(made.count(r.output), r.output.empty() ? 0u : 1u);
    if (r.output.empty()) continue;

    // The output, read-only beforehand, stays as it was, and nothing is left beside it.
    writefile(kept / r.output, "old output\n");
    fs::permissions(kept / r.output, fs::perms::owner_read | fs::perms::group_read);
    const auto keptbefore = digest(kept);
    own.cwd = kept;
    const result c = runpiped(own);
    EXPECT_NE(c.status, 0) << c.err;
    EXPECT_NE(c.err.find(r.output + ": Permission denied"), std::string::npos) << c.err;
    auto keptafter = digest(kept);
    EXPECT_EQ(keptafter[r.output], keptbefore.at(r.output));
    for (const auto& [file, entry] : keptafter) EXPECT_NE(file[0], '.') << file;
  }
}

// A folder that cannot be written stops as, ld and objcopy with one line that names the
// output and the folder, before they run; the folder stays as it was.
TEST(Driver, AFolderThatCannotBeWrittenIsNamed) {
  if (!candropfilepowers()) GTEST_SKIP() << "file modes cannot be made to bind here";
  const std::string gcc = devkit + "/bin/gcc";
  const fs::path dir = scratchfolder();
  writefile(dir / "main.c", "int main(void) { return 0; }\n");
  int status = -1;
  std::string out = devkitrun(
      dir, {{gcc, "-c", "main.c", "-o", "made.o"}, {gcc, "-o", "made.elf", "made.o"}}, &status);
  ASSERT_EQ(status, 0) << out;
  const std::string folder = fs::canonical(dir).string();
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{gcc, "-c", "main.c"}, "as: main.o: cannot write in " + folder + ": Permission denied\n"},
      {{gcc, "-o", "main.elf", "made.o"},
       "ld: main.elf: cannot write in " + folder + ": Permission denied\n"},
      {{devkit + "/bin/objcopy", "-O", "binary", "made.elf", "main.gba"},
       "objcopy: main.gba: cannot write in " + folder + ": Permission denied\n"},
  };
  const auto before = snapshot(dir);
  for (const auto& c : cases) {
    command run{c.args, dir, cleanenvironment()};
    run.prepare = [] {
      if (!dropfilepowers()) _exit(125);
    };
    const result r = runpiped(run);
    EXPECT_NE(r.status, 0) << c.args[1];
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    EXPECT_EQ(snapshot(dir), before) << c.args[1];
  }
  fs::permissions(dir, fs::perms::owner_all);
}

// With PATH unset or empty, as in a clean service environment, drive C's gcc still finds
// Debian's cross tools, and the compile, the link and the image are made.
TEST(Driver, BuildsWithoutAPath) {
  for (const std::vector<std::string>& env :
       {std::vector<std::string>{}, std::vector<std::string>{"PATH="}}) {
    const fs::path dir = scratchfolder();
    writefile(dir / "main.c", "int main(void) { return 0; }\n");
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{devkit + "/bin/gcc", "-c", "-O3", "main.c"},
          std::vector<std::string>{devkit + "/bin/gcc", "-o", "main.elf", "main.o"},
          std::vector<std::string>{devkit + "/bin/objcopy", "-O", "binary", "main.elf",
                                   "main.gba"}}) {
      const result r = runpiped(command{step, dir, env});
      ASSERT_EQ(r.status, 0) << (env.empty() ? "no PATH: " : "empty PATH: ") << step[1] << "\n"
                             << r.err;
    }
    expectvalidheader(readbytes(dir / "main.gba"));
  }
}

// A file-size limit between main.elf's size and main.map's: the program is linked and in
// place, the report that does not fit is said and not left half-written, and no temporary
// file stays.
TEST(Driver, AFileSizeLimitCostsOnlyTheReport) {
  const fs::path dir = scratchfolder();
  writefile(dir / "main.c", "int main(void) { return 0; }\n");
  int status = -1;
  // Without debug information main.elf is the smaller of the two.
  std::string out = devkitrun(dir,
                              {{devkit + "/bin/gcc", "-c", "-g0", "main.c"},
                               {devkit + "/bin/gcc", "-o", "first.elf", "main.o"}},
                              &status);
  ASSERT_EQ(status, 0) << out;
  const auto elfsize = fs::file_size(dir / "first.elf"), mapsize = fs::file_size(dir / "first.map");
  ASSERT_LT(elfsize, mapsize);
  const rlim_t limit = (elfsize + mapsize) / 2;
  command link{{devkit + "/bin/gcc", "-o", "main.elf", "main.o"}, dir, cleanenvironment()};
  link.prepare = [limit] {
    struct rlimit size = {limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(125);
  };
  const result r = runpiped(link);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "ld: main.map: write: File too large; main.map was not written\n");
  EXPECT_EQ(readbytes(dir / "main.elf"), readbytes(dir / "first.elf"));
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  EXPECT_EQ(names,
            (std::set<std::string>{"main.c", "main.o", "first.elf", "first.map", "main.elf"}));
}

// Without main.c the compiler's error is all drive C says; the tool's diagnosis follows,
// and after it the line on what the folder holds instead, in the whole of the transcript.
TEST(Driver, AMissingMainCIsExplainedAfterTheDiagnosis) {
  const fs::path dir = scratchfolder();
  writefile(dir / "game.c", "int main(void) { return 0; }\n");
  int status = 0;
  const std::string out = runtool(dir, &status);
  EXPECT_EQ(status, 1);
  std::string expected = tooltext::couldnotfind + (dir / "main.o").string() + "\n" +
                         tooltext::couldnotfind + (dir / "main.elf").string() + "\n";
  for (const std::string& line : tooltext::banner) expected += line + "\n";
  expected += "\n\n\n\n" + tooltext::compiling + "\n" +
              "cc1: fatal error: main.c: No such file or directory\n"
              "compilation terminated.\n" +
              tooltext::nosource + "\n" + tooltext::othersources("game.c") + "\n" +
              tooltext::prompt + "\n" + tooltext::linking + "\n" +
              "arm-none-eabi-ld: cannot find main.o: No such file or directory\n"
              "collect2: error: ld returned 1 exit status\n" +
              tooltext::noobject + "\n" + tooltext::prompt + "\n" + tooltext::imaging + "\n" +
              "arm-none-eabi-objcopy: 'main.elf': No such file\n" + tooltext::noelf + "\n" +
              tooltext::prompt + "\n" +
              "gbafix: main.gba: cannot open: No such file or directory\n" + tooltext::prompt +
              "\n";
  EXPECT_EQ(out, expected);
  EXPECT_EQ(readfile(dir / "game.c"), "int main(void) { return 0; }\n");
}

}  // namespace

namespace {

// Links `source` (main.c) in a fresh folder as a multiboot or cartridge image.
std::string link(const std::string& source, bool multiboot, int* status, fs::path* dir = nullptr) {
  fs::path folder = scratchfolder();
  writefile(folder / "main.c", source);
  if (dir) {
    *dir = folder;
  }
  std::vector<std::string> linkstep = {devkit + "/bin/gcc", "-marm", "-mthumb-interwork", "-o",
                                       "main.elf",          "main.o"};
  if (multiboot) {
    linkstep.push_back(multibootobj);
  }
  return devkitrun(folder,
                   {{devkit + "/bin/gcc", "-c", "-O3", "-mthumb-interwork", "main.c"},
                    linkstep,
                    {devkit + "/bin/objcopy", "-O", "binary", "main.elf", "main.gba"}},
                   status);
}

// Too big for one of the GBA's memories: the link fails, and says which memory, how big it
// is, and (ld's own count) by how many bytes the program overflows it. A multiboot program
// too big for EWRAM alone links as a cartridge image instead and says so; what fits no
// layout fails as it would for a cartridge, and the multiboot layout's own sentence never
// shows.
TEST(LinkLimits, AProgramTooBigForItsMemorySaysWhich) {
  const std::string cartridgenote =
      "main.elf is a cartridge image: as a multiboot image the program needs ";
  // The linker scripts' sentences, as a user reads them.
  const std::string ewramfull =
      "The program does not fit in memory: its variables need more than the 262144 bytes "
      "(256 KiB) of EWRAM there are.";
  const std::string iwramfull =
      "The program does not fit in memory: its IWRAM code and data need more than the 31488 "
      "bytes of IWRAM's 32 KiB that the stacks leave free.";
  const std::string romfull =
      "The program does not fit in memory: its image is too big, a cartridge holds at most "
      "33554432 bytes (32 MiB) of ROM.";
  const std::string multibootfull =
      "The program does not fit in memory: a multiboot image and its variables must fit in the "
      "262144 bytes (256 KiB) of EWRAM it is loaded into.";
  struct {
    const char* name;
    std::string source;
    bool multiboot;
    bool links;
    std::vector<std::string> output;  // in this order
  } cases[] = {
      {"multiboot image beyond EWRAM",
       "const char big[300 * 1024] = { 1 };\nint main(void) { return big[5]; }\n",
       true,
       true,
       {cartridgenote + "30",
        " bytes of EWRAM, more than the 262144 bytes (256 KiB) there are. It boots from a "
        "cartridge or in an emulator, not over a link cable.\n"}},
      {"multiboot image and variables beyond EWRAM",
       "const char big[200 * 1024] = { 1 };\nchar more[100 * 1024];\n"
       "int main(void) { return big[5] + more[5]; }\n",
       true,
       true,
       {cartridgenote + "30"}},
      {"the same data in a cartridge",
       "const char big[300 * 1024] = { 1 };\nint main(void) { return big[5]; }\n",
       false,
       true,
       {}},
      {"cartridge variables beyond EWRAM",
       "char big[300 * 1024];\nint main(void) { return big[5]; }\n",
       false,
       false,
       {ewramfull, "region `ewram' overflowed by "}},
      {"multiboot variables beyond EWRAM",
       "char big[300 * 1024] = { 1 };\nint main(void) { return big[5]; }\n",
       true,
       false,
       {ewramfull, "region `ewram' overflowed by "}},
      {"IWRAM section beyond IWRAM",
       "__attribute__((section(\".iwram\"))) char big[40000] = { 1 };\n"
       "int main(void) { return big[5]; }\n",
       true,
       false,
       {iwramfull, "region `iwram' overflowed by "}},
      {"cartridge beyond 32 MiB",
       "const char big[33 * 1024 * 1024] = { 1 };\nint main(void) { return big[5]; }\n",
       false,
       false,
       {romfull, "region `image' overflowed by "}},
      {"multiboot beyond 32 MiB",
       "const char big[33 * 1024 * 1024] = { 1 };\nint main(void) { return big[5]; }\n",
       true,
       false,
       {romfull, "region `image' overflowed by "}},
  };
  for (const auto& c : cases) {
    int status = -1;
    fs::path dir;
    std::string out = link(c.source, c.multiboot, &status, &dir);
    EXPECT_EQ(status == 0, c.links) << c.name << "\n" << out;
    EXPECT_TRUE(inorder(out, c.output)) << c.name;
    EXPECT_EQ(out.find(multibootfull), std::string::npos) << c.name;
    EXPECT_EQ(out.find("cartridge image:") != std::string::npos, c.links && c.multiboot)
        << c.name << "\n"
        << out;
    EXPECT_EQ(fs::exists(dir / "main.elf"), c.links) << c.name;
  }
}

// A multiboot transfer sends 16-byte blocks: the image, of either layout, is filled up to
// the next multiple of 16, and no further, whatever its size and whatever section ends it
// (read-only data, the IWRAM section, thread-local data, a section of the program's own
// name, the C library's).
TEST(MultibootPadding, ImagesEndOnASixteenByteBoundary) {
  std::vector<std::pair<std::string, std::string>> programs;
  for (int bytes : {4, 8, 12, 16}) {
    programs.push_back(
        {std::to_string(bytes) + " bytes of read-only data",
         "const char tail[" + std::to_string(bytes) +
             "] = { 1 };\nint main(void) { volatile int i = 0; return tail[i]; }\n"});
  }
  programs.push_back({"thread-local data",
                      "_Thread_local int t[3] = { 5 };\n"
                      "int main(void) { volatile int i = 0; return t[i]; }\n"});
  programs.push_back({"IWRAM code",
                      "__attribute__((section(\".iwram\"))) int f(int x) { return x; }\n"
                      "int main(void) { return f(3); }\n"});
  programs.push_back({"a section of its own",
                      "const char save[] __attribute__((section(\".savetype\"))) = \"SRAM_V113\";\n"
                      "int main(void) { return 0; }\n"});
  programs.push_back({"the features program", readfile(fixture("features") / "main.c")});
  std::set<uintmax_t> residues;
  for (bool multiboot : {true, false})
    for (const auto& [program, source] : programs) {
      std::string name = program + (multiboot ? ", multiboot" : ", cartridge");
      int status = -1;
      fs::path dir;
      std::string out = link(source, multiboot, &status, &dir);
      ASSERT_EQ(status, 0) << name << "\n" << out;
      uintmax_t size = fs::file_size(dir / "main.gba");
      EXPECT_EQ(size % 16, 0u) << name << ": " << size << " bytes";
      std::string sections =
          devkitrun({}, {{"arm-none-eabi-size", "-A", (dir / "main.elf").string()}}, &status);
      std::istringstream lines(sections);
      std::string section;
      uintmax_t padding = 16;
      while (lines >> section) {
        if (section == ".pad") {
          lines >> padding;
        }
        lines.ignore(1 << 20, '\n');
      }
      EXPECT_LT(padding, 16u) << name << "\n" << sections;
      residues.insert((size - padding) % 16);
      if (program == "a section of its own") {
        EXPECT_NE(readfile(dir / "main.gba").find("SRAM_V113"), std::string::npos) << name;
      }
    }
  // The programs end at different places within a block.
  EXPECT_GE(residues.size(), 3u);
}

// Drive C compiles with debug information: main.elf has main.c's line table, and a
// debugger finds main's line; main.o's code and main.gba are byte for byte what a compile
// without it (-g0) makes.
TEST(Driver, MainElfCarriesMainCsLinesAndNothingElseChanges) {
  const std::string gcc = devkit + "/bin/gcc";
  for (const char* name : {"features", "libc", "videomemory", "hardwarecopies", "iwramsections",
                           "stdio", "waits", "delayloop", "oldstyle"}) {
    SCOPED_TRACE(name);
    std::map<std::string, std::vector<unsigned char>> image, code;
    std::map<std::string, fs::perms> elfmode;
    fs::path debugged;
    for (const char* debug : {"", "-g0"}) {
      const fs::path dir = fixture(name);
      std::vector<std::string> compile = {gcc, "-c", "-O3", "-mthumb-interwork", "main.c"};
      if (*debug) compile.push_back(debug);
      int status = -1;
      const std::string out =
          devkitrun(dir,
                    {compile,
                     {gcc, "-marm", "-mthumb-interwork", "-o", "main.elf", "main.o", multibootobj},
                     {devkit + "/bin/objcopy", "-O", "binary", "main.elf", "main.gba"},
                     {"arm-none-eabi-objcopy", "--strip-debug", "main.o", "code.o"}},
                    &status);
      ASSERT_EQ(status, 0) << out;
      image[debug] = readbytes(dir / "main.gba");
      code[debug] = readbytes(dir / "code.o");
      elfmode[debug] = fs::status(dir / "main.elf").permissions();
      if (!*debug) debugged = dir;
    }
    EXPECT_TRUE(image[""] == image["-g0"]) << "main.gba differs";
    EXPECT_TRUE(code[""] == code["-g0"]) << "main.o's code differs";
    // ld's mode for a program, not that of the hidden file the debug link is made in.
    EXPECT_EQ(static_cast<int>(elfmode[""]), static_cast<int>(elfmode["-g0"])) << "main.elf's mode";
    int status = -1;
    const std::string lines = devkitrun(
        debugged, {{"arm-none-eabi-objdump", "--dwarf=decodedline", "main.elf"}}, &status);
    EXPECT_NE(lines.find("\nmain.c "), std::string::npos) << lines.substr(0, 2000);
    const auto main = symbols(debugged / "main.elf").at("main");
    std::ostringstream address;
    address << std::hex << "0x" << (main.address & ~1u);
    const std::string where = devkitrun(
        debugged, {{"arm-none-eabi-addr2line", "-e", "main.elf", address.str()}}, &status);
    EXPECT_NE(where.find("main.c:"), std::string::npos) << where;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(debugged))
      names.insert(entry.path().filename());
    for (const std::string& file : names) EXPECT_NE(file[0], '.') << file;
  }
}

}  // namespace

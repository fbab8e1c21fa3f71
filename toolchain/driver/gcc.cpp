// QuorvelGBA toolchain - devkitadv/bin/gcc: a GBA cross gcc over Debian's arm-none-eabi-gcc.
//
// Every run gets the fixed flags below, and the options and files it was given unchanged:
// they mean what they mean to arm-none-eabi-gcc; the project's header folders come after
// them. What a link adds (start-up code, linker script, libraries, the choice between a
// multiboot and a cartridge image) is in lib/gba/gba.specs, in the language of GCC's specs
// files. The support files are found relative to this program, so the build tree and an
// installed prefix both work.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "listed.h"
#include "names/casenames.h"
#include "searchpath.h"

namespace {

// This program's own file, every link resolved: from /proc, or without it from the name it
// was started by.
std::string self(const char* argv0) {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, n);
  std::string name = argv0;
  if (name.find('/') == std::string::npos) name = findcommand(name);
  char* real = realpath(name.c_str(), nullptr);
  if (!real) return "";
  std::string resolved = real;
  std::free(real);
  return resolved;
}

// dirname(1) of `path`.
std::string folderof(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  while (slash > 0 && path[slash - 1] == '/') --slash;
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameof(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Windows opens MAIN.C or Main.c when main.c is asked for, and sources from DOS-era archives
// come named so. A C source named on the command line that is not there is looked up as
// Windows would: the regular files of its folder that differ from it only in case.
std::vector<std::string> windowsnames(const std::string& source) {
  const std::string folder = folderof(source);
  std::vector<std::string> found;
  for (const std::string& name : casenames(folder, nameof(source))) {
    const std::string path = folder + "/" + name;
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
      found.push_back(folder == "." ? name : path);
  }
  return found;
}

// "A and B are both here", "A, B and C are all here".
std::string allhere(const std::vector<std::string>& names) {
  return listed(names) + (names.size() == 2 ? " are both here" : " are all here");
}

bool csource(const std::string& arg) {
  return arg.size() >= 2 && arg[arg.size() - 2] == '.' && (arg.back() == 'c' || arg.back() == 'C');
}

}  // namespace

int main(int argc, char** argv) {
  defaultsearchpath();
  const std::string program = self(argv[0]);
  if (program.empty()) {
    std::fprintf(stderr, "gcc: cannot find its own file: %s\n", std::strerror(errno));
    return 1;
  }
  const std::string support = folderof(folderof(program)) + "/lib/gba";

  const char* wanted = std::getenv("QUORVELGBA_ARM_GCC");
  const std::string cc = wanted && *wanted ? wanted : "arm-none-eabi-gcc";
  if (findcommand(cc).empty()) {
    std::fprintf(stderr,
                 "gcc: cannot run %s: install the Debian packages gcc-arm-none-eabi, "
                 "binutils-arm-none-eabi and picolibc-arm-none-eabi\n",
                 cc.c_str());
    return 127;
  }

  // A source found by its case variant is compiled as C, and a compile (-c without -o)
  // still makes the object the command named, main.o for main.c. Two variants are an
  // error that names both: Windows never holds both. Nothing else of the command line is
  // looked at.
  std::vector<std::string> args;
  bool compile = false, output = false;
  std::string object;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-c") compile = true;
    if (arg.compare(0, 2, "-o") == 0) output = true;
    struct stat info;
    if (csource(arg) && arg[0] != '-' && lstat(arg.c_str(), &info) != 0) {
      const std::vector<std::string> found = windowsnames(arg);
      if (found.size() > 1) {
        std::fprintf(stderr,
                     "gcc: %s: %s, and Windows would take them for one file: keep one of them\n",
                     arg.c_str(), allhere(found).c_str());
        return 1;
      }
      if (found.size() == 1) {
        args.insert(args.end(), {"-x", "c", found[0], "-x", "none"});
        const std::string name = nameof(arg.substr(0, arg.rfind('.')));
        object = name + ".o";
        continue;
      }
    }
    args.push_back(arg);
  }
  if (!object.empty() && compile && !output) args.insert(args.end(), {"-o", object});
  const bool listing = std::find(args.begin(), args.end(), "-S") != args.end() ||
                       std::find(args.begin(), args.end(), "-E") != args.end();

  // -mcpu=arm7tdmi -mthumb-interwork: the GBA's ARMv4T core; ARM and Thumb code call each
  //   other through bx (ARMv4T has no blx).
  // -fdiagnostics-color=never: messages take the colour of the console they are printed on.
  // -fplugin: the GBA plugin of this toolchain, which gives code written for GCC 3.2 the
  //   meaning its authors saw (its parts are described in the README and the man page).
  // -fcommon: GCC 10 made -fno-common the default; old sources define globals in headers.
  // -g: debug information, so that main.elf has main.c's lines for a debugger; the code is
  //   the same without it, and ld keeps the image the same (see ld.cpp). An assembly listing
  //   (-S) or a preprocessed source (-E) is left as it is without it.
  // --specs, --gba-support: the C library, start-up code and linker script; gba.specs says
  //   how. A program's own --specs come after it and add to it or override it.
  // -B lib/gba/bin/, last, so that a program's own -B comes first: the assembler and linker
  //   found there write their output beside it and put it in place only when they succeed,
  //   so a failed stage leaves an earlier main.o or main.elf as it was, and a read-only one
  //   fails the stage. The linker also makes a cartridge image of a multiboot program that
  //   does not fit EWRAM.
  std::vector<std::string> command = {cc,
                                      "-mcpu=arm7tdmi",
                                      "-mthumb-interwork",
                                      "-fdiagnostics-color=never",
                                      "-fplugin=" + support + "/gbaplugin.so",
                                      "-fcommon",
                                      "-g",
                                      "--specs=" + support + "/gba.specs",
                                      "--gba-support=" + support};
  if (listing) command.erase(std::find(command.begin(), command.end(), "-g"));
  command.insert(command.end(), args.begin(), args.end());
  // The project's own header folders, after every other one for quoted and angled includes
  // alike, so that a project's header never takes the place of the C library's: include/
  // and inc/ of the current folder (main.c's) and of its parent, those that are folders
  // (GCC warns of a file named so).
  for (const char* folder : {"include", "inc", "../include", "../inc"}) {
    struct stat info;
    if (stat(folder, &info) == 0 && S_ISDIR(info.st_mode))
      command.insert(command.end(), {"-idirafter", folder});
  }
  command.insert(command.end(), {"-B", support + "/bin/"});
  std::vector<char*> words;
  for (std::string& word : command) words.push_back(&word[0]);
  words.push_back(nullptr);
  execvp(words[0], words.data());
  const int error = errno;
  std::fprintf(stderr, "gcc: cannot run %s: %s\n", cc.c_str(), std::strerror(error));
  return error == ENOENT ? 127 : 126;
}

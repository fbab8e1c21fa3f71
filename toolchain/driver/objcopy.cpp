// QuorvelGBA toolchain - devkitadv/bin/objcopy: arm-none-eabi-objcopy, its output written beside it
// first.
//
// objcopy takes an input file and an output file among its options; without an output it
// rewrites the input in place, through a temporary file of its own. To tell the files from
// the options' values it reads the command line by getopt_long's rules with objcopy's
// options: clustered short options, a long option abbreviated to any prefix that is its
// alone, a value joined or next, "--" ending the options, and the files found among the
// options unless POSIXLY_CORRECT is set. A command line that objcopy would refuse runs it
// as it is.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "output.h"

namespace {

const char tool[] = "arm-none-eabi-objcopy";

// objcopy's options that take the next argument as their value (binutils 2.40); a long one
// may also carry it after '='.
const char* const withvalue[] = {"-I",
                                 "-O",
                                 "-B",
                                 "-F",
                                 "-j",
                                 "-R",
                                 "-N",
                                 "-K",
                                 "-L",
                                 "-G",
                                 "-W",
                                 "-b",
                                 "--input-target",
                                 "--output-target",
                                 "--binary-architecture",
                                 "--target",
                                 "--only-section",
                                 "--remove-section",
                                 "--remove-relocations",
                                 "--strip-symbol",
                                 "--strip-unneeded-symbol",
                                 "--keep-section",
                                 "--keep-symbol",
                                 "--localize-symbol",
                                 "--globalize-symbol",
                                 "--keep-global-symbol",
                                 "--weaken-symbol",
                                 "--interleave-width",
                                 "--byte",
                                 "--gap-fill",
                                 "--pad-to",
                                 "--set-start",
                                 "--change-start",
                                 "--adjust-start",
                                 "--change-addresses",
                                 "--adjust-vma",
                                 "--change-section-address",
                                 "--adjust-section-vma",
                                 "--change-section-lma",
                                 "--change-section-vma",
                                 "--set-section-flags",
                                 "--set-section-alignment",
                                 "--add-section",
                                 "--update-section",
                                 "--dump-section",
                                 "--rename-section",
                                 "--long-section-names",
                                 "--redefine-sym",
                                 "--redefine-syms",
                                 "--srec-len",
                                 "--strip-symbols",
                                 "--strip-unneeded-symbols",
                                 "--keep-symbols",
                                 "--localize-symbols",
                                 "--globalize-symbols",
                                 "--keep-global-symbols",
                                 "--weaken-symbols",
                                 "--add-symbol",
                                 "--alt-machine-code",
                                 "--prefix-symbols",
                                 "--prefix-sections",
                                 "--prefix-alloc-sections",
                                 "--file-alignment",
                                 "--heap",
                                 "--image-base",
                                 "--section-alignment",
                                 "--stack",
                                 "--subsystem",
                                 "--verilog-data-width",
                                 "--add-gnu-debuglink",
                                 "--reverse-bytes",
                                 "--elf-stt-common"};

// Its options that take no value, or one only after '=' (--interleave=4).
const char* const flags[] = {"-p",
                             "-D",
                             "-U",
                             "-S",
                             "-g",
                             "-w",
                             "-x",
                             "-X",
                             "-M",
                             "-v",
                             "-V",
                             "-h",
                             "-i",
                             "--debugging",
                             "--preserve-dates",
                             "--enable-deterministic-archives",
                             "--disable-deterministic-archives",
                             "--strip-all",
                             "--strip-debug",
                             "--strip-dwo",
                             "--strip-unneeded",
                             "--only-keep-debug",
                             "--extract-dwo",
                             "--extract-symbol",
                             "--keep-section-symbols",
                             "--keep-file-symbols",
                             "--localize-hidden",
                             "--weaken",
                             "--wildcard",
                             "--discard-all",
                             "--discard-locals",
                             "--change-warnings",
                             "--adjust-warnings",
                             "--no-change-warnings",
                             "--no-adjust-warnings",
                             "--change-leading-char",
                             "--remove-leading-char",
                             "--srec-forceS3",
                             "--writable-text",
                             "--readonly-text",
                             "--pure",
                             "--impure",
                             "--decompress-debug-sections",
                             "--merge-notes",
                             "--no-merge-notes",
                             "--verbose",
                             "--version",
                             "--help",
                             "--info",
                             "--interleave",
                             "--compress-debug-sections"};

bool among(const std::string& arg, const char* const* begin, const char* const* end) {
  return std::find(begin, end, arg) != end;
}

// Its options that take a value only after '='.
const char* const optionalvalue[] = {"--interleave", "--compress-debug-sections"};

// The long option that `name` stands for: itself, or the one option that it begins; empty
// when there is none or more than one.
std::string longoption(const std::string& name) {
  std::string found;
  int matches = 0;
  std::vector<std::string> all(std::begin(withvalue), std::end(withvalue));
  all.insert(all.end(), std::begin(flags), std::end(flags));
  for (const std::string& option : all) {
    if (option.compare(0, 2, "--") != 0 || option.compare(2, name.size(), name) != 0) continue;
    if (option.size() == name.size() + 2) return option;
    found = option;
    ++matches;
  }
  return matches == 1 ? found : "";
}

bool shortwith(char c) {
  return among(std::string("-") + c, std::begin(withvalue), std::end(withvalue));
}
bool shortflag(char c) { return among(std::string("-") + c, std::begin(flags), std::end(flags)); }

// The indexes of the files in `args`; false if objcopy would refuse an option.
bool findfiles(const std::vector<std::string>& args, std::vector<std::size_t>& files) {
  const bool inorder = std::getenv("POSIXLY_CORRECT") != nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--" || (inorder && (arg.size() < 2 || arg[0] != '-'))) {
      for (std::size_t rest = arg == "--" ? i + 1 : i; rest < args.size(); ++rest)
        files.push_back(rest);
      return true;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      files.push_back(i);
    } else if (arg[1] == '-') {
      const std::size_t equals = arg.find('=');
      const std::string option =
          longoption(arg.substr(2, equals == std::string::npos ? equals : equals - 2));
      if (option.empty()) return false;
      if (among(option, std::begin(withvalue), std::end(withvalue))) {
        if (equals == std::string::npos && ++i == args.size()) return false;
      } else if (equals != std::string::npos &&
                 !among(option, std::begin(optionalvalue), std::end(optionalvalue))) {
        return false;
      }
    } else {
      for (std::size_t c = 1; c < arg.size(); ++c) {
        if (shortwith(arg[c])) {
          // The rest of the argument is the value, or else the next one.
          if (c + 1 == arg.size() && ++i == args.size()) return false;
          break;
        }
        if (!shortflag(arg[c])) return false;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  output::prepare();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::size_t> files;
  const bool known = findfiles(args, files);
  // Two files name the input and the output. One, or the same twice, is rewritten in place,
  // through objcopy's own temporary file, unless it is read-only.
  if (known && files.size() == 2 && args[files[0]] != args[files[1]]) {
    output::runinto("objcopy", tool, args, files[1]);
  }
  if (known && !files.empty()) {
    std::string denied = output::readonly(args[files[0]]);
    if (!denied.empty()) {
      std::fprintf(stderr, "objcopy: %s\n", denied.c_str());
      output::result failed;
      failed.status = 1;
      output::exitas(failed);
    }
  }
  args.insert(args.begin(), tool);
  output::exitas(output::run(args, false));
}

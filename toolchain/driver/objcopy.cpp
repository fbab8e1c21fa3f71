// QuorvelGBA toolchain - devkitadv/bin/objcopy: arm-none-eabi-objcopy, its output written beside it first.
//
// objcopy takes an input file and an output file after its options; without an output it
// rewrites the input in place, through a temporary file of its own. To tell the files
// from the options' values it knows objcopy's options: a command line with an option it
// does not know runs objcopy as it is.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "output.h"

namespace {

const char tool[] = "arm-none-eabi-objcopy";

// objcopy's options that take the next argument as their value (binutils 2.40); a long one
// may also carry it after '='.
const char* const withvalue[] = {
    "-I", "-O", "-B", "-F", "-j", "-R", "-N", "-K", "-L", "-G", "-W", "-b",
    "--input-target", "--output-target", "--binary-architecture", "--target",
    "--only-section", "--remove-section", "--remove-relocations", "--strip-symbol",
    "--strip-unneeded-symbol", "--keep-section", "--keep-symbol", "--localize-symbol",
    "--globalize-symbol", "--keep-global-symbol", "--weaken-symbol", "--interleave-width",
    "--byte", "--gap-fill", "--pad-to", "--set-start", "--change-start", "--adjust-start",
    "--change-addresses", "--adjust-vma", "--change-section-address",
    "--adjust-section-vma", "--change-section-lma", "--change-section-vma",
    "--set-section-flags", "--set-section-alignment", "--add-section", "--update-section",
    "--dump-section", "--rename-section", "--long-section-names", "--redefine-sym",
    "--redefine-syms", "--srec-len", "--strip-symbols", "--strip-unneeded-symbols",
    "--keep-symbols", "--localize-symbols", "--globalize-symbols", "--keep-global-symbols",
    "--weaken-symbols", "--add-symbol", "--alt-machine-code", "--prefix-symbols",
    "--prefix-sections", "--prefix-alloc-sections", "--file-alignment", "--heap",
    "--image-base", "--section-alignment", "--stack", "--subsystem", "--verilog-data-width",
    "--add-gnu-debuglink", "--reverse-bytes", "--elf-stt-common"};

// Its options that take no value, or one only after '=' (--interleave=4).
const char* const flags[] = {
    "-p", "-D", "-U", "-S", "-g", "-w", "-x", "-X", "-M", "-v", "-V", "-h", "-i",
    "--debugging", "--preserve-dates", "--enable-deterministic-archives",
    "--disable-deterministic-archives", "--strip-all", "--strip-debug", "--strip-dwo",
    "--strip-unneeded", "--only-keep-debug", "--extract-dwo", "--extract-symbol",
    "--keep-section-symbols", "--keep-file-symbols", "--localize-hidden", "--weaken",
    "--wildcard", "--discard-all", "--discard-locals", "--change-warnings",
    "--adjust-warnings", "--no-change-warnings", "--no-adjust-warnings",
    "--change-leading-char", "--remove-leading-char", "--srec-forceS3", "--writable-text",
    "--readonly-text", "--pure", "--impure", "--decompress-debug-sections",
    "--merge-notes", "--no-merge-notes", "--verbose", "--version", "--help", "--info",
    "--interleave", "--compress-debug-sections"};

bool among(const std::string& arg, const char* const* begin, const char* const* end) {
  return std::find(begin, end, arg) != end;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::size_t> files;
  bool known = true;
  for (std::size_t i = 0; i < args.size() && known; ++i) {
    const std::string& arg = args[i];
    std::string name = arg.substr(0, arg.find('='));
    if (arg.size() < 2 || arg[0] != '-') {
      files.push_back(i);
    } else if (among(arg, std::begin(withvalue), std::end(withvalue))) {
      ++i;
    } else if (arg.compare(0, 2, "--") == 0 && name != arg &&
               (among(name, std::begin(withvalue), std::end(withvalue)) ||
                among(name, std::begin(flags), std::end(flags)))) {
    } else if (arg.size() > 2 && arg[1] != '-' &&
               among(arg.substr(0, 2), std::begin(withvalue), std::end(withvalue))) {
      // -Obinary: the value joined to its short option.
    } else if (!among(arg, std::begin(flags), std::end(flags))) {
      known = false;
    }
  }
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

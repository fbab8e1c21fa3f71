// QuorvelGBA toolchain - the assembler bin/gcc runs: arm-none-eabi-as, its object written beside it
// first.
#include <string>
#include <vector>

#include "output.h"

int main(int argc, char** argv) {
  output::prepare();
  std::vector<std::string> args(argv + 1, argv + argc);
  // GNU as has no long form of -o.
  std::size_t at = output::outputat(args);
  if (at == output::novalue) {
    // as says what is wrong, and makes nothing.
    args.insert(args.begin(), "arm-none-eabi-as");
    output::exitas(output::run(args, false));
  }
  if (at == args.size()) {
    // as's own default.
    args.insert(args.end(), {"-o", "a.out"});
    at = args.size() - 1;
  }
  output::runinto("as", "arm-none-eabi-as", args, at);
}

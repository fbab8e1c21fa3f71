// QuorvelGBA project - what a run killed outright may leave in its folder.
#include "project/leftovers.h"

namespace {

// The outputs of the stages' commands, which drive C's programs write beside and rename.
constexpr std::string_view outputs[] = {"main.o", "main.elf", "main.gba", "main.map"};

// What mkstemp puts in place of its XXXXXX.
constexpr std::size_t uniquelength = 6;

bool letterordigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool toolchaintemporary(std::string_view name) {
  if (name.size() < 2 + uniquelength || name.front() != '.') return false;
  std::string_view unique = name.substr(name.size() - uniquelength);
  std::string_view output = name.substr(1, name.size() - 2 - uniquelength);
  if (name[name.size() - uniquelength - 1] != '.') return false;
  for (char c : unique) {
    if (!letterordigit(c)) return false;
  }
  for (std::string_view known : outputs) {
    if (output == known) return true;
  }
  return false;
}

// QuorvelGBA build - the diagnosis of a failed stage: one operation over its stage's row.
#include "pipeline/errorcheck.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "console/colors.h"
#include "console/console.h"

namespace {

// Opening the input is the whole test; nothing is read. Some C libraries open a directory
// for reading, so a directory of that name counts as missing, as it does where the open
// itself refuses directories.
std::FILE* openprobe(const char* name) {
  std::FILE* probe = std::fopen(name, "rb");
  std::error_code ignored;
  if (probe != nullptr && std::filesystem::is_directory(name, ignored)) {
    std::fclose(probe);
    probe = nullptr;
  }
  return probe;
}

}  // namespace

bool probeopens(const char* name) {
  std::FILE* probe = openprobe(name);
  if (probe == nullptr) return false;
  std::fclose(probe);
  return true;
}

void diagnose(const errorcheck& check) {
  std::FILE* probe = openprobe(check.probe);
  setcolor(diagnosiscolor);
  writeline(probe != nullptr ? check.present : check.missing);
  setcolor(promptcolor);
  waitkey("pause");
  if (probe != nullptr) std::fclose(probe);
}

// QuorvelGBA build - the diagnosis of a failed stage: one operation over its stage's row.
#include "pipeline/errorcheck.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "console/colors.h"
#include "console/console.h"

namespace {

// Opening the input is the whole test; nothing is read. Only a regular file (or a link to
// one) counts: the type is looked at first, since opening a FIFO waits for a writer that
// may never come, and a directory or device is no stage's input either.
std::FILE* openprobe(const char* name) {
  std::error_code failed;
  if (!std::filesystem::is_regular_file(name, failed) || failed) return nullptr;
  return std::fopen(name, "rb");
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

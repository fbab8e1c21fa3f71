// QuorvelGBA build - the three stage diagnoses as one operation over constant rows.
#include "pipeline/errorcheck.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "console/colors.h"
#include "console/console.h"

namespace {

constexpr errorcheck coderow{"main.c", "The main.c file doesn't exist. Compilation failed.",
                             "Errors were found. The list is above."};
constexpr errorcheck elfrow{"main.o",
                            "The main.o file doesn't exist. Failed to make the main.elf file.",
                            "There are problems with main.o. Please fix your source code."};
constexpr errorcheck gbarow{"main.elf",
                            "The main.elf file doesn't exist. Failed to make the main.elf file.",
                            "There are problems with main.elf. Please fix your source code."};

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

bool sourcepresent() {
  std::FILE* probe = openprobe(coderow.probe);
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

void codeerrorcheck() { diagnose(coderow); }
void elferrorcheck() { diagnose(elfrow); }
void gbaerrorcheck() { diagnose(gbarow); }

// QuorvelGBA build - the diagnosis of a failed stage: one operation over its stage's row.
#include "pipeline/errorcheck.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "console/colors.h"
#include "console/console.h"
#include "names/casenames.h"

namespace {

// Windows opens MAIN.C or Main.c when main.c is asked for, and sources from DOS-era
// archives come named so. Where the file system tells case apart, the name the stage
// asks for is looked up as Windows would: exactly as given if that exists, else every name
// of the folder that differs from it only in case. Windows would never have held two.
bool exactlythere(const char* name) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(name, ec));
}

// Every name of the current folder that differs from `name` at most in the case of its
// letters, exactly as given if that exists.
std::vector<std::string> windowsnames(const char* name) {
  if (exactlythere(name)) return {name};
  return casenames("", name);
}

// The name a stage's command opens for `name`. Of two or more case variants the first is
// taken, so that the compiler's own message naming them all is what the diagnosis points to.
std::string windowsname(const char* name) {
  std::vector<std::string> found = windowsnames(name);
  return found.empty() ? name : found.front();
}

// Opening the input is the whole test; nothing is read. Only a regular file (or a link to
// one) counts: the type is looked at first, since opening a FIFO waits for a writer that
// may never come, and a directory or device is no stage's input either.
std::FILE* openprobe(const char* asked) {
  std::string name = windowsname(asked);
  std::error_code failed;
  if (!std::filesystem::is_regular_file(name, failed) || failed) return nullptr;
  return std::fopen(name.c_str(), "rb");
}

}  // namespace

bool probeopens(const char* name) {
  std::FILE* probe = openprobe(name);
  if (probe == nullptr) return false;
  std::fclose(probe);
  return true;
}

bool soleprobeopens(const char* name) { return windowsnames(name).size() <= 1 && probeopens(name); }

bool probeexists(const char* name) { return !windowsnames(name).empty(); }

void diagnose(const errorcheck& check, bool hold) {
  std::FILE* probe = openprobe(check.probe);
  setcolor(diagnosiscolor);
  writeline(probe != nullptr ? check.present : check.missing);
  if (probe == nullptr && check.instead != nullptr) {
    const std::string hint = check.instead(check.probe);
    if (!hint.empty()) writeline(hint.c_str());
  }
  // The colour is set all the same: it is what the next command prints in.
  setcolor(promptcolor);
  if (hold) waitkey("pause");
  if (probe != nullptr) std::fclose(probe);
}

std::vector<std::string> casevariants(const char* name) {
  std::vector<std::string> others;
  if (!exactlythere(name)) return others;
  // Names equal but for case come in byte order, so that the line is the same every run.
  for (std::string& candidate : casenames("", name)) {
    if (candidate != name) others.push_back(std::move(candidate));
  }
  return others;
}

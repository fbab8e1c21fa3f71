// QuorvelGBA tests - the recording console backend: every call goes into one transcript.
#include "recorder.h"

#include <cstdio>

#include "console/console.h"
#include "project/project.h"

namespace {

// Tests run one at a time in this binary, so one recording at a time is all there is.
scenario current;
std::vector<std::string> calls;

}  // namespace

void record(const scenario& s) {
  current = s;
  calls.clear();
}

const std::vector<std::string>& transcript() { return calls; }

void setcolor(std::uint16_t attribute) {
  char text[32];
  std::snprintf(text, sizeof text, "setcolor(0x%02X)", static_cast<unsigned>(attribute));
  calls.emplace_back(text);
}

void writeline(const char* text) { calls.push_back(std::string("line \"") + text + "\""); }

void writeempty() { calls.emplace_back("empty"); }

void settitle(const char* title) { calls.push_back(std::string("title \"") + title + "\""); }

int runcommand(const char* line) {
  calls.push_back(std::string("run \"") + line + "\"");
  auto found = current.commands.find(line);
  if (found == current.commands.end()) return current.fallback;
  if (found->second.makes != nullptr) {
    // Not empty, so that a test can tell a product from an empty file it laid out itself.
    if (std::FILE* product = std::fopen(found->second.makes, "wb")) {
      std::fputs("made by the recorded toolchain\n", product);
      std::fclose(product);
    }
  }
  return found->second.status;
}

void sleepms(unsigned int milliseconds) {
  calls.push_back("sleep " + std::to_string(milliseconds));
}

void consolestart() { calls.emplace_back("start"); }

void restorecolor() { calls.emplace_back("restorecolor"); }

bool holdsatend(earlyend why) {
  calls.emplace_back(why == earlyend::answer ? "holds answer" : "holds refusal");
  return current.holds;
}

// What the usage says of the recorded platform, so that a test sees it appended.
const char platformusage[] = "\nThe recorded platform's own paragraph.\n";

bool findtoolchain(const char* argv0) {
  std::string name = argv0 != nullptr ? argv0 : "(null)";
  calls.push_back("toolchain \"" + name + "\"");
  return !current.notoolchain;
}

void lockfolder() { calls.emplace_back("lock"); }

bool startemulator(const char* rom) {
  calls.push_back(std::string("emulator \"") + rom + "\"");
  return !current.noemulator;
}

// QuorvelGBA cmd - the interpreter's reading of a line: which built-in or program it names.
#include "cmd/interp-posix.h"

#include <cstdio>

#include "cmd/drivepath.h"
#include "cmd/wildmatch.h"
#include "console/terminal-posix.h"
#include "console/visible.h"
#include "project/toolchain-posix.h"

// Names and paths in the text come from the folder and the environment: none of their
// bytes may reach the terminal as a control.
void complain(const std::string& text) {
  std::fprintf(stderr, "%s\n", visible(text).c_str());
}

int notrecognized(const std::string& command) {
  complain("'" + command +
           "' is not recognized as an internal or external command, operable program or "
           "batch file.");
  return 9009;
}

int interpret(const char* line) {
  parsedline parsed = parseline(line);
  if (!parsed.error.empty()) {
    complain(parsed.error);
    return 1;
  }
  if (parsed.words.empty()) return 0;
  const std::string& verb = parsed.words.front();
  if (samename(verb, "del") || samename(verb, "erase")) {
    if (parsed.words.size() < 2) {
      complain("The syntax of the command is incorrect.");
      return 1;
    }
    return deletematching({parsed.words.begin() + 1, parsed.words.end()});
  }
  if (samename(verb, "cls")) return parsed.stdoutnul ? 0 : clearscreen();
  if (samename(verb, "pause")) return pauseforkey(parsed.stdoutnul);
  // A drive path that maps to no folder names no program here. Run as it stands it would
  // be a path into the project folder, whose own files would then run as the toolchain.
  std::string drivec = drivecfolder();
  if (isdrivepath(mapdrive(verb, drivec))) {
    return notrecognized(verb);
  }
  return runprogram(parsed, drivec);
}

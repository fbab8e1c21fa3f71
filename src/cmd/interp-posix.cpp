// QuorvelGBA cmd - the interpreter's reading of a line: which built-in or program it names.
#include "cmd/interp-posix.h"

#include "cmd/cmdline.h"
#include "cmd/complain.h"
#include "cmd/del-posix.h"
#include "cmd/drivepath.h"
#include "cmd/spawn-posix.h"
#include "names/wildmatch.h"
#include "terminal/terminal-posix.h"

int interpret(const char* line, const std::string& drivec) {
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
  if (isdrivepath(mapdrive(verb, drivec))) {
    return notrecognized(verb);
  }
  return runprogram(parsed, drivec);
}

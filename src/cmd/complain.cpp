// QuorvelGBA cmd - what the interpreter itself says on standard error.
#include "cmd/complain.h"

#include <cstdio>

#include "names/visible.h"

// Names and paths in the text come from the folder and the environment: none of their
// bytes may reach the terminal as a control.
void complain(const std::string& text) { std::fprintf(stderr, "%s\n", visible(text).c_str()); }

int notrecognized(const std::string& command) {
  complain("'" + command +
           "' is not recognized as an internal or external command, operable program or "
           "batch file.");
  return 9009;
}

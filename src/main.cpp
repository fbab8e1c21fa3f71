// QuorvelGBA - builds main.c of the current folder into the GBA ROM image main.gba.
#include "pipeline/stages.h"
#include "console/console.h"

// Arguments are ignored: the tool has no options.
int main() {
  consolestart();
  return runbuild();
}

// QuorvelGBA console - clearing and key prompts, which are the interpreter's own commands.
#include "console/console.h"

void clearconsole(const char* command) { runcommand(command); }

void waitkey(const char* command) { runcommand(command); }

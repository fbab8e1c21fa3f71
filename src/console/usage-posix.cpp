// QuorvelGBA console - what the usage says of POSIX systems: drive C, the emulator, colour.
#include "console/console.h"

const char platformusage[] =
    "\n"
    "Environment:\n"
    "  QUORVELGBA_DRIVE_C   the folder, by its full path, that stands for drive C, which\n"
    "                       holds the toolchain (C:\\devkitadv); by default lib/quorvelgba/c\n"
    "                       beside the folder that holds the quorvelgba program\n"
    "  QUORVELGBA_EMULATOR  the emulator that --run starts, by its path or a name found\n"
    "                       through PATH, with main.gba's full path as its one argument;\n"
    "                       by default mgba-qt, else the desktop's opener (xdg-open)\n"
    "  NO_COLOR             when set and not empty, no colours\n";

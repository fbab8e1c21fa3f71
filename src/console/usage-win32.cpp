// QuorvelGBA console - what the usage says of Windows: devkitadv's place, and the emulator.
#include "console/console.h"

const char platformusage[] =
    "\n"
    "The toolchain is Devkit Advance (devkitadv), unpacked so that C:\\devkitadv\\bin\\gcc.exe\n"
    "exists; README.txt beside quorvelgba.exe says where each of its files goes.\n"
    "\n"
    "Environment:\n"
    "  QUORVELGBA_EMULATOR  the emulator that --run starts, by its path or a name found\n"
    "                       through PATH, with main.gba's full path as its one argument;\n"
    "                       by default the program that opens .gba files\n";

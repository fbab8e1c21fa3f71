// QuorvelGBA console - a console attribute as the SGR escape of an ANSI terminal.
#include "console/colors.h"

std::string sgr(std::uint16_t attribute) {
  // ANSI counts red, green, blue from its lowest bit; the console attribute counts blue,
  // green, red.
  int fg = 30 + ((attribute & fgred) ? 1 : 0) + ((attribute & fggreen) ? 2 : 0) +
           ((attribute & fgblue) ? 4 : 0) + ((attribute & fgintensity) ? 60 : 0);
  int bg = 40 + ((attribute & bgred) ? 1 : 0) + ((attribute & bggreen) ? 2 : 0) +
           ((attribute & bgblue) ? 4 : 0) + ((attribute & bgintensity) ? 60 : 0);
  return "\x1b[0;" + std::to_string(fg) + ';' + std::to_string(bg) + 'm';
}

// QuorvelGBA console - the ANSI rendering of a console text attribute.
#pragma once

#include <cstdint>
#include <string>

/// The SGR escape `ESC[0;<fg>;<bg>m` that draws in a console attribute: red, green and
/// blue bits give 1, 2 and 4 over 30 (foreground) or 40 (background), intensity adds 60.
std::string sgr(std::uint16_t attribute);

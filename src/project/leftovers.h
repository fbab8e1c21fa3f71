// QuorvelGBA project - what a run killed outright may leave in its folder.
#pragma once

#include <string_view>

/// True when `name` is one of the hidden temporary files that drive C's programs make
/// beside an output of the run before renaming it into place (as for main.o, ld for
/// main.elf and the build report main.map, objcopy for main.gba): a dot, the output's
/// name, a dot and the six letters or digits that mkstemp chose.
bool toolchaintemporary(std::string_view name);

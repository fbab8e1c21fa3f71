// QuorvelGBA toolchain - names written as a sentence lists them.
#ifndef QUORVELGBA_TOOLCHAIN_LISTED_H
#define QUORVELGBA_TOOLCHAIN_LISTED_H

#include <string>
#include <vector>

/// "a", "a and b", "a, b and c", each name shown safely (names/visible.h); empty for no
/// names.
std::string listed(const std::vector<std::string>& names);

#endif

// QuorvelGBA tests - what a test of GCC's c-torture suite asks of its target, read from its
// dg- directives: whether it applies to the GBA, and the options it adds.
#pragma once

#include <string>
#include <vector>

namespace torture {

/// The stack a torture program may use: IWRAM below the user stack's top at 0x03007F00,
/// with room left for what a program places in IWRAM.
constexpr long stackbudget = 24 * 1024;

/// What the directives of one test source say.
struct plan {
  std::string skip;                  // why the test does not apply to the GBA; empty: it does
  std::vector<std::string> options;  // added after the tool's flags, in the order given
  bool run = true;                   // false for a test that is only compiled (dg-do compile)
  std::string error;                 // a directive these rules do not know; empty: none
};

/// Reads the dg- directives of `source` (the text of a test): effective-target
/// requirements, skips for targets, stack sizes, options for this target.
plan readdirectives(const std::string& source);

}  // namespace torture

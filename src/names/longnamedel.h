// QuorvelGBA names - a del of a wildcard pattern carried out by long names alone.
//
// cmd.exe matches a wildcard against short (8.3) names too: `del *.gba` also deletes
// rom.gbax, whose short name may be ROM~1.GBA. Platform-free, so that the Windows backend's
// choice of commands can be tested anywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The pattern of `line` when it deletes by a wildcard in the working folder, as the
/// clean-up does ("del *.gba>nul" gives "*.gba"); empty for any other line.
std::string delpattern(std::string_view line);

/// One name that a search of the folder for a pattern found, by its long or short name.
struct foundname {
  std::string name;  ///< the long name
  bool plainfile;    ///< neither a folder nor hidden nor a system file: one del deletes
};

/// The command lines that carry out the wildcard del `line` (see delpattern) as if names
/// were matched by their long forms alone, given what a search for its pattern found:
/// `line` itself when every name found matches it, as cmd then deletes just those and says
/// what it says; else one `del "NAME"` with `line`'s redirection for each plain file whose
/// long name matches. A name holding '%' is left out, as cmd would expand it.
std::vector<std::string> longnamedels(std::string_view line, const std::vector<foundname>& found);

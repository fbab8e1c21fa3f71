// QuorvelGBA cmd - a command line taken apart as cmd.exe reads it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// A command line taken apart: its words, without quotes, and where its output goes.
struct parsedline {
  std::vector<std::string> words;  ///< program or built-in first, then its arguments
  bool stdoutnul = false;          ///< `>nul` or `1>nul`: standard output is discarded
  bool stderrnul = false;          ///< `2>nul`: standard error is discarded
  std::string error;               ///< non-empty when the line uses what is not understood
};

/// Splits a command line as cmd does: blanks separate words, double quotes group them
/// (and are removed), and `>nul`, `1>nul`, `2>nul` (also with `>>`) are redirections
/// wherever they stand. Pipes, `&`, `<` and redirections to anything but nul are refused.
parsedline parseline(std::string_view line);

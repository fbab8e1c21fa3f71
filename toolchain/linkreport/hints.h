// linkreport - hints for a failed link: symbols the link misses that another C file of the
// project folder defines, a file the build does not compile.
#pragma once

#include <string>
#include <utility>
#include <vector>

/// A symbol the linker found no definition of, and the C source that refers to it.
struct undefinedsymbol {
  std::string symbol;
  std::string source;  ///< the file name ld gives the reference, without its folder
};

/// Each undefined reference in the linker's messages, in order: the symbol, and the text of
/// its line before the message, which names the referring file.
std::vector<std::pair<std::string, std::string>> undefinedreferences(const std::string& messages);

/// The undefined references in the linker's messages, in the order it reported them, one
/// per symbol; only references from a C source (a name ending in ".c") are kept.
std::vector<undefinedsymbol> undefinedsymbols(const std::string& messages);

/// A C file of the folder: its name and its text.
struct sourcefile {
  std::string name;
  std::string text;
};

/// How many hint lines a failed link gets at most.
constexpr std::size_t maxhints = 3;

/// The hint lines for the linker's `messages`, given the C files of the folder (in the
/// order to look in them): for each undefined symbol that one of `files` other than the
/// referring source defines, one line naming the first such file. At most `maxhints`
/// lines, each ending in a newline.
std::vector<std::string> linkhints(const std::string& messages,
                                   const std::vector<sourcefile>& files);

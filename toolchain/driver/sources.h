// QuorvelGBA toolchain - the project's own sources, compiled as drive C's link of main.o
// needs them.
//
// A program that outgrew main.c keeps its other functions and data in the folder's other
// sources. When the link misses symbols, the .c, .s and .S files of main.c's folder and
// its subfolders that define them are compiled as main.c is (drive C's gcc, -c -O3
// -mthumb-interwork) into a temporary folder and linked too, round after round, as long as
// each missing symbol has one source to take it from. No source is taken on a guess: not
// one of two that define a symbol, not one that defines what the link already has (a
// main() beside main.c's), nor one that does not compile; the hints say why. A source named
// *.iwram.c is compiled as ARM code, which runs from IWRAM.
#ifndef QUORVELGBA_TOOLCHAIN_SOURCES_H
#define QUORVELGBA_TOOLCHAIN_SOURCES_H

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "output.h"

namespace sources {

struct candidate;

class project {
 public:
  /// The project of the link `args` (ld's command line, ld first): one only when drive C's
  /// gcc links a main.o into a program.
  explicit project(const std::vector<std::string>& args);
  ~project();
  project(const project&) = delete;
  project& operator=(const project&) = delete;

  /// After the link `args` ended as `first`: while it misses symbols that a source of the
  /// project defines, compiles that source, adds its object to `args` and links again with
  /// `link`. Returns how the last link ended.
  output::result complete(
      std::vector<std::string>& args, const output::result& first,
      const std::function<output::result(const std::vector<std::string>&)>& link);
  /// Whether the project's sources were searched: its hints replace the folder's.
  bool searched() const { return searched_; }
  /// `text` with each temporary object's name replaced by its source's.
  std::string usernames(std::string text) const;
  /// After a good link of `elf`: one line per source compiled too, and what for.
  std::vector<std::string> added(const std::string& elf) const;
  /// After a failed link with `messages`: why the sources that define what it misses were
  /// not taken, and where data beside the project defines it; one line each.
  std::vector<std::string> hints(const std::string& messages) const;

 private:
  bool compile(candidate& c);
  std::string scratch();
  std::vector<std::string> takeround(const std::vector<std::string>& missing);

  bool active_ = false, searched_ = false, debug_ = false;
  std::string gcc_, root_, mainsource_, temp_, scratcherror_;
  std::size_t mainat_ = 0;   // where main.o is in ld's command line
  std::size_t objects_ = 0;  // the objects compiled so far
  std::vector<std::unique_ptr<candidate>> candidates_;
  std::set<std::string> linked_;                  // the strong definitions of what the link holds
  std::map<std::string, std::string> definedby_;  // ... and the file of each
  std::map<std::string, std::string> reasons_;    // a missing symbol's hint
};

}  // namespace sources

#endif

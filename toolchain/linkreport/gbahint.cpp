// gbahint - reads a failed link's messages and adds a hint where the folder's shape is the
// cause: a symbol the link misses is defined in a C file of the folder that the build does
// not compile.
//
// Usage: gbahint FOLDER < messages
// Prints one line per such symbol (at most a few) on stdout, nothing otherwise. Exits with
// status 1 when FOLDER or a file in it cannot be read (saying why on stderr), else 0.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "report.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("gbahint: usage: gbahint FOLDER < messages\n", stderr);
    return 1;
  }
  const std::string messages{std::istreambuf_iterator<char>(std::cin),
                             std::istreambuf_iterator<char>()};
  std::vector<std::string> problems;
  for (const std::string& line : folderhints(argv[1], messages, problems))
    std::fputs(line.c_str(), stdout);
  for (const std::string& problem : problems)
    std::fprintf(stderr, "gbahint: %s\n", problem.c_str());
  return std::fflush(stdout) == 0 && problems.empty() ? 0 : 1;
}

// QuorvelGBA toolchain - names written as a sentence lists them.
#include "listed.h"

#include "names/visible.h"

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += visible(names[i]);
    if (i + 2 < names.size()) text += ", ";
    if (i + 2 == names.size()) text += " and ";
  }
  return text;
}

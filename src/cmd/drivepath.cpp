// QuorvelGBA cmd - drive paths mapped to the host folder that stands for drive C.
#include "cmd/drivepath.h"

bool isdrivepath(std::string_view word) {
  return word.size() >= 3 &&
         ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z')) &&
         word[1] == ':' && word[2] == '\\';
}

std::string mapdrive(const std::string& word, const std::string& drivec) {
  if (!isdrivepath(word) || (word[0] != 'c' && word[0] != 'C') || drivec.empty()) return word;
  std::string mapped = drivec;
  if (!mapped.empty() && mapped.back() == '/') mapped.pop_back();
  for (std::size_t i = 2; i < word.size(); ++i) mapped += word[i] == '\\' ? '/' : word[i];
  return mapped;
}

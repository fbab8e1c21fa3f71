// QuorvelGBA toolchain - a name as a message may show it.
#include "shownames.h"

namespace {

// The length of the UTF-8 character at `text[i]` (a byte of 0x80 or more), or 0 if the
// bytes there are none.
std::size_t utf8length(const std::string& text, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  const std::size_t length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 && c < 0xF0 ? 3
                             : c >= 0xC2 && c < 0xE0                        ? 2
                                                                            : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

std::string shown(const std::string& name) {
  std::string text;
  for (std::size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const std::size_t length = c >= 0x20 && c < 0x7F ? 1 : c >= 0x80 ? utf8length(name, i) : 0;
    if (length) {
      text.append(name, i, length);
      i += length;
      continue;
    }
    text += "\\x";
    text += "0123456789abcdef"[c >> 4];
    text += "0123456789abcdef"[c & 0xF];
    ++i;
  }
  return text;
}

bool includable(const std::string& name) {
  return shown(name) == name && name.find_first_of("\"\\") == std::string::npos;
}

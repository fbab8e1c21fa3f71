// QuorvelGBA names - names and paths made safe to show: control bytes as visible escapes.
#include "names/visible.h"

namespace {

bool continuation(std::string_view text, std::size_t at, unsigned char low = 0x80,
                  unsigned char high = 0xBF) {
  if (at >= text.size()) return false;
  unsigned char c = static_cast<unsigned char>(text[at]);
  return c >= low && c <= high;
}

// The length of the well-formed UTF-8 character that starts at `at`, or 0. The C1 controls
// (U+0080 to U+009F) count as none: a terminal acts on them as on ESC sequences.
std::size_t utf8length(std::string_view text, std::size_t at) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead == 0xC2) return continuation(text, at + 1, 0xA0) ? 2 : 0;
  if (lead >= 0xC3 && lead <= 0xDF) return continuation(text, at + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(text, at + 1, low, high) && continuation(text, at + 2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(text, at + 1, low, high) && continuation(text, at + 2) &&
                   continuation(text, at + 3)
               ? 4
               : 0;
  }
  return 0;
}

}  // namespace

std::string visible(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      shown += text[i++];
      continue;
    }
    if (std::size_t length = c >= 0x80 ? utf8length(text, i) : 0) {
      shown.append(text.substr(i, length));
      i += length;
      continue;
    }
    shown += "\\x";
    shown += "0123456789abcdef"[c >> 4];
    shown += "0123456789abcdef"[c & 0xF];
    ++i;
  }
  return shown;
}

// QuorvelGBA toolchain - a name in a hint.
#include "shownames.h"

bool includable(const std::string& name) {
  return visible(name) == name && name.find_first_of("\"\\") == std::string::npos;
}

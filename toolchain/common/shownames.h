// QuorvelGBA toolchain - a name from a folder or a source in a hint: shown safely by
// names/visible.h, and offered in an #include line only when one can hold it.
#pragma once

#include <string>

#include "names/visible.h"

/// Whether `name` can be written in an #include "..." line as it is: shown as itself, with
/// no quote and no backslash (which the include lookup takes for a folder separator).
bool includable(const std::string& name);

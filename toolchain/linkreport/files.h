// linkreport - reads a file whole.
#pragma once

#include <string>
#include <vector>

/// Reads the whole file `path` into `bytes`. Returns false and says why in `error` (naming
/// the failed call) when it cannot.
bool readwhole(const std::string& path, std::vector<unsigned char>& bytes, std::string& error);

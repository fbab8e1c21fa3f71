// linkreport - reads a file whole.
#pragma once

#include <string>
#include <vector>

/// Reads the regular file `path` into `bytes`, whole or its first `limit` bytes. Returns
/// false and says why in `error` (naming the failed call) when it cannot, or when `path` is
/// a folder, a FIFO or a device, which is never read.
bool readwhole(const std::string& path, std::vector<unsigned char>& bytes, std::string& error,
               std::size_t limit = static_cast<std::size_t>(-1));

// linkreport - reads a file whole; writes one whole or not at all, keeping a file the user
// made read-only.
#pragma once

#include <string>
#include <vector>

/// Reads the whole file `path` into `bytes`. Returns false and says why in `error` (naming
/// the failed call) when it cannot.
bool readwhole(const std::string& path, std::vector<unsigned char>& bytes, std::string& error);

/// What became of a file to replace.
enum class replaced {
  written,  ///< the new content is in place
  kept,     ///< the file is read-only or not a plain file and was left as it is
  failed,   ///< a call failed; the file, if any, is as it was
};

/// Writes `content` to `path` through a temporary file in the same folder, renamed over
/// `path` once complete, so that no reader ever sees it half-written. An existing `path`
/// keeps its permissions; a new one gets the usual ones (0666 less the umask). An existing
/// `path` that is read-only (no write bit in its mode) or not a plain file is left as it
/// is (`kept`). Unless `written`, `error` says why: "read-only", "not a plain file", or the
/// failed call and its error; nothing is left behind then.
replaced replacefile(const std::string& path, const std::string& content, std::string& error);

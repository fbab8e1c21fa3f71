// QuorvelGBA cmd - del: the matching files of the current folder, never more.
#pragma once

#include <string>
#include <vector>

/// `del PATTERN...`: deletes the regular files and symbolic links (never their targets)
/// of the current folder whose names match; never a directory, never outside the folder.
/// A read-only file (no write bit in its own mode) is kept, with cmd's "Access is denied."
/// on stderr. Returns 0, as cmd does, also when nothing matched.
int deletematching(const std::vector<std::string>& patterns);

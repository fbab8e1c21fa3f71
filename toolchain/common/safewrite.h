// QuorvelGBA toolchain - writing a file safely: every byte or a failure that names its call,
// a file the user made read-only left alone, a replacement made beside and renamed in.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace safewrite {

/// "CALL: reason", the failed call and its error.
std::string failed(const char* call, int error);

/// Whether `info` is a regular file made read-only: one with no write bit in its mode. The
/// mode alone decides, as root may write any file.
bool readonly(const struct stat& info);
/// The same for the file `path` itself (a link is no read-only file); false if it is not there.
bool readonly(const std::string& path);

/// Writes all `size` bytes of `data` to `fd`, at `offset` when it is not negative, else at
/// the file's position. False with errno set when a write fails or writes nothing.
bool writeall(int fd, const void* data, std::size_t size, off_t offset = -1);

/// Makes a new empty file with a free name beside `path` (".NAME.XXXXXX" in its folder,
/// NAME cut short when the whole would be longer than a name may be), with mkstemp: its
/// descriptor, the name in `temp`; -1 with errno set when it cannot.
int makebeside(const std::string& path, std::string& temp);

/// What became of a file to replace.
enum class replaced {
  written,  ///< the new content is in place
  kept,     ///< the file is read-only or not a plain file and was left as it is
  failed,   ///< a call failed; the file, if any, is as it was
};

/// Writes `content` to `path` through a file made beside it, renamed over `path` once
/// complete, so that no reader ever sees it half-written. An existing `path` keeps its
/// permissions; a new one gets the usual ones (0666 less the umask). An existing `path`
/// that is read-only or not a plain file is left as it is (`kept`). Unless `written`,
/// `error` says why: "read-only", "not a plain file", or the failed call and its error;
/// nothing is left behind then.
replaced replacefile(const std::string& path, const std::string& content, std::string& error);

}  // namespace safewrite

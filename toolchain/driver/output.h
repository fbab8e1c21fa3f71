// QuorvelGBA toolchain - a tool's output made beside it and put in place only when the tool
// succeeds.
//
// Binutils' tools remove or replace their output file whatever becomes of the run: ld and
// objcopy delete it when they fail, and all of them replace a read-only file when run as
// root. The drive's as, ld and objcopy run them with a temporary name in the output's
// folder instead, and rename the result over the output only after a successful run.
#pragma once

#include <string>
#include <vector>

namespace output {

/// "PATH: Permission denied" when `path` is a regular file that may not be replaced: one
/// with no write bit in its mode. The mode alone decides, as root may write any file.
/// Empty when it may be replaced or does not exist.
std::string readonly(const std::string& path);

/// The output file of one run: a free temporary name in the folder of the output, which
/// goes with this object unless it was put in place. An output that is neither a file nor
/// a link (a device, a pipe) is its own temporary name.
class pending {
 public:
  /// Finds the temporary name; on failure ok() is false and error() says why.
  explicit pending(std::string path);
  ~pending();
  pending(const pending&) = delete;
  pending& operator=(const pending&) = delete;

  bool ok() const { return !temp_.empty(); }
  /// Whether the output is a device or a pipe, written where it is.
  bool direct() const { return direct_; }
  const std::string& error() const { return error_; }
  /// The name the tool writes to.
  const std::string& temp() const { return temp_; }
  /// Renames what the tool wrote over the output; false, with error() set, if the output
  /// is read-only or the rename failed. Nothing to rename, when the tool made no file, is
  /// no failure.
  bool commit();

 private:
  std::string path_, temp_, error_;
  bool direct_ = false;
};

/// How a run of a tool ended, and, when asked for, what it wrote to stderr.
struct result {
  int status = 0;  ///< its exit status, or 128 plus the signal that ended it
  int signal = 0;  ///< the signal that ended it, or 0
  std::string err;
};

/// Runs `argv`, its program found through PATH, with this process's streams, or with its
/// stderr kept in the result when `keeperr` is set. While it runs, SIGINT and SIGQUIT from
/// the terminal reach it alone, and SIGTERM and SIGHUP sent to this process are passed on.
/// A program that cannot start gives status 127, and a line on stderr that says why.
result run(const std::vector<std::string>& argv, bool keeperr);

/// The index in `args` of the output file named by the last of its output options, as GNU
/// as and ld read them: "-o FILE", "-oFILE", and when `longname` is not empty
/// "--LONGNAME=FILE" or "--LONGNAME FILE", LONGNAME abbreviated to no fewer than `shortest`
/// letters (getopt's unique prefix). A joined FILE is split off into an argument of its own,
/// after "-o". args.size() if none is given, `novalue` if the last argument is an output
/// option that wants its FILE.
constexpr std::size_t novalue = static_cast<std::size_t>(-1);
std::size_t outputat(std::vector<std::string>& args, const std::string& longname = "",
                     std::size_t shortest = 0);

/// `text` with every `temp` in it named `path`: a tool's messages about the file it was
/// given for the output, as the user knows it.
std::string usernames(std::string text, const std::string& temp, const std::string& path);

/// Ignores SIGPIPE and SIGXFSZ in this process, so that a write to a reader gone or past a
/// file-size limit fails and is handled (the tools run keep SIGXFSZ ignored for the same),
/// and gives it the default search path when PATH is unset or empty.
void prepare();

/// Ends this process as `run` ended: with its exit status, or by the same signal.
[[noreturn]] void exitas(const result& run);

/// The common main of the drive's tools: runs `tool` (the real program, such as
/// arm-none-eabi-as) with `args`, where args[at] names the output, written beside it
/// first. `name` begins the messages.
[[noreturn]] void runinto(const char* name, const char* tool, std::vector<std::string> args,
                          std::size_t at);

}  // namespace output

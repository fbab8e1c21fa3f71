// QuorvelGBA tests - the support library every test folder shares: temporary folders, files,
// random bytes, shell quoting, and running programs through a pipe or a terminal.
#ifndef QUORVELGBA_TESTS_SUPPORT_H
#define QUORVELGBA_TESTS_SUPPORT_H

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

/// A fresh, empty folder under the system's temporary folder, removed with everything in it
/// when the object goes. Throws std::runtime_error if it cannot be made.
class tempfolder {
 public:
  /// `prefix` starts the folder's name, so that a left-over folder says which test made it.
  explicit tempfolder(const std::string& prefix = "quorvelgba-test");
  ~tempfolder();
  tempfolder(const tempfolder&) = delete;
  tempfolder& operator=(const tempfolder&) = delete;

  const fs::path& path() const { return path_; }
  /// A path inside the folder.
  fs::path operator/(const fs::path& name) const { return path_ / name; }

 private:
  fs::path path_;
};

/// Makes `folder` the working folder for its lifetime, then returns to the previous one.
class workingfolder {
 public:
  explicit workingfolder(const fs::path& folder);
  ~workingfolder();
  workingfolder(const workingfolder&) = delete;
  workingfolder& operator=(const workingfolder&) = delete;

 private:
  fs::path previous_;
};

/// The whole file, byte for byte; empty if it cannot be read.
std::string readfile(const fs::path& path);
/// The whole file as bytes; empty if it cannot be read.
std::vector<unsigned char> readbytes(const fs::path& path);
/// Writes `data` as the whole file, making its folder first; optionally executable.
/// Throws std::runtime_error if the file cannot be written.
void writefile(const fs::path& path, const std::string& data, bool executable = false);
void writefile(const fs::path& path, const std::vector<unsigned char>& data);

/// Lays out files in `folder`: each name maps to the file's text; names ending in '/' are
/// folders.
void lay(const fs::path& folder, const std::map<std::string, std::string>& files);
/// Each entry of `folder` and below, by relative name, with the first line of each file or
/// "<dir>" for a folder.
std::map<std::string, std::string> survey(const fs::path& folder);

/// `size` bytes from a generator seeded with `seed`: the same bytes for the same seed.
std::vector<unsigned char> randombytes(std::size_t size, unsigned int seed);

/// `word` quoted for a POSIX shell so that it stays one word whatever it holds: in single
/// quotes, each single quote written as '\''.
std::string shellquote(const std::string& word);

/// Sends the file descriptor `fd` (1 or 2) to a file while `action` runs, and returns what
/// was written to it.
std::string capture(int fd, const std::function<void()>& action);

/// A program to run: no shell comes between, `argv[0]` is the program (searched in PATH
/// when it has no slash).
struct command {
  std::vector<std::string> argv;
  fs::path cwd;                  // where it runs; empty: the test's own working folder
  std::vector<std::string> env;  // its whole environment
  bool mergeerr = false;         // stderr into the same pipe as stdout, keeping their order
  std::chrono::seconds timeout{90};  // then it is killed and the test fails
};

/// A small fixed environment (PATH=/usr/bin:/bin, LC_ALL=`locale`, TERM=xterm) and `extra`:
/// nothing of the test's own environment leaks into the child.
std::vector<std::string> cleanenvironment(const std::vector<std::string>& extra = {},
                                          const std::string& locale = "C");

/// The tool of this build tree.
const fs::path& toolpath();
/// The tool, run in `cwd` with `drive` standing in for drive C.
command toolcommand(const fs::path& cwd, const fs::path& drive,
                    const std::vector<std::string>& args = {}, const std::string& locale = "C");

/// Turns a wait status into the exit status, or minus the signal that ended the process.
int statusof(int waited);

struct result {
  std::string out;  // with mergeerr, stdout and stderr together
  std::string err;
  int status = -1;  // exit status, or -signal
  double seconds = 0;
};

/// Runs `c` with stdin from /dev/null and stdout and stderr each into a pipe.
result runpiped(const command& c);

struct terminalrun {
  std::string screen;      // every byte the program sent to the terminal
  int status = -1;         // exit status, or -signal
  int keys = 0;            // keys pressed, one per prompt
  bool restored = false;   // line editing and echo on at the end
  double seconds = 0;
};

/// Runs `c` on a pseudo-terminal of its own (80x24) and presses `key` each time `prompt`
/// appears, once the program has put the terminal into single-key mode (a key typed earlier
/// would be echoed). An empty `prompt` presses nothing.
terminalrun runterminal(const command& c, const std::string& prompt, char key);

/// Reads the tool's terminal output into lines, each as "<attribute>|<text>" with the
/// console attribute in force when the line began ("--" before any; "6E>0C" if it changed
/// within the line), and "<title ...>" and "<clear>" for the other control sequences. The
/// glyph U+263B counts as the byte 0x02 that a UTF-8 console shows that way.
std::vector<std::string> screenlines(const std::string& screen);

}  // namespace testsupport

#endif

// QuorvelGBA tests - the support library every test folder shares: temporary folders, files,
// random bytes, shell quoting, running programs through a pipe or a terminal, and a terminal
// in place of a standard stream.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
/// Each entry of `folder` and below, by relative name, with the first line of each file,
/// "<dir>" for a folder or "<special>" for anything else (never opened).
std::map<std::string, std::string> survey(const fs::path& folder);
/// Each entry of `folder` and below, by relative name, never following a link:
/// "<mode> file <contents>", "<mode> dir", "<mode> fifo", "<mode> special" (any other kind,
/// never opened) or "link <target>" (mode in octal, "0644").
std::map<std::string, std::string> snapshot(const fs::path& folder);
/// Whether `text` holds each of `parts` in this order, one after the end of the other.
::testing::AssertionResult inorder(const std::string& text, const std::vector<std::string>& parts);

/// True once `path` exists; false if it still does not after `limit`.
bool waitforfile(const fs::path& path, std::chrono::seconds limit);

/// `size` bytes from a generator seeded with `seed`: the same bytes for the same seed.
std::vector<unsigned char> randombytes(std::size_t size, unsigned int seed);

/// `word` quoted for a POSIX shell so that it stays one word whatever it holds: in single
/// quotes, each single quote written as '\''.
std::string shellquote(const std::string& word);

/// Sends the file descriptor `fd` (1 or 2) to a file while `action` runs, and returns what
/// was written to it.
std::string capture(int fd, const std::function<void()>& action);

/// A program to run: no shell comes between, `argv[0]` is the program (searched in PATH
/// when it has no slash) unless `program` names the file to start.
struct command {
  std::vector<std::string> argv;
  fs::path cwd;                      // where it runs; empty: the test's own working folder
  std::vector<std::string> env;      // its whole environment
  bool mergeerr = false;             // stderr into the same pipe as stdout, keeping their order
  std::chrono::seconds timeout{90};  // then it is killed and the test fails
  fs::path program{};                // the file started, when argv[0] is only the name it is given
  /// Runs in the child once its streams are set, before it changes folder and starts: to
  /// change what the program inherits (signal settings, streams, a process group).
  std::function<void()> prepare{};
};

/// Sets "NAME=value" in `env`, replacing NAME's setting; a bare "NAME" removes it.
void setvariable(std::vector<std::string>& env, const std::string& setting);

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

/// The status of a program that has not ended yet.
constexpr int unended = -1000;

/// A program started by `launch`, running with stdin from /dev/null and stdout and stderr
/// each into a pipe, and what it has written so far.
struct running {
  running() = default;
  running(running&& other) noexcept;
  running& operator=(running&&) = delete;
  ~running();  // closes the pipes; a program still running is killed

  int pid = -1;
  int fds[2] = {-1, -1};  // the read ends of stdout and stderr, -1 once they have ended
  std::string out, err;
  /// What the other runs of the same `follow` had written on stdout when this one first
  /// wrote there.
  std::string before;
  int status = unended;  // exit status, or -signal
  std::chrono::steady_clock::time_point start, deadline;
  std::string what;  // the command line, for messages
};

/// Starts `c`; its stdout and stderr are read by `follow`, `finish` or not at all.
running launch(const command& c);
/// Reads what all of `runs` write, side by side and in the order of `runs`, until `done`
/// holds, every stream has ended or a run's time is up; then waits for those whose streams
/// have all ended.
void follow(const std::vector<running*>& runs, const std::function<bool()>& done);
/// Reads what `r` writes until it ends; past its time it is killed and the test fails.
void finish(running& r);
/// Waits for `r` to end without reading its streams; past `limit` it is killed and the
/// test fails. Returns its status.
int waitexit(running& r, std::chrono::seconds limit);

/// In a child (a command's `prepare`): stdin from /dev/null, stdout and stderr into the
/// files named, made afresh.
void streamsto(const fs::path& out, const fs::path& err);
/// In a child: covers /proc with an empty folder in a mount namespace of its own, as in a
/// chroot or a container without it. False if the system does not allow it.
bool hideproc();
/// Whether this system lets a test hide /proc (root, and mount namespaces allowed).
bool canhideproc();

/// True under CI (CI set, and not to false or 0), where the machine must offer everything
/// a test needs.
bool incirun();
/// Skips the test for `why`, something this machine lacks; under CI fails it instead.
#define SKIP_OFF_CI(why)                                     \
  do {                                                       \
    if (testsupport::incirun()) FAIL() << why << " (in CI)"; \
    GTEST_SKIP() << why;                                     \
  } while (0)

/// In a child: takes from a root user the power over file modes (CAP_DAC_OVERRIDE and
/// CAP_DAC_READ_SEARCH) for the program it starts, so that modes bind it as any user. True
/// when they bind: done, or not root at all.
bool dropfilepowers();
/// Whether file modes can be made to bind a program this test starts.
bool candropfilepowers();

/// Makes the test the parent of every orphan its runs leave (a child subreaper), so that a
/// process that outlives its parent can be waited for. False if the system refuses.
bool adoptorphans();
/// True once every child of the test, adopted orphans too, has ended and been waited for;
/// false if some still run after `limit`.
bool allchildrenended(std::chrono::milliseconds limit);

struct terminalrun {
  std::string screen;     // every byte the program sent to the terminal
  int status = -1;        // exit status, or -signal
  int prompts = 0;        // prompts seen
  int keys = 0;           // prompts answered, by a key or the signal
  bool early = false;     // a prompt's line ended before its key was typed
  bool restored = false;  // line editing and echo on at the end
  double seconds = 0;
};

/// Runs `c` on a pseudo-terminal of its own (80x24) and types `key` (all its bytes at once)
/// each time `prompt` appears, once the program has put the terminal into single-key mode (a
/// key typed earlier would be echoed); with a `signal`, sends that to the program instead.
/// An empty `prompt` answers nothing.
terminalrun runterminal(const command& c, const std::string& prompt, const std::string& key,
                        int signal = 0);

/// A program run as the foreground job of an interactive shell, on a pseudo-terminal of its
/// own (80x24): a stand-in shell leads the session and waits; the program leads a process
/// group of its own, which has the terminal. So the terminal's job-control keys work on it
/// as they do for a user (under `runterminal` the program's group has no parent outside it,
/// and Ctrl-Z cannot stop such a group). The job and the shell are killed when the object
/// goes.
class terminaljob {
 public:
  explicit terminaljob(const command& c);
  ~terminaljob();
  terminaljob(const terminaljob&) = delete;
  terminaljob& operator=(const terminaljob&) = delete;

  /// The program's pid, which is also its process group; -1 if it did not start.
  int job() const { return job_; }
  /// Types `keys` on the terminal's keyboard.
  void type(const std::string& keys) const;
  /// Reads what the job sends to the terminal until `done` holds or `limit` passes; returns
  /// whether `done` held.
  bool readuntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  /// Every byte sent to the terminal so far.
  const std::string& screen() const { return screen_; }
  /// Whether the terminal is in single-key mode: line editing and echo off.
  bool singlekey() const;
  /// Puts the terminal into line mode with echo, as a shell does when a job stops.
  void linemode() const;
  /// Reads the screen until the job ends; returns its status (exit status, or -signal), or
  /// `unended` past `limit`.
  int wait(std::chrono::seconds limit);

 private:
  int master_ = -1, report_ = -1;
  int shell_ = -1, job_ = -1;
  int status_ = unended;
  std::string screen_;
};

/// The state letter of process `pid` (R, S, T for stopped, Z...), or '?' once it is gone.
char processstate(int pid);

/// The processes whose parent is `pid`, zombies among them, as /proc lists them now.
std::vector<int> childrenof(int pid);

/// The session that process `pid` belongs to, or -1 once it is gone.
int sessionof(int pid);

/// A pseudo-terminal whose other end replaces one of the test's own standard streams (0, 1
/// or 2) until the object goes: for code under test that talks to a terminal in-process.
class ptystream {
 public:
  explicit ptystream(int fd);
  ~ptystream();
  ptystream(const ptystream&) = delete;
  ptystream& operator=(const ptystream&) = delete;

  /// Types `keys` on the terminal's keyboard.
  void type(const std::string& keys) const;
  /// What was sent to the terminal so far.
  std::string screen() const;
  /// The typed bytes that nobody has read yet.
  std::string unread() const;

 private:
  int fd_;
  int master_ = -1, slave_ = -1, saved_ = -1;
};

/// Reads the tool's terminal output into lines, each as "<attribute>|<text>" with the
/// console attribute in force when the line began ("--" before any; "6E>0C" if it changed
/// within the line), and "<title ...>" and "<clear>" for the other control sequences. The
/// glyph U+263B counts as the byte 0x02 that a UTF-8 console shows that way.
std::vector<std::string> screenlines(const std::string& screen);

}  // namespace testsupport

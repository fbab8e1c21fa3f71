// QuorvelGBA console - the POSIX stand-in for the Windows command interpreter.
//
// The tool hands command lines written for cmd.exe to `runcommand`; here they are read by
// this small interpreter instead, which understands what the tool passes: `del`, `cls`,
// `pause`, and programs named by drive paths such as C:\devkitadv\bin\gcc. No command line
// ever reaches /bin/sh.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// A command line taken apart: its words, without quotes, and where its output goes.
struct parsedline {
  std::vector<std::string> words;  ///< program or built-in first, then its arguments
  bool stdoutnul = false;          ///< `>nul` or `1>nul`: standard output is discarded
  bool stderrnul = false;          ///< `2>nul`: standard error is discarded
  std::string error;               ///< non-empty when the line uses what is not understood
};

/// Splits a command line as cmd does: blanks separate words, double quotes group them
/// (and are removed), and `>nul`, `1>nul`, `2>nul` (also with `>>`) are redirections
/// wherever they stand. Pipes, `&`, `<` and redirections to anything but nul are refused.
parsedline parseline(std::string_view line);

/// True when `name` matches the wildcard `pattern` (`*` any run, `?` one character),
/// ignoring the case of ASCII letters as Windows does.
bool wildmatch(std::string_view pattern, std::string_view name);

/// Maps a drive path (`C:\dir\file`, drive letter in any case) to the host path below
/// `drivec`, with backslashes turned to slashes. Any other word comes back unchanged, and
/// so does a path on a drive other than C, which has no folder of its own.
std::string mapdrive(const std::string& word, const std::string& drivec);

/// The running program's own file, absolute: what `procexe` links to where the system
/// has it; otherwise `argv0` when it holds a slash, or else the first executable of that
/// name in the absolute folders of `path` (a PATH value), as a shell finds it. Empty when
/// none is found.
std::string findexecutable(const char* argv0, const char* path,
                           const char* procexe = "/proc/self/exe");

/// The host folder that stands in for drive C: QUORVELGBA_DRIVE_C when set (none when that
/// is not an absolute path), otherwise ../lib/quorvelgba/c beside the folder of the running
/// executable, as findtoolchain found it at start or else /proc/self/exe names it. Empty
/// when there is none: then a drive path names no program at all.
std::string drivecfolder();

/// `del PATTERN...`: deletes the regular files and symbolic links (never their targets)
/// of the current folder whose names match; never a directory, never outside the folder.
/// A read-only file (no write bit in its own mode) is kept, with cmd's "Access is denied."
/// on stderr. Returns 0, as cmd does, also when nothing matched.
int deletematching(const std::vector<std::string>& patterns);

/// `pause`: prints cmd's prompt (unless `quiet`), waits for one key press (a whole UTF-8
/// character or escape sequence), then a line feed.
int pauseforkey(bool quiet);

/// `cls`: clears the terminal and its scroll-back, homes the cursor and resets the colour
/// for what follows; nothing where the terminal gets no escapes.
int clearscreen();

/// Runs a program: maps drive paths in its words, starts it directly in a process group of
/// its own and waits. Returns its exit status, 9009 when it does not exist, 126 when its
/// #! interpreter is missing, 128 + N when signal N killed it (and says so on stderr, as a
/// shell does). A trapped signal that arrived meanwhile ends the run once it is done.
int runprogram(const parsedline& line, const std::string& drivec);

/// Interprets one command line and returns its exit status.
int interpret(const char* line);

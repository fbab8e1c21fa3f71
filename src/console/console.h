// QuorvelGBA console - colours, message lines, title, clearing, key prompts and commands.
//
// These free functions are everything the build pipeline knows of the console. Each
// platform's backend file (console-posix.cpp, console-win32.cpp) defines the primitives,
// setcolor through consolestart, and the build links exactly one of them; the tests link a
// recording backend in their place. clearconsole and waitkey are shared by every platform:
// each is one of the interpreter's own commands handed to runcommand.
#pragma once

#include <cstdint>

/// Sets the console text attribute; everything written or run afterwards is drawn in it,
/// the tool's own lines and the output of the commands it runs. Never reports failure.
void setcolor(std::uint16_t attribute);

/// Writes a message line: the text, a line feed, and a flush of standard output.
void writeline(const char* text);

/// Writes an empty line: a single line feed, with no flush of its own.
void writeempty();

/// Sets the console window title; a failure is ignored.
void settitle(const char* title);

/// Hands one command line, unchanged, to the command interpreter, waits for it to finish
/// and returns its exit status (0 is success; an interpreter that cannot start is non-zero).
int runcommand(const char* line);

/// Waits the given number of milliseconds.
void sleepms(unsigned int milliseconds);

/// Prepares the process's standard streams and signals before anything is written or run.
void consolestart();

/// Puts back the colours the console had before the tool set any: for a run that ends
/// without the closing clear, so that what comes after it is not drawn in a stage's colour.
void restorecolor();

/// Why the tool ends before any build, without the run's closing prompt.
enum class earlyend {
  answer,   ///< it answered its command line: the usage, the version, a wrong argument
  refusal,  ///< it refused to build: the toolchain is missing
};

/// True when the tool must wait for a key before it ends early, so that its last lines can
/// be read: on Windows whenever the console is the tool's own and goes with it (the program
/// was double-clicked, or a file dropped on it); on POSIX after a refusal, when standard
/// input, output and error are all a terminal (which may be one opened for this run alone).
bool holdsatend(earlyend why);

/// What the usage says of this platform alone: where the toolchain must be, which emulator
/// --run starts and what the environment sets. Whole lines, from an empty one on.
extern const char platformusage[];

/// Clears the console with the interpreter's clear command ("CLS" or "cls"); status ignored.
inline void clearconsole(const char* command) { runcommand(command); }

/// Waits for a key with the interpreter's pause command ("pause" or "PAUSE"); status ignored.
inline void waitkey(const char* command) { runcommand(command); }

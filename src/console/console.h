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

/// Clears the console with the interpreter's clear command ("CLS" or "cls"); status ignored.
inline void clearconsole(const char* command) { runcommand(command); }

/// Waits for a key with the interpreter's pause command ("pause" or "PAUSE"); status ignored.
inline void waitkey(const char* command) { runcommand(command); }

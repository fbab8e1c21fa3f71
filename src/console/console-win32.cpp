// QuorvelGBA console - the Windows backend: the console API, Sleep and cmd.exe via system.
#include "console/console.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

void setcolor(std::uint16_t attribute) {
  // Text still in the C runtime's buffer (empty lines are not flushed) belongs to the
  // attribute in force when it was written, so it goes out first. The handle is fetched
  // anew each time; when stdout is not a console both calls fail, and that is fine.
  std::fflush(stdout);
  SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), attribute);
}

void writeline(const char* text) {
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void writeempty() { std::fputc('\n', stdout); }

void settitle(const char* title) { SetConsoleTitleA(title); }

int runcommand(const char* line) {
  // The child writes to the same console or pipe; our buffered text must precede it.
  std::fflush(stdout);
  return std::system(line);
}

void sleepms(unsigned int milliseconds) { Sleep(milliseconds); }

// Nothing to prepare: there are no signals to reset, and the C runtime's text-mode stdout
// (line feeds written as CR LF) is what a console and cmd.exe expect.
void consolestart() {}

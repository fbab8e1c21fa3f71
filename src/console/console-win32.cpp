// QuorvelGBA console - the Windows backend: the console API, Sleep and cmd.exe via system.
#include "console/console.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "names/longnamedel.h"

namespace {

std::string utf8(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(size - 1));
  return out;
}

std::wstring wide(const std::string& text) {
  int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  if (size <= 0) return {};
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
  out.resize(static_cast<std::size_t>(size - 1));
  return out;
}

// What a search of the working folder for pattern finds, by long or short name, with the
// long names taken from the wide API, which no code page garbles. An empty list when the
// search finds nothing or cannot start: cmd's own del then answers in its words. None when
// the listing broke off, which is said here, as no del may run on half a list.
std::optional<std::vector<foundname>> findnames(const std::string& pattern) {
  std::vector<foundname> found;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(wide(pattern).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return found;
  const DWORD kept = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  do {
    found.push_back({utf8(data.cFileName), (data.dwFileAttributes & kept) == 0});
  } while (FindNextFileW(search, &data));
  DWORD error = GetLastError();
  FindClose(search);
  if (error != ERROR_NO_MORE_FILES) {
    std::fprintf(stderr, "QuorvelGBA: cannot list %s in this folder (FindNextFile: error %lu)\n",
                 pattern.c_str(), error);
    std::fflush(stderr);
    return std::nullopt;
  }
  return found;
}

// The console's attributes when the tool started, where standard output is a console.
std::optional<std::uint16_t>& owncolors() {
  static std::optional<std::uint16_t> attributes;
  return attributes;
}

}  // namespace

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
  const std::string pattern = delpattern(line);
  if (pattern.empty()) return std::system(line);
  // cmd matches a wildcard against short names as well, so the files are listed here and
  // those whose long names match are deleted one by one, when cmd's del would take more.
  std::optional<std::vector<foundname>> found = findnames(pattern);
  if (!found) return 1;
  int status = 0;
  for (const std::string& command : longnamedels(line, *found)) {
    int got = _wsystem(wide(command).c_str());
    if (got != 0) status = got;
  }
  return status;
}

void sleepms(unsigned int milliseconds) { Sleep(milliseconds); }

// No signals to reset, and the C runtime's text-mode stdout (line feeds written as CR LF) is
// what a console and cmd.exe expect: only the console's own colours are noted, for a quick
// run to put back.
void consolestart() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
    owncolors() = info.wAttributes;
  }
}

void restorecolor() {
  if (owncolors()) setcolor(*owncolors());
}

// The list holds this process and every other on its console; alone there, the tool has a
// console of its own, which Windows closes as soon as the tool ends.
bool holdsatend(earlyend) {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

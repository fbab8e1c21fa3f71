// QuorvelGBA project - starting the emulator after a build: the shell opens the ROM.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "names/visible.h"
#include "project/project.h"

bool startemulator(const char* rom) {
  // By its full path: the emulator's own folder may well be another.
  std::wstring name(rom, rom + std::char_traits<char>::length(rom));
  std::wstring full(32768, L'\0');
  DWORD size =
      GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full = size > 0 && size < full.size() ? full.substr(0, size) : name;
  std::wstring setting(32768, L'\0');
  size = GetEnvironmentVariableW(L"QUORVELGBA_EMULATOR", setting.data(),
                                 static_cast<DWORD>(setting.size()));
  bool named = size > 0 && size < setting.size();
  setting.resize(named ? size : 0);
  std::wstring parameters = L"\"" + full + L"\"";

  // ShellExecuteEx starts the named program as Explorer would (an .exe, a batch file, a
  // shortcut), or else the program associated with .gba files, and never waits for it. A
  // console program gets a console of its own, so that the tool's window closes as usual.
  SHELLEXECUTEINFOW start{};
  start.cbSize = sizeof start;
  start.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_NO_CONSOLE;
  start.lpFile = named ? setting.c_str() : full.c_str();
  start.lpParameters = named ? parameters.c_str() : nullptr;
  start.nShow = SW_SHOWNORMAL;
  std::fflush(stdout);
  if (ShellExecuteExW(&start)) return true;
  DWORD error = GetLastError();
  if (named) {
    const char* shown = std::getenv("QUORVELGBA_EMULATOR");
    std::fprintf(stderr,
                 "QuorvelGBA: cannot start the emulator '%s' that QUORVELGBA_EMULATOR names "
                 "(ShellExecuteEx: error %lu)\n",
                 visible(shown != nullptr ? shown : "").c_str(), error);
  } else if (error == ERROR_NO_ASSOCIATION ||
             reinterpret_cast<INT_PTR>(start.hInstApp) == SE_ERR_NOASSOC) {
    std::fprintf(stderr,
                 "QuorvelGBA: no emulator to start %s in: no program is set to open .gba "
                 "files; choose one for them, or set QUORVELGBA_EMULATOR to the emulator's "
                 "program\n",
                 rom);
  } else {
    std::fprintf(stderr, "QuorvelGBA: cannot open %s in an emulator (ShellExecuteEx: error %lu)\n",
                 rom, error);
  }
  std::fflush(stderr);
  return false;
}

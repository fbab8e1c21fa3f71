// QuorvelGBA project - holding the project folder for one run: a named mutex per folder.
#include "project/project.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The folder's full path, as one name for every way of naming it: the final path resolves
// links, junctions and short names; the full path is the fall-back.
std::wstring folderpath() {
  std::wstring path(32768, L'\0');
  HANDLE folder = CreateFileW(L".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  DWORD size = 0;
  if (folder != INVALID_HANDLE_VALUE) {
    size = GetFinalPathNameByHandleW(folder, path.data(), static_cast<DWORD>(path.size()),
                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(folder);
  }
  if (size == 0 || size >= path.size()) {
    size = GetFullPathNameW(L".", static_cast<DWORD>(path.size()), path.data(), nullptr);
  }
  if (size == 0 || size >= path.size()) return {};
  path.resize(size);
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    path.replace(0, 8, L"\\\\");
  } else if (path.rfind(L"\\\\?\\", 0) == 0) {
    path.erase(0, 4);
  }
  return path;
}

// The mutex for a folder: its path upper-cased as the file system compares names, with
// the backslashes that a name below Local\ may not hold turned into slashes, which no
// file name holds. A path too long for a name is stood for by its FNV-1a hash.
std::wstring mutexname(std::wstring path) {
  if (!path.empty()) {
    std::wstring upper(path.size(), L'\0');
    int size =
        LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, path.data(), static_cast<int>(path.size()),
                     upper.data(), static_cast<int>(upper.size()));
    if (size > 0) path.assign(upper.data(), static_cast<std::size_t>(size));
  }
  for (wchar_t& c : path) {
    if (c == L'\\') c = L'/';
  }
  std::wstring name = L"Local\\QuorvelGBA-folder:";
  if (name.size() + path.size() < MAX_PATH) return name + path;
  std::uint64_t hash = 14695981039346656037ull;
  for (wchar_t c : path) {
    hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
  }
  wchar_t hex[17];
  for (int i = 0; i < 16; ++i) hex[i] = L"0123456789abcdef"[(hash >> (60 - 4 * i)) & 0xF];
  hex[16] = L'\0';
  return name + L"hash:" + hex;
}

}  // namespace

void lockfolder() {
  std::wstring path = folderpath();
  if (path.empty()) {
    std::fprintf(stderr,
                 "QuorvelGBA: cannot hold this folder for this run (no full path: "
                 "error %lu)\n",
                 GetLastError());
    return;
  }
  // Not inheritable, so cmd.exe and the toolchain never hold it; the handle stays open and
  // the mutex owned until the process ends, when Windows releases it.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexname(path).c_str());
  if (mutex == nullptr) {
    std::fprintf(stderr,
                 "QuorvelGBA: cannot hold this folder for this run (CreateMutex: "
                 "error %lu)\n",
                 GetLastError());
    return;
  }
  DWORD got = WaitForSingleObject(mutex, 0);
  if (got == WAIT_TIMEOUT) {
    // The C runtime buffers a redirected stderr: the line must be out before the wait.
    std::fputs("QuorvelGBA: another run is building in this folder; waiting for it to finish\n",
               stderr);
    std::fflush(stderr);
    got = WaitForSingleObject(mutex, INFINITE);
  }
  // An abandoned mutex is owned all the same: the run that held it has ended.
  if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) {
    std::fprintf(stderr,
                 "QuorvelGBA: cannot hold this folder for this run "
                 "(WaitForSingleObject: error %lu)\n",
                 GetLastError());
  }
}

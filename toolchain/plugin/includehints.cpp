// QuorvelGBA toolchain - GCC plugin for GBA sources: a hint after a missing header's error.
//
// After GCC's fatal error for a header that no search finds, one line says where it is
// near the including file (include/, inc/ and other subfolders, then the parent's include/
// and inc/; never the parent itself or a sibling project), or which GBA library it belongs
// to; the manual page lists the lines. Printed when the compiler exits, and only after a
// fatal error, so a failed __has_include of a good compile leaves none.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gcc-plugin.h"
#include "cpplib.h"
#include "diagnostic.h"

#include "gbaplugin.h"
#include "shownames.h"
#include "includes.h"

namespace {

missing_header_cb nextmissing;
// The line to print if the compile stops on a fatal error: the last missing header's.
std::string hint;

// Well-known GBA libraries by their headers: whole names, and prefixes that only a
// library's headers use. Drive C has part of tonc and libgba (tonc.h, gba.h and the module
// headers they include, which are found and so never get here): the hint for a missing
// header of theirs names the library and says so.
struct library {
  const char* name;  // "" for the libraries drive C has nothing of
  const char* main;  // the header that includes what drive C has of it
  std::vector<const char*> headers;
  std::vector<const char*> prefixes;
};
const library libraries[] = {
    {"tonc", "tonc.h", {"tonc.h"}, {"tonc_"}},
    {"libgba",
     "gba.h",
     {"gba.h",       "gba_affine.h",  "gba_base.h",        "gba_compression.h", "gba_console.h",
      "gba_dma.h",   "gba_input.h",   "gba_interrupt.h",   "gba_multiboot.h",   "gba_sio.h",
      "gba_sound.h", "gba_sprites.h", "gba_systemcalls.h", "gba_timers.h",      "gba_types.h",
      "gba_video.h", "mappy.h",       "BoyScout.h",        "xcomms.h",          "pcx.h",
      "mbv2lib.h",   "erapi.h"},
     {}},
    {"", "", {"mygba.h", "maxmod.h", "mm_types.h", "AAS.h", "gbfs.h", "krawall.h"}, {}},
};

// The library whose header `name` is, or nullptr.
const library* librarysheader(const std::string& name) {
  for (const library& lib : libraries) {
    for (const char* header : lib.headers) {
      if (strcasecmp(name.c_str(), header) == 0) {
        return &lib;
      }
    }
    for (const char* prefix : lib.prefixes) {
      if (strncasecmp(name.c_str(), prefix, strlen(prefix)) == 0) {
        return &lib;
      }
    }
  }
  return nullptr;
}

// The subfolders of `folder` ("" is the current one), in name order.
std::vector<std::string> subfolders(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != ".." && isfolder(folder + name)) {
        names.push_back(name);
      }
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whether `folder` holds `parts` (a header's path, split at its slashes), each part
// matched exactly or else without case.
bool holds(std::string folder, const std::vector<std::string>& parts) {
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::string exact = folder + parts[i];
    if (last ? isfile(exact) : isfolder(exact)) {
      folder = exact + "/";
      continue;
    }
    std::string match;
    if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
      while (dirent* entry = readdir(dir)) {
        std::string path = folder + entry->d_name;
        if (strcasecmp(entry->d_name, parts[i].c_str()) == 0 &&
            (last ? isfile(path) : isfolder(path))) {
          match = path;
          break;
        }
      }
      closedir(dir);
    }
    if (match.empty()) {
      return false;
    }
    folder = match + "/";
  }
  return true;
}

// Whether `path` is the root or a folder of the system: one directly under the root (/usr,
// /home, /tmp) or anywhere in the system's own trees.
bool systemfolder(const std::string& path) {
  char* real = realpath(path.empty() ? "." : path.c_str(), nullptr);
  if (!real) {
    return true;
  }
  std::string folder = real;
  free(real);
  if (folder.rfind('/') == 0) {
    return true;
  }
  static const char* const trees[] = {"/usr/",  "/etc/", "/opt/", "/var/lib/", "/lib/",
                                      "/proc/", "/sys/", "/dev/", "/run/",     "/boot/"};
  for (const char* tree : trees) {
    if (folder.compare(0, strlen(tree), tree) == 0) {
      return true;
    }
  }
  return false;
}

// The folder near `home` (the including file's folder, "" or ending in '/') that holds
// the header, as a path from `home`; empty when none does.
std::string nearfolder(const std::string& home, const std::vector<std::string>& parts) {
  std::vector<std::string> near = {"include", "inc"};
  for (const std::string& sub : subfolders(home)) {
    if (sub != "include" && sub != "inc") {
      near.push_back(sub);
    }
  }
  // The project's header folders of the parent, only when the parent is the user's (never
  // the root or a system folder, whose headers are the host's); never the parent itself nor
  // a sibling folder: those hold other projects, whose headers are not this one's.
  if (!systemfolder(home + "..")) {
    near.insert(near.end(), {"../include", "../inc"});
  }
  for (const std::string& folder : near) {
    if (isfolder(home + folder) && holds(home + folder + "/", parts)) {
      return folder;
    }
  }
  return "";
}

void printhint() {
  if (!hint.empty() && global_dc && diagnostic_kind_count(global_dc, DK_FATAL) > 0) {
    fprintf(stderr, "%s\n", hint.c_str());
    fflush(stderr);
  }
}

const char* missingheader(cpp_reader* reader, const char* header, cpp_dir** dir) {
  if (nextmissing) {
    if (const char* found = nextmissing(reader, header, dir)) {
      return found;
    }
  }
  std::vector<std::string> parts = headerparts(header);
  parts.erase(std::remove(parts.begin(), parts.end(), "."), parts.end());
  if (parts.empty() || header[0] == '/') {
    return nullptr;
  }
  std::string includer = includingfile(reader);
  // The main input itself (main.c not there) is no header: the compile's own error says it.
  if (includer.empty()) {
    hint.clear();
    return nullptr;
  }
  size_t slash = includer.rfind('/');
  std::string home = slash == std::string::npos ? "" : includer.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? includer : includer.substr(slash + 1);
  // An angled include does not look in the including file's folder: the header is found
  // there only when included in quotes, which a name with a quote cannot be.
  const std::string name = visible(header);
  std::string quoted = std::string(" and write #include \"") + header + "\"";
  bool angled = includeangled();
  std::string folder = nearfolder(home, parts);
  if (angled && includable(header) && holds(home, parts)) {
    hint = name + " is beside " + visible(file) + ": write #include \"" + header + "\"";
  } else if (!folder.empty()) {
    hint = name + " is in " + visible(folder) + ": copy it beside " + visible(file) +
           (angled && includable(header) ? quoted : "");
  } else if (const library* lib = librarysheader(parts.back())) {
    hint = name + (*lib->name ? std::string(" belongs to ") + lib->name +
                                    ", of which this toolchain has only part: " + lib->main +
                                    " and the headers it includes"
                              : std::string(" belongs to a library this toolchain does not have"));
  } else {
    hint.clear();
  }
  return nullptr;
}

}  // namespace

void registerincludehints(const char*) {
  cpp_callbacks* callbacks = preprocessorcallbacks();
  if (!callbacks) {
    return;
  }
  nextmissing = callbacks->missing_header;
  callbacks->missing_header = missingheader;
  // GCC exits straight after a fatal error's "compilation terminated.".
  atexit(printhint);
}

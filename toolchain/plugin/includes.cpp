// QuorvelGBA toolchain - GCC plugin for GBA sources: includes found as on Windows.
//
// Sources written on Windows include "gfx\logo.h" and "Sprites.h" for a file named
// sprites.h, or <GBA.H> for drive C's gba.h; Windows takes a backslash as a folder
// separator and ignores case. GCC looks names up literally. When its own search has found
// nothing, the preprocessor asks this fallback, which searches the folders a quoted include
// searches (the including file's folder, then -iquote and -I folders) and then, for either
// kind of include, those an angled include searches (-I, -isystem, and the compiler's own,
// drive C's library headers among them), with backslashes read as slashes and, where no
// file has the exact name, for a name that differs only in case. The first folder with a
// match decides; a second match there is an error that names both files. The file found
// is used under its real path, so messages and nested includes name the real file, and
// one found in a system folder is a system header as GCC's own search would make it.
// The preprocessor hooks and file tests that the missing header's hint uses too are here,
// declared in includes.h.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "gcc-plugin.h"
#include "cpplib.h"
#include "opts.h"
#include "toplev.h"
#include "incpath.h"

#include "names/casenames.h"
#include "gbaplugin.h"
#include "includes.h"

// The C family front ends' preprocessor. Weak, so that the plugin also loads into
// compilers that have none (lto1); there it is null and the fallback is not installed.
extern cpp_reader* parse_in __attribute__((weak));

namespace {

typedef void (*includecallback)(cpp_reader*, location_t, const unsigned char*, const char*, int,
                                const cpp_token**);

includecallback nextinclude;
missing_header_cb nextmissing;
// Whether the #include being processed names its file in angle brackets, and its line.
bool angled;
location_t includeline;

void oninclude(cpp_reader* reader, location_t where, const unsigned char* directive,
               const char* name, int angle, const cpp_token** comments) {
  angled = angle != 0;
  includeline = where;
  if (nextinclude) {
    nextinclude(reader, where, directive, name, angle, comments);
  }
}

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) {
    return name;
  }
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool isa(const std::string& path, bool file) { return file ? isfile(path) : isfolder(path); }

// Collects into `found` (up to two) the paths under `folder` that spell `parts[i..]`,
// each part taken exactly when it exists so and else in any case.
void resolve(const std::string& folder, const std::vector<std::string>& parts, size_t i,
             std::vector<std::string>& found) {
  if (found.size() >= 2) {
    return;
  }
  if (i == parts.size()) {
    found.push_back(folder);
    return;
  }
  bool last = i + 1 == parts.size();
  const std::string& part = parts[i];
  std::string exact = join(folder, part);
  if (part == "." || part == ".." || isa(exact, last)) {
    resolve(exact, parts, i + 1, found);
    return;
  }
  for (const std::string& name : casenames(folder, part)) {
    std::string path = join(folder, name);
    if (isa(path, last)) {
      resolve(path, parts, i + 1, found);
    }
  }
}

// The folders a quoted include searches, in order.
std::vector<std::string> quotefolders(cpp_reader* reader) {
  std::vector<std::string> folders;
  std::string includer = includingfile(reader);
  size_t slash = includer.rfind('/');
  folders.push_back(slash == std::string::npos ? "" : includer.substr(0, slash + 1));
  for (unsigned i = 0; i < save_decoded_options_count; ++i) {
    const cl_decoded_option& option = save_decoded_options[i];
    if (option.opt_index == OPT_iquote && option.arg) {
      folders.push_back(option.arg);
    }
  }
  for (unsigned i = 0; i < save_decoded_options_count; ++i) {
    const cl_decoded_option& option = save_decoded_options[i];
    if (option.opt_index == OPT_I && option.arg) {
      folders.push_back(option.arg);
    }
  }
  return folders;
}

const char* missingheader(cpp_reader* reader, const char* header, cpp_dir** dir) {
  cpp_buffer* buffer = cpp_get_buffer(reader);
  _cpp_file* includer = buffer ? cpp_get_file(buffer) : nullptr;
  cpp_dir* includerdir = includer ? cpp_get_dir(includer) : nullptr;
  if (!includerdir || header[0] == '/') {
    return nextmissing ? nextmissing(reader, header, dir) : nullptr;
  }
  std::vector<std::string> parts = headerparts(header);
  if (parts.empty()) {
    return nullptr;
  }
  // Each folder with the cpp_dir a file found there belongs to.
  std::vector<std::pair<std::string, cpp_dir*>> folders;
  if (!angled) {
    for (const std::string& folder : quotefolders(reader)) {
      folders.emplace_back(folder, includerdir);
    }
  }
  for (cpp_dir* bracket = get_added_cpp_dirs(INC_BRACKET); bracket; bracket = bracket->next) {
    folders.emplace_back(bracket->name, bracket);
  }
  for (const auto& [folder, owner] : folders) {
    std::vector<std::string> found;
    resolve(folder, parts, 0, found);
    if (found.size() == 1) {
      *dir = owner;
      note(includeline, "%qs found as %qs", header, found[0].c_str());
      return xstrdup(found[0].c_str());
    }
    if (found.size() > 1) {
      cpp_error_with_line(reader, CPP_DL_ERROR, includeline, 0,
                          "two files match \"%s\" when case is ignored: %s and %s", header,
                          found[0].c_str(), found[1].c_str());
      return nullptr;
    }
  }
  return nextmissing ? nextmissing(reader, header, dir) : nullptr;
}

}  // namespace

cpp_callbacks* preprocessorcallbacks() {
  if (&parse_in == nullptr || parse_in == nullptr) {
    return nullptr;
  }
  cpp_callbacks* callbacks = cpp_get_callbacks(parse_in);
  if (callbacks->include != oninclude) {
    nextinclude = callbacks->include;
    callbacks->include = oninclude;
  }
  return callbacks;
}

bool includeangled() { return angled; }

std::string includingfile(cpp_reader* reader) {
  if (cpp_buffer* buffer = cpp_get_buffer(reader)) {
    _cpp_file* file = cpp_get_file(buffer);
    if (const char* path = file ? cpp_get_path(file) : nullptr) {
      return path;
    }
  }
  return "";
}

std::vector<std::string> headerparts(const char* header) {
  std::vector<std::string> parts;
  std::string part;
  for (const char* c = header;; ++c) {
    if (*c == '\\' || *c == '/' || *c == '\0') {
      if (!part.empty()) {
        parts.push_back(part);
      }
      part.clear();
      if (*c == '\0') {
        break;
      }
    } else {
      part += *c;
    }
  }
  return parts;
}

bool isfile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isfolder(const std::string& path) {
  struct stat st;
  return stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void registerincludes(const char*) {
  cpp_callbacks* callbacks = preprocessorcallbacks();
  if (!callbacks) {
    return;
  }
  nextmissing = callbacks->missing_header;
  callbacks->missing_header = missingheader;
}

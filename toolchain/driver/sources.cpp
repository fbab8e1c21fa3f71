// QuorvelGBA toolchain - compiles the project's sources that define what the link of main.o
// misses, into a temporary folder, and links them too.
#include "sources.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "cdefs.h"
#include "elf32.h"
#include "files.h"
#include "listed.h"
#include "names/casenames.h"
#include "sourcescan.h"

namespace sources {

// Bounds of the search: a project's sources are a few dozen files of a few hundred KiB.
constexpr int maxdepth = 6;
constexpr std::size_t maxfiles = 256;
constexpr std::size_t maxnames = 10000;  // names looked at, in all the folders
constexpr off_t maxbytes = 4 << 20;
constexpr std::size_t maxlines = 3;
constexpr unsigned symbolfile = 4;          // STT_FILE
constexpr unsigned symbolsection = 3;       // STT_SECTION
constexpr uint16_t sectioncommon = 0xFFF2;  // SHN_COMMON

struct candidate {
  std::string shown;  // its path from main.c's folder, as messages name it
  std::string path;   // its path from the current folder
  dev_t device = 0;
  ino_t inode = 0;
  bool read = false, tried = false, ok = false, added = false, unmade = false;
  std::string text, object, error;
  std::set<std::string> defines, strong, textdefines;
  std::vector<std::string> wanted;  // the missing symbols it was added for
};

namespace {

std::string folderof(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameof(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string join(const std::string& folder, const std::string& name) {
  return folder == "." ? name : folder + "/" + name;
}

bool lowerends(const std::string& name, const char* end) {
  const std::size_t n = std::strlen(end);
  return name.size() > n && strcasecmp(name.c_str() + name.size() - n, end) == 0;
}

// .c, .s and .S (and DOS's .C, compiled as C).
bool sourcename(const std::string& name) { return lowerends(name, ".c") || lowerends(name, ".s"); }
bool assembly(const std::string& name) { return lowerends(name, ".s"); }

// Whether a name can be said in a line as it is: no control bytes.
bool sayable(const std::string& name) {
  for (const char ch : name)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return false;
  return true;
}

bool smallfile(const std::string& path, struct stat& info) {
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxbytes;
}

std::string readtext(const std::string& path) {
  std::vector<unsigned char> bytes;
  std::string error;
  if (!readwhole(path, bytes, error)) return "";
  return std::string(bytes.begin(), bytes.end());
}

// The names of `folder`, sorted; hidden ones left out. At most `budget` of them, which
// they are taken from.
std::vector<std::string> entries(const std::string& folder, std::size_t& budget) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (budget > 0) {
      const dirent* entry = readdir(dir);
      if (!entry) break;
      --budget;
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The sources of `folder` and its subfolders (not through links to folders), as `shown`
// prefixes them; a folder too big to be a project's is read only in part.
void gather(const std::string& folder, const std::string& shown, int depth,
            std::vector<std::unique_ptr<candidate>>& found, std::size_t& budget) {
  for (const std::string& name : entries(folder, budget)) {
    if (found.size() == maxfiles) return;
    const std::string path = join(folder, name), seen = shown.empty() ? name : shown + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      if (depth < maxdepth) gather(path, seen, depth + 1, found, budget);
    } else if (sourcename(name) && sayable(seen) && smallfile(path, info)) {
      auto c = std::make_unique<candidate>();
      c->shown = seen;
      c->path = path;
      c->device = info.st_dev;
      c->inode = info.st_ino;
      found.push_back(std::move(c));
    }
  }
}

// The file `name` names from `folder` as Windows finds it: exactly, else its last part
// without case.
std::string findinclude(const std::string& folder, std::string name) {
  for (char& ch : name)
    if (ch == '\\') ch = '/';
  const std::string path = name[0] == '/' ? name : join(folder, name);
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return path;
  const std::vector<std::string> variants = casenames(folderof(path), nameof(path));
  return variants.empty() ? "" : join(folderof(path), variants[0]);
}

// The files `source` pulls in with quoted includes, and the files those pull in, as device
// and inode.
void includedby(const std::string& source, int depth, std::set<std::pair<dev_t, ino_t>>& files) {
  struct stat info;
  if (depth > 8 || !smallfile(source, info)) return;
  std::istringstream lines(readtext(source));
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') continue;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) continue;
    const std::size_t open = line.find('"', i + 7);
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos || close == open + 1) continue;
    const std::string path = findinclude(folderof(source), line.substr(open + 1, close - open - 1));
    if (path.empty() || stat(path.c_str(), &info) != 0) continue;
    if (files.insert({info.st_dev, info.st_ino}).second) includedby(path, depth + 1, files);
  }
}

// The global definitions of an object: all, and the strong ones two objects may not share.
void definitions(const elffile& object, std::set<std::string>& all, std::set<std::string>* strong) {
  for (const elfsymbol& s : object.symbols) {
    if (s.section == 0 || s.binding == 0 || s.type == symbolfile || s.type == symbolsection)
      continue;
    all.insert(s.name);
    if (strong && s.binding == 1 && s.section != sectioncommon) strong->insert(s.name);
  }
}

// What puts the code of an object into IWRAM: its code sections renamed to ones the linker
// script places there, as a source named *.iwram.c asks.
std::vector<std::string> iwramsections(const std::string& object) {
  return {"arm-none-eabi-objcopy",
          "--rename-section",
          ".text=.iwram_code",
          "--rename-section",
          ".text.startup=.iwram.startup",
          "--rename-section",
          ".text.hot=.iwram.hot",
          "--rename-section",
          ".text.unlikely=.iwram.unlikely",
          object};
}

// The support folder drive C's gcc named to the link, from the options gcc hands collect2.
std::string supportfolder() {
  const char* options = std::getenv("COLLECT_GCC_OPTIONS");
  static const std::string option = "'--gba-support=";
  const std::string text = options ? options : "";
  const std::size_t at = text.rfind(option);
  if (at == std::string::npos) return "";
  const std::size_t end = text.find('\'', at + option.size());
  return end == std::string::npos ? "" : text.substr(at + option.size(), end - at - option.size());
}

bool partial(const std::string& a) {
  return a == "-r" || a == "-i" || a == "-Ur" || a == "--relocatable";
}

}  // namespace

project::project(const std::vector<std::string>& args) {
  const std::string support = supportfolder();
  if (support.empty()) return;
  gcc_ = support + "/../../bin/gcc";
  if (access(gcc_.c_str(), X_OK) != 0) return;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (partial(args[i])) return;
    if (mainat_ == 0 && args[i][0] != '-' && strcasecmp(nameof(args[i]).c_str(), "main.o") == 0 &&
        args[i - 1] != "-o")
      mainat_ = i;
  }
  if (mainat_ == 0) return;
  const std::string object = args[mainat_];
  std::vector<unsigned char> bytes;
  elffile elf;
  std::string error;
  if (!readwhole(object, bytes, error) || !readelf(bytes, elf, error)) return;
  root_ = folderof(object);
  std::string source = "main.c";
  for (const elfsymbol& s : elf.symbols)
    if (s.type == symbolfile && !s.name.empty()) source = s.name;
  mainsource_ = source.find('/') == std::string::npos ? join(root_, source) : source;
  for (const elfsection& s : elf.sections)
    if (s.name == ".debug_info") debug_ = true;
  std::set<std::string> all;
  definitions(elf, all, &linked_);
  for (const std::string& name : linked_) definedby_[name] = nameof(mainsource_);
  // What the link's other objects define (start-up code, objects of the user's) is had too.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (i == mainat_ || args[i][0] == '-' || args[i - 1] == "-o" || !lowerends(args[i], ".o"))
      continue;
    elffile other;
    std::set<std::string> strong;
    if (!readwhole(args[i], bytes, error) || !readelf(bytes, other, error)) continue;
    definitions(other, all, &strong);
    for (const std::string& name : strong)
      if (linked_.insert(name).second) definedby_[name] = nameof(args[i]);
  }
  active_ = true;
}

project::~project() {
  if (temp_.empty()) return;
  // Every file, hidden ones too: the objects and whatever a failed tool left.
  if (DIR* dir = opendir(temp_.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        unlink((temp_ + "/" + entry->d_name).c_str());
    closedir(dir);
  }
  rmdir(temp_.c_str());
}

std::string project::scratch() {
  if (temp_.empty() && scratcherror_.empty()) {
    const char* dir = std::getenv("TMPDIR");
    const std::string folder = dir && *dir ? dir : "/tmp";
    std::string name = folder + "/quorvelgba-sources.XXXXXX";
    if (mkdtemp(&name[0]))
      temp_ = name;
    else
      scratcherror_ = folder + ": " + std::strerror(errno);
  }
  return temp_;
}

bool project::compile(candidate& c) {
  if (c.tried) return c.ok;
  c.tried = true;
  const std::string folder = scratch();
  if (folder.empty()) {
    c.error = "no temporary folder could be made for its object in " + scratcherror_;
    c.unmade = true;
    c.textdefines = assembly(c.shown) ? asmdefinitions(c.text) : filescopedefinitions(c.text);
    return false;
  }
  c.object = folder + "/" + std::to_string(++objects_) + ".o";
  std::vector<std::string> command = {gcc_, "-c", "-O3", "-mthumb-interwork"};
  if (debug_) command.push_back("-g");
  if (!assembly(c.shown) && c.shown.back() == 'C') command.insert(command.end(), {"-x", "c"});
  const bool fast = lowerends(c.shown, ".iwram.c");
  if (fast) command.push_back("-marm");
  command.insert(command.end(), {c.path, "-o", c.object});
  output::result r = output::run(command, true);
  if (r.status == 0 && fast) r = output::run(iwramsections(c.object), true);
  std::vector<unsigned char> bytes;
  elffile elf;
  std::string error;
  if (r.status == 0 && readwhole(c.object, bytes, error) && readelf(bytes, elf, error)) {
    definitions(elf, c.defines, &c.strong);
    c.ok = true;
    return true;
  }
  // The compiler's or the assembler's first error says why, else its first line; the text
  // says what the source would define.
  std::istringstream lines(r.err);
  std::string line;
  bool said = false;
  while (!said && std::getline(lines, line)) {
    said = line.find("error: ") != std::string::npos || line.find("Error: ") != std::string::npos;
    if (said || c.error.empty()) c.error = line;
  }
  c.textdefines = assembly(c.shown) ? asmdefinitions(c.text) : filescopedefinitions(c.text);
  return false;
}

output::result project::complete(
    std::vector<std::string>& args, const output::result& first,
    const std::function<output::result(const std::vector<std::string>&)>& link) {
  if (!active_ || first.status == 0 || first.signal) return first;
  std::vector<std::string> missing = missingsymbols(first.err);
  if (missing.empty()) return first;
  searched_ = true;
  std::size_t budget = maxnames;
  gather(root_, "", 0, candidates_, budget);
  // What main.c already includes is in main.o: compiling it again would define it twice.
  std::set<std::pair<dev_t, ino_t>> included;
  struct stat info;
  if (stat(mainsource_.c_str(), &info) == 0) included.insert({info.st_dev, info.st_ino});
  includedby(mainsource_, 0, included);
  for (auto& c : candidates_)
    if (included.count({c->device, c->inode})) c->added = true;

  output::result r = first;
  for (;;) {
    const std::vector<std::string> objects = takeround(missing);
    if (objects.empty()) break;
    args.insert(args.begin() + mainat_ + 1, objects.begin(), objects.end());
    mainat_ += objects.size();
    r = link(args);
    if (r.status == 0 || r.signal) break;
    missing = missingsymbols(r.err);
    if (missing.empty()) break;
  }
  return r;
}

std::vector<std::string> project::takeround(const std::vector<std::string>& missing) {
  reasons_.clear();
  std::vector<candidate*> chosen;
  for (const std::string& symbol : missing) {
    std::vector<candidate*> definers;
    for (auto& c : candidates_) {
      if (c->added) continue;
      if (!c->read) {
        c->text = readtext(c->path);
        c->read = true;
      }
      if (!mentions(c->text, symbol)) continue;
      const bool ok = compile(*c);
      if ((ok ? c->defines : c->textdefines).count(symbol)) definers.push_back(c.get());
    }
    // A definer that would define twice what the link holds is not one to choose from.
    std::vector<candidate*> viable;
    std::string clash;
    candidate* clashing = nullptr;
    for (candidate* c : definers) {
      std::string twice;
      for (const std::string& name : c->strong)
        if (linked_.count(name) && (twice.empty() || name == "main")) twice = name;
      if (twice.empty() || std::find(chosen.begin(), chosen.end(), c) != chosen.end()) {
        viable.push_back(c);
      } else if (!clashing) {
        clashing = c;
        clash = twice;
      }
    }
    const std::string head = "`" + symbol + "` is defined in ";
    if (viable.size() == 1 && viable[0]->ok) {
      candidate* c = viable[0];
      if (std::find(chosen.begin(), chosen.end(), c) == chosen.end()) {
        chosen.push_back(c);
        for (const std::string& name : c->strong) {
          linked_.insert(name);
          definedby_.emplace(name, c->shown);
        }
      }
      c->wanted.push_back(symbol);
    } else if (viable.size() > 1) {
      std::vector<std::string> names;
      for (candidate* c : viable) names.push_back(c->shown);
      reasons_[symbol] = head + listed(names) + ": the link takes " +
                         (names.size() == 2 ? "neither" : "none of them") +
                         ", as it cannot tell which one is meant";
    } else if (viable.size() == 1) {
      const candidate* c = viable[0];
      const std::string main = nameof(mainsource_);
      // A C source written to be included needs what main.c declares before it.
      reasons_[symbol] = head + c->shown + ", which the link does not take: " +
                         (c->unmade ? c->error
                          : assembly(c->shown)
                              ? "it does not assemble (" + c->error + ")"
                              : "it does not compile on its own (" + c->error + "); `#include \"" +
                                    c->shown + "\"` in " + main + " compiles it with " + main);
    } else if (clashing) {
      const std::string& other = definedby_[clash];
      reasons_[symbol] =
          head + clashing->shown + ", which the link does not take: " +
          (clash == "main" ? "it has a main() of its own, beside " + other + "'s"
                           : "it also defines `" + clash + "`, as " + other + " does");
    }
  }
  std::vector<std::string> objects;
  for (candidate* c : chosen) {
    c->added = true;
    objects.push_back(c->object);
  }
  return objects;
}

std::string project::usernames(std::string text) const {
  for (const auto& c : candidates_) {
    if (c->object.empty()) continue;
    for (std::size_t at = text.find(c->object); at != std::string::npos;
         at = text.find(c->object, at + c->shown.size()))
      text.replace(at, c->object.size(), c->shown);
  }
  return text;
}

std::vector<std::string> project::added(const std::string& elf) const {
  std::vector<std::string> lines;
  for (const auto& c : candidates_)
    if (!c->wanted.empty())
      lines.push_back(elf + ": " + c->shown + " compiled too, for " + listed(c->wanted) + "\n");
  return lines;
}

std::vector<std::string> project::hints(const std::string& messages) const {
  std::vector<std::string> lines;
  const std::vector<std::string> missing = missingsymbols(messages);
  std::vector<std::unique_ptr<candidate>> data;
  bool looked = false;
  for (const std::string& symbol : missing) {
    if (lines.size() == maxlines) break;
    const auto reason = reasons_.find(symbol);
    if (reason != reasons_.end()) {
      lines.push_back(reason->second + "\n");
      continue;
    }
    // Data kept in folders beside the project: named, never compiled on a guess.
    if (!looked) {
      looked = true;
      std::size_t budget = maxnames;
      const std::string parent = join(root_, "..");
      struct stat self, up, info;
      const bool root = stat(root_.c_str(), &self) == 0 && stat(parent.c_str(), &up) == 0 &&
                        self.st_dev == up.st_dev && self.st_ino == up.st_ino;
      for (const std::string& name : root ? std::vector<std::string>{} : entries(parent, budget)) {
        const std::string folder = join(parent, name);
        if (!datafolder(name) || lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            (info.st_dev == self.st_dev && info.st_ino == self.st_ino))
          continue;
        gather(folder, "../" + name, maxdepth - 1, data, budget);
      }
    }
    for (auto& c : data) {
      if (!c->read) {
        c->text = readtext(c->path);
        c->textdefines =
            assembly(c->shown) ? asmdefinitions(c->text) : filescopedefinitions(c->text);
        c->read = true;
      }
      if (!c->textdefines.count(symbol)) continue;
      const std::string main = nameof(mainsource_);
      lines.push_back(
          "`" + symbol + "` is defined in " + c->shown +
          ", beside this project, which is not compiled on a guess: copy it beside " + main +
          (assembly(c->shown) ? "" : ", or `#include \"" + c->shown + "\"` in " + main) + "\n");
      break;
    }
  }
  return lines;
}

}  // namespace sources

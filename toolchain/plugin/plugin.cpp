// QuorvelGBA toolchain - GCC plugin for GBA sources: entry point, the table of its parts,
// and its options.
//
// bin/gcc loads this plugin into every compile. It checks that it was built against the
// compiler that loads it, reads its options, then registers the parts that are on. What
// each part does is told in the manual page (doc/quorvelgba.1.scd, THE COMPILER PLUGIN).
#include <cstdarg>
#include <cstring>
#include <string>

#include "gcc-plugin.h"
#include "plugin-version.h"
#include "diagnostic-core.h"
#include "tree.h"
#include "stringpool.h"
#include "cgraph.h"
#include "tree-pass.h"

#include "gbaplugin.h"

// GCC loads only plugins that declare themselves under a GPL-compatible licence.
int plugin_is_GPL_compatible;

namespace {

// One part of the plugin: its name in disable=PART, what it does (for the option help),
// and how it is registered.
struct partinfo {
  part which;
  const char* name;
  const char* description;
  void (*registerpart)(const char* pluginname);
};

// In the order of `part`, which is also the order of registration: the missing header's
// hint comes after the Windows-style lookup, which it asks first.
constexpr partinfo parts[] = {
    {part::hardware, "volatile",
     "hardware accesses are volatile, an I/O register store is a memory barrier",
     registerhardwarepass},
    {part::loops, "loops", "delay loops keep their iterations, wait loops re-read memory",
     registerdelayloops},
    {part::sections, "sections", "variables may share the code sections .iwram and .ewram",
     registersections},
    {part::includes, "includes", "includes are found as on Windows", registerincludes},
    {part::formats, "printf",
     "printf and scanf calls that need no floating point use the "
     "integer formatter",
     registerprintf},
    {part::hints, "hints", "a missing header's error says where the header is",
     registerincludehints},
    {part::copies, "copies", "copies and fills of hardware memory use the widths it takes",
     registerhardwarecopies},
};
const size_t partcount = sizeof parts / sizeof parts[0];
static_assert(partcount == static_cast<size_t>(part::copies) + 1, "a row for every part");

constexpr bool inorder(size_t i = 0) {
  return i == partcount || (static_cast<size_t>(parts[i].which) == i && inorder(i + 1));
}
static_assert(inorder(), "the rows in the order of `part`");

bool disabled[partcount];
bool verbosenotes;

// "volatile, loops, ... and printf", for messages.
std::string partlist() {
  std::string list;
  for (size_t i = 0; i < partcount; ++i) {
    list += i == 0 ? "" : i + 1 == partcount ? " and " : ", ";
    list += parts[i].name;
  }
  return list;
}

// Reads one -fplugin-arg-NAME-KEY[=VALUE]; false, after an error naming it, if it is not
// an option of this plugin.
bool readoption(const char* name, const plugin_argument& arg) {
  if (strcmp(arg.key, "verbose") == 0 && !arg.value) {
    verbosenotes = true;
    return true;
  }
  if (strcmp(arg.key, "disable") == 0 && arg.value) {
    for (size_t i = 0; i < partcount; ++i) {
      if (strcmp(arg.value, parts[i].name) == 0) {
        disabled[i] = true;
        return true;
      }
    }
    error("%<-fplugin-arg-%s-disable=%s%> names no part of the plugin; its parts are %s", name,
          arg.value, partlist().c_str());
    return false;
  }
  std::string given = std::string("-fplugin-arg-") + name + "-" + arg.key;
  if (arg.value) {
    given += std::string("=") + arg.value;
  }
  error(
      "%qs is not an option of the plugin; its options are %<-fplugin-arg-%s-disable=PART%> "
      "(PART one of %s) and %<-fplugin-arg-%s-verbose%>",
      given.c_str(), name, partlist().c_str(), name);
  return false;
}

// What `gcc --help -fplugin=...` shows of the plugin: its options and its parts.
std::string help(const char* name) {
  std::string text = std::string("-fplugin-arg-") + name +
                     "-disable=PART  turn the part PART "
                     "off; the parts are:\n";
  for (const partinfo& p : parts) {
    text +=
        std::string("  ") + p.name + std::string(10 - strlen(p.name), ' ') + p.description + "\n";
  }
  text += std::string("-fplugin-arg-") + name + "-verbose  a note at the line of every change";
  return text;
}

}  // namespace

bool enabled(part p) { return !disabled[static_cast<size_t>(p)]; }

bool verbose() { return verbosenotes; }

void note(location_t where, const char* format, ...) {
  if (!verbosenotes) {
    return;
  }
  va_list args;
  va_start(args, format);
  emit_diagnostic_valist(DK_NOTE, where, -1, format, &args);
  va_end(args);
}

tree libraryfunction(const char* name, tree like) {
  if (symtab_node* known = symtab_node::get_for_asmname(get_identifier(name))) {
    return known->decl;
  }
  tree decl = build_fn_decl(name, TREE_TYPE(like));
  TREE_NOTHROW(decl) = TREE_NOTHROW(like);
  // The call graph keeps the declaration for the rest of the compile.
  cgraph_node::get_create(decl);
  return decl;
}

pass_data gimplepass(const char* name, unsigned int required) {
  return {GIMPLE_PASS, name, OPTGROUP_NONE, TV_NONE, required, 0, 0, 0, 0};
}

int plugin_init(plugin_name_args* info, plugin_gcc_version* version) {
  if (!plugin_default_version_check(version, &gcc_version)) {
    error("plugin %s was built for GCC %s and cannot run in GCC %s", info->base_name,
          gcc_version.basever, version->basever);
    return 1;
  }
  bool understood = true;
  for (int i = 0; i < info->argc; ++i) {
    understood &= readoption(info->base_name, info->argv[i]);
  }
  // After an option error GCC compiles nothing, so nothing is registered either.
  if (!understood) {
    return 0;
  }
  static std::string helptext = help(info->base_name);
  static plugin_info about = {"1", helptext.c_str()};
  register_callback(info->base_name, PLUGIN_INFO, nullptr, &about);
  for (const partinfo& p : parts) {
    if (enabled(p.which)) {
      p.registerpart(info->base_name);
    }
  }
  return 0;
}

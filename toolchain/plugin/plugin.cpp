// QuorvelGBA toolchain - GCC plugin for GBA sources: entry point and options.
//
// bin/gcc loads this plugin into every compile. It checks that it was built against the
// compiler that loads it, reads its options, then registers its parts: hardware accesses
// (hardware.cpp), delay and wait loops (delays.cpp), data in code sections (sections.cpp),
// Windows-style quoted includes (includes.cpp), a hint after a missing header's error
// (includehints.cpp), the integer formatter for printf and scanf calls that need no more
// (printf.cpp) and copies of hardware memory kept as library calls (hardwarecopies.cpp).
//
// Options, each given as -fplugin-arg-gbaplugin-OPTION:
//   disable=PART  the part does nothing in this compile (see `partnames`)
//   verbose       every change the plugin makes is told in a note at its source line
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

// The name of each part in disable=PART, in the order of `part`.
const char* const partnames[] = {"volatile", "loops", "sections", "includes",
                                 "printf",   "hints", "copies"};
const size_t partcount = sizeof partnames / sizeof partnames[0];
static_assert(partcount == static_cast<size_t>(part::copies) + 1, "a name for every part");

bool disabled[partcount];
bool verbosenotes;

// "volatile, loops, ... and printf", for messages.
std::string partlist() {
  std::string list;
  for (size_t i = 0; i < partcount; ++i) {
    list += i == 0 ? "" : i + 1 == partcount ? " and " : ", ";
    list += partnames[i];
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
      if (strcmp(arg.value, partnames[i]) == 0) {
        disabled[i] = true;
        return true;
      }
    }
    error("%<-fplugin-arg-%s-disable=%s%> names no part of the plugin; its parts are %s",
          name, arg.value, partlist().c_str());
    return false;
  }
  std::string given = std::string("-fplugin-arg-") + name + "-" + arg.key;
  if (arg.value) {
    given += std::string("=") + arg.value;
  }
  error("%qs is not an option of the plugin; its options are %<-fplugin-arg-%s-disable=PART%> "
        "(PART one of %s) and %<-fplugin-arg-%s-verbose%>",
        given.c_str(), name, partlist().c_str(), name);
  return false;
}

}  // namespace

bool enabled(part p) {
  return !disabled[static_cast<size_t>(p)];
}

bool verbose() {
  return verbosenotes;
}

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
  static plugin_info about = {"1", "GBA hardware semantics for old GBA sources"};
  register_callback(info->base_name, PLUGIN_INFO, nullptr, &about);
  if (enabled(part::hardware)) {
    registerhardwarepass(info->base_name);
  }
  if (enabled(part::loops)) {
    registerdelayloops(info->base_name);
  }
  if (enabled(part::sections)) {
    registersections(info->base_name);
  }
  if (enabled(part::includes)) {
    registerincludes(info->base_name);
  }
  // After the Windows-style lookup, which it asks first.
  if (enabled(part::hints)) {
    registerincludehints(info->base_name);
  }
  if (enabled(part::formats)) {
    registerprintf(info->base_name);
  }
  if (enabled(part::copies)) {
    registerhardwarecopies(info->base_name);
  }
  return 0;
}

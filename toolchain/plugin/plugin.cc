// QuorvelGBA toolchain - GCC plugin for GBA sources: entry point.
//
// bin/gcc loads this plugin into every compile. It checks that it was built against the
// compiler that loads it, then registers its parts: hardware accesses (hardware.cc), empty
// loops (delays.cc), data in code sections (sections.cc), Windows-style quoted includes
// (includes.cc), a hint after a missing header's error (includehints.cc) and the integer
// formatter for printf and scanf calls that need no more (printf.cc).
#include "gcc-plugin.h"
#include "plugin-version.h"
#include "diagnostic-core.h"

#include "gbaplugin.h"

// GCC loads only plugins that declare themselves under a GPL-compatible licence.
int plugin_is_GPL_compatible;

int plugin_init(plugin_name_args* info, plugin_gcc_version* version) {
  if (!plugin_default_version_check(version, &gcc_version)) {
    error("plugin %s was built for GCC %s and cannot run in GCC %s", info->base_name,
          gcc_version.basever, version->basever);
    return 1;
  }
  static plugin_info about = {"1", "GBA hardware semantics for old GBA sources"};
  register_callback(info->base_name, PLUGIN_INFO, nullptr, &about);
  registerhardwarepass(info->base_name);
  registerdelayloops(info->base_name);
  registersections(info->base_name);
  registerincludes(info->base_name);
  // After the Windows-style lookup, which it asks first.
  registerincludehints(info->base_name);
  registerprintf(info->base_name);
  return 0;
}

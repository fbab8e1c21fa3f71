// QuorvelGBA toolchain - the smallest GCC plugin: built and loaded into the cross gcc when
// the build is configured, to find out whether the real plugin can be.
#include "gcc-plugin.h"
#include "plugin-version.h"

int plugin_is_GPL_compatible;

int plugin_init(plugin_name_args*, plugin_gcc_version* version) {
  return plugin_default_version_check(version, &gcc_version) ? 0 : 1;
}

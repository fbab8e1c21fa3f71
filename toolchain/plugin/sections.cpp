// QuorvelGBA toolchain - GCC plugin for GBA sources: data in the code sections .iwram and
// .ewram.
//
// Old GBA headers define one section name for both code and data in a RAM
// (CODE_IN_IWRAM and IN_IWRAM are both section(".iwram")). GCC gives a section the type
// of its first user, so a function and a variable in .iwram in one file fail with "section
// type conflict". A variable in such a section is moved into a data section of its own
// for the same RAM: .iwram -> .iwram_data, .iwram.x -> .iwram_data.x (.iwram_rodata for
// read-only data, so constant and writable variables do not conflict with each other
// either). The linker scripts place these beside the code, loaded from the image.
#include <string>

#include "gcc-plugin.h"
#include "tree.h"
#include "output.h"

#include "gbaplugin.h"

namespace {

// The RAM part of a code section name (".iwram" or ".ewram") when `name` is one, else "".
std::string ramof(const std::string& name) {
  for (const char* ram : {".iwram", ".ewram"}) {
    size_t length = strlen(ram);
    if (name.compare(0, length, ram) == 0 && (name.size() == length || name[length] == '.')) {
      return ram;
    }
  }
  return "";
}

void finishdecl(void* gccdata, void*) {
  tree decl = static_cast<tree>(gccdata);
  if (!decl || !VAR_P(decl) || !DECL_SECTION_NAME(decl)) {
    return;
  }
  std::string name = DECL_SECTION_NAME(decl);
  std::string ram = ramof(name);
  if (ram.empty()) {
    return;
  }
  const char* kind = decl_readonly_section(decl, 0) ? "_rodata" : "_data";
  std::string data = ram + kind + name.substr(ram.size());
  set_decl_section_name(decl, data.c_str());
  note(DECL_SOURCE_LOCATION(decl), "%qD placed in section %qs, as %qs holds code", decl,
       data.c_str(), name.c_str());
}

}  // namespace

void registersections(const char* pluginname) {
  register_callback(pluginname, PLUGIN_FINISH_DECL, finishdecl, nullptr);
}

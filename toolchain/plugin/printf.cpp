// QuorvelGBA toolchain - GCC plugin for GBA sources: the integer formatter for each printf
// and scanf call that needs no more.
//
// picolibc's printf and scanf handle floating point, and their code is most of an
// integer-only program's image. picolibc also has integer-only formatters, which print and
// read every other conversion the same. A call to the printf or scanf family whose format is
// a string the compiler knows, with no floating conversion, calls libgbasys's entry point
// over the integer formatter instead (printf becomes __gba_iprintf, sscanf __gba_siscanf, and
// so on), so a program whose formats are all of that kind links no floating-point
// formatter. Everything else keeps its call: a float conversion, a format held in a
// variable, a length of 64 bits other than scanf's ll (j, L, q, and printf's ll: picolibc's
// integer printf has no long long), and for printf a positional argument (%1$d), which its
// integer printf does not take either. A conversion it does not know also keeps the full
// formatter.
//
// The pass runs after GCC's own optimisations, so the calls that GCC turns into puts,
// putchar, fputs or strcpy are gone by then and the others are exactly those the program
// will make. Only calls that GCC knows as the C library's functions are changed: not with
// -fno-builtin, nor when this file defines a function of that name.
#include "gcc-plugin.h"
#include "tree.h"
#include "tree-pass.h"
#include "context.h"
#include "function.h"
#include "basic-block.h"
#include "gimple.h"
#include "gimple-iterator.h"
#include "tree-ssa-operands.h"
#include "ssa.h"
#include "cgraph.h"
#include "fold-const.h"
#include "stringpool.h"
#include "attribs.h"

#include "gbaplugin.h"

namespace {

// One function of the families: the library's, its integer-only entry point in libgbasys,
// which argument is the format, and whether it reads (scanf) rather than writes.
struct formatcall {
  built_in_function code;
  const char* integer;
  unsigned format;
  bool scan;
};

const formatcall formatcalls[] = {
    {BUILT_IN_PRINTF, "__gba_iprintf", 0, false},
    {BUILT_IN_FPRINTF, "__gba_fiprintf", 1, false},
    {BUILT_IN_SPRINTF, "__gba_siprintf", 1, false},
    {BUILT_IN_SNPRINTF, "__gba_sniprintf", 2, false},
    {BUILT_IN_VPRINTF, "__gba_viprintf", 0, false},
    {BUILT_IN_VFPRINTF, "__gba_vfiprintf", 1, false},
    {BUILT_IN_VSPRINTF, "__gba_vsiprintf", 1, false},
    {BUILT_IN_VSNPRINTF, "__gba_vsniprintf", 2, false},
    {BUILT_IN_SCANF, "__gba_iscanf", 0, true},
    {BUILT_IN_FSCANF, "__gba_fiscanf", 1, true},
    {BUILT_IN_SSCANF, "__gba_siscanf", 1, true},
    {BUILT_IN_VSCANF, "__gba_viscanf", 0, true},
    {BUILT_IN_VFSCANF, "__gba_vfiscanf", 1, true},
    {BUILT_IN_VSSCANF, "__gba_vsiscanf", 1, true},
};

// Whether the integer formatter does what the full one does with `format`: each conversion
// is one it has, with a length it takes. `scan` reads it as a scanf format.
bool integeronly(const char* format, bool scan) {
  for (const char* c = format; *c;) {
    if (*c++ != '%') {
      continue;
    }
    // Flags, width and precision; a positional argument (%1$d, %*2$d) has a '$', which
    // picolibc's integer printf does not take (its scanf does).
    for (; *c && strchr("-+ #'*.$0123456789", *c) != nullptr; ++c) {
      if (*c == '$' && !scan) {
        return false;
      }
    }
    bool longlong = false;
    if (*c == 'h' || *c == 'l') {
      char length = *c++;
      if (*c == length) {
        ++c;
        longlong = length == 'l';
      }
    } else if (*c == 'j' || *c == 'L' || *c == 'q') {
      // Lengths of 64 bits that neither integer formatter has been seen to take.
      return false;
    } else if (*c == 'z' || *c == 't') {
      ++c;
    }
    char conversion = *c;
    if (conversion == '\0' || strchr("diouxXcspn%[", conversion) == nullptr) {
      return false;
    }
    if (longlong && !scan) {
      return false;
    }
    ++c;
    if (conversion == '[') {
      if (!scan) {
        return false;
      }
      // A scan set: a ']' first is one of its characters.
      if (*c == '^') {
        ++c;
      }
      if (*c == ']') {
        ++c;
      }
      while (*c && *c != ']') {
        ++c;
      }
      if (*c == '\0') {
        return false;
      }
      ++c;
    }
  }
  return true;
}

// The integer-only entry point for the call `stmt`, or null when it keeps its function.
const char* integerfor(gcall* stmt) {
  tree callee = gimple_call_fndecl(stmt);
  if (!callee || !gimple_call_builtin_p(stmt, BUILT_IN_NORMAL)) {
    return nullptr;
  }
  cgraph_node* node = cgraph_node::get(callee);
  if (node && node->definition) {
    return nullptr;
  }
  for (const formatcall& f : formatcalls) {
    if (DECL_FUNCTION_CODE(callee) != f.code) {
      continue;
    }
    if (gimple_call_num_args(stmt) <= f.format) {
      return nullptr;
    }
    const char* format = c_getstr(gimple_call_arg(stmt, f.format));
    return format && integeronly(format, f.scan) ? f.integer : nullptr;
  }
  return nullptr;
}

// Sends the calls of `fn` that need no more to the integer formatter. Returns whether any
// call changed.
bool useintegerformatter(function* fn) {
  bool changed = false;
  basic_block bb;
  FOR_EACH_BB_FN(bb, fn) {
    for (gimple_stmt_iterator gsi = gsi_start_bb(bb); !gsi_end_p(gsi); gsi_next(&gsi)) {
      gcall* call = dyn_cast<gcall*>(gsi_stmt(gsi));
      if (!call) {
        continue;
      }
      if (const char* integer = integerfor(call)) {
        note(gimple_location(call), "%qD call uses the integer formatter %qs",
             gimple_call_fndecl(call), integer);
        gimple_call_set_fndecl(call, libraryfunction(integer, gimple_call_fndecl(call)));
        update_stmt(call);
        changed = true;
      }
    }
  }
  return changed;
}

class printfpass : public gimple_opt_pass {
 public:
  explicit printfpass(gcc::context* ctxt)
      : gimple_opt_pass(gimplepass("gbaprintf", PROP_cfg), ctxt) {}
  opt_pass* clone() final override { return new printfpass(m_ctxt); }
  unsigned int execute(function* fn) final override {
    if (useintegerformatter(fn)) {
      // The call graph names each call's callee; the output of the function relies on it.
      cgraph_edge::rebuild_edges();
    }
    return 0;
  }
};

}  // namespace

void registerprintf(const char* pluginname) {
  // After the last of GCC's own GIMPLE passes, at every optimisation level.
  static register_pass_info info = {new printfpass(g), "optimized", 1, PASS_POS_INSERT_AFTER};
  register_callback(pluginname, PLUGIN_PASS_MANAGER_SETUP, nullptr, &info);
}

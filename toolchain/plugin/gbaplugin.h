// QuorvelGBA toolchain - GCC plugin for GBA sources: what its parts share. The parts, their
// names and what each does are plugin.cpp's table; the manual page tells them.
#pragma once

#include "gcc-plugin.h"
#include "tree.h"
#include "tree-pass.h"
#include "hash-set.h"
#include "function.h"
#include "basic-block.h"
#include "gimple.h"
#include "gimple-iterator.h"

/// The parts of the plugin, each a row of plugin.cpp's table, in its order.
enum class part { hardware, loops, sections, includes, formats, hints, copies };

/// Whether `p` runs in this compile (no disable option named it).
bool enabled(part p);

/// Whether -fplugin-arg-gbaplugin-verbose asked for a note on every change.
bool verbose();

/// When verbose() is on, a GCC note at `where` saying what the plugin changed there; GCC's
/// own format directives (%qs, %qD, %qE, ...) apply. Nothing otherwise.
void note(location_t where, const char* format, ...);

/// The declaration of the external function `name` that the plugin's parts call instead of
/// the library function `like`, with its type and whether it may throw; one for the whole
/// compile.
tree libraryfunction(const char* name, tree like);

/// Calls `visit` with each statement of `fn` but its debug statements, block by block.
template <typename visitor>
void eachstatement(function* fn, visitor visit) {
  basic_block bb;
  FOR_EACH_BB_FN(bb, fn) {
    for (gimple_stmt_iterator gsi = gsi_start_bb(bb); !gsi_end_p(gsi); gsi_next(&gsi)) {
      if (!is_gimple_debug(gsi_stmt(gsi))) {
        visit(gsi_stmt(gsi));
      }
    }
  }
}

/// The description of one of the plugin's GIMPLE passes: named `name` (as in
/// -fdump-tree-NAME), requiring the properties `required` (PROP_ssa, PROP_cfg, ...) and
/// providing, destroying and scheduling none; what a run changed, its execute returns.
pass_data gimplepass(const char* name, unsigned int required);

struct hardwaredataflow;

/// Where the pointers of one function point, worked out once for the whole function as the
/// pass of hardware.cpp works it out (the function must be in SSA form).
class hardwarepointers {
 public:
  explicit hardwarepointers(function* fn);
  ~hardwarepointers();
  hardwarepointers(const hardwarepointers&) = delete;
  hardwarepointers& operator=(const hardwarepointers&) = delete;

  /// Whether the pointer value `address` (an SSA name, a constant or an address) is known
  /// to reach I/O registers, palette RAM, VRAM, OAM or save RAM.
  bool reaches(tree address) const;
  /// Whether the memory reference `ref` is known to lie there.
  bool holds(tree ref) const;
  /// Whether `value` is such an address without following the function's data flow: a
  /// constant, memory at a constant address, a file-scope pointer that hardware.cpp takes
  /// to keep its initial hardware address, or a temporary of the gimplifier computed from
  /// one by casts and offsets. Usable before the function is in SSA form.
  static bool constant(tree value);

 private:
  hardwaredataflow* flow;
};

/// Registers the pass that makes hardware accesses volatile and orders I/O register
/// stores after the memory writes before them.
void registerhardwarepass(const char* pluginname);

/// Marks every level of the memory reference `ref` volatile, down to its base, as the
/// front end marks an access through a pointer to volatile; a variable at its base stays
/// as it is. Returns whether `ref` was not volatile.
bool makevolatile(tree ref);

/// Registers the pass that keeps delay loops and makes wait loops re-read memory.
void registerdelayloops(const char* pluginname);

/// Keeps the delays and waits of `fn` (in SSA form, with its loops). `early` is the run
/// before any local optimisation; the later run after early inlining sees loops whose
/// calls inlined away, and tells nothing already told. Returns whether statements were
/// added (the virtual operands then need renaming).
bool keeploops(function* fn, bool early);

/// What the whole file says, worked out by unit.cpp's pass once every function is in SSA
/// form and before any of them is optimised.
namespace unit {
/// Registers that pass, once for both parts that use it (loops, hardware).
void registerpass(const char* pluginname);
/// Whether a call of `fn` has no effect but its value: `fn` is defined in this file, and
/// stores no memory, calls nothing that does, has no asm and no volatile access.
bool noeffect(tree fn);
/// Whether a call of `fn` may store the global `var`.
bool maystore(tree fn, tree var);
/// The globals that `fn`, a function of this file, reads itself; null for another.
const hash_set<tree>* reads(tree fn);
/// Whether nothing in the file reads the global `var` but to step it (var = var + 2).
bool onlystepped(tree var);
/// Makes the global `var` volatile in every access of every function, once the loops of
/// every function have been looked at, for the reason `why` (told under verbose once).
void makeshared(tree var, const char* why);
}  // namespace unit

/// Follows hardware addresses through the file's functions (from unit.cpp's pass, every
/// function in SSA form): the pointer parameters that a direct call passes one, and the
/// file-scope pointers and integers assigned one, to a fixed point; hardware.cpp's pass
/// then treats accesses through them as through the address itself.
void followhardware();

/// Makes each volatile asm of `fn` whose text is a BIOS call (swi) a compiler memory
/// barrier, as if it clobbered "memory": the BIOS waits for interrupts whose handlers
/// write memory. Returns whether it changed any (the virtual operands then need renaming).
bool biosbarriers(function* fn);

/// Registers the callback that moves variables out of the code sections .iwram and .ewram
/// into data sections of their own.
void registersections(const char* pluginname);

/// Installs the preprocessor's fallback lookup for includes written on Windows.
void registerincludes(const char* pluginname);

/// Registers the pass that sends printf and scanf calls whose formats need no floating
/// point to the integer-only formatter.
void registerprintf(const char* pluginname);

/// Registers the pass that keeps copies and fills of hardware memory as calls of the C
/// library's routines, which use the access widths that memory takes.
void registerhardwarecopies(const char* pluginname);

/// Installs the preprocessor's last lookup for a missing header, which adds a line after
/// the compile's fatal error when the header is in a folder nearby or is a GBA library's.
void registerincludehints(const char* pluginname);

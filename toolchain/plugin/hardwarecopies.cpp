// QuorvelGBA toolchain - GCC plugin for GBA sources: copies and fills of hardware memory,
// the part the manual page calls copies.
//
// Save RAM takes only byte accesses, and palette RAM, VRAM and OAM no byte stores, but GCC
// expands a copy or fill of a known size (struct assignments too) with whatever widths
// alignment allows, and folds a small one into a load and a store. So a copy or fill that
// hardware.cpp's data flow shows to reach such memory becomes a call of __gba_memcpy,
// __gba_memmove or __gba_memset, libgbasys's routines, which GCC neither expands nor folds:
// always for save RAM, and to the others unless the size is known, even, and both sides
// known to be halfword-aligned, where GCC's own copy uses halfwords or words.
// The pass runs three times: before GCC lowers the function, for save RAM at a plain
// address; after early inlining, for save RAM through pointers the data flow follows, before
// constant propagation folds those calls; and after the last optimisation, for everything,
// once the sizes and alignments GCC expands with are known.
#include <memory>

#include "gcc-plugin.h"
#include "tree.h"
#include "tree-pass.h"
#include "context.h"
#include "function.h"
#include "basic-block.h"
#include "gimple.h"
#include "gimple-iterator.h"
#include "gimplify-me.h"
#include "tree-ssa-operands.h"
#include "ssa.h"
#include "cgraph.h"
#include "stringpool.h"
#include "stor-layout.h"
#include "gimple-walk.h"
#include "tree-into-ssa.h"
#include "tree-cfg.h"

#include "gbamemory.h"
#include "gbaplugin.h"

// From GCC's builtins.h, which needs the headers of libmpc besides.
extern unsigned int get_object_alignment(tree);
extern unsigned int get_pointer_alignment(tree);

namespace {

// A library routine of the C library, the name this part calls it by, and how many of its
// first arguments are the memory it copies or fills.
struct routine {
  built_in_function code;
  const char* name;
  unsigned pointers;
};

const routine routines[] = {
    {BUILT_IN_MEMCPY, "__gba_memcpy", 2},
    {BUILT_IN_MEMMOVE, "__gba_memmove", 2},
    {BUILT_IN_MEMSET, "__gba_memset", 1},
};

// The declaration of libgbasys's name for the routine `r`, of the type of the library's.
tree routinedecl(const routine& r) {
  return libraryfunction(r.name, builtin_decl_explicit(r.code));
}

// What memory a copy or fill reaches, as far as it matters here.
enum memory { other, display, save };

memory kindof(unsigned HOST_WIDE_INT address) {
  switch (gbamemory::classify(address)) {
    case gbamemory::kind::palette:
    case gbamemory::kind::vram:
    case gbamemory::kind::oam:
      return display;
    case gbamemory::kind::save:
      return save;
    default:
      return other;
  }
}

// Which hardware memory the pointer value `value` reaches, given that it reaches some:
// the addresses it is computed from are followed back as hardware.cpp follows them. Save
// RAM when any of them is save RAM, or when none is found (a call is right for either);
// else palette RAM, VRAM or OAM when any is; else the I/O registers, left alone (other).
memory pointerkind(tree value) {
  auto_vec<tree> work;
  hash_set<tree> seen;
  work.safe_push(value);
  bool sawdisplay = false, sawio = false;
  while (!work.is_empty()) {
    tree t = work.pop();
    if (seen.add(t)) {
      continue;
    }
    switch (TREE_CODE(t)) {
      case INTEGER_CST: {
        memory m = kindof(TREE_INT_CST_LOW(t));
        if (m == save) {
          return save;
        }
        sawdisplay |= m == display;
        sawio |= m == other;
        break;
      }
      case ADDR_EXPR: {
        tree base = get_base_address(TREE_OPERAND(t, 0));
        if (base && TREE_CODE(base) == MEM_REF) {
          work.safe_push(TREE_OPERAND(base, 0));
        }
        break;
      }
      case VAR_DECL:
        if (is_global_var(t) && DECL_INITIAL(t) && DECL_INITIAL(t) != error_mark_node) {
          tree init = DECL_INITIAL(t);
          STRIP_NOPS(init);
          work.safe_push(init);
        }
        break;
      case SSA_NAME: {
        if (SSA_NAME_IS_DEFAULT_DEF(t)) {
          break;
        }
        gimple* def = SSA_NAME_DEF_STMT(t);
        if (gphi* phi = dyn_cast<gphi*>(def)) {
          for (unsigned i = 0; i < gimple_phi_num_args(phi); ++i) {
            work.safe_push(gimple_phi_arg_def(phi, i));
          }
        } else if (gassign* assign = dyn_cast<gassign*>(def)) {
          enum tree_code code = gimple_assign_rhs_code(assign);
          if (code == PLUS_EXPR || code == BIT_IOR_EXPR) {
            work.safe_push(gimple_assign_rhs2(assign));
          }
          if (code == PLUS_EXPR || code == BIT_IOR_EXPR || code == POINTER_PLUS_EXPR ||
              code == MINUS_EXPR || CONVERT_EXPR_CODE_P(code) || code == SSA_NAME ||
              code == INTEGER_CST || code == ADDR_EXPR || code == VAR_DECL) {
            work.safe_push(gimple_assign_rhs1(assign));
          }
        }
        break;
      }
      default:
        break;
    }
  }
  if (sawdisplay) {
    return display;
  }
  return sawio ? other : save;
}

// Which hardware memory the memory reference `ref` lies in, given that it lies in some.
memory refkind(tree ref) {
  tree base = get_base_address(ref);
  if (!base || (TREE_CODE(base) != MEM_REF && TREE_CODE(base) != TARGET_MEM_REF)) {
    return save;
  }
  tree address = TREE_OPERAND(base, 0);
  if (TREE_CODE(address) == INTEGER_CST && TREE_CODE(base) == MEM_REF) {
    return kindof(TREE_INT_CST_LOW(address) + TREE_INT_CST_LOW(TREE_OPERAND(base, 1)));
  }
  return pointerkind(address);
}

// Whether a copy or fill of `size` bytes (GCC calls the library for a size it does not
// know) to memory `to` from memory `from` (other for a fill), whose sides are
// known to be aligned to `align` bits, must be a call of the library's routine. Before the
// last run (`late` false) only save RAM decides: the rest waits for what GCC knows then.
bool needscall(memory to, memory from, tree size, unsigned align, bool late) {
  if (to == save || from == save) {
    return true;
  }
  if (to != display || !late || !tree_fits_uhwi_p(size)) {
    return false;
  }
  return tree_to_uhwi(size) % 2 != 0 || align < 16;
}

// A gimple value for the address of the memory reference `ref`, computed before `gsi`.
tree addressof(gimple_stmt_iterator* gsi, tree ref) {
  tree base = get_base_address(ref);
  if (base && DECL_P(base)) {
    TREE_ADDRESSABLE(base) = 1;
  }
  return force_gimple_operand_gsi(gsi, build_fold_addr_expr(ref), true, NULL_TREE, true,
                                  GSI_SAME_STMT);
}

// Whether `ref` is memory accessed through GCC's own may-alias-anything pointer type,
// which is what GCC makes of a memcpy or memmove of a few bytes.
bool foldedcopy(tree ref) {
  return TREE_CODE(ref) == MEM_REF && TYPE_REF_CAN_ALIAS_ALL(TREE_TYPE(TREE_OPERAND(ref, 1)));
}

// hardware.cpp's data flow for one function, worked out when a copy first asks: most
// functions have none.
class lazypointers {
 public:
  explicit lazypointers(function* fn) : fn(fn) {}
  const hardwarepointers& get() {
    if (!flow) {
      flow.reset(new hardwarepointers(fn));
    }
    return *flow;
  }

 private:
  function* fn;
  std::unique_ptr<hardwarepointers> flow;
};

// What `where` says of the pointer value or memory reference `t` (`ref`): the hardware
// memory it reaches, or other.
memory pointermemory(lazypointers& where, tree t) {
  return where.get().reaches(t) ? pointerkind(t) : other;
}
memory refmemory(lazypointers& where, tree t) { return where.get().holds(t) ? refkind(t) : other; }

// Replaces `stmt`, an assignment that copies or clears memory, with a call of the library
// routine that does the same when hardware memory needs it (see needscall):
// - a struct or array copied or cleared as a whole;
// - a load or store that GCC made of a memcpy or memmove of a few bytes, through a
//   temporary in memory.
// Returns whether it did.
bool makecall(gimple_stmt_iterator* gsi, gassign* stmt, lazypointers& where, bool late) {
  tree lhs = gimple_assign_lhs(stmt);
  tree rhs = gimple_assign_rhs1(stmt);
  tree type = TREE_TYPE(lhs);
  tree size = TYPE_SIZE_UNIT(type);
  bool whole = !is_gimple_reg_type(type);
  bool clear = whole && TREE_CODE(rhs) == CONSTRUCTOR;
  if (!size || TREE_CODE(size) != INTEGER_CST || (clear && CONSTRUCTOR_NELTS(rhs) != 0) ||
      (whole && !clear && !REFERENCE_CLASS_P(rhs) && !DECL_P(rhs)) ||
      (!whole && !foldedcopy(lhs) && !foldedcopy(rhs))) {
    return false;
  }
  memory to = refmemory(where, lhs);
  memory from = clear || !(whole || foldedcopy(rhs)) ? other : refmemory(where, rhs);
  unsigned align = get_object_alignment(lhs);
  if (!clear && (whole || foldedcopy(rhs))) {
    align = MIN(align, get_object_alignment(rhs));
  }
  if (!needscall(to, from, size, align, late)) {
    return false;
  }
  location_t at = gimple_location(stmt);
  gcall* call;
  if (whole) {
    note(at, "copy of hardware memory made a call of the C library's %qs",
         clear ? "memset" : "memcpy");
    call = clear ? gimple_build_call(routinedecl(routines[2]), 3, addressof(gsi, lhs),
                                     integer_zero_node, size)
                 : gimple_build_call(routinedecl(routines[0]), 3, addressof(gsi, lhs),
                                     addressof(gsi, rhs), size);
    gimple_set_location(call, at);
    gsi_replace(gsi, call, true);
    return true;
  }
  note(at, "copy of hardware memory kept as a call of the C library's %qs", "memcpy");
  tree temporary = create_tmp_var(type, "copied");
  TREE_ADDRESSABLE(temporary) = 1;
  tree address = build_fold_addr_expr(temporary);
  if (to != other) {
    gsi_insert_before(gsi, gimple_build_assign(temporary, rhs), GSI_SAME_STMT);
    call = gimple_build_call(routinedecl(routines[0]), 3, addressof(gsi, lhs), address, size);
    gimple_set_location(call, at);
    gsi_replace(gsi, call, true);
  } else {
    call = gimple_build_call(routinedecl(routines[0]), 3, address, addressof(gsi, rhs), size);
    gimple_set_location(call, at);
    gsi_insert_before(gsi, call, GSI_SAME_STMT);
    gimple_assign_set_rhs1(stmt, temporary);
    update_stmt(stmt);
  }
  return true;
}

// Makes `call`, if it is a call of memcpy, memmove or memset that hardware memory needs to
// be a call of the library's routine, a call of libgbasys's name for the routine.
// `memoryof` says what memory a pointer argument reaches. Returns whether it did.
template <typename test>
bool keepcall(gcall* call, const test& memoryof, bool late) {
  if (!gimple_call_builtin_p(call, BUILT_IN_NORMAL)) {
    return false;
  }
  for (const routine& r : routines) {
    if (DECL_FUNCTION_CODE(gimple_call_fndecl(call)) != r.code) {
      continue;
    }
    tree to = gimple_call_arg(call, 0);
    tree from = r.pointers > 1 ? gimple_call_arg(call, 1) : NULL_TREE;
    unsigned align = get_pointer_alignment(to);
    if (from) {
      align = MIN(align, get_pointer_alignment(from));
    }
    if (!needscall(memoryof(to), from ? memoryof(from) : other, gimple_call_arg(call, 2), align,
                   late)) {
      return false;
    }
    note(gimple_location(call),
         "%qD of hardware memory kept as a call of the C library's "
         "routine",
         gimple_call_fndecl(call));
    gimple_call_set_fndecl(call, routinedecl(r));
    return true;
  }
  return false;
}

// Keeps the copies and fills of hardware memory in `fn`, which is in SSA form, as calls
// of the library's routines where they need to be. Returns whether anything changed, and
// sets `purged` when edges of the control flow graph went.
bool keepcopies(function* fn, bool late, bool* purged) {
  lazypointers where(fn);
  auto memoryof = [&](tree value) { return pointermemory(where, value); };
  bool changed = false;
  basic_block bb;
  FOR_EACH_BB_FN(bb, fn) {
    for (gimple_stmt_iterator gsi = gsi_start_bb(bb); !gsi_end_p(gsi); gsi_next(&gsi)) {
      gimple* stmt = gsi_stmt(gsi);
      if (gcall* call = dyn_cast<gcall*>(stmt)) {
        if (keepcall(call, memoryof, late)) {
          update_stmt(call);
          changed = true;
        }
        continue;
      }
      gassign* assign = dyn_cast<gassign*>(stmt);
      if (assign && gimple_assign_single_p(assign) && !gimple_clobber_p(assign) &&
          makecall(&gsi, assign, where, late)) {
        changed = true;
      }
    }
    // A memory access may throw under -fnon-call-exceptions; the call that replaced it
    // does not.
    *purged |= gimple_purge_dead_eh_edges(bb);
  }
  return changed;
}

// Before GCC lowers a function (and folds calls of a known size into loads and stores),
// keeps the calls whose memory is plainly save RAM, such as
// memcpy((void *)0x0E000000, &table, sizeof table).
tree keepplaincall(gimple_stmt_iterator* gsi, bool* handled, walk_stmt_info*) {
  *handled = false;
  if (gcall* call = dyn_cast<gcall*>(gsi_stmt(*gsi))) {
    keepcall(
        call,
        [](tree value) { return hardwarepointers::constant(value) ? pointerkind(value) : other; },
        false);
  }
  return NULL_TREE;
}

class plaincopiespass : public gimple_opt_pass {
 public:
  explicit plaincopiespass(gcc::context* ctxt)
      : gimple_opt_pass(gimplepass("gbaplaincopies", PROP_gimple_any), ctxt) {}
  opt_pass* clone() final override { return new plaincopiespass(m_ctxt); }
  unsigned int execute(function* fn) final override {
    gimple_seq body = gimple_body(fn->decl);
    walk_stmt_info info;
    memset(&info, 0, sizeof info);
    walk_gimple_seq_mod(&body, keepplaincall, nullptr, &info);
    return 0;
  }
};

class copiespass : public gimple_opt_pass {
 public:
  copiespass(gcc::context* ctxt, bool late)
      : gimple_opt_pass(gimplepass("gbacopies", PROP_ssa | PROP_cfg), ctxt), late(late) {}
  opt_pass* clone() final override { return new copiespass(m_ctxt, late); }
  unsigned int execute(function* fn) final override {
    bool purged = false;
    if (!keepcopies(fn, late, &purged)) {
      return 0;
    }
    // The call graph names each call's callee; the new calls and temporaries need
    // virtual operands.
    cgraph_edge::rebuild_edges();
    mark_virtual_operands_for_renaming(fn);
    return TODO_update_ssa_only_virtuals | (purged ? TODO_cleanup_cfg : 0);
  }

 private:
  bool late;  // the run after GCC's last optimisation
};

}  // namespace

void registerhardwarecopies(const char* pluginname) {
  static register_pass_info plain = {new plaincopiespass(g), "lower", 1, PASS_POS_INSERT_BEFORE};
  register_callback(pluginname, PLUGIN_PASS_MANAGER_SETUP, nullptr, &plain);
  // After early inlining, before the constant propagation that folds copies of a size it
  // has just made known.
  static register_pass_info early = {new copiespass(g, false), "einline", 1, PASS_POS_INSERT_AFTER};
  register_callback(pluginname, PLUGIN_PASS_MANAGER_SETUP, nullptr, &early);
  static register_pass_info late = {new copiespass(g, true), "optimized", 1, PASS_POS_INSERT_AFTER};
  register_callback(pluginname, PLUGIN_PASS_MANAGER_SETUP, nullptr, &late);
}

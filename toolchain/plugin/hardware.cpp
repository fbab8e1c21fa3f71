// QuorvelGBA toolchain - GCC plugin for GBA sources: hardware accesses.
//
// Sources of the GCC 2/3 era drive the GBA through plain pointers to fixed addresses
// (*(u16*)0x4000006) and start DMA from memory they have just written. A modern GCC
// optimises both away. This pass gives them back the meaning their authors saw:
// - every load and store whose address is known to lie in I/O registers, palette RAM, VRAM,
//   OAM or cartridge save RAM (with its mirrors, as gbamemory.h maps them) becomes
//   volatile. The address is followed through casts, pointer arithmetic, SSA copies and
//   PHIs, through loads of file-scope pointers and integers whose initialiser is such an
//   address or that the file assigns one, of constant tables of such addresses, and through
//   pointer parameters that a direct call passes one (followhardware, from unit.cpp's pass);
// - a store to an I/O register gets a compiler memory barrier before and after it, so DMA,
//   the sound FIFOs and the BIOS see memory as the program wrote it, and what they wrote is
//   read back after the store.
// The pass runs after every constant propagation pass, so addresses made constant there
// and helpers inlined since the last run are seen; it changes only what it recognises.
#include <map>
#include <string>
#include <vector>

#include "gcc-plugin.h"
#include "tree.h"
#include "tree-pass.h"
#include "context.h"
#include "function.h"
#include "basic-block.h"
#include "gimple.h"
#include "gimple-iterator.h"
#include "tree-cfg.h"
#include "ssa.h"
#include "tree-into-ssa.h"
#include "ssa-iterators.h"
#include "sbitmap.h"
#include "cgraph.h"

#include "gbamemory.h"
#include "gbaplugin.h"

namespace {

// What an address is known to reach, from the most to the least said about it. Where
// two paths meet, an address reaches what both say (the later of the two in this order).
enum region {
  // Not worked out yet: a loop's PHI whose other values are still being followed.
  undecided,
  // The I/O registers: accesses are volatile, and a store is a memory barrier.
  ioregisters,
  // Palette RAM, VRAM, OAM or the cartridge's save RAM (mirrors included, as gbamemory.h
  // has them), or one of these and an I/O register: accesses are volatile.
  displayorsave,
  // Memory like any other, or not known: left alone.
  plain,
};

region classify(unsigned HOST_WIDE_INT address) {
  switch (gbamemory::classify(address)) {
    case gbamemory::kind::io:
      return ioregisters;
    case gbamemory::kind::palette:
    case gbamemory::kind::vram:
    case gbamemory::kind::oam:
    case gbamemory::kind::save:
      return displayorsave;
    default:
      return plain;
  }
}

region meet(region a, region b) { return a > b ? a : b; }

// Where hardware addresses go between functions (followhardware): the parameters that a
// direct call passes one, and the globals assigned one at run time, by DECL_UID (GCC may
// free a function's parameters once it is compiled, and reuse their memory).
std::map<unsigned, region> parameterregions, globalregions;

// What a value is known to reach when it comes from either of `a` and `b`, one of which is
// known to be a hardware address: the hardware, and an I/O register when either is one.
region either(region a, region b) {
  if (a == plain || a == undecided) {
    return b;
  }
  if (b == plain || b == undecided) {
    return a;
  }
  return a == ioregisters || b == ioregisters ? ioregisters : displayorsave;
}

// A file-scope pointer or integer whose initialiser is a hardware address is taken to keep
// it: old sources set such a pointer once (u16 *videoBuffer = (u16 *)0x6000000) and draw
// through it everywhere; so is one assigned a hardware address anywhere in the file.
region globalpointerregion(tree var) {
  if (!VAR_P(var) || !is_global_var(var) ||
      !(POINTER_TYPE_P(TREE_TYPE(var)) || INTEGRAL_TYPE_P(TREE_TYPE(var)))) {
    return plain;
  }
  auto assigned = globalregions.find(DECL_UID(var));
  region r = assigned == globalregions.end() ? plain : assigned->second;
  tree init = DECL_INITIAL(var);
  if (!init || init == error_mark_node) {
    return r;
  }
  STRIP_NOPS(init);
  if (TREE_CODE(init) != INTEGER_CST) {
    return r;
  }
  return either(r, classify(TREE_INT_CST_LOW(init)));
}

// What an element of the constant table `var` reaches: the hardware when every element is
// a hardware address (const u32 timers[] = { 0x4000100, 0x4000104 }).
region tableregion(tree var) {
  if (!VAR_P(var) || !is_global_var(var) || !TREE_READONLY(var) || !DECL_INITIAL(var) ||
      TREE_CODE(DECL_INITIAL(var)) != CONSTRUCTOR || CONSTRUCTOR_NELTS(DECL_INITIAL(var)) == 0) {
    return plain;
  }
  region r = plain;
  unsigned i;
  tree value;
  FOR_EACH_CONSTRUCTOR_VALUE(CONSTRUCTOR_ELTS(DECL_INITIAL(var)), i, value) {
    STRIP_NOPS(value);
    region element = TREE_CODE(value) == INTEGER_CST ? classify(TREE_INT_CST_LOW(value)) : plain;
    if (element == plain) {
      return plain;
    }
    r = either(r, element);
  }
  return r;
}

// Where every SSA name of a function points, worked out once for the whole function: a
// value follows its definition through casts, pointer arithmetic, copies and PHIs, and
// loads of file-scope pointers. Each name starts undecided and only ever moves on in the
// order of `region`, and a name is looked at again only when an operand moved, so the
// work is linear in the size of the function, however many paths meet.
class addresses {
 public:
  explicit addresses(function* fn) : values(num_ssa_names, undecided) {
    auto_vec<tree> work;
    auto_sbitmap queued(num_ssa_names);
    bitmap_clear(queued);
    unsigned i;
    tree name;
    FOR_EACH_SSA_NAME(i, name, fn) {
      if (!SSA_NAME_IN_FREE_LIST(name) && !virtual_operand_p(name)) {
        work.safe_push(name);
        bitmap_set_bit(queued, i);
      }
    }
    while (!work.is_empty()) {
      name = work.pop();
      unsigned version = SSA_NAME_VERSION(name);
      bitmap_clear_bit(queued, version);
      region r = meet(values[version], definition(name));
      if (r == values[version]) {
        continue;
      }
      values[version] = r;
      imm_use_iterator uses;
      use_operand_p use;
      FOR_EACH_IMM_USE_FAST(use, uses, name) {
        gimple* user = USE_STMT(use);
        tree result = is_gimple_debug(user) ? NULL_TREE : gimple_get_lhs(user);
        if (result && TREE_CODE(result) == SSA_NAME && !virtual_operand_p(result) &&
            bitmap_set_bit(queued, SSA_NAME_VERSION(result))) {
          work.safe_push(result);
        }
      }
    }
  }

  // The region the memory reference `ref` reads or writes: that of the address under its
  // fields and array indexes.
  region reference(tree ref) const {
    region r = lookup(ref);
    return r == undecided ? plain : r;
  }

  // The region the pointer value `address` reaches.
  region pointer(tree address) const {
    region r = operand(address);
    return r == undecided ? plain : r;
  }

 private:
  std::vector<region> values;  // by SSA version

  region lookup(tree ref) const {
    tree base = ref;
    while (handled_component_p(base)) {
      base = TREE_OPERAND(base, 0);
    }
    if (TREE_CODE(base) != MEM_REF && TREE_CODE(base) != TARGET_MEM_REF) {
      return plain;
    }
    tree address = TREE_OPERAND(base, 0);
    if (TREE_CODE(address) == INTEGER_CST) {
      unsigned HOST_WIDE_INT at = TREE_INT_CST_LOW(address);
      if (TREE_CODE(base) == MEM_REF) {
        at += TREE_INT_CST_LOW(TREE_OPERAND(base, 1));
      }
      return classify(at);
    }
    return operand(address);
  }

  region operand(tree address) const {
    switch (TREE_CODE(address)) {
      case INTEGER_CST:
        return classify(TREE_INT_CST_LOW(address));
      case SSA_NAME:
        return values[SSA_NAME_VERSION(address)];
      case ADDR_EXPR:
        return lookup(TREE_OPERAND(address, 0));
      default:
        return plain;
    }
  }

  // What the definition of `name` says, given what its operands are known to reach.
  region definition(tree name) const {
    if (SSA_NAME_IS_DEFAULT_DEF(name)) {
      auto parameter = SSA_NAME_VAR(name) ? parameterregions.find(DECL_UID(SSA_NAME_VAR(name)))
                                          : parameterregions.end();
      return parameter == parameterregions.end() ? plain : parameter->second;
    }
    gimple* def = SSA_NAME_DEF_STMT(name);
    if (gphi* phi = dyn_cast<gphi*>(def)) {
      region r = undecided;
      for (unsigned i = 0; i < gimple_phi_num_args(phi) && r != plain; ++i) {
        r = meet(r, operand(gimple_phi_arg_def(phi, i)));
      }
      return r;
    }
    if (!is_gimple_assign(def)) {
      return plain;
    }
    tree rhs1 = gimple_assign_rhs1(def);
    enum tree_code code = gimple_assign_rhs_code(def);
    if (code == POINTER_PLUS_EXPR || code == MINUS_EXPR || CONVERT_EXPR_CODE_P(code) ||
        code == SSA_NAME || code == INTEGER_CST || code == ADDR_EXPR) {
      // The base is the first operand; an offset added to it stays in its region.
      return operand(rhs1);
    }
    if (code == PLUS_EXPR || code == BIT_IOR_EXPR) {
      // Integer arithmetic on an address: either side may be the base.
      region r = operand(rhs1);
      return r != plain ? r : operand(gimple_assign_rhs2(def));
    }
    if (code == VAR_DECL) {
      return globalpointerregion(rhs1);
    }
    if (code == ARRAY_REF) {
      tree base = get_base_address(rhs1);
      return base ? tableregion(base) : plain;
    }
    return plain;
  }
};

}  // namespace

bool makevolatile(tree ref) {
  if (TREE_THIS_VOLATILE(ref)) {
    return false;
  }
  for (tree t = ref; !DECL_P(t); t = TREE_OPERAND(t, 0)) {
    TREE_THIS_VOLATILE(t) = 1;
    TREE_SIDE_EFFECTS(t) = 1;
    if (!handled_component_p(t)) {
      break;
    }
  }
  return true;
}

namespace {

// asm volatile ("" ::: "memory"): what a device driver puts around a register write.
gasm* makebarrier() {
  vec<tree, va_gc>* clobbers = nullptr;
  vec_safe_push(clobbers, build_tree_list(NULL_TREE, build_string(7, "memory")));
  gasm* barrier = gimple_build_asm_vec("", nullptr, nullptr, clobbers, nullptr);
  gimple_asm_set_volatile(barrier, true);
  return barrier;
}

bool isbarrier(gimple* stmt) {
  gasm* a = stmt ? dyn_cast<gasm*>(stmt) : nullptr;
  if (!a || !gimple_asm_volatile_p(a) || gimple_asm_string(a)[0] != '\0' ||
      gimple_asm_noutputs(a) != 0 || gimple_asm_ninputs(a) != 0) {
    return false;
  }
  for (unsigned i = 0; i < gimple_asm_nclobbers(a); ++i) {
    if (strcmp(TREE_STRING_POINTER(TREE_VALUE(gimple_asm_clobber_op(a, i))), "memory") == 0) {
      return true;
    }
  }
  return false;
}

// Puts a barrier before and after the I/O register store at `gsi`, unless a neighbour
// already is one (a run of register stores shares them); none after a store that ends its
// block (one that may trap under -fnon-call-exceptions). Returns whether it added any.
bool fencestore(gimple_stmt_iterator gsi) {
  bool added = false;
  gimple_stmt_iterator before = gsi;
  gsi_prev_nondebug(&before);
  if (gsi_end_p(before) || !isbarrier(gsi_stmt(before))) {
    gsi_insert_before(&gsi, makebarrier(), GSI_SAME_STMT);
    added = true;
  }
  gimple_stmt_iterator after = gsi;
  gsi_next_nondebug(&after);
  if (!stmt_ends_bb_p(gsi_stmt(gsi)) && (gsi_end_p(after) || !isbarrier(gsi_stmt(after)))) {
    gsi_insert_after(&gsi, makebarrier(), GSI_SAME_STMT);
    added = true;
  }
  return added;
}

// The address `ref` reads or writes, written out ("0x04000130"), when it is a constant;
// else what it reaches ("an I/O register").
std::string describe(tree ref, region r) {
  poly_int64 bitsize, bitpos;
  tree offset;
  machine_mode mode;
  int unsignedp, reversep, volatilep;
  tree base = get_inner_reference(ref, &bitsize, &bitpos, &offset, &mode, &unsignedp, &reversep,
                                  &volatilep);
  HOST_WIDE_INT bits;
  if (!offset && bitpos.is_constant(&bits) && TREE_CODE(base) == MEM_REF &&
      TREE_CODE(TREE_OPERAND(base, 0)) == INTEGER_CST) {
    unsigned HOST_WIDE_INT at = TREE_INT_CST_LOW(TREE_OPERAND(base, 0)) +
                                TREE_INT_CST_LOW(TREE_OPERAND(base, 1)) + bits / BITS_PER_UNIT;
    char text[16];
    snprintf(text, sizeof text, "0x%08X", unsigned(at & 0xFFFFFFFFu));
    return text;
  }
  return r == ioregisters ? "an I/O register" : "palette, VRAM, OAM or save RAM";
}

// Says in a note what was done to the access `ref` of `stmt`.
void tell(gimple* stmt, tree ref, region r, bool store, bool madevolatile, bool fenced) {
  if (!verbose() || (!madevolatile && !fenced)) {
    return;
  }
  const char* what = madevolatile && fenced ? "volatile and as a memory barrier"
                     : madevolatile         ? "volatile"
                                            : "a memory barrier";
  note(gimple_location(stmt), "%s %s treated as %s", store ? "store to" : "load from",
       describe(ref, r).c_str(), what);
}

// Makes the hardware accesses of `fn` volatile and fences its I/O register stores.
// Returns whether any barrier was added (the virtual operands then need renaming).
bool markhardware(function* fn) {
  addresses where(fn);
  bool fenced = false;
  basic_block bb;
  FOR_EACH_BB_FN(bb, fn) {
    for (gimple_stmt_iterator gsi = gsi_start_bb(bb); !gsi_end_p(gsi); gsi_next(&gsi)) {
      gimple* stmt = gsi_stmt(gsi);
      if (!is_gimple_assign(stmt) || gimple_clobber_p(stmt)) {
        continue;
      }
      tree lhs = gimple_assign_lhs(stmt);
      region store = where.reference(lhs);
      bool storevolatile = store != plain && makevolatile(lhs);
      bool loadvolatile = false;
      region load = plain;
      if (gimple_assign_single_p(stmt)) {
        load = where.reference(gimple_assign_rhs1(stmt));
        loadvolatile = load != plain && makevolatile(gimple_assign_rhs1(stmt));
      }
      if (storevolatile || loadvolatile) {
        update_stmt(stmt);
      }
      bool barrier = store == ioregisters && fencestore(gsi);
      fenced |= barrier;
      tell(stmt, gimple_assign_rhs1(stmt), load, false, loadvolatile, false);
      tell(stmt, lhs, store, true, storevolatile, barrier);
    }
  }
  return fenced;
}

class hardwarepass : public gimple_opt_pass {
 public:
  explicit hardwarepass(gcc::context* ctxt)
      : gimple_opt_pass(gimplepass("gbahardware", PROP_ssa | PROP_cfg), ctxt) {}
  opt_pass* clone() final override { return new hardwarepass(m_ctxt); }
  bool gate(function*) final override { return optimize > 0; }
  unsigned int execute(function* fn) final override {
    if (markhardware(fn)) {
      mark_virtual_operands_for_renaming(fn);
      return TODO_update_ssa_only_virtuals;
    }
    return 0;
  }
};

}  // namespace

bool hardwarepointers::constant(tree value) {
  for (int depth = 0; depth < 16; ++depth) {
    switch (TREE_CODE(value)) {
      case INTEGER_CST:
        return classify(TREE_INT_CST_LOW(value)) != plain;
      case ADDR_EXPR: {
        tree base = get_base_address(TREE_OPERAND(value, 0));
        if (!base || TREE_CODE(base) != MEM_REF) {
          return false;
        }
        value = TREE_OPERAND(base, 0);
        break;
      }
      case VAR_DECL:
        return globalpointerregion(value) != plain;
      case SSA_NAME: {
        gassign* def =
            SSA_NAME_IS_DEFAULT_DEF(value) ? nullptr : dyn_cast<gassign*>(SSA_NAME_DEF_STMT(value));
        if (!def) {
          return false;
        }
        enum tree_code code = gimple_assign_rhs_code(def);
        if (code != POINTER_PLUS_EXPR && code != PLUS_EXPR && !CONVERT_EXPR_CODE_P(code) &&
            code != SSA_NAME && code != INTEGER_CST && code != VAR_DECL && code != ADDR_EXPR) {
          return false;
        }
        value = gimple_assign_rhs1(def);
        break;
      }
      default:
        return false;
    }
  }
  return false;
}

struct hardwaredataflow {
  addresses where;
};

hardwarepointers::hardwarepointers(function* fn) : flow(new hardwaredataflow{addresses(fn)}) {}

hardwarepointers::~hardwarepointers() { delete flow; }

bool hardwarepointers::reaches(tree address) const { return flow->where.pointer(address) != plain; }

bool hardwarepointers::holds(tree ref) const { return flow->where.reference(ref) != plain; }

void registerhardwarepass(const char* pluginname) {
  // Before any optimisation, the rules that cross functions and the BIOS calls (unit.cpp).
  unit::registerpass(pluginname);
  // After every instance of the constant propagation pass: the first sees the addresses
  // of early-inlined helpers, the later ones those of helpers inlined between functions.
  static register_pass_info info = {new hardwarepass(g), "ccp", 0, PASS_POS_INSERT_AFTER};
  register_callback(pluginname, PLUGIN_PASS_MANAGER_SETUP, nullptr, &info);
}

namespace {

// Whether `fn` has anything that may be a hardware address: a constant in the hardware's
// range, a global or a parameter known to hold one. Most functions have none, and skip the
// data flow.
bool mentionshardware(function* fn) {
  for (tree parm = DECL_ARGUMENTS(fn->decl); parm; parm = DECL_CHAIN(parm)) {
    if (parameterregions.count(DECL_UID(parm))) {
      return true;
    }
  }
  bool found = false;
  eachstatement(fn, [&](gimple* stmt) {
    for (unsigned i = 0; i < gimple_num_ops(stmt) && !found; ++i) {
      tree op = gimple_op(stmt, i);
      while (op && handled_component_p(op)) {
        op = TREE_OPERAND(op, 0);
      }
      if (op && TREE_CODE(op) == MEM_REF) {
        op = TREE_OPERAND(op, 0);
      }
      found = op && ((TREE_CODE(op) == INTEGER_CST && classify(TREE_INT_CST_LOW(op)) != plain) ||
                     (VAR_P(op) && (globalpointerregion(op) != plain || tableregion(op) != plain)));
    }
  });
  return found;
}

// Makes what `regions` says of `key` include `r`; returns whether it changed.
bool raise(std::map<unsigned, region>& regions, tree key, region r) {
  if (r == plain || r == undecided) {
    return false;
  }
  auto [at, added] = regions.emplace(DECL_UID(key), r);
  region joined = either(at->second, r);
  bool changed = added || joined != at->second;
  at->second = joined;
  return changed;
}

// Whether the value `value` is computed only from constant addresses in palette RAM, VRAM or
// OAM. A helper that takes such a pointer keeps its plain accesses: a loop of byte stores
// there is what GCC makes a memset of, which the C library does with the widths that
// memory takes, where volatile byte stores would write each byte twice.
bool displayonly(tree value) {
  auto_vec<tree> work;
  hash_set<tree> seen;
  work.safe_push(value);
  bool found = false;
  while (!work.is_empty()) {
    tree t = work.pop();
    if (seen.add(t)) {
      continue;
    }
    if (TREE_CODE(t) == INTEGER_CST) {
      gbamemory::kind k = gbamemory::classify(TREE_INT_CST_LOW(t));
      if (k != gbamemory::kind::palette && k != gbamemory::kind::vram &&
          k != gbamemory::kind::oam) {
        return false;
      }
      found = true;
      continue;
    }
    gimple* def =
        TREE_CODE(t) == SSA_NAME && !SSA_NAME_IS_DEFAULT_DEF(t) ? SSA_NAME_DEF_STMT(t) : nullptr;
    if (gphi* phi = def ? dyn_cast<gphi*>(def) : nullptr) {
      for (unsigned i = 0; i < gimple_phi_num_args(phi); ++i) {
        work.safe_push(gimple_phi_arg_def(phi, i));
      }
    } else if (gassign* a = def ? dyn_cast<gassign*>(def) : nullptr) {
      enum tree_code code = gimple_assign_rhs_code(a);
      if (code == POINTER_PLUS_EXPR || CONVERT_EXPR_CODE_P(code) || code == SSA_NAME ||
          code == INTEGER_CST) {
        work.safe_push(gimple_assign_rhs1(a));
      } else {
        return false;
      }
    } else {
      return false;
    }
  }
  return found;
}

// One round over the file: what the calls and stores of each function pass on.
bool followround() {
  bool changed = false;
  cgraph_node* node;
  FOR_EACH_FUNCTION_WITH_GIMPLE_BODY(node) {
    function* fn = node->get_fun();
    push_cfun(fn);
    if (mentionshardware(fn)) {
      addresses where(fn);
      eachstatement(fn, [&](gimple* stmt) {
        if (gcall* call = dyn_cast<gcall*>(stmt)) {
          tree callee = gimple_call_fndecl(call);
          cgraph_node* target = callee ? cgraph_node::get(callee) : nullptr;
          tree parm = target && target->has_gimple_body_p() ? DECL_ARGUMENTS(callee) : NULL_TREE;
          for (unsigned i = 0; parm && i < gimple_call_num_args(call); ++i) {
            tree arg = gimple_call_arg(call, i);
            if (!displayonly(arg)) {
              changed |= raise(parameterregions, parm, where.pointer(arg));
            }
            parm = DECL_CHAIN(parm);
          }
        } else if (gimple_assign_single_p(stmt) && gimple_vdef(stmt)) {
          tree lhs = gimple_assign_lhs(stmt);
          if (VAR_P(lhs) && is_global_var(lhs) &&
              (POINTER_TYPE_P(TREE_TYPE(lhs)) || INTEGRAL_TYPE_P(TREE_TYPE(lhs)))) {
            changed |= raise(globalregions, lhs, where.pointer(gimple_assign_rhs1(stmt)));
          }
        }
      });
    }
    pop_cfun();
  }
  return changed;
}

// asm volatile ("swi ...") with a "memory" clobber added.
gasm* withmemoryclobber(gasm* a) {
  vec<tree, va_gc>*inputs = nullptr, *outputs = nullptr, *clobbers = nullptr;
  for (unsigned i = 0; i < gimple_asm_ninputs(a); ++i) {
    vec_safe_push(inputs, gimple_asm_input_op(a, i));
  }
  for (unsigned i = 0; i < gimple_asm_noutputs(a); ++i) {
    vec_safe_push(outputs, gimple_asm_output_op(a, i));
  }
  for (unsigned i = 0; i < gimple_asm_nclobbers(a); ++i) {
    vec_safe_push(clobbers, gimple_asm_clobber_op(a, i));
  }
  vec_safe_push(clobbers, build_tree_list(NULL_TREE, build_string(7, "memory")));
  gasm* b = gimple_build_asm_vec(gimple_asm_string(a), inputs, outputs, clobbers, nullptr);
  gimple_asm_set_volatile(b, true);
  gimple_asm_set_input(b, gimple_asm_input_p(a));
  gimple_set_location(b, gimple_location(a));
  for (unsigned i = 0; i < gimple_asm_noutputs(b); ++i) {
    tree value = TREE_VALUE(gimple_asm_output_op(b, i));
    if (TREE_CODE(value) == SSA_NAME) {
      SSA_NAME_DEF_STMT(value) = b;
    }
  }
  return b;
}

// Whether the asm `a` is a BIOS call without a "memory" clobber.
bool bioscall(gasm* a) {
  if (!gimple_asm_volatile_p(a) || gimple_asm_nlabels(a) != 0) {
    return false;
  }
  const char* text = gimple_asm_string(a);
  while (ISSPACE(*text)) {
    ++text;
  }
  if (strncmp(text, "swi", 3) != 0 || ISALNUM(text[3]) || text[3] == '_') {
    return false;
  }
  for (unsigned i = 0; i < gimple_asm_nclobbers(a); ++i) {
    if (strcmp(TREE_STRING_POINTER(TREE_VALUE(gimple_asm_clobber_op(a, i))), "memory") == 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

void followhardware() {
  // Each round carries an address one call further; a file's call chains are short.
  for (int round = 0; round < 16 && followround(); ++round) {
  }
}

bool biosbarriers(function* fn) {
  bool changed = false;
  basic_block bb;
  FOR_EACH_BB_FN(bb, fn) {
    for (gimple_stmt_iterator gsi = gsi_start_bb(bb); !gsi_end_p(gsi); gsi_next(&gsi)) {
      gasm* a = dyn_cast<gasm*>(gsi_stmt(gsi));
      if (a && bioscall(a)) {
        gsi_replace(&gsi, withmemoryclobber(a), false);
        note(gimple_location(gsi_stmt(gsi)), "BIOS call treated as a memory barrier");
        changed = true;
      }
    }
  }
  return changed;
}

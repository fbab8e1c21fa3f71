// QuorvelGBA toolchain - GCC plugin for GBA sources: what the whole file says.
//
// Once every function of the file is in SSA form, and before any of them is optimised, one
// pass looks at all of them: what each function stores, reads and calls; which functions
// are interrupt handlers (stored to the BIOS's handler slot at 0x03007FFC or its mirror
// 0x03FFFFFC, in a table of function pointers that such a store or a handler reads,
// registered with irqSet, irq_add or irq_set, also through the file's functions that are
// handed it, or called by a handler); and the globals
// that handlers store, which become volatile in every function. Then it runs the loops'
// rules on every function, as written (the globals their waits read become volatile too),
// and the hardware part's rules that cross functions.
#include <map>
#include <set>
#include <vector>

#include "gcc-plugin.h"
#include "tree.h"
#include "tree-pass.h"
#include "context.h"
#include "function.h"
#include "basic-block.h"
#include "gimple.h"
#include "gimple-iterator.h"
#include "ssa.h"
#include "cgraph.h"
#include "tree-into-ssa.h"
#include "tree-ssa-operands.h"
#include "diagnostic-core.h"

#include "gbamemory.h"
#include "gbaplugin.h"

namespace {

// What one function of the file does, as far as the rules need it.
struct facts {
  std::set<tree> stores;      // the globals it stores, and with calls (after closure) its callees'
  hash_set<tree> reads;       // the globals it reads itself
  std::vector<tree> callees;  // the functions of the file it calls directly
  bool effect = false;        // a store through a pointer, an asm, a volatile access, a call out
};

std::map<tree, facts> functions;
// The globals read other than to be stepped.
std::set<tree> readglobals;
// The functions each global's initialiser or stores hold the address of.
std::map<tree, std::set<tree>> functiontables;
std::set<tree> handlers;
std::set<tree> shared;

// Where a function pointer goes: into a global table, or (a null table) to the BIOS's
// handler slot or a library's registering call.
using sinks = std::set<tree>;
// By function and parameter index, where the values of the parameter go.
std::map<std::pair<tree, unsigned>, sinks> parametersinks;
// A value handed to parameter `index` of `callee` at a direct call: the functions it may
// be, and the parameters of the caller it may come from.
struct handedon {
  tree callee;
  unsigned index;
  std::set<tree> fns;
  std::set<unsigned> callerparams;
  tree caller;
};
std::vector<handedon> calls;

// The global variable at the base of the memory reference `ref`, or null.
tree globalbase(tree ref) {
  tree base = get_base_address(ref);
  return base && VAR_P(base) && is_global_var(base) ? base : NULL_TREE;
}

// Whether the SSA name `name`, loaded from `var`, is used only to step `var`: through
// conversions and additions of constants, into a store back to `var`.
bool steps(tree name, tree var, int depth = 0) {
  if (depth > 8) {
    return false;
  }
  imm_use_iterator uses;
  use_operand_p use;
  FOR_EACH_IMM_USE_FAST(use, uses, name) {
    gimple* user = USE_STMT(use);
    if (is_gimple_debug(user)) {
      continue;
    }
    gassign* a = dyn_cast<gassign*>(user);
    if (!a) {
      return false;
    }
    tree lhs = gimple_assign_lhs(a);
    enum tree_code code = gimple_assign_rhs_code(a);
    if (gimple_assign_single_p(a) && gimple_assign_rhs1(a) == name) {
      if (lhs != var) {
        return false;
      }
    } else if (TREE_CODE(lhs) == SSA_NAME &&
               (CONVERT_EXPR_CODE_P(code) ||
                ((code == PLUS_EXPR || code == MINUS_EXPR || code == POINTER_PLUS_EXPR) &&
                 gimple_assign_rhs1(a) == name &&
                 TREE_CODE(gimple_assign_rhs2(a)) == INTEGER_CST))) {
      if (!steps(lhs, var, depth + 1)) {
        return false;
      }
    } else {
      return false;
    }
  }
  return true;
}

// The index of the parameter `parm` of the current function.
unsigned parameterindex(tree parm) {
  unsigned i = 0;
  for (tree p = DECL_ARGUMENTS(current_function_decl); p && p != parm; p = DECL_CHAIN(p)) {
    ++i;
  }
  return i;
}

// The functions whose address the value `value` of the current function may be, the
// globals it may be loaded from and the parameters it may come from, followed back
// through copies and conversions.
void addressesof(tree value, std::set<tree>* fns, std::set<tree>* loadedfrom,
                 std::set<unsigned>* params = nullptr) {
  auto_vec<tree> work;
  hash_set<tree> seen;
  work.safe_push(value);
  while (!work.is_empty()) {
    tree t = work.pop();
    if (seen.add(t)) {
      continue;
    }
    if (TREE_CODE(t) == ADDR_EXPR && TREE_CODE(TREE_OPERAND(t, 0)) == FUNCTION_DECL) {
      fns->insert(TREE_OPERAND(t, 0));
    } else if (TREE_CODE(t) == FUNCTION_DECL) {
      fns->insert(t);
    } else if (TREE_CODE(t) == SSA_NAME && SSA_NAME_IS_DEFAULT_DEF(t)) {
      if (params && SSA_NAME_VAR(t) && TREE_CODE(SSA_NAME_VAR(t)) == PARM_DECL) {
        params->insert(parameterindex(SSA_NAME_VAR(t)));
      }
    } else if (TREE_CODE(t) == SSA_NAME) {
      gimple* def = SSA_NAME_DEF_STMT(t);
      if (gphi* phi = dyn_cast<gphi*>(def)) {
        for (unsigned i = 0; i < gimple_phi_num_args(phi); ++i) {
          work.safe_push(gimple_phi_arg_def(phi, i));
        }
      } else if (gassign* a = dyn_cast<gassign*>(def)) {
        tree rhs = gimple_assign_rhs1(a);
        if (gimple_assign_single_p(a) && loadedfrom && globalbase(rhs) &&
            TREE_CODE(rhs) != ADDR_EXPR) {
          loadedfrom->insert(globalbase(rhs));
        } else if (gimple_assign_single_p(a) || CONVERT_EXPR_CODE_P(gimple_assign_rhs_code(a))) {
          work.safe_push(rhs);
        }
      }
    }
  }
}

// The functions whose address the initialiser `init` holds.
void functionsin(tree init, std::set<tree>* fns) {
  if (!init || init == error_mark_node) {
    return;
  }
  if (TREE_CODE(init) == CONSTRUCTOR) {
    unsigned i;
    tree value;
    FOR_EACH_CONSTRUCTOR_VALUE(CONSTRUCTOR_ELTS(init), i, value) { functionsin(value, fns); }
    return;
  }
  STRIP_NOPS(init);
  if (TREE_CODE(init) == ADDR_EXPR && TREE_CODE(TREE_OPERAND(init, 0)) == FUNCTION_DECL) {
    fns->insert(TREE_OPERAND(init, 0));
  }
}

// Whether the memory reference `ref` is the BIOS's interrupt handler slot: its address a
// constant, or an SSA name copied or converted from one.
bool handlerslot(tree ref) {
  if (TREE_CODE(ref) != MEM_REF) {
    return false;
  }
  tree address = TREE_OPERAND(ref, 0);
  for (int i = 0; i < 8 && TREE_CODE(address) == SSA_NAME && !SSA_NAME_IS_DEFAULT_DEF(address);
       ++i) {
    gassign* def = dyn_cast<gassign*>(SSA_NAME_DEF_STMT(address));
    if (!def ||
        !(gimple_assign_single_p(def) || CONVERT_EXPR_CODE_P(gimple_assign_rhs_code(def)))) {
      return false;
    }
    address = gimple_assign_rhs1(def);
  }
  if (TREE_CODE(address) != INTEGER_CST) {
    return false;
  }
  unsigned HOST_WIDE_INT at =
      (TREE_INT_CST_LOW(address) + TREE_INT_CST_LOW(TREE_OPERAND(ref, 1))) & 0xFFFFFFFFu;
  return at == 0x03007FFC || at == 0x03FFFFFC;
}

// Whether `fndecl` is one of the libraries' calls that register an interrupt handler.
bool registersahandler(tree fndecl) {
  const char* name = IDENTIFIER_POINTER(DECL_NAME(fndecl));
  return strcmp(name, "irqSet") == 0 || strcmp(name, "irq_add") == 0 ||
         strcmp(name, "irq_set") == 0;
}

// Learns what the statement `stmt` of a function tells of it; `registered` gets the
// handlers it installs and the tables it installs them from.
void learn(gimple* stmt, facts* f, std::set<tree>* registered, std::set<tree>* tables) {
  if (gimple_has_volatile_ops(stmt) || gimple_code(stmt) == GIMPLE_ASM) {
    f->effect = true;
  }
  if (gcall* call = dyn_cast<gcall*>(stmt)) {
    tree callee = gimple_call_fndecl(call);
    if (callee && registersahandler(callee)) {
      for (unsigned i = 0; i < gimple_call_num_args(call); ++i) {
        std::set<unsigned> params;
        addressesof(gimple_call_arg(call, i), registered, tables, &params);
        for (unsigned p : params) {
          parametersinks[{current_function_decl, p}].insert(NULL_TREE);
        }
      }
    }
    cgraph_node* node = callee ? cgraph_node::get(callee) : nullptr;
    if (node && node->has_gimple_body_p()) {
      f->callees.push_back(callee);
      // What it hands on, for a function that registers the handlers it is given.
      for (unsigned i = 0; i < gimple_call_num_args(call); ++i) {
        handedon h{callee, i, {}, {}, current_function_decl};
        addressesof(gimple_call_arg(call, i), &h.fns, nullptr, &h.callerparams);
        if (!h.fns.empty() || !h.callerparams.empty()) {
          calls.push_back(h);
        }
      }
    } else if (!(gimple_call_flags(call) & (ECF_CONST | ECF_PURE)) ||
               (gimple_call_flags(call) & ECF_LOOPING_CONST_OR_PURE)) {
      f->effect = true;
    }
    return;
  }
  gassign* a = dyn_cast<gassign*>(stmt);
  if (!a || gimple_clobber_p(a)) {
    return;
  }
  tree lhs = gimple_assign_lhs(a);
  if (gimple_vdef(a)) {
    if (tree var = globalbase(lhs)) {
      f->stores.insert(var);
      std::set<tree> fns;
      std::set<unsigned> from;
      addressesof(gimple_assign_rhs1(a), &fns, nullptr, &from);
      if (!fns.empty()) {
        functiontables[var].insert(fns.begin(), fns.end());
      }
      for (unsigned p : from) {
        parametersinks[{current_function_decl, p}].insert(var);
      }
    } else if (!get_base_address(lhs) || !DECL_P(get_base_address(lhs))) {
      f->effect = true;
    }
    if (handlerslot(lhs)) {
      std::set<unsigned> from;
      addressesof(gimple_assign_rhs1(a), registered, tables, &from);
      for (unsigned p : from) {
        parametersinks[{current_function_decl, p}].insert(NULL_TREE);
      }
    }
  }
  if (gimple_assign_single_p(a) && gimple_vuse(a)) {
    tree rhs = gimple_assign_rhs1(a);
    if (tree var = TREE_CODE(rhs) != ADDR_EXPR ? globalbase(rhs) : NULL_TREE) {
      f->reads.add(var);
      if (TREE_CODE(lhs) != SSA_NAME || !DECL_P(rhs) || !steps(lhs, rhs)) {
        readglobals.insert(var);
      }
    }
  }
}

// Closes each function's stores and effects over its callees.
void closecalls() {
  for (bool changed = true; changed;) {
    changed = false;
    for (auto& [fn, f] : functions) {
      for (tree callee : f.callees) {
        const facts& c = functions[callee];
        size_t before = f.stores.size();
        f.stores.insert(c.stores.begin(), c.stores.end());
        bool effect = f.effect || c.effect;
        changed |= f.stores.size() != before || effect != f.effect;
        f.effect = effect;
      }
    }
  }
}

// Follows the function pointers handed to the file's functions into the tables and slots
// their parameters go to, through any number of calls: the functions a helper such as
// SetHandler(int, void (*)(void)) is given are in its table, or registered.
void followparameters(std::set<tree>* registered) {
  for (bool changed = true; changed;) {
    changed = false;
    for (const handedon& h : calls) {
      auto to = parametersinks.find({h.callee, h.index});
      if (to == parametersinks.end()) {
        continue;
      }
      const sinks targets = to->second;
      for (tree sink : targets) {
        std::set<tree>& into = sink ? functiontables[sink] : *registered;
        for (tree fn : h.fns) {
          changed |= into.insert(fn).second;
        }
      }
      for (unsigned p : h.callerparams) {
        sinks& up = parametersinks[{h.caller, p}];
        for (tree sink : targets) {
          changed |= up.insert(sink).second;
        }
      }
    }
  }
}

// The interrupt handlers, from those `registered` and the `tables` they come from: the
// functions of a table a handler reads, and those a handler calls, too.
void findhandlers(const std::set<tree>& registered, const std::set<tree>& tables) {
  std::vector<tree> work(registered.begin(), registered.end());
  for (tree table : tables) {
    auto fns = functiontables.find(table);
    if (fns != functiontables.end()) {
      work.insert(work.end(), fns->second.begin(), fns->second.end());
    }
  }
  while (!work.empty()) {
    tree fn = work.back();
    work.pop_back();
    if (!functions.count(fn) || !handlers.insert(fn).second) {
      continue;
    }
    const facts& f = functions[fn];
    work.insert(work.end(), f.callees.begin(), f.callees.end());
    for (tree var : f.reads) {
      auto table = functiontables.find(var);
      if (table != functiontables.end()) {
        work.insert(work.end(), table->second.begin(), table->second.end());
      }
    }
  }
}

// Makes the references of `stmt` to the shared globals volatile; returns whether any was.
bool sharedaccesses(gimple* stmt) {
  bool found = false;
  for (unsigned i = 0; i < gimple_num_ops(stmt); ++i) {
    tree op = gimple_op(stmt, i);
    if (op && (REFERENCE_CLASS_P(op) || VAR_P(op)) && TREE_CODE(op) != ADDR_EXPR) {
      tree var = globalbase(op);
      if (var && shared.count(var)) {
        if (!DECL_P(op)) {
          makevolatile(op);
        }
        found = true;
      }
    }
  }
  return found;
}

// Makes every access to the shared globals volatile, in every function.
void applyshared() {
  if (shared.empty()) {
    return;
  }
  for (tree var : shared) {
    TREE_THIS_VOLATILE(var) = 1;
    TREE_SIDE_EFFECTS(var) = 1;
  }
  cgraph_node* node;
  FOR_EACH_FUNCTION_WITH_GIMPLE_BODY(node) {
    function* fn = node->get_fun();
    push_cfun(fn);
    eachstatement(fn, [](gimple* stmt) {
      if (gimple_vuse(stmt) && sharedaccesses(stmt)) {
        update_stmt(stmt);
      }
    });
    pop_cfun();
  }
}

void runonfile() {
  functions.clear();
  readglobals.clear();
  functiontables.clear();
  handlers.clear();
  shared.clear();
  parametersinks.clear();
  calls.clear();
  varpool_node* var;
  FOR_EACH_VARIABLE(var) {
    std::set<tree> fns;
    functionsin(DECL_INITIAL(var->decl), &fns);
    if (!fns.empty()) {
      functiontables[var->decl] = fns;
    }
  }
  std::set<tree> registered, tables;
  cgraph_node* node;
  FOR_EACH_FUNCTION_WITH_GIMPLE_BODY(node) {
    push_cfun(node->get_fun());
    facts* f = &functions[node->decl];
    eachstatement(node->get_fun(), [&](gimple* stmt) { learn(stmt, f, &registered, &tables); });
    pop_cfun();
  }
  closecalls();
  followparameters(&registered);
  bool loops = enabled(part::loops);
  if (loops) {
    findhandlers(registered, tables);
    for (tree fn : handlers) {
      for (tree var : functions[fn].stores) {
        if (!TREE_THIS_VOLATILE(var)) {
          unit::makeshared(var, "an interrupt handler stores it");
        }
      }
    }
  }
  bool hardware = enabled(part::hardware);
  FOR_EACH_FUNCTION_WITH_GIMPLE_BODY(node) {
    function* fn = node->get_fun();
    push_cfun(fn);
    bool added = loops && keeploops(fn, true);
    added |= hardware && biosbarriers(fn);
    if (added) {
      mark_virtual_operands_for_renaming(fn);
      update_ssa(TODO_update_ssa_only_virtuals);
    }
    pop_cfun();
  }
  applyshared();
  if (hardware) {
    followhardware();
  }
}

const pass_data unitpassdata = {SIMPLE_IPA_PASS, "gbaunit", OPTGROUP_NONE, TV_NONE, 0, 0, 0, 0, 0};

class unitpass : public simple_ipa_opt_pass {
 public:
  explicit unitpass(gcc::context* ctxt) : simple_ipa_opt_pass(unitpassdata, ctxt) {}
  bool gate(function*) final override { return optimize > 0 && !seen_error(); }
  unsigned int execute(function*) final override {
    runonfile();
    return 0;
  }
};

}  // namespace

namespace unit {

void registerpass(const char* pluginname) {
  static bool registered = false;
  if (registered) {
    return;
  }
  registered = true;
  // After every function is in SSA form, before the first of them is optimised.
  static register_pass_info info = {new unitpass(g), "opt_local_passes", 1, PASS_POS_INSERT_BEFORE};
  register_callback(pluginname, PLUGIN_PASS_MANAGER_SETUP, nullptr, &info);
}

bool noeffect(tree fn) {
  auto f = functions.find(fn);
  return f != functions.end() && !f->second.effect && f->second.stores.empty();
}

bool maystore(tree fn, tree var) {
  auto f = functions.find(fn);
  if (f == functions.end()) {
    // A function of another file reaches what that file can name.
    return TREE_PUBLIC(var) || TREE_ADDRESSABLE(var);
  }
  return f->second.effect ? TREE_PUBLIC(var) || TREE_ADDRESSABLE(var) || f->second.stores.count(var)
                          : f->second.stores.count(var) != 0;
}

const hash_set<tree>* reads(tree fn) {
  auto f = functions.find(fn);
  return f == functions.end() ? nullptr : &f->second.reads;
}

bool onlystepped(tree var) {
  return !TREE_ADDRESSABLE(var) && !TREE_THIS_VOLATILE(var) && !readglobals.count(var) &&
         functions.size() > 0;
}

void makeshared(tree var, const char* why) {
  if (shared.insert(var).second) {
    note(DECL_SOURCE_LOCATION(var), "%qD treated as volatile everywhere: %s", var, why);
  }
}

}  // namespace unit

// QuorvelGBA toolchain - GCC plugin for GBA sources: delay and wait loops stay.
//
// Old sources pace themselves with loops that compute nothing anyone reads (the Sleep() of
// many tutorials, for (x = 0; x < 30000; x++) c = c + 2; on a dead local) and wait in loops
// for a flag that an interrupt handler sets (while (!vblankflag);). GCC 3.2 kept such loops;
// GCC 12 deletes a delay and reads the flag once. Each loop, as written (from unit.cpp's
// pass) and again after early inlining, is one of:
// - a delay: it stores to no memory but its counters (variables its exit condition reads,
//   or globals nothing else reads, stepped by constants), reads no other memory, calls only
//   functions of the file that have no effect, leaves to one place only (not also to an
//   abort()), and no value it computes is used after it. It and every loop inside it keep
//   all their iterations: an empty volatile asm runs in each, with no operands and no
//   clobbers, so nothing around the loop is reloaded or kept in memory for it;
// - a wait: a delay that reads memory, or a loop whose exit conditions read only memory that
//   nothing in the loop stores (or call functions of the file that read it and have no
//   effect), whatever else it does. Those loads become volatile, and the globals they read
//   volatile in every function;
// - any other loop, which is left exactly as it is.
// Delays and waits are not unrolled (as #pragma GCC unroll 1 asks): unrolled, a delay
// would take less time.
#include <algorithm>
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
#include "ssa-iterators.h"
#include "cfgloop.h"
#include "tree-cfg.h"
#include "tree-into-ssa.h"
#include "hash-set.h"
#include "dominance.h"

#include "gbaplugin.h"

namespace {

enum kind { other, delay, waitloop };

// A cycle of a function's control flow: a loop as GCC found it, or, in a loop entered
// again by more than one edge (while (1) { while (!flag); ... }), the blocks that lead
// back to its header by one of those edges.
struct cycle {
  loop* owner;  // the loop the cycle is, or is a part of
  bool whole;   // whether it is all of `owner`
  basic_block header;
  std::vector<basic_block> blocks;
  std::vector<bool> in;           // by block index
  std::vector<edge> back, exits;  // the edges back to its header, the edges out of it

  cycle(function* fn, loop* l, bool all)
      : owner(l), whole(all), header(l->header), in(last_basic_block_for_fn(fn)) {}

  bool contains(basic_block bb) const { return in[bb->index]; }

  void add(basic_block bb) {
    in[bb->index] = true;
    blocks.push_back(bb);
  }

  // Finds the edges back and out once the blocks are known.
  void finish() {
    for (basic_block bb : blocks) {
      edge e;
      edge_iterator ei;
      FOR_EACH_EDGE(e, ei, bb->succs) {
        if (e->dest == header) {
          back.push_back(e);
        } else if (!contains(e->dest)) {
          exits.push_back(e);
        }
      }
    }
  }
};

// The whole of loop `l`.
cycle wholeloop(function* fn, loop* l) {
  cycle c(fn, l, true);
  basic_block* body = get_loop_body(l);
  for (unsigned i = 0; i < l->num_nodes; ++i) {
    c.add(body[i]);
  }
  free(body);
  c.finish();
  return c;
}

// The blocks of loop `l` that reach its header by the edge `latch`.
cycle backedgecycle(function* fn, loop* l, edge latch) {
  cycle c(fn, l, false);
  c.add(l->header);
  std::vector<basic_block> work;
  if (!c.contains(latch->src)) {
    c.add(latch->src);
    work.push_back(latch->src);
  }
  while (!work.empty()) {
    basic_block bb = work.back();
    work.pop_back();
    edge e;
    edge_iterator ei;
    FOR_EACH_EDGE(e, ei, bb->preds) {
      if (!c.contains(e->src) && flow_bb_inside_loop_p(l, e->src)) {
        c.add(e->src);
        work.push_back(e->src);
      }
    }
  }
  c.finish();
  c.back.erase(std::remove_if(c.back.begin(), c.back.end(), [&](edge e) { return e != latch; }),
               c.back.end());
  return c;
}

// Whether the value `name`, computed in `c`, is used outside it (debug statements aside):
// after it, or on another path of its loop.
bool usedoutside(tree name, const cycle& c) {
  imm_use_iterator uses;
  use_operand_p use;
  FOR_EACH_IMM_USE_FAST(use, uses, name) {
    gimple* user = USE_STMT(use);
    if (is_gimple_debug(user)) {
      continue;
    }
    if (!c.contains(gimple_bb(user))) {
      return true;
    }
    if (gphi* phi = dyn_cast<gphi*>(user)) {
      if (!c.contains(gimple_phi_arg_edge(phi, PHI_ARG_INDEX_FROM_USE(use))->src)) {
        return true;
      }
    }
  }
  return false;
}

// Whether the PHI `phi` at the head of `c` only hands on a value of the loop around it:
// on every edge back, its value is itself.
bool passedthrough(gphi* phi, const cycle& c) {
  if (gimple_bb(phi) != c.header) {
    return false;
  }
  tree result = gimple_phi_result(phi);
  for (edge e : c.back) {
    if (PHI_ARG_DEF_FROM_EDGE(phi, e) != result) {
      return false;
    }
  }
  return true;
}

// The variables the exit conditions of `c` read from memory, through the values computed
// in it.
hash_set<tree> conditionvariables(const cycle& c) {
  hash_set<tree> variables, seen;
  auto_vec<tree> work;
  for (edge e : c.exits) {
    if (gcond* cond = safe_dyn_cast<gcond*>(last_stmt(e->src))) {
      work.safe_push(gimple_cond_lhs(cond));
      work.safe_push(gimple_cond_rhs(cond));
    }
  }
  while (!work.is_empty()) {
    tree value = work.pop();
    if (TREE_CODE(value) != SSA_NAME || seen.add(value) || SSA_NAME_IS_DEFAULT_DEF(value)) {
      continue;
    }
    gimple* def = SSA_NAME_DEF_STMT(value);
    if (!c.contains(gimple_bb(def))) {
      continue;
    }
    if (gimple_assign_single_p(def) && VAR_P(gimple_assign_rhs1(def))) {
      variables.add(gimple_assign_rhs1(def));
    }
    ssa_op_iter iter;
    tree operand;
    FOR_EACH_SSA_TREE_OPERAND(operand, def, iter, SSA_OP_USE) { work.safe_push(operand); }
    if (gphi* phi = dyn_cast<gphi*>(def)) {
      for (unsigned i = 0; i < gimple_phi_num_args(phi); ++i) {
        work.safe_push(gimple_phi_arg_def(phi, i));
      }
    }
  }
  return variables;
}

// Whether the value `value` is the variable `var` as `c` read it, stepped by constants
// (counter + 1, through the conversions of a narrow counter).
bool steppedcounter(tree value, tree var, const cycle& c) {
  bool stepped = false;
  // A counter's step is a few statements at most.
  for (int i = 0; i < 8 && TREE_CODE(value) == SSA_NAME; ++i) {
    gimple* def = SSA_NAME_DEF_STMT(value);
    if (!is_gimple_assign(def) || !c.contains(gimple_bb(def))) {
      return false;
    }
    enum tree_code code = gimple_assign_rhs_code(def);
    if (gimple_assign_single_p(def)) {
      return stepped && gimple_assign_rhs1(def) == var;
    }
    if ((code == PLUS_EXPR || code == MINUS_EXPR || code == POINTER_PLUS_EXPR) &&
        TREE_CODE(gimple_assign_rhs2(def)) == INTEGER_CST) {
      stepped = true;
    } else if (!CONVERT_EXPR_CODE_P(code)) {
      return false;
    }
    value = gimple_assign_rhs1(def);
  }
  return false;
}

// What `c` is, by what its statements do.
kind classify(const cycle& c) {
  if (c.exits.empty()) {
    // An endless loop stays as it is anyway.
    return other;
  }
  for (edge e : c.exits) {
    // A loop that leaves to more than one place does something on its way out, such as
    // calling abort().
    if (e->dest != c.exits[0]->dest) {
      return other;
    }
  }
  bool reads = false;
  std::vector<tree> stored, loaded;
  for (basic_block bb : c.blocks) {
    for (gphi_iterator gsi = gsi_start_phis(bb); !gsi_end_p(gsi); gsi_next(&gsi)) {
      tree name = gimple_phi_result(gsi.phi());
      if (!virtual_operand_p(name) && !passedthrough(gsi.phi(), c) && usedoutside(name, c)) {
        return other;
      }
    }
    for (gimple_stmt_iterator gsi = gsi_start_bb(bb); !gsi_end_p(gsi); gsi_next(&gsi)) {
      gimple* stmt = gsi_stmt(gsi);
      if (is_gimple_debug(stmt) || gimple_code(stmt) == GIMPLE_LABEL ||
          gimple_code(stmt) == GIMPLE_COND || gimple_code(stmt) == GIMPLE_NOP ||
          gimple_code(stmt) == GIMPLE_PREDICT) {
        continue;
      }
      if (gcall* call = dyn_cast<gcall*>(stmt)) {
        // A call of a function of the file that has no effect is as good as its value; one
        // whose value reads memory, a load (see busywait).
        tree callee = gimple_call_fndecl(call);
        tree lhs = gimple_call_lhs(call);
        bool unused = !lhs || (TREE_CODE(lhs) == SSA_NAME && has_zero_uses(lhs));
        const hash_set<tree>* read = callee ? unit::reads(callee) : nullptr;
        if (callee && unit::noeffect(callee) &&
            (unused ||
             (TREE_CODE(lhs) == SSA_NAME && !usedoutside(lhs, c) && read && read->is_empty()))) {
          continue;
        }
        return other;
      }
      if (!is_gimple_assign(stmt) || gimple_clobber_p(stmt)) {
        // Calls, asm statements, switches, exception handling: work of its own.
        return other;
      }
      tree lhs = gimple_assign_lhs(stmt);
      if (gimple_vdef(stmt)) {
        // Only a plain variable, not volatile, may be stored to: the counter, stepped.
        if (!VAR_P(lhs) || TREE_THIS_VOLATILE(lhs) || !gimple_assign_single_p(stmt) ||
            gimple_has_volatile_ops(stmt) || !steppedcounter(gimple_assign_rhs1(stmt), lhs, c)) {
          return other;
        }
        stored.push_back(lhs);
      } else if (TREE_CODE(lhs) == SSA_NAME && usedoutside(lhs, c)) {
        return other;
      }
      if (gimple_vuse(stmt) && !gimple_vdef(stmt)) {
        reads = true;
        loaded.push_back(get_base_address(gimple_assign_rhs1(stmt)));
      }
    }
  }
  if (!stored.empty()) {
    hash_set<tree> counters = conditionvariables(c);
    for (tree var : stored) {
      if (!counters.contains(var) && !(is_global_var(var) && unit::onlystepped(var))) {
        return other;
      }
    }
    // A counter in memory is a delay: it is read only to be counted. A loop that also
    // reads other memory waits on it, if anything.
    for (tree base : loaded) {
      if (std::find(stored.begin(), stored.end(), base) == stored.end()) {
        return other;
      }
    }
    return delay;
  }
  return reads ? waitloop : delay;
}

// A wait that also does other work: the exit conditions of `c` depend on nothing the loop
// computes but loads of globals (or constant addresses) that nothing in it stores, and the
// values of functions of the file that have no effect. Sets `loads` to those loads and
// `variables` to the globals read, also by those functions; false for any other loop.
bool busywait(const cycle& c, std::vector<gimple*>* loads, std::vector<tree>* variables) {
  if (c.exits.empty()) {
    return false;
  }
  auto_vec<tree> work;
  hash_set<tree> seen;
  for (edge e : c.exits) {
    gcond* cond = safe_dyn_cast<gcond*>(last_stmt(e->src));
    if (!cond) {
      return false;
    }
    work.safe_push(gimple_cond_lhs(cond));
    work.safe_push(gimple_cond_rhs(cond));
  }
  bool waits = false;
  while (!work.is_empty()) {
    tree value = work.pop();
    if (TREE_CODE(value) != SSA_NAME || seen.add(value) || SSA_NAME_IS_DEFAULT_DEF(value) ||
        !c.contains(gimple_bb(SSA_NAME_DEF_STMT(value)))) {
      continue;
    }
    gimple* def = SSA_NAME_DEF_STMT(value);
    if (gcall* call = dyn_cast<gcall*>(def)) {
      tree callee = gimple_call_fndecl(call);
      const hash_set<tree>* read = callee && unit::noeffect(callee) ? unit::reads(callee) : nullptr;
      if (!read) {
        return false;
      }
      for (tree var : *read) {
        variables->push_back(var);
      }
      waits = true;
      for (unsigned i = 0; i < gimple_call_num_args(call); ++i) {
        work.safe_push(gimple_call_arg(call, i));
      }
      continue;
    }
    gassign* a = dyn_cast<gassign*>(def);
    if (!a) {
      // A PHI: a value carried round the loop.
      return false;
    }
    if (gimple_assign_single_p(a) && gimple_vuse(a)) {
      tree ref = gimple_assign_rhs1(a);
      tree base = get_base_address(ref);
      bool global = base && VAR_P(base) && is_global_var(base);
      bool constant =
          base && TREE_CODE(base) == MEM_REF && TREE_CODE(TREE_OPERAND(base, 0)) == INTEGER_CST;
      if (!global && !constant) {
        return false;
      }
      for (tree t = ref; handled_component_p(t); t = TREE_OPERAND(t, 0)) {
        if (TREE_CODE(t) == ARRAY_REF) {
          work.safe_push(TREE_OPERAND(t, 1));
        }
      }
      if (global && TREE_READONLY(base)) {
        // A constant is no more than its value.
        continue;
      }
      loads->push_back(a);
      if (global) {
        variables->push_back(base);
      }
      waits = true;
      continue;
    }
    ssa_op_iter iter;
    tree operand;
    FOR_EACH_SSA_TREE_OPERAND(operand, def, iter, SSA_OP_USE) { work.safe_push(operand); }
  }
  if (!waits) {
    return false;
  }
  // Nothing in the loop may store what it waits on.
  for (basic_block bb : c.blocks) {
    for (gimple_stmt_iterator gsi = gsi_start_bb(bb); !gsi_end_p(gsi); gsi_next(&gsi)) {
      gimple* stmt = gsi_stmt(gsi);
      if (!gimple_vdef(stmt)) {
        continue;
      }
      for (tree var : *variables) {
        if (gcall* call = dyn_cast<gcall*>(stmt)) {
          if (unit::maystore(gimple_call_fndecl(call), var)) {
            return false;
          }
        } else if (gimple_code(stmt) != GIMPLE_ASSIGN) {
          return false;
        } else {
          tree base = get_base_address(gimple_assign_lhs(stmt));
          if (base == var || (TREE_ADDRESSABLE(var) && !DECL_P(base))) {
            return false;
          }
        }
      }
    }
  }
  return true;
}

// Where a note about `c` goes: its first exit condition.
location_t where(const cycle& c) {
  for (edge e : c.exits) {
    if (gimple* last = last_stmt(e->src)) {
      return gimple_location(last);
    }
  }
  return UNKNOWN_LOCATION;
}

// Makes the load `stmt` volatile, and returns whether it was not. A variable read as a
// whole is read through a volatile view of it, so that the variable itself, and every
// other access to it, stays as it is.
bool volatileload(gimple* stmt) {
  tree ref = gimple_assign_rhs1(stmt);
  if (!DECL_P(ref)) {
    return makevolatile(ref);
  }
  if (TREE_THIS_VOLATILE(ref)) {
    return false;
  }
  tree type = build_qualified_type(TREE_TYPE(ref), TYPE_QUAL_VOLATILE);
  tree view = build2(MEM_REF, type, build_fold_addr_expr(ref),
                     build_int_cst(reference_alias_ptr_type(ref), 0));
  TREE_THIS_VOLATILE(view) = 1;
  TREE_SIDE_EFFECTS(view) = 1;
  gimple_assign_set_rhs1(stmt, view);
  return true;
}

// Makes the loads of `c` volatile; returns whether any was not.
bool volatileloads(const cycle& c) {
  bool changed = false;
  for (basic_block bb : c.blocks) {
    for (gimple_stmt_iterator gsi = gsi_start_bb(bb); !gsi_end_p(gsi); gsi_next(&gsi)) {
      gimple* stmt = gsi_stmt(gsi);
      if (!is_gimple_assign(stmt) || !gimple_vuse(stmt) || gimple_vdef(stmt)) {
        continue;
      }
      // A constant does not change while the loop waits.
      tree base = get_base_address(gimple_assign_rhs1(stmt));
      if (!(base && VAR_P(base) && TREE_READONLY(base)) && volatileload(stmt)) {
        update_stmt(stmt);
        changed = true;
      }
    }
  }
  return changed;
}

// An empty volatile asm, with no operands and no clobbers, run once each time round `c`:
// at the start of the block its edge back leaves from (where copying the loop's header
// for its first test does not copy it too), or at its header.
void keepiterations(const cycle& c) {
  gasm* keep = gimple_build_asm_vec("", nullptr, nullptr, nullptr, nullptr);
  gimple_asm_set_volatile(keep, true);
  basic_block at = c.back.size() == 1 ? c.back[0]->src : c.header;
  gimple_stmt_iterator gsi = gsi_after_labels(at);
  gsi_insert_before(&gsi, keep, GSI_SAME_STMT);
}

// A loop found to keep: what it is, and for a wait that does other work (`busy`), the loads
// it waits on and the globals they read, also by the functions it asks.
struct found {
  cycle c;
  kind k;
  std::vector<gimple*> loads;
  std::vector<tree> variables;
  bool busy = false;
};

// The delays and waits of `fn`. Every loop inside a delay is a delay too.
std::vector<found> findloops(function* fn) {
  std::vector<found> loops;
  hash_set<loop*> delays;
  for (loop* l : loops_list(fn, 0)) {
    if (delays.contains(l)) {
      continue;
    }
    cycle whole = wholeloop(fn, l);
    kind k = classify(whole);
    found f{whole, k, {}, {}};
    if (k == other && busywait(whole, &f.loads, &f.variables)) {
      f.k = waitloop;
      f.busy = true;
    }
    if (f.k != other || whole.back.size() < 2) {
      if (f.k == delay) {
        for (loop* inner : loops_list(fn, 0, l)) {
          if (!delays.add(inner)) {
            loops.push_back({wholeloop(fn, inner), delay, {}, {}});
          }
        }
      }
      if (f.k != other) {
        loops.push_back(f);
      }
      continue;
    }
    for (edge latch : whole.back) {
      cycle part = backedgecycle(fn, l, latch);
      found p{part, classify(part), {}, {}};
      if (p.k == other && busywait(part, &p.loads, &p.variables)) {
        p.k = waitloop;
        p.busy = true;
      }
      if (p.k != other) {
        loops.push_back(p);
      }
    }
  }
  return loops;
}

}  // namespace

bool keeploops(function* fn, bool early) {
  if (number_of_loops(fn) <= 1) {
    return false;
  }
  // The loops' bodies are found by dominance.
  calculate_dominance_info(CDI_DOMINATORS);
  std::vector<found> loops = findloops(fn);
  // Notes in the order of the source.
  std::stable_sort(loops.begin(), loops.end(), [](const found& a, const found& b) {
    expanded_location x = expand_location(where(a.c)), y = expand_location(where(b.c));
    return x.line != y.line ? x.line < y.line : x.column < y.column;
  });
  bool added = false;
  for (const found& f : loops) {
    // What a wait reads becomes volatile everywhere, also what the functions it calls read
    // (found before its loads become volatile).
    std::vector<tree> variables;
    if (f.k == waitloop && early) {
      variables = f.variables;
      if (!f.busy) {
        // A wait that only reads: what it reads.
        for (basic_block bb : f.c.blocks) {
          for (gimple_stmt_iterator gsi = gsi_start_bb(bb); !gsi_end_p(gsi); gsi_next(&gsi)) {
            gimple* stmt = gsi_stmt(gsi);
            if (is_gimple_assign(stmt) && gimple_vuse(stmt) && gimple_assign_single_p(stmt)) {
              tree base = get_base_address(gimple_assign_rhs1(stmt));
              if (base && VAR_P(base)) {
                variables.push_back(base);
              }
            }
          }
        }
      }
      variables.erase(std::remove_if(variables.begin(), variables.end(),
                                     [](tree var) {
                                       return !is_global_var(var) || TREE_THIS_VOLATILE(var) ||
                                              TREE_READONLY(var);
                                     }),
                      variables.end());
    }
    bool changed = true;
    if (f.k == delay) {
      keepiterations(f.c);
      added = true;
    } else if (!f.busy) {
      changed = volatileloads(f.c);
    } else {
      changed = false;
      for (gimple* load : f.loads) {
        if (volatileload(load)) {
          update_stmt(load);
          changed = true;
        }
      }
    }
    if (f.c.whole) {
      f.c.owner->unroll = 1;
    }
    if (!changed && variables.empty()) {
      continue;
    }
    note(where(f.c), f.k == delay ? "loop kept as a delay: it runs all its iterations"
                                  : "loop kept as a wait: it reads memory each time round");
    for (tree var : variables) {
      unit::makeshared(var, "a wait reads it");
    }
  }
  return added;
}

namespace {

// The run after early inlining, for loops whose calls inlined away.
class delaypass : public gimple_opt_pass {
 public:
  explicit delaypass(gcc::context* ctxt)
      : gimple_opt_pass(gimplepass("gbadelays", PROP_ssa | PROP_cfg | PROP_loops), ctxt) {}
  bool gate(function*) final override { return optimize > 0; }
  unsigned int execute(function* fn) final override {
    if (loops_state_satisfies_p(fn, LOOPS_NEED_FIXUP)) {
      fix_loop_structure(nullptr);
    }
    if (keeploops(fn, false)) {
      mark_virtual_operands_for_renaming(fn);
      return TODO_update_ssa_only_virtuals;
    }
    return 0;
  }
};

}  // namespace

void registerdelayloops(const char* pluginname) {
  // Before any optimisation, on every function of the file at once (unit.cpp), and again
  // after early inlining.
  unit::registerpass(pluginname);
  static register_pass_info info = {new delaypass(g), "einline", 1, PASS_POS_INSERT_AFTER};
  register_callback(pluginname, PLUGIN_PASS_MANAGER_SETUP, nullptr, &info);
}

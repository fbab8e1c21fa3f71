// QuorvelGBA toolchain - GCC plugin for GBA sources: delay and wait loops stay.
//
// Old sources pace themselves with loops that compute nothing anyone reads
// (for (i = 0; i < n; i++); or the Sleep() of many tutorials, for (x = 0; x < 30000; x++)
// c = c + 2; on a dead local), and wait in loops for a flag that an interrupt handler sets
// (while (!vblankflag);). GCC 3.2 kept such loops; GCC 12 deletes a delay and reads the
// flag once. Each loop of a function, as written and before any optimisation, is one of:
// - a delay: it stores to no memory but its own counter (a variable, maybe a global, that
//   its exit condition reads and that it steps by a constant), reads no other memory,
//   calls nothing, touches nothing volatile, leaves to one place only (not also to an
//   abort()), and no value it computes is used after it. It keeps all its iterations: an
//   empty volatile asm runs in each, with no operands and no clobbers, so nothing around
//   the loop is reloaded or kept in memory for it, and its dead arithmetic may still go;
// - a wait: as a delay, except that it also reads memory. Its loads become volatile, so
//   the flag is read each time round and nothing else changes;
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

#include "gbaplugin.h"

namespace {

enum kind { other, delay, wait };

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
    FOR_EACH_SSA_TREE_OPERAND(operand, def, iter, SSA_OP_USE) {
      work.safe_push(operand);
    }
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
  std::vector<tree> stored;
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
          gimple_code(stmt) == GIMPLE_COND || gimple_code(stmt) == GIMPLE_NOP) {
        continue;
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
      }
    }
  }
  if (!stored.empty()) {
    hash_set<tree> counters = conditionvariables(c);
    for (tree var : stored) {
      if (!counters.contains(var)) {
        return other;
      }
    }
    // A counter in memory is a delay: it is read only to be counted.
    return delay;
  }
  return reads ? wait : delay;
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

// Makes the loads of `c` volatile.
void volatileloads(const cycle& c) {
  for (basic_block bb : c.blocks) {
    for (gimple_stmt_iterator gsi = gsi_start_bb(bb); !gsi_end_p(gsi); gsi_next(&gsi)) {
      gimple* stmt = gsi_stmt(gsi);
      if (is_gimple_assign(stmt) && gimple_vuse(stmt) && !gimple_vdef(stmt) &&
          volatileload(stmt)) {
        update_stmt(stmt);
      }
    }
  }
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

// The delays and waits of `fn`, with what each is.
std::vector<std::pair<cycle, kind>> findloops(function* fn) {
  std::vector<std::pair<cycle, kind>> found;
  for (loop* l : loops_list(fn, 0)) {
    cycle whole = wholeloop(fn, l);
    kind k = classify(whole);
    if (k != other || whole.back.size() < 2) {
      if (k != other) {
        found.push_back({whole, k});
      }
      continue;
    }
    for (edge latch : whole.back) {
      cycle part = backedgecycle(fn, l, latch);
      if ((k = classify(part)) != other) {
        found.push_back({part, k});
      }
    }
  }
  return found;
}

// Keeps the delays and waits of `fn`. Returns whether a statement was added.
bool keeploops(function* fn) {
  std::vector<std::pair<cycle, kind>> found = findloops(fn);
  // Notes in the order of the source.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    expanded_location x = expand_location(where(a.first)), y = expand_location(where(b.first));
    return x.line != y.line ? x.line < y.line : x.column < y.column;
  });
  bool added = false;
  for (const auto& [c, k] : found) {
    note(where(c), k == delay ? "loop kept as a delay: it runs all its iterations"
                              : "loop kept as a wait: it reads memory each time round");
    if (c.whole) {
      c.owner->unroll = 1;
    }
    if (k == delay) {
      keepiterations(c);
      added = true;
    } else {
      volatileloads(c);
    }
  }
  return added;
}

class delaypass : public gimple_opt_pass {
public:
  explicit delaypass(gcc::context* ctxt)
      : gimple_opt_pass(gimplepass("gbadelays", PROP_ssa | PROP_cfg | PROP_loops), ctxt) {}
  bool gate(function*) final override { return optimize > 0; }
  unsigned int execute(function* fn) final override {
    if (keeploops(fn)) {
      mark_virtual_operands_for_renaming(fn);
      return TODO_update_ssa_only_virtuals;
    }
    return 0;
  }
};

}  // namespace

void registerdelayloops(const char* pluginname) {
  // Right after the function is in SSA form: its loops are as written, before the
  // optimisations that delete them.
  static register_pass_info info = {new delaypass(g), "ssa", 1, PASS_POS_INSERT_AFTER};
  register_callback(pluginname, PLUGIN_PASS_MANAGER_SETUP, nullptr, &info);
}

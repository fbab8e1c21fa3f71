// QuorvelGBA toolchain - GCC plugin for GBA sources: empty loops stay, as delays and waits.
//
// GCC 3.2 kept a loop with an empty body, as its manual promised, and old sources pace
// themselves with them (for (i = 0; i < n; i++);) and wait in them for a flag that an
// interrupt handler sets (while (!vblankflag);), counters and flags often plain globals.
// GCC 12 deletes such a loop, or turns it into a single store, or reads the flag once.
// Before the front end lowers a function, every for, while and do loop whose body is
// empty as written gets a compiler memory barrier as its body, and the loop is marked not
// to be unrolled (as #pragma GCC unroll 1 does): the loop stays, runs all its iterations,
// and reads and writes its variables in memory each time round.
#include "gcc-plugin.h"
#include "tree.h"
#include "tree-iterator.h"
#include "c-family/c-common.h"

#include "gbaplugin.h"

namespace {

// Whether a loop body does nothing: no statement, empty statements, empty blocks.
bool isempty(tree body) {
  if (!body) {
    return true;
  }
  switch (TREE_CODE(body)) {
    case STATEMENT_LIST:
      for (tree_stmt_iterator i = tsi_start(body); !tsi_end_p(i); tsi_next(&i)) {
        if (!isempty(tsi_stmt(i))) {
          return false;
        }
      }
      return true;
    case BIND_EXPR:
      return !BIND_EXPR_VARS(body) && isempty(BIND_EXPR_BODY(body));
    case DEBUG_BEGIN_STMT:
      return true;
    case NOP_EXPR:
      // The empty statement ";".
      return VOID_TYPE_P(TREE_TYPE(body)) && integer_zerop(TREE_OPERAND(body, 0));
    default:
      return false;
  }
}

// asm volatile ("" ::: "memory") at `where`.
tree barrier(location_t where) {
  tree clobbers = tree_cons(NULL_TREE, build_string(7, "memory"), NULL_TREE);
  tree a = build5(ASM_EXPR, void_type_node, build_string(1, ""), NULL_TREE, NULL_TREE, clobbers,
                  NULL_TREE);
  ASM_VOLATILE_P(a) = 1;
  TREE_SIDE_EFFECTS(a) = 1;
  SET_EXPR_LOCATION(a, where);
  return a;
}

// The loop condition `cond`, marked as #pragma GCC unroll 1 marks it: unrolled, a delay
// loop would take less time.
tree notunrolled(tree cond) {
  if (!cond || cond == error_mark_node || TREE_CODE(cond) == INTEGER_CST) {
    return cond;
  }
  return build3(ANNOTATE_EXPR, TREE_TYPE(cond), cond,
                build_int_cst(integer_type_node, annot_expr_unroll_kind),
                build_int_cst(integer_type_node, 1));
}

// The body and the condition of `loop` when it is a for, while or do loop.
bool loopparts(tree loop, tree** body, tree** cond) {
  switch (TREE_CODE(loop)) {
    case FOR_STMT:
      *body = &FOR_BODY(loop);
      *cond = &FOR_COND(loop);
      return true;
    case WHILE_STMT:
      *body = &WHILE_BODY(loop);
      *cond = &WHILE_COND(loop);
      return true;
    case DO_STMT:
      *body = &DO_BODY(loop);
      *cond = &DO_COND(loop);
      return true;
    default:
      return false;
  }
}

tree visit(tree* node, int*, void*) {
  tree *body, *cond;
  if (loopparts(*node, &body, &cond) && isempty(*body)) {
    location_t where = EXPR_LOCATION(*node);
    *body = barrier(where);
    *cond = notunrolled(*cond);
    note(where, "empty loop kept as a delay: it runs every iteration and reads its variables "
                "from memory each time round");
  }
  return NULL_TREE;
}

void pregenericize(void* gccdata, void*) {
  tree fndecl = static_cast<tree>(gccdata);
  if (fndecl && TREE_CODE(fndecl) == FUNCTION_DECL && DECL_SAVED_TREE(fndecl) && !seen_error()) {
    walk_tree_without_duplicates(&DECL_SAVED_TREE(fndecl), visit, nullptr);
  }
}

}  // namespace

void registerdelayloops(const char* pluginname) {
  register_callback(pluginname, PLUGIN_PRE_GENERICIZE, pregenericize, nullptr);
}

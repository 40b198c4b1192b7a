// The Python parser: a table-driven recursive-descent parser with limited backtracking over the
// grammar tables of pyvm_grammar.txt, driven by explicit rule and result stacks instead of
// recursion, so deep nesting costs heap memory and never machine stack. While it builds the
// tree it folds constant integer expressions, removes redundant parentheses, handles the
// `const` declaration of integer constants and drops lonely constant statements (such as
// documentation strings) in file and eval input.
//
// The tree is made of parse-node words (below) and structured nodes carved from a few large
// chunks of the Python heap, which the compiler releases as a whole (pyvm_parse_tree_free).
//
// Errors: SyntaxError "invalid syntax", IndentationError "unexpected indent" or "unindent does
// not match any outer indentation level" (decided by the current token) with a traceback entry
// (source name, token line); SyntaxError from the number parsers; SyntaxError "constant must be
// an integer" and "constant redefined" from const declarations; SyntaxError "identifier too
// long" for a name of 256 bytes or more; KeyboardInterrupt from the break poll; MemoryError.
// On success the lexer has been released; after an error nothing is released (the collector
// reclaims it). Calculator thread only.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"
#include "python/core/pyvm_grammar_tables.h"

struct PyVmLexer;

// A parse-node word:
//   0            null (an absent optional part)
//   ...1         small integer (the same word as the small-int object word)
//   ...0010      identifier leaf: interned id = word >> 4
//   ...0110      string leaf: interned id of the contents = word >> 4
//   ...1010      bytes leaf: interned id of the contents = word >> 4
//   ...1110      token leaf: PyVmTokenKind = word >> 4
//   ..00, not 0  the word of a structured node
using PyVmParseNode = uint32_t;

constexpr PyVmParseNode PYVM_PN_NULL = 0;
constexpr uint32_t PYVM_PN_ID = 0x2;
constexpr uint32_t PYVM_PN_STRING = 0x6;
constexpr uint32_t PYVM_PN_BYTES = 0xA;
constexpr uint32_t PYVM_PN_TOKEN = 0xE;

inline bool pyvm_pn_is_small_int(PyVmParseNode n) {
    return (n & 1) != 0;
}
inline bool pyvm_pn_is_leaf_kind(PyVmParseNode n, uint32_t kind) {
    return (n & 0xF) == kind;
}
inline bool pyvm_pn_is_id(PyVmParseNode n) {
    return pyvm_pn_is_leaf_kind(n, PYVM_PN_ID);
}
inline bool pyvm_pn_is_token(PyVmParseNode n, uint32_t kind) {
    return n == ((kind << 4) | PYVM_PN_TOKEN);
}
// Any leaf (small int, identifier, string, bytes or token).
inline bool pyvm_pn_is_leaf(PyVmParseNode n) {
    return n != PYVM_PN_NULL && (n & 3) != 0;
}
inline uint32_t pyvm_pn_leaf_arg(PyVmParseNode n) {
    return n >> 4;
}
inline PyVmParseNode pyvm_pn_leaf(uint32_t kind, uint32_t arg) {
    return (arg << 4) | kind;
}
inline bool pyvm_pn_is_struct(PyVmParseNode n) {
    return n != PYVM_PN_NULL && (n & 3) == 0;
}

// A structured node: source line (0 for nodes made by folding), rule id in bits 0-7 and the
// child count in bits 8 and up, the children.
struct PyVmParseStruct {
    uint32_t line;
    uint32_t kind_count;
    PyVmParseNode children[];
};
static_assert(sizeof(PyVmParseStruct) == 8);

inline PyVmParseStruct* pyvm_pn_struct(PyVmParseNode n) {
    return pyvm_ptr<PyVmParseStruct>(n);
}
inline uint32_t pyvm_pn_rule(PyVmParseNode n) {
    return pyvm_pn_struct(n)->kind_count & 0xFF;
}
inline uint32_t pyvm_pn_count(PyVmParseNode n) {
    return pyvm_pn_struct(n)->kind_count >> 8;
}
inline PyVmParseNode pyvm_pn_child(PyVmParseNode n, uint32_t i) {
    return pyvm_pn_struct(n)->children[i];
}
inline uint32_t pyvm_pn_line(PyVmParseNode n) {
    return pyvm_pn_struct(n)->line;
}
// A structured node of the rule.
inline bool pyvm_pn_is(PyVmParseNode n, uint32_t rule) {
    return pyvm_pn_is_struct(n) && pyvm_pn_rule(n) == rule;
}

// The tree: its root and the list of chunks the structured nodes live in. A chunk is {its
// size, the used size while current or the next chunk's word once retired, the nodes}.
struct PyVmParseTree {
    PyVmParseNode root;
    PyVmObj chunks;
};
static_assert(sizeof(PyVmParseTree) == 8);

enum PyVmInputKind : uint32_t {
    PYVM_INPUT_SINGLE = 0,  // one shell line (single_input)
    PYVM_INPUT_FILE = 1,    // a script (file_input)
    PYVM_INPUT_EVAL = 2,    // an expression (eval_input)
};

constexpr uint32_t PYVM_PARSE_RULE_STACK_INITIAL = 64;
constexpr uint32_t PYVM_PARSE_RESULT_STACK_INITIAL = 32;
constexpr uint32_t PYVM_PARSE_STACK_GROWTH = 16;
constexpr uint32_t PYVM_PARSE_CHUNK_MIN = 128;

PyVmParseTree pyvm_parse(PyVmLexer* lexer, uint32_t input_kind);
// Frees every chunk of the tree (the compiler, when it is done).
void pyvm_parse_tree_free(PyVmParseTree* tree);

// The items of *node as a list: none for null, the children of a structured node of the rule,
// else the one node itself.
uint32_t pyvm_parse_node_list(PyVmParseNode* node, uint32_t rule, PyVmParseNode** items);
// True for a small-int leaf (out: the same word) or a constant-object node holding an int.
bool pyvm_parse_node_get_int(PyVmParseNode node, PyVmObj* out);
// Constant truth: the "True" token leaf or a non-zero small int; the "False" token leaf or the
// small int 0. Big ints and other constants are neither.
bool pyvm_parse_node_is_const_true(PyVmParseNode node);
bool pyvm_parse_node_is_const_false(PyVmParseNode node);
// The binary operation (PYVM_BINARY_*) of an operator token of shift_expr, arith_expr and term
// (<<, >>, +, -, *, /, //, %), or -1 for another token kind. The folding and the compiler use it.
int32_t pyvm_parse_term_op(uint32_t token);

// The parser: the rule-stack machine, the leaves of tokens, node building with its folding and
// const declarations, and the chunks of the tree.
#include "python/core/front/pyvm_parse.h"

#include <cstring>

#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/front/pyvm_lexer.h"
#include "python/core/front/pyvm_parsenum.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_types.h"

namespace {

// Rule-kind byte and argument entries of the packed tables.
constexpr uint8_t KIND_MASK = 0x30;
// One byte describes a rule: bits 4 and 5 choose between choice, sequence and list, and the bits
// around them hold the count and the two flags below.
constexpr uint8_t KIND_CHOICE = 0x10;
constexpr uint8_t KIND_SEQUENCE = 0x20;
constexpr uint8_t KIND_LIST = 0x30;
// For a choice or a sequence these bits are the number of arguments; for a list they are one of
// the LIST forms.
constexpr uint8_t COUNT_MASK = 0x0F;
// A sequence with this flag leaves no node when just one of its children is not null: that child
// takes its place.
constexpr uint8_t COLLAPSES = 0x40;
// A sequence with this flag gets one more child, null, after those it matched.
constexpr uint8_t BLANK = 0x80;
[[maybe_unused]] constexpr uint8_t LIST_SEPARATED = 1;
constexpr uint8_t LIST_ONE_OR_MORE = 2;
constexpr uint8_t LIST_TRAILING = 3;
// An argument has its sort in the top four bits and a token kind or rule id in the low twelve, so
// 0x3005 is the optional rule 5.
constexpr uint16_t ARG_KIND_MASK = 0xF000;
constexpr uint16_t ARG_TOKEN = 0x1000;
[[maybe_unused]] constexpr uint16_t ARG_RULE = 0x2000;
constexpr uint16_t ARG_OPTIONAL = 0x3000;
constexpr uint16_t ARG_VALUE_MASK = 0x0FFF;

// The offset table leaves out 256 for rules from PYVM_RULE_HIGH_OFFSETS_FROM on, which is added
// back here: a stored 10 means 266 for those rules. The table's rule order must therefore keep to
// that boundary.
const uint16_t* rule_args(uint32_t rule) {
    return pyvm_rule_args + pyvm_rule_arg_offset[rule] +
           (rule >= PYVM_RULE_HIGH_OFFSETS_FROM ? 256 : 0);
}

struct Chunk {
    uint32_t size;
    // Two uses in turn: the number of data bytes taken while the chunk is current, then the word
    // of the next chunk once retire_chunk has put it on the tree's list.
    uint32_t used_or_next;
    uint8_t data[];
};
static_assert(sizeof(Chunk) == 8);

struct RuleEntry {
    uint32_t line_rule;  // line in bits 0-23, rule id in bits 24-31
    // The argument or element to go on with. When the rule is resumed, position - 1 is the one
    // that has just matched or failed.
    uint32_t position;
};

// The whole state of one parse, held on the stack of pyvm_parse. The rule stack says what is still
// to be matched, the result stack holds the nodes built so far, and consts maps constant names to
// their integers.
struct Parser {
    RuleEntry* rules;
    uint32_t rules_len;
    uint32_t rules_cap;
    PyVmParseNode* results;
    uint32_t results_len;
    uint32_t results_cap;
    PyVmLexer* lexer;
    uint32_t input_kind;
    PyVmParseTree tree;
    Chunk* chunk;
    PyVmMap consts;
    // The constant that the last leaf replaced (0 when it was no constant), and the last such
    // replacement directly followed by "=": a constant assigned again. A target keeps no name
    // once replaced, so a second declaration is recognised by these.
    uint32_t substituted_name;
    uint32_t reassigned_index;
    PyVmParseNode reassigned_value;
    uint32_t reassigned_name;
};

// Reports at the lexer's current token, whose kind selects the exception, so it has to be called
// before that token is replaced and before the lexer is freed.
[[noreturn]] void syntax_error(Parser* p) {
    PyVmObj exc;
    switch (p->lexer->tok_kind) {
        case PYVM_TOK_INDENT:
            exc = pyvm_exception_new_msg(pyvm_exc.IndentationError, "unexpected indent");
            break;
        case PYVM_TOK_BAD_DEDENT:
            exc = pyvm_exception_new_msg(pyvm_exc.IndentationError,
                                         "unindent does not match any outer indentation level");
            break;
        default:
            exc = pyvm_exception_new_msg(pyvm_exc.SyntaxError, "invalid syntax");
            break;
    }
    pyvm_exception_add_traceback(exc, p->lexer->source_name, p->lexer->tok_line, 0);
    pyvm_nlr_jump(exc);
}

// For errors found after the tokens concerned were consumed, so the caller gives the line.
[[noreturn]] void syntax_error_at(Parser* p, const char* msg, uint32_t line) {
    PyVmObj exc = pyvm_exception_new_msg(pyvm_exc.SyntaxError, msg);
    pyvm_exception_add_traceback(exc, p->lexer->source_name, line, 0);
    pyvm_nlr_jump(exc);
}

// ---- Stacks --------------------------------------------------------------------------------
void push_rule(Parser* p, uint32_t rule, uint32_t position, uint32_t line) {
    if (p->rules_len == p->rules_cap) {
        p->rules_cap += PYVM_PARSE_STACK_GROWTH;
        // 8 is the size of a RuleEntry. The stack may move here, so no pointer into it may be kept
        // across a push; pyvm_parse works on a copy of the entry.
        p->rules = static_cast<RuleEntry*>(pyvm_realloc(p->rules, 8 * p->rules_cap));
    }
    p->rules[p->rules_len++] = RuleEntry{(line & 0xFFFFFF) | (rule << 24), position};
}

void push_result(Parser* p, PyVmParseNode node) {
    if (p->results_len == p->results_cap) {
        p->results_cap += PYVM_PARSE_STACK_GROWTH;
        p->results = static_cast<PyVmParseNode*>(pyvm_realloc(p->results, 4 * p->results_cap));
    }
    p->results[p->results_len++] = node;
}

// Depth 0 is the top, the child matched last. The caller must know that more than depth results
// are there.
PyVmParseNode peek_result(const Parser* p, uint32_t depth) {
    return p->results[p->results_len - 1 - depth];
}

// ---- Chunks --------------------------------------------------------------------------------
// Retires the current chunk (shrunk to its used size) to the tree's list.
void retire_chunk(Parser* p) {
    Chunk* c = p->chunk;
    if (c == nullptr) return;
    // The used count must be saved first, since the same field receives the link to the next chunk
    // below.
    uint32_t used = c->used_or_next;
    void* shrunk = pyvm_gc_realloc(c, sizeof(Chunk) + used, false);
    // When the shrink is refused, the old block stays in use and only its recorded size is
    // lowered.
    if (shrunk != nullptr) c = static_cast<Chunk*>(shrunk);
    c->size = used;
    c->used_or_next = p->tree.chunks;
    p->tree.chunks = pyvm_heap_word(c);
    p->chunk = nullptr;
}

// Hands out n bytes from the current chunk, extending it when they do not fit, and starts a new
// chunk when that is refused. With size 128, used 120 and n 16, the chunk grows to 144 and 136
// bytes are used.
void* chunk_alloc(Parser* p, uint32_t n) {
    Chunk* c = p->chunk;
    if (c != nullptr && c->size - c->used_or_next < n) {
        // The block has to stay where it is: nodes are words pointing into it, and c is used on
        // after success. A refused growth gives null, and the chunk is then retired with its nodes
        // in place.
        void* grown = pyvm_gc_realloc(c, sizeof(Chunk) + c->size + n, false);
        if (grown != nullptr) {
            c->size += n;
        } else {
            retire_chunk(p);
            c = nullptr;
        }
    }
    if (c == nullptr) {
        // A node larger than the usual chunk gets a chunk of exactly its own size.
        uint32_t size = n > PYVM_PARSE_CHUNK_MIN ? n : PYVM_PARSE_CHUNK_MIN;
        c = static_cast<Chunk*>(pyvm_alloc(sizeof(Chunk) + size));
        c->size = size;
        c->used_or_next = 0;
        p->chunk = c;
    }
    void* at = c->data + c->used_or_next;
    c->used_or_next += n;
    return at;
}

// The children are left unset, so the caller must fill all count of them. The rule id takes the
// low 8 bits of kind_count and the count the bits above: three children add 0x300.
PyVmParseNode new_node(Parser* p, uint32_t rule, uint32_t line, uint32_t count) {
    auto* s = static_cast<PyVmParseStruct*>(chunk_alloc(p, 8 + 4 * count));
    s->line = line;
    s->kind_count = rule | (count << 8);
    return pyvm_heap_word(s);
}

// A constant-object node holding obj.
PyVmParseNode const_node(Parser* p, PyVmObj obj, uint32_t line) {
    PyVmParseNode n = new_node(p, PYVM_RULE_constant_object, line, 1);
    pyvm_pn_struct(n)->children[0] = obj;
    return n;
}

// A small-int leaf when the int fits the small range, else a constant-object node.
PyVmParseNode int_node(Parser* p, PyVmObj value, uint32_t line) {
    // A small int's word serves as its own leaf, so no node is made and the line is not kept.
    if (pyvm_is_small(value)) return value;
    // Big-int results of the folding may well fit the small range.
    const PyVmBigNum* num = pyvm_int_num(value);
    if (num->len <= 2) {
        const uint16_t* d = pyvm_bn_digits(num);
        // The digits are 16 bits each, low one first: 5 and 1 give 5 + 65536 = 65541. The sum is
        // made in 64 bits so that two full digits and the sign both fit.
        int64_t magnitude = num->len == 0 ? 0 : d[0] | (num->len == 2 ? int64_t{d[1]} << 16 : 0);
        int64_t v = pyvm_bn_is_neg(num) ? -magnitude : magnitude;
        if (pyvm_small_fits(v)) return pyvm_small(static_cast<int32_t>(v));
    }
    return const_node(p, value, line);
}

// ---- Leaves --------------------------------------------------------------------------------
uint32_t intern_name(Parser* p) {
    const PyVmLexer* lx = p->lexer;
    // Checked before interning, so a name over the limit is reported as a syntax error at its own
    // line.
    if (lx->tok_text.length > PYVM_ISTR_MAX_LEN) {
        syntax_error_at(p, "identifier too long", lx->tok_line);
    }
    return pyvm_istr_intern(lx->tok_text.length, pyvm_vstr_bytes(&lx->tok_text));
}

// Reads the lexer's current token, so it must run before pyvm_lexer_next_token, which empties the
// token text.
PyVmParseNode token_leaf(Parser* p, uint32_t rule) {
    PyVmLexer* lx = p->lexer;
    const char* text = reinterpret_cast<const char*>(pyvm_vstr_bytes(&lx->tok_text));
    uint32_t len = lx->tok_text.length;
    switch (lx->tok_kind) {
        case PYVM_TOK_NAME: {
            uint32_t id = intern_name(p);
            // Names are replaced by constants only where they are matched as an atom. Names taken
            // by other rules stay names, even when they are spelled like a constant.
            if (rule == PYVM_RULE_atom && pyvm_map_used(&p->consts) != 0) {
                PyVmMapElem* e = pyvm_map_lookup(&p->consts, pyvm_istr_word(id), PYVM_MAP_LOOKUP);
                if (e != nullptr) {
                    // Lets pyvm_parse see that a name stood here, since the integer leaf no longer
                    // shows it.
                    p->substituted_name = id;
                    return int_node(p, e->value, lx->tok_line);
                }
            }
            return pyvm_pn_leaf(PYVM_PN_ID, id);
        }
        case PYVM_TOK_INT_NUMBER:
            return int_node(p, pyvm_parse_int(text, len, 0, lx), lx->tok_line);
        case PYVM_TOK_REAL_NUMBER:
            return const_node(p, pyvm_parse_number(text, len, true, false, lx), lx->tok_line);
        case PYVM_TOK_STRING:
        case PYVM_TOK_BYTES_STRING: {
            bool bytes = lx->tok_kind == PYVM_TOK_BYTES_STRING;
            const auto* data = reinterpret_cast<const uint8_t*>(text);
            // Strings of up to 10 bytes are interned. A longer one is only looked up: it becomes a
            // leaf if it is interned already, and otherwise a string object in a constant node.
            uint32_t id = len <= 10 ? pyvm_istr_intern(len, data) : pyvm_istr_find(len, data);
            if (id != 0) return pyvm_pn_leaf(bytes ? PYVM_PN_BYTES : PYVM_PN_STRING, id);
            PyVmObj obj = pyvm_str_new_copy(bytes ? pyvm_type_bytes : pyvm_type_str, data, len);
            return const_node(p, obj, lx->tok_line);
        }
        default:
            // Keywords and operators have no text worth keeping; their token kind is the whole
            // leaf.
            return pyvm_pn_leaf(PYVM_PN_TOKEN, lx->tok_kind);
    }
}

// ---- Building nodes ------------------------------------------------------------------------
bool is_const_bool(PyVmParseNode n, bool value) {
    return value ? pyvm_parse_node_is_const_true(n) : pyvm_parse_node_is_const_false(n);
}

// or_test (stop = true) and and_test (stop = false): the children from the first; a child of
// the stopping truth ends the scan and is kept; children of the other truth are dropped; the
// last is always kept. Leaves the kept children on the stack; their number.
uint32_t fold_logical(Parser* p, uint32_t n, bool stop) {
    // The kept children are packed downwards in the same stack slots. kept never exceeds j, so no
    // child is overwritten before it has been read.
    uint32_t base = p->results_len - n;
    uint32_t kept = 0;
    for (uint32_t j = 0; j < n; ++j) {
        PyVmParseNode c = p->results[base + j];
        bool last = j + 1 == n;
        // This test must come before the dropping one, so that 0 or 0 still leaves its last 0. For
        // 0 or x or 1 or y, the 0 is dropped, x and 1 are kept, and y is cut off.
        if (is_const_bool(c, stop) || last) {
            p->results[base + kept++] = c;
            break;
        }
        if (is_const_bool(c, !stop)) continue;
        p->results[base + kept++] = c;
    }
    p->results_len = base + kept;
    return kept;
}

// The binary operation of an operator token leaf of shift_expr, arith_expr and term, or -1
// when it is not folded ("/").
int32_t foldable_op(PyVmParseNode leaf) {
    if (!pyvm_pn_is_leaf_kind(leaf, PYVM_PN_TOKEN)) return -1;
    int32_t op = pyvm_parse_term_op(pyvm_pn_leaf_arg(leaf));
    // True division is left to run time, and with it the whole chain it stands in.
    return op == PYVM_BINARY_TRUE_DIVIDE ? -1 : op;
}

int int_sign(PyVmObj x) {
    if (!pyvm_is_small(x)) return pyvm_int_sign(x);
    int32_t v = pyvm_small_value(x);
    return (v > 0) - (v < 0);
}

// The binary operation of one step of an integer fold, or -1 when the step is not folded ("/",
// a negative shift, a zero divisor).
int32_t fold_step_op(uint32_t rule, PyVmParseNode op_leaf, PyVmObj rhs) {
    // These three rules have no operator children. The op_leaf passed for them is really the
    // previous operand, so it must not be looked at before these lines.
    if (rule == PYVM_RULE_expr) return PYVM_BINARY_OR;
    if (rule == PYVM_RULE_xor_expr) return PYVM_BINARY_XOR;
    if (rule == PYVM_RULE_and_expr) return PYVM_BINARY_AND;
    int32_t op = foldable_op(op_leaf);
    bool shift = op == PYVM_BINARY_LSHIFT || op == PYVM_BINARY_RSHIFT;
    bool divide = op == PYVM_BINARY_FLOOR_DIVIDE || op == PYVM_BINARY_MODULO;
    // A negative shift or a zero divisor is not folded, so the operation stays in the tree for run
    // time instead of failing the parse.
    if ((shift && int_sign(rhs) < 0) || (divide && int_sign(rhs) == 0)) return -1;
    return op;
}

// The folded value of the top n children, or null when they do not fold. A result too big to
// make (a huge shift) is left for run time, where it raises; a break still raises here.
PyVmObj fold_integers(Parser* p, uint32_t rule, uint32_t n) {
    const PyVmParseNode* c = p->results + p->results_len - n;
    // In these rules operands and operator leaves alternate, so operands are two apart. For
    // signed_factor the sign comes first and the operand is child 1.
    bool with_ops = rule == PYVM_RULE_shift_expr || rule == PYVM_RULE_arith_expr ||
                    rule == PYVM_RULE_term || rule == PYVM_RULE_signed_factor;
    uint32_t step = with_ops ? 2 : 1;
    // All operands are checked before any arithmetic is done, so the later calls of
    // pyvm_parse_node_get_int cannot fail.
    for (uint32_t j = rule == PYVM_RULE_signed_factor ? 1 : 0; j < n; j += step) {
        PyVmObj operand;
        if (!pyvm_parse_node_get_int(c[j], &operand)) return PYVM_NULL;
    }
    PyVmObj acc = PYVM_NULL;
    // The arithmetic may raise, so it runs under a guard that hands back the exception instead of
    // leaving the parse.
    PyVmObj raised = pyvm_nlr_run([&] {
        if (rule == PYVM_RULE_signed_factor) {
            uint32_t sign = pyvm_pn_leaf_arg(c[0]);
            uint32_t op = sign == PYVM_TOK_OP_PLUS    ? PYVM_UNARY_POSITIVE
                          : sign == PYVM_TOK_OP_MINUS ? PYVM_UNARY_NEGATIVE
                                                      : PYVM_UNARY_INVERT;
            pyvm_parse_node_get_int(c[1], &acc);
            acc = pyvm_unary_op(op, acc);
            return;
        }
        pyvm_parse_node_get_int(c[0], &acc);
        // Works from left to right, as the operators group: 2 * 3 % 4 goes 2, 6, 2.
        for (uint32_t j = step; j < n; j += step) {
            PyVmObj rhs = PYVM_NULL;
            pyvm_parse_node_get_int(c[j], &rhs);
            int32_t op = fold_step_op(rule, c[j - 1], rhs);
            if (op < 0) {
                acc = PYVM_NULL;
                return;
            }
            acc = pyvm_binary_op(static_cast<uint32_t>(op), acc, rhs);
        }
    });
    if (raised != PYVM_NULL) {
        // Only a break is sent on. Any other exception is dropped here, and the expression is left
        // unfolded.
        if (pyvm_exception_matches(raised, pyvm_exc.KeyboardInterrupt)) pyvm_nlr_jump(raised);
        return PYVM_NULL;
    }
    return acc;
}

bool foldable_rule(uint32_t rule) {
    return rule == PYVM_RULE_expr || rule == PYVM_RULE_xor_expr || rule == PYVM_RULE_and_expr ||
           rule == PYVM_RULE_shift_expr || rule == PYVM_RULE_arith_expr || rule == PYVM_RULE_term ||
           rule == PYVM_RULE_signed_factor;
}

// A const declaration in expr_stmt (target, value on the stack). True when it was handled in
// full (a private constant: the pass node took the children's place).
bool const_declaration(Parser* p) {
    PyVmParseNode target = peek_result(p, 1);
    PyVmParseNode value = peek_result(p, 0);
    // For X = const(2) after X was already declared, the target is an integer leaf. It counts as X
    // only if it has the noted stack index and value, so a plain number as target is not mistaken
    // for a name.
    bool reassigned = p->reassigned_name != 0 && p->reassigned_index == p->results_len - 2 &&
                      p->reassigned_value == target;
    // The value must be an atom with exactly one trailer, and the checks below ask for the name
    // const and a call. Anything else is an ordinary assignment, left untouched.
    if ((!pyvm_pn_is_id(target) && !reassigned) || !pyvm_pn_is(value, PYVM_RULE_atom_trailers) ||
        pyvm_pn_count(value) != 2) {
        return false;
    }
    PyVmParseNode callee = pyvm_pn_child(value, 0);
    PyVmParseNode call = pyvm_pn_child(value, 1);
    if (!pyvm_pn_is_id(callee) || pyvm_pn_leaf_arg(callee) != PYQ_const ||
        !pyvm_pn_is(call, PYVM_RULE_call_trailer)) {
        return false;
    }
    PyVmObj number;
    // Folding has already reduced an argument such as 1 << 4 to an integer. A missing argument,
    // several arguments or any other expression is an error.
    if (!pyvm_parse_node_get_int(pyvm_pn_child(call, 0), &number)) {
        syntax_error_at(p, "constant must be an integer", pyvm_pn_line(value));
    }
    uint32_t name = reassigned ? p->reassigned_name : pyvm_pn_leaf_arg(target);
    PyVmMapElem* e = pyvm_map_lookup(&p->consts, pyvm_istr_word(name), PYVM_MAP_ADD_IF_NOT_FOUND);
    // A second declaration of a name is the script's error, reported as such: an
    // AssertionError would be one of the interpreter's own consistency checks, which no source
    // may reach.
    if (e->value != PYVM_NULL) syntax_error_at(p, "constant redefined", pyvm_pn_line(value));
    e->value = number;
    // A name starting with an underscore exists only during the parse: its uses are replaced and
    // no assignment is left. The pass node stands in for the two children, so the parent still
    // finds one result.
    if (pyvm_istr_str(name)[0] == '_') {
        p->results_len -= 2;
        push_result(p, new_node(p, PYVM_RULE_pass_stmt, 0, 0));
        return true;
    }
    // A public constant keeps its assignment, with the call replaced by its number: X = const(5)
    // goes on as X = 5, and build_node makes the statement node.
    p->results[p->results_len - 1] = pyvm_pn_child(call, 0);
    return false;
}

// Builds the node of rule from its n children on top of the result stack, after the
// parentheses, folding and const rules.
void build_node(Parser* p, uint32_t rule, uint32_t n, uint32_t line) {
    if (rule == PYVM_RULE_paren_atom) {
        PyVmParseNode c = peek_result(p, 0);
        // Parentheses around one expression vanish and the expression itself stays. Empty
        // parentheses and a testlist_comp keep their node.
        if (c != PYVM_PN_NULL && !pyvm_pn_is(c, PYVM_RULE_testlist_comp)) return;
    } else if (rule == PYVM_RULE_or_test || rule == PYVM_RULE_and_test) {
        n = fold_logical(p, n, rule == PYVM_RULE_or_test);
        // A single survivor stands for the whole expression, so x or y with x constantly false
        // becomes y.
        if (n == 1) return;
    } else if (rule == PYVM_RULE_not_prefix) {
        PyVmParseNode c = peek_result(p, 0);
        if (pyvm_parse_node_is_const_false(c) || pyvm_parse_node_is_const_true(c)) {
            // The result is the opposite truth, given as a True or False leaf even for a number:
            // not 0 becomes True.
            bool result = pyvm_parse_node_is_const_false(c);
            p->results[p->results_len - 1] =
                pyvm_pn_leaf(PYVM_PN_TOKEN, result ? PYVM_TOK_KW_TRUE : PYVM_TOK_KW_FALSE);
            return;
        }
    } else if (foldable_rule(rule)) {
        // A null result falls through to the ordinary node below.
        PyVmObj folded = fold_integers(p, rule, n);
        if (folded != PYVM_NULL) {
            p->results_len -= n;
            push_result(p, int_node(p, folded, 0));
            return;
        }
    } else if (rule == PYVM_RULE_expr_stmt) {
        PyVmParseNode second = peek_result(p, 0);
        // Only a plain single assignment can be a declaration. An expression alone, an augmented
        // assignment and a chain of targets are ruled out first.
        bool handled = second != PYVM_PN_NULL && !pyvm_pn_is(second, PYVM_RULE_aug_assign_tail) &&
                       !pyvm_pn_is(second, PYVM_RULE_assign_chain) && const_declaration(p);
        // The note holds for one statement only. Left set, it could match a stack index used again
        // by a later statement.
        p->reassigned_name = 0;
        if (handled) return;
    }
    PyVmParseNode node = new_node(p, rule, line, n);
    PyVmParseStruct* s = pyvm_pn_struct(node);
    // The children are still intact above the lowered length, and they are copied before
    // push_result writes to the first of their slots.
    p->results_len -= n;
    std::memcpy(s->children, p->results + p->results_len, 4 * n);
    push_result(p, node);
}

// A lonely constant statement: an expression statement without assignment whose expression is
// a leaf other than a name, or a constant-object node.
bool lonely_constant(const Parser* p) {
    // A non-null top child is the assignment part, so the statement does something.
    if (peek_result(p, 0) != PYVM_PN_NULL) return false;
    PyVmParseNode e = peek_result(p, 1);
    return (pyvm_pn_is_leaf(e) && !pyvm_pn_is_id(e)) || pyvm_pn_is(e, PYVM_RULE_constant_object);
}

// A sequence matched all its arguments: its children are on the stack.
void finish_sequence(Parser* p, uint32_t rule, uint8_t kind, const uint16_t* args, uint32_t line) {
    // Counts the children the arguments left on the stack. A matched token leaves one only if it
    // is a NAME, and a missing optional leaves a null, so NAME "=" rule gives 2. This must agree
    // with what pyvm_parse pushes.
    uint32_t n = 0;
    for (uint32_t a = 0; a < (kind & COUNT_MASK); ++a) {
        uint16_t arg = args[a];
        if ((arg & ARG_KIND_MASK) != ARG_TOKEN || (arg & ARG_VALUE_MASK) == PYVM_TOK_NAME) ++n;
    }
    // A docstring or a bare number becomes a pass node. In single input it is kept as an
    // expression statement.
    if (rule == PYVM_RULE_expr_stmt && p->input_kind != PYVM_INPUT_SINGLE && lonely_constant(p)) {
        p->results_len -= 2;
        push_result(p, new_node(p, PYVM_RULE_pass_stmt, line, 0));
        return;
    }
    if ((kind & COLLAPSES) != 0) {
        uint32_t non_null = 0;
        PyVmParseNode only = PYVM_PN_NULL;
        for (uint32_t j = 0; j < n; ++j) {
            PyVmParseNode c = peek_result(p, j);
            if (c != PYVM_PN_NULL) {
                ++non_null;
                only = c;
            }
        }
        // Exactly one real child replaces the node, so a chain of rules that add nothing leaves no
        // trace. With none or several, the node is built.
        if (non_null == 1) {
            p->results_len -= n;
            push_result(p, only);
            return;
        }
    }
    if ((kind & BLANK) != 0) {
        push_result(p, PYVM_PN_NULL);
        ++n;
    }
    build_node(p, rule, n, line);
}

}  // namespace

// Runs the grammar with its own stack instead of recursion. Each round pops one rule and goes on
// at its position; a rule that needs another pushes itself with the next position, then the other.
// A rule fails only before it has consumed a token, so one token of look-ahead is enough and
// nothing has to be undone.
PyVmParseTree pyvm_parse(PyVmLexer* lexer, uint32_t input_kind) {
    Parser p{};
    p.lexer = lexer;
    p.input_kind = input_kind;
    p.rules_cap = PYVM_PARSE_RULE_STACK_INITIAL;
    p.rules = static_cast<RuleEntry*>(pyvm_alloc(8 * p.rules_cap));
    p.results_cap = PYVM_PARSE_RESULT_STACK_INITIAL;
    p.results = static_cast<PyVmParseNode*>(pyvm_alloc(4 * p.results_cap));
    pyvm_map_init(&p.consts, 0);

    uint32_t top = input_kind == PYVM_INPUT_SINGLE ? PYVM_RULE_single_input
                   : input_kind == PYVM_INPUT_EVAL ? PYVM_RULE_eval_input
                                                   : PYVM_RULE_file_input;
    // The top rule is the only entry at first, so an empty stack means that it has matched or
    // failed. The checks after the loop tell which.
    push_rule(&p, top, 0, lexer->tok_line);
    // Set when the rule or token tried last did not match. The rule popped next is the one that
    // asked for it, and it must clear the flag or pass it up.
    bool backtrack = false;
    PyVmPollCounter poll{0x7FFFFFFF, 100};

    while (p.rules_len > 0) {
        poll.step();
        RuleEntry entry = p.rules[--p.rules_len];
        uint32_t rule = entry.line_rule >> 24;
        uint32_t line = entry.line_rule & 0xFFFFFF;
        uint32_t i = entry.position;
        uint8_t kind = pyvm_rule_kind[rule];
        uint32_t n = kind & COUNT_MASK;
        const uint16_t* args = rule_args(rule);

        switch (kind & KIND_MASK) {
            case KIND_CHOICE: {
                // The alternative tried before has matched and its result is on the stack, so the
                // choice is done.
                if (i > 0 && !backtrack) break;
                backtrack = false;
                bool pushed = false;
                for (; i < n && !pushed; ++i) {
                    uint16_t arg = args[i];
                    if ((arg & ARG_KIND_MASK) == ARG_TOKEN) {
                        if (lexer->tok_kind == (arg & ARG_VALUE_MASK)) {
                            p.substituted_name = 0;
                            push_result(&p, token_leaf(&p, rule));
                            pyvm_lexer_next_token(lexer);
                            // Whether the constant is being assigned shows only in the following
                            // token, so the test comes after the advance. The index names the leaf
                            // just pushed.
                            if (p.substituted_name != 0 && lexer->tok_kind == PYVM_TOK_DEL_EQUAL) {
                                p.reassigned_index = p.results_len - 1;
                                p.reassigned_value = p.results[p.results_len - 1];
                                p.reassigned_name = p.substituted_name;
                            }
                            pushed = true;
                        }
                        continue;
                    }
                    // For the last alternative the choice does not come back: its success or
                    // failure goes straight to the rule that asked for the choice.
                    if (i + 1 < n) push_rule(&p, rule, i + 1, line);
                    push_rule(&p, arg & ARG_VALUE_MASK, 0, lexer->tok_line);
                    pushed = true;
                }
                if (!pushed) backtrack = true;
                break;
            }
            case KIND_SEQUENCE: {
                if (backtrack) {
                    // The index is safe, because a rule at position 0 is never popped with
                    // backtrack set. A missing optional argument leaves a null child, so the child
                    // count does not depend on the input.
                    if ((args[i - 1] & ARG_KIND_MASK) == ARG_OPTIONAL) {
                        push_result(&p, PYVM_PN_NULL);
                        backtrack = false;
                    } else if (i > 1) {
                        // An earlier argument was already accepted, so no other alternative can be
                        // tried.
                        syntax_error(&p);
                    } else {
                        break;  // the first argument failed: so does this rule
                    }
                }
                bool descended = false;
                for (; i < n; ++i) {
                    uint16_t arg = args[i];
                    if ((arg & ARG_KIND_MASK) == ARG_TOKEN) {
                        if (lexer->tok_kind != (arg & ARG_VALUE_MASK)) {
                            // At the first argument a mismatch is just a failed rule, for which
                            // the parent may have another alternative. Later it is an error at the
                            // current token.
                            if (i > 0) syntax_error(&p);
                            backtrack = true;
                            break;
                        }
                        if (lexer->tok_kind == PYVM_TOK_NAME) push_result(&p, token_leaf(&p, rule));
                        pyvm_lexer_next_token(lexer);
                        continue;
                    }
                    // The sequence is pushed beneath its argument and keeps its own starting line,
                    // while the argument starts at the line of the current token.
                    push_rule(&p, rule, i + 1, line);
                    push_rule(&p, arg & ARG_VALUE_MASK, 0, lexer->tok_line);
                    descended = true;
                    break;
                }
                // Reached with neither flag set only when the last argument has matched.
                if (!descended && !backtrack) finish_sequence(&p, rule, kind, args, line);
                break;
            }
            case KIND_LIST: {
                uint8_t list_kind = kind & COUNT_MASK;
                bool descended = false;
                if (!backtrack) {
                    for (;;) {
                        // In the separated forms even positions are items and odd ones separators.
                        // The one-or-more form has a single argument that repeats.
                        bool item = list_kind == LIST_ONE_OR_MORE || i % 2 == 0;
                        uint16_t arg = item ? args[0] : args[1];
                        if ((arg & ARG_KIND_MASK) != ARG_TOKEN) {
                            push_rule(&p, rule, i + 1, line);
                            push_rule(&p, arg & ARG_VALUE_MASK, 0, lexer->tok_line);
                            descended = true;
                            break;
                        }
                        // Counted before the test, so that i - 1 is the failing position here as
                        // well as when a rule element fails and the list is resumed.
                        ++i;
                        if (lexer->tok_kind != (arg & ARG_VALUE_MASK)) {
                            backtrack = true;
                            break;
                        }
                        // A separator token leaves no result, which the element count below allows
                        // for. A separator that is a rule leaves its own.
                        if (item) push_result(&p, token_leaf(&p, rule));
                        pyvm_lexer_next_token(lexer);
                    }
                }
                if (descended) break;
                // The element at position i - 1 failed.
                if (i == 1) break;  // the first item: the failure goes to the parent
                backtrack = false;
                // The list ends where an element failed, and that is no failure of the list
                // itself. For a, b the separator at position 3 fails; for a, b, the item at
                // position 4 does.
                uint32_t failed = i - 1;
                bool trailing = false;
                if (list_kind != LIST_ONE_OR_MORE && failed % 2 == 0) {
                    // An item failed right after a separator, which only the trailing form
                    // permits.
                    if (list_kind != LIST_TRAILING) syntax_error(&p);
                    trailing = true;
                }
                uint32_t elements = failed;
                if (list_kind != LIST_ONE_OR_MORE && (args[1] & ARG_KIND_MASK) == ARG_TOKEN) {
                    // Token separators left nothing on the stack, so only items count: failed 3
                    // and failed 4 both give 2. With rule separators, as in a + b, all three
                    // results count.
                    elements = (failed + 1) / 2;
                }
                // One item followed by a separator still builds a node, which keeps a, apart from
                // a.
                if (elements == 1 && !trailing) break;  // stays as that element
                build_node(&p, rule, elements, line);
                break;
            }
            default:
                pyvm_raise_assertion();
        }
    }

    // Puts the last chunk on the tree's list, without which its nodes would not be freed with the
    // tree.
    retire_chunk(&p);
    if (p.consts.table != PYVM_NULL) pyvm_gc_free(pyvm_raw(p.consts.table));
    // Catches input left over after the top rule as well as a top rule that failed. The lexer must
    // still be alive here, since syntax_error reads its current token.
    if (lexer->tok_kind != PYVM_TOK_END_OF_INPUT || p.results_len != 1) syntax_error(&p);
    // An expression whose input ends in a line continuation has no final NEWLINE, so its
    // eval_input node collapsed away: the input ended inside a line.
    if (input_kind == PYVM_INPUT_EVAL && !pyvm_pn_is(p.results[0], PYVM_RULE_eval_input)) {
        syntax_error(&p);
    }
    // The root is taken before the result stack that holds it is freed. The nodes themselves live
    // in the chunks, which now belong to the caller.
    p.tree.root = p.results[0];
    pyvm_gc_free(p.rules);
    pyvm_gc_free(p.results);
    pyvm_lexer_free(lexer);
    return p.tree;
}

void pyvm_parse_tree_free(PyVmParseTree* tree) {
    PyVmObj w = tree->chunks;
    while (w != PYVM_NULL) {
        Chunk* c = pyvm_ptr<Chunk>(w);
        // The link is read before the chunk that holds it is freed.
        w = c->used_or_next;
        pyvm_gc_free(c);
    }
    // An emptied tree can be passed here again: the loop then has nothing to free.
    tree->chunks = PYVM_NULL;
    tree->root = PYVM_PN_NULL;
}

// Lets a caller treat three shapes alike: nothing, a node of the rule with several items, and a
// single item that collapsed. In the last case *items is node itself, so the caller's variable
// must outlive its use.
uint32_t pyvm_parse_node_list(PyVmParseNode* node, uint32_t rule, PyVmParseNode** items) {
    if (*node == PYVM_PN_NULL) {
        *items = nullptr;
        return 0;
    }
    if (pyvm_pn_is(*node, rule)) {
        *items = pyvm_pn_struct(*node)->children;
        return pyvm_pn_count(*node);
    }
    *items = node;
    return 1;
}

// Gives -1 for any token that is not one of these eight operators, which foldable_op passes on as
// "not folded".
int32_t pyvm_parse_term_op(uint32_t token) {
    switch (token) {
        case PYVM_TOK_OP_PLUS:
            return PYVM_BINARY_ADD;
        case PYVM_TOK_OP_MINUS:
            return PYVM_BINARY_SUBTRACT;
        case PYVM_TOK_OP_STAR:
            return PYVM_BINARY_MULTIPLY;
        case PYVM_TOK_OP_SLASH:
            return PYVM_BINARY_TRUE_DIVIDE;
        case PYVM_TOK_OP_DBL_SLASH:
            return PYVM_BINARY_FLOOR_DIVIDE;
        case PYVM_TOK_OP_PERCENT:
            return PYVM_BINARY_MODULO;
        case PYVM_TOK_OP_DBL_LESS:
            return PYVM_BINARY_LSHIFT;
        case PYVM_TOK_OP_DBL_MORE:
            return PYVM_BINARY_RSHIFT;
        default:
            return -1;
    }
}

// Integers come in two forms, a small-int leaf whose word is the object itself and a constant node
// with a larger int. True and False are token leaves and do not count. *out is written only on
// success.
bool pyvm_parse_node_get_int(PyVmParseNode node, PyVmObj* out) {
    if (pyvm_pn_is_small_int(node)) {
        *out = node;
        return true;
    }
    if (pyvm_pn_is(node, PYVM_RULE_constant_object)) {
        PyVmObj o = pyvm_pn_child(node, 0);
        if (pyvm_is_int(o)) {
            *out = o;
            return true;
        }
    }
    return false;
}

// Decides only for the True keyword and small ints. For strings, larger ints and names both this
// and the false test say no, so such operands are neither dropped nor allowed to cut a chain
// short.
bool pyvm_parse_node_is_const_true(PyVmParseNode node) {
    return pyvm_pn_is_token(node, PYVM_TOK_KW_TRUE) ||
           (pyvm_pn_is_small_int(node) && pyvm_small_value(node) != 0);
}

bool pyvm_parse_node_is_const_false(PyVmParseNode node) {
    // None is not covered, so not None is left unfolded.
    return pyvm_pn_is_token(node, PYVM_TOK_KW_FALSE) || node == pyvm_small(0);
}

// Code generation for expressions: operators, conditions with short-circuit jumps, displays,
// subscripts and slices, attribute and call chains (with keyword, star and double-star
// arguments and the method-call form), lambdas, comprehensions and generator expressions, and
// yield.
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/front/pyvm_compile.h"
#include "python/core/objects/pyvm_exception.h"

// The returned number counts the first item, so rest holds one entry fewer and stays null when
// there is only one item. Both results point into the parse tree; nothing is copied, so they are
// valid only as long as the tree is.
uint32_t pyvm_compile_testlist_items(PyVmParseNode node, PyVmParseNode* first,
                                     PyVmParseNode** rest) {
    *rest = nullptr;
    if (!pyvm_pn_is(node, PYVM_RULE_testlist_comp)) {
        *first = node;
        return 1;
    }
    *first = pyvm_pn_child(node, 0);
    PyVmParseNode tail = pyvm_pn_child(node, 1);
    // A one-item tuple such as (x,) has a marker node as its tail and no further item, so the
    // count is 1, the same as for a bare item; callers that care about the difference must look at
    // the node itself.
    if (pyvm_pn_is(tail, PYVM_RULE_single_item_tuple_tail)) return 1;
    if (pyvm_pn_is(tail, PYVM_RULE_tuple_rest)) {
        *rest = pyvm_pn_struct(tail)->children;
        // The tail's children are the items after the first: for a, b, c the tail has 2 children
        // and the result is 3.
        return 1 + pyvm_pn_count(tail);
    }
    *rest = &pyvm_pn_struct(node)->children[1];
    // With exactly two items there is no list node around the second one, so rest points at the
    // node's own second child slot, which serves as an array of one.
    return 2;
}

PyVmParseNode pyvm_compile_last_trailer(PyVmParseNode node) {
    PyVmParseNode trailers = pyvm_pn_child(node, 1);
    PyVmParseNode* items;
    uint32_t n = pyvm_parse_node_list(&trailers, PYVM_RULE_trailers, &items);
    // The node must have at least one trailer; with n at 0 this index would wrap around.
    return items[n - 1];
}

namespace {

uint32_t id_of(PyVmParseNode n) {
    return pyvm_pn_leaf_arg(n);
}

// ---- Operators
// -----------------------------------------------------------------------------------

void compile_tuple(PyVmCompiler* c, PyVmParseNode node) {
    uint32_t n = pyvm_pn_count(node);
    for (uint32_t i = 0; i < n; ++i) pyvm_compile_node(c, pyvm_pn_child(node, i));
    emit_build_tuple(&c->emit, n);
}

void compile_cond_expr(PyVmCompiler* c, PyVmParseNode node) {
    PyVmEmitter* e = &c->emit;
    PyVmParseNode tail = pyvm_pn_child(node, 1);
    uint32_t else_label = pyvm_compile_new_label(c);
    uint32_t end = pyvm_compile_new_label(c);
    // Jumps to the else part when the condition is false and leaves nothing on the stack, so both
    // branches start at the same depth.
    pyvm_compile_condition(c, pyvm_pn_child(tail, 0), false, else_label);
    pyvm_compile_node(c, pyvm_pn_child(node, 0));
    emit_jump(e, end);
    pyvm_emit_label(e, else_label);
    // Only one branch runs, but the emitter has counted the value of the first. Starting from
    // depth d, the first branch brings the count to d + 1; this takes it back to d, and the second
    // branch brings it to d + 1 again, which is the true depth at the end label.
    pyvm_emit_adjust_stack(e, -1);
    pyvm_compile_node(c, pyvm_pn_child(tail, 1));
    pyvm_emit_label(e, end);
}

// The lambda node is its own holder: its scope is kept in child 2. The default values are compiled
// here, in the enclosing scope, and must be on the stack before the function is made, because
// their counts tell the emitter how many to take.
void compile_lambda(PyVmCompiler* c, PyVmParseNode node) {
    PyVmScope* inner =
        pyvm_compile_scope_for(c, PYVM_SCOPE_LAMBDA, node, node, 2, c->scope->emit_options);
    uint32_t n_pos, n_kw;
    pyvm_compile_defaults(c, pyvm_pn_child(node, 0), PYVM_RULE_varargslist, &n_pos, &n_kw);
    pyvm_compile_make_function(c, inner, n_pos, n_kw);
}

// Short-circuit form that keeps the deciding value. For a or b, a true a jumps to the end and
// stays on the stack as the result; otherwise it is popped and b is left. The last operand needs
// no jump, so exactly one value remains on each path.
void compile_or_and(PyVmCompiler* c, PyVmParseNode node) {
    PyVmEmitter* e = &c->emit;
    bool is_or = pyvm_pn_rule(node) == PYVM_RULE_or_test;
    uint32_t end = pyvm_compile_new_label(c);
    uint32_t n = pyvm_pn_count(node);
    for (uint32_t i = 0; i < n; ++i) {
        pyvm_compile_node(c, pyvm_pn_child(node, i));
        if (i + 1 < n) emit_jump_if_or_pop(e, is_or, end);
    }
    pyvm_emit_label(e, end);
}

void compile_not(PyVmCompiler* c, PyVmParseNode node) {
    pyvm_compile_node(c, pyvm_pn_child(node, 0));
    emit_unary_op(&c->emit, PYVM_UNARY_NOT);
}

uint32_t comparison_op(PyVmParseNode op) {
    if (pyvm_pn_is(op, PYVM_RULE_not_in_op)) return PYVM_BINARY_NOT_IN;
    if (pyvm_pn_is(op, PYVM_RULE_is_op)) {
        // The is operator has an empty child when written alone and a filled one when followed by
        // not.
        return pyvm_pn_child(op, 0) == PYVM_PN_NULL ? PYVM_BINARY_IS : PYVM_BINARY_IS_NOT;
    }
    switch (pyvm_pn_leaf_arg(op)) {
        case PYVM_TOK_OP_LESS:
            return PYVM_BINARY_LESS;
        case PYVM_TOK_OP_MORE:
            return PYVM_BINARY_MORE;
        case PYVM_TOK_OP_DBL_EQUAL:
            return PYVM_BINARY_EQUAL;
        case PYVM_TOK_OP_LESS_EQUAL:
            return PYVM_BINARY_LESS_EQUAL;
        case PYVM_TOK_OP_MORE_EQUAL:
            return PYVM_BINARY_MORE_EQUAL;
        case PYVM_TOK_OP_NOT_EQUAL:
            return PYVM_BINARY_NOT_EQUAL;
        // The remaining comparison token is the plain in operator; not in was handled above as a
        // rule of its own.
        default:
            return PYVM_BINARY_IN;
    }
}

// Operands sit at even child indexes and operators at odd ones. A chain such as a < b < c must
// evaluate b once, so each middle operand is duplicated and kept under the partial result for the
// next comparison.
void compile_comparison(PyVmCompiler* c, PyVmParseNode node) {
    PyVmEmitter* e = &c->emit;
    // For a < b < c the node has 5 children, which gives (5 - 1) / 2 = 2 operators.
    uint32_t n_ops = (pyvm_pn_count(node) - 1) / 2;
    // A single comparison never jumps, so it takes no label and the 0 is not used.
    uint32_t fail = n_ops > 1 ? pyvm_compile_new_label(c) : 0;
    pyvm_compile_node(c, pyvm_pn_child(node, 0));
    for (uint32_t i = 0; i < n_ops; ++i) {
        pyvm_compile_node(c, pyvm_pn_child(node, 2 * i + 2));
        bool more = i + 1 < n_ops;
        // The stack goes from left, right to left, right, right and then to right, left, right.
        // The operator consumes the top two and leaves right, result.
        if (more) {
            emit_dup_top(e);
            emit_rot_three(e);
        }
        emit_binary_op(e, comparison_op(pyvm_pn_child(node, 2 * i + 1)));
        // A false result jumps away and stays on the stack above the saved operand; a true one is
        // popped, which leaves the saved operand as the left side of the next comparison.
        if (more) emit_jump_if_or_pop(e, false, fail);
    }
    if (n_ops > 1) {
        uint32_t end = pyvm_compile_new_label(c);
        emit_jump(e, end);
        pyvm_emit_label(e, fail);
        // The emitter's count comes from the path that ran the last comparison, where only the
        // result is left. Paths that arrive here by a jump also carry the saved operand, one value
        // more. The swap and pop below remove it, so both paths meet at the end label with just
        // the result.
        pyvm_emit_adjust_stack(e, 1);
        emit_rot_two(e);
        emit_pop_top(e);
        pyvm_emit_label(e, end);
    }
}

// Reached when a starred expression is compiled as a value, so it can only report the error.
void compile_star_expr(PyVmCompiler* c, PyVmParseNode node) {
    pyvm_compile_syntax_error(c, node, "*x must be assignment target");
}

void compile_bitwise(PyVmCompiler* c, PyVmParseNode node) {
    uint32_t rule = pyvm_pn_rule(node);
    uint32_t op = rule == PYVM_RULE_expr       ? PYVM_BINARY_OR
                  : rule == PYVM_RULE_xor_expr ? PYVM_BINARY_XOR
                                               : PYVM_BINARY_AND;
    pyvm_compile_node(c, pyvm_pn_child(node, 0));
    // Folds from the left with one operator for the whole node: a | b | c becomes (a | b) | c,
    // with never more than two operands waiting.
    for (uint32_t i = 1; i < pyvm_pn_count(node); ++i) {
        pyvm_compile_node(c, pyvm_pn_child(node, i));
        emit_binary_op(&c->emit, op);
    }
}

void compile_arith(PyVmCompiler* c, PyVmParseNode node) {
    pyvm_compile_node(c, pyvm_pn_child(node, 0));
    // Operators sit at odd child indexes with their right operand just after them. For a - b + c
    // the node has 5 children and i takes the values 1 and 3, giving (a - b) + c. Each operator is
    // read on its own since one node can mix several.
    for (uint32_t i = 1; i + 1 < pyvm_pn_count(node); i += 2) {
        pyvm_compile_node(c, pyvm_pn_child(node, i + 1));
        int32_t op = pyvm_parse_term_op(pyvm_pn_leaf_arg(pyvm_pn_child(node, i)));
        emit_binary_op(&c->emit, static_cast<uint32_t>(op));
    }
}

// The operand is the second child and is compiled first; the sign token before it then selects the
// operator. A token that is neither plus nor minus means bitwise inversion.
void compile_signed_factor(PyVmCompiler* c, PyVmParseNode node) {
    pyvm_compile_node(c, pyvm_pn_child(node, 1));
    uint32_t sign = pyvm_pn_leaf_arg(pyvm_pn_child(node, 0));
    emit_unary_op(&c->emit, sign == PYVM_TOK_OP_PLUS    ? PYVM_UNARY_POSITIVE
                            : sign == PYVM_TOK_OP_MINUS ? PYVM_UNARY_NEGATIVE
                                                        : PYVM_UNARY_INVERT);
}

void compile_power(PyVmCompiler* c, PyVmParseNode node) {
    pyvm_compile_node(c, pyvm_pn_child(node, 0));
    pyvm_compile_node(c, pyvm_pn_child(node, 1));
    emit_binary_op(&c->emit, PYVM_BINARY_POWER);
}

// ---- Displays
// ------------------------------------------------------------------------------------

bool is_comprehension(PyVmParseNode node) {
    // The count is tested before the second child is read, since a structured node may have fewer
    // children.
    return pyvm_pn_is_struct(node) && pyvm_pn_count(node) == 2 &&
           pyvm_pn_is(pyvm_pn_child(node, 1), PYVM_RULE_comp_for);
}

// The items of a display's contents; their number.
uint32_t compile_items(PyVmCompiler* c, PyVmParseNode contents) {
    PyVmParseNode first;
    PyVmParseNode* rest;
    uint32_t n = pyvm_compile_testlist_items(contents, &first, &rest);
    pyvm_compile_node(c, first);
    // The items are pushed left to right. With a single item rest is null, and the loop does not
    // run.
    for (uint32_t i = 1; i < n; ++i) pyvm_compile_node(c, rest[i - 1]);
    return n;
}

void compile_paren_atom(PyVmCompiler* c, PyVmParseNode node) {
    PyVmParseNode contents = pyvm_pn_child(node, 0);
    if (contents == PYVM_PN_NULL) {
        emit_build_tuple(&c->emit, 0);
    } else if (is_comprehension(contents)) {
        pyvm_compile_comprehension(c, contents, PYVM_SCOPE_GEN_EXPR);
    } else {
        // Contents that reach this point build a tuple even when there is one item, as in (x,).
        emit_build_tuple(&c->emit, compile_items(c, contents));
    }
}

void compile_list_atom(PyVmCompiler* c, PyVmParseNode node) {
    PyVmParseNode contents = pyvm_pn_child(node, 0);
    if (contents == PYVM_PN_NULL) {
        emit_build_list(&c->emit, 0);
    } else if (pyvm_pn_is(contents, PYVM_RULE_testlist_comp) && is_comprehension(contents)) {
        pyvm_compile_comprehension(c, contents, PYVM_SCOPE_LIST_COMP);
    } else {
        emit_build_list(&c->emit, compile_items(c, contents));
    }
}

// The contents come in four shapes: nothing, which is an empty dict; one key:value pair; one plain
// value, which is a set; and a node with a first item and a tail, which is either a comprehension
// or a longer list of items.
void compile_brace_atom(PyVmCompiler* c, PyVmParseNode node) {
    PyVmEmitter* e = &c->emit;
    PyVmParseNode contents = pyvm_pn_child(node, 0);
    if (contents == PYVM_PN_NULL) {
        emit_build_map(e, 0);
        return;
    }
    if (pyvm_pn_is(contents, PYVM_RULE_key_value)) {
        emit_build_map(e, 1);
        pyvm_compile_node(c, contents);
        emit_store_map(e);
        return;
    }
    if (!pyvm_pn_is(contents, PYVM_RULE_dictorsetmaker)) {
        pyvm_compile_node(c, contents);
        emit_build_set(e, 1);
        return;
    }
    PyVmParseNode first = pyvm_pn_child(contents, 0);
    PyVmParseNode tail = pyvm_pn_child(contents, 1);
    // The first item decides between dict and set for the whole display; the loop below holds the
    // other items to it.
    bool is_dict = pyvm_pn_is(first, PYVM_RULE_key_value);
    if (pyvm_pn_is(tail, PYVM_RULE_comp_for)) {
        // The contents node already has the shape a comprehension needs, element first and
        // comp_for second, so it is passed on unchanged.
        pyvm_compile_comprehension(c, contents,
                                   is_dict ? PYVM_SCOPE_DICT_COMP : PYVM_SCOPE_SET_COMP);
        return;
    }
    PyVmParseNode rest_node = pyvm_pn_child(tail, 0);
    PyVmParseNode* rest;
    uint32_t n = 1 + pyvm_parse_node_list(&rest_node, PYVM_RULE_dict_or_set_items, &rest);
    // A dict is created before its items, and each pair is stored into it at once, so the stack
    // stays shallow. A set is built the other way round, from all n values after they have been
    // pushed.
    if (is_dict) emit_build_map(e, n);
    for (uint32_t i = 0; i < n; ++i) {
        PyVmParseNode item = i == 0 ? first : rest[i - 1];
        bool key_value = pyvm_pn_is(item, PYVM_RULE_key_value);
        // For example {1: 2, 3} stops at the 3, and {1, 2: 3} is stopped by the opposite check
        // below.
        if (is_dict && !key_value) {
            pyvm_compile_syntax_error(c, item, "expecting key:value for dict");
            return;
        }
        if (!is_dict && key_value) {
            pyvm_compile_syntax_error(c, item, "expecting just a value for set");
            return;
        }
        pyvm_compile_node(c, item);
        if (is_dict) emit_store_map(e);
    }
    if (!is_dict) emit_build_set(e, n);
}

// The value is pushed first and the key ends up on top, so the value is also evaluated before the
// key. Both users rely on this order: emit_store_map for displays and emit_store_comp for dict
// comprehensions.
void compile_key_value(PyVmCompiler* c, PyVmParseNode node) {
    pyvm_compile_node(c, pyvm_pn_child(node, 1));
    pyvm_compile_node(c, pyvm_pn_child(node, 0));
}

// ---- Trailers, subscripts and slices
// -------------------------------------------------------------

void compile_call_trailer(PyVmCompiler* c, PyVmParseNode node) {
    // The callable is already on the stack. Calls that directly follow an attribute do not come
    // through here: pyvm_compile_atom_trailers joins those two trailers into a method call.
    pyvm_compile_call(c, pyvm_pn_child(node, 0), false, 0);
}

void compile_index_trailer(PyVmCompiler* c, PyVmParseNode node) {
    pyvm_compile_node(c, pyvm_pn_child(node, 0));
    emit_load_subscr(&c->emit);
}

void compile_attr_trailer(PyVmCompiler* c, PyVmParseNode node) {
    emit_load_attr(&c->emit, id_of(pyvm_pn_child(node, 0)));
}

// The part of a slice after its first colon.
void compile_slice_rest(PyVmCompiler* c, PyVmParseNode after) {
    // Expects the start value on the stack already. A stop is pushed in each case, None if it was
    // left out, so that the operand count given to emit_build_slice matches what was pushed.
    PyVmEmitter* e = &c->emit;
    if (after == PYVM_PN_NULL) {
        emit_load_const_tok(e, PYVM_TOK_KW_NONE);
        emit_build_slice(e, 2);
        return;
    }
    PyVmParseNode step = PYVM_PN_NULL;
    // The form a::s, where the stop is missing but a step may follow.
    if (pyvm_pn_is(after, PYVM_RULE_slice_step_only)) {
        emit_load_const_tok(e, PYVM_TOK_KW_NONE);
        step = pyvm_pn_child(after, 0);
    } else if (pyvm_pn_is(after, PYVM_RULE_slice_stop)) {
        pyvm_compile_node(c, pyvm_pn_child(after, 0));
        // The form a:b:s. The step is wrapped in a node of its own, and it is null when the second
        // colon has nothing after it, as in a:b:.
        step = pyvm_pn_child(pyvm_pn_child(after, 1), 0);
    } else {
        pyvm_compile_node(c, after);
    }
    // Without a step the slice takes two operands, so a:b: gives the same code as a:b.
    if (step == PYVM_PN_NULL) {
        emit_build_slice(e, 2);
    } else {
        pyvm_compile_node(c, step);
        emit_build_slice(e, 3);
    }
}

void compile_slice_from_start(PyVmCompiler* c, PyVmParseNode node) {
    pyvm_compile_node(c, pyvm_pn_child(node, 0));
    compile_slice_rest(c, pyvm_pn_child(pyvm_pn_child(node, 1), 0));
}

void compile_slice_from_colon(PyVmCompiler* c, PyVmParseNode node) {
    // A slice that begins with a colon has None as its start, which puts the stack in the state
    // compile_slice_rest expects.
    emit_load_const_tok(&c->emit, PYVM_TOK_KW_NONE);
    compile_slice_rest(c, pyvm_pn_child(node, 0));
}

void compile_atom_trailers_node(PyVmCompiler* c, PyVmParseNode node) {
    pyvm_compile_atom_trailers(c, node, false);
}

// ---- Yield and constants
// -------------------------------------------------------------------------

void compile_yield_expr(PyVmCompiler* c, PyVmParseNode node) {
    PyVmEmitter* e = &c->emit;
    // Lambdas and functions may yield; at module level, for example, there is no frame to suspend,
    // so this is a compile error and no code is emitted.
    if (!pyvm_scope_is_function_like(c->scope)) {
        pyvm_compile_syntax_error(c, node, "'yield' outside function");
        return;
    }
    PyVmParseNode arg = pyvm_pn_child(node, 0);
    if (arg == PYVM_PN_NULL) {
        emit_load_const_tok(e, PYVM_TOK_KW_NONE);
        emit_yield_value(e);
    } else if (pyvm_pn_is(arg, PYVM_RULE_yield_from_arg)) {
        pyvm_compile_node(c, pyvm_pn_child(arg, 0));
        // The delegated object is turned into an iterator held as an ordinary object. The None
        // above it is the first value sent to that iterator.
        emit_get_iter(e, false);
        emit_load_const_tok(e, PYVM_TOK_KW_NONE);
        emit_yield_from(e);
    } else {
        pyvm_compile_node(c, arg);
        emit_yield_value(e);
    }
}

void compile_constant_object(PyVmCompiler* c, PyVmParseNode node) {
    emit_load_const_obj(&c->emit, pyvm_pn_child(node, 0));
}

// ---- Comprehension loops
// -------------------------------------------------------------------------

void compile_comp_loop(PyVmCompiler* c, PyVmScope* scope, PyVmParseNode element,
                       PyVmParseNode comp_for, uint32_t depth);

// Handles what follows one for clause: nothing more, an if, or another for. It calls itself for
// each if and goes through compile_comp_loop for each for, until the clauses run out and the
// element is compiled in the innermost place. top is the label of the innermost loop so far.
void compile_comp_iter(PyVmCompiler* c, PyVmScope* scope, PyVmParseNode element, PyVmParseNode iter,
                       uint32_t depth, uint32_t top) {
    PyVmEmitter* e = &c->emit;
    if (iter == PYVM_PN_NULL) {
        pyvm_compile_node(c, element);
        if (scope->kind == PYVM_SCOPE_GEN_EXPR) {
            emit_yield_value(e);
            // A resumed yield leaves the value sent in on the stack; it is dropped, or the stack
            // would grow with each element.
            emit_pop_top(e);
        } else {
            // The collection lies under the iterators of all open loops. Each iterator takes four
            // stack slots and the element one more: at depth 0 the offset is 4 + 1 = 5, and inside
            // a second for, at depth 1, it is 4 * 1 + 5 = 9.
            emit_store_comp(e, scope->kind, 4 * depth + 5);
        }
    } else if (pyvm_pn_is(iter, PYVM_RULE_comp_if)) {
        // A failed condition goes straight to the next round of the innermost loop. The condition
        // leaves nothing on the stack, so the depth at top is unchanged.
        pyvm_compile_condition(c, pyvm_pn_child(iter, 0), false, top);
        compile_comp_iter(c, scope, element, pyvm_pn_child(iter, 1), depth, top);
    } else {
        // The iterable of a second or later for is evaluated here, inside the comprehension's
        // scope and anew for each round of the loop around it. Only the first iterable comes from
        // the enclosing scope.
        pyvm_compile_node(c, pyvm_pn_child(iter, 1));
        emit_get_iter(e, true);
        compile_comp_loop(c, scope, element, iter, depth + 1);
    }
}

void compile_comp_loop(PyVmCompiler* c, PyVmScope* scope, PyVmParseNode element,
                       PyVmParseNode comp_for, uint32_t depth) {
    // The iterator must already be in its stack slots on entry. The target is assigned before the
    // remaining clauses are compiled, because they and the element may read it. When the iterator
    // runs out, control goes to end, and emit_for_iter_end closes what emit_for_iter opened.
    PyVmEmitter* e = &c->emit;
    uint32_t top = pyvm_compile_new_label(c);
    uint32_t end = pyvm_compile_new_label(c);
    pyvm_emit_label(e, top);
    emit_for_iter(e, end);
    pyvm_compile_store(c, pyvm_pn_child(comp_for, 0));
    compile_comp_iter(c, scope, element, pyvm_pn_child(comp_for, 2), depth, top);
    emit_jump(e, top);
    pyvm_emit_label(e, end);
    emit_for_iter_end(e);
}

}  // namespace

// ---- Shared with the statements
// ------------------------------------------------------------------

void pyvm_compile_condition(PyVmCompiler* c, PyVmParseNode node, bool jump_if, uint32_t label) {
    // Emits a jump to label that is taken when the truth of node equals jump_if, and falls through
    // otherwise. The value itself is never left behind, which lets and, or and not become pure
    // control flow.
    PyVmEmitter* e = &c->emit;
    bool constant_false = pyvm_parse_node_is_const_false(node);
    bool constant_true = pyvm_parse_node_is_const_true(node);
    if (pyvm_pn_is(node, PYVM_RULE_paren_atom)) {
        // () is false; a tuple or a generator expression is true.
        constant_false = pyvm_pn_child(node, 0) == PYVM_PN_NULL;
        constant_true = !constant_false;
    }
    // A known result needs no test: either an unconditional jump or no code at all. With jump_if
    // false, a constant true condition emits nothing and a constant false one always jumps.
    if (constant_false || constant_true) {
        if (constant_true == jump_if) emit_jump(e, label);
        return;
    }
    if (pyvm_pn_is_struct(node)) {
        uint32_t rule = pyvm_pn_rule(node);
        if (rule == PYVM_RULE_or_test || rule == PYVM_RULE_and_test) {
            uint32_t n = pyvm_pn_count(node);
            // Here one operand alone can decide for the jump: any true operand of an or with
            // jump_if true, or any false operand of an and with jump_if false. Each operand
            // therefore jumps directly to label.
            if ((rule == PYVM_RULE_or_test) == jump_if) {
                for (uint32_t i = 0; i < n; ++i) {
                    pyvm_compile_condition(c, pyvm_pn_child(node, i), jump_if, label);
                }
            } else {
                // Here one operand alone can decide against the jump. For a and b with jump_if
                // true, a false a goes to skip and only b may jump to label. That is why the last
                // operand is treated apart and keeps the original sense.
                uint32_t skip = pyvm_compile_new_label(c);
                for (uint32_t i = 0; i + 1 < n; ++i) {
                    pyvm_compile_condition(c, pyvm_pn_child(node, i), !jump_if, skip);
                }
                pyvm_compile_condition(c, pyvm_pn_child(node, n - 1), jump_if, label);
                pyvm_emit_label(e, skip);
            }
            return;
        }
        if (rule == PYVM_RULE_not_prefix) {
            // Negation only reverses the sense of the jump; no operator is emitted.
            pyvm_compile_condition(c, pyvm_pn_child(node, 0), !jump_if, label);
            return;
        }
    }
    pyvm_compile_node(c, node);
    emit_pop_jump_if(e, jump_if, label);
}

// The callable must be on the stack, followed by any n_extra positional arguments the caller has
// pushed itself. This adds the positional values, then a name and a value for each keyword, then
// the star pair if needed, and passes matching counts to the call.
void pyvm_compile_call(PyVmCompiler* c, PyVmParseNode args, bool is_method, uint32_t n_extra) {
    PyVmEmitter* e = &c->emit;
    PyVmParseNode* items;
    uint32_t n = pyvm_parse_node_list(&args, PYVM_RULE_arglist, &items);
    uint32_t n_pos = 0, n_kw = 0, star_flags = 0;
    PyVmParseNode star = PYVM_PN_NULL, dbl_star = PYVM_PN_NULL;
    for (uint32_t i = 0; i < n; ++i) {
        PyVmParseNode a = items[i];
        if (pyvm_pn_is(a, PYVM_RULE_star_arg)) {
            if ((star_flags & 1) != 0) {
                pyvm_compile_syntax_error(c, a, "can't have multiple *x");
                return;
            }
            // Bit 0 marks *x and bit 1 marks **x. Only the node is remembered here; its code comes
            // after the loop, so in f(*a, k=g()) the call g() runs before a is loaded.
            star_flags |= 1;
            star = pyvm_pn_child(a, 0);
        } else if (pyvm_pn_is(a, PYVM_RULE_dbl_star_arg)) {
            if ((star_flags & 2) != 0) {
                pyvm_compile_syntax_error(c, a, "can't have multiple **x");
                return;
            }
            star_flags |= 2;
            dbl_star = pyvm_pn_child(a, 0);
        } else if (pyvm_pn_is(a, PYVM_RULE_plain_or_keyword_arg)) {
            PyVmParseNode tail = pyvm_pn_child(a, 1);
            if (pyvm_pn_is(tail, PYVM_RULE_comp_for)) {
                // An unparenthesised generator expression, as in f(x for x in y), is parsed like a
                // keyword argument whose tail is a comp_for. It counts as one positional argument.
                pyvm_compile_comprehension(c, a, PYVM_SCOPE_GEN_EXPR);
                ++n_pos;
                continue;
            }
            PyVmParseNode name = pyvm_pn_child(a, 0);
            // The part before the equals sign has to be a plain name: f(a.b=1) is refused.
            if (!pyvm_pn_is_id(name)) {
                pyvm_compile_syntax_error(c, a, "LHS of keyword arg must be an id");
                return;
            }
            emit_load_const_str(e, id_of(name));
            pyvm_compile_node(c, tail);
            ++n_kw;
        } else {
            if (star_flags != 0) {
                pyvm_compile_syntax_error(c, a, "non-keyword arg after */**");
                return;
            }
            if (n_kw != 0) {
                pyvm_compile_syntax_error(c, a, "non-keyword arg after keyword arg");
                return;
            }
            pyvm_compile_node(c, a);
            ++n_pos;
        }
    }
    // Once either form is used both places are filled, with null for the absent one, so the call
    // finds them at fixed positions: f(*a) pushes a and then null.
    if (star_flags != 0) {
        if (star != PYVM_PN_NULL) {
            pyvm_compile_node(c, star);
        } else {
            emit_load_null(e);
        }
        if (dbl_star != PYVM_PN_NULL) {
            pyvm_compile_node(c, dbl_star);
        } else {
            emit_load_null(e);
        }
    }
    if (is_method) {
        emit_call_method(e, n_pos + n_extra, n_kw, star_flags);
    } else {
        emit_call_function(e, n_pos + n_extra, n_kw, star_flags);
    }
}

void pyvm_compile_atom_trailers(PyVmCompiler* c, PyVmParseNode node, bool skip_last) {
    PyVmEmitter* e = &c->emit;
    PyVmParseNode atom = pyvm_pn_child(node, 0);
    PyVmParseNode trailers = pyvm_pn_child(node, 1);
    PyVmParseNode* items;
    uint32_t n = pyvm_parse_node_list(&trailers, PYVM_RULE_trailers, &items);
    // The limit is lowered before the trailers are paired below, so the one left out can neither
    // be compiled nor be joined to the attribute before it.
    if (skip_last) --n;
    pyvm_compile_node(c, atom);
    uint32_t i = 0;
    // A super() call without arguments in a function is rewritten as super(__class__, self). The
    // name super has already been loaded by the atom above.
    if (pyvm_pn_is_id(atom) && id_of(atom) == PYQ_super && pyvm_scope_is_function_like(c->scope) &&
        n >= 1 && pyvm_pn_is(items[0], PYVM_RULE_call_trailer) &&
        pyvm_pn_child(items[0], 0) == PYVM_PN_NULL) {
        pyvm_compile_load_id(c, PYQ___class__);
        const PyVmScope* scope = c->scope;
        const PyVmIdInfo* ids = pyvm_scope_ids(scope);
        uint32_t self = 0;
        // The first parameter in the scope's id table stands for self, whatever it is called. Name
        // 0 marks that none was found, as in a function without parameters.
        for (uint32_t j = 0; j < scope->id_count; ++j) {
            if ((ids[j].flags & PYVM_ID_FLAG_PARAM) != 0) {
                self = ids[j].name;
                break;
            }
        }
        if (self == 0) {
            pyvm_compile_syntax_error(c, node, "super() can't find self");
            return;
        }
        pyvm_compile_load_id(c, self);
        // For super().f(x) three trailers are needed: the empty call, the attribute and the second
        // call. They become one method load from the three values on the stack and one call,
        // without a separate call to super.
        if (n >= 3 && pyvm_pn_is(items[1], PYVM_RULE_attr_trailer) &&
            pyvm_pn_is(items[2], PYVM_RULE_call_trailer)) {
            emit_load_method(e, id_of(pyvm_pn_child(items[1], 0)), true);
            pyvm_compile_call(c, pyvm_pn_child(items[2], 0), true, 0);
            i = 3;
        } else {
            // In the other cases super is really called with its two arguments, and the loop below
            // goes on with the trailer after the empty call.
            emit_call_function(e, 2, 0, 0);
            i = 1;
        }
    }
    for (; i < n; ++i) {
        // An attribute directly followed by a call is compiled as a method load and a method call,
        // and both trailers are consumed. In a.b.c(1), .b is an ordinary attribute load and .c
        // with (1) forms the pair.
        if (pyvm_pn_is(items[i], PYVM_RULE_attr_trailer) && i + 1 < n &&
            pyvm_pn_is(items[i + 1], PYVM_RULE_call_trailer)) {
            emit_load_method(e, id_of(pyvm_pn_child(items[i], 0)), false);
            pyvm_compile_call(c, pyvm_pn_child(items[i + 1], 0), true, 0);
            ++i;
        } else {
            pyvm_compile_node(c, items[i]);
        }
    }
}

// A comprehension is a function of one argument that is made and called on the spot. The argument
// is the first iterable, evaluated here in the enclosing scope. The inner scope is kept in child 3
// of the comp_for node.
void pyvm_compile_comprehension(PyVmCompiler* c, PyVmParseNode node, uint32_t kind) {
    PyVmEmitter* e = &c->emit;
    PyVmParseNode comp_for = pyvm_pn_child(node, 1);
    PyVmScope* inner = pyvm_compile_scope_for(c, kind, node, comp_for, 3, c->scope->emit_options);
    pyvm_compile_make_function(c, inner, 0, 0);
    pyvm_compile_node(c, pyvm_pn_child(comp_for, 1));
    // A generator expression receives a finished iterator, so an object that cannot be iterated
    // fails where the expression stands and not at the first item. The other kinds receive the
    // iterable and make the iterator in their body.
    if (kind == PYVM_SCOPE_GEN_EXPR) emit_get_iter(e, false);
    emit_call_function(e, 1, 0, 0);
}

void pyvm_compile_comprehension_body(PyVmCompiler* c, PyVmScope* scope) {
    PyVmEmitter* e = &c->emit;
    // The hidden parameter is registered in the scope pass only; later passes find it by the same
    // name. One positional argument matches the call emitted by pyvm_compile_comprehension.
    if (c->pass == PYVM_PASS_SCOPE) {
        bool added;
        pyvm_scope_find_or_add(scope, PYQ_EMPTY, &added)->kind = PYVM_ID_LOCAL;
        scope->n_pos_args = 1;
    }
    // The collection is created before the iterator, so it lies beneath the loop slots, where the
    // offset in compile_comp_iter expects it. A generator expression collects nothing.
    switch (scope->kind) {
        case PYVM_SCOPE_LIST_COMP:
            emit_build_list(e, 0);
            break;
        case PYVM_SCOPE_DICT_COMP:
            emit_build_map(e, 0);
            break;
        case PYVM_SCOPE_SET_COMP:
            emit_build_set(e, 0);
            break;
        default:
            break;
    }
    if (scope->kind == PYVM_SCOPE_GEN_EXPR) {
        // The argument is already an iterator, so the four slots of a loop are filled by hand,
        // with the iterator in the second one. The total must stay four to agree with the other
        // loops.
        emit_load_null(e);
        pyvm_emit_id_op(e, scope, PYQ_EMPTY, PYVM_ID_OP_LOAD);
        emit_load_null(e);
        emit_load_null(e);
    } else {
        pyvm_emit_id_op(e, scope, PYQ_EMPTY, PYVM_ID_OP_LOAD);
        emit_get_iter(e, true);
    }
    PyVmParseNode node = scope->node;
    compile_comp_loop(c, scope, pyvm_pn_child(node, 0), pyvm_pn_child(node, 1), 0);
    // A finished generator returns None. For the other kinds the loop has removed its iterator and
    // the collection is on top, ready to be returned.
    if (scope->kind == PYVM_SCOPE_GEN_EXPR) emit_load_const_tok(e, PYVM_TOK_KW_NONE);
    emit_return_value(e);
}

// Rules that share a routine differ only in details it reads from the node: compile_or_and and
// compile_bitwise look at the rule id, compile_arith at the operator tokens.
PyVmCompileFn pyvm_compile_expr_routine(uint32_t rule) {
    switch (rule) {
        case PYVM_RULE_testlist_star_expr:
        case PYVM_RULE_subscriptlist:
        case PYVM_RULE_testlist:
            return compile_tuple;
        case PYVM_RULE_cond_expr:
            return compile_cond_expr;
        case PYVM_RULE_lambdef:
        case PYVM_RULE_lambdef_nocond:
            return compile_lambda;
        case PYVM_RULE_or_test:
        case PYVM_RULE_and_test:
            return compile_or_and;
        case PYVM_RULE_not_prefix:
            return compile_not;
        case PYVM_RULE_comparison:
            return compile_comparison;
        case PYVM_RULE_star_expr:
            return compile_star_expr;
        case PYVM_RULE_expr:
        case PYVM_RULE_xor_expr:
        case PYVM_RULE_and_expr:
            return compile_bitwise;
        case PYVM_RULE_shift_expr:
        case PYVM_RULE_arith_expr:
        case PYVM_RULE_term:
            return compile_arith;
        case PYVM_RULE_signed_factor:
            return compile_signed_factor;
        case PYVM_RULE_power:
            return compile_power;
        case PYVM_RULE_atom_trailers:
            return compile_atom_trailers_node;
        case PYVM_RULE_paren_atom:
            return compile_paren_atom;
        case PYVM_RULE_list_atom:
            return compile_list_atom;
        case PYVM_RULE_brace_atom:
            return compile_brace_atom;
        case PYVM_RULE_call_trailer:
            return compile_call_trailer;
        case PYVM_RULE_index_trailer:
            return compile_index_trailer;
        case PYVM_RULE_attr_trailer:
            return compile_attr_trailer;
        case PYVM_RULE_slice_from_start:
            return compile_slice_from_start;
        case PYVM_RULE_slice_from_colon:
            return compile_slice_from_colon;
        case PYVM_RULE_key_value:
            return compile_key_value;
        case PYVM_RULE_yield_expr:
            return compile_yield_expr;
        case PYVM_RULE_constant_object:
            return compile_constant_object;
        default:
            return nullptr;
    }
}

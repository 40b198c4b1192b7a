// Code generation for statements: lists of statements, expression statements and assignments,
// targets and unpacking, del, flow statements, imports, assert, if, while, for, try, with, def
// and class.
#include <cstring>

#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/front/pyvm_compile.h"
#include "python/core/objects/pyvm_exception.h"

namespace {

// The leaf's argument is read without a check, so n must already be known to be a name leaf,
// either by a pyvm_pn_is_id test or by its place in the grammar. The result is an interned string
// id.
uint32_t id_of(PyVmParseNode n) {
    return pyvm_pn_leaf_arg(n);
}

// ---- Statement lists ---------------------------------------------------------------------------

void compile_list(PyVmCompiler* c, PyVmParseNode node) {
    uint32_t n = pyvm_pn_count(node);
    for (uint32_t i = 0; i < n; ++i) {
        PyVmParseNode child = pyvm_pn_child(node, i);
        pyvm_compile_node(c, child);
        // The error is looked at after each child, so nothing after a failing statement is
        // compiled. Routines that record a syntax error just return and rely on this test to stop
        // the pass.
        if (c->pending_error != PYVM_NULL) {
            // Lists nest, and the innermost one returns first. It sets the line from its own
            // statement, and the lists around it find error_line already non-zero and leave it. A
            // leaf child carries no line, so an outer list supplies one.
            if (c->error_line == 0 && pyvm_pn_is_struct(child)) c->error_line = pyvm_pn_line(child);
            return;
        }
    }
}

// ---- Targets -----------------------------------------------------------------------------------

void compile_unpack(PyVmCompiler* c, PyVmParseNode node, uint32_t n, const PyVmParseNode* first,
                    const PyVmParseNode* rest) {
    // The first target is kept apart from the others because pyvm_compile_testlist_items hands
    // them back that way. With n = 3, item(2) is rest[1].
    auto item = [&](uint32_t i) { return i == 0 ? *first : rest[i - 1]; };
    int32_t star = -1;
    for (uint32_t i = 0; i < n; ++i) {
        // The star is searched for before anything is emitted, since its position decides which
        // unpack instruction is used and a second star must be refused.
        if (!pyvm_pn_is(item(i), PYVM_RULE_star_expr)) continue;
        if (star >= 0) {
            pyvm_compile_syntax_error(c, node, "multiple *x in assignment");
            return;
        }
        star = static_cast<int32_t>(i);
    }
    if (star >= 0) {
        // The two counts are the targets before and after the star. For a, *b, c the star is at 1
        // and n is 3, so both counts are 1.
        emit_unpack_ex(&c->emit, static_cast<uint32_t>(star), n - static_cast<uint32_t>(star) - 1);
    } else {
        emit_unpack_sequence(&c->emit, n);
    }
    // The stores run from left to right and each takes one value off the stack, so the unpack
    // instruction has to leave the value of the first target on top.
    for (uint32_t i = 0; i < n; ++i) {
        PyVmParseNode t = item(i);
        // The star wrapper is taken off here. Handed to pyvm_compile_store as it is, a star_expr
        // would match no case there and end as a syntax error. Nested displays are handled by the
        // recursion.
        pyvm_compile_store(c, pyvm_pn_is(t, PYVM_RULE_star_expr) ? pyvm_pn_child(t, 0) : t);
    }
}

// A parenthesised or bracketed display as targets: false when it has a comprehension.
bool compile_display_targets(PyVmCompiler* c, PyVmParseNode node, PyVmParseNode contents) {
    // A comprehension and a plain list of items share the testlist_comp rule, and only a comp_for
    // as second child tells them apart. On false nothing has been emitted, and the caller goes on
    // to its own error.
    if (pyvm_pn_is(contents, PYVM_RULE_testlist_comp) &&
        pyvm_pn_is(pyvm_pn_child(contents, 1), PYVM_RULE_comp_for)) {
        return false;
    }
    PyVmParseNode first;
    PyVmParseNode* rest;
    uint32_t n = pyvm_compile_testlist_items(contents, &first, &rest);
    compile_unpack(c, node, n, &first, rest);
    return true;
}

}  // namespace

// Expects the value to store on top of the stack and emits code that consumes it. The object and
// index of a compound target are evaluated after the value, above it. A case that finds no
// assignable form breaks out of the switch to the shared error at the end, so a case that succeeds
// must return.
void pyvm_compile_store(PyVmCompiler* c, PyVmParseNode target) {
    PyVmEmitter* e = &c->emit;
    if (pyvm_pn_is_id(target)) {
        pyvm_compile_store_id(c, id_of(target));
        return;
    }
    if (pyvm_pn_is_struct(target)) {
        switch (pyvm_pn_rule(target)) {
            case PYVM_RULE_atom_trailers: {
                PyVmParseNode last = pyvm_compile_last_trailer(target);
                if (pyvm_pn_is(last, PYVM_RULE_index_trailer)) {
                    // With true the chain is compiled without its last trailer, which is then used
                    // for the store itself. For a.b[i] this loads a.b, then i, and the subscript
                    // store takes both along with the value beneath them.
                    pyvm_compile_atom_trailers(c, target, true);
                    pyvm_compile_node(c, pyvm_pn_child(last, 0));
                    emit_store_subscr(e);
                    return;
                }
                if (pyvm_pn_is(last, PYVM_RULE_attr_trailer)) {
                    pyvm_compile_atom_trailers(c, target, true);
                    emit_store_attr(e, id_of(pyvm_pn_child(last, 0)));
                    return;
                }
                break;
            }
            case PYVM_RULE_testlist_star_expr:
            case PYVM_RULE_exprlist: {
                PyVmParseNode* items = pyvm_pn_struct(target)->children;
                // The children lie in one array here, so the first target and the rest are simply
                // neighbouring slices of it.
                compile_unpack(c, target, pyvm_pn_count(target), items, items + 1);
                return;
            }
            case PYVM_RULE_paren_atom: {
                PyVmParseNode contents = pyvm_pn_child(target, 0);
                if (contents != PYVM_PN_NULL && compile_display_targets(c, target, contents))
                    return;
                break;
            }
            case PYVM_RULE_list_atom: {
                PyVmParseNode contents = pyvm_pn_child(target, 0);
                if (contents == PYVM_PN_NULL) {
                    // Unpacking into zero targets still consumes the value, which keeps the stack
                    // balanced, and still requires it to be an empty iterable when the code runs.
                    emit_unpack_sequence(e, 0);
                    return;
                }
                if (compile_display_targets(c, target, contents)) return;
                break;
            }
            default:
                break;
        }
    }
    // Reached by whatever did not return above, such as a constant, a chain that ends in a call,
    // or a comprehension in brackets.
    pyvm_compile_syntax_error(c, target, "can't assign to expression");
}

namespace {

// Mirrors pyvm_compile_store but with no value on the stack: the code emitted for a target loads
// just the object, and the index if there is one, and the delete instruction consumes them.
void compile_delete(PyVmCompiler* c, PyVmParseNode target) {
    PyVmEmitter* e = &c->emit;
    if (pyvm_pn_is_id(target)) {
        pyvm_compile_delete_id(c, id_of(target));
        return;
    }
    if (pyvm_pn_is(target, PYVM_RULE_atom_trailers)) {
        PyVmParseNode last = pyvm_compile_last_trailer(target);
        if (pyvm_pn_is(last, PYVM_RULE_index_trailer)) {
            pyvm_compile_atom_trailers(c, target, true);
            pyvm_compile_node(c, pyvm_pn_child(last, 0));
            emit_delete_subscr(e);
            return;
        }
        if (pyvm_pn_is(last, PYVM_RULE_attr_trailer)) {
            pyvm_compile_atom_trailers(c, target, true);
            emit_delete_attr(e, id_of(pyvm_pn_child(last, 0)));
            return;
        }
    } else if (pyvm_pn_is(target, PYVM_RULE_paren_atom)) {
        PyVmParseNode contents = pyvm_pn_child(target, 0);
        if (contents != PYVM_PN_NULL &&
            !pyvm_pn_is(pyvm_pn_child(contents, 1), PYVM_RULE_comp_for)) {
            PyVmParseNode first;
            PyVmParseNode* rest;
            uint32_t n = pyvm_compile_testlist_items(contents, &first, &rest);
            // Each item goes through the whole function again, so del (a, (b, c.d)) deletes a, b
            // and c.d in that order.
            for (uint32_t i = 0; i < n; ++i) compile_delete(c, i == 0 ? first : rest[i - 1]);
            return;
        }
    }
    pyvm_compile_syntax_error(c, target, "can't delete expression");
}

void compile_del_stmt(PyVmCompiler* c, PyVmParseNode node) {
    PyVmParseNode targets = pyvm_pn_child(node, 0);
    PyVmParseNode* items;
    // The list helper gives a lone target and an exprlist the same shape. It is passed the address
    // of the local, so targets has to stay alive for as long as items is read.
    uint32_t n = pyvm_parse_node_list(&targets, PYVM_RULE_exprlist, &items);
    for (uint32_t i = 0; i < n; ++i) compile_delete(c, items[i]);
}

// ---- Expression statements and assignments ------------------------------------------------------

uint32_t inplace_op(uint32_t token) {
    switch (token) {
        case PYVM_TOK_DEL_PIPE_EQUAL:
            return PYVM_BINARY_INPLACE_OR;
        case PYVM_TOK_DEL_CARET_EQUAL:
            return PYVM_BINARY_INPLACE_XOR;
        case PYVM_TOK_DEL_AMPERSAND_EQUAL:
            return PYVM_BINARY_INPLACE_AND;
        case PYVM_TOK_DEL_DBL_LESS_EQUAL:
            return PYVM_BINARY_INPLACE_LSHIFT;
        case PYVM_TOK_DEL_DBL_MORE_EQUAL:
            return PYVM_BINARY_INPLACE_RSHIFT;
        case PYVM_TOK_DEL_PLUS_EQUAL:
            return PYVM_BINARY_INPLACE_ADD;
        case PYVM_TOK_DEL_MINUS_EQUAL:
            return PYVM_BINARY_INPLACE_SUBTRACT;
        case PYVM_TOK_DEL_STAR_EQUAL:
            return PYVM_BINARY_INPLACE_MULTIPLY;
        case PYVM_TOK_DEL_DBL_SLASH_EQUAL:
            return PYVM_BINARY_INPLACE_FLOOR_DIVIDE;
        case PYVM_TOK_DEL_SLASH_EQUAL:
            return PYVM_BINARY_INPLACE_TRUE_DIVIDE;
        case PYVM_TOK_DEL_PERCENT_EQUAL:
            return PYVM_BINARY_INPLACE_MODULO;
        // Power is the one operator left over for the default. A new augmented operator needs its
        // own case, or it would be compiled as a power.
        default:
            return PYVM_BINARY_INPLACE_POWER;
    }
}

void compile_aug_assign(PyVmCompiler* c, PyVmParseNode target, PyVmParseNode tail) {
    PyVmEmitter* e = &c->emit;
    uint32_t op = inplace_op(pyvm_pn_leaf_arg(pyvm_pn_child(tail, 0)));
    PyVmParseNode value = pyvm_pn_child(tail, 1);
    if (pyvm_pn_is_id(target)) {
        // The old value is loaded before the right side is evaluated, so in x += f() a change that
        // f makes to x does not affect the sum.
        pyvm_compile_load_id(c, id_of(target));
        pyvm_compile_node(c, value);
        emit_binary_op(e, op);
        pyvm_compile_store_id(c, id_of(target));
        return;
    }
    if (pyvm_pn_is(target, PYVM_RULE_atom_trailers)) {
        PyVmParseNode last = pyvm_compile_last_trailer(target);
        if (pyvm_pn_is(last, PYVM_RULE_attr_trailer)) {
            uint32_t name = id_of(pyvm_pn_child(last, 0));
            pyvm_compile_atom_trailers(c, target, true);
            // The object is evaluated once and duplicated, one copy for the load and one for the
            // store. The stack goes from obj, old to obj, new, and the rotation makes it new, obj,
            // the order in which the attribute store wants them.
            emit_dup_top(e);
            emit_load_attr(e, name);
            pyvm_compile_node(c, value);
            emit_binary_op(e, op);
            emit_rot_two(e);
            emit_store_attr(e, name);
            return;
        }
        if (pyvm_pn_is(last, PYVM_RULE_index_trailer)) {
            pyvm_compile_atom_trailers(c, target, true);
            pyvm_compile_node(c, pyvm_pn_child(last, 0));
            // Object and index are evaluated once and copied as a pair. After the operation the
            // stack holds obj, index, new; rotating three moves the result below the pair, giving
            // new, obj, index for the subscript store.
            emit_dup_top_two(e);
            emit_load_subscr(e);
            pyvm_compile_node(c, value);
            emit_binary_op(e, op);
            emit_rot_three(e);
            emit_store_subscr(e);
            return;
        }
    }
    // Tuple and list targets also end here, since an augmented assignment needs a single place to
    // read from and write to.
    pyvm_compile_syntax_error(c, target, "can't assign to expression");
}

void compile_expr_stmt(PyVmCompiler* c, PyVmParseNode node) {
    PyVmEmitter* e = &c->emit;
    PyVmParseNode first = pyvm_pn_child(node, 0);
    PyVmParseNode second = pyvm_pn_child(node, 1);
    if (second == PYVM_PN_NULL) {
        // Only bare expressions at module level of an interactive session go to __repl_print__.
        // Within a function or class body the value is dropped as in a normal program. The result
        // of the call is popped so that the statement leaves the stack level.
        if (c->is_repl && c->scope->kind == PYVM_SCOPE_MODULE) {
            pyvm_compile_load_id(c, PYQ___repl_print__);
            pyvm_compile_node(c, first);
            emit_call_function(e, 1, 0, 0);
            emit_pop_top(e);
            return;
        }
        // A constant standing alone, such as a docstring, has no effect and gets no code. A bare
        // name is still compiled, because loading it can raise NameError.
        if ((pyvm_pn_is_leaf(first) && !pyvm_pn_is_id(first)) ||
            pyvm_pn_is(first, PYVM_RULE_constant_object)) {
            return;
        }
        pyvm_compile_node(c, first);
        emit_pop_top(e);
        return;
    }
    if (pyvm_pn_is(second, PYVM_RULE_aug_assign_tail)) {
        compile_aug_assign(c, first, second);
        return;
    }
    if (pyvm_pn_is(second, PYVM_RULE_assign_chain)) {
        // The chain holds everything after the first equals sign, with the value as its last
        // child. For a = b = c = v it is b, c, v and n is 3: v is evaluated once, copied and
        // stored in a, copied again for b, and the last copy goes to c.
        uint32_t n = pyvm_pn_count(second);
        pyvm_compile_node(c, pyvm_pn_child(second, n - 1));
        emit_dup_top(e);
        pyvm_compile_store(c, first);
        for (uint32_t i = 0; i + 1 < n; ++i) {
            // The last target takes the remaining value itself. A copy made for it too would stay
            // on the stack after the statement.
            if (i + 2 < n) emit_dup_top(e);
            pyvm_compile_store(c, pyvm_pn_child(second, i));
        }
        return;
    }
    // The value is evaluated before any part of the target, so in a[i()] = v() the call of v comes
    // first.
    pyvm_compile_node(c, second);
    pyvm_compile_store(c, first);
}

// ---- Flow
// ----------------------------------------------------------------------------------------

void compile_break_continue(PyVmCompiler* c, PyVmParseNode node, uint32_t label,
                            const char* message) {
    // PYVM_LABEL_NONE means that no loop is being compiled around this point.
    if (label == PYVM_LABEL_NONE) {
        pyvm_compile_syntax_error(c, node, message);
        return;
    }
    // The count is the number of handlers opened since the loop began, which the jump must unwind.
    // With a loop entered at depth 1 and a break at depth 3, it is 2. Guarded finally blocks being
    // compiled are subtracted, because their own entry is already off the handler stack when they
    // run, though handler_depth still counts it.
    emit_unwind_jump(&c->emit, label,
                     c->handler_depth - c->loop_handler_depth - c->loop_finally_blocks);
}

void compile_break(PyVmCompiler* c, PyVmParseNode node) {
    compile_break_continue(c, node, c->break_label, "'break' outside loop");
}

void compile_continue(PyVmCompiler* c, PyVmParseNode node) {
    compile_break_continue(c, node, c->continue_label, "'continue' outside loop");
}

void compile_return(PyVmCompiler* c, PyVmParseNode node) {
    if (!pyvm_scope_is_function_like(c->scope)) {
        pyvm_compile_syntax_error(c, node, "'return' outside function");
        return;
    }
    PyVmParseNode value = pyvm_pn_child(node, 0);
    if (value == PYVM_PN_NULL) {
        // A bare return still needs a value on the stack for the return instruction, so None is
        // loaded.
        emit_load_const_tok(&c->emit, PYVM_TOK_KW_NONE);
    } else {
        pyvm_compile_node(c, value);
    }
    emit_return_value(&c->emit);
}

// A yield leaves the value sent back into the generator on the stack. As a statement nobody uses
// it, so it is popped.
void compile_yield_stmt(PyVmCompiler* c, PyVmParseNode node) {
    pyvm_compile_node(c, pyvm_pn_child(node, 0));
    emit_pop_top(&c->emit);
}

void compile_raise(PyVmCompiler* c, PyVmParseNode node) {
    // The child has three shapes: absent for a bare raise, which raises the current exception
    // again; raise_args for an exception with its cause; or the exception expression itself. The
    // operand of the instruction tells how many values were pushed.
    PyVmParseNode args = pyvm_pn_child(node, 0);
    if (args == PYVM_PN_NULL) {
        emit_raise_varargs(&c->emit, 0);
    } else if (pyvm_pn_is(args, PYVM_RULE_raise_args)) {
        pyvm_compile_node(c, pyvm_pn_child(args, 0));
        pyvm_compile_node(c, pyvm_pn_child(args, 1));
        emit_raise_varargs(&c->emit, 2);
    } else {
        pyvm_compile_node(c, args);
        emit_raise_varargs(&c->emit, 1);
    }
}

// ---- Imports
// -------------------------------------------------------------------------------------

// The interned dotted name of a dotted_name node or a single name, joined with "." in a
// temporary area of the Python stack.
uint32_t dotted_name_id(PyVmCompiler* c, PyVmParseNode dotted) {
    PyVmParseNode* parts;
    uint32_t n = pyvm_parse_node_list(&dotted, PYVM_RULE_dotted_name, &parts);
    // A single name is interned already, so it needs neither buffer nor length check.
    if (n == 1) return id_of(parts[0]);
    uint32_t len = 0;
    // One point is counted for each part, one more than needed. For a.bc the buffer has 5 bytes
    // and 4 are used, so the exact length is at, not len.
    for (uint32_t i = 0; i < n; ++i) len += pyvm_istr_len(id_of(parts[i])) + 1;
    auto* text = static_cast<uint8_t*>(pyvm_pystack_alloc(len));
    uint32_t at = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t part_len;
        const uint8_t* part = pyvm_istr_data(id_of(parts[i]), &part_len);
        if (i != 0) text[at++] = '.';
        std::memcpy(text + at, part, part_len);
        at += part_len;
    }
    // The buffer is given back before the error is recorded. The id returned is only there so that
    // the caller can carry on with a valid name until compile_list sees the pending error.
    if (at > PYVM_ISTR_MAX_LEN) {
        pyvm_pystack_free(text);
        pyvm_compile_syntax_error(c, dotted, "identifier too long");
        return id_of(parts[0]);
    }
    // Interning has to come before the free, while the joined bytes are still held.
    uint32_t id = pyvm_istr_intern(at, text);
    pyvm_pystack_free(text);
    return id;
}

void compile_import_name(PyVmCompiler* c, PyVmParseNode node) {
    PyVmEmitter* e = &c->emit;
    PyVmParseNode names = pyvm_pn_child(node, 0);
    PyVmParseNode* items;
    uint32_t n = pyvm_parse_node_list(&names, PYVM_RULE_dotted_as_names, &items);
    for (uint32_t i = 0; i < n; ++i) {
        PyVmParseNode dotted = items[i];
        PyVmParseNode alias = PYVM_PN_NULL;
        if (pyvm_pn_is(dotted, PYVM_RULE_dotted_as_name)) {
            alias = pyvm_pn_child(dotted, 1);
            dotted = pyvm_pn_child(dotted, 0);
        }
        // The import instruction takes a level and a from-list. Level 0 is an absolute import, and
        // None says that no names are asked for.
        emit_load_const_small_int(e, 0);
        emit_load_const_tok(e, PYVM_TOK_KW_NONE);
        emit_import_name(e, dotted_name_id(c, dotted));
        PyVmParseNode* parts;
        uint32_t n_parts = pyvm_parse_node_list(&dotted, PYVM_RULE_dotted_name, &parts);
        // Without an alias the name bound is that of the top package: import a.b.c loads all three
        // modules but stores a.
        if (alias == PYVM_PN_NULL) {
            pyvm_compile_store_id(c, id_of(parts[0]));
            continue;
        }
        // The import leaves the top package on the stack, so an alias has to walk down to the
        // module named. For import a.b.c as d, attribute b and then c are loaded before the store
        // to d. A name with a single part skips the loop.
        for (uint32_t p = 1; p < n_parts; ++p) emit_load_attr(e, id_of(parts[p]));
        pyvm_compile_store_id(c, id_of(alias));
    }
}

// The level of leading points (a "..." counts 3) of a dot leaf or a leading_dots node.
uint32_t import_level(PyVmParseNode dots) {
    PyVmParseNode* items;
    uint32_t n = pyvm_parse_node_list(&dots, PYVM_RULE_leading_dots, &items);
    uint32_t level = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // Four leading points arrive as one "..." token and one ".", which gives 3 + 1 = 4.
        level += pyvm_pn_is_token(items[i], PYVM_TOK_ELLIPSIS) ? 3 : 1;
    }
    return level;
}

void compile_import_from(PyVmCompiler* c, PyVmParseNode node) {
    PyVmEmitter* e = &c->emit;
    PyVmParseNode source = pyvm_pn_child(node, 0);
    PyVmParseNode targets = pyvm_pn_child(node, 1);
    uint32_t level = 0;
    uint32_t module = PYQ_EMPTY;
    // The source has three forms: points followed by a name, points alone, or a name alone. Points
    // alone leave module at PYQ_EMPTY, and a name alone leaves the level at 0.
    if (pyvm_pn_is(source, PYVM_RULE_relative_source)) {
        level = import_level(pyvm_pn_child(source, 0));
        module = dotted_name_id(c, pyvm_pn_child(source, 1));
    } else if (pyvm_pn_is_leaf_kind(source, PYVM_PN_TOKEN) ||
               pyvm_pn_is(source, PYVM_RULE_leading_dots)) {
        level = import_level(source);
    } else {
        module = dotted_name_id(c, source);
    }
    emit_load_const_small_int(e, static_cast<int32_t>(level));
    // A star import passes a from-list of one string. The star instruction uses up the module, so
    // no pop follows here, unlike on the path for named imports.
    if (pyvm_pn_is_token(targets, PYVM_TOK_OP_STAR)) {
        emit_load_const_str(e, PYQ_star);
        emit_build_tuple(e, 1);
        emit_import_name(e, module);
        emit_import_star(e);
        return;
    }
    PyVmParseNode* items;
    uint32_t n = pyvm_parse_node_list(&targets, PYVM_RULE_import_as_names, &items);
    // The from-list carries the names as they are called in the module. Aliases matter only for
    // the stores further down.
    for (uint32_t i = 0; i < n; ++i) emit_load_const_str(e, id_of(pyvm_pn_child(items[i], 0)));
    emit_build_tuple(e, n);
    emit_import_name(e, module);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t name = id_of(pyvm_pn_child(items[i], 0));
        PyVmParseNode alias = pyvm_pn_child(items[i], 1);
        // Each fetch leaves the module in place below the value, so one import serves all the
        // names. The pop after the loop removes the module at last.
        emit_import_from(e, name);
        pyvm_compile_store_id(c, alias == PYVM_PN_NULL ? name : id_of(alias));
    }
    emit_pop_top(e);
}

// ---- Declarations
// --------------------------------------------------------------------------------

void compile_global(PyVmCompiler* c, PyVmParseNode node) {
    // The declaration emits no code. Its effect is the kind recorded in the scope, which the later
    // passes read, so running it again would serve nothing.
    if (c->pass != PYVM_PASS_SCOPE) return;
    PyVmParseNode names = pyvm_pn_child(node, 0);
    PyVmParseNode* items;
    uint32_t n = pyvm_parse_node_list(&names, PYVM_RULE_declared_names, &items);
    PyVmScope* outermost = c->first_scope;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t name = id_of(items[i]);
        bool added;
        PyVmIdInfo* id = pyvm_scope_find_or_add(c->scope, name, &added);
        // A name this scope already knows, such as a parameter or a variable used earlier, can no
        // longer become global. Repeating the same global declaration is allowed.
        if (!added && id->kind != PYVM_ID_GLOBAL_EXPLICIT) {
            pyvm_compile_syntax_error(c, node, "identifier redefined as global");
            return;
        }
        id->kind = PYVM_ID_GLOBAL_EXPLICIT;
        // The outermost scope is updated only if it already has the name; no entry is added there.
        if (PyVmIdInfo* there = pyvm_scope_find(outermost, name); there != nullptr) {
            there->kind = PYVM_ID_GLOBAL_EXPLICIT;
        }
    }
}

void compile_nonlocal(PyVmCompiler* c, PyVmParseNode node) {
    if (c->pass != PYVM_PASS_SCOPE) return;
    // Module code has no function around it that could hold the binding, so the statement is
    // refused before its names are looked at.
    if (c->scope->kind == PYVM_SCOPE_MODULE) {
        pyvm_compile_syntax_error(c, node, "can't declare nonlocal in outer code");
        return;
    }
    PyVmParseNode names = pyvm_pn_child(node, 0);
    PyVmParseNode* items;
    uint32_t n = pyvm_parse_node_list(&names, PYVM_RULE_declared_names, &items);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t name = id_of(items[i]);
        bool added;
        PyVmIdInfo* id = pyvm_scope_find_or_add(c->scope, name, &added);
        if (added) {
            pyvm_scope_find_local_close_over(c->scope, id, name);
            // The search through the enclosing scopes sets the kind of the new entry. If it comes
            // out as an implicit global, no enclosing function binds the name, and that is an
            // error for nonlocal.
            if (pyvm_scope_find(c->scope, name)->kind == PYVM_ID_GLOBAL_IMPLICIT) {
                pyvm_compile_syntax_error(c, node, "no binding for nonlocal found");
                return;
            }
        } else if (id->kind != PYVM_ID_FREE) {
            pyvm_compile_syntax_error(c, node, "identifier redefined as nonlocal");
            return;
        }
    }
}

void compile_assert(PyVmCompiler* c, PyVmParseNode node) {
    // At a non-zero optimisation level the whole statement disappears, including any side effects
    // of its condition.
    if (pyvm_state->opt_level != 0) return;
    PyVmEmitter* e = &c->emit;
    uint32_t done = pyvm_compile_new_label(c);
    // A true condition jumps to done, so the code that follows runs only on failure. The message
    // is therefore not evaluated when the assertion holds.
    pyvm_compile_condition(c, pyvm_pn_child(node, 0), true, done);
    emit_load_global(e, PYQ_AssertionError);
    PyVmParseNode message = pyvm_pn_child(node, 1);
    // With a message the exception class is called with it as single argument. Without one the
    // class itself is raised.
    if (message != PYVM_PN_NULL) {
        pyvm_compile_node(c, message);
        emit_call_function(e, 1, 0, 0);
    }
    emit_raise_varargs(e, 1);
    pyvm_emit_label(e, done);
}

// ---- Compound statements
// -------------------------------------------------------------------------

void compile_if(PyVmCompiler* c, PyVmParseNode node) {
    PyVmEmitter* e = &c->emit;
    uint32_t end = pyvm_compile_new_label(c);
    PyVmParseNode elifs = pyvm_pn_child(node, 2);
    PyVmParseNode else_block = pyvm_pn_child(node, 3);
    PyVmParseNode* elif_items;
    uint32_t n_elifs = pyvm_parse_node_list(&elifs, PYVM_RULE_elif_list, &elif_items);
    // Clause -1 is the if clause itself.
    for (int32_t k = -1; k < static_cast<int32_t>(n_elifs); ++k) {
        PyVmParseNode test = k < 0 ? pyvm_pn_child(node, 0) : pyvm_pn_child(elif_items[k], 0);
        PyVmParseNode block = k < 0 ? pyvm_pn_child(node, 1) : pyvm_pn_child(elif_items[k], 1);
        // A clause whose test is constantly false is skipped entirely: its block is not compiled
        // in any pass, so names used only there are not recorded in the scope.
        if (pyvm_parse_node_is_const_false(test)) continue;
        uint32_t fail = pyvm_compile_new_label(c);
        pyvm_compile_condition(c, test, false, fail);
        pyvm_compile_node(c, block);
        // After a constantly true test no later clause can run, so the remaining elif clauses and
        // the else block are left out. The end label must still be placed, because earlier clauses
        // may have jumped to it.
        if (pyvm_parse_node_is_const_true(test)) {
            pyvm_emit_label(e, end);
            return;
        }
        // The jump to the end is needed only when another clause or an else block follows and the
        // block can run off its end. After a return it would never be reached.
        bool more = k + 1 < static_cast<int32_t>(n_elifs) || else_block != PYVM_PN_NULL;
        if (more && !pyvm_emit_last_was_return(e)) emit_jump(e, end);
        pyvm_emit_label(e, fail);
    }
    pyvm_compile_node(c, else_block);
    pyvm_emit_label(e, end);
}

// A copy of the loop state of the compiler, kept by the routine of each loop while its body is
// compiled, so that nested loops restore each other in the right order.
struct LoopContext {
    uint32_t break_label;
    uint32_t continue_label;
    uint32_t loop_handler_depth;
    uint32_t loop_finally_blocks;
};

// Makes the new loop the target of break and continue and hands back the outer state, which must
// be given to leave_loop. The current handler depth becomes the base from which unwinding is
// counted. The count of finally blocks restarts at 0, since a break of a loop inside a finally
// block does not leave that block.
LoopContext enter_loop(PyVmCompiler* c, uint32_t break_label, uint32_t continue_label) {
    LoopContext saved{c->break_label, c->continue_label, c->loop_handler_depth,
                      c->loop_finally_blocks};
    c->break_label = break_label;
    c->continue_label = continue_label;
    c->loop_handler_depth = c->handler_depth;
    c->loop_finally_blocks = 0;
    return saved;
}

// Has to run before the else block of the loop is compiled, because a break or continue there
// belongs to the loop outside.
void leave_loop(PyVmCompiler* c, const LoopContext& saved) {
    c->break_label = saved.break_label;
    c->continue_label = saved.continue_label;
    c->loop_handler_depth = saved.loop_handler_depth;
    c->loop_finally_blocks = saved.loop_finally_blocks;
}

void compile_while(PyVmCompiler* c, PyVmParseNode node) {
    PyVmEmitter* e = &c->emit;
    PyVmParseNode test = pyvm_pn_child(node, 0);
    uint32_t break_label = pyvm_compile_new_label(c);
    uint32_t continue_label = pyvm_compile_new_label(c);
    LoopContext saved = enter_loop(c, break_label, continue_label);
    // A constantly false test leaves only the else block. The continue label is then never placed,
    // which is fine because the body that could use it is not compiled.
    if (!pyvm_parse_node_is_const_false(test)) {
        uint32_t top = pyvm_compile_new_label(c);
        // The test stands after the body, so each round needs just one conditional jump. The first
        // round jumps ahead to the test, unless it is constantly true.
        if (!pyvm_parse_node_is_const_true(test)) emit_jump(e, continue_label);
        pyvm_emit_label(e, top);
        pyvm_compile_node(c, pyvm_pn_child(node, 1));
        pyvm_emit_label(e, continue_label);
        pyvm_compile_condition(c, test, true, top);
    }
    leave_loop(c, saved);
    pyvm_compile_node(c, pyvm_pn_child(node, 2));
    // The break label lies behind the else block, so a break skips it, while a failing test falls
    // into it.
    pyvm_emit_label(e, break_label);
}

// The arguments of a for loop over range(...) that can count in place: 1 to 3 plain arguments,
// and a third one a non-zero small integer literal. Their number, 0 when the loop is general.
uint32_t counting_range_args(PyVmParseNode target, PyVmParseNode iterable, PyVmParseNode* args) {
    // Only a plain name as target and a call written as range(...) with no further trailers
    // qualify. The count of 2 stands for the name and its call.
    if (!pyvm_pn_is_id(target) || !pyvm_pn_is(iterable, PYVM_RULE_atom_trailers) ||
        pyvm_pn_count(iterable) != 2) {
        return 0;
    }
    PyVmParseNode atom = pyvm_pn_child(iterable, 0);
    PyVmParseNode call = pyvm_pn_child(iterable, 1);
    if (!pyvm_pn_is_id(atom) || pyvm_pn_leaf_arg(atom) != PYQ_range ||
        !pyvm_pn_is(call, PYVM_RULE_call_trailer)) {
        return 0;
    }
    PyVmParseNode arglist = pyvm_pn_child(call, 0);
    PyVmParseNode* items;
    uint32_t n = pyvm_parse_node_list(&arglist, PYVM_RULE_arglist, &items);
    if (n < 1 || n > 3) return 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (pyvm_pn_is(items[i], PYVM_RULE_star_arg) ||
            pyvm_pn_is(items[i], PYVM_RULE_dbl_star_arg) ||
            pyvm_pn_is(items[i], PYVM_RULE_plain_or_keyword_arg)) {
            return 0;
        }
        // The array may be partly filled when a later argument makes the function return 0, so the
        // caller may read it only for a non-zero result.
        args[i] = items[i];
    }
    // The sign of the step picks the comparison at compile time, so the step must be a literal. A
    // step of 0 goes to the general loop, where range itself reports the error.
    if (n == 3 && (!pyvm_pn_is_small_int(args[2]) || pyvm_small_value(args[2]) == 0)) return 0;
    return n;
}

void compile_for_range(PyVmCompiler* c, PyVmParseNode node, const PyVmParseNode* args, uint32_t n) {
    PyVmEmitter* e = &c->emit;
    // Missing arguments get their defaults: range(5) becomes 0, 5, 1 and range(2, 8) becomes 2, 8,
    // 1.
    PyVmParseNode start = n >= 2 ? args[0] : pyvm_small(0);
    PyVmParseNode end = n == 1 ? args[0] : args[1];
    PyVmParseNode step = n == 3 ? args[2] : pyvm_small(1);
    PyVmParseNode else_block = pyvm_pn_child(node, 3);
    uint32_t break_label = pyvm_compile_new_label(c);
    uint32_t continue_label = pyvm_compile_new_label(c);
    uint32_t top = pyvm_compile_new_label(c);
    uint32_t entry = pyvm_compile_new_label(c);
    LoopContext saved = enter_loop(c, break_label, continue_label);
    // A literal end is loaded anew for each test. Any other end is evaluated once and stays on the
    // stack below the counter, so the loop holds one or two words for as long as it runs.
    bool end_on_stack = !pyvm_pn_is_small_int(end);
    if (end_on_stack) pyvm_compile_node(c, end);
    pyvm_compile_node(c, start);
    // The test comes before the first round, so an empty range runs no body and leaves the target
    // unbound.
    emit_jump(e, entry);
    pyvm_emit_label(e, top);
    // The target gets a copy of the counter. Assigning to the loop variable in the body therefore
    // does not change how many rounds follow.
    emit_dup_top(e);
    pyvm_compile_store(c, pyvm_pn_child(node, 0));
    pyvm_compile_node(c, pyvm_pn_child(node, 2));
    // A continue lands on the addition, not on the test. Past it, the counter would never advance.
    pyvm_emit_label(e, continue_label);
    pyvm_compile_node(c, step);
    emit_binary_op(e, PYVM_BINARY_INPLACE_ADD);
    pyvm_emit_label(e, entry);
    if (end_on_stack) {
        // The stack goes from end, i to end, i, end, i, and the rotation turns the upper pair into
        // i, end. The comparison uses up that pair and leaves end, i for the next round.
        emit_dup_top_two(e);
        emit_rot_two(e);
    } else {
        emit_dup_top(e);
        pyvm_compile_node(c, end);
    }
    // A counter going down must stay above the end. In range(10, 0, -3) the rounds see 10, 7, 4
    // and 1, and -2 fails the test.
    emit_binary_op(e, pyvm_small_value(step) >= 0 ? PYVM_BINARY_LESS : PYVM_BINARY_MORE);
    emit_pop_jump_if(e, true, top);
    leave_loop(c, saved);
    uint32_t done = 0;
    if (else_block != PYVM_PN_NULL) {
        done = pyvm_compile_new_label(c);
        // The words of the loop are dropped before the else block, so that a jump to an outer loop
        // from there finds the stack level of that loop.
        emit_pop_top(e);
        if (end_on_stack) emit_pop_top(e);
        pyvm_compile_node(c, else_block);
        emit_jump(e, done);
        // This changes only the bookkeeping. A break arrives at the next label with the counter,
        // and perhaps the end, still on the stack, although the code just before has popped them.
        pyvm_emit_adjust_stack(e, end_on_stack ? 2 : 1);
    }
    pyvm_emit_label(e, break_label);
    // Every break drops the words of the loop here, and so does the normal exit when there is no
    // else block.
    emit_pop_top(e);
    if (end_on_stack) emit_pop_top(e);
    if (else_block != PYVM_PN_NULL) pyvm_emit_label(e, done);
}

void compile_for(PyVmCompiler* c, PyVmParseNode node) {
    PyVmParseNode args[3];
    uint32_t n = counting_range_args(pyvm_pn_child(node, 0), pyvm_pn_child(node, 1), args);
    if (n != 0) {
        compile_for_range(c, node, args, n);
        return;
    }
    PyVmEmitter* e = &c->emit;
    uint32_t break_label = pyvm_compile_new_label(c);
    uint32_t continue_label = pyvm_compile_new_label(c);
    uint32_t pop = pyvm_compile_new_label(c);
    // A break goes to a point behind emit_for_iter_end while the iterator is still on the stack.
    // The flag in the label marks this case for the unwinding jump; the continue label needs none,
    // as the iterator stays in use.
    LoopContext saved = enter_loop(c, break_label | PYVM_LABEL_FOR_LOOP, continue_label);
    pyvm_compile_node(c, pyvm_pn_child(node, 1));
    emit_get_iter(e, true);
    // Continue and the end of the body both come back here to fetch the next item. When there is
    // none, control goes to pop.
    pyvm_emit_label(e, continue_label);
    emit_for_iter(e, pop);
    pyvm_compile_store(c, pyvm_pn_child(node, 0));
    pyvm_compile_node(c, pyvm_pn_child(node, 2));
    if (!pyvm_emit_last_was_return(e)) emit_jump(e, continue_label);
    pyvm_emit_label(e, pop);
    emit_for_iter_end(e);
    leave_loop(c, saved);
    pyvm_compile_node(c, pyvm_pn_child(node, 3));
    pyvm_emit_label(e, break_label);
}

// Raises the nesting depth and keeps the deepest value reached in max_exc of the scope. There is
// no matching leave function: each caller lowers handler_depth itself, on its early returns too.
void enter_handler(PyVmCompiler* c) {
    ++c->handler_depth;
    if (c->handler_depth > c->scope->max_exc) {
        // max_exc has 16 bits, so the limit is tested before the cast. A depth of 0x10000 would
        // otherwise be stored as 0.
        if (c->handler_depth > 0xFFFF) pyvm_raise_msg(pyvm_exc.SyntaxError, "code too big");
        c->scope->max_exc = static_cast<uint16_t>(c->handler_depth);
    }
}

void compile_try_except(PyVmCompiler* c, PyVmParseNode body, PyVmParseNode handlers,
                        PyVmParseNode else_block) {
    PyVmEmitter* e = &c->emit;
    uint32_t to_handlers = pyvm_compile_new_label(c);
    uint32_t success = pyvm_compile_new_label(c);
    uint32_t end = pyvm_compile_new_label(c);
    emit_setup_except(e, to_handlers);
    // The one level entered here covers both the body and the handlers and is given back only
    // after the last handler.
    enter_handler(c);
    pyvm_compile_node(c, body);
    // The handler is removed before the jump to success, so an exception raised in the else block
    // is not caught by this statement.
    emit_pop_block(e);
    emit_jump(e, success);
    pyvm_emit_label(e, to_handlers);
    emit_start_except_handler(e);
    PyVmParseNode* items;
    uint32_t n = pyvm_parse_node_list(&handlers, PYVM_RULE_handler_list, &items);
    for (uint32_t i = 0; i < n; ++i) {
        PyVmParseNode handler = items[i];
        PyVmParseNode target = pyvm_pn_child(handler, 0);
        uint32_t next = pyvm_compile_new_label(c);
        if (target == PYVM_PN_NULL && i + 1 < n) {
            pyvm_compile_syntax_error(c, handler, "default 'except' must be last");
            // The level entered above has to be given back on this way out as well.
            --c->handler_depth;
            return;
        }
        uint32_t name = 0;
        if (target != PYVM_PN_NULL) {
            PyVmParseNode type = target;
            if (pyvm_pn_is(target, PYVM_RULE_except_target)) {
                type = pyvm_pn_child(target, 0);
                name = id_of(pyvm_pn_child(target, 1));
            }
            // The match uses up a copy. The exception itself stays on the stack for the store into
            // the name, or for the test of the next clause.
            emit_dup_top(e);
            pyvm_compile_node(c, type);
            emit_binary_op(e, PYVM_BINARY_EXCEPTION_MATCH);
            emit_pop_jump_if(e, false, next);
        }
        uint32_t cleanup = 0;
        // A name of 0 means that the clause has no "as" part. In both branches the exception
        // leaves the stack, either into the name or by the pop.
        if (name != 0) {
            pyvm_compile_store_id(c, name);
            cleanup = pyvm_compile_new_label(c);
            // The block of a named handler runs inside a finally entry of its own, so the name is
            // removed even when the block raises or returns.
            emit_setup_finally(e, cleanup);
            enter_handler(c);
        } else {
            emit_pop_top(e);
        }
        pyvm_compile_node(c, pyvm_pn_child(handler, 1));
        if (name != 0) emit_pop_block(e);
        emit_pop_except(e);
        if (name != 0) {
            // The None is what the finally entry expects on the normal way in. It tells
            // emit_end_finally that there is nothing to raise again.
            emit_load_const_tok(e, PYVM_TOK_KW_NONE);
            pyvm_emit_label(e, cleanup);
            // Storing None first makes sure that the name is bound, so the delete works even when
            // the handler has deleted the name itself.
            emit_load_const_tok(e, PYVM_TOK_KW_NONE);
            pyvm_compile_store_id(c, name);
            pyvm_compile_delete_id(c, name);
            --c->handler_depth;
            emit_end_finally(e);
        }
        emit_jump(e, end);
        pyvm_emit_label(e, next);
        // A failed match arrives at next with the exception still on the stack, while the count
        // after the jump to end no longer has it. The next clause, or the re-raise after the loop,
        // needs it counted.
        pyvm_emit_adjust_stack(e, 1);
    }
    --c->handler_depth;
    // Reached when no clause matched: the exception left on the stack is raised again.
    emit_end_finally(e);
    emit_end_except_handler(e);
    pyvm_emit_label(e, success);
    pyvm_compile_node(c, else_block);
    pyvm_emit_label(e, end);
}

// Whether a break or continue in node leaves a loop around node (nested loops keep their
// own, except in their else blocks; functions, classes and expressions hold none).
bool leaves_enclosing_loop(PyVmParseNode node) {
    if (!pyvm_pn_is_struct(node)) return false;
    switch (pyvm_pn_rule(node)) {
        case PYVM_RULE_break_stmt:
        case PYVM_RULE_continue_stmt:
            return true;
        case PYVM_RULE_while_stmt:
            // Only the else block is searched, as break and continue in the body belong to this
            // inner loop. The child index must stay in step with the one compile_while uses for
            // its else block, and likewise 3 for compile_for.
            return leaves_enclosing_loop(pyvm_pn_child(node, 2));
        case PYVM_RULE_for_stmt:
            return leaves_enclosing_loop(pyvm_pn_child(node, 3));
        case PYVM_RULE_funcdef:
        case PYVM_RULE_classdef:
        case PYVM_RULE_lambdef:
        case PYVM_RULE_lambdef_nocond:
        case PYVM_RULE_comp_for:
            return false;
        default:
            // Any other node, such as an if, a try or a nested list of statements, is searched
            // through all its children.
            for (uint32_t i = 0; i < pyvm_pn_count(node); ++i) {
                if (leaves_enclosing_loop(pyvm_pn_child(node, i))) return true;
            }
            return false;
    }
}

void compile_try_finally(PyVmCompiler* c, PyVmParseNode body, PyVmParseNode handlers,
                         PyVmParseNode else_block, PyVmParseNode finally_block) {
    PyVmEmitter* e = &c->emit;
    // A break or continue in the finally block finds one or two words of the way the block
    // was entered on the stack (None or the exception; a return's value or a jump's target
    // and its marker). A guard, a second finally entry below the block's own, takes them:
    // the jump passing through it goes back to the stack level of the statement.
    const bool guarded = c->break_label != PYVM_LABEL_NONE && leaves_enclosing_loop(finally_block);
    uint32_t to_guard = 0;
    if (guarded) {
        to_guard = pyvm_compile_new_label(c);
        emit_setup_finally(e, to_guard);
        enter_handler(c);
    }
    uint32_t to_finally = pyvm_compile_new_label(c);
    emit_setup_finally(e, to_finally);
    enter_handler(c);
    if (handlers == PYVM_PN_NULL) {
        // The body is compiled as if three more words lay on the stack, which raises the stack
        // room recorded for the function. Nothing is pushed, and the matching -3 restores the
        // count.
        pyvm_emit_adjust_stack(e, 3);
        pyvm_compile_node(c, body);
        pyvm_emit_adjust_stack(e, -3);
    } else {
        // The handlers and the else block sit inside the finally entry, so an exception raised in
        // one of them still runs the finally block.
        compile_try_except(c, body, handlers, else_block);
    }
    emit_pop_block(e);
    emit_load_const_tok(e, PYVM_TOK_KW_NONE);
    pyvm_emit_label(e, to_finally);
    // A return or a jump passing through reaches the block with two more words (the value and
    // its marker, or the jump's target and counts) than the None of the normal way; the block's
    // stack room counts them.
    pyvm_emit_adjust_stack(e, 2);
    // Without this a break would unwind one entry too many. If the loop was entered at depth d,
    // the finally block is compiled at d + 2; taking off 1 leaves 1, the guard, since the entry of
    // the block itself is already gone.
    if (guarded) ++c->loop_finally_blocks;
    pyvm_compile_node(c, finally_block);
    if (guarded) --c->loop_finally_blocks;
    pyvm_emit_adjust_stack(e, -2);
    --c->handler_depth;
    emit_end_finally(e);
    if (guarded) {
        emit_pop_block(e);
        emit_load_const_tok(e, PYVM_TOK_KW_NONE);
        pyvm_emit_label(e, to_guard);
        // No code lies between the two changes. The pair only makes room for the two further words
        // with which a jump or return can arrive at the guard.
        pyvm_emit_adjust_stack(e, 2);
        pyvm_emit_adjust_stack(e, -2);
        --c->handler_depth;
        emit_end_finally(e);
    }
}

void compile_try(PyVmCompiler* c, PyVmParseNode node) {
    PyVmParseNode body = pyvm_pn_child(node, 0);
    // The tail is a finally clause, a handlers_tail with optional else and finally parts, or the
    // handlers alone. The last form matches neither rule and is passed on as the handler list.
    PyVmParseNode tail = pyvm_pn_child(node, 1);
    if (pyvm_pn_is(tail, PYVM_RULE_finally_clause)) {
        compile_try_finally(c, body, PYVM_PN_NULL, PYVM_PN_NULL, pyvm_pn_child(tail, 0));
    } else if (pyvm_pn_is(tail, PYVM_RULE_handlers_tail)) {
        PyVmParseNode finally_clause = pyvm_pn_child(tail, 2);
        // A try with both handlers and finally is compiled as a try-except nested in a
        // try-finally.
        if (finally_clause != PYVM_PN_NULL) {
            compile_try_finally(c, body, pyvm_pn_child(tail, 0), pyvm_pn_child(tail, 1),
                                pyvm_pn_child(finally_clause, 0));
        } else {
            compile_try_except(c, body, pyvm_pn_child(tail, 0), pyvm_pn_child(tail, 1));
        }
    } else {
        compile_try_except(c, body, tail, PYVM_PN_NULL);
    }
}

// Takes one context manager for each level of recursion, so with a, b: comes out like two nested
// with statements, and b is left before a. The body is compiled at the innermost level. n must be
// at least 1, because items[0] is read at once.
void compile_with_items(PyVmCompiler* c, const PyVmParseNode* items, uint32_t n,
                        PyVmParseNode body) {
    PyVmEmitter* e = &c->emit;
    PyVmParseNode item = items[0];
    PyVmParseNode target = PYVM_PN_NULL;
    if (pyvm_pn_is(item, PYVM_RULE_with_item)) {
        target = pyvm_pn_child(item, 1);
        item = pyvm_pn_child(item, 0);
    }
    uint32_t end = pyvm_compile_new_label(c);
    pyvm_compile_node(c, item);
    // The setup leaves the result of entering the manager on the stack, which has to go either
    // into the target or away.
    emit_setup_with(e, end);
    if (target != PYVM_PN_NULL) {
        pyvm_compile_store(c, target);
    } else {
        emit_pop_top(e);
    }
    enter_handler(c);
    if (n > 1) {
        compile_with_items(c, items + 1, n - 1, body);
    } else {
        pyvm_compile_node(c, body);
    }
    emit_with_cleanup(e, end);
    --c->handler_depth;
    emit_end_finally(e);
}

void compile_with(PyVmCompiler* c, PyVmParseNode node) {
    PyVmParseNode list = pyvm_pn_child(node, 0);
    PyVmParseNode* items;
    uint32_t n = pyvm_parse_node_list(&list, PYVM_RULE_with_items, &items);
    compile_with_items(c, items, n, pyvm_pn_child(node, 1));
}

// ---- Definitions
// ---------------------------------------------------------------------------------

// The function object of a def, made in the current scope (defaults, then the function or
// closure).
void compile_funcdef_object(PyVmCompiler* c, PyVmParseNode node, uint32_t emit_options) {
    PyVmScope* inner = pyvm_compile_scope_for(c, PYVM_SCOPE_FUNCTION, node, node, 4, emit_options);
    uint32_t n_pos, n_kw;
    // The defaults are compiled in the surrounding scope, so they are evaluated when the def
    // statement runs, not at each call. The two counts tell the next step how many were prepared.
    pyvm_compile_defaults(c, pyvm_pn_child(node, 1), PYVM_RULE_typedargslist, &n_pos, &n_kw);
    pyvm_compile_make_function(c, inner, n_pos, n_kw);
}

void compile_classdef_object(PyVmCompiler* c, PyVmParseNode node, uint32_t emit_options) {
    PyVmEmitter* e = &c->emit;
    PyVmScope* inner = pyvm_compile_scope_for(c, PYVM_SCOPE_CLASS, node, node, 3, emit_options);
    // The stack is laid out for a call: the class builder, then the function made from the class
    // body, then the class name, then the bases.
    emit_load_build_class(e);
    pyvm_compile_make_function(c, inner, 0, 0);
    emit_load_const_str(e, id_of(pyvm_pn_child(node, 0)));
    PyVmParseNode bases = pyvm_pn_child(node, 1);
    // A class_bases node in this place stands for an empty list of bases, so it is treated the
    // same as none at all.
    if (pyvm_pn_is(bases, PYVM_RULE_class_bases)) bases = PYVM_PN_NULL;
    // The 2 counts the body function and the name, which are already on the stack as the first
    // positional arguments.
    pyvm_compile_call(c, bases, false, 2);
}

void compile_funcdef(PyVmCompiler* c, PyVmParseNode node) {
    compile_funcdef_object(c, node, c->scope->emit_options);
    pyvm_compile_store_id(c, id_of(pyvm_pn_child(node, 0)));
}

void compile_classdef(PyVmCompiler* c, PyVmParseNode node) {
    compile_classdef_object(c, node, c->scope->emit_options);
    pyvm_compile_store_id(c, id_of(pyvm_pn_child(node, 0)));
}

// Decorators are evaluated from top to bottom and left on the stack, then the function or class is
// made on top of them and the calls run from the inside out. With @a above @b on f the stack is a,
// b, f; the first call gives b(f), the second a(b(f)), and only that result is stored as f.
void compile_decorated(PyVmCompiler* c, PyVmParseNode node) {
    PyVmEmitter* e = &c->emit;
    PyVmParseNode decorators = pyvm_pn_child(node, 0);
    PyVmParseNode* items;
    uint32_t n = pyvm_parse_node_list(&decorators, PYVM_RULE_decorators, &items);
    uint32_t emit_options = c->scope->emit_options;
    uint32_t applied = 0;
    for (uint32_t i = 0; i < n; ++i) {
        PyVmParseNode dotted = pyvm_pn_child(items[i], 0);
        PyVmParseNode* parts;
        uint32_t n_parts = pyvm_parse_node_list(&dotted, PYVM_RULE_dotted_name, &parts);
        // A decorator starting with the name pyvm is an instruction to the compiler. It pushes
        // nothing and is not counted in applied, so no call is emitted for it; it only sets the
        // options passed on to the definition.
        if (id_of(parts[0]) == PYQ_pyvm) {
            if (n_parts == 2 && id_of(parts[1]) == PYQ_bytecode) {
                emit_options = 1;
            } else {
                pyvm_compile_syntax_error(c, items[i], "invalid pyvm decorator");
            }
            continue;
        }
        pyvm_compile_load_id(c, id_of(parts[0]));
        for (uint32_t p = 1; p < n_parts; ++p) emit_load_attr(e, id_of(parts[p]));
        PyVmParseNode call = pyvm_pn_child(items[i], 1);
        // For a decorator with arguments the call is made now, and its result is what later
        // receives the function or class.
        if (call != PYVM_PN_NULL) pyvm_compile_call(c, pyvm_pn_child(call, 0), false, 0);
        ++applied;
    }
    PyVmParseNode body = pyvm_pn_child(node, 1);
    if (pyvm_pn_is(body, PYVM_RULE_funcdef)) {
        compile_funcdef_object(c, body, emit_options);
    } else {
        compile_classdef_object(c, body, emit_options);
    }
    // The loop counts applied, not n, as each call needs a decorator that is really on the stack.
    for (uint32_t i = 0; i < applied; ++i) emit_call_function(e, 1, 0, 0);
    // Child 0 is the name in both a funcdef and a classdef, so one store serves both.
    pyvm_compile_store_id(c, id_of(pyvm_pn_child(body, 0)));
}

}  // namespace

// The link between the grammar rules and the routines above, which are private to this source; a
// new statement rule needs a case here to be reached. Rules that are not statements give nullptr,
// so the caller has to test the result before calling it.
PyVmCompileFn pyvm_compile_stmt_routine(uint32_t rule) {
    switch (rule) {
        case PYVM_RULE_file_input:
        case PYVM_RULE_file_input_items:
        case PYVM_RULE_small_stmt_list:
        case PYVM_RULE_pass_stmt:
        case PYVM_RULE_block_body:
            return compile_list;
        case PYVM_RULE_decorated:
            return compile_decorated;
        case PYVM_RULE_funcdef:
            return compile_funcdef;
        case PYVM_RULE_expr_stmt:
            return compile_expr_stmt;
        case PYVM_RULE_del_stmt:
            return compile_del_stmt;
        case PYVM_RULE_break_stmt:
            return compile_break;
        case PYVM_RULE_continue_stmt:
            return compile_continue;
        case PYVM_RULE_return_stmt:
            return compile_return;
        case PYVM_RULE_yield_stmt:
            return compile_yield_stmt;
        case PYVM_RULE_raise_stmt:
            return compile_raise;
        case PYVM_RULE_import_name:
            return compile_import_name;
        case PYVM_RULE_import_from:
            return compile_import_from;
        case PYVM_RULE_global_stmt:
            return compile_global;
        case PYVM_RULE_nonlocal_stmt:
            return compile_nonlocal;
        case PYVM_RULE_assert_stmt:
            return compile_assert;
        case PYVM_RULE_if_stmt:
            return compile_if;
        case PYVM_RULE_while_stmt:
            return compile_while;
        case PYVM_RULE_for_stmt:
            return compile_for;
        case PYVM_RULE_try_stmt:
            return compile_try;
        case PYVM_RULE_with_stmt:
            return compile_with;
        case PYVM_RULE_classdef:
            return compile_classdef;
        default:
            return nullptr;
    }
}

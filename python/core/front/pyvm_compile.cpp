// The compiler's frame: the driver and its passes, scope records and name resolution,
// parameter lists, defaults and closures, compile errors, and the dispatch of parse nodes.
#include "python/core/front/pyvm_compile.h"

#include <cstring>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/front/pyvm_rawcode.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_types.h"

// ---- Scopes ------------------------------------------------------------------------------------

PyVmScope* pyvm_scope_new(uint32_t kind, PyVmParseNode node, uint32_t source_file,
                          uint32_t emit_options) {
    // Indexed by scope kind, so the order must follow the kind constants. Functions and classes
    // take their name from child 0 of their node instead of from this table.
    static const uint32_t kind_names[] = {PYQ_module_name,   PYQ_EMPTY,         PYQ_lambda_name,
                                          PYQ_listcomp_name, PYQ_dictcomp_name, PYQ_setcomp_name,
                                          PYQ_genexpr_name,  PYQ_EMPTY};
    auto* s = static_cast<PyVmScope*>(pyvm_alloc(sizeof(PyVmScope)));
    s->kind = kind;
    s->node = node;
    s->source_file = static_cast<uint16_t>(source_file);
    // The id is kept in 16 bits; a larger one raises before the shortened value can be used.
    if (source_file > 0xFFFF) pyvm_raise_assertion();
    uint32_t name = kind_names[kind];
    if (kind == PYVM_SCOPE_FUNCTION || kind == PYVM_SCOPE_CLASS) {
        name = pyvm_pn_leaf_arg(pyvm_pn_child(node, 0));
    }
    if (name > 0xFFFF) pyvm_raise_assertion();
    s->simple_name = static_cast<uint16_t>(name);
    s->emit_options = static_cast<uint8_t>(emit_options);
    s->raw_code = pyvm_raw_code_new();
    s->id_capacity = PYVM_ID_INITIAL;
    s->id_info = pyvm_heap_word(pyvm_alloc(sizeof(PyVmIdInfo) * PYVM_ID_INITIAL));
    return s;
}

// Frees the id table and then the record that points to it. The raw code is left alone, because it
// outlives the scope as the result of the compilation.
void pyvm_scope_free(PyVmScope* scope) {
    if (scope->id_info != PYVM_NULL) pyvm_gc_free(pyvm_raw(scope->id_info));
    pyvm_gc_free(scope);
}

// A linear search by name id. The result points into the scope's id table, which moves when
// pyvm_scope_find_or_add grows it, so it must not be kept across an addition to the same scope.
PyVmIdInfo* pyvm_scope_find(const PyVmScope* scope, uint32_t name) {
    PyVmIdInfo* ids = pyvm_scope_ids(scope);
    for (uint32_t i = 0; i < scope->id_count; ++i) {
        if (ids[i].name == name) return &ids[i];
    }
    return nullptr;
}

// A new entry starts as an implicit global without flags; callers that see *added set can then
// give it its real kind. Entries keep the order in which names were first met, and
// pyvm_scope_compute numbers locals from that order.
PyVmIdInfo* pyvm_scope_find_or_add(PyVmScope* scope, uint32_t name, bool* added) {
    PyVmIdInfo* found = pyvm_scope_find(scope, name);
    *added = found == nullptr;
    if (found != nullptr) return found;
    if (scope->id_count == scope->id_capacity) {
        uint32_t grown = uint32_t{scope->id_capacity} + PYVM_ID_GROWTH;
        // The count and capacity are 16-bit fields, so the growth is refused before the cast could
        // cut it.
        if (grown > 0xFFFF) pyvm_raise_msg(pyvm_exc.SyntaxError, "code too big");
        scope->id_info =
            pyvm_heap_word(pyvm_realloc(pyvm_raw(scope->id_info), sizeof(PyVmIdInfo) * grown));
        scope->id_capacity = static_cast<uint16_t>(grown);
    }
    PyVmIdInfo* id = &pyvm_scope_ids(scope)[scope->id_count++];
    *id = PyVmIdInfo{PYVM_ID_GLOBAL_IMPLICIT, 0, 0, name};
    return id;
}

// Gives every scope between the user of a name and its owner an entry for it. If h inside g inside
// f reads f's x, then g gets x as FREE, and f's x turns from LOCAL to CELL. The walk stops at the
// first scope that already had the name.
void pyvm_scope_close_over_parents(PyVmScope* scope, uint32_t name) {
    for (PyVmScope* s = pyvm_scope_parent(scope); s != nullptr; s = pyvm_scope_parent(s)) {
        bool added;
        PyVmIdInfo* id = pyvm_scope_find_or_add(s, name, &added);
        if (added) {
            id->kind = PYVM_ID_FREE;
            continue;
        }
        if (id->kind == PYVM_ID_LOCAL) id->kind = PYVM_ID_CELL;
        return;
    }
}

void pyvm_scope_find_local_close_over(PyVmScope* scope, PyVmIdInfo* id, uint32_t name) {
    // The outermost scope (the module) is not searched: its names are globals.
    for (PyVmScope* s = pyvm_scope_parent(scope); s != nullptr && s->parent != PYVM_NULL;
         s = pyvm_scope_parent(s)) {
        const PyVmIdInfo* there = pyvm_scope_find(s, name);
        // A scope that does not mention the name says nothing about it, so the search goes on
        // outwards. The first scope that has it decides.
        if (there == nullptr) continue;
        if (there->kind == PYVM_ID_LOCAL || there->kind == PYVM_ID_CELL ||
            there->kind == PYVM_ID_FREE) {
            id->kind = PYVM_ID_FREE;
            pyvm_scope_close_over_parents(scope, name);
            return;
        }
        break;
    }
    id->kind = PYVM_ID_GLOBAL_IMPLICIT;
}

// Gives the names their final local numbers. It must run once per scope, since it adds the
// closed-over names to n_pos_args, and only after pass 1 has covered all scopes, since an inner
// scope can still turn a local here into a cell.
void pyvm_scope_compute(PyVmScope* scope) {
    PyVmIdInfo* ids = pyvm_scope_ids(scope);
    uint32_t n = scope->id_count;
    // *args is numbered after every plain parameter and before **kwargs.
    if ((scope->scope_flags & PYVM_SCOPE_VARARGS) != 0) {
        // Scans from the end for the last plain parameter and swaps it with the star entry. For
        // (a, *args, b, c, **kw) the order becomes a, c, b, args, kw, so args gets number 3 and kw
        // 4. Meeting the star entry first means it already stands after them.
        for (uint32_t i = n; i-- > 0;) {
            if ((ids[i].flags & PYVM_ID_FLAG_STAR_PARAM) != 0) break;
            if (ids[i].flags == PYVM_ID_FLAG_PARAM) {
                for (uint32_t j = 0; j < i; ++j) {
                    if ((ids[j].flags & PYVM_ID_FLAG_STAR_PARAM) != 0) {
                        PyVmIdInfo t = ids[j];
                        ids[j] = ids[i];
                        ids[i] = t;
                        break;
                    }
                }
                break;
            }
        }
    }
    uint32_t next = 0;
    bool function_like = pyvm_scope_is_function_like(scope);
    for (uint32_t i = 0; i < n; ++i) {
        PyVmIdInfo& id = ids[i];
        // A class's __class__ entry takes no slot as a plain local. It is numbered in the next
        // loop if a nested scope has made it a cell.
        if (scope->kind == PYVM_SCOPE_CLASS && id.name == PYQ___class__) continue;
        // With every scope read, a name still implicit in a function cannot become a local any
        // more and is settled as a global.
        if (function_like && id.kind == PYVM_ID_GLOBAL_IMPLICIT) id.kind = PYVM_ID_GLOBAL_EXPLICIT;
        // Parameters are numbered here even when they have become cells, because their slots must
        // stay in parameter order.
        if (id.kind == PYVM_ID_LOCAL || (id.flags & PYVM_ID_FLAG_PARAM) != 0) {
            id.local_num = static_cast<uint16_t>(next++);
        }
    }
    // Cells that are not parameters come after all the locals and parameters.
    for (uint32_t i = 0; i < n; ++i) {
        if (ids[i].kind == PYVM_ID_CELL && (ids[i].flags & PYVM_ID_FLAG_PARAM) == 0) {
            ids[i].local_num = static_cast<uint16_t>(next++);
        }
    }
    // Free names are numbered in the order of the parent's cell and free entries.
    // pyvm_compile_make_function walks the parent's table in the same way when it pushes the
    // cells, so changing one order without the other would bind names to the wrong cells.
    uint32_t n_free = 0;
    if (const PyVmScope* parent = pyvm_scope_parent(scope); parent != nullptr) {
        const PyVmIdInfo* pids = pyvm_scope_ids(parent);
        for (uint32_t p = 0; p < parent->id_count; ++p) {
            if (pids[p].kind != PYVM_ID_CELL && pids[p].kind != PYVM_ID_FREE) continue;
            for (uint32_t i = 0; i < n; ++i) {
                if (ids[i].kind == PYVM_ID_FREE && ids[i].name == pids[p].name) {
                    ids[i].local_num = static_cast<uint16_t>(n_free++);
                }
            }
        }
    }
    // The closed-over cells arrive as the first positional arguments, so everything else moves up.
    // With two free names, a parameter a numbered 0 becomes 2, and one positional parameter is
    // counted as three.
    if (n_free != 0) {
        for (uint32_t i = 0; i < n; ++i) {
            if (ids[i].kind != PYVM_ID_FREE || (ids[i].flags & PYVM_ID_FLAG_PARAM) != 0) {
                ids[i].local_num = static_cast<uint16_t>(ids[i].local_num + n_free);
            }
        }
        scope->n_pos_args = static_cast<uint16_t>(scope->n_pos_args + n_free);
    }
    uint32_t locals = next + n_free;
    // The numbers above were cut to 16 bits as they were assigned; this test raises before any
    // pass emits code with them.
    if (locals > 0xFFFF) pyvm_raise_msg(pyvm_exc.SyntaxError, "code too big");
    scope->n_locals = static_cast<uint16_t>(locals);
}

// ---- Names -------------------------------------------------------------------------------------

void pyvm_compile_load_id(PyVmCompiler* c, uint32_t name) {
    // Names are resolved only in pass 1. Later passes find the entry already there, with the kind
    // and number it has been given since.
    if (c->pass == PYVM_PASS_SCOPE) {
        bool added;
        PyVmIdInfo* id = pyvm_scope_find_or_add(c->scope, name, &added);
        if (added) pyvm_scope_find_local_close_over(c->scope, id, name);
    }
    pyvm_emit_id_op(&c->emit, c->scope, name, PYVM_ID_OP_LOAD);
}

namespace {

// A name is stored or deleted: new ones are locals of functions and names of the module and
// classes; an implicit global of a function becomes a local.
void declare_bound(PyVmCompiler* c, uint32_t name) {
    if (c->pass != PYVM_PASS_SCOPE) return;
    bool added;
    PyVmIdInfo* id = pyvm_scope_find_or_add(c->scope, name, &added);
    bool function_like = pyvm_scope_is_function_like(c->scope);
    // A function that reads x and then assigns it turns the implicit global into a local. Entries
    // of other kinds, such as explicit globals and free names, keep their kind when stored to.
    if (added) {
        id->kind = function_like ? PYVM_ID_LOCAL : PYVM_ID_GLOBAL_IMPLICIT;
    } else if (function_like && id->kind == PYVM_ID_GLOBAL_IMPLICIT) {
        id->kind = PYVM_ID_LOCAL;
    }
}

}  // namespace

void pyvm_compile_store_id(PyVmCompiler* c, uint32_t name) {
    declare_bound(c, name);
    pyvm_emit_id_op(&c->emit, c->scope, name, PYVM_ID_OP_STORE);
}

void pyvm_compile_delete_id(PyVmCompiler* c, uint32_t name) {
    // Deleting counts as binding, so a name that a function only deletes is its local, not a
    // global.
    declare_bound(c, name);
    pyvm_emit_id_op(&c->emit, c->scope, name, PYVM_ID_OP_DELETE);
}

// ---- Errors and labels -------------------------------------------------------------------------

void pyvm_compile_syntax_error(PyVmCompiler* c, PyVmParseNode node, const char* message) {
    // Records the error instead of raising it, so compilation of the current scope runs on and the
    // driver can release its memory first. Only the first error is kept; later ones are often its
    // consequences.
    if (c->pending_error != PYVM_NULL) return;
    c->pending_error = pyvm_exception_new_msg(pyvm_exc.SyntaxError, "%s", message);
    // A leaf carries no line, so for one the driver falls back to the line of the scope.
    if (c->error_line == 0 && pyvm_pn_is_struct(node)) c->error_line = pyvm_pn_line(node);
}

// Labels restart at 0 for each scope in each pass. Code must therefore ask for them in the same
// order every time, so that a number means the same place in all passes.
uint32_t pyvm_compile_new_label(PyVmCompiler* c) {
    if (c->next_label >= PYVM_LABEL_FOR_LOOP - 1) {
        pyvm_raise_msg(pyvm_exc.SyntaxError, "code too big");
    }
    return c->next_label++;
}

// ---- Parameters, defaults and closures ---------------------------------------------------------

namespace {

enum ParamKind { PARAM_PLAIN, PARAM_STAR, PARAM_DBL_STAR };

// The kind, name (0 for a bare star) and default value (or null) of one parameter node of a
// typedargslist or varargslist.
ParamKind param_of(PyVmParseNode p, uint32_t* name, PyVmParseNode* default_value) {
    *default_value = PYVM_PN_NULL;
    // A bare identifier is a parameter without a default, so there is no struct node to look into.
    if (pyvm_pn_is_id(p)) {
        *name = pyvm_pn_leaf_arg(p);
        return PARAM_PLAIN;
    }
    switch (pyvm_pn_rule(p)) {
        // Function and lambda parameters keep the default at different places: child 2 here and
        // child 1 for a vararg_name.
        case PYVM_RULE_typedarg_name:
            *name = pyvm_pn_leaf_arg(pyvm_pn_child(p, 0));
            *default_value = pyvm_pn_child(p, 2);
            return PARAM_PLAIN;
        case PYVM_RULE_vararg_name:
            *name = pyvm_pn_leaf_arg(pyvm_pn_child(p, 0));
            *default_value = pyvm_pn_child(p, 1);
            return PARAM_PLAIN;
        case PYVM_RULE_typedarg_star:
        case PYVM_RULE_vararg_star: {
            PyVmParseNode n = pyvm_pn_child(p, 0);
            // The name may be wrapped in a tfpdef node, whose child 0 is the identifier itself.
            if (pyvm_pn_is(n, PYVM_RULE_tfpdef)) n = pyvm_pn_child(n, 0);
            *name = n == PYVM_PN_NULL ? 0 : pyvm_pn_leaf_arg(n);
            return PARAM_STAR;
        }
        case PYVM_RULE_typedarg_dbl_star:
        case PYVM_RULE_vararg_dbl_star:
            *name = pyvm_pn_leaf_arg(pyvm_pn_child(p, 0));
            return PARAM_DBL_STAR;
        default:
            pyvm_raise_assertion();
    }
}

// Reads the parameters of the current scope (pass 1).
void read_params(PyVmCompiler* c, PyVmParseNode params, uint32_t list_rule) {
    PyVmParseNode* items;
    uint32_t n = pyvm_parse_node_list(&params, list_rule, &items);
    PyVmScope* scope = c->scope;
    // Plain parameters count as positional until a star is seen and as keyword-only after it.
    c->star_seen = false;
    for (uint32_t i = 0; i < n; ++i) {
        // Nothing may follow a **kwargs parameter, so a further item after the flag was set is an
        // error.
        if ((scope->scope_flags & PYVM_SCOPE_VARKEYWORDS) != 0) {
            pyvm_compile_syntax_error(c, items[i], "invalid syntax");
            return;
        }
        uint32_t name;
        PyVmParseNode default_value;
        uint8_t flags = PYVM_ID_FLAG_PARAM;
        switch (param_of(items[i], &name, &default_value)) {
            case PARAM_PLAIN:
                if (c->star_seen) {
                    ++scope->n_kwonly_args;
                } else {
                    ++scope->n_pos_args;
                }
                break;
            case PARAM_STAR:
                if (c->star_seen) {
                    pyvm_compile_syntax_error(c, items[i], "invalid syntax");
                    return;
                }
                c->star_seen = true;
                flags |= PYVM_ID_FLAG_STAR_PARAM;
                // A bare star only starts the keyword-only parameters: it takes no arguments, sets
                // no flag and, having name 0, gets no entry below.
                if (name != 0) scope->scope_flags |= PYVM_SCOPE_VARARGS;
                break;
            case PARAM_DBL_STAR:
                flags |= PYVM_ID_FLAG_DBL_STAR_PARAM;
                scope->scope_flags |= PYVM_SCOPE_VARKEYWORDS;
                break;
        }
        if (name == 0) continue;
        bool added;
        PyVmIdInfo* id = pyvm_scope_find_or_add(scope, name, &added);
        // Parameters are read before the body, so an entry that already exists can only be an
        // earlier parameter of the same name.
        if (!added) {
            pyvm_compile_syntax_error(c, items[i], "name reused for argument");
            return;
        }
        id->kind = PYVM_ID_LOCAL;
        id->flags = flags;
    }
}

}  // namespace

// Emits the code that pushes the defaults: a tuple of the positional ones and then a map of the
// keyword-only ones, with null for whichever is absent. Without any defaults nothing is pushed.
// For (a, b=1, *, c=2) the stack ends with (1,) and {c: 2}. The values are evaluated in the
// enclosing scope.
void pyvm_compile_defaults(PyVmCompiler* c, PyVmParseNode params, uint32_t list_rule,
                           uint32_t* n_pos_defaults, uint32_t* n_kw_defaults) {
    PyVmParseNode* items;
    uint32_t n = pyvm_parse_node_list(&params, list_rule, &items);
    // Saved and restored because compiling a default expression may lead back into this function
    // for another parameter list, which must leave this list's state as it was.
    bool saved_star = c->star_seen;
    c->star_seen = false;
    uint32_t n_pos = 0, n_kw = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t name;
        PyVmParseNode default_value;
        ParamKind kind = param_of(items[i], &name, &default_value);
        if (kind == PARAM_STAR) c->star_seen = true;
        if (kind != PARAM_PLAIN) continue;
        if (default_value == PYVM_PN_NULL) {
            // After a star the order is free, since keyword-only arguments are matched by name.
            if (n_pos > 0 && !c->star_seen) {
                pyvm_compile_syntax_error(c, items[i],
                                          "non-default argument follows default argument");
            }
            continue;
        }
        if (!c->star_seen) {
            pyvm_compile_node(c, default_value);
            ++n_pos;
            continue;
        }
        // The first keyword default closes the positional part. No positional default can follow
        // the star, so the tuple is complete and the map can be started on top of it.
        if (++n_kw == 1) {
            if (n_pos > 0) {
                emit_build_tuple(&c->emit, n_pos);
            } else {
                emit_load_null(&c->emit);
            }
            emit_build_map(&c->emit, 0);
        }
        // The value goes first and its key second, the order emit_store_map takes them in; the map
        // stays below for the next pair.
        pyvm_compile_node(c, default_value);
        emit_load_const_str(&c->emit, name);
        emit_store_map(&c->emit);
    }
    // With positional defaults only, the loop never built the tuple, and null stands in for the
    // map.
    if (n_pos > 0 && n_kw == 0) {
        emit_build_tuple(&c->emit, n_pos);
        emit_load_null(&c->emit);
    }
    c->star_seen = saved_star;
    *n_pos_defaults = n_pos;
    *n_kw_defaults = n_kw;
}

// Expects the defaults on the stack as pyvm_compile_defaults leaves them. The cells go on top of
// these, and the closure form is emitted only when there are some. In pass 1 the inner scope's
// body has not been read yet, so its free names show up from the second pass on.
void pyvm_compile_make_function(PyVmCompiler* c, PyVmScope* inner, uint32_t n_pos_defaults,
                                uint32_t n_kw_defaults) {
    if (n_kw_defaults != 0) inner->scope_flags |= PYVM_SCOPE_DEFKWARGS;
    inner->n_def_pos_args = static_cast<uint16_t>(n_pos_defaults);
    uint32_t n_closed = 0;
    const PyVmScope* scope = c->scope;
    // Names of the module are globals and are never closed over.
    if (scope->kind != PYVM_SCOPE_MODULE) {
        const PyVmIdInfo* ids = pyvm_scope_ids(scope);
        const PyVmIdInfo* inner_ids = pyvm_scope_ids(inner);
        for (uint32_t i = 0; i < scope->id_count; ++i) {
            if (ids[i].kind != PYVM_ID_CELL && ids[i].kind != PYVM_ID_FREE) continue;
            for (uint32_t j = 0; j < inner->id_count; ++j) {
                if (inner_ids[j].kind == PYVM_ID_FREE && inner_ids[j].name == ids[i].name) {
                    // The slot of a cell or free name holds the cell. Loading it as a plain local
                    // passes on the cell itself rather than its content, so both functions see
                    // later assignments.
                    emit_load_local(&c->emit, ids[i].local_num);
                    ++n_closed;
                }
            }
        }
    }
    if (n_closed == 0) {
        emit_make_function(&c->emit, inner, n_pos_defaults, n_kw_defaults);
    } else {
        emit_make_closure(&c->emit, inner, n_closed, n_pos_defaults, n_kw_defaults);
    }
}

// Pass 1 makes the scope and stores its address in an unused child of the holder node; later
// passes get the same record from there. Callers must therefore name the same holder and blank
// child in every pass.
PyVmScope* pyvm_compile_scope_for(PyVmCompiler* c, uint32_t kind, PyVmParseNode node,
                                  PyVmParseNode holder, uint32_t blank, uint32_t emit_options) {
    if (c->pass == PYVM_PASS_SCOPE) {
        PyVmScope* s = pyvm_scope_new(kind, node, c->source_file, emit_options);
        s->parent = pyvm_heap_word(c->scope);
        // Added at the end of the list, so the driver's pass 1 loop reaches it after the scopes
        // already waiting, and a parent always comes before its children.
        c->last_scope->next = pyvm_heap_word(s);
        c->last_scope = s;
        pyvm_pn_struct(holder)->children[blank] = pyvm_heap_word(s);
        return s;
    }
    return pyvm_ptr<PyVmScope>(pyvm_pn_child(holder, blank));
}

// ---- Nodes -------------------------------------------------------------------------------------

void pyvm_compile_node(PyVmCompiler* c, PyVmParseNode node) {
    // Deep nesting ends here with a clean error rather than overrunning the machine stack.
    pyvm_stack_check();
    PyVmEmitter* e = &c->emit;
    // An absent optional part of the tree emits nothing.
    if (node == PYVM_PN_NULL) return;
    if (pyvm_pn_is_small_int(node)) {
        emit_load_const_small_int(e, pyvm_small_value(node));
        return;
    }
    if (pyvm_pn_is_leaf(node)) {
        uint32_t arg = pyvm_pn_leaf_arg(node);
        switch (node & 0xF) {
            case PYVM_PN_ID:
                pyvm_compile_load_id(c, arg);
                return;
            case PYVM_PN_STRING:
                emit_load_const_str(e, arg);
                return;
            case PYVM_PN_BYTES: {
                // The object is made once, in the last pass.
                PyVmObj obj = pyvm_none;
                // Earlier passes hand None to the same emit call, so the constant is counted in
                // each pass without creating objects that would be dropped.
                if (c->pass == PYVM_PASS_EMIT) {
                    uint32_t len;
                    const uint8_t* data = pyvm_istr_data(arg, &len);
                    obj = pyvm_str_new_copy(pyvm_type_bytes, data, len);
                }
                emit_load_const_obj(e, obj);
                return;
            }
            default:
                // A newline token stands for an empty statement; other tokens are loaded as
                // constants.
                if (arg == PYVM_TOK_NEWLINE) return;
                emit_load_const_tok(e, arg);
                return;
        }
    }
    // The line is set before the routine runs, so that the instructions it emits are charged to
    // this node.
    pyvm_emit_set_line(e, pyvm_pn_line(node));
    uint32_t rule = pyvm_pn_rule(node);
    // The rule is tested before it is used to look up a routine. Statement routines are tried
    // first, then expression routines; a rule with neither is an internal error.
    if (rule > PYVM_RULE_constant_object) pyvm_raise_assertion();
    PyVmCompileFn fn = pyvm_compile_stmt_routine(rule);
    if (fn == nullptr) fn = pyvm_compile_expr_routine(rule);
    if (fn == nullptr) pyvm_raise_assertion();
    fn(c, node);
}

// ---- One scope in one pass ---------------------------------------------------------------------

namespace {

void compile_scope(PyVmCompiler* c, PyVmScope* scope, uint32_t pass) {
    c->pass = pass;
    c->scope = scope;
    // Restarting at 0 gives each label the same number in every pass over this scope.
    c->next_label = 0;
    // The depths are cleared in pass 1 only, so what the passes record about them carries over to
    // the later ones.
    if (pass == PYVM_PASS_SCOPE) {
        scope->max_stack = 0;
        scope->max_exc = 0;
    }
    PyVmEmitter* e = &c->emit;
    pyvm_emit_start_pass(e, pass, scope);
    PyVmParseNode node = scope->node;
    switch (scope->kind) {
        case PYVM_SCOPE_MODULE:
            // An eval input returns the value of its expression. Other modules run for their
            // effects and return None.
            if (pyvm_pn_is(node, PYVM_RULE_eval_input)) {
                pyvm_compile_node(c, pyvm_pn_child(node, 0));
            } else {
                pyvm_compile_node(c, node);
                emit_load_const_tok(e, PYVM_TOK_KW_NONE);
            }
            emit_return_value(e);
            break;
        case PYVM_SCOPE_FUNCTION:
            // Reading parameters adds entries and raises the argument counts, so a repeat in a
            // later pass would report every name as reused.
            if (pass == PYVM_PASS_SCOPE)
                read_params(c, pyvm_pn_child(node, 1), PYVM_RULE_typedargslist);
            pyvm_compile_node(c, pyvm_pn_child(node, 3));
            // A body that falls off its end returns None. The return is left out when the last
            // instruction emitted was already one.
            if (!pyvm_emit_last_was_return(e)) {
                emit_load_const_tok(e, PYVM_TOK_KW_NONE);
                emit_return_value(e);
            }
            break;
        case PYVM_SCOPE_LAMBDA:
            if (pass == PYVM_PASS_SCOPE)
                read_params(c, pyvm_pn_child(node, 0), PYVM_RULE_varargslist);
            pyvm_compile_node(c, pyvm_pn_child(node, 1));
            // The value of a generator lambda's expression is not its result: it is dropped and
            // None is returned.
            if ((scope->scope_flags & PYVM_SCOPE_GENERATOR) != 0) {
                emit_pop_top(e);
                emit_load_const_tok(e, PYVM_TOK_KW_NONE);
            }
            emit_return_value(e);
            break;
        case PYVM_SCOPE_CLASS: {
            // Declared before the body so that a method using __class__ finds it here as a local
            // and turns it into a cell.
            if (pass == PYVM_PASS_SCOPE) {
                bool added;
                pyvm_scope_find_or_add(scope, PYQ___class__, &added)->kind = PYVM_ID_LOCAL;
            }
            // The class body begins by copying the module's __name__ into __module__ and storing
            // its own name as __qualname__.
            pyvm_compile_load_id(c, PYQ___name__);
            pyvm_compile_store_id(c, PYQ___module__);
            emit_load_const_str(e, scope->simple_name);
            pyvm_compile_store_id(c, PYQ___qualname__);
            pyvm_compile_node(c, pyvm_pn_child(node, 2));
            // Looked up only after the body, since names added there may have moved the table.
            const PyVmIdInfo* id = pyvm_scope_find(scope, PYQ___class__);
            // Still a local means that no nested scope uses __class__, and the body returns None.
            // Otherwise it returns the cell itself, not its content, so that the class can be put
            // into it once it exists.
            if (id->kind == PYVM_ID_LOCAL) {
                emit_load_const_tok(e, PYVM_TOK_KW_NONE);
            } else {
                emit_load_local(e, id->local_num);
            }
            emit_return_value(e);
            break;
        }
        default:
            pyvm_compile_comprehension_body(c, scope);
            break;
    }
    pyvm_emit_end_pass(e);
    // Each handler opened in the scope must have been closed again by its end, or the depth would
    // carry over into the next scope.
    if (c->handler_depth != 0) pyvm_raise_assertion();
}

}  // namespace

// ---- The driver --------------------------------------------------------------------------------

PyVmObj pyvm_compile_raw_code(PyVmParseTree* tree, uint32_t source_file, bool is_repl) {
    PyVmCompiler c{};
    c.source_file = source_file;
    c.is_repl = is_repl;
    c.break_label = PYVM_LABEL_NONE;
    c.continue_label = PYVM_LABEL_NONE;
    pyvm_emit_init(&c.emit);
    PyVmScope* module = pyvm_scope_new(PYVM_SCOPE_MODULE, tree->root, source_file, 0);
    // The module is the head of the list to which pyvm_compile_scope_for appends.
    c.first_scope = c.last_scope = c.scope = module;

    // Anything raised inside comes back as the result instead of leaving this function, so the
    // place of a syntax error can be added before it is raised again.
    PyVmObj raised = pyvm_nlr_run([&] {
        uint32_t max_labels = 0;
        for (PyVmScope* s = c.first_scope; s != nullptr && c.pending_error == PYVM_NULL;
             s = s->next == PYVM_NULL ? nullptr : pyvm_ptr<PyVmScope>(s->next)) {
            // The list grows while this loop walks it: nested scopes found in one body are
            // appended and reached later in the same loop.
            compile_scope(&c, s, PYVM_PASS_SCOPE);
            if (c.next_label > max_labels) max_labels = c.next_label;
        }
        for (PyVmScope* s = c.first_scope; s != nullptr && c.pending_error == PYVM_NULL;
             s = s->next == PYVM_NULL ? nullptr : pyvm_ptr<PyVmScope>(s->next)) {
            // Parents are computed before their children, which matters because a parent may
            // reorder its table here and a child numbers its free names by that order.
            pyvm_scope_compute(s);
        }
        // One label table serves all scopes, so it is sized for the scope with the most labels,
        // before the passes that place them.
        pyvm_emit_set_labels(&c.emit, max_labels);
        for (PyVmScope* s = c.first_scope; s != nullptr && c.pending_error == PYVM_NULL;
             s = s->next == PYVM_NULL ? nullptr : pyvm_ptr<PyVmScope>(s->next)) {
            // The scope goes through all three passes before the next one starts, since the
            // emitter is shared. Each pass makes the same calls and builds on what the one before
            // it measured.
            compile_scope(&c, s, PYVM_PASS_STACK_SIZE);
            compile_scope(&c, s, PYVM_PASS_CODE_SIZE);
            compile_scope(&c, s, PYVM_PASS_EMIT);
        }
    });
    // The loops stop at the first recorded error, so c.scope is still the scope in which it was
    // found.
    PyVmScope* scope = c.scope;
    uint32_t line = c.error_line;
    // The line is read from the parse tree, so this has to come before the tree is freed below.
    if (line == 0 && pyvm_pn_is_struct(scope->node)) line = pyvm_pn_line(scope->node);
    if (raised != PYVM_NULL) {
        // Code the format cannot hold is refused with the place it was found.
        if (pyvm_exception_matches(raised, pyvm_exc.SyntaxError)) {
            pyvm_exception_add_traceback(raised, source_file, line, scope->simple_name);
        }
        pyvm_nlr_jump(raised);
    }
    if (c.pending_error != PYVM_NULL) {
        pyvm_exception_add_traceback(c.pending_error, source_file, line, scope->simple_name);
    }

    pyvm_emit_free(&c.emit);
    pyvm_parse_tree_free(tree);
    // Taken out before the scopes are freed, because the module's record goes with them.
    PyVmObj module_code = module->raw_code;
    for (PyVmScope* s = c.first_scope; s != nullptr;) {
        // The link is read first, as it lies in the record about to be freed.
        PyVmScope* next = s->next == PYVM_NULL ? nullptr : pyvm_ptr<PyVmScope>(s->next);
        pyvm_scope_free(s);
        s = next;
    }
    // A recorded error is raised last, after the emitter, the tree and the scopes have been
    // released.
    if (c.pending_error != PYVM_NULL) pyvm_nlr_jump(c.pending_error);
    return module_code;
}

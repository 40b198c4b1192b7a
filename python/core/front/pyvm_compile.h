// The compiler: turns a parse tree into one raw code per scope.
//
// Four passes per scope (pyvm_emit.h): 1 scope analysis (every name resolved to a local slot, a
// cell, a free variable or a global), 2 stack size, 3 code size, 4 emit. Pass 1 runs for every
// scope first (inner scopes are appended to the scope list as their definitions are met), then
// the local slots of every scope are numbered, then passes 2 to 4 run scope by scope.
//
// Compile errors are SyntaxError objects: the first one counts, compilation of the current scope
// goes on, and the driver stops before the next scope and raises it with a traceback entry
// (source file, line, the scope's simple name). Internal consistency failures raise
// AssertionError; code deeper than the machine stack allows raises RuntimeError "maximum
// recursion depth exceeded"; code the format cannot hold raises SyntaxError "code too big";
// allocation failures raise MemoryError. The tree's chunks are freed when compilation ends
// normally or with a compile error. Calculator thread only.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"
#include "python/core/front/pyvm_emit.h"
#include "python/core/front/pyvm_parse.h"

// The module's raw code of the tree. is_repl: a shell line (single input), whose expression
// statements at module level print their values through __repl_print__.
PyVmObj pyvm_compile_raw_code(PyVmParseTree* tree, uint32_t source_file, bool is_repl);

// ---- Between the compiler's files ------------------------------------------------------------

constexpr uint32_t PYVM_LABEL_NONE = 0xFFFF;

struct PyVmCompiler {
    uint32_t source_file;
    bool is_repl;
    uint32_t pass;
    bool star_seen;         // while reading a parameter list
    PyVmObj pending_error;  // the first compile error, or null
    uint32_t error_line;    // 0 while not known
    uint32_t next_label;
    uint32_t break_label;     // PYVM_LABEL_NONE, or a label with PYVM_LABEL_FOR_LOOP
    uint32_t continue_label;  // PYVM_LABEL_NONE or a label
    uint32_t handler_depth;
    uint32_t loop_handler_depth;  // the handler depth at the start of the innermost loop
    // Finally blocks of the innermost loop being compiled: their entries are gone (or, after
    // an exception, left by the jump uncounted) when a break or continue in them runs.
    uint32_t loop_finally_blocks;
    PyVmScope* first_scope;
    PyVmScope* last_scope;
    PyVmScope* scope;  // the current one
    PyVmEmitter emit;
};

// Compiles one parse node (statements and expressions dispatch by rule id).
void pyvm_compile_node(PyVmCompiler* c, PyVmParseNode node);
// Records a compile error (only the first counts; its line from node when it is structured).
void pyvm_compile_syntax_error(PyVmCompiler* c, PyVmParseNode node, const char* message);

// Helpers shared by the statement and expression files.
uint32_t pyvm_compile_new_label(PyVmCompiler* c);
void pyvm_compile_load_id(PyVmCompiler* c, uint32_t name);
void pyvm_compile_store_id(PyVmCompiler* c, uint32_t name);
void pyvm_compile_delete_id(PyVmCompiler* c, uint32_t name);
// A new scope (pass 1: appended to the list and kept in the node's blank child at index
// blank), or the one kept there (later passes).
PyVmScope* pyvm_compile_scope_for(PyVmCompiler* c, uint32_t kind, PyVmParseNode node,
                                  PyVmParseNode holder, uint32_t blank, uint32_t emit_options);
// Default values of a parameter list (typedargslist or varargslist) in the current scope; the
// counts of positional and keyword-only defaults.
void pyvm_compile_defaults(PyVmCompiler* c, PyVmParseNode params, uint32_t list_rule,
                           uint32_t* n_pos_defaults, uint32_t* n_kw_defaults);
// Makes the function or closure of an inner scope (its closed-over cells loaded first).
void pyvm_compile_make_function(PyVmCompiler* c, PyVmScope* inner, uint32_t n_pos_defaults,
                                uint32_t n_kw_defaults);

// Expressions (pyvm_compile_expr.cpp) used by the statements.
void pyvm_compile_condition(PyVmCompiler* c, PyVmParseNode node, bool jump_if, uint32_t label);
// A call with the arguments of args (an argument, an arglist or null).
void pyvm_compile_call(PyVmCompiler* c, PyVmParseNode args, bool is_method, uint32_t n_extra);
// The atom and the trailers of an atom_trailers node but the last (skip_last) or all.
void pyvm_compile_atom_trailers(PyVmCompiler* c, PyVmParseNode node, bool skip_last);
// The last trailer of an atom_trailers node.
PyVmParseNode pyvm_compile_last_trailer(PyVmParseNode node);
// The code of a comprehension's scope (its loop), and the comprehension in the enclosing scope.
void pyvm_compile_comprehension_body(PyVmCompiler* c, PyVmScope* scope);
void pyvm_compile_comprehension(PyVmCompiler* c, PyVmParseNode node, uint32_t kind);
// Assignment of the top value to a target (pyvm_compile_stmt.cpp).
void pyvm_compile_store(PyVmCompiler* c, PyVmParseNode target);
// The items of a testlist_comp node (the first and the rest), or of one item.
uint32_t pyvm_compile_testlist_items(PyVmParseNode node, PyVmParseNode* first,
                                     PyVmParseNode** rest);

// The statement and expression routines, by rule id (null: not a routine of that file).
using PyVmCompileFn = void (*)(PyVmCompiler* c, PyVmParseNode node);
PyVmCompileFn pyvm_compile_stmt_routine(uint32_t rule);
PyVmCompileFn pyvm_compile_expr_routine(uint32_t rule);

// The evaluator's hooks across the layers. Upward: the graph engine's readers of the graph
// functions, the V-Window records and the zoom factors, which the Y=, V-Window and factor
// operands read (the graph engine installs them, graph_install_hooks); the room left on the
// stack area and the statement kinds of the program interpreter, which the math input editor's
// layout reads (the application manager and the program interpreter install them). Downward:
// eval_install_hooks gives the value layer the number formatting and eval_core
// (value/value_hooks.h), the CSV transfer of the storage layer the number text of its exports
// (storage/files/csv_field.h), and the statistics library the token steps and the argument
// evaluation of its distribution commands (statlib/statlib_hooks.h). The application manager
// calls every installer at start-up (appmgr/layer_hooks.h).
//
// An operand whose hook is missing answers System ERROR. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"
#include "number/number_forms.h"

// ---- From the graph engine --------------------------------------------------------------------

struct EvalGraphHooks {
    // gfunc_item_size, gfunc_type_read and gfunc_expr_copy of graph function n
    // (apps/graph/store/graph_funcs.h). The text copy answers 0, or the error code of a stored
    // text that does not fit (the call then fails with it).
    uint32_t (*function_size)(int n);
    uint16_t (*function_type)(int n);
    int (*function_text)(int n, uint8_t* out);
    // graph_named_vwin_read and graph_factor_read (apps/graph/store/graph_vwin.h).
    int (*vwin_read)(const char* name, BcdNumber& out, int index, int which);
    void (*factor_read)(int which, BcdNumber& out);
    // The function table's range: 0 start, 1 end, 2 pitch (the Table's stored range, the
    // default range stored first when there is none). 0, or the error code.
    int (*table_range_read)(int index, BcdNumber& out);
    // The Dyna Graph range: 0 D Start, 1 D End, 2 D pitch (the default conditions stored first
    // when there are none). 0, or the error code.
    int (*dyna_value)(int index, BcdNumber& out);
};

// Installs the graph hooks (copied); null removes them.
void eval_set_graph_hooks(const EvalGraphHooks* hooks);
const EvalGraphHooks& eval_graph_hooks();

// ---- From the Recursion application -----------------------------------------------------------

// recur_term_value_get (apps/recur/recur_values.h): the value of a recursion term code (1..14 the
// range and start values, 272..285 the running terms): 0, or the error code. The application
// manager installs it; null removes it.
void eval_set_recursion_term_hook(int (*term_value)(int code, BcdNumber& out));
// The installed hook's answer; System ERROR without one.
int eval_recursion_term(int code, BcdNumber& out);

// ---- From the application manager and the program interpreter ------------------------------

// Bytes of room left on the stack area the caller runs on (app_stack_depth); without the hook
// the room is unlimited.
void eval_set_stack_room_hook(int (*stack_room)());
int eval_stack_room();
// The statement kind of the token at the cursor (prog_statement_kind); without the hook every
// token has kind 0 (a plain expression).
void eval_set_statement_kind_hook(int (*statement_kind)(const uint8_t* cursor));
int eval_statement_kind(const uint8_t* cursor);
// The installed statement-kind hook (null when none); tables built from it compare it.
int (*eval_statement_kind_hook())(const uint8_t*);

// ---- From the program interpreter's strings --------------------------------------------------

// prog_eval_string (apps/program/prog_strings.h): the string expression (a literal, Str n, a
// string function, joined with '+') whose first token is in token, into out (256 bytes). Not 0
// on success, with the token that ended the expression in token; 0 with the error in value.
// The string functions that give numbers (StrLen( and the others) read their string arguments
// through it, so that they take what a program takes. The program interpreter installs it
// (program_install_hooks); null removes it.
using EvalStringHook = int (*)(uint8_t* out, const uint8_t*& cursor, uint8_t* token,
                               CalcValue& value);
void eval_set_string_hook(EvalStringHook hook);
// The installed hook's answer; without one the value holds System ERROR and the answer is 0.
int eval_string_expression(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value);

// ---- From the line documents ------------------------------------------------------------------

// The answers of the open line document, read instead of the answer memories while bit
// EVAL_STATE_LINEDOC_ANS of the expression flags is set (the calculation application installs
// them, linedoc_install_hooks). Each answers 1 with the value, or 0 with an error value (77 when
// the document holds no such answer). A list or matrix comes in a temporary block of its own.
struct EvalLinedocAnswerHooks {
    int (*scalar)(CalcValue& out);
    int (*list)(CalcValue& out);
    int (*matrix)(CalcValue& out);
};
// Installs the hooks (copied); null removes them (the answers then report System ERROR).
void eval_set_linedoc_answer_hooks(const EvalLinedocAnswerHooks* hooks);
const EvalLinedocAnswerHooks& eval_linedoc_answer_hooks();

// ---- Into the value layer ---------------------------------------------------------------------

// Installs the formatter and eval_core as the value layer's evaluator hooks, the text
// converters of the clipboard readers in storage, and the formatter's normal number text as the
// CSV export's.
void eval_install_hooks();

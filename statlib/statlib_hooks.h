// The statistics library's hooks across the layers.
//
// Downward: what the library gives the value layer below it (the normal-distribution cores
// behind P(, Q(, R( and the derivative of the normal functions, and the list folds behind Sum,
// Prod, Cuml and Percent; value/value_hooks.h), and what it gives storage (the index sorts
// behind the stored-list sort; storage/storage_hooks.h). statlib_install_hooks installs them.
//
// Upward: what the library needs of the layers above it. The distribution commands read their
// arguments from the calculator's text through the evaluator, which installs its hooks at
// start-up (eval_install_hooks); the STAT application, once present, installs the store of the
// distribution results into its result variables and the deletion of its temporary lists.
// Without the evaluator's hooks a command answers System ERROR; without the STAT application's
// the commands store nothing there and delete nothing.
//
// The application manager calls every installer (appmgr/layer_hooks.h); the tests' main does
// the same. Calculator thread only.
#pragma once

#include <cstdint>

#include "value/value.h"

// Installs the statistics hooks of the value layer (value_set_stat_hooks) and the sorts of the
// storage layer (storage_set_stat_hooks).
void statlib_install_hooks();

// The evaluator's work record, passed through untouched.
struct EvalContext;

// What an argument of a distribution command may be. Each evaluates a real value with exact
// forms turned into decimals; a complex number gives 67, a matrix 62.
enum DistArgKind : int {
    DIST_ARG_NUMBER = 0,          // a list gives 62
    DIST_ARG_NUMBER_OR_LIST = 1,  // a list with complex elements gives 25
    DIST_ARG_ANY = 2,             // no checks of the kind (counting the arguments)
};

struct StatlibEvalHooks {
    // One token forward into the buffer (tok_next, eval/token_cursor.h).
    void (*next_token)(const uint8_t*& cursor, uint8_t* token);
    // One token back (tok_back).
    void (*back_token)(const uint8_t*& cursor, uint8_t* token);
    // Evaluates the argument whose first token is in the buffer, up to the next "," or ")" of
    // its level, into out; the ending token is then in the buffer. 1, or 0 with the error value
    // in out.
    int (*evaluate)(uint8_t* token, EvalContext& context, CalcValue& out, DistArgKind kind,
                    const uint8_t*& cursor);
    // eval_arg_small_int: an integer from 1 to bound into result (1), or 0 with error 64, 16 or
    // the value's own error in value.
    int (*small_int)(int32_t& result, CalcValue& value, int32_t bound);
};

// Installs the evaluator's hooks (copied); null removes them.
void statlib_set_eval_hooks(const StatlibEvalHooks* hooks);
const StatlibEvalHooks& statlib_eval_hooks();

struct StatlibAppHooks {
    // The store routine of the distribution calculation in slot (0..23, the order of
    // dist_entry_table): copies the results of the record into the STAT result variables (list
    // mode 1: checks the result lists instead); with raise 1 it shows the error box itself. 0 or
    // an error code.
    uint16_t (*dist_store)(int slot, int list_mode, void* record, int raise);
    // Deletes the temporary result lists of the statistics graphs (APST0..APST4 with their
    // companions) before a new distribution command (sgraph_result_temps_delete).
    void (*graph_temps_delete)();
    // The store of a test's named results into the STAT result variables (the stat_store_*
    // routine of the kind, StestResultKind of statlib/stest_commands.h) after a test command
    // of a program; list_input tells the routines that take it. 0 or an error code.
    uint16_t (*test_store)(int kind, const void* record, int32_t list_input);
};

// Installs the STAT application's hooks (copied); null removes them.
void statlib_set_app_hooks(const StatlibAppHooks* hooks);
const StatlibAppHooks& statlib_app_hooks();

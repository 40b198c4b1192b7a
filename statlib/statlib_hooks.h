// The statistics library's hooks across the layers.
//
// Downward: what the library gives the value layer below it (the normal-distribution cores
// behind P(, Q(, R( and the derivative of the normal functions; value/value_hooks.h), which
// statlib_install_hooks installs.
//
// The STAT application's stores of the distribution and test results into its result
// variables, and the deletion of the statistical graphs' temporary lists, which the
// distribution and test commands (eval/dist_commands.h, eval/stest_commands.h) and the graph
// engine's distribution graphs call: the STAT application is above them all, so the application
// manager installs them. Without them the commands store nothing there and delete nothing.
//
// The application manager calls every installer (appmgr/layer_hooks.h); the tests' main does
// the same. Calculator thread only.
#pragma once

#include <cstdint>

#include "value/value.h"

// Installs the statistics hooks of the value layer (value_set_stat_hooks).
void statlib_install_hooks();

// x with P(X < x) = p for the deviation sigma and mean mu, through the normal entry with the
// left tail (RanNorm#(): 0 or a CalcErrorCode.
uint16_t inverse_normal_left(const BcdNumber& p, const BcdNumber& sigma, const BcdNumber& mu,
                             BcdNumber& x);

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
    // routine of the kind, StestResultKind of eval/stest_commands.h) after a test command
    // of a program; list_input tells the routines that take it. 0 or an error code.
    uint16_t (*test_store)(int kind, const void* record, int32_t list_input);
};

// Installs the STAT application's hooks (copied); null removes them.
void statlib_set_app_hooks(const StatlibAppHooks* hooks);
const StatlibAppHooks& statlib_app_hooks();

// What the applications that show line documents give the line-document engine: the notebook's
// commands, line menus and saving, the French model's catalogue, the calculation application's
// matrix editor, answer viewers and math-history runner, and the statistics application's list
// editor. Those are applications above the engine, so the layer above
// them all installs the table at start-up (app_install_hooks, appmgr/layer_hooks.h). A missing
// member takes the quiet road its field names. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

// Results of the value viewer.
constexpr int LINEDOC_VIEW_SHOWN = 0;

struct LinedocHostHooks {
    // A command of the notebook's menus that the editor loop does not handle itself, with the
    // column the cursor wants (notebook_command): 1 when the current line should be entered for
    // editing at once, else 0. Missing: 0.
    int (*command)(int32_t command, int32_t* wanted_column);
    // The notebook's function-key menus for a line of that type word (notebook_line_menus).
    // Missing: the menus stay.
    void (*line_menus)(uint32_t type_word);
    // Saves the changed notebook before EXIT or QUIT (notebook_save): 1 saved, 0 not saved (the
    // document then stays open). Missing: not saved.
    int (*save)(int32_t code);
    // OPTN in the French model's calculation application: the catalogue (calcapp_catalog_run),
    // 1 with the chosen key in *key_io. Missing: nothing is chosen.
    int (*catalog_run)(int32_t* key_io);
    // The matrix and vector editor in its current mode. Missing: nothing opens.
    void (*matrix_editor)();
    // Shows the stored list answer (list non-zero) or Mat Ans, with the key that left the view
    // in *key: LINEDOC_VIEW_SHOWN, or a failure (the caller shows the Memory ERROR box).
    // Missing: the failure.
    int (*view_value)(int list, int32_t* key);
    // Runs a line of the math history through the program interpreter
    // (runmat_run_history_line): 1 with the value, 0 with an error value and *cursor where the
    // run stopped. Missing: System ERROR.
    int (*run_history_line)(const uint8_t** cursor, CalcValue& value);
    // The statistics application's list editor as a sub-screen of the document: it runs until
    // EXIT (answer -2) or QUIT (-1). Missing: nothing opens, 0.
    int32_t (*list_editor)();
};

// Installs the table (copied); null removes it.
void linedoc_set_host_hooks(const LinedocHostHooks* hooks);
const LinedocHostHooks& linedoc_host_hooks();

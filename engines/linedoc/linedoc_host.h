// What an application that shows a line document gives the line-document engine: the
// notebook's commands, line menus and saving, the French model's catalogue and the calculation
// application's math-history runner. (The matrix editor and the answer viewers are the engine's
// own: mated/, ansview/.) And a notebook's strip kinds, which come from the application manager.
// Those live above the engine, so the application hands its record to the editor loop it runs
// (linedoc_editor_loop) or puts it in the document's state as it opens it; the loop keeps it in the
// open document's state (LineDocState::host) while it runs, and the engine's parts read it from
// there (linedoc_host). A missing record or member takes the quiet road its field names. (The
// list editor that the LIST command opens is the statistics list engine's,
// engines/statlist/stat_list_editor.h.) Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

struct NotebookStripSource;

struct LinedocHost {
    // A command of the notebook's menus that the editor loop does not handle itself, with the
    // column the cursor wants (notebook_command): 1 when the current line should be entered for
    // editing at once, else 0. Missing: 0.
    int (*command)(int32_t command, int32_t* wanted_column) = nullptr;
    // The notebook's function-key menus for a line of that type word (notebook_line_menus).
    // Missing: the menus stay.
    void (*line_menus)(uint32_t type_word) = nullptr;
    // Saves the changed notebook before EXIT or QUIT (notebook_save): 1 saved, 0 not saved (the
    // document then stays open). Missing: not saved.
    int (*save)(int32_t code) = nullptr;
    // OPTN opens the application's command catalogue instead of the OPTN menus (the French
    // model's calculation application: calcapp_catalog_run), 1 with the chosen key in *key_io.
    // Missing: OPTN opens the menus.
    int (*catalog_run)(int32_t* key_io) = nullptr;
    // Runs a line of the math history through the program interpreter
    // (runmat_run_history_line): 1 with the value, 0 with an error value and *cursor where the
    // run stopped. Missing: System ERROR.
    int (*run_history_line)(const uint8_t** cursor, CalcValue& value) = nullptr;
    // A notebook document's strip kinds and their hosting (notebook_strip_menu.h), which the
    // application manager's strip host hands to the notebook application's entry. Missing: no
    // kinds, no start, no reset.
    const NotebookStripSource* strips = nullptr;
    // The matrix editor opened from the document has no row operations on its element screen
    // (the French model's calculation application).
    bool matrix_without_row_operations = false;
};

// The record of the open document's application (LineDocState::host); an empty record when it
// has none.
const LinedocHost& linedoc_host();

// The line-document editor of the math face: one key loop over the open document that shows
// its lines, hands characters and edit keys to the current calculation line (edited with the
// math input editor in natural display), executes it with EXE and moves between lines.
// Calculator thread only.
#pragma once

#include <cstdint>

// Key codes of the loop beside the system's.
constexpr int32_t LINEDOC_KEY_EDIT = 30099;  // start editing the current line at once
constexpr int32_t LINEDOC_CMD_EXE = 15;
constexpr int32_t LINEDOC_CMD_DELETE_LINE = 1;
constexpr int32_t LINEDOC_CMD_DELETE_ALL = 9;

// Runs the loop from the first key (the result of linedoc_open); answers the key that left it
// (the SETUP key when the math face ended).
int32_t linedoc_editor_loop(int32_t first_key);
// Opens "RUN2D1" with its menus and runs the loop. 1.
int linedoc_runmat_editor();
// Edits the current editable line from the first key; answers the key for the loop (0 nothing,
// 15 execute, 24/25 line up/down, 30002/30029 EXIT/QUIT, or a key the loop handles).
int32_t linedoc_edit_line(int32_t key, int is_character, int32_t* wanted_column);

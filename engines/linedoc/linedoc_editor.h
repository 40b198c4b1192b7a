// The line-document editor of the math face: one key loop over the open document that shows
// its lines, hands characters and edit keys to the current calculation line (edited with the
// math input editor in natural display), executes it with EXE and moves between lines.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "engines/linedoc/linedoc_host.h"
#include "engines/linedoc/linedoc_item.h"
#include "sysui/fkey_menu.h"

// Items of the editors' menus: open menu id, next page id, type a token, give a command.
constexpr FkeyMenuItem linedoc_menu_open(int16_t label, int32_t id) {
    return {label, FKEY_KIND_OPEN_MENU, id};
}
constexpr FkeyMenuItem linedoc_menu_next(int32_t id) {
    return {6, FKEY_KIND_NEXT_PAGE, id};
}
constexpr FkeyMenuItem linedoc_menu_token(int16_t label, int32_t code) {
    return {label, FKEY_KIND_CHAR, code};
}
constexpr FkeyMenuItem linedoc_menu_command(int16_t label, int32_t code) {
    return {label, FKEY_KIND_CONTROL, code};
}

// Key codes of the loop beside the system's.
constexpr int32_t LINEDOC_CMD_EXE = 15;
constexpr int32_t LINEDOC_CMD_DELETE_LINE = 1;
constexpr int32_t LINEDOC_CMD_DELETE_ALL = 9;
constexpr int32_t LINEDOC_CMD_INSERT_TEXT = 2;
constexpr int32_t LINEDOC_CMD_INSERT_CALC = 3;
constexpr int32_t LINEDOC_CMD_INSERT_STOP = 4;
constexpr int32_t LINEDOC_CMD_CONVERT = 6;
constexpr int32_t LINEDOC_CMD_ALPHA_CASE = 16;
constexpr int32_t LINEDOC_CMD_CHAR_SELECT = 19;
constexpr int32_t LINEDOC_CMD_MATRIX = 17;  // the matrix and vector editor
constexpr int32_t LINEDOC_CMD_LIST = 18;    // the statistics list editor

// The values the line key handling keeps from one edit to the next.
struct LinedocLineShared {
    uint8_t colour = 255;  // colour chosen by MARKER or CHAR, 255 none
    int colour_mode = 0;   // 0 none, 1 marker, 2 character colouring, 3 just applied
    LineMemo memo_backup{};
    int32_t memo_undo = 0;  // 0 none, 1 the backup holds a removed memo, 3 it was put back
};

// Runs the loop from the first key (the result of linedoc_open) for the application whose
// services host names (linedoc_host.h; null: none); answers the key that left it (the SETUP key
// when the math face ended).
int32_t linedoc_editor_loop(int32_t first_key, const LinedocHost* host);
// Opens item of "@RUNMAT" with the count menus (ids 0..count-1), marks it modified and runs the
// loop for host. 1. The calculation applications' entries of "RUN2D1" and the Notes strip
// ("TEXT1") are theirs (apps/runmat/runmat_documents.h).
int linedoc_run_document(const char* item, const FkeyMenu* menus, int32_t count,
                         const LinedocHost* host);
// The seven function-key menus of "RUN2D1" (ids 0-6); the French model's calculation
// application shares ids 1-6.
const FkeyMenu* linedoc_runmat_menus();
// The six function-key menus of the Notes strip's "TEXT1" (ids 0-5).
const FkeyMenu* linedoc_notes_menus();
// Edits the current editable line (a calculation line, a plain text line, a text line with
// natural display) from the first key with the values shared with the loop; answers the key for
// the loop (0 nothing, 15 execute, 24/25 line up/down, 30020/30021 into the previous or next
// text line, 30002/30029 EXIT/QUIT, or a key or command the loop handles, the line stored).
// wanted_column: the cursor's character index, read when the edit starts and written when it
// ends.
int32_t linedoc_edit_line(int32_t key, int is_character, int32_t* wanted_column);
// Commands 10-12 and 44-47 of the matrix pages: the size of the next matrix template (12 asks for
// it in the dimension dialog). LINEDOC_TEMPLATE_TYPE when the template token is to be typed,
// LINEDOC_TEMPLATE_NONE when the dialog was left, LINEDOC_NO_TEMPLATE for other keys.
constexpr int LINEDOC_NO_TEMPLATE = 0;
constexpr int LINEDOC_TEMPLATE_TYPE = 1;
constexpr int LINEDOC_TEMPLATE_NONE = 2;
int linedoc_matrix_template_command(int32_t key);
// The keys that show a result in another form (F<>D, SHIFT F<>D, the DMS and exponent-step
// commands).
bool linedoc_is_result_format_key(int32_t key);
// The loop's shared values (the memo and colour state of the line key handling).
LinedocLineShared& linedoc_line_shared();
// Command 16 (A<->a): the SHIFT/ALPHA state `state` with upper and lower case letters exchanged
// (ALPHA and its lock kept) becomes the state; other states stay.
void linedoc_alpha_case_toggle(int state);

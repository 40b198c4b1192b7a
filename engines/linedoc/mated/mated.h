// The matrix and vector editor: the list of the 27 matrices (Mat A to Z and Mat Ans) or vectors
// (Vct A to Z and Vct Ans) with their dimensions, the dimension dialog and deletions, and from
// there the element editor of one entry (mated_cell.h) and the CSV commands (mated_csv_transfer.h).
// It runs nested inside the screen that opens it (the calculation application in both faces, the
// command catalogue) and gives back the caller's application menus 0-9, key mask and function-
// key family state on every way out. Calculator thread only.
//
// Entry codes: 1..26 the letters A..Z, 0 Ans. List indexes: 1..26 A..Z, 27 Ans.
#pragma once

#include <cstdint>

#include "sysui/filesel/mated_csv_files.h"

constexpr int32_t MATED_MODE_MATRIX = 1;
constexpr int32_t MATED_MODE_VECTOR = 2;
constexpr int32_t MATED_ENTRIES = 27;
constexpr int32_t MATED_INDEX_ANS = MATED_CSV_INDEX_ANS;
constexpr int32_t MATED_LIST_ROWS = 6;  // list rows on screen
constexpr int32_t MATED_MAX_DIM = 999;

// Control codes of the editor's function-key menus (ids 0-9, registered by mated_open).
enum MatedCommand : int32_t {
    MATED_CMD_DELETE = 1,
    MATED_CMD_DELETE_ALL = 2,
    MATED_CMD_DIM = 3,
    MATED_CMD_ROW_DELETE = 4,
    MATED_CMD_ROW_INSERT = 5,
    MATED_CMD_ROW_ADD = 6,
    MATED_CMD_COLUMN_DELETE = 7,
    MATED_CMD_COLUMN_INSERT = 8,
    MATED_CMD_COLUMN_ADD = 9,
    MATED_CMD_EDIT = 10,
    MATED_CMD_SWAP = 11,
    MATED_CMD_SCALE = 12,
    MATED_CMD_SCALE_ADD = 13,
    MATED_CMD_ADD = 14,
    MATED_CMD_ROWOP_EXE = 15,
    MATED_CMD_CSV_LOAD = 16,
    MATED_CMD_CSV_SAVE = 17,
    MATED_CMD_CSV_SET = 18,
    MATED_CMD_SWITCH = 22,
    MATED_CMD_EXAM_REFUSED = 23,
};

// Application menu ids of the editor.
enum MatedMenu : int32_t {
    MATED_MENU_BLANK = 0,
    MATED_MENU_MATRIX_LIST = 1,
    MATED_MENU_MATRIX_CELLS = 2,
    MATED_MENU_ROWOP = 3,
    MATED_MENU_ROWS = 4,
    MATED_MENU_COLUMNS = 5,
    MATED_MENU_ROWOP_DIALOG = 6,
    MATED_MENU_CSV = 7,
    MATED_MENU_VECTOR_LIST = 8,
    MATED_MENU_VECTOR_CELLS = 9,
};

// The mode last used (1 matrices, 2 vectors): written by mated_open and by M<>V; callers read
// it to reopen the editor in the same mode.
extern int32_t mated_mode;
// mated_mode back to matrices, as at program start.
void mated_reset();

// The list screen's record for one mated_open call.
struct MatListState {
    int32_t top;                          // index shown on the first list row, 1..22
    int32_t selected;                     // 1..27
    int32_t dims[MATED_ENTRIES + 1][2];   // rows, columns by index; 0 x 0: no item
    uint8_t rows[MATED_ENTRIES + 1][49];  // row texts of 21 characters by index
};

// The editor: mode 1 or 2; allow_switch 1 offers the M<>V key. Answers the mode in force when
// the user left (M<>V may have changed it). Errors are shown as boxes and the screen stays.
int32_t mated_open(int32_t mode, int allow_switch);

// The entry code of a list index (27 -> 0) and the back way (0 -> 27).
int32_t mated_code_of_index(int32_t index);
int32_t mated_index_of_code(int32_t code);
// Matrix flag of the item services for a mode (1 matrices, 0 vectors).
int mated_matrix_flag(int32_t mode);

// Reads every entry's dimensions and builds the row texts.
void mated_list_rows_build(MatListState* state, int32_t mode);
// New dimensions for the selected entry: 1 applied or unchanged, 0 refused (a box was shown,
// or the item services failed without one). The old item stays until the new one has room.
int mated_dim_apply(int32_t mode, MatListState* state, int32_t rows, int32_t columns);
// Draws the list screen: the background picture of the mode, the title "Matrix" or "Vector" in
// blue on text row 0, entries top..top+5 on rows 1-6 (the selected one reversed, "None" after
// the ':' of an entry without an item).
void mated_list_draw(const MatListState* state, int32_t mode);
// Selects list index 1..27 (nothing when it is selected already); an index outside the shown
// rows becomes the top row (22 at most). The list is drawn again in mated_mode.
void mated_list_select_letter(MatListState* state, int32_t index);
// UP selects the index above (from 1 to 27), DOWN the one below (from 27 to 1); top follows so
// that the selection is shown. The list is drawn again in mated_mode.
void mated_list_move(MatListState* state, int32_t key);
// The deletion questions: "Delete Matrix?" or "Delete Vector?", "Delete All Matrices?" or "...
// Vectors?", and the single-matrix question (matrices only). 1 yes (F1), 0 no (EXIT, F6, QUIT).
int mated_delete_confirm(int32_t mode);
int mated_delete_all_confirm(int32_t mode);
int mated_delete_one_confirm();
// Deletes the entry at index 1..27, or all 27 with 0; absent items are no error.
void mated_delete_entries(int32_t start_index, MatListState* state, int32_t mode);
// Result of the item services that create a matrix: 0 for 0..2, else the result, after the
// Memory ERROR box for the memory failures.
int mated_create_check(uint8_t result);

// The list screen of the matrix and vector editor, its menus, the dimension dialog and the
// deletions (see mated.h).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/busy.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_host.h"
#include "engines/linedoc/mated/mated.h"
#include "engines/linedoc/mated/mated_cell.h"
#include "engines/linedoc/mated/mated_csv_transfer.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/matrix_items.h"
#include "storage/storage_hooks.h"
#include "sysui/capture.h"
#include "sysui/error_box.h"
#include "sysui/filesel/mated_csv.h"
#include "sysui/filesel/mated_popup.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

// Runs the list from which a matrix or vector is picked for the element editor. mated_open
// registers the menus, then alternates between mated_list_screen and the editor for as long as the
// list answers 1. The list screen builds names and dimensions into a MatListState, and the key
// loop, the dimension dialog and the deletions keep that record in step with the stored items. In
// it a row count of 0 marks an entry without an item. mated_mode repeats the current mode for the
// selection functions, which get no mode argument, so it must change together with the caller's
// mode.
int32_t mated_mode = MATED_MODE_MATRIX;

namespace {

constexpr int32_t kMsgMatrix = 163;
constexpr int32_t kMsgVector = 2246;
constexpr int32_t kMsgRowAns = 3395;
constexpr int32_t kMsgRowMat = 3396;
constexpr int32_t kMsgRowVct = 3402;
constexpr int32_t kMsgNone = 1140;
constexpr int32_t kMsgDimTitle = 170;
constexpr int32_t kMsgDimM = 3400;
constexpr int32_t kMsgDimN = 3401;
constexpr int32_t kMsgDeleteMatrix = 165;
constexpr int32_t kMsgDeleteMatrix2 = 166;
constexpr int32_t kMsgDeleteVector = 2253;
constexpr int32_t kMsgDeleteVector2 = 2254;
constexpr int32_t kMsgDeleteAll[2][3] = {{167, 168, 169}, {2255, 2256, 2257}};
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
constexpr uint16_t kTokenAns = 0xC0;
constexpr uint8_t kTimesSign = 0xA9;
constexpr int32_t kDimsColumn = 13;  // the dimensions follow the ':' of column 12
// Key mask of the list: OPTN, VARS, PRGM, the SHIFT and ALPHA menus and CATALOG off.
constexpr KeyMask kListKeyMask = 0xE7;
// List position of the letter X: 'X' - 'A' + 1 = 24.
constexpr int32_t kIndexX = 24;
constexpr int32_t kLastTop = MATED_ENTRIES - MATED_LIST_ROWS + 1;  // 22
// The built-in background pictures of the two lists (sysui/capture.h).
constexpr int32_t kPictureMatrixList = 0;
constexpr int32_t kPictureVectorList = 19;

// Labels whose pictures the editor draws itself (user labels 22-24): their numbers read
// otherwise in the shared label table.
constexpr int16_t kLabelEdit = -22;
// A user label is held as its negated number; draw_own_labels negates it again, so -23 sets
// picture 23.
constexpr int16_t kLabelSwap = -23;
constexpr int16_t kLabelSaveAs = -24;

FkeyMenuItem open(int16_t label, int32_t id) {
    return {label, FKEY_KIND_OPEN_MENU, id};
}
FkeyMenuItem ctrl(int16_t label, int32_t code) {
    return {label, FKEY_KIND_CONTROL, code};
}

// The position in this table is the menu id under which register_menus registers the entry, so the
// order must agree with the MATED_MENU_ values. An empty item keeps its place, which leaves the
// switch command at item 5 behind the gap.
const FkeyMenu kMenus[10] = {
    {},
    {{ctrl(56, MATED_CMD_DELETE),
      ctrl(260, MATED_CMD_DELETE_ALL),
      ctrl(306, MATED_CMD_DIM),
      open(1125, MATED_MENU_CSV),
      {},
      ctrl(1261, MATED_CMD_SWITCH)}},
    {{open(261, MATED_MENU_ROWOP), open(262, MATED_MENU_ROWS), open(263, MATED_MENU_COLUMNS),
      ctrl(kLabelEdit, MATED_CMD_EDIT)}},
    {{ctrl(kLabelSwap, MATED_CMD_SWAP), ctrl(269, MATED_CMD_SCALE), ctrl(270, MATED_CMD_SCALE_ADD),
      ctrl(271, MATED_CMD_ADD)}},
    {{ctrl(9, MATED_CMD_ROW_DELETE), ctrl(11, MATED_CMD_ROW_INSERT), ctrl(140, MATED_CMD_ROW_ADD)}},
    {{ctrl(9, MATED_CMD_COLUMN_DELETE), ctrl(11, MATED_CMD_COLUMN_INSERT),
      ctrl(140, MATED_CMD_COLUMN_ADD)}},
    {{{}, {}, {}, {}, {}, ctrl(388, MATED_CMD_ROWOP_EXE)}},
    {{ctrl(951, MATED_CMD_CSV_LOAD), ctrl(kLabelSaveAs, MATED_CMD_CSV_SAVE),
      ctrl(16, MATED_CMD_CSV_SET)}},
    {{ctrl(56, MATED_CMD_DELETE),
      ctrl(260, MATED_CMD_DELETE_ALL),
      ctrl(306, MATED_CMD_DIM),
      open(1125, MATED_MENU_CSV),
      {},
      ctrl(1261, MATED_CMD_SWITCH)}},
    {{{},
      open(262, MATED_MENU_ROWS),
      open(263, MATED_MENU_COLUMNS),
      ctrl(kLabelEdit, MATED_CMD_EDIT)}},
};

// The menus in force for one mated_open call (the table above with its adjustments).
FkeyMenu menus[10];

void draw_own_labels() {
    uint8_t picture[FKEY_LABEL_BYTES];
    fkey_label_render("EDIT", picture);
    fkey_set_user_label(-kLabelEdit, picture);
    fkey_label_render("SWAP", picture);
    fkey_set_user_label(-kLabelSwap, picture);
    fkey_label_render(
        "SAVE\x80"
        "AS",
        picture);
    fkey_set_user_label(-kLabelSaveAs, picture);
}

// Starts from a fresh copy of kMenus, so an item removed or replaced for one mated_open call is
// back for the next one that allows it.
void register_menus(int allow_switch) {
    std::copy(std::begin(kMenus), std::end(kMenus), menus);
    if (linedoc_host().matrix_without_row_operations) {
        // Item 0 of the matrix cell menu opens the row operations. In the vector cell menu this
        // place is already empty in the table.
        menus[MATED_MENU_MATRIX_CELLS].items[0] = {};
        menus[MATED_MENU_VECTOR_CELLS].items[0] = {};
    }
    for (int32_t id : {MATED_MENU_MATRIX_LIST, MATED_MENU_VECTOR_LIST}) {
        // In this exam state the CSV item keeps its label but sends a control code instead of
        // opening the submenu; mated_list_key_loop answers that code with an error box.
        if (exam_state.load() == 1) menus[id].items[3] = ctrl(1125, MATED_CMD_EXAM_REFUSED);
        if (allow_switch == 0) menus[id].items[5] = {};
    }
    draw_own_labels();
    // The addresses of the table's entries are handed over, which is why menus has static storage
    // and is not a local of this function.
    for (int32_t id = 0; id < 10; ++id) fkey_register_menu(id, &menus[id]);
}

const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

// Writes 3 + 1 + 3 + 1 = 8 characters and the terminator, so out needs 9 bytes. Dimensions 2 and 3
// give two blanks, 2, the times sign, two blanks, 3 and a closing blank.
void dims_text(int32_t rows, int32_t columns, char* out) {
    // Dimensions never pass the editor's limit; the clamp keeps the field at 8 characters.
    std::snprintf(out, 9, "%3d%c%3d ", std::clamp(rows, 0, MATED_MAX_DIM), kTimesSign,
                  std::clamp(columns, 0, MATED_MAX_DIM));
}

// The picture is laid down before the texts. The title and the unselected rows are printed
// transparently over it, while the selected row is printed in reverse.
void list_draw_rows(const MatListState* s, int32_t mode) {
    // The list's background picture; the screen stays white when there is none.
    disp_fill_content(COLOR_WHITE);
    (void)capture_draw_picture_by_index(
        mode == MATED_MODE_VECTOR ? kPictureVectorList : kPictureMatrixList, 1);
    uint8_t title[MSG_TEXT_SIZE];
    (void)msg_copy_text(title, mode == MATED_MODE_VECTOR ? kMsgVector : kMsgMatrix);
    (void)text_draw_at(0, title, COLOR_BLUE, 0, TEXT_TRANSPARENT);
    for (int32_t line = 0; line < MATED_LIST_ROWS; ++line) {
        const int32_t index = s->top + line;
        // Entries are numbered from 1 to MATED_ENTRIES, so a window reaching past the last one
        // leaves its remaining lines empty.
        if (index > MATED_ENTRIES) break;
        char text[64];
        std::snprintf(text, sizeof text, "%s", reinterpret_cast<const char*>(s->rows[index]));
        // The row text of an entry without an item ends right after its colon, so the appended
        // message starts at the column where dimensions would stand.
        if (s->dims[index][0] == 0) {
            uint8_t none[MSG_TEXT_SIZE];
            (void)msg_copy_text(none, kMsgNone);
            number_text_append(std::string_view(reinterpret_cast<const char*>(none), sizeof none),
                               text);
        }
        (void)text_locate(0, line + 1);
        if (index == s->selected) {
            text_print_padded_reverse(bytes(text), TEXT_COLUMNS, COLOR_BLACK);
        } else {
            text_print_padded_transparent(bytes(text), TEXT_COLUMNS, COLOR_BLACK);
        }
    }
}

// ---- The dimension dialog -------------------------------------------------------------------

constexpr PopupSize kDimPopup = 4;

void dim_dialog_draw(const char texts[2][12], int32_t current) {
    popup_clear_text_area(kDimPopup);
    (void)popup_print_msg(kMsgDimTitle, kDimPopup, 1, 1);
    for (int32_t i = 0; i < 2; ++i) {
        uint8_t label[MSG_TEXT_SIZE];
        (void)msg_copy_text(label, i == 0 ? kMsgDimM : kMsgDimN);
        char line[MSG_TEXT_SIZE + 16];
        // The label is padded to 6 characters so that both values start in the same column; 11
        // characters is the most a 12-byte text can hold before its terminator.
        std::snprintf(line, sizeof line, "%-6s%.11s", reinterpret_cast<const char*>(label),
                      texts[i]);
        (void)popup_print_text(kDimPopup, bytes(line), 1, 3 + i, i == current ? TEXT_REVERSE : 0,
                               COLOR_BLACK, COLOR_WHITE);
    }
}

// Edits m (current 0) or n (1) from the text in buffer; true when a value was taken.
bool dim_value_input(char texts[2][12], int32_t current, int32_t mode, const char* start) {
    // The typing happens in a local copy, so leaving the input leaves the texts of the dialog as
    // they were.
    uint8_t buffer[8] = {};
    std::snprintf(reinterpret_cast<char*>(buffer), sizeof buffer, "%s", start);
    for (;;) {
        const int32_t line = 4 + current;  // text rows 4 and 5 of the grid (1-based)
        disp_fill_content_clipped(9 * TEXT_CELL_WIDTH, TEXT_CELL_HEIGHT * (line - 1),
                                  POPUP_TEXT_CLEAR_X2, TEXT_CELL_HEIGHT * line - 1, COLOR_WHITE);
        const int result = input_digits_line_b(
            line, buffer, 9, 3,
            static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(buffer))));
        if (result != INPUT_ACCEPTED) return false;
        const int32_t v = std::atoi(reinterpret_cast<const char*>(buffer));
        // An empty text converts to 0 and is refused here as well. The buffer is not cleared, so
        // the input resumes with what was typed.
        if (v < 1 || v > MATED_MAX_DIM) {
            (void)err_raise(CALC_ERR_DOMAIN);
            continue;
        }
        std::snprintf(texts[current], sizeof texts[current], "%d", v);
        // Keeps one dimension of a vector at 1. With m = 1 and n = 3, entering 4 for m sets n back
        // to 1 and gives 4 by 1; entering 1 leaves the other dimension alone.
        if (mode == MATED_MODE_VECTOR && v != 1) std::strcpy(texts[1 - current], "1");
        return true;
    }
}

}  // namespace

void mated_reset() {
    mated_mode = MATED_MODE_MATRIX;
}

// The item services know Ans as code 0, while the list gives it a position of its own. Index 0
// thus stays free, and mated_delete_entries takes it to mean the whole list.
int32_t mated_code_of_index(int32_t index) {
    return index == MATED_INDEX_ANS ? 0 : index;
}

// The inverse of mated_code_of_index: code 3 stays 3, and code 0 becomes the list position of Ans.
int32_t mated_index_of_code(int32_t code) {
    return code == 0 ? MATED_INDEX_ANS : code;
}

int mated_matrix_flag(int32_t mode) {
    return mode == MATED_MODE_VECTOR ? ITEM_VECTOR : ITEM_MATRIX;
}

// Reads the dimensions of all entries from storage again, so it has to run after a change of mode
// and after the element editor, which work outside this record.
void mated_list_rows_build(MatListState* s, int32_t mode) {
    uint8_t prefix[MSG_TEXT_SIZE];
    uint8_t ans[MSG_TEXT_SIZE];
    (void)msg_copy_text(prefix, mode == MATED_MODE_VECTOR ? kMsgRowVct : kMsgRowMat);
    (void)msg_copy_text(ans, kMsgRowAns);
    for (int32_t index = 1; index <= MATED_ENTRIES; ++index) {
        uint16_t rows = 0;
        uint16_t columns = 0;
        if (item_matrix_dims(mated_code_of_index(index), rows, columns, mated_matrix_flag(mode)) !=
            0) {
            // A failed query counts as no item. Both numbers are cleared because the row count
            // alone is tested elsewhere.
            rows = columns = 0;
        }
        s->dims[index][0] = rows;
        s->dims[index][1] = columns;
        char name[2 * MSG_TEXT_SIZE];
        if (index == MATED_INDEX_ANS) {
            std::snprintf(name, sizeof name, "%s%s", reinterpret_cast<const char*>(prefix),
                          reinterpret_cast<const char*>(ans));
        } else {
            std::snprintf(name, sizeof name, "%s%c", reinterpret_cast<const char*>(prefix),
                          'A' + index - 1);
        }
        char* row = reinterpret_cast<char*>(s->rows[index]);
        // The name is padded or cut to exactly 12 characters, which puts the colon at column 12
        // and makes kDimsColumn hold for any message length.
        std::snprintf(row, sizeof s->rows[index], "%-12.12s:", name);
        // dims_text writes 9 bytes from offset 13, so a row buffer needs at least 22 bytes.
        if (rows != 0) dims_text(rows, columns, row + kDimsColumn);
    }
}

// Gives the selected entry the dimensions asked for; 1 when it has them, 0 when the item could not
// be created. The record changes only after success, so the list does not show dimensions that
// were refused.
int mated_dim_apply(int32_t mode, MatListState* s, int32_t rows, int32_t columns) {
    const int32_t index = s->selected;
    // With unchanged dimensions the item is not recreated, so confirming the dialog as it stands
    // leaves its elements untouched. An entry without an item has 0 here and cannot match, since
    // the dialog gives at least 1.
    if (rows == s->dims[index][0] && columns == s->dims[index][1]) return 1;
    const uint8_t result =
        item_matrix_recreate(mated_code_of_index(index), static_cast<uint16_t>(rows),
                             static_cast<uint16_t>(columns), mated_matrix_flag(mode));
    if (mated_create_check(result) != 0) return 0;
    s->dims[index][0] = rows;
    s->dims[index][1] = columns;
    dims_text(rows, columns, reinterpret_cast<char*>(s->rows[index]) + kDimsColumn);
    return 1;
}

// Results 0 to 2 count as success and give 0. Others are passed back, but only the group tested
// below raises an error box, shown as a memory error; for the rest the caller gets just the
// nonzero result.
int mated_create_check(uint8_t result) {
    if (result <= 2) return 0;
    const bool memory = result == CALC_ERR_MEMORY || (result >= 19 && result <= 21) ||
                        result == 48 || (result >= 50 && result <= 52);
    if (memory) (void)err_raise(CALC_ERR_MEMORY);
    return result;
}

// Answers 1 once the dimensions are applied, and 0 on EXIT, QUIT or when the popup cannot open.
// first_key is the digit that opened the dialog from the list, or 0 when a command did.
int mated_dim_dialog(int32_t mode, MatListState* s, int32_t first_key) {
    char texts[2][12];
    for (int32_t i = 0; i < 2; ++i) {
        // A missing item has dimensions 0, which the input would refuse, so the dialog starts from
        // 1 by 1 for it.
        std::snprintf(texts[i], sizeof texts[i], "%d", std::max(1, s->dims[s->selected][i]));
    }
    TextPrintState print{};
    if (popup_open_saving_state(&print, kDimPopup, nullptr) == 0) return 0;
    int32_t current = 0;
    int result = 0;
    for (;;) {
        dim_dialog_draw(texts, current);
        // The opening digit is handled as if it had just been typed, then cleared so that the
        // following passes wait for real keys.
        int32_t key = first_key;
        int character = first_key != 0 ? 1 : 0;
        first_key = 0;
        if (key == 0) {
            KeyCode code = 0;
            character = key_wait(&code);
            key = code;
        }
        if (character != 0) {
            if (key >= '0' && key <= '9') {
                const char start[2] = {static_cast<char>(key), 0};
                // A digit replaces the old value: the input starts with that digit alone. An
                // accepted m moves the cursor on to n; an accepted n leaves it there.
                if (dim_value_input(texts, current, mode, start)) current = 1;
            }
            continue;
        }
        if (key == KEY_CTRL_UP) current = 0;
        if (key == KEY_CTRL_DOWN) current = 1;
        // RIGHT edits the existing text instead of starting a new one.
        if (key == KEY_CTRL_RIGHT && dim_value_input(texts, current, mode, texts[current])) {
            current = 1;
        }
        if (key == KEY_CTRL_EXE) {
            busy_show_first_frame();
            // Both texts hold numbers from 1 up, as dim_value_input stores nothing else. When
            // applying fails, the dialog stays open with the same texts for another try.
            if (mated_dim_apply(mode, s, std::atoi(texts[0]), std::atoi(texts[1])) == 1) {
                result = 1;
                break;
            }
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) break;
    }
    (void)popup_close();
    // Undoes what popup_open_saving_state stored in print, so it belongs after the popup is
    // closed.
    text_state_restore(&print);
    return result;
}

// Deletes one entry, or the whole list when start_index is 0, and updates the record in place so
// that the rows need no rebuild.
void mated_delete_entries(int32_t start_index, MatListState* s, int32_t mode) {
    const int32_t first = start_index == 0 ? 1 : start_index;
    const int32_t last = start_index == 0 ? MATED_ENTRIES : start_index;
    for (int32_t index = first; index <= last; ++index) {
        const int32_t code = mated_code_of_index(index);
        if (mode == MATED_MODE_VECTOR) {
            (void)item_vector_delete(code);
        } else {
            (void)item_matrix_delete(code);
        }
        s->dims[index][0] = s->dims[index][1] = 0;
        // Cuts the row text right behind its colon, the same form mated_list_rows_build gives an
        // entry without an item.
        s->rows[index][kDimsColumn] = 0;
    }
}

// The callers delete only when the popup answers 1.
int mated_delete_confirm(int32_t mode) {
    const bool vector = mode == MATED_MODE_VECTOR;
    const int32_t lines[] = {vector ? kMsgDeleteVector : kMsgDeleteMatrix,
                             vector ? kMsgDeleteVector2 : kMsgDeleteMatrix2, kMsgYes, kMsgNo};
    return mated_message_popup(lines, 4, MATED_POPUP_YES_NO);
}

int mated_delete_one_confirm() {
    return mated_delete_confirm(MATED_MODE_MATRIX);
}

void mated_list_draw(const MatListState* state, int32_t mode) {
    list_draw_rows(state, mode);
}

// Jumps to an entry and moves the window only if the entry lies outside it. Choosing the selected
// entry again does not even redraw.
void mated_list_select_letter(MatListState* state, int32_t index) {
    if (index == state->selected) return;
    if (index < state->top || index >= state->top + MATED_LIST_ROWS) {
        // The entry becomes the top row unless too few entries follow it: D, index 4, gives top 4,
        // while Z, index 26, gives top 22.
        state->top = std::min(index, kLastTop);
    }
    state->selected = index;
    mated_list_draw(state, mated_mode);
}

// One step with wrap-around at both ends. Any key other than UP counts as DOWN, so callers must
// pass only these two.
void mated_list_move(MatListState* state, int32_t key) {
    int32_t index = state->selected;
    if (key == KEY_CTRL_UP) {
        index = index == 1 ? MATED_ENTRIES : index - 1;
    } else {
        index = index == MATED_ENTRIES ? 1 : index + 1;
    }
    if (index < state->top) state->top = index;
    // Scrolls just far enough to make the entry the bottom row. After UP on entry 1 this yields
    // the last window, top 22; after DOWN on the last entry the test above sets top to 1.
    if (index >= state->top + MATED_LIST_ROWS) state->top = index - (MATED_LIST_ROWS - 1);
    state->selected = index;
    mated_list_draw(state, mated_mode);
}

int mated_delete_all_confirm(int32_t mode) {
    const int32_t* m = kMsgDeleteAll[mode == MATED_MODE_VECTOR ? 1 : 0];
    const int32_t lines[] = {m[0], m[1], m[2], kMsgYes, kMsgNo};
    return mated_message_popup(lines, 5, MATED_POPUP_YES_NO);
}

// Answers 0 to leave the list, 1 to open the selected entry in the element editor, and 2 after a
// switch between matrices and vectors, when the rows in s still belong to the old mode.
int mated_list_key_loop(int32_t* mode, MatListState* s) {
    for (;;) {
        mated_list_draw(s, *mode);
        fkey_draw_bar();
        KeyCode code = 0;
        const int character = key_wait(&code);
        int32_t key = code;
        if (character != 0) {
            key = key_selection_letter(code);
            if (key >= 'A' && key <= 'Z') mated_list_select_letter(s, key - 'A' + 1);
            if (key == kTokenAns) mated_list_select_letter(s, MATED_INDEX_ANS);
            // The digit is passed on as the first character of m, so typing over an entry starts
            // its dimensions directly.
            if (key >= '0' && key <= '9' && mated_dim_dialog(*mode, s, key) == 1) return 1;
            // Character codes must not reach the switch below, which compares control codes.
            continue;
        }
        switch (key) {
            case KEY_CTRL_XTT:
                // This key picks the entry X without ALPHA. Index 24 lies within the last window,
                // so top 22 shows it when it was off the screen.
                if (s->selected != kIndexX) {
                    if (kIndexX < s->top || kIndexX >= s->top + MATED_LIST_ROWS) s->top = kLastTop;
                    s->selected = kIndexX;
                }
                break;
            case MATED_CMD_DELETE:
            case KEY_CTRL_DEL:
                if (mated_delete_confirm(*mode) == 1) mated_delete_entries(s->selected, s, *mode);
                break;
            case MATED_CMD_DELETE_ALL:
                if (mated_delete_all_confirm(*mode) == 1) {
                    mated_delete_entries(0, s, *mode);
                    // After clearing the whole list the cursor returns to the first entry;
                    // deleting a single one leaves it in place.
                    s->top = s->selected = 1;
                }
                break;
            case MATED_CMD_DIM:
            case KEY_CTRL_RIGHT:
                if (mated_dim_dialog(*mode, s, 0) == 1) return 1;
                break;
            case KEY_CTRL_EXE:
                // An existing item opens at once. For an empty entry the dimensions are asked
                // first, and it opens only if the dialog created it.
                if (s->dims[s->selected][0] != 0) return 1;
                if (mated_dim_dialog(*mode, s, 0) == 1) return 1;
                break;
            case MATED_CMD_CSV_LOAD:
                // A loaded entry opens in the element editor at once.
                if (mated_csv_load(s, *mode) == 0) return 1;
                break;
            case MATED_CMD_CSV_SAVE:
                mated_csv_save_as(s, *mode);
                break;
            case MATED_CMD_CSV_SET:
                (void)mated_csv_menu();
                break;
            case MATED_CMD_SWITCH:
                *mode = *mode == MATED_MODE_MATRIX ? MATED_MODE_VECTOR : MATED_MODE_MATRIX;
                // The global copy follows at once, because mated_list_select_letter and
                // mated_list_move draw by it.
                mated_mode = *mode;
                // Exchanges the menu on the level already open instead of opening another, so the
                // single close in mated_list_screen still matches.
                fkey_set_level_menu(
                    *mode == MATED_MODE_VECTOR ? MATED_MENU_VECTOR_LIST : MATED_MENU_MATRIX_LIST,
                    1);
                return 2;
            case MATED_CMD_EXAM_REFUSED:
                (void)err_raise(CALC_ERR_EXAM_MODE);
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
                mated_list_move(s, key);
                break;
            case KEY_CTRL_SETUP: {
                // SETUP draws on the normal display, not over the list's full-colour picture.
                status_display_mode = STATUS_DISPLAY_MODE_PENDING;
                int changed = 0;
                (void)setup_app_screen(FOLDER_MAT, &changed);
                break;
            }
            case KEY_CTRL_EXIT:
            case KEY_CTRL_QUIT:
                return 0;
            default:
                break;
        }
    }
}

// Shows the list until an entry is chosen or the user leaves, and sets code from the selected
// entry in either case; it matters to mated_open only when the answer is 1.
int mated_list_screen(MatListState* s, int32_t* mode, int32_t* code) {
    // Both objects need their names: they live until the function returns, whereas an unnamed
    // temporary would end with its own statement.
    const FkeyMenusKept families_kept(FkeyKept::families);
    const FkeyScreenKeep screen_keep;
    key_mask = kListKeyMask;
    // The level is opened once with the matrix menu, then the line below sets the menu that fits
    // the mode.
    fkey_open_level(MATED_MENU_MATRIX_LIST);
    fkey_set_level_menu(
        *mode == MATED_MODE_VECTOR ? MATED_MENU_VECTOR_LIST : MATED_MENU_MATRIX_LIST, 1);
    int result = 0;
    for (;;) {
        mated_list_rows_build(s, *mode);
        result = mated_list_key_loop(mode, s);
        if (result != 2) break;
        // Only a switch resets the cursor. On return from the element editor the list keeps its
        // place, as mated_open owns the state.
        s->top = s->selected = 1;
    }
    *code = mated_code_of_index(s->selected);
    fkey_close_level();
    // The list's background picture asked for full colour: what comes next (the element editor
    // or the caller's screen) has the default.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    return result;
}

namespace {
// The leading and SHIFT/ALPHA icons, Frac Result, angle, complex mode and display.
constexpr uint32_t kListStatusItems = STATUS_LEADING_ICON | STATUS_SHIFT_ICON | STATUS_MODE87 |
                                      STATUS_ANGLE | STATUS_COMPLEX | STATUS_DISPLAY;
// Stops the build if a change to the status flags alters the combined mask.
static_assert(kListStatusItems == 123);
}  // namespace

// Answers the mode in force at the end, which differs from the one passed in when the user
// switched lists.
int32_t mated_open(int32_t mode, int allow_switch) {
    const FkeyMenusKept menus_kept(0, 9, FkeyKept::app_menus);
    register_menus(allow_switch);
    mated_mode = mode;
    // The bar over the list: full colour, the settings' indicators without the text.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    status_set_indicators(kListStatusItems);
    text_cursor_hide();
    MatListState state{};
    state.top = state.selected = 1;
    int32_t code = 0;
    // Each return from the editor enters the list screen anew, which reads the dimensions again
    // and so shows what the editor changed.
    while (mated_list_screen(&state, &mode, &code) == 1) {
        mated_cell_editor(mode, code);
    }
    return mode;
}

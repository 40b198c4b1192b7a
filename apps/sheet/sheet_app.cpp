// The Spreadsheet application's entry and the editor's loops (see sheet_app.h).
#include "apps/sheet/sheet_app.h"

#include <algorithm>
#include <cstring>

#include "apps/sheet/sheet_commands.h"
#include "apps/sheet/sheet_condfmt_dialog.h"
#include "apps/sheet/sheet_edit.h"
#include "apps/sheet/sheet_files.h"
#include "apps/sheet/sheet_forms.h"
#include "apps/sheet/sheet_menus.h"
#include "apps/sheet/sheet_screen.h"
#include "apps/sheet/sheet_stat_link.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/sgraph/sgraph_sheet.h"
#include "eval/sheet/sheet_cond_eval.h"
#include "eval/sheet/sheet_eval.h"
#include "eval/sheet/sheet_recalc.h"
#include "eval/sheet/sheet_transfer.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_cond_record.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "storage/stat_temps.h"
#include "sysui/error_box.h"
#include "sysui/filesel/mated_csv.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/pick_pad.h"
#include "sysui/popup.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

// Keys of the cell loop.
constexpr int32_t kFmemTypeToken = -5;
// Passed to edit_cell as the starting key when the function memory popup returns kFmemTypeToken.
constexpr int32_t kTokenFn = 0xF91B;
constexpr int32_t kPasteQuitAfterCut = -12;
// Key masks: PRGM off; in selection mode OPTN, VARS, PRGM and the SHIFT menu off too.
constexpr KeyMask kMaskCells = KEY_MASK_PRGM;
constexpr KeyMask kMaskSelecting =
    KEY_MASK_OPTN | KEY_MASK_VARS | KEY_MASK_PRGM | KEY_MASK_SHIFT_MENU;
// The two words of the SHIFT key family; cell_loop takes the second while editor.graph_shown is
// non-zero.
constexpr int16_t kShiftWord = 2;
constexpr int16_t kShiftWordGraph = 6;
// The two indicator sets differ in one bit: 0x37B ^ 0x37F = 0x004. sheet_app_entry picks one at
// the start and the choice stays for the whole session.
constexpr uint32_t kIndicatorsOwn = 0x37B;
constexpr uint32_t kIndicatorsHosted = 0x37F;
constexpr int32_t kMsgDeleteAll = 634;
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
constexpr int32_t kDeleteAllPopup = 4;
constexpr int kErrExam = 95;

// The editor's state beside the view: kept outside the entry's frame, which the restart jump
// of MENU skips.
struct Editor {
    // The one view that cell_loop and the commands work on. They change it by reference and the
    // next pass of the loop draws the result.
    SheetView view;
    FkeyMenu menus[SHEET_MENU_COUNT];
    // Handed by address to the statistics commands and the header loop. Non-zero selects the other
    // SHIFT word and lets the graph/text key act.
    int graph_shown;
    // The code of the last load, 0 when it succeeded. While it is non-zero format_cells refuses to
    // open its popup.
    int start_failed;
    int32_t convert_command;  // the value-format toggle: the key that set it, 0 when clear
    uint32_t indicators;
    // The value and its text are shared: redraw hands both buffers to the drawing, and edit_cell
    // hands the same two to the cell edit.
    CalcValue value;
    uint8_t value_text[64];
};
Editor editor;

// Gives the live name inside sheet_current, not a copy, so code that replaces the sheet must copy
// it first, as delete_all does.
const char* name() {
    return sheet_current.name;
}

bool selecting(const SheetView& view) {
    return view.selected != 0;
}

// Clears the content area before drawing, so that nothing of a closed form or popup stays behind
// the grid, and draws the function key bar last. The conversion key goes along on every call,
// which is how a converted value stays shown from one pass to the next.
void redraw(SheetView& view) {
    disp_fill_content(COLOR_WHITE);
    sheet_screen_draw(view, &editor.value, editor.convert_command, 0, editor.value_text);
    fkey_draw_bar();
}

// The current sheet's parts as at entry; 0 or 4.
int load_current() {
    // Attributes and conditions are emptied before the item check, so the early error return does
    // not leave the previous sheet's formats in force.
    sheet_attrs_reset();
    sheet_cond_store_clear(sheet_cond_store());
    sheet_current.conds_in_use = 0;
    sheet_current.attrs_in_use = 0;
    if (sheet_item_state(name()) != 0) return SHEET_ERR_MEMORY;
    return sheet_parts_load();
}

void reload_current(SheetView& view) {
    int code = 0;
    // The parts are loaded only when the selection returns 0 and also leaves code at 0; otherwise
    // the code it set is the one kept and reported.
    if (sheet_start_select(&code) == 0 && code == 0) code = load_current();
    // Stored before the error is raised, so the editor's state is already settled when the message
    // appears.
    editor.start_failed = code;
    sheet_view_select_end(view);
    if (code != 0) (void)err_raise(code);
}

// NEW, OPEN and SAVE.AS; the current sheet is loaded again in every case.
void file_command(SheetView& view, int32_t command) {
    // Eight characters and the terminating zero. Inside this function the array hides the helper
    // name(), which is why OPEN passes sheet_current.name directly.
    char name[9] = {};
    int result = 0;
    if (command == SHEET_CMD_OPEN) {
        result = sheet_list_screen(sheet_current.name);
    } else {
        result = sheet_name_input(name, command == SHEET_CMD_NEW ? 0 : 1);
    }
    // SAVE.AS keeps the cursor and menus unless the input returns -1, while NEW and OPEN reset
    // them for every result except -2. A result of 0 therefore resets after NEW but not after
    // SAVE.AS.
    const bool reset = command == SHEET_CMD_SAVE_AS ? result == -1 : result != -2;
    if (reset) {
        fkey_reset_to_base();
        sheet_view_reset(view);
    }
    reload_current(view);
}

// Moves the cursor by one cell; on the grid's top row and left column it steps onto the header
// strip unless a selection is being made.
void cursor_step(SheetView& view, KeyCode key) {
    const bool sel = selecting(view);
    // Row 0 and column 0 are the header strips. With the cursor on row 1, UP goes to row 0 and
    // cell_loop enters the header loop on its next pass; during a selection the lower limit is 1
    // and the cursor stays.
    const int16_t low = sel ? 1 : 0;
    switch (key) {
        case KEY_CTRL_UP:
            if (view.cursor_row > low) --view.cursor_row;
            break;
        case KEY_CTRL_DOWN:
            if (view.cursor_row < SHEET_ROWS) ++view.cursor_row;
            break;
        case KEY_CTRL_LEFT:
            if (view.cursor_column > low) --view.cursor_column;
            break;
        case KEY_CTRL_RIGHT:
            if (view.cursor_column < SHEET_COLUMNS) ++view.cursor_column;
            break;
        default:
            break;
    }
    // Only the end corner follows the cursor; the corner where the selection began is left alone,
    // so the block grows or shrinks around it.
    if (sel) {
        view.end_column = view.cursor_column;
        view.end_row = view.cursor_row;
    }
    sheet_view_follow(view);
}

// Jumps to the first or last row or column and leaves the other coordinate as it is. The targets
// start at 1, so a jump never lands on a header strip along the axis it moves.
void cursor_to(SheetView& view, int32_t command) {
    switch (command) {
        case SHEET_CMD_TOP_ROW:
            view.cursor_row = 1;
            break;
        case SHEET_CMD_TOP_COLUMN:
            view.cursor_column = 1;
            break;
        case SHEET_CMD_BOTTOM_ROW:
            view.cursor_row = SHEET_ROWS;
            break;
        // Stands for SHEET_CMD_BOTTOM_COLUMN, as run_command passes only the four jump commands.
        default:
            view.cursor_column = SHEET_COLUMNS;
            break;
    }
    if (selecting(view)) {
        view.end_column = view.cursor_column;
        view.end_row = view.cursor_row;
    }
    sheet_view_follow(view);
}

// The steps after an edit line ended (typing, CELL, function memory).
void after_edit(SheetView& view, int result, bool cell_command) {
    // Recalculation needs both a finished edit and automatic calculation switched on. With it off,
    // a finished edit goes straight to the closing sheet_backup_end, which runs for every result.
    if (result == SHEET_EDIT_DONE && system_state.sheet_auto_calc != 0) {
        bool backed_up = true;
        // Only the CELL command opens a backup here. If that fails the error is shown and the
        // recalculation is skipped, because there would be nothing to go back to.
        if (cell_command && sheet_backup_begin(name()) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            backed_up = false;
        }
        if (backed_up) {
            sheet_eval_reset();
            const int32_t code = sheet_recalc_condfmt();
            if (code != 0) {
                // The restore comes before the error message, and both come before the backup is
                // closed at the end of the function.
                sheet_backup_restore(name());
                (void)err_raise(code);
            }
        }
    } else if (result == SHEET_EDIT_QUIT) {
        sheet_view_reset(view);
        // After a quit from CELL the function key menu stays as it is; a quit from typing or
        // function memory also returns it to its base.
        if (!cell_command) fkey_reset_to_base();
    }
    (void)sheet_backup_end(name(), 0);
}

// Common start of every cell edit: kind 1 carries the key that began the typing, kind 0 with
// SHEET_EDIT_KEY is the CELL command. The result goes straight to after_edit, so callers need no
// recalculation or backup steps of their own.
void edit_cell(SheetView& view, int kind, int32_t key, bool cell_command) {
    SheetEditStart start{};
    start.kind = kind;
    start.key = key;
    start.view = &view;
    start.flags =
        static_cast<uint8_t>(sheet_cell_flags(view.cursor_column, name(), view.cursor_row, 0, 1));
    const int result = sheet_cell_edit(start, &editor.value, editor.value_text);
    after_edit(view, result, cell_command);
}

// DELETE ALL: the question, and on F1 an empty sheet under the same name.
void delete_all(SheetView& view) {
    const int opened = popup_open(kDeleteAllPopup);
    text_cursor_hide();
    (void)popup_print_msg(kMsgDeleteAll, kDeleteAllPopup, 1, 1);
    (void)popup_print_msg(kMsgYes, kDeleteAllPopup, 1, 3);
    (void)popup_print_msg(kMsgNo, kDeleteAllPopup, 1, 4);
    // The mask holds a single bit, one above the popup level: level 1 gives 1u << 2 = 4. The
    // returned value must go back to fkey_resume, which happens on every way out of the loop.
    const uint16_t suspended = fkey_suspend(static_cast<uint16_t>(1u << (popup_stack.level + 1)));
    bool yes = false;
    for (;;) {
        KeyCode key = 0;
        // A return of 1 is ignored and the wait starts again, so only F1, F6, EXIT and QUIT can
        // end the question.
        if (key_wait(&key) == 1) continue;
        if (key == KEY_CTRL_F1) {
            yes = true;
            break;
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_F6 || key == KEY_CTRL_QUIT) break;
    }
    fkey_resume(suspended);
    // Closed only if the opening succeeded, since closing otherwise could take away a popup that
    // belongs to someone else.
    if (opened != 0) (void)popup_close();
    if (!yes) return;
    // The name is copied before the delete because name() points into sheet_current, and the same
    // name is needed afterwards to create and select the empty sheet.
    char sheet[9] = {};
    std::memcpy(sheet, name(), sizeof sheet);
    sheet_delete(sheet);
    (void)sheet_current_name_set(sheet);
    (void)sheet_item_create(sheet);
    sheet_current_select(sheet);
    sheet_view_reset(view);
    // The sheet's formats and conditions are also held in memory, so they are emptied here as
    // well; otherwise the old ones would apply to the new sheet.
    sheet_attrs_reset();
    sheet_cond_store_clear(sheet_cond_store());
    sheet_current.conds_in_use = 0;
    sheet_current.attrs_in_use = 0;
}

// The cell-format popup over the cells concerned.
void format_cells(const SheetCellBlock& block) {
    // After a failed load the popup is not opened and a memory error is shown, whatever the stored
    // code was.
    if (editor.start_failed != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return;
    }
    sheet_format_command(block);
}

SheetCellBlock block_of(const SheetView& view) {
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    sheet_view_range(view, c0, r0, c1, r1);
    return SheetCellBlock{static_cast<int16_t>(c0), static_cast<int16_t>(r0),
                          static_cast<int16_t>(c1), static_cast<int16_t>(r1)};
}

// The same four corners in the unsigned form that the evaluation and transfer calls take; no
// reordering is done, so first and last must already be in order.
CellRange range_of(const SheetCellBlock& b) {
    return CellRange{static_cast<uint16_t>(b.first_column), static_cast<uint16_t>(b.first_row),
                     static_cast<uint16_t>(b.last_column), static_cast<uint16_t>(b.last_row)};
}

void paste(SheetView& view, int mode) {
    // Kind 3 pastes from a selected block, kind 1 from the cursor cell alone. The mode comes from
    // run_command: 2 for CUT, 1 for COPY.
    const int kind = selecting(view) ? 3 : 1;
    int error = 0;
    if (sheet_paste_loop(kind, view, mode, &error) == -1) sheet_view_reset(view);
    // Runs for every outcome, so a selection never outlives a cut or copy.
    sheet_view_select_end(view);
}

// A statistics command (0: the graph/text key) over the selection, if any.
void stat_command(SheetView& view, int32_t command) {
    CellRange block = range_of(block_of(view));
    // A null block tells the command that there is no selection. The selection itself is not ended
    // here, unlike in most block commands.
    const int32_t r =
        sheet_stat_command(command, selecting(view) ? &block : nullptr, &editor.graph_shown, 0);
    if (r == SHEET_STAT_QUIT) sheet_view_reset(view);
}

// The commands after which the cursor cell's value is shown in its own form again: those that
// edit, clear, sort, fill, paste, insert, delete, recall or recalculate cells or move the
// cursor. The file, store, CSV export and condition commands keep a conversion shown.
bool command_changes_cells(int32_t command) {
    switch (command) {
        case SHEET_CMD_RECALC:
        case SHEET_CMD_CUT:
        case SHEET_CMD_COPY:
        case SHEET_CMD_CELL:
        case SHEET_CMD_SEQ:
        case SHEET_CMD_FILL:
        case SHEET_CMD_SORT_ASC:
        case SHEET_CMD_SORT_DES:
        case SHEET_CMD_DELETE_ROW:
        case SHEET_CMD_DELETE_COLUMN:
        case SHEET_CMD_DELETE_ALL:
        case SHEET_CMD_INSERT_ROW:
        case SHEET_CMD_INSERT_COLUMN:
        case SHEET_CMD_GO:
        case SHEET_CMD_TOP_ROW:
        case SHEET_CMD_TOP_COLUMN:
        case SHEET_CMD_BOTTOM_ROW:
        case SHEET_CMD_BOTTOM_COLUMN:
        case SHEET_CMD_CLEAR_CONTENT:
        case SHEET_CMD_CLEAR_FORMAT:
        case SHEET_CMD_CLEAR_ALL:
        case SHEET_CMD_RECALL_LIST:
        case SHEET_CMD_RECALL_FILE:
        case SHEET_CMD_RECALL_MAT:
        case SHEET_CMD_RECALL_VCT:
        case SHEET_CMD_CSV_LOAD:
            return true;
        default:
            return false;
    }
}

// A contiguous range of codes plus two that lie apart from it. run_command tests this first
// because its switch has no cases for them.
bool stat_command_code(int32_t command) {
    return (command >= SHEET_CMD_STAT_FIRST && command <= SHEET_CMD_STAT_LAST) ||
           command == SHEET_CMD_STAT_A_BX || command == SHEET_CMD_STAT_AB_X;
}

// The commands of the cell loop.
void run_command(SheetView& view, int32_t command) {
    // Statistics commands return before the conversion is cleared, so a converted value stays
    // shown after them.
    if (stat_command_code(command)) {
        stat_command(view, command);
        return;
    }
    // Block and cursor are taken before the command runs, because forms and dialogs may move the
    // cursor or reset the view. The old position is compared at the end to see whether it moved.
    const SheetCellBlock block = block_of(view);
    const int16_t cursor_column = view.cursor_column;
    const int16_t cursor_row = view.cursor_row;
    if (command_changes_cells(command)) editor.convert_command = 0;
    switch (command) {
        case SHEET_CMD_NEW:
        case SHEET_CMD_OPEN:
        case SHEET_CMD_SAVE_AS:
            file_command(view, command);
            break;
        case SHEET_CMD_RECALC: {
            const int32_t code = sheet_recalc_forced();
            if (code != 0) (void)err_raise(code);
            break;
        }
        case SHEET_CMD_CUT:
        case SHEET_CMD_COPY:
            paste(view, command == SHEET_CMD_CUT ? 2 : 1);
            break;
        case SHEET_CMD_CELL:
            // CELL does nothing during a selection or on a cell whose flags are 0.
            if (!selecting(view) &&
                sheet_cell_flags(view.cursor_column, name(), view.cursor_row, 0, 1) != 0) {
                edit_cell(view, 0, SHEET_EDIT_KEY, true);
            }
            break;
        case SHEET_CMD_DELETE_ROW:
        case SHEET_CMD_DELETE_COLUMN:
        case SHEET_CMD_INSERT_ROW:
        case SHEET_CMD_INSERT_COLUMN:
            sheet_rowcol_command(command, block);
            sheet_view_select_end(view);
            break;
        case SHEET_CMD_DELETE_ALL:
            delete_all(view);
            break;
        case SHEET_CMD_GO:
            (void)sheet_goto_dialog(view, selecting(view) ? 1 : 0, 1);
            break;
        case SHEET_CMD_TOP_ROW:
        case SHEET_CMD_TOP_COLUMN:
        case SHEET_CMD_BOTTOM_ROW:
        case SHEET_CMD_BOTTOM_COLUMN:
            cursor_to(view, command);
            break;
        case SHEET_CMD_CLEAR_CONTENT:
        case SHEET_CMD_CLEAR_FORMAT:
        case SHEET_CMD_CLEAR_ALL:
            sheet_clear_command(command, block, selecting(view));
            break;
        case SHEET_CMD_SEQ: {
            const SheetCell first{view.cursor_column, view.cursor_row};
            const int r = sheet_sequence_form(first);
            // Only a result of 0 ends the bulk change; -1 resets the view, and any other result
            // leaves both alone.
            if (r == 0) sheet_bulk_end(0, true);
            if (r == -1) sheet_view_reset(view);
            break;
        }
        case SHEET_CMD_FILL: {
            // Filling shares the form of the store and recall commands and is told apart by its
            // target. The selection is ended whether the form was completed or left.
            CellRange range = range_of(block);
            if (sheet_store_recall_form(range, SHEET_TARGET_FILL, 0, nullptr) == 0) {
                sheet_bulk_end(0, false);
            }
            sheet_view_select_end(view);
            break;
        }
        case SHEET_CMD_SORT_ASC:
        case SHEET_CMD_SORT_DES:
            // The order of the two tests matters: without a selection sheet_bulk_begin is not
            // called, so no bulk change is left open. The sort's own result is passed to
            // sheet_bulk_end.
            if (selecting(view) && sheet_bulk_begin()) {
                sheet_bulk_end(sheet_sort_range(range_of(block), command == SHEET_CMD_SORT_DES),
                               true);
            }
            sheet_view_select_end(view);
            break;
        case SHEET_CMD_STORE_VAR:
        case SHEET_CMD_STORE_LIST:
        case SHEET_CMD_STORE_FILE:
        case SHEET_CMD_STORE_MAT:
        case SHEET_CMD_STORE_VCT: {
            CellRange range = range_of(block);
            // The form counts its targets from 1, so STORE_VAR gives 1. The subtraction relies on
            // the VAR, LIST, FILE and MAT codes being in the same order as the targets; VCT is
            // picked out by name.
            const int kind = command == SHEET_CMD_STORE_VCT ? SHEET_TARGET_VECTOR
                                                            : command - SHEET_CMD_STORE_VAR + 1;
            if (sheet_store_recall_form(range, kind, 1, nullptr) == -1) sheet_view_reset(view);
            sheet_view_select_end(view);
            break;
        }
        case SHEET_CMD_RECALL_LIST:
        case SHEET_CMD_RECALL_FILE:
        case SHEET_CMD_RECALL_MAT:
        case SHEET_CMD_RECALL_VCT: {
            CellRange range = range_of(block);
            // The same mapping for recall, but counted from the list target, as variables have no
            // recall command: RECALL_LIST gives SHEET_TARGET_LIST itself.
            const int kind = command == SHEET_CMD_RECALL_VCT
                                 ? SHEET_TARGET_VECTOR
                                 : command - SHEET_CMD_RECALL_LIST + SHEET_TARGET_LIST;
            // The third argument tells the directions apart, 0 here and 1 for storing. Only recall
            // changes cells, so only it ends a bulk change.
            const int r = sheet_store_recall_form(range, kind, 0, nullptr);
            if (r == 0) sheet_bulk_end(0, true);
            if (r == -1) sheet_view_reset(view);
            sheet_view_select_end(view);
            break;
        }
        case SHEET_CMD_CSV_LOAD:
            // A successful import starts from a fresh view; any other result keeps the cursor and
            // the selection.
            if (sheet_csv_import() == 0) {
                sheet_view_reset(view);
                sheet_view_select_end(view);
            }
            break;
        case SHEET_CMD_CSV_SAVE_AS:
            (void)sheet_csv_export();
            break;
        case SHEET_CMD_CSV_SET:
            (void)mated_csv_menu();
            break;
        // This command only reports its error; no file is touched.
        case SHEET_CMD_CSV_EXAM:
            (void)err_raise(kErrExam);
            break;
        case SHEET_CMD_CONDIT:
            // Leaving with -1 also returns the function keys to their base menu; the selection is
            // ended either way.
            if (sheet_condfmt_command(block) == -1) {
                sheet_view_reset(view);
                fkey_reset_to_base();
            }
            sheet_view_select_end(view);
            break;
        default:
            break;
    }
    // A command that left the cursor elsewhere (a form or a dialog left with QUIT, a new
    // sheet) ends the converted display as a cursor move does.
    if (view.cursor_column != cursor_column || view.cursor_row != cursor_row) {
        editor.convert_command = 0;
    }
}

// Each pass draws the status bar and the sheet, waits for one key and acts on it. Handlers change
// only the state, and the next pass shows it. The breaks below leave the switch, not the loop, so
// this function does not return.
void cell_loop() {
    SheetView& view = editor.view;
    for (;;) {
        // The header strips have their own loop, run before anything is drawn here. A result of -1
        // resets the view before the pass goes on.
        if (view.cursor_row == 0 || view.cursor_column == 0) {
            editor.convert_command = 0;
            if (sheet_header_loop(&editor.graph_shown, view, editor.indicators,
                                  &editor.start_failed) == -1) {
                sheet_view_reset(view);
            }
        }
        sheet_status_show(selecting(view) ? 1 : 0, editor.indicators, view);
        redraw(view);
        // Set on every pass, because the last key may have started or ended a selection.
        key_mask = selecting(view) ? kMaskSelecting : kMaskCells;
        const int16_t shift = editor.graph_shown != 0 ? kShiftWordGraph : kShiftWord;
        // The SHIFT family is rebuilt only when its word differs, so most passes leave the menu
        // untouched.
        if (fkey_family_word(FKEY_FAMILY_SHIFT) != shift)
            fkey_build_family(FKEY_FAMILY_SHIFT, shift);
        KeyCode key = 0;
        const int kind = key_wait_ex(&key, 0, nullptr, 0, 0);
        if (kind == 1) {
            // A typed character opens the edit with that character as its first key. During a
            // selection characters are dropped, as are the codes 0, 0x0D and 0x0E.
            if (!selecting(view) && key != 0 && key != 0x0D && key != 0x0E) {
                editor.convert_command = 0;
                edit_cell(view, 1, key, false);
            }
            continue;
        }
        // A non-zero return means the key needs no handling here; the next pass redraws and waits
        // again.
        if (key_inject_virtual(key) != 0) continue;
        switch (key) {
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                editor.convert_command = 0;
                cursor_step(view, key);
                break;
            case KEY_CTRL_CLIP:
                editor.convert_command = 0;
                sheet_view_select_start(view);
                break;
            case KEY_CTRL_EXIT:
                // EXIT only ends the selection: the cursor and a converted value stay.
                sheet_view_select_end(view);
                break;
            case KEY_CTRL_QUIT:
                sheet_view_reset(view);
                sheet_view_select_end(view);
                break;
            case KEY_CTRL_DEL:
                editor.convert_command = 0;
                sheet_delete_key(block_of(view), selecting(view));
                break;
            case KEY_CTRL_FORMAT:
                format_cells(block_of(view));
                break;
            case KEY_CTRL_SETUP: {
                // Cleared whether or not a setting was changed, since the changed flag is not read
                // afterwards.
                editor.convert_command = 0;
                int changed = 0;
                (void)setup_app_screen(FOLDER_SSHEET, &changed);
                break;
            }
            case KEY_CTRL_VWINDOW:
                disp_fill_content(COLOR_WHITE);
                // The conversion is dropped only when the screen returns 0.
                if (vwin_screen(VWIN_SCREEN_NORMAL) == 0) editor.convert_command = 0;
                break;
            case KEY_CTRL_XTT:
                // This key arrives as a control key, not as a character, so its character is
                // looked up and the edit started as for typing.
                if (!selecting(view)) {
                    editor.convert_command = 0;
                    edit_cell(view, 1, key_xthetat_char(), false);
                }
                break;
            case KEY_CTRL_SHIFT_FD:
            case KEY_CTRL_FD:
                // Only the key is remembered; the conversion itself happens when the next redraw
                // passes it to the drawing.
                editor.convert_command = key;
                break;
            case KEY_CMD_FMEM_LIST: {
                // The popup needs a line and a position to work with, but both are thrown away
                // here. Only its request to type the function token leads to an edit.
                uint8_t line[SHEET_TEXT_BUFFER] = {};
                int32_t at = 0;
                if (popup_fmem_guarded(3, line, &at, SHEET_TEXT_MAX) == kFmemTypeToken) {
                    editor.convert_command = 0;
                    // Paints over the popup before the edit line opens on the screen.
                    redraw(view);
                    edit_cell(view, 1, kTokenFn, false);
                }
                break;
            }
            case KEY_CTRL_GRAPH_TABLE:
                // Without a graph shown the key does nothing.
                if (editor.graph_shown != 0) stat_command(view, 0);
                break;
            default:
                // Tested before the general command range, so a code that lies in both counts as a
                // conversion. The conversion keys must stay contiguous for this test to hold.
                if (key >= KEY_CMD_DMS && key <= KEY_CMD_EXP_STEP_UP) {
                    editor.convert_command = key;
                } else if (key > 0 && key < KEY_CTRL_FIRST) {
                    run_command(view, key);
                }
                break;
        }
    }
}

}  // namespace

namespace {

// The status bar's condition icon: a label picture of our own, right-aligned in the bar clear
// of the busy indicator.
constexpr int32_t kCondIconWidth = 36;
constexpr int32_t kCondIconHeight = 22;
constexpr int16_t kCondIconMargin = 26;
constexpr int kCondIconSlot = 1;
constexpr int16_t kIconRightAligned = 2;

const uint8_t* condition_icon() {
    // Two pixels share a byte: 36 / 2 * 22 = 396 bytes, so the width must stay even. The buffer is
    // static because the icon entry is given a pointer to it, which must stay valid after the
    // return.
    static uint8_t picture[kCondIconWidth / 2 * kCondIconHeight];
    static bool drawn = false;
    // The picture does not depend on the sheet, so it is drawn on first use and then reused.
    if (!drawn) {
        status_label_icon_draw(picture, kCondIconWidth, kCondIconHeight, "Cond", COLOR_BLUE);
        drawn = true;
    }
    return picture;
}

}  // namespace

void sheet_status_show(int mode, uint32_t indicators, const SheetView& view) {
    // A blank keeps the name apart from the indicator plate before it.
    uint8_t text[16] = {' '};
    // The copy starts after the blank, so the name array may take at most 15 bytes. The rest of
    // the buffer is zero.
    std::memcpy(text + 1, sheet_current.name, sizeof sheet_current.name);
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    sheet_view_range(view, c0, r0, c1, r1);
    // Mode 0 means no selection, so the check covers the first cell of the range alone.
    if (mode == 0) c1 = c0, r1 = r0;
    bool conditioned = false;
    // Starting at 1 skips the header strips: a range that is only row 0 runs from 1 to 0, so no
    // cell is tested and no icon is shown. The search stops at the first cell with a condition.
    for (int c = std::max(c0, 1); c <= c1 && !conditioned; ++c) {
        // Asking for the whole column first saves a lookup for each of its rows, which matters
        // because this runs on every pass of cell_loop.
        if (sheet_cond_column_used(c) == 0) continue;
        for (int r = std::max(r0, 1); r <= r1 && !conditioned; ++r) {
            conditioned = sheet_cond_cell_used(c, r, name()) != 0;
        }
    }
    // The slot is written in both cases; an empty entry takes the icon away when the cursor leaves
    // a conditioned cell.
    status_user_icons[kCondIconSlot] =
        conditioned ? StatusUserIcon{kCondIconWidth, kCondIconHeight, condition_icon(),
                                     kIconRightAligned, kCondIconMargin}
                    : StatusUserIcon{};
    status_set_indicators(indicators);
    (void)status_show_text_coloured(text, COLOR_BLACK);
}

void sheet_app_exit() {
    sgraph_temp_clear_all();
    sgraph_sheet_graph_lists_delete();
}

void sheet_app_entry(int mode, uint16_t option) {
    (void)mode;
    (void)option;
    // The editor's state outlives a session, so the entry puts stores, menus and flags back to
    // their start values before anything is drawn. The menu stacks are emptied before the sheet's
    // menus are registered.
    sheet_cond_store_clear(sheet_cond_store());
    graph_work_areas_take();
    sheet_current.conds_in_use = 0;
    sheet_current.attrs_in_use = 0;
    fkey_clear_menu_stack();
    fkey_clear_base_stack();
    sheet_menus_register(editor.menus);
    int code = 0;
    const int chosen = sheet_start_select(&code);
    sheet_attrs_reset();
    // Loaded only if the selection both returned 0 and left no error. A failure does not end the
    // application: the code is kept and the editor still opens.
    if (chosen == 0 && code == 0) code = load_current();
    editor.start_failed = code;
    editor.graph_shown = 0;
    editor.convert_command = 0;
    sheet_view_init(editor.view);
    const KeyWaitHooks& hooks = key_queue_hooks();
    // With no hook set the application counts as running on its own; otherwise the hook decides.
    const bool own = hooks.current_is == nullptr || hooks.current_is(FOLDER_SSHEET) != 0;
    editor.indicators = own ? kIndicatorsOwn : kIndicatorsHosted;
    status_clear_text(1);
    // The sheet is drawn before an error is raised, so the message appears over the sheet and not
    // over the previous screen.
    redraw(editor.view);
    if (code != 0) {
        sheet_status_show(0, editor.indicators, editor.view);
        (void)err_raise(code);
    }
    cell_loop();
}

// The editor's header loop and paste loop (see sheet_app.h).
#include <algorithm>
#include <cstring>

#include "apps/sheet/sheet_app.h"
#include "apps/sheet/sheet_commands.h"
#include "apps/sheet/sheet_condfmt_dialog.h"
#include "apps/sheet/sheet_menus.h"
#include "apps/sheet/sheet_range.h"
#include "apps/sheet/sheet_screen.h"
#include "apps/sheet/sheet_stat_link.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "eval/sheet/sheet_transfer.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/setup_screen.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

// Runs two key loops: one while the cursor stands on the row numbers or column letters, one while
// a cut or copied block is being placed. Both work on the caller's SheetView, where cursor column
// 0 means the row numbers, cursor row 0 the column letters, and both 0 the corner. The header loop
// redraws, waits for a key, then moves the cursor or runs a command over the block that
// header_block derives. Cut and copy nest the paste loop, which has its own menu. A result of -1
// passes QUIT outward through both loops.
constexpr int16_t kLabelPaste = 258;  // "PASTE"
// The kinds of source sheet_paste_loop takes: the whole lines under the header cursor, or the
// range selected in the view.
constexpr int kPasteWholeLines = 2;
constexpr int kPasteRange = 3;

// Registration takes the address of each menu, so they live in static storage; sheet_header_loop
// refills them on every entry.
FkeyMenu header_menus[SHEET_HEADER_MENU_COUNT];
constexpr FkeyMenu kPasteMenu = {{{kLabelPaste, FKEY_KIND_CONTROL, SHEET_CMD_PASTE}}};

void draw(const SheetView& view) {
    disp_fill_content(COLOR_WHITE);
    sheet_screen_draw(view, nullptr, 0, 1, nullptr);
    fkey_draw_bar();
}

// The block of whole rows or columns (or the whole sheet) the header cursor stands for.
SheetCellBlock header_block(const SheetView& view) {
    // Without a selection the block is the single line under the cursor. With one it runs from
    // anchor to end in either direction: anchor row 7 and end row 5 give rows 5 to 7 over every
    // column. On the corner neither branch below applies, so the full-sheet bounds stay.
    const bool sel = view.selected != 0;
    SheetCellBlock b{1, 1, SHEET_COLUMNS, SHEET_ROWS};
    if (view.cursor_column == 0 && view.cursor_row != 0) {
        const int16_t a = sel ? view.anchor_row : view.cursor_row;
        const int16_t e = sel ? view.end_row : view.cursor_row;
        b.first_row = std::min(a, e);
        b.last_row = std::max(a, e);
    } else if (view.cursor_row == 0 && view.cursor_column != 0) {
        const int16_t a = sel ? view.anchor_column : view.cursor_column;
        const int16_t e = sel ? view.end_column : view.cursor_column;
        b.first_column = std::min(a, e);
        b.last_column = std::max(a, e);
    }
    return b;
}

bool on_corner(const SheetView& view) {
    return view.cursor_column == 0 && view.cursor_row == 0;
}

// Whole columns take a quicker path that drops their records. Rows, the corner and a format-only
// clear go to sheet_clear_command with the command unchanged.
void clear_whole(int32_t command, const SheetView& view) {
    const SheetCellBlock b = header_block(view);
    if (view.cursor_row == 0 && view.cursor_column != 0 && command != SHEET_CMD_CLEAR_FORMAT) {
        // Whole columns: their records go at once.
        if (!sheet_bulk_begin()) return;
        // The second argument is a count, not an end: columns 2 to 4 give 4 - 2 + 1 = 3, starting
        // at 2. The records may be touched only between sheet_bulk_begin and sheet_bulk_end; a
        // refused begin leaves the sheet as it was.
        sheet_columns_clear(sheet_current.name, b.last_column - b.first_column + 1, b.first_column);
        sheet_bulk_end(0, command == SHEET_CMD_CLEAR_CONTENT);
        if (command == SHEET_CMD_CLEAR_CONTENT) return;
        // Clear-all has dropped the records by now, so only the format clear is left for
        // sheet_clear_command.
        command = SHEET_CMD_CLEAR_FORMAT;
    }
    sheet_clear_command(command, b, true);
}

// Moves the header cursor; 0 when it stepped back onto the grid.
int header_step(SheetView& view, KeyCode key) {
    // A selection keeps the cursor on its own strip: the steps to the corner or onto the grid are
    // taken only without one, so a selected block is always made of rows alone or columns alone.
    const bool sel = view.selected != 0;
    const bool letters = view.cursor_row == 0 && view.cursor_column != 0;
    const bool numbers = view.cursor_column == 0 && view.cursor_row != 0;
    // For example, from column 3 of the letters (row 0), DOWN without a selection gives column 3,
    // row 1, a grid cell, and the function returns 0. From the corner, DOWN gives column 0, row 1,
    // which is still a header position, so it returns 1.
    switch (key) {
        case KEY_CTRL_UP:
            if (numbers && view.cursor_row > 1)
                --view.cursor_row;
            else if (numbers && !sel)
                view.cursor_row = 0;
            break;
        case KEY_CTRL_DOWN:
            if (numbers && view.cursor_row < SHEET_ROWS)
                ++view.cursor_row;
            else if (letters && !sel)
                view.cursor_row = 1;
            else if (on_corner(view))
                view.cursor_row = 1;
            break;
        case KEY_CTRL_LEFT:
            if (letters && view.cursor_column > 1)
                --view.cursor_column;
            else if (letters && !sel)
                view.cursor_column = 0;
            break;
        case KEY_CTRL_RIGHT:
            if (letters && view.cursor_column < SHEET_COLUMNS)
                ++view.cursor_column;
            else if (numbers && !sel)
                view.cursor_column = 1;
            else if (on_corner(view))
                view.cursor_column = 1;
            break;
        default:
            break;
    }
    // The anchor stays put and the end follows the cursor, which is how the arrow keys stretch or
    // shrink the selection.
    if (sel) {
        view.end_column = view.cursor_column;
        view.end_row = view.cursor_row;
    }
    sheet_view_follow(view);
    return view.cursor_column >= 1 && view.cursor_row >= 1 ? 0 : 1;
}

// A statistics command (0: the graph/text key) over the whole rows or columns.
int header_stat_command(SheetView& view, int32_t command, int* graph_shown) {
    const SheetCellBlock b = header_block(view);
    const CellRange block{static_cast<uint16_t>(b.first_column), static_cast<uint16_t>(b.first_row),
                          static_cast<uint16_t>(b.last_column), static_cast<uint16_t>(b.last_row)};
    // Command 0 and the corner pass no block at all, so the whole-sheet bounds header_block gives
    // for the corner never reach the statistics.
    const bool some = !on_corner(view) && command != 0;
    return sheet_stat_command(command, some ? &block : nullptr, graph_shown, 1) == SHEET_STAT_QUIT
               ? -1
               : 0;
}

}  // namespace

// Returns 0 when the cursor steps onto a grid cell, with the view already holding that cell, and
// -1 on QUIT, whether pressed here or reported by a nested command. The cursor is expected on a
// strip or the corner at entry.
int sheet_header_loop(int* graph_shown, SheetView& view, uint32_t indicators, int* start_failed) {
    // Declared ahead of the registrations because they take over application menu ids 0 to 10,
    // which this object covers for the length of the loop.
    const FkeyMenusKept menus_kept(0, SHEET_HEADER_MENU_COUNT - 1, FkeyKept::app_menus);
    sheet_header_menus_fill(header_menus);
    for (int id = 0; id < SHEET_HEADER_MENU_COUNT; ++id) fkey_register_menu(id, &header_menus[id]);
    // Holds the menu whose level is open now. Exactly one level is open during the loop, so a
    // change of menu closes the old one before opening the new, and the close after the loop
    // balances the last open.
    int32_t base = on_corner(view) ? SHEET_HEADER_CORNER_MENU : 0;
    fkey_open_level(base);
    int result = 0;
    for (;;) {
        const int32_t wanted = on_corner(view) ? SHEET_HEADER_CORNER_MENU : 0;
        if (wanted != base) {
            fkey_close_level();
            fkey_open_level(wanted);
            base = wanted;
        }
        sheet_status_show(view.selected != 0 ? 1 : 0, indicators, view);
        draw(view);
        KeyCode key = 0;
        // A return of 1 brings no key to handle; starting the pass again redraws the screen before
        // the next wait.
        if (key_wait_ex(&key, 0, nullptr, 0, 0) == 1) continue;
        if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN || key == KEY_CTRL_LEFT ||
            key == KEY_CTRL_RIGHT) {
            if (header_step(view, key) == 0) {
                result = 0;
                break;
            }
            continue;
        }
        if (key == KEY_CTRL_QUIT) {
            result = -1;
            break;
        }
        switch (key) {
            case KEY_CTRL_CLIP:
                if (!on_corner(view)) sheet_view_select_start(view);
                break;
            case KEY_CTRL_EXIT:
                // EXIT drops the selection but does not leave the loop; that takes a step onto the
                // grid or a QUIT.
                sheet_view_select_end(view);
                break;
            case KEY_CTRL_FORMAT:
                // A start that failed blocks formatting with a memory error instead of running the
                // command.
                if (*start_failed != 0) {
                    (void)err_raise(CALC_ERR_MEMORY);
                } else {
                    sheet_format_command(header_block(view));
                }
                break;
            case KEY_CTRL_SETUP: {
                // The flag is not looked at, since the next pass redraws everything anyway.
                int changed = 0;
                (void)setup_app_screen(FOLDER_SSHEET, &changed);
                break;
            }
            case KEY_CTRL_VWINDOW:
                disp_fill_content(COLOR_WHITE);
                (void)vwin_screen(VWIN_SCREEN_NORMAL);
                break;
            case SHEET_CMD_CUT:
            case SHEET_CMD_COPY: {
                int error = 0;
                // The kind decides where the paste loop reads its source: the view's selection, or
                // the line under the cursor.
                const int kind = view.selected != 0 ? kPasteRange : kPasteWholeLines;
                // Mode 2 moves and mode 1 copies. Of the paste loop's results only -1 matters
                // here; after -2 or -12 the header loop carries on.
                if (sheet_paste_loop(kind, view, key == SHEET_CMD_CUT ? 2 : 1, &error) == -1) {
                    result = -1;
                }
                sheet_view_select_end(view);
                break;
            }
            case SHEET_CMD_SORT_ASC:
            case SHEET_CMD_SORT_DES: {
                const SheetCellBlock b = header_block(view);
                // A sort needs a single line. One row has equal first and last rows and passes,
                // while two rows, or the whole sheet from the corner, span both ways and are
                // refused.
                if (b.first_column != b.last_column && b.first_row != b.last_row) {
                    (void)err_raise(CALC_ERR_RANGE);
                } else if (!on_corner(view) && sheet_bulk_begin()) {
                    const CellRange r{
                        static_cast<uint16_t>(b.first_column), static_cast<uint16_t>(b.first_row),
                        static_cast<uint16_t>(b.last_column), static_cast<uint16_t>(b.last_row)};
                    // The sort runs first, as the argument, and its code is handed to
                    // sheet_bulk_end, so the bulk change is closed whether or not the sort
                    // succeeded.
                    sheet_bulk_end(sheet_sort_range(r, key == SHEET_CMD_SORT_DES), true);
                }
                sheet_view_select_end(view);
                break;
            }
            case SHEET_CMD_HEADER_DELETE:
            case SHEET_CMD_HEADER_INSERT: {
                // The header menu has one delete and one insert command for both strips; the strip
                // under the cursor turns them into the row or column command.
                const bool rows = view.cursor_column == 0;
                const bool del = key == SHEET_CMD_HEADER_DELETE;
                const int32_t command =
                    rows ? (del ? SHEET_CMD_DELETE_ROW : SHEET_CMD_INSERT_ROW)
                         : (del ? SHEET_CMD_DELETE_COLUMN : SHEET_CMD_INSERT_COLUMN);
                if (!on_corner(view)) sheet_rowcol_command(command, header_block(view));
                sheet_view_select_end(view);
                break;
            }
            case SHEET_CMD_CLEAR_CONTENT:
            case SHEET_CMD_CLEAR_FORMAT:
            case SHEET_CMD_CLEAR_ALL:
                clear_whole(key, view);
                sheet_view_select_end(view);
                break;
            case SHEET_CMD_CONDIT:
                if (!on_corner(view) && sheet_condfmt_command(header_block(view)) == -1) {
                    result = -1;
                }
                sheet_view_select_end(view);
                break;
            case KEY_CTRL_GRAPH_TABLE:
                // Command 0 stands for the graph/text key, which does nothing until a graph has
                // been shown.
                if (*graph_shown != 0) result = header_stat_command(view, 0, graph_shown);
                break;
            default:
                // The statistics commands are not one run: 28 to 45 are contiguous, but 56 and 57
                // lie apart and must be tested by themselves.
                if ((key >= SHEET_CMD_STAT_FIRST && key <= SHEET_CMD_STAT_LAST) ||
                    key == SHEET_CMD_STAT_A_BX || key == SHEET_CMD_STAT_AB_X) {
                    result = header_stat_command(view, key, graph_shown);
                }
                break;
        }
        if (result == -1) break;
    }
    fkey_close_level();
    return result;
}

// Returns -2 on EXIT, -1 on QUIT, and -12 after a cut has been pasted or when the bulk change
// could not begin. The last paste's code is left in error. For whole lines the cursor must be on a
// strip or the corner at entry, because header_block reads the source from it.
int sheet_paste_loop(int kind, SheetView& view, int mode, int* error) {
    *error = 0;
    // The source block, ordered.
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    if (kind == kPasteWholeLines) {
        const SheetCellBlock b = header_block(view);
        c0 = b.first_column, r0 = b.first_row, c1 = b.last_column, r1 = b.last_row;
    } else {
        sheet_view_range(view, c0, r0, c1, r1);
    }
    // Fixed once, before the cursor moves. For whole rows the target column is pinned, for whole
    // columns the target row, and from the corner both are.
    const bool whole_rows = kind == kPasteWholeLines && view.cursor_column == 0;
    const bool whole_columns = kind == kPasteWholeLines && view.cursor_row == 0;
    const FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
    fkey_register_menu(0, &kPasteMenu);
    fkey_open_level(0);
    // Must come after the source block has been read, since the block is taken from the selection
    // this ends.
    sheet_view_select_end(view);
    const int width = c1 - c0 + 1;
    const int height = r1 - r0 + 1;
    int result = -2;
    for (;;) {
        // A header position of 0 is not a cell, so the target starts at 1 in that direction.
        const int dc = whole_rows ? 1 : std::max<int>(view.cursor_column, 1);
        const int dr = whole_columns ? 1 : std::max<int>(view.cursor_row, 1);
        view.block_first_column = static_cast<int16_t>(dc);
        view.block_first_row = static_cast<int16_t>(dr);
        // Only the drawn outline is clipped to the sheet. With 26 columns, a block 3 wide at
        // column 25 would end at 27 and is drawn to 26; pasting it there is refused further down.
        view.block_last_column = static_cast<int16_t>(std::min(dc + width - 1, SHEET_COLUMNS));
        view.block_last_row = static_cast<int16_t>(std::min(dr + height - 1, SHEET_ROWS));
        view.block_shown = 1;
        draw(view);
        KeyCode key = 0;
        if (key_wait(&key) == 1) continue;
        if (key == KEY_CTRL_EXIT) {
            result = -2;
            break;
        }
        if (key == KEY_CTRL_QUIT) {
            result = -1;
            break;
        }
        // Whole lines keep 0 as their pinned coordinate; otherwise the cursor may not go below 1
        // and so stays on the grid.
        const int16_t low_column = whole_rows ? 0 : 1;
        const int16_t low_row = whole_columns ? 0 : 1;
        if (key == KEY_CTRL_UP && view.cursor_row > low_row) --view.cursor_row;
        if (key == KEY_CTRL_DOWN && view.cursor_row < SHEET_ROWS) ++view.cursor_row;
        if (key == KEY_CTRL_LEFT && view.cursor_column > low_column) --view.cursor_column;
        if (key == KEY_CTRL_RIGHT && view.cursor_column < SHEET_COLUMNS) ++view.cursor_column;
        if (whole_rows) view.cursor_column = 0;
        if (whole_columns) view.cursor_row = 0;
        sheet_view_follow(view);
        // Arrow keys take effect on the next pass, when the target is worked out again. PASTE does
        // not move the cursor, so the target computed above is still the one on screen.
        if (key != SHEET_CMD_PASTE) continue;
        if (!sheet_bulk_begin()) {
            result = -12;
            break;
        }
        // The bulk change has already begun, so this path has to end the backup before going on.
        // The loop then continues, letting the user pick a place where the block fits.
        if (dc + width - 1 > SHEET_COLUMNS || dr + height - 1 > SHEET_ROWS) {
            (void)sheet_backup_end(sheet_current.name, 0);
            *error = CALC_ERR_RANGE;
            (void)err_raise(CALC_ERR_RANGE);
            continue;
        }
        const SheetCell first{static_cast<int16_t>(c0), static_cast<int16_t>(r0)};
        const SheetCell last{static_cast<int16_t>(c1), static_cast<int16_t>(r1)};
        const SheetCell to{static_cast<int16_t>(dc), static_cast<int16_t>(dr)};
        const int code = sheet_block_transfer(
            to, first, first, last, 0, mode == 2 ? SHEET_TRANSFER_MOVE : SHEET_TRANSFER_COPY);
        *error = code;
        sheet_bulk_end(code, true);
        // A cut is pasted once, and the loop ends even if the transfer gave an error code. A copy
        // stays in the loop with its source coordinates unchanged, so it can be pasted again
        // elsewhere.
        if (mode == 2) {
            result = -12;
            break;
        }
    }
    // Every way out passes here, so the outline is gone and the menu level closed before the
    // caller draws again.
    view.block_shown = 0;
    fkey_close_level();
    return result;
}

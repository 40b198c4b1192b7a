// The editor's bulk edits (see sheet_commands.h).
#include "apps/sheet/sheet_commands.h"

#include "apps/sheet/sheet_menus.h"
#include "base/busy.h"
#include "eval/sheet/sheet_recalc.h"
#include "eval/sheet/sheet_rowcol.h"
#include "eval/sheet/sheet_transfer.h"
#include "storage/sheet/sheet_cond_record.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "sysui/error_box.h"
#include "sysui/style_popup.h"

namespace {

const char* name() {
    return sheet_current.name;
}

// Both ends count, so rows 3 to 5 give 3.
int count_of(int first, int last) {
    return last - first + 1;
}

// Conditional formats and attribute bytes of the block back to none and 0xF0.
int clear_formats(const SheetCellBlock& b) {
    for (int c = b.first_column; c <= b.last_column; ++c) {
        // Looked up once per column, so a column without conditions skips the store search for
        // each of its rows; the attribute bytes are reset either way.
        const bool conditions = sheet_cond_column_used(c) != 0;
        for (int r = b.first_row; r <= b.last_row; ++r) {
            if (conditions) {
                (void)sheet_cell_texts_delete(&sheet_cond_store(), name(), c, r, 1,
                                              SHEET_FLAG_COND);
            }
            sheet_attr_set(c, r, SHEET_ATTR_DEFAULT);
        }
    }
    return 0;
}

// A Break can only come from the selecting path. It leaves the columns before it already cleared,
// so the caller must pass the code to sheet_bulk_end, which puts the backup back and also resets
// the busy state armed here.
int clear_contents(const SheetCellBlock& b, bool selecting) {
    if (!selecting) {
        sheet_cells_clear_content(b.first_column, b.first_row, b.last_column, b.last_row);
        return 0;
    }
    busy_arm_break();
    busy_show_first_frame();
    // One column per call, so that Break is noticed between columns.
    for (int c = b.first_column; c <= b.last_column; ++c) {
        if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
        sheet_cells_clear_content(c, b.first_row, c, b.last_row);
    }
    return 0;
}

}  // namespace

// On false the edit must not start, and sheet_bulk_end is not to be called; on true each path has
// to reach sheet_bulk_end, which deletes the backup.
bool sheet_bulk_begin() {
    if (sheet_backup_begin(name()) == 0) return true;
    (void)err_raise(CALC_ERR_MEMORY);
    return false;
}

void sheet_backup_restore(const char* sheet) {
    // The backup goes back for every code here, not only for Break and Memory.
    (void)sheet_backup_end(sheet, CALC_ERR_MEMORY);
}

void sheet_bulk_end(int code, bool recalc) {
    // Comes before the error boxes and before the recalculation, so neither starts with the busy
    // state of the edit.
    busy_state_reset();
    if (code != 0) {
        (void)sheet_backup_end(name(), code);
        (void)err_raise(code);
    } else if (recalc) {
        // Any error here puts the backup back, whereas a code from the edit itself leaves that
        // choice to sheet_backup_end.
        const int32_t result = sheet_recalc_after_edit();
        if (result != 0) {
            sheet_backup_restore(name());
            (void)err_raise(result);
        }
    }
    // A store no larger than its head holds no conditions. The test comes after a possible
    // restore, so it sees the store as it finally stands.
    if (sheet_cond_store().used <= SHEET_HEAD_SIZE) sheet_current.conds_in_use = 0;
    (void)sheet_backup_end(name(), 0);
}

void sheet_rowcol_command(int32_t command, const SheetCellBlock& b) {
    if (!sheet_bulk_begin()) return;
    int code = 0;
    switch (command) {
        case SHEET_CMD_DELETE_ROW:
            code = sheet_delete_rows(b.first_row, count_of(b.first_row, b.last_row));
            break;
        case SHEET_CMD_DELETE_COLUMN:
            code = sheet_delete_columns(b.first_column, count_of(b.first_column, b.last_column));
            break;
        case SHEET_CMD_INSERT_ROW:
            code = sheet_insert_rows(b.first_row, count_of(b.first_row, b.last_row));
            break;
        // Each command code other than the three above inserts columns, so callers must pass only
        // the four row and column commands.
        default:
            code = sheet_insert_columns(b.first_column, count_of(b.first_column, b.last_column));
            break;
    }
    // The commands end with the recalculation after a bulk edit themselves.
    sheet_bulk_end(code, false);
}

// Each part is skipped only for the command that names the other one, so CLEAR ALL passes both
// tests. Formats stay untouched once the contents were broken off.
void sheet_clear_command(int32_t command, const SheetCellBlock& b, bool selecting) {
    if (!sheet_bulk_begin()) return;
    int code = 0;
    if (command != SHEET_CMD_CLEAR_FORMAT) code = clear_contents(b, selecting);
    if (code == 0 && command != SHEET_CMD_CLEAR_CONTENT) code = clear_formats(b);
    sheet_bulk_end(code, true);
}

void sheet_delete_key(const SheetCellBlock& b, bool selecting) {
    if (!sheet_bulk_begin()) return;
    if (!selecting) {
        sheet_cells_clear_content(b.first_column, b.first_row, b.first_column, b.first_row);
    }
    sheet_bulk_end(0, true);
}

void sheet_format_command(const SheetCellBlock& block) {
    SheetFormat format = sheet_format_common(block);
    StyleItem items[3] = {
        {STYLE_ITEM_CHAR_COLOR, static_cast<uint16_t>(format.text), 0},
        {STYLE_ITEM_AREA_COLOR, static_cast<uint16_t>(format.back), 0},
        {STYLE_ITEM_PAINT_STYLE, static_cast<uint16_t>(format.style), 0},
    };
    // A zero return writes no cell. Otherwise the values are read back by position, so the order
    // of items must match the three fields below.
    if (popup_style_settings(items, 3) != 0) {
        format.text = items[0].value & 0xFF;
        format.back = items[1].value & 0xFF;
        format.style = items[2].value & 0xFF;
        sheet_format_apply(block, format);
    }
    sheet_current.attrs_in_use = 1;
    const int code = sheet_attr_save();
    if (code != 0) (void)err_raise(code);
}

// The range commands' forms (see sheet_forms.h).
#include "apps/sheet/sheet_forms.h"

#include <algorithm>
#include <cstring>

#include "apps/sheet/sheet_edit.h"
#include "apps/sheet/sheet_view.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/token_text.h"
#include "eval/eval_hooks.h"
#include "eval/sheet/sheet_eval.h"
#include "storage/alpha.h"
#include "storage/list_items.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// A line: its label from column 0, ":" at column 10, the value from column 11 to the edge.
constexpr int32_t kColonColumn = 10;
// Also handed to sheet_line_edit as its left edge, so a line is typed exactly where draw_form
// shows its value.
constexpr int32_t kValueColumn = 11;
constexpr int32_t kTextLimit = SHEET_TEXT_MAX;
// The command code that kFormMenu's only entry carries; form_loop compares the key with it and
// treats it like EXE.
constexpr int32_t kRunCommand = 1;
constexpr int16_t kLabelExe = 388;
constexpr int kTextGridCursor = 4;
constexpr int kCommandModeStore = 4;
// Ends in 0 because sheet_sequence_form copies it with strcpy as the start of the command it
// builds.
constexpr uint8_t kSeqToken[] = {0x7F, 0x2C, 0};
constexpr int32_t kMsgSequence = 632;
constexpr int32_t kMsgCellRange = 1323;
constexpr int32_t kMsgCell = 1322;
constexpr int32_t kMsgFirstCell = 1324;
// In line order: the first five label the command's arguments, the last the cell where the result
// starts.
constexpr int32_t kSeqLabels[6] = {1316, 1317, 1318, 1319, 1320, 1321};
constexpr FkeyMenu kFormMenu = {{{kLabelExe, FKEY_KIND_CONTROL, kRunCommand}}};

// Input kinds of a form line.
enum InputKind {
    IN_RANGE = 1,
    IN_CELL = 2,
    IN_VARIABLE = 3,
    IN_LETTER = 4,
    IN_LIST = 5,
    IN_FILE = 6,
    // The one kind for which check accepts any text, an empty one included; the commands refuse an
    // empty formula themselves.
    IN_FORMULA = 7,
};

// One line of a form. text holds a zero-terminated token string, and the address of kind is the
// context that check_line reads, so the lines must outlive the edit.
struct FormLine {
    int32_t label;
    int kind;
    uint8_t text[SHEET_TEXT_BUFFER];
};

// One target of the store or recall form: kind is matched against the caller's kind, title and
// label are message numbers, and input is the InputKind that check applies to the typed target.
struct TargetRow {
    int kind;
    int32_t title;
    int32_t label;
    int input;
};
// Kind 5 has no row here and kind 1 none in kRecall; for such a pair target_row answers null and
// the form ends with -2 without being drawn.
constexpr TargetRow kStore[] = {{1, 635, 1325, IN_VARIABLE},
                                {2, 636, 1326, IN_LIST},
                                {3, 637, 1327, IN_FILE},
                                {4, 638, 1328, IN_LETTER},
                                {6, 2247, 2248, IN_LETTER}};
constexpr TargetRow kRecall[] = {{2, 639, 1326, IN_LIST},
                                 {3, 640, 1327, IN_FILE},
                                 {4, 641, 1328, IN_LETTER},
                                 {5, 633, 1329, IN_FORMULA},
                                 {6, 2249, 2248, IN_LETTER}};

const TargetRow* target_row(int kind, int mode) {
    const TargetRow* rows = mode == 1 ? kStore : kRecall;
    // The bound is the length of both tables, so a row added to either one needs this count and
    // the other table looked at too.
    for (int i = 0; i < 5; ++i) {
        if (rows[i].kind == kind) return &rows[i];
    }
    return nullptr;
}

// The title takes row 0 and line i row i + 1; form_loop relies on this when it opens the editor at
// row selected + 1.
void draw_form(int32_t title, const FormLine* lines, int count, int selected) {
    static constexpr uint8_t kColon[] = ":";
    disp_fill_content(COLOR_WHITE);
    text_cursor_hide();
    sheet_print_message(title, 0, 0, false, COLOR_BLUE);
    for (int i = 0; i < count; ++i) {
        sheet_print_message(lines[i].label, 0, i + 1, i == selected);
        text_locate(kColonColumn, i + 1);
        text_print_black(kColon);
        uint8_t shown[2 * TEXT_COLUMNS + 2] = {};
        // The text may be longer than the line, so only what fits between the value column and the
        // right edge is converted to display text.
        tok_string_to_text_fit(shown, lines[i].text, TEXT_COLUMNS - kValueColumn);
        text_locate(kValueColumn, i + 1);
        text_print_black(shown);
    }
    fkey_draw_bar();
}

// Reads a plain decimal number. value is meaningful only when the answer is true, as a refused
// text leaves it at 0 or at the digits read so far.
bool digits_only(const uint8_t* t, int& value) {
    if (t[0] == 0) return false;
    value = 0;
    for (const uint8_t* p = t; *p != 0; ++p) {
        // The size test comes before the multiplication, which keeps value from overflowing: after
        // "999" a fourth digit still goes in and gives 9999, while a fifth is refused. Leading
        // zeros pass, so "007" is 7.
        if (*p < '0' || *p > '9' || value > 999) return false;
        value = value * 10 + (*p - '0');
    }
    return true;
}

// 0 when the text suits the line's kind, else the error code to show.
int check(int kind, const uint8_t* t) {
    CellRange r{};
    int n = 0;
    switch (kind) {
        case IN_RANGE:
            return sheet_range_text_parse(t, r) ? 0 : int{CALC_ERR_SYNTAX};
        case IN_CELL:
            // Compares corners, not spelling, so "A1:A1" passes as a single cell just as "A1"
            // does, while "A1:A2" is a syntax error.
            return sheet_range_text_parse(t, r) && r.first_column == r.last_column &&
                           r.first_row == r.last_row
                       ? 0
                       : int{CALC_ERR_SYNTAX};
        case IN_VARIABLE:
            // Exactly one byte is wanted. An empty text fails too, since its 0 byte is neither a
            // letter nor one of the two extra codes.
            return t[1] == 0 && ((t[0] >= 'A' && t[0] <= 'Z') || t[0] == ALPHA_CODE_R ||
                                 t[0] == ALPHA_CODE_THETA)
                       ? 0
                       : int{CALC_ERR_SYNTAX};
        case IN_LETTER:
            return t[1] == 0 && t[0] >= 'A' && t[0] <= 'Z' ? 0 : int{CALC_ERR_SYNTAX};
        case IN_LIST:
        case IN_FILE:
            if (!digits_only(t, n)) return CALC_ERR_SYNTAX;
            // Text that is no number was a syntax error above; a number out of range is a domain
            // error. List "26" passes and "27" does not, file "6" passes and "7" does not.
            return n >= 1 && n <= (kind == IN_LIST ? 26 : 6) ? 0 : int{CALC_ERR_DOMAIN};
        default:
            return 0;
    }
}

// Fits check to the SheetLineCheck signature: the context points to the line's kind, and the
// buffer is only read, never rewritten.
int check_line(uint8_t* buffer, const void* context) {
    return check(*static_cast<const int*>(context), buffer);
}

// The form's key loop, from the line `selected`: run(lines) is called on EXE or F1 and answers 0
// (done) or 1 (stay).
template <typename Run>
int form_loop(int32_t title, FormLine* lines, int count, Run run, int selected = 0) {
    const FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
    fkey_register_menu(0, &kFormMenu);
    // Paired with the single fkey_close_level after the loop, so the loop must be left by break,
    // not by return.
    fkey_open_level(0);
    int result = -2;
    for (;;) {
        // The whole form is drawn again on each pass, which shows a moved selection or stored text
        // and restores the screen after an error box.
        draw_form(title, lines, count, selected);
        KeyCode key = 0;
        const int kind = key_wait(&key);
        KeyCode first = 0;
        bool edit = false;
        if (kind == 1) {
            first = key;
            // Characters 0x0D and 0x0E open no edit, just as sheet_line_edit ignores them while
            // typing.
            edit = key != 0x0D && key != 0x0E;
        } else if (key == KEY_CTRL_RIGHT) {
            // first stays 0, so the line is edited as it stands; a typed character instead starts
            // the line anew.
            edit = true;
        } else if (key == KEY_CTRL_XTT) {
            first = key_xthetat_char();
            edit = true;
        } else if (key == KEY_CTRL_UP) {
            selected = selected == 0 ? count - 1 : selected - 1;
        } else if (key == KEY_CTRL_DOWN) {
            selected = selected == count - 1 ? 0 : selected + 1;
        } else if (key == KEY_CTRL_EXE || key == kRunCommand) {
            // An answer of 1 keeps the loop going with the lines as typed, so the user can correct
            // the one at fault.
            if (run(lines) == 0) {
                result = 0;
                break;
            }
        } else if (key == KEY_CTRL_EXIT) {
            result = -2;
            break;
        } else if (key == KEY_CTRL_QUIT) {
            result = -1;
            break;
        }
        if (!edit) continue;
        const KeyCode end =
            sheet_line_edit(lines[selected].text, SHEET_TEXT_BUFFER, kTextLimit, kValueColumn,
                            selected + 1, first, check_line, &lines[selected].kind);
        // Only QUIT ends the form from inside the editor; EXIT there just drops the line's changes
        // and leaves the same line selected.
        if (end == KEY_CTRL_QUIT) {
            result = -1;
            break;
        }
        // A line stored with EXE hands the typing on to the next line, so that what is typed
        // next never lands in the line just filled.
        if (end == KEY_CTRL_EXE) selected = selected == count - 1 ? 0 : selected + 1;
    }
    fkey_close_level();
    return result;
}

// Turns a target text that check has accepted into its number: "C" gives 3, "Z" 26, the codes for
// R and theta 27 and 28, and list or file digits their own value. It does no checking itself.
int target_number(int kind, const uint8_t* t) {
    if (kind == IN_VARIABLE) {
        if (t[0] == ALPHA_CODE_R) return 27;
        if (t[0] == ALPHA_CODE_THETA) return 28;
        return t[0] - 'A' + 1;
    }
    if (kind == IN_LETTER) return t[0] - 'A' + 1;
    int n = 0;
    (void)digits_only(t, n);
    return n;
}

// Writes the text that sheet_range_text_parse reads back: corners A1 and B3 give "A1:B3", or "A1"
// when single is set or both corners are the same cell.
void set_range_text(const CellRange& r, uint8_t* out, bool single) {
    char a[8] = {};
    char b[8] = {};
    // sheet_cell_name takes the row first and the column last, the reverse of the order in
    // CellRange.
    sheet_cell_name(r.first_row, a, r.first_column);
    std::strcpy(reinterpret_cast<char*>(out), a);
    if (!single && (r.first_column != r.last_column || r.first_row != r.last_row)) {
        sheet_cell_name(r.last_row, b, r.last_column);
        std::strcat(reinterpret_cast<char*>(out), ":");
        std::strcat(reinterpret_cast<char*>(out), b);
    }
}

// Ends the backup with the code and shows its box (codes 31 and 32 as Syntax ERROR).
void fail(int code) {
    if (code == SHEET_ERR_NOT_READY || code == SHEET_ERR_STRING_CELL) code = CALC_ERR_SYNTAX;
    (void)sheet_backup_end(sheet_current.name, code);
    (void)err_raise(code);
}

}  // namespace

// Splits the text at the first colon and parses each side as a cell name. range is written only at
// the end, so a refused text leaves the caller's range unchanged.
bool sheet_range_text_parse(const uint8_t* text, CellRange& range) {
    uint8_t first[8] = {};
    uint8_t second[8] = {};
    const uint8_t* colon =
        reinterpret_cast<const uint8_t*>(std::strchr(reinterpret_cast<const char*>(text), ':'));
    const size_t n1 = colon != nullptr ? static_cast<size_t>(colon - text)
                                       : std::strlen(reinterpret_cast<const char*>(text));
    // A name of 1 to 4 bytes leaves a terminating 0 in the zero-filled 8-byte copy. In "A1:B3" the
    // colon is at index 2, so n1 is 2 and "A1" is copied.
    if (n1 == 0 || n1 > 4) return false;
    std::memcpy(first, text, n1);
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    if (!sheet_cell_name_parse(first, c0, r0)) return false;
    // Without a colon the second corner stays equal to the first: "C5" becomes C5 to C5.
    c1 = c0;
    r1 = r0;
    if (colon != nullptr) {
        const size_t n2 = std::strlen(reinterpret_cast<const char*>(colon + 1));
        if (n2 == 0 || n2 > 4) return false;
        std::memcpy(second, colon + 1, n2);
        if (!sheet_cell_name_parse(second, c1, r1)) return false;
    }
    range = CellRange{static_cast<uint16_t>(c0), static_cast<uint16_t>(r0),
                      static_cast<uint16_t>(c1), static_cast<uint16_t>(r1)};
    return true;
}

int sheet_store_recall_form(CellRange& range, int kind, int mode, const uint8_t* formula) {
    const TargetRow* row = target_row(kind, mode);
    if (row == nullptr) return -2;
    const bool store = mode == 1;
    const bool fill = !store && kind == SHEET_TARGET_FILL;
    FormLine cell{};
    // A whole range is asked for by the fill and by each store except the one to a variable; that
    // store and the other recalls take one cell. The label below follows the same split.
    cell.kind = store && kind != SHEET_TARGET_VARIABLE ? IN_RANGE : (fill ? IN_RANGE : IN_CELL);
    cell.label = fill || (store && kind != SHEET_TARGET_VARIABLE)
                     ? kMsgCellRange
                     : (store ? kMsgCell : kMsgFirstCell);
    // For a one-cell line only the first corner of the selection is proposed: A1:B3 becomes "A1".
    set_range_text(range, cell.text, cell.kind == IN_CELL);
    FormLine target{};
    target.label = row->label;
    target.kind = row->input;
    if (fill && formula != nullptr) {
        std::memcpy(target.text, formula, strnlen(reinterpret_cast<const char*>(formula), 255));
    }
    // Store: the cell line, then the target; recall and Fill: the target (Fill's formula), then
    // the cell line.
    FormLine lines[2] = {};
    // With two lines, 1 - cell_index is always the target's place; the command below finds its
    // texts through the same index.
    const int cell_index = store ? 0 : 1;
    lines[cell_index] = cell;
    lines[1 - cell_index] = target;
    // Fill opens on its cell line, which holds the selected range, with the formula above it.
    const int first_selected = fill ? cell_index : 0;
    return form_loop(
        row->title, lines, 2,
        [&](FormLine* l) {
            CellRange r{};
            // Both lines are tested again here because the editor checks a line only when it is
            // stored with EXE, and the form can be run with lines never edited, such as a target
            // still empty.
            if (!sheet_range_text_parse(l[cell_index].text, r)) {
                (void)err_raise(CALC_ERR_SYNTAX);
                return 1;
            }
            const uint8_t* t = l[1 - cell_index].text;
            if (check(target.kind, t) != 0 || (!fill && t[0] == 0)) {
                (void)err_raise(check(target.kind, t) != 0 ? check(target.kind, t)
                                                           : int{CALC_ERR_SYNTAX});
                return 1;
            }
            // Set once both lines have passed, so the caller sees the typed range even if the
            // command then fails and the form is left with EXIT.
            range = r;
            busy_show_first_frame();
            int code = 0;
            // A store returns from this branch before any backup is begun; its errors therefore go
            // straight to err_raise and not through fail, which would end a backup.
            if (store) {
                code = sheet_store_cells(r, target_number(target.kind, t), kind);
                busy_state_reset();
                if (code != 0) {
                    (void)err_raise(code);
                    return 1;
                }
                return 0;
            }
            // The backup must exist before the first cell changes. When it cannot be made, the
            // command is not run and the form stays open.
            if (sheet_backup_begin(sheet_current.name) != 0) {
                busy_state_reset();
                (void)err_raise(CALC_ERR_MEMORY);
                return 1;
            }
            if (fill) {
                // An empty formula got past the check above, so it is refused here; the backup has
                // begun by now, and fail ends it.
                code = t[0] == 0 ? int{CALC_ERR_SYNTAX} : sheet_fill_range(t, r);
                if (code == 0) (void)sheet_backup_end(sheet_current.name, 0);
            } else {
                const SheetCell first{static_cast<int16_t>(r.first_column),
                                      static_cast<int16_t>(r.first_row)};
                code = sheet_recall_cells(first, target_number(target.kind, t), kind);
            }
            busy_state_reset();
            if (code != 0) {
                fail(code);
                return 1;
            }
            return 0;
        },
        first_selected);
}

// Builds one command from five argument lines, evaluates it to a list and writes that list into
// the sheet from the cell on the sixth line, which starts as the given cell.
int sheet_sequence_form(SheetCell first) {
    FormLine lines[6] = {};
    for (int i = 0; i < 6; ++i) {
        lines[i].label = kSeqLabels[i];
        lines[i].kind = i == 5 ? IN_CELL : IN_FORMULA;
    }
    const CellRange at{static_cast<uint16_t>(first.column), static_cast<uint16_t>(first.row),
                       static_cast<uint16_t>(first.column), static_cast<uint16_t>(first.row)};
    set_range_text(at, lines[5].text, true);
    return form_loop(kMsgSequence, lines, 6, [&](FormLine* l) {
        // Begun before the lines are looked at, so each error exit below must go through fail to
        // end the backup.
        if (sheet_backup_begin(sheet_current.name) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            return 1;
        }
        // Room for six full texts while five are joined; the spare one covers the token, the four
        // commas and the terminating 0.
        uint8_t command[6 * SHEET_TEXT_BUFFER] = {};
        std::strcpy(reinterpret_cast<char*>(command), reinterpret_cast<const char*>(kSeqToken));
        for (int i = 0; i < 5; ++i) {
            // The editor accepts an empty IN_FORMULA line, so a missing argument is first noticed
            // here.
            if (l[i].text[0] == 0) {
                fail(CALC_ERR_SYNTAX);
                return 1;
            }
            // Commas go between arguments only: texts 1, 2, 3, 4 and 5 give the token followed by
            // "1,2,3,4,5".
            if (i > 0) std::strcat(reinterpret_cast<char*>(command), ",");
            std::strcat(reinterpret_cast<char*>(command), reinterpret_cast<const char*>(l[i].text));
        }
        CellRange cell{};
        if (!sheet_range_text_parse(l[5].text, cell)) {
            fail(CALC_ERR_SYNTAX);
            return 1;
        }
        busy_show_first_frame();
        CalcValue list{};
        const uint8_t* cursor = command;
        // An answer of 0 means failure, and list then carries the error code instead of a result.
        if (eval_run_command(list, &cursor, kCommandModeStore) == 0) {
            busy_state_reset();
            fail(value_error_code(list));
            return 1;
        }
        if (value_is_list_or_matrix(list) == 0 ||
            item_list_from_block(list, ITEM_LIST_CODE_SSHEET, 0) != 0) {
            busy_state_reset();
            fail(CALC_ERR_MEMORY);
            return 1;
        }
        // Only the sheet and the start position are passed, row before column; the list itself was
        // stored under ITEM_LIST_CODE_SSHEET just above.
        const int code = sheet_list_to_cells(sheet_current.name, cell.first_row, cell.first_column);
        busy_state_reset();
        if (code != 0) {
            fail(CALC_ERR_MEMORY);
            return 1;
        }
        return 0;
    });
}

// Works on its own zero-filled buffer and writes to text only after an accepted EXE, which is why
// EXIT and QUIT need no undo.
KeyCode sheet_line_edit(uint8_t* text, uint32_t room, int32_t limit, int32_t column, int32_t row,
                        KeyCode first, SheetLineCheck check, const void* context,
                        const SheetLinePick* pick) {
    uint8_t buffer[SHEET_LINE_EDIT_ROOM + 1] = {};
    room = std::min<uint32_t>(room, SHEET_LINE_EDIT_ROOM);
    // Keeps a byte for the terminating 0 whatever the caller asks: room 100 with limit 255 gives a
    // limit of 99.
    limit = std::min<int32_t>(limit, static_cast<int32_t>(room) - 1);
    int32_t cursor = 0;
    int32_t scroll = 0;
    if (first != 0) {
        // The character goes into an empty buffer, so it replaces the old text; that text is still
        // intact in the caller's array if the user leaves with EXIT.
        cursor = input_insert_char(cursor, buffer, limit, first);
    } else {
        std::memcpy(buffer, text, strnlen(reinterpret_cast<const char*>(text), room - 1));
        cursor = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(buffer)));
    }
    const int32_t y = TEXT_CELL_HEIGHT * row;
    for (;;) {
        // Clears the line from its column to the right edge first, so that no tail of a longer
        // text remains after a deletion.
        disp_fill_content_clipped(column * TEXT_CELL_WIDTH, y, DISP_WIDTH - 1,
                                  y + TEXT_CELL_HEIGHT - 1, COLOR_WHITE);
        // The grid cursor is only placed by the drawing; it shows, in the shape of the
        // SHIFT/ALPHA state, while the line is typed.
        key_set_cursor_for_state();
        // The line's own columns, column .. 20; input_line_draw counts columns from 1.
        scroll = input_line_draw(0, buffer, scroll, cursor, 0, column + 1, y, TEXT_COLUMNS, 0,
                                 kTextGridCursor, 1);
        KeyCode key = 0;
        if (key_wait(&key) == 1) {
            if (key != 0x0D && key != 0x0E) {
                cursor = input_insert_char(cursor, buffer, limit, key);
            }
            continue;
        }
        if (key == KEY_CTRL_XTT) {
            cursor = input_insert_char(cursor, buffer, limit, key_xthetat_char());
        } else if (key == KEY_CTRL_AC || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT ||
                   key == KEY_CTRL_DEL) {
            input_cursor_key(key, limit, buffer, &cursor, &scroll, 0);
        } else if (pick != nullptr && key == static_cast<KeyCode>(pick->command)) {
            // A full line has no room for a cell name, so the pick is not even started.
            if (static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(buffer))) >= limit) {
                continue;
            }
            // The pick inserts at most up to the edit line's 255 bytes; the editor keeps its
            // own limit.
            uint8_t picked[SHEET_TEXT_BUFFER] = {};
            std::memcpy(picked, buffer, std::min<size_t>(sizeof picked - 1, room - 1));
            int32_t at = cursor;
            const int r = sheet_ref_pick(0, &at, *pick->view, picked, 1);
            if (r == 0) {
                picked[limit] = 0;
                std::memset(buffer, 0, sizeof buffer);
                std::memcpy(buffer, picked, std::strlen(reinterpret_cast<char*>(picked)));
                cursor = std::min(at, limit);
                scroll = 0;
            }
            // Runs whatever the pick answered, because the pick has used the screen; for QUIT it
            // comes before the return.
            pick->redraw(pick->redraw_context);
            if (r == -1) {
                text_cursor_hide();
                return KEY_CTRL_QUIT;
            }
        } else if (key == KEY_CTRL_EXE) {
            // This check is the caller's function passed as parameter, which hides the file's own
            // check(kind, text). On an error the typed text stays in the buffer for correction.
            const int e = check(buffer, context);
            if (e != 0) {
                (void)err_raise(e);
                continue;
            }
            // Copied after the check because the check may have rewritten the buffer; clearing
            // first leaves no bytes of a longer old text behind the new one.
            std::memset(text, 0, room);
            std::memcpy(text, buffer, strnlen(reinterpret_cast<const char*>(buffer), room - 1));
            text_cursor_hide();
            return key;
        } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            text_cursor_hide();
            return key;
        }
    }
}

// The message call counts rows and columns from 1, while callers here count from 0 as for
// text_locate: column 0, row 2 is passed on as column 1, row 3.
void sheet_print_message(int32_t message, int32_t column, int32_t row, bool reverse, int code) {
    (void)text_print_msg_flags(row + 1, code, column + 1, message, reverse ? TEXT_REVERSE : 0);
}

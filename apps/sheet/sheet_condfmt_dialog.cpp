// The conditional-format dialog (see sheet_condfmt_dialog.h).
#include "apps/sheet/sheet_condfmt_dialog.h"

#include <algorithm>
#include <cstring>

#include "apps/sheet/sheet_edit.h"
#include "apps/sheet/sheet_forms.h"
#include "apps/sheet/sheet_screen.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/token_text.h"
#include "eval/eval_hooks.h"
#include "eval/format_number.h"
#include "eval/sheet/sheet_cond_eval.h"
#include "eval/sheet/sheet_recalc.h"
#include "number/number_dispatch.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/messages.h"
#include "sysui/style_popup.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// Command codes of the dialog's menus.
enum : int32_t {
    CMD_VALUE_OF_CELL = 4,
    CMD_EXPRESSION = 5,
    // The comparison codes run without gaps in the order of the comparison kinds: the main loop
    // subtracts 7, so 8 becomes kind 1 and 15 becomes kind 8.
    CMD_KIND_FIRST = 8,
    CMD_KIND_LAST = 15,
    CMD_FORMAT = 16,
    CMD_NO_FORMAT = 17,
    CMD_EDIT = 19,
};

// The titles of the three conditions are consecutive messages, as the drawing adds the condition's
// index: 1807, 1808, 1809.
constexpr int32_t kMsgCondition1 = 1807;
constexpr int32_t kMsgType = 2031;
constexpr int32_t kMsgValueOfCell = 2032;
constexpr int32_t kMsgExpression = 2033;
constexpr int32_t kMsgExpre = 2034;
constexpr int32_t kMsgValue = 2035;
constexpr int32_t kMsgFormat = 2036;
constexpr int32_t kMsgNoFormat = 2037;
constexpr int32_t kMsgV1 = 2060;
constexpr int32_t kMsgCell = 2061;
constexpr int32_t kMsgV2 = 2062;
constexpr int32_t kMsgCel = 2063;

constexpr int kCommandModeNumber = 2;  // the command runner's mode for one number
constexpr int32_t kValueColumn = 6;
constexpr int32_t kExprColumn = 6;  // after the label "Expre"
constexpr int32_t kTextLimit = 255;
constexpr uint8_t kSample[] = "1234567890ABCXYZ";
constexpr int32_t kSampleLeft = 126;
constexpr int32_t kSampleRight = 323;

// Label codes of the pictures.
enum : int16_t {
    LAB_NEXT = 6,
    LAB_TYPE = 57,
    LAB_EDIT = 389,
    LAB_STYLE = 305,
    LAB_NONE = 362,
    LAB_VALUE = 974,
    LAB_FORMAT = 1147,
    LAB_COND = 1148,
    LAB_COND1 = 1149,
    LAB_COND2 = 1150,
    LAB_COND3 = 1151,
    LAB_EXPR = 1152,
    LAB_BETWEEN = 1156,
    LAB_OUTSIDE = 1157,
    LAB_CMP = 1158,
    LAB_CHAR = 1159,
    LAB_EQUAL = 548,
    LAB_NE = 1160,
    LAB_GT = 1161,
    LAB_LT = 1162,
    LAB_GE = 1163,
    LAB_LE = 1164,
};

// The id is an index into kMenus, which is also the number the menu is registered under; moving a
// menu in the table means changing the ids that point to it.
constexpr FkeyMenuItem open(int16_t label, int32_t id) {
    return {label, FKEY_KIND_OPEN_MENU, id};
}
constexpr FkeyMenuItem command(int16_t label, int32_t code) {
    return {label, FKEY_KIND_CONTROL, code};
}
constexpr FkeyMenuItem typed(int32_t code) {
    return {FKEY_LABEL_TOKEN, FKEY_KIND_CHAR, code};
}
// Pages link by id in a ring: 3 and 4 lead to each other, and 6, 7, 8, 9 lead back to 6.
constexpr FkeyMenuItem page(int32_t id) {
    return {LAB_NEXT, FKEY_KIND_NEXT_PAGE, id};
}
constexpr FkeyMenuItem none() {
    return {0, 0, 0};
}

constexpr int kMenuCount = 10;
// Three more than the dialog registers: slots 0 to 12 are kept, 0 to 9 are overwritten.
constexpr int kSavedMenus = 13;
constexpr FkeyMenu kMenus[kMenuCount] = {
    {{open(LAB_COND, 1), open(LAB_TYPE, 2), open(LAB_CMP, 3), open(LAB_FORMAT, 5),
      open(LAB_CHAR, 6), command(LAB_EDIT, CMD_EDIT)}},
    {{command(LAB_COND1, 1), command(LAB_COND2, 2), command(LAB_COND3, 3), none(), none(), none()}},
    {{command(LAB_VALUE, CMD_VALUE_OF_CELL), command(LAB_EXPR, CMD_EXPRESSION), none(), none(),
      none(), none()}},
    {{command(LAB_BETWEEN, 8), command(LAB_OUTSIDE, 9), command(LAB_EQUAL, 10), command(LAB_NE, 11),
      command(LAB_GT, 12), page(4)}},
    {{command(LAB_LT, 13), command(LAB_GE, 14), command(LAB_LE, 15), none(), none(), page(3)}},
    {{command(LAB_STYLE, CMD_FORMAT), command(LAB_NONE, CMD_NO_FORMAT), none(), none(), none(),
      none()}},
    {{typed('$'), typed(':'), typed(SHEET_TOKEN_AND), typed(SHEET_TOKEN_OR),
      typed(SHEET_TOKEN_ERROR), page(7)}},
    {{typed(SHEET_TOKEN_BLANK), typed('='), typed(SHEET_CHAR_NE), typed('>'), typed('<'), page(8)}},
    {{typed(SHEET_CHAR_GE), typed(SHEET_CHAR_LE), typed(0x7FE9), typed(0x7FEA), typed(0x7FEB),
      page(9)}},
    {{typed(0x7FEC), typed(0x7FED), typed(0x7FEE), typed(0x7FEF), none(), page(6)}},
};

// Screen rows of the dialog's lines.
constexpr int kRowTarget = 0;
constexpr int kRowTitle = 1;
constexpr int kRowType = 2;
constexpr int kRowCompare = 3;

// The whole state of one run of the dialog. Edits go to set alone; the stored conditions change
// only when leave applies it, by comparing it with opened.
struct Dialog {
    SheetCondSet set;
    SheetCondSet opened;
    SheetCondTarget target;
    int current;   // 0..2
    // The last row depends on the type and comparison of the current condition (see format_row),
    // so whatever changes either of them must bring this back into range.
    int selected;  // screen row of the selected line (kRowType..last)
    bool expression_typed;
    // Expression texts of all three conditions, put aside when a condition turns to Value Of Cell,
    // so that turning back to Expression finds its text again. Valid only once texts_kept is set.
    uint8_t kept_texts[SHEET_CONDITIONS][SHEET_COND_TEXT_ROOM];
    bool texts_kept;
};

int kind_of(const Dialog& d) {
    return d.set.cmp_kind[d.current][0];
}
bool is_expression(const Dialog& d) {
    return d.set.cond_type[d.current][0] == SHEET_COND_EXPRESSION;
}
// The screen row of the Format line.
int format_row(const Dialog& d) {
    // An expression takes a single line, so Format follows on row 4. Between and outside have two
    // value lines, on rows 4 and 5, and push Format to 6; the other comparisons have one value and
    // put it on 5.
    if (is_expression(d)) return 4;
    const int kind = kind_of(d);
    return kind == 1 || kind == 2 ? 6 : 5;
}

bool empty(const uint8_t* t) {
    return t[0] == 0;
}

void print_text(const uint8_t* text, int32_t column, int32_t row, bool reverse) {
    text_locate(column, row);
    if (reverse) {
        text_print_reverse(text, COLOR_BLACK);
    } else {
        text_print_black(text);
    }
}

// A token text as display characters, cut to the columns left of the line.
void print_tokens(const uint8_t* tokens, int32_t column, int32_t row) {
    // Room for two bytes per screen column and the terminator.
    uint8_t shown[2 * TEXT_COLUMNS + 2] = {};
    tok_string_to_text_fit(shown, tokens, TEXT_COLUMNS - column);
    print_text(shown, column, row, false);
}

// Leaves an empty string when the message cannot be copied, so the appends below can still run on
// it.
void message_text(int32_t message, uint8_t* out) {
    if (msg_copy_text(out, message) == nullptr) out[0] = 0;
}

void append(uint8_t* out, const uint8_t* text) {
    std::strcat(reinterpret_cast<char*>(out), reinterpret_cast<const char*>(text));
}
// The string must be terminated and have room for two more bytes, the character and the new
// terminator.
void append_char(uint8_t* out, uint8_t c) {
    const size_t n = std::strlen(reinterpret_cast<char*>(out));
    out[n] = c;
    out[n + 1] = 0;
}

// The comparison form of a Value Of Cell condition of the kind (1 between, 2 outside, 3..8 a
// relation) on a screen row.
void compare_line_print(int kind, int row, bool selected) {
    // Indexed by the comparison kind; the first three entries are fillers, as kinds 1 and 2 are
    // written out below. Kind 7, for example, gives the greater-or-equal sign.
    static constexpr uint8_t kOperators[9] = {
        0, 0, 0, '=', SHEET_CHAR_NE, '>', '<', SHEET_CHAR_GE, SHEET_CHAR_LE};
    uint8_t v1[MSG_TEXT_SIZE] = {}, cell[MSG_TEXT_SIZE] = {}, v2[MSG_TEXT_SIZE] = {},
            cel[MSG_TEXT_SIZE] = {}, value[MSG_TEXT_SIZE] = {};
    message_text(kMsgV1, v1);
    message_text(kMsgCell, cell);
    message_text(kMsgV2, v2);
    message_text(kMsgCel, cel);
    message_text(kMsgValue, value);
    // Must hold the longest form, outside, with four message texts and three separators.
    uint8_t line[2 * MSG_TEXT_SIZE] = {};
    if (kind == 1) {
        append(line, v1), append_char(line, SHEET_CHAR_LE), append(line, cell);
        append_char(line, SHEET_CHAR_LE), append(line, v2);
    } else if (kind == 2) {
        // Outside is written as two relations split by a comma: cell below V1, or V2 below cell.
        // The first uses the shorter cell message.
        append(line, cel), append_char(line, '<'), append(line, v1), append_char(line, ',');
        append(line, v2), append_char(line, '<'), append(line, cell);
    } else if (kind >= 3 && kind <= 8) {
        append(line, cell), append_char(line, kOperators[kind]), append(line, value);
    }
    print_text(line, 1, row, selected);
}

// Line 4 of a Value Of Cell condition: the comparison form.
void compare_line_draw(const Dialog& d, bool selected) {
    compare_line_print(kind_of(d), kRowCompare, selected);
}

// A value's text as shown: a long number through the number display, texts cut to the line.
void value_line_draw(int32_t label, const uint8_t* value, int row, bool selected) {
    sheet_print_message(label, 0, row, selected);
    const size_t n = std::strlen(reinterpret_cast<const char*>(value));
    // Only a text of 12 or more characters is evaluated for display, and one that starts with a
    // quote is a text, not a number. The stored value is untouched.
    if (n > 11 && value[0] != '"') {
        const uint8_t* cursor = value;
        CalcValue v{};
        // The runner returns nonzero when it has a value; if it has none, or the value is an
        // error, control falls through and the stored text is printed, cut to the line.
        if (eval_run_command(v, &cursor, kCommandModeNumber) != 0 && value_error_code(v) == 0) {
            char text[64] = {};
            (void)fmt_value_text_default(v, text);
            print_tokens(reinterpret_cast<const uint8_t*>(text), kValueColumn, row);
            return;
        }
    }
    print_tokens(value, kValueColumn, row);
}

void format_sample_draw(uint8_t format, int row) {
    // The fill counts its y from the top of the screen, status rows included, and stays inside the
    // text row so that the sample does not touch the neighbouring lines.
    const int32_t y0 = DISP_STATUS_ROWS + row * TEXT_CELL_HEIGHT + 1;
    const int32_t y1 = y0 + TEXT_CELL_HEIGHT - 3;
    const uint16_t back = disp_palette_color((format & SHEET_ATTR_BACK_MASK) >> 4);
    FillRect r{kSampleLeft, y0, kSampleRight, y1, FILL_COLOR, {}};
    // A checkered area takes two passes: plain white first, then the area colour in checker mode
    // over the same rectangle.
    if ((format & SHEET_ATTR_CHECKER) != 0) {
        disp_area_fill(&r, RGB565_WHITE);
        r.mode = FILL_CHECKER;
    }
    disp_area_fill(&r, back);
    int32_t x = kSampleLeft + 4;
    // The text call takes a y without the status rows, so they come off again: on row 5 the text
    // starts at 5 * TEXT_CELL_HEIGHT + 4.
    int32_t y = y0 - DISP_STATUS_ROWS + 3;
    (void)text_draw_mini(&x, &y, kSample, SMALL_TRANSPARENT, kSampleRight,
                         disp_palette_color(format & SHEET_ATTR_TEXT_MASK), back, 1, nullptr);
}

// Repaints the whole content area from the Dialog alone, so it can be called at any time, also by
// the line editor through redraw_dialog. It must agree with format_row and editable_row on which
// line stands where.
void dialog_draw(const Dialog& d) {
    disp_fill_content(COLOR_WHITE);
    text_cursor_hide();
    uint8_t target[20] = {};
    if (d.target.first_column == d.target.last_column && d.target.first_row == d.target.last_row) {
        sheet_cell_name(d.target.first_row, reinterpret_cast<char*>(target), d.target.first_column);
    } else {
        sheet_range_name(d.target.first_column, d.target.first_row, d.target.last_column,
                         d.target.last_row, target);
    }
    print_text(target, 0, kRowTarget, true);
    sheet_print_message(kMsgCondition1 + d.current, 0, kRowTitle, false);
    sheet_print_message(kMsgType, 0, kRowType, d.selected == kRowType);
    sheet_print_message(is_expression(d) ? kMsgExpression : kMsgValueOfCell, kValueColumn, kRowType,
                        false);
    const int i = d.current;
    if (is_expression(d)) {
        sheet_print_message(kMsgExpre, 0, kRowCompare, d.selected == kRowCompare);
        print_tokens(d.set.cond_text[i], kExprColumn, kRowCompare);
    } else {
        compare_line_draw(d, d.selected == kRowCompare);
        const int kind = kind_of(d);
        if (kind == 1 || kind == 2) {
            value_line_draw(kMsgV1, d.set.value1[i], 4, d.selected == 4);
            value_line_draw(kMsgV2, d.set.value2[i], 5, d.selected == 5);
        } else {
            value_line_draw(kMsgValue, d.set.value1[i], 4, d.selected == 4);
        }
    }
    const int row = format_row(d);
    sheet_print_message(kMsgFormat, 0, row, d.selected == row);
    const uint8_t format = d.set.format[i][0];
    // No format has a value of its own and must be tested before the byte is taken apart into
    // colours.
    if (format == SHEET_COND_NO_FORMAT) {
        sheet_print_message(kMsgNoFormat, 7, row, false);
    } else {
        format_sample_draw(format, row);
    }
    fkey_draw_bar();
}

// Accept step of the expression editor: it may add brackets but always returns 0, so it never
// refuses a text. Empty input is left alone for expr_edit to handle.
int complete_brackets(uint8_t* buffer, const void*) {
    if (buffer[0] != 0) sheet_formula_brackets_complete(buffer);
    return 0;
}

void redraw_dialog(const void* dialog) {
    dialog_draw(*static_cast<const Dialog*>(dialog));
}

// Edits the expression in place in the set, with the old text held aside to undo the edit. The
// pick passed to the editor lets the user fetch cells from the sheet and carries what is needed to
// draw the dialog again afterwards.
KeyCode expr_edit(Dialog& d, KeyCode first) {
    uint8_t* text = d.set.cond_text[d.current];
    uint8_t old[SHEET_COND_TEXT_ROOM] = {};
    std::memcpy(old, text, sizeof old);
    // The pick starts at the first cell the conditions are for.
    SheetView view{};
    sheet_view_init(view);
    // A target column or row of 0 is raised to 1, so the cursor starts on a cell.
    view.cursor_column = std::max<int16_t>(d.target.first_column, 1);
    view.cursor_row = std::max<int16_t>(d.target.first_row, 1);
    sheet_view_follow(view);
    const SheetLinePick pick{CMD_EDIT, &view, redraw_dialog, &d};
    const KeyCode key = sheet_line_edit(text, SHEET_COND_TEXT_ROOM, kTextLimit, kExprColumn,
                                        kRowCompare, first, complete_brackets, nullptr, &pick);
    // An empty editor keeps the old text.
    if (key != KEY_CTRL_EXE || empty(text)) std::memcpy(text, old, sizeof old);
    if (key == KEY_CTRL_EXE && !empty(text)) d.expression_typed = true;
    return key;
}

// True only if the text is this two-byte token and nothing else, high byte first. The tests stop
// at the first mismatch, so a shorter text is not read past its end.
bool keyword(const uint8_t* t, uint16_t token) {
    return t[0] == (token >> 8) && t[1] == (token & 0xFF) && t[2] == 0;
}

// Checks a typed value: 0 with the text to store in buffer, or the code of the box to show.
int value_accept(uint8_t* buffer, const void* context) {
    const SheetCell cell = *static_cast<const SheetCell*>(context);
    // Empty, or a keyword alone: kept as typed.
    if (buffer[0] == 0 || keyword(buffer, SHEET_TOKEN_ERROR) ||
        keyword(buffer, SHEET_TOKEN_BLANK)) {
        return 0;
    }
    BcdNumber out{};
    // The results part ways here: 2 is a syntax error, 3 keeps the text as typed, 0 gives no
    // usable number and the rest leave a number in out, which may itself be an error number
    // carrying its code in byte 1.
    const int checked = sheet_cond_value_check(buffer, out, cell, 2);
    if (checked == 2) return CALC_ERR_SYNTAX;
    if (checked == 3) return 0;
    if (checked == 0) return number_is_error(out) ? out.bytes[1] : int{CALC_ERR_SYNTAX};
    if (number_is_error(out)) return out.bytes[1];
    // A complex value is refused; a real one is stored as its plain decimal text.
    const uint8_t* cursor = buffer;
    CalcValue value{};
    // Evaluated a second time because out is a plain number and cannot tell whether the result was
    // complex.
    if (eval_run_command(value, &cursor, kCommandModeNumber) != 0 && value_is_complex(value)) {
        return CALC_ERR_NOT_REAL_NUMBER;
    }
    BcdNumber plain{};
    // So an entry such as 1+2 is stored as 3: the formula is gone and later changes to it start
    // from the result.
    number_unop_b(out, plain, NUMOP_TO_DECIMAL);
    CalcValue shown{};
    std::memcpy(shown.bytes, plain.bytes, sizeof plain.bytes);
    char text[64] = {};
    (void)fmt_value_text_default(shown, text);
    fmt_trim_blanks(text);
    // The buffer is cleared in full and at most room minus one bytes are copied, so the stored
    // text is always terminated and no rest of the typed text stays behind it.
    std::memset(buffer, 0, SHEET_COND_VALUE_ROOM);
    std::memcpy(buffer, text, std::min<size_t>(std::strlen(text), SHEET_COND_VALUE_ROOM - 1));
    return 0;
}

// Works on a copy, so leaving the editor with any key but EXE keeps the stored value. Row 5 is
// taken as the second value; that holds only because editable_row lets row 5 through for between
// and outside alone.
KeyCode value_edit(Dialog& d, int row, KeyCode first) {
    const bool second = row == 5;
    uint8_t* value = second ? d.set.value2[d.current] : d.set.value1[d.current];
    uint8_t start[SHEET_COND_VALUE_ROOM] = {};
    // A keyword is not offered for editing: the line then starts empty.
    if (!keyword(value, SHEET_TOKEN_ERROR) && !keyword(value, SHEET_TOKEN_BLANK)) {
        std::memcpy(start, value, sizeof start);
    }
    const SheetCell cell{d.target.first_column, d.target.first_row};
    const KeyCode key = sheet_line_edit(start, SHEET_COND_VALUE_ROOM, kTextLimit, kValueColumn, row,
                                        first, value_accept, &cell);
    // An empty line is accepted too and clears the value.
    if (key == KEY_CTRL_EXE) std::memcpy(value, start, SHEET_COND_VALUE_ROOM);
    return key;
}

// Switches the current condition between its two types. The values stay in the set while it is an
// expression, but the expression text is cleared on the way to Value Of Cell, after being kept if
// one was typed in this run.
void set_type(Dialog& d, int type) {
    const int i = d.current;
    if (type == SHEET_COND_VALUE_OF_CELL) {
        if (d.set.cond_type[i][0] == SHEET_COND_EXPRESSION && d.expression_typed) {
            std::memcpy(d.kept_texts, d.set.cond_text, sizeof d.kept_texts);
            d.texts_kept = true;
        }
        std::memset(d.set.cond_text[i], 0, sizeof d.set.cond_text[i]);
    } else if (d.set.cond_type[i][0] != SHEET_COND_EXPRESSION) {
        // Choosing Expression again while it is already one skips this, so the current text is not
        // replaced by an older kept one.
        if (d.texts_kept) {
            std::memcpy(d.set.cond_text[i], d.kept_texts[i], sizeof d.set.cond_text[i]);
        } else {
            std::memset(d.set.cond_text[i], 0, sizeof d.set.cond_text[i]);
        }
    }
    d.set.cond_type[i][0] = static_cast<uint8_t>(type);
    // Row numbers mean different lines under the two types, so the selection goes back to a line
    // both have.
    d.selected = kRowType;
}

void set_kind(Dialog& d, int kind) {
    const int i = d.current;
    const int old = d.set.cmp_kind[i][0];
    if (d.set.cond_type[i][0] != SHEET_COND_VALUE_OF_CELL) return;
    // Equal and not equal compare with texts and the keywords too, the others with numbers: a
    // move between the two groups leaves no value behind.
    const bool old_equality = old == 3 || old == 4;
    const bool new_equality = kind == 3 || kind == 4;
    if (old_equality != new_equality) {
        std::memset(d.set.value1[i], 0, sizeof d.set.value1[i]);
        std::memset(d.set.value2[i], 0, sizeof d.set.value2[i]);
    }
    d.set.cmp_kind[i][0] = static_cast<uint8_t>(kind);
    // Must follow the new kind, which format_row reads. With Format selected on row 6, a change
    // from between to equal moves the selection to row 5, again Format.
    d.selected = std::min(d.selected, format_row(d));
}

void format_popup(Dialog& d) {
    uint8_t& format = d.set.format[d.current][0];
    // Only the popup's starting point is replaced, so cancelling it leaves a condition without a
    // format as it was.
    const uint8_t start = format == SHEET_COND_NO_FORMAT ? SHEET_ATTR_DEFAULT : format;
    StyleItem items[3] = {
        {STYLE_ITEM_CHAR_COLOR, static_cast<uint16_t>(start & SHEET_ATTR_TEXT_MASK), 0},
        {STYLE_ITEM_AREA_COLOR, static_cast<uint16_t>((start & SHEET_ATTR_BACK_MASK) >> 4), 0},
        {STYLE_ITEM_PAINT_STYLE, static_cast<uint16_t>((start & SHEET_ATTR_CHECKER) >> 7), 0},
    };
    if (popup_style_settings(items, 3) != 0) {
        // Text colour sits in the low bits, area colour from bit 4 and the paint style in bit 7:
        // text 1, area 2, style 1 give 0x01 + 0x20 + 0x80 = 0xA1.
        format = static_cast<uint8_t>((items[0].value & SHEET_ATTR_TEXT_MASK) |
                                      ((items[1].value << 4) & SHEET_ATTR_BACK_MASK) |
                                      ((items[2].value & 1) << 7));
    }
}

// Whether the row holds an editable text (the expression or a value).
bool editable_row(const Dialog& d, int row) {
    // The type, comparison and Format lines are set from the menus only; the main loop asks here
    // first, so edit_row is never called for them.
    if (is_expression(d)) return row == kRowCompare;
    return row >= 4 && row < format_row(d);
}

KeyCode edit_row(Dialog& d, int row, KeyCode first) {
    return is_expression(d) ? expr_edit(d, first) : value_edit(d, row, first);
}

// Applies the set on leaving: the dialog's result.
int leave(Dialog& d) {
    // Compares the set with the one at opening, applies it to the target and saves the store.
    // Returns 0 when applied and saved, -6 when there was nothing to do, otherwise the error code.
    // Each failure reloads the conditions, which drops a partly applied set; Break does so without
    // a box.
    busy_show_first_frame();
    uint8_t masks[SHEET_CONDITIONS] = {};
    sheet_cond_changes(d.opened, d.set, masks);
    // A type changed alone belongs to a condition with no text, which stays unset: nothing to
    // apply.
    if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0) {
        busy_state_reset();
        return -6;
    }
    int result = sheet_cond_apply_range(d.set, d.target);
    if (result == 0) {
        // The store is kept in the sheet item at once, so that a reload finds what was applied.
        sheet_current.conds_in_use = 1;
        // Can fail even though the apply worked, so the flag and the conditions in memory are only
        // final after this.
        result = sheet_cond_save();
        if (result != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            sheet_cond_reload();
        } else {
            (void)sheet_condfmt_first_set(d.set);
        }
    } else if (result == CALC_ERR_BREAK) {
        sheet_cond_reload();
    } else {
        (void)err_raise(CALC_ERR_MEMORY);
        sheet_cond_reload();
    }
    busy_state_reset();
    return result;
}

}  // namespace

// Index of the first condition that has a text to test. The result 0 has two meanings: condition 0
// is set, or none is, and in the second case the conditions are also reloaded.
int sheet_condfmt_first_set(const SheetCondSet& set) {
    for (int i = 0; i < SHEET_CONDITIONS; ++i) {
        if (set.cond_type[i][0] == SHEET_COND_EXPRESSION) {
            if (!empty(set.cond_text[i])) return i;
            continue;
        }
        const int kind = set.cmp_kind[i][0];
        // The second value counts only for between and outside, since a single-value comparison
        // may still carry one left over from them.
        if (!empty(set.value1[i]) || ((kind == 1 || kind == 2) && !empty(set.value2[i]))) {
            return i;
        }
    }
    sheet_cond_reload();
    return 0;
}

// Result 0 means conditions were applied, -6 nothing changed, -1 QUIT inside a line editor, which
// drops the edits, and other values are error codes from leave. QUIT in the dialog itself still
// applies the set and is reported through quit.
int sheet_condfmt_dialog(int* quit, const SheetCondTarget& target) {
    *quit = 0;
    Dialog d{};
    d.target = target;
    d.selected = kRowType;
    sheet_cond_set_preset(d.set);
    // Only a single cell shows its present conditions. A larger block starts from the preset.
    if (target.first_column == target.last_column && target.first_row == target.last_row) {
        (void)sheet_cond_read(d.set, sheet_current.name, target.first_column, target.first_row);
    }
    // Taken after the read, so an unchanged dialog compares equal and leaves the cells alone, also
    // for a block that opened on the preset.
    d.opened = d.set;

    // Has to stand before the registration, which overwrites the slots of the caller's menus.
    const FkeyMenusKept menus_kept(0, kSavedMenus - 1);
    for (int m = 0; m < kMenuCount; ++m) fkey_register_menu(m, &kMenus[m]);
    fkey_open_level(0);

    int result = 0;
    for (;;) {
        dialog_draw(d);
        KeyCode key = 0;
        const int kind = key_wait(&key);
        KeyCode first = 0;
        bool edit = false;
        if (kind == 1) {
            // These two codes arrive as characters but must not start an edit.
            if (key == 0x0D || key == 0x0E) continue;
            first = key;
            edit = editable_row(d, d.selected);
        } else if (key == KEY_CTRL_RIGHT || key == CMD_EDIT) {
            // Opens the editor with no first character, whereas a typed character is handed over
            // as the first one.
            edit = editable_row(d, d.selected);
        } else if (key == KEY_CTRL_XTT) {
            first = key_xthetat_char();
            edit = editable_row(d, d.selected);
        } else if (key == KEY_CTRL_UP) {
            // Up and down wrap between the Type and Format lines; the title and target rows are
            // never selected.
            d.selected = d.selected == kRowType ? format_row(d) : d.selected - 1;
        } else if (key == KEY_CTRL_DOWN) {
            d.selected = d.selected == format_row(d) ? kRowType : d.selected + 1;
        } else if (key >= 1 && key <= 3) {
            d.current = key - 1;
            d.selected = kRowType;
        } else if (key == CMD_VALUE_OF_CELL) {
            set_type(d, SHEET_COND_VALUE_OF_CELL);
        } else if (key == CMD_EXPRESSION) {
            set_type(d, SHEET_COND_EXPRESSION);
        } else if (key >= CMD_KIND_FIRST && key <= CMD_KIND_LAST) {
            set_kind(d, key - 7);
        } else if (key == CMD_FORMAT) {
            format_popup(d);
        } else if (key == CMD_NO_FORMAT) {
            d.set.format[d.current][0] = SHEET_COND_NO_FORMAT;
        } else if (key == KEY_CTRL_EXE || key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            if (key == KEY_CTRL_QUIT) *quit = 1;
            // EXE, EXIT and QUIT alike apply the changes.
            result = leave(d);
            break;
        }
        // Any other key that ends the editor just brings the dialog back for the next round.
        if (edit && edit_row(d, d.selected, first) == KEY_CTRL_QUIT) {
            (void)sheet_condfmt_first_set(d.set);
            result = -1;
            break;
        }
    }
    fkey_close_level();
    return result;
}

int sheet_condfmt_command(const SheetCellBlock& block) {
    const SheetCondTarget target{block.first_column, block.first_row, block.last_column,
                                 block.last_row};
    int quit = 0;
    const int result = sheet_condfmt_dialog(&quit, target);
    // The formats are worked out again only after conditions were really applied; unchanged,
    // broken off and failed runs skip it.
    if (result == 0) {
        const int32_t code = sheet_recalc_condfmt();
        if (code != 0) (void)err_raise(code);
    }
    // Both ways of quitting, from the dialog and from a line editor, become the same -1 for the
    // caller.
    return quit != 0 || result == -1 ? -1 : 0;
}

void sheet_condfmt_line_draw(int kind, int32_t row) {
    compare_line_print(kind, row, false);
}

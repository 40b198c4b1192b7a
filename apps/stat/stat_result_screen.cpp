// The result screen of the tests, intervals and distributions (see stat_result_screen.h).
#include "apps/stat/stat_result_screen.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "apps/stat/stat_copy_formula.h"
#include "apps/stat/stat_form.h"
#include "apps/stat/stat_matrix_editor.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "eval/format_cells.h"
#include "number/number_dispatch.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/evaltool_notes.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/result_keys.h"
#include "sysui/text.h"

namespace {

// Draws a record of computed results as scrolling lines and turns the key that ends the display
// into an answer code. stat_result_screen drives it: it sets up the function menu, passes the
// results through stat_ap_store_statistic into the settings, hands one line to note_result, then
// redraws and waits for a key until a handler sets a non-zero result. The values and kinds arrays
// run in parallel, so one index selects both a number and its label. Numbers are rounded by
// stat_result_round only on their way to text; the settings and the formula copy get them
// unrounded.
constexpr int kVisible = 6;
constexpr int32_t kEqualsX = 5 * TEXT_CELL_WIDTH;  // text column 6
constexpr int16_t kShiftFamily = 2;
constexpr int32_t kActionCopy = 1;
constexpr int32_t kActionMat = 2;
constexpr int16_t kLabelCopy = 52;
// Zero-based positions in record.values. The copy action reads both, so it first checks that the
// count exceeds the larger one.
constexpr int kCopyA = 4;
constexpr int kCopyB = 5;
constexpr int16_t kLabelToMat = 832;
constexpr uint8_t kUpMark[] = {0xE6, 0x92, 0};
constexpr uint8_t kDownMark[] = {0xE6, 0x93, 0};
constexpr KeyMask kNoOptnVarsPrgm = KEY_MASK_OPTN | KEY_MASK_VARS | KEY_MASK_PRGM;

// The labels of the result kinds (calculator characters); the symbols read the same in every
// language.
const char* label_of(int32_t kind) {
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // "\xc2" joined to "1", or "\xe6" joined to "A", would become one oversized escape instead of
    // two characters. An unlisted kind gives an empty label, never a null pointer, so the result
    // can go straight to the drawing and formatting calls.
    switch (kind) {
        case RES_COND_MU:
            return "\xe6K";
        case RES_COND_MU1:
            return "\xe6K1";
        case RES_COND_PROP:
            return "Prop";
        case RES_Z:
            return "z";
        case RES_P:
            return "p";
        case RES_XBAR:
            return "\xc2";
        case RES_XBAR1:
            return "\xc2"
                   "1";
        case RES_XBAR2:
            return "\xc2"
                   "2";
        case RES_SX:
            return "sx";
        case RES_SX1:
            return "sx1";
        case RES_SX2:
            return "sx2";
        case RES_N:
            return "n";
        case RES_N1:
            return "n1";
        case RES_N2:
            return "n2";
        case RES_PHAT:
            return "\x7f\xc7";
        case RES_PHAT1:
            return "\x7f\xc7"
                   "1";
        case RES_PHAT2:
            return "\x7f\xc7"
                   "2";
        case RES_X:
            return "x";
        case RES_LOWER:
            return "Lower";
        case RES_UPPER:
            return "Upper";
        case RES_DF:
            return "df";
        case RES_COND_SIGMA1:
            return "\xe6Q1";
        case RES_F:
            return "F";
        case RES_CHI2:
            return "\xe6V\xe5\xc2";
        case RES_COND_BETA:
            return "\xe6"
                   "A";
        case RES_T:
            return "t";
        case RES_A:
            return "a";
        case RES_B:
            return "b";
        case RES_SE:
            return "se";
        case RES_R:
            return "r";
        case RES_R2:
            return "r\xe5\xc2";
        case RES_COND_P1:
            return "p1";
        case RES_Z_LOW:
            return "z:Low";
        case RES_Z_UP:
            return "z:Up";
        case RES_T_LOW:
            return "t:Low";
        case RES_T_UP:
            return "t:Up";
        case RES_SP:
            return "sp";
        case RES_X_LOW:
            return "x:Low";
        case RES_X_UP:
            return "x:Up";
        case RES_XINV:
            return "xInv";
        case RES_X1INV:
            return "x\xe5\xd1Inv";
        case RES_X2INV:
            return "x\xe5\xd2Inv";
        case RES_CNTRB:
            return "CNTRB";
        default:
            return "";
    }
}

// These kinds are drawn as a comparison built from record.condition rather than as "name=value". A
// new hypothesis kind has to be added here as well as to line_draw's inner switch, or it would be
// drawn with an equals sign and could be picked by note_result.
bool is_condition(int32_t kind) {
    return kind == RES_COND_MU || kind == RES_COND_MU1 || kind == RES_COND_PROP ||
           kind == RES_COND_SIGMA1 || kind == RES_COND_BETA || kind == RES_COND_P1;
}

const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

// Drops the x position text_draw returns; where more text has to follow on the same line,
// line_draw calls text_draw itself and continues from that position.
void draw(int32_t x, int32_t y, const char* text) {
    (void)text_draw(x, y, bytes(text), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
}

// Rounds before formatting, so the screen and the evaluation tool's note show the same digits. v
// starts zeroed and only the number's own bytes are copied in, which leaves no undefined bytes for
// the formatter.
void value_text(const BcdNumber& value, char* out, size_t size) {
    const BcdNumber shown = stat_result_round(value);
    CalcValue v{};
    std::memcpy(v.bytes, shown.bytes, sizeof shown.bytes);
    char cell[FMT_CELL_SIZE] = {};
    fmt_value_left10(v, std::span<char>(cell));
    std::snprintf(out, size, "%s", cell);
}

// row counts from 1 at the top of the screen, so row 2 is drawn one cell height down, just below
// the title. A line takes one of three forms: a comparison, the list reference of RES_CNTRB, or a
// number after an equals sign.
void line_draw(const StatResultRecord& record, int32_t kind, int index, int32_t row,
               int32_t label_x, const StatApXRecord& apx) {
    const int32_t y = TEXT_CELL_HEIGHT * (row - 1);
    draw(label_x, y, label_of(kind));
    if (is_condition(kind)) {
        static constexpr const char* kOps[3] = {">", "\x11", "<"};
        // The condition -1, 0 or 1 becomes index 0, 1 or 2 of kOps, so -1 shows ">" and 1 shows
        // "<". Any other value is treated as 0, which keeps the index inside the array.
        int32_t c = record.condition;
        if (c < -1 || c > 1) c = 0;
        const char* op = kOps[c + 1];
        int32_t x = text_draw(kEqualsX, y, bytes(op), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
        char other[32] = {};
        // The right-hand side is a number only for the two kinds that compare with a constant, and
        // it is then taken from values[0] whatever line is being drawn; a caller using those kinds
        // must put the constant there. The other kinds compare with a fixed symbol.
        switch (kind) {
            case RES_COND_MU:
            case RES_COND_PROP:
                value_text(record.values[0], other, sizeof other);
                break;
            case RES_COND_MU1:
                std::snprintf(other, sizeof other, "\xe6K2");
                break;
            case RES_COND_SIGMA1:
                std::snprintf(other, sizeof other, "\xe6Q2");
                break;
            case RES_COND_P1:
                std::snprintf(other, sizeof other, "p2");
                break;
            case RES_COND_BETA:
                // The operator appears twice, once already drawn and once inside this text: with
                // condition 1 the line continues after the label as "<", then "0 & ", the second
                // symbol and "<0".
                std::snprintf(other, sizeof other, "0 & \xe6P%s0", op);
                break;
            default:
                break;
        }
        draw(x, y, other);
        return;
    }
    // The list number comes from the settings, not from values[index], and follows the label
    // directly instead of standing in the equals column.
    if (kind == RES_CNTRB) {
        char text[24] = {};
        std::snprintf(text, sizeof text, ":List%d", apx.cntrb_list);
        const int32_t x =
            text_draw(label_x, y, bytes(label_of(kind)), 0, -1, RGB565_BLACK, RGB565_WHITE, 0);
        draw(x, y, text);
        return;
    }
    draw(kEqualsX, y, "=");
    char text[32] = {};
    value_text(record.values[index], text, sizeof text);
    draw(kEqualsX + TEXT_CELL_WIDTH, y, text);
}

// The evaluation tool's last result: the p line, or the first line with a value.
void note_result(const StatResultRecord& record, const int32_t* kinds) {
    // index doubles as the stop flag of both loops: once it is no longer -1, neither goes on. With
    // the kinds RES_COND_MU, RES_Z, RES_P the first loop picks index 2, so p wins over the earlier
    // z; with RES_LOWER, RES_UPPER the second loop picks index 0.
    int index = -1;
    for (int i = 0; i < record.count && index < 0; ++i) {
        if (kinds[i] == RES_P) index = i;
    }
    for (int i = 0; i < record.count && index < 0; ++i) {
        if (!is_condition(kinds[i]) && kinds[i] != RES_CNTRB) index = i;
    }
    // A record with nothing but comparison lines and list references, or with no lines, leaves no
    // note.
    if (index < 0) return;
    char text[48] = {};
    std::snprintf(text, sizeof text, "%s=", label_of(kinds[index]));
    // The value is written over the terminator of "label=", with the size reduced by what the
    // label already used, so the text stays within the buffer.
    const size_t used = std::strlen(text);
    value_text(record.values[index], text + used, sizeof text - used);
    evaltool_note_done_text(reinterpret_cast<const uint8_t*>(text));
}

}  // namespace

// The digit count depends on the stored exponent and the sign: exponent 3 gives 10 digits, or 9
// for a negative value; exponent 6 gives 6, or 5 when negative. The rounding call is passed one
// more than that count. Error values return before their exponent is looked at, and a failed
// rounding falls back to the unrounded value, so the caller still has something to show.
BcdNumber stat_result_round(const BcdNumber& value) {
    if (number_is_error(value)) return value;
    const int32_t e = number_exponent_stored(value);
    int digits = e >= -2 && e <= 5 ? 10 : 6;
    if (gnum_is_negative(value)) --digits;
    BcdNumber out{};
    number_round_digits_stored(value, digits + 1, out);
    return number_is_error(out) ? value : out;
}

// One-sample kinds and the first sample of two-sample kinds share a field, so if a record held
// both, the later line would win. The record is written on every call, also for kinds that change
// no field.
void stat_ap_store_statistic(const BcdNumber& value, StatApRecord& settings, int32_t kind) {
    switch (kind) {
        case RES_XBAR:
        case RES_XBAR1:
            settings.xbar = value;
            break;
        case RES_XBAR2:
            settings.xbar2 = value;
            break;
        case RES_SX:
        case RES_SX1:
            settings.sx = value;
            break;
        case RES_SX2:
            settings.sx2 = value;
            break;
        case RES_N:
        case RES_N1:
            settings.n = value;
            break;
        case RES_N2:
            settings.n2 = value;
            break;
        case RES_DF:
            settings.df = value;
            break;
        default:
            break;
    }
    (void)stat_ap_write(settings);
}

// Zero means "keep going" to the caller's loop, so every ending answer has to be non-zero. Keys
// not named here go to result_setting_key, and only a reported change ends the screen, since the
// results on show may no longer match the settings.
int stat_result_key(KeyCode key) {
    switch (key) {
        case KEY_CTRL_EXIT:
            return STAT_RESULT_EXIT;
        case KEY_CTRL_EXE:
            return STAT_RESULT_EXE;
        case KEY_CTRL_QUIT:
            return STAT_RESULT_QUIT;
        default:
            return result_setting_key(key, FOLDER_STAT) == RESULT_KEY_CHANGED ? STAT_RESULT_EXIT
                                                                              : 0;
    }
}

// kinds must have at least record.count entries. settings is changed as well as read: it supplies
// the screen id and receives the sample statistics.
int stat_result_screen(const StatResultRecord& record, const int32_t* kinds, int32_t label_column,
                       StatApRecord& settings, StatApXRecord& settings_x) {
    static constexpr FkeyMenu kEmpty{};
    static constexpr FkeyMenu kMatMenu = {{{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                           {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                           {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                           {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                           {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                           {kLabelToMat, FKEY_KIND_CONTROL, kActionMat}}};
    static constexpr FkeyMenu kCopyMenu = {{{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                            {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                            {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                            {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                            {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                            {kLabelCopy, FKEY_KIND_CONTROL, kActionCopy}}};
    const FkeyScreenKeep screen_keep(0, 0);
    // The screen id decides which single action the menu offers. The same two flags are tested
    // again when the action code arrives, so an action does nothing on a screen that does not
    // offer it.
    const bool with_mat = settings.screen_id == '2';
    const bool with_copy = settings.screen_id == ';';
    fkey_register_menu(0, with_mat ? &kMatMenu : with_copy ? &kCopyMenu : &kEmpty);
    key_mask = static_cast<KeyMask>(key_mask | kNoOptnVarsPrgm);
    fkey_open_level(0);
    fkey_set_shift_menus(kShiftFamily);
    // Done before the first key is read, so the whole record is carried over, including lines the
    // user never scrolls to.
    for (int i = 0; i < record.count; ++i)
        stat_ap_store_statistic(record.values[i], settings, kinds[i]);
    note_result(record, kinds);
    // Number, counted from 1, of the result on the first visible line. With top 3, the first line
    // shows index 2.
    int top = 1;
    int result = 0;
    while (result == 0) {
        // Every pass repaints the whole content area, which is also what restores the screen after
        // the matrix editor or a settings screen has covered it.
        disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, COLOR_WHITE);
        stat_draw_screen_title(settings.screen_id);
        const int32_t label_x = TEXT_CELL_WIDTH * label_column;
        for (int r = 0; r < kVisible && top + r <= record.count; ++r) {
            const int index = top + r - 1;
            line_draw(record, kinds[index], index, r + 2, label_x, settings_x);
        }
        const int32_t mark_x = TEXT_CELL_WIDTH * (TEXT_COLUMNS - 1);
        if (top > 1) draw(mark_x, TEXT_CELL_HEIGHT, reinterpret_cast<const char*>(kUpMark));
        // Same limit as the down key below. With 8 results the mark shows at top 1 and 2; at top 3
        // the last line is result 8, the mark goes and the key has no effect.
        if (record.count >= top + kVisible) {
            draw(mark_x, TEXT_CELL_HEIGHT * kVisible, reinterpret_cast<const char*>(kDownMark));
        }
        fkey_draw_bar();
        KeyCode key = 0;
        // A non-zero answer brings no key to handle; the screen is drawn again and the wait
        // repeated.
        if (key_wait(&key) != 0) continue;
        switch (key) {
            case KEY_CTRL_UP:
                if (top >= 2) --top;
                break;
            case KEY_CTRL_DOWN:
                if (top + kVisible - 1 < record.count) ++top;
                break;
            // AC is taken here because stat_result_key has no case for it; it answers the same as
            // EXE.
            case KEY_CTRL_AC:
                result = STAT_RESULT_EXE;
                break;
            case kActionMat:
                if (with_mat) stat_matrix_editor_open();
                break;
            case kActionCopy:
                // The line b·X + a of the regression: a and b follow the hypothesis line, t, p
                // and df.
                if (with_copy && record.count > kCopyB &&
                    stat_copy_formula_pick(record.values[kCopyA], record.values[kCopyB]) == -1) {
                    // Only the answer -1 from the formula picker leaves the screen; after any
                    // other the results are shown again.
                    result = STAT_RESULT_QUIT;
                }
                break;
            default:
                result = stat_result_key(key);
                break;
        }
    }
    // Pairs with fkey_open_level above. The loop has no return of its own, so every way out passes
    // here.
    fkey_close_level();
    return result;
}

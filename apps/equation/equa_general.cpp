// The general solution of a system with infinitely many solutions: one line per unknown
// ("X=1−Y", "Y=Y"), built from the reduced matrix that the solver left in SIMLRSLT, laid out in
// natural display, one of them selected (reversed) and scrolled sideways when it is wide.
#include <algorithm>
#include <array>
#include <cstring>

#include "apps/equation/equa_app.h"
#include "apps/equation/equa_screens.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "eval/format_cells.h"
#include "eval/format_math.h"
#include "eval/format_number.h"
#include "number/number_dispatch.h"
#include "storage/clip.h"
#include "storage/graph/testmode_access.h"
#include "storage/matrix_items.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/message_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value.h"
#include "value/value_convert.h"
#include "value/value_functions.h"

namespace {

constexpr int kMaxUnknowns = 6;
// Indexed by column number: coefficient column j of the matrix belongs to kLetters[j], so there
// must be a letter for each index below kMaxUnknowns.
constexpr const char kLetters[] = "XYZTUV";
constexpr uint8_t kPlus = 0x89;
constexpr uint8_t kMinus = 0x99;
constexpr uint8_t kNegative = 0x87;
constexpr uint16_t kWideFractionBar = 0xE64F;
constexpr uint8_t kFractionBar = 0xD0;
constexpr int32_t kCodeRepeat = 1;
enum : int32_t {
    MSG_HEADER_FIRST = 1718,  // 1718 " Infinitely", 1719 " Many Solutions", 1720 (blank)
    MSG_HEADER_LAST = 1720,
};
constexpr int32_t kLinesTop = 24;      // no line above this
constexpr int32_t kLinesBottom = 167;  // the last row a line may reach
constexpr int32_t kLabelX = 18;
constexpr int32_t kExprX = 54;
constexpr int32_t kReverseRight = 378;
// Bytes used of a text buffer, terminator included: append stops after 258 characters, and the
// formatters get spans of this size.
constexpr size_t kTextRoom = 259;

using Row = EquaReducedRow;
using Reduced = std::array<Row, kMaxUnknowns>;

bool is_zero_value(const CalcValue& v) {
    CplxPair p{};
    value_split_complex(v, p);  // without the complex mark of the real part
    return number_sign_stored(p.re) == CMP_EQUAL && number_sign_stored(p.im) == CMP_EQUAL;
}

// A value carrying the complex mark does not count as one, whatever its parts are.
bool is_one_value(const CalcValue& v) {
    CalcValue one{};
    value_from_text("1", one);
    return value_is_complex(v) == 0 &&
           number_compare_stored(value_real_part(v), value_real_part(one)) == CMP_EQUAL;
}

// False for a value with the complex mark, even when its real part is below zero; callers handle
// the signs of complex values separately.
bool negative_real(const CalcValue& v) {
    return value_is_complex(v) == 0 && number_sign_stored(value_real_part(v)) == CMP_LESS;
}

// Adds s at position at and moves at to the new end. Text that does not fit is cut without notice,
// but the result is terminated in either case, so calls can be chained without checking the room.
void append(uint8_t* text, size_t& at, const uint8_t* s) {
    while (*s != 0 && at < kTextRoom - 1) text[at++] = *s++;
    text[at] = 0;
}

void append(uint8_t* text, size_t& at, const char* s) {
    append(text, at, reinterpret_cast<const uint8_t*>(s));
}

// An element as text: the natural-display result text when the Input/Output setting is Math
// and the math writer has one (natural is then set), else the linear text without its leading
// blanks.
void element_text(const CalcValue& v, std::array<char, FMT_MATH_TEXT_SIZE>& out, bool& natural) {
    // natural is set here but never cleared, so over several calls for one line it stays true once
    // a single element came out in natural form.
    out.fill(0);
    if (system_state.linear_input == 0) {
        uint8_t form = 0;
        if (fmt_value_math(v, std::span<char>(out.data(), kTextRoom), form) == FMT_MATH_WRITTEN) {
            natural = true;
            return;
        }
        // The attempt above may have left something in the buffer, so the linear path starts from
        // an empty one.
        out.fill(0);
    }
    uint8_t form = 0;
    fmt_value_text_mode(form, std::span<char>(out.data(), kTextRoom), v, FMT_OPTION_PLAIN);
    // Form 2 keeps the text just written; with another form it is replaced by the 14-character
    // cell text, polar when complex_mode is 2.
    if (form != 2) {
        if (system_state.complex_mode == 2) {
            fmt_value_cell14_polar(v, std::span<char>(out.data(), kTextRoom));
        } else {
            fmt_value_cell14(v, std::span<char>(out.data(), kTextRoom));
        }
    }
    fmt_trim_blanks(out.data());
}

}  // namespace

// Moves each row to the index of its leading 1, so that afterwards row i describes unknown i and
// an all-zero row marks a free unknown. With n = 3, the rows (1 2 0 | 3), (0 0 1 | 4) and (0 0 0 |
// 0) go to index 0, index 2 and nowhere; row 1 stays zero, which later gives "X=3−2Y", "Y=Y",
// "Z=4".
void equa_rref_rows_arrange(int n, Reduced& m) {
    Reduced out{};
    for (auto& row : out) {
        for (CalcValue& v : row) value_from_text("0", v);
    }
    for (int i = 0; i < n; ++i) {
        const Row& row = m[static_cast<size_t>(i)];
        for (int k = 0; k < n; ++k) {
            // Just the first n columns are searched; the constant in column n cannot be a leading
            // element.
            if (is_zero_value(row[static_cast<size_t>(k)])) continue;
            // A row whose first non-zero element is not 1 is dropped, and of two rows leading in
            // the same column the later one stays.
            if (is_one_value(row[static_cast<size_t>(k)])) out[static_cast<size_t>(k)] = row;
            break;
        }
    }
    m = out;
}

// Works in place: out never runs ahead of i, so no byte is overwritten before it has been read.
// The wide fraction bar is first exchanged for its one-byte form.
void equa_text_strip_newlines(uint8_t* text) {
    equa_replace_char(text, kWideFractionBar, kFractionBar);
    size_t out = 0;
    for (size_t i = 0; text[i] != 0; ++i) {
        if (text[i] != '\r') text[out++] = text[i];
    }
    text[out] = 0;
}

// Writes "letter=expression" for unknown i from its arranged row. For i = 0 and the row (1 1 | 1)
// the constant gives "1", column 0 is the unknown itself and is skipped, and the 1 in column 1
// changes sign, giving "X=1−Y". The line must arrive freshly reset, because natural is only ever
// switched on here.
void equa_general_expr(int n, int i, const Row& row, EquaGeneralLine& line) {
    uint8_t* t = line.text.data();
    size_t at = 0;
    const char label[3] = {kLetters[i], '=', 0};
    append(t, at, label);
    const size_t start = at;
    const char own[2] = {kLetters[i], 0};
    bool free_unknown = true;
    for (int j = 0; j < n; ++j) {
        // The constant plays no part in this test: an unknown is free when its n coefficients are
        // all zero.
        free_unknown = free_unknown && is_zero_value(row[static_cast<size_t>(j)]);
    }
    const uint8_t complex_mode = system_state.complex_mode;
    std::array<char, FMT_MATH_TEXT_SIZE> text{};
    if (free_unknown) {
        append(t, at, own);
    } else {
        const CalcValue& constant = row[static_cast<size_t>(n)];
        // A zero constant is left out unless it carries the complex mark, in which case it is
        // still written.
        if (!(value_is_complex(constant) == 0 && is_zero_value(constant))) {
            element_text(constant, text, line.natural);
            append(t, at, text.data());
        }
        for (int j = 0; j < n; ++j) {
            const CalcValue& element = row[static_cast<size_t>(j)];
            if (j == i || is_zero_value(element)) continue;
            const bool complex = value_is_complex(element) != 0;
            // The term moves to the right-hand side: its coefficient changes sign, and a
            // negative one is written as its magnitude after a minus sign.
            CalcValue c = element;
            bool minus = false;
            // With complex_mode 2 the sign stays inside the coefficient and minus remains false,
            // so an element 2 ends up as "+(−2)Y" after a constant.
            if (complex_mode == 2) {
                value_negate(element, c, complex_mode);
            } else if (!complex) {
                CalcValue moved{};
                value_negate(element, moved, complex_mode);
                // Element 2 moves over as −2 and is written as a minus sign and the original 2;
                // element −2 moves over as 2 and is joined with a plus.
                minus = negative_real(moved);
                c = minus ? element : moved;
            } else {
                CplxPair p{};
                value_split_complex(element, p);
                const CmpCode re = number_sign_stored(p.re);
                const CmpCode im = number_sign_stored(p.im);
                // Negating helps when it leaves no negative part: −1−2i becomes "+(1+2i)".
                // Otherwise the element stays as it is behind a minus sign, so 1−2i becomes
                // "−(1−2i)".
                if (im == CMP_LESS && (re == CMP_LESS || re == CMP_EQUAL)) {
                    value_negate(element, c, complex_mode);
                } else {
                    minus = true;
                }
            }
            if (minus) {
                const uint8_t sign[2] = {kMinus, 0};
                append(t, at, sign);
            } else if (at > start) {
                // The first term after the label gets no plus sign, whereas a minus sign is
                // written even there.
                append(t, at, "+");
            }
            // A coefficient of one is not written, leaving just the letter.
            if (!is_one_value(c)) {
                const bool brackets = complex || (complex_mode == 2 && negative_real(c));
                element_text(c, text, line.natural);
                if (brackets) append(t, at, "(");
                append(t, at, text.data());
                if (brackets) append(t, at, ")");
            }
            const char letter[2] = {kLetters[j], 0};
            append(t, at, letter);
        }
        // Neither a constant nor a term was written, so the unknown is fixed at zero and the line
        // reads "X=0".
        if (at == start) append(t, at, "0");
    }
    // The formatters and the code above may use different codes for signs, so they are unified
    // once the whole text is assembled. None of these steps touches the two label characters,
    // which keeps start valid as the beginning of the expression.
    equa_replace_char(t, '+', kPlus);
    equa_replace_char(t, '-', kMinus);
    equa_replace_char(t, kNegative, kMinus);
    equa_text_strip_newlines(t);
    // The expression alone, for the natural-display layout beside the label.
    std::memcpy(line.expr.data(), t + start, std::strlen(reinterpret_cast<char*>(t + start)) + 1);
    line.height = 24;
    if (system_state.linear_input == 0) {
        LayoutBox box{};
        uint16_t cursor = 0;
        (void)mathed_draw_text(&cursor, &box, line.expr.data(), kExprX, 0, 1, 0, 0);
        line.height = std::max<int32_t>(box.height, 24);
    }
    ++line.height;
}

// Returns n, or 0 as soon as one element cannot be read, in which case lines is left untouched. On
// success the first n entries are replaced and any beyond them keep their content.
int equa_general_lines_build(std::array<EquaGeneralLine, 6>& lines, int n) {
    Reduced m{};
    // While TEST MODE's access condition holds, the lines are built from the coefficients as
    // typed, so that a developer sees the arrangement and the signs of the rows unreduced.
    const int source =
        testmode_dummy_item_present() == 1 ? ITEM_MATRIX_SIMLCOEF : ITEM_MATRIX_SIMLRSLT;
    for (int i = 0; i < n; ++i) {
        // Column n holds the constants, hence the inclusive limit; the matrix reader counts rows
        // and columns from 1.
        for (int j = 0; j <= n; ++j) {
            if (item_matrix_read_element(source, m[static_cast<size_t>(i)][static_cast<size_t>(j)],
                                         static_cast<uint32_t>(i + 1), static_cast<uint32_t>(j + 1),
                                         ITEM_MATRIX) != 0) {
                return 0;
            }
        }
    }
    equa_rref_rows_arrange(n, m);
    for (int i = 0; i < n; ++i) {
        EquaGeneralLine& line = lines[static_cast<size_t>(i)];
        line = EquaGeneralLine{};
        equa_general_expr(n, i, m[static_cast<size_t>(i)], line);
    }
    return n;
}

// Lays the expression out once to learn its width, then draws it. offset is the caller's scroll
// step: it is reset to 0 when the expression fits, so a step counted up on a short line does not
// survive the next draw.
void equa_general_line_draw(const EquaGeneralLine& line, int32_t top, uint16_t& offset) {
    LayoutBox box{};
    uint16_t cursor = 0;
    (void)mathed_draw_text(&cursor, &box, line.expr.data(), kExprX, top, 1, 0, 0);
    if (box.width > MATHED_WINDOW_RIGHT - kExprX) {
        // Too wide for the row: drawn from its scroll step, with the scroll marks.
        (void)mathed_draw_text(&offset, &box, line.expr.data(), kExprX, top, 0, 0, 1);
    } else {
        offset = 0;
        (void)mathed_draw_text(&cursor, &box, line.expr.data(), kExprX, top, 1, 0, 1);
    }
    // The label sits on the expression's baseline.
    const int32_t label_top = std::max<int32_t>(0, top + box.height - box.depth - 15);
    // The first two characters of the text are the letter and the equals sign, drawn apart from
    // the expression so that they stay put while it scrolls.
    const uint8_t label[3] = {line.text[0], line.text[1], 0};
    text_draw(kLabelX, label_top, label, 0, -1, disp_palette_color(COLOR_BLACK),
              disp_palette_color(COLOR_WHITE), 1);
}

int32_t equa_general_first_top() {
    int32_t top = kLinesTop;
    for (int32_t m = MSG_HEADER_FIRST; m <= MSG_HEADER_LAST; ++m) {
        MessageText text{};
        msg_get_text(m, &text);
        if (text.text[0] != 0) top += 24;
    }
    return top;
}

// Draws outward from the selected line, whose top is given: first that line, then those above it,
// the header, and those below. Whatever does not fit around the selection is left out.
void equa_general_draw(const std::array<EquaGeneralLine, 6>& lines, int selected, int n,
                       uint16_t& offset, int32_t top) {
    disp_fill_content(COLOR_WHITE);
    const auto height = [&](int i) { return lines[static_cast<size_t>(i)].height; };
    equa_general_line_draw(lines[static_cast<size_t>(selected)], top, offset);
    const uint8_t from[3] = {COLOR_WHITE, COLOR_BLACK, COLOR_MAGENTA};
    const uint8_t to[3] = {COLOR_BLACK, COLOR_WHITE, COLOR_GREEN};
    // Recoloured before the neighbours are drawn, while this area holds nothing but the selected
    // line. Black and white swap, and magenta becomes green.
    disp_recolor_area(top + height(selected) - 2, top, 0, kReverseRight, from, to, 3);
    int32_t highest = top;
    for (int i = selected - 1; i >= 0; --i) {
        const int32_t y = highest - height(i);
        // Stops at the first line that would reach into the title; highest then still marks the
        // top of the last line drawn.
        if (y < kLinesTop) break;
        uint16_t none = 0;
        equa_general_line_draw(lines[static_cast<size_t>(i)], y, none);
        highest = y;
    }
    for (int32_t m = MSG_HEADER_LAST; m >= MSG_HEADER_FIRST; --m) {
        MessageText text{};
        msg_get_text(m, &text);
        if (text.text[0] == 0) continue;
        // The header stacks upwards from the highest line, so it moves off the screen together
        // with the lines. It may land in the title's rows.
        highest -= 24;
        if (highest < 0) break;
        (void)text_draw_msg_record(&text, 0, highest);
    }
    int32_t y = top + height(selected);
    // A line is drawn as long as its top is on or above row 167.
    for (int i = selected + 1; i < n && y <= kLinesBottom; ++i) {
        uint16_t none = 0;
        equa_general_line_draw(lines[static_cast<size_t>(i)], y, none);
        y += height(i);
    }
    // Must come last, since it paints rows 0 to 23 over any header text that landed there.
    equa_form_title(n, ITEM_MATRIX_SIMLCOEF);
}

// Runs the screen until a key ends it and returns that key, or EQUA_NO_RESULT when the lines
// cannot be built or the drawing is interrupted. Each pass redraws everything from selected, top
// and offset, so the key branches just change these three.
int32_t equa_general_screen(int n) {
    std::array<EquaGeneralLine, 6> lines{};
    if (equa_general_lines_build(lines, n) == 0) return EQUA_NO_RESULT;
    const auto height = [&](int i) { return lines[static_cast<size_t>(i)].height; };
    const int32_t first_top = equa_general_first_top();
    int selected = 0;
    int32_t top = first_top;
    uint16_t offset = 0;
    for (;;) {
        // Laying the lines out again can be slow: the indicator shows, and AC/ON ends the screen
        // with the Break box.
        busy_draw_first_frame();
        (void)busy_arm_break();
        equa_general_draw(lines, selected, n, offset, top);
        if (busy_tick_check_break() != 0) {
            err_raise(CALC_ERR_BREAK);
            return EQUA_NO_RESULT;
        }
        fkey_draw_bar();
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;
        if (k == kCodeRepeat || k == KEY_CTRL_EXIT || k == KEY_CTRL_AC || k == KEY_CTRL_QUIT) {
            return k;
        }
        if (k == KEY_CTRL_EXE) return KEY_CTRL_EXE;
        if (k == KEY_CTRL_DOWN) {
            // The scroll step belongs to the line that was selected, so a new selection starts
            // from its left end.
            offset = 0;
            if (selected == n - 1) {
                selected = 0;
                top = first_top;
            } else {
                top += height(selected);
                ++selected;
                // Keeps the whole new line on the screen. With 25-pixel lines and a first top of
                // 72 the tops run 72, 97, 122, and the fourth line would start at 147 but is held
                // at 168 − 25 = 143.
                top = std::min(top, kLinesBottom + 1 - height(selected));
            }
        } else if (k == KEY_CTRL_UP) {
            offset = 0;
            if (selected == 0) {
                selected = n - 1;
                int32_t above = 0;
                for (int i = 0; i < n - 1; ++i) above += height(i);
                // Wrapping to the last line gives the position that stepping down would reach:
                // three 25-pixel lines end at 147 and fit, so the top is 122; four would end at
                // 172, so the last one is set against the bottom at 143.
                const bool all_fit = first_top + above + height(n - 1) <= kLinesBottom + 1;
                top = all_fit ? first_top + above : kLinesBottom + 1 - height(n - 1);
            } else {
                --selected;
                top = selected == 0 ? first_top : std::max(top - height(selected), kLinesTop);
            }
        } else if (k == KEY_CTRL_RIGHT) {
            ++offset;
        } else if (k == KEY_CTRL_LEFT) {
            // offset is unsigned, so going below 0 would wrap to 65535.
            offset = offset > 0 ? static_cast<uint16_t>(offset - 1) : 0;
        } else if (k == KEY_CTRL_CLIP) {
            // The CLIP menu offers COPY of the selected line.
            status_set_shift_state(KEY_STATE_CLIP);
            fkey_push_menu(FKEY_CLIP_FIRST);
        } else if (k == KEY_CTRL_COPY) {
            // The CLIP menu is closed only if it is the current one, as COPY can arrive without
            // it.
            if (fkey_current_menu() == FKEY_CLIP_FIRST) (void)fkey_pop_menu();
            const EquaGeneralLine& line = lines[static_cast<size_t>(selected)];
            const uint8_t* t = line.text.data();
            const uint32_t length =
                static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(t)));
            // The whole line is copied, label included, and marked natural if at least one of its
            // elements was written that way. A failure shows the memory error and the screen
            // carries on.
            if (item_clip_store(t, length, line.natural ? CLIP_FORM_NATURAL : CLIP_FORM_LINEAR) !=
                0) {
                err_raise(CALC_ERR_MEMORY);
            }
        }
    }
}

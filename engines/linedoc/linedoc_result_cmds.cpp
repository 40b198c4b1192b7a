// Line commands of line documents (see linedoc_result_cmds.h).
#include "engines/linedoc/linedoc_result_cmds.h"

#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/linedoc/ansview/ansview.h"
#include "engines/linedoc/linedoc_answer.h"
#include "engines/linedoc/linedoc_calc.h"
#include "engines/linedoc/linedoc_host.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/mated/mated.h"
#include "eval/format_math.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "eval/mathed_text.h"
#include "eval/number_writers.h"
#include "storage/clip.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value.h"
#include "value/value_tests.h"

namespace {

constexpr int32_t kMaxListConvert = 20;
constexpr int32_t kMaxMatrixConvert = 6;
constexpr uint8_t kClipFormMath = 2;
constexpr uint8_t kInsertMode = 2;

uint8_t type_byte(uint32_t word) {
    return static_cast<uint8_t>(word >> 24);
}

uint8_t type_of(int32_t n) {
    return type_byte(linedoc_line_type(n));
}

bool empty_calc_line(int32_t n) {
    const uint8_t* text = linedoc_line_text(n);
    return type_of(n) == LINE_CALC && (text == nullptr || text[0] == 0);
}

// The result line the conversion works on, or -1.
int32_t convert_target() {
    const int32_t n = linedoc_state.current_line;
    if (type_of(n) == LINE_RESULT) return n;
    if (n > 0 && type_of(n - 1) == LINE_RESULT && empty_calc_line(n)) return n - 1;
    return -1;
}

bool too_large(const CalcValue& v) {
    if (v.bytes[0] >= 0xF0) return v.bytes[1] == CALC_ERR_NO_SOLUTION;
    const int kind = value_kind(v);
    if (kind != VALUE_KIND_LIST && kind != VALUE_KIND_MATRIX) return false;
    const ValueRef r = value_ref(v);
    if (kind == VALUE_KIND_LIST) return r.count > kMaxListConvert;
    return r.count > kMaxMatrixConvert || r.columns > kMaxMatrixConvert;  // count: rows
}

// The new conversion kind of F<>D by the form the formatter chose.
uint8_t fraction_decimal_kind(uint8_t form, uint8_t kind) {
    switch (form) {
        case 1:
            return kind == FMT_CONVERSION_FRACTION ? FMT_CONVERSION_NONE : FMT_CONVERSION_FRACTION;
        case 2:
        case 4:
        case 6:
            return kind == FMT_CONVERSION_NONE ? FMT_CONVERSION_DECIMAL : FMT_CONVERSION_NONE;
        case 3:
        case 5:
            return kind == FMT_CONVERSION_FRACTION ? FMT_CONVERSION_DECIMAL
                                                   : FMT_CONVERSION_FRACTION;
        default:
            return FMT_CONVERSION_NONE;
    }
}

// The display state keeps the formatter's working state that the shown exponent step starts
// from; the layout takes one step from it. This moves that state on by the step shown (made on
// a copy of the value in its direction), so that the next press starts where it ended.
void exponent_advance(ResultDisplayState* d, const CalcValue& value, int direction) {
    fmt_work_set(d->fmt_work);
    fmt_exp_real_set(static_cast<int16_t>(d->fmt_exp_real));
    fmt_exp_imag_set(d->simp_state);
    CalcValue copy = value;
    char out[FMT_TEXT_SIZE];
    (void)fmt_value_convert_c(copy, out, direction);
    d->fmt_work = fmt_work_get();
    d->fmt_exp_real = static_cast<uint16_t>(fmt_exp_real_get());
    d->simp_state = fmt_exp_imag_get();
}

}  // namespace

int linedoc_result_convert(int32_t code) {
    const int32_t n = linedoc_state.current_line;
    const int fallback = empty_calc_line(n) ? 1 : 0;
    const int32_t target = convert_target();
    if (target < 0) return fallback;
    const CalcValue* found = linedoc_result_value(target);
    ResultDisplayState* stored = linedoc_result_display(target);
    if (found == nullptr || stored == nullptr || too_large(*found)) return fallback;
    const CalcValue value = *found;
    ResultDisplayState d = *stored;
    const int kind = value_kind(value);
    const bool aggregate = kind == VALUE_KIND_LIST || kind == VALUE_KIND_MATRIX;
    const bool polar_angle = linedoc_line_flag_get(RESULT_FLAG_COMPLEX, &d) == 2 &&
                             linedoc_line_flag_get(RESULT_FLAG_ANGLE_CHAR, &d) != 0;
    const uint8_t old_kind = d.conversion;
    const bool stepping =
        old_kind == FMT_CONVERSION_STEP_DOWN || old_kind == FMT_CONVERSION_STEP_UP;
    if (!stepping) {
        // The exponent steps' state goes; a result simplified with a factor keeps the factor.
        d.zero = 0;
        d.fmt_exp_real = 0;
        d.zero2 = 0;
        d.fmt_work = 0;
        if (linedoc_line_flag_get(RESULT_FLAG_SIMPLIFIED, &d) == 0) {
            d.simp_factor = 0;
            d.simp_state = 0;
        }
    }
    // The fraction form: the setting in force, or (SHIFT F<>D) the result's own turned over.
    const uint8_t own_fraction = linedoc_line_flag_get(RESULT_FLAG_FRACTION, &d);
    uint8_t fraction = system_state.fraction_result;
    switch (code) {
        case KEY_CTRL_FD:
            d.conversion = fraction_decimal_kind(d.form, old_kind);
            break;
        case KEY_CTRL_SHIFT_FD:
            if (d.form == 4) {
                d.conversion = FMT_CONVERSION_NONE;
            } else if (d.form >= 1 && d.form <= 6) {
                d.conversion =
                    (d.form == 2 || d.form == 6) ? FMT_CONVERSION_NONE : FMT_CONVERSION_FRACTION;
                fraction = own_fraction != 0 ? 0 : 1;
            }
            break;
        case KEY_CMD_DMS:
            if (polar_angle) return fallback;
            d.conversion = FMT_CONVERSION_DMS;
            break;
        case KEY_CMD_EXP_STEP_DOWN:
        case KEY_CMD_EXP_STEP_UP: {
            if (aggregate || polar_angle) return fallback;
            if (stepping) {
                // Go on from the step shown, whichever way it went.
                exponent_advance(&d, value,
                                 old_kind == FMT_CONVERSION_STEP_UP ? FMT_STEP_UP : FMT_STEP_DOWN);
            } else if (fmt_display_mode_get().eng != 0) {
                // Under Eng the value shows in engineering form already: the first step would
                // show nothing new.
                exponent_advance(&d, value,
                                 code == KEY_CMD_EXP_STEP_DOWN ? FMT_STEP_DOWN : FMT_STEP_UP);
            }
            d.conversion =
                code == KEY_CMD_EXP_STEP_DOWN ? FMT_CONVERSION_STEP_DOWN : FMT_CONVERSION_STEP_UP;
            break;
        }
        default:
            return fallback;
    }
    // A fraction counts as a plain real here; a root form or a multiple of pi does not.
    const bool plain_real = !aggregate && value_is_complex(value) == 0 &&
                            value_is_form_b(value_real_part(value)) == 0 &&
                            value_is_form_c(value_real_part(value)) == 0 &&
                            linedoc_line_flag_get(RESULT_FLAG_FORCED, &d) == 0;
    if (system_state.simplify_setting == 1 && system_state.complex_mode == 0 && plain_real) {
        fraction = 0;
    }
    linedoc_line_flag_set(RESULT_FLAG_FRACTION, &d, fraction);
    d.display_format = system_state.display_format;
    if (linedoc_line_flag_get(RESULT_FLAG_FORCED, &d) == 0) {
        linedoc_line_flag_set(RESULT_FLAG_COMPLEX, &d, system_state.complex_mode);
    }
    linedoc_line_flag_set(RESULT_FLAG_ANGLE, &d, system_state.angle_unit);
    uint8_t laid[1025] = {};
    const uint8_t old_form = d.form;
    // Forms 3 and 5 (fraction and decimal parts) let the formatter choose anew; the form byte
    // itself stays.
    const bool choose_anew =
        (old_form == 3 || old_form == 5) && linedoc_line_flag_get(RESULT_FLAG_SIMPLIFIED, &d) == 0;
    if (choose_anew) d.form = 0;
    {
        // A choice anew is no first layout: the factor some later line was simplified with
        // must not be taken over.
        const BcdNumber kept = simp_factor;
        simp_factor = BcdNumber{};
        (void)linedoc_draw_math_line(laid, &d, value);
        simp_factor = kept;
    }
    const uint8_t new_form = d.form;
    d.form = old_form;
    // F<>D there: when the new choice is the form shown already, go on to the decimal form;
    // from the decimal form back to the fraction.
    if (code == KEY_CTRL_FD && choose_anew) {
        const bool again = (new_form == old_form && old_kind == FMT_CONVERSION_NONE) ||
                           (new_form == 1 && old_kind == FMT_CONVERSION_DECIMAL);
        if (again) {
            d.conversion =
                old_kind == FMT_CONVERSION_DECIMAL ? FMT_CONVERSION_NONE : FMT_CONVERSION_DECIMAL;
            (void)linedoc_draw_math_line(laid, &d, value);
        }
    }
    if (aggregate && std::strlen(reinterpret_cast<const char*>(laid)) >= 256) return 0;
    // The layout works in fixed buffers and leaves the value as it was: it cannot run short of
    // memory. Writing the line back can, and then the line keeps its old form.
    ResultRecord record{value, d};
    if (linedoc_result_replace(target, &record) == 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    linedoc_state.modified = 1;
    return 1;
}

int32_t linedoc_result_view() {
    const CalcValue* found = linedoc_result_value(linedoc_state.current_line);
    if (found == nullptr || found->bytes[0] >= 0xF0) return 0;
    const int kind = value_kind(*found);
    if (kind != VALUE_KIND_LIST && kind != VALUE_KIND_MATRIX) return 0;
    CalcValue value = *found;
    if (linedoc_store_list_value(value) == 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    int32_t key = 0;
    if (kind == VALUE_KIND_LIST) disp_fill_content(COLOR_WHITE);
    const int result = kind == VALUE_KIND_LIST ? mated_show_list_ans(&key)
                                               : mated_show_matrix(MATED_MODE_MATRIX, 0, &key);
    if (result != ANSVIEW_SHOWN) {
        (void)err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    return key == KEY_CTRL_EXIT ? 0 : key;
}

int linedoc_line_copy_clip() {
    const int32_t n = linedoc_state.current_line;
    const uint8_t type = type_of(n);
    if (type != LINE_CALC && type != LINE_TEXT && type != LINE_TEXT_MATH) return 0;
    const uint8_t* text = linedoc_line_text(n);
    if (text == nullptr || text[0] == 0) return 0;
    uint8_t copy[MATHED_TEXT_BYTES] = {};
    const uint32_t length = static_cast<uint32_t>(mathed_text_length(text));
    std::memcpy(copy, text, std::min<size_t>(length, sizeof copy - 1));
    if (item_clip_store(copy, length, kClipFormMath) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    return 1;
}

void linedoc_input_reset() {
    (void)status_set_shift_state(KEY_STATE_NONE);
    system_state.insert_mode = kInsertMode;
    key_set_cursor_for_state();
    text_cursor_hide();
}

// S<->D and SHIFT S<->D on a result line.
#include "apps/runmat/linedoc/linedoc_convert.h"

#include "apps/runmat/linedoc/linedoc_calc.h"
#include "apps/runmat/linedoc/linedoc_item.h"
#include "sysui/base/system_state.h"
#include "value/value.h"

namespace {

// Works out the next display form of a stored result and redraws it, leaving the value itself
// alone. linedoc_result_convert finds the result line, edits a copy of its display state, has the
// line drawn from that copy and only then writes the copy back. A return before that last step
// therefore leaves the record as it was.
constexpr uint8_t kDecimal = 8;
constexpr uint8_t kFractionDecimal = 11;
constexpr uint8_t kEngineering = 9;
constexpr uint8_t kEngineeringBack = 10;
constexpr int32_t kMaxListElements = 20;
constexpr int32_t kMaxMatrixSide = 6;
constexpr uint16_t kNoSolution = 18;

// A missing text does not count as empty.
bool empty_calc_line(int32_t n) {
    const uint8_t* text = linedoc_line_text(n);
    return line_type_byte(linedoc_line_type(n)) == LINE_CALC && text != nullptr && text[0] == 0;
}

// Forms 2, 4 and 6 alternate between 0 and 11. Forms 3 and 5 go from 0 to 8, then 11, then 8
// again, so this key does not bring them back to 0.
uint8_t s_to_d(uint8_t form, uint8_t kind) {
    switch (form) {
        case 1:
            return kind == kDecimal ? 0 : kDecimal;
        case 2:
        case 4:
        case 6:
            return kind == 0 ? kFractionDecimal : 0;
        case 3:
        case 5:
            return kind == kDecimal ? kFractionDecimal : kDecimal;
        default:
            return 0;
    }
}

}  // namespace

int linedoc_result_convert(int32_t key) {
    const int32_t current = linedoc_state.current_line;
    int32_t n = current;
    if (line_type_byte(linedoc_line_type(n)) != LINE_RESULT) {
        if (!empty_calc_line(n) || line_type_byte(linedoc_line_type(n - 1)) != LINE_RESULT) {
            // With no result to convert, an empty calculation line still answers 1, as it does for
            // the refused values below.
            return empty_calc_line(current) ? 1 : 0;
        }
        n = current - 1;
    }
    const CalcValue* stored = linedoc_result_value(n);
    const ResultDisplayState* shown = linedoc_result_display(n);
    if (stored == nullptr || shown == nullptr) return 0;
    // A copy, so the edits below do not touch the record yet.
    ResultRecord result{*stored, *shown};
    const int kind = value_kind(result.value);
    const bool refused =
        (kind == VALUE_KIND_LIST &&
         static_cast<int32_t>(value_element_count(result.value)) > kMaxListElements) ||
        (kind == VALUE_KIND_MATRIX && (value_ref(result.value).count > kMaxMatrixSide ||
                                       value_ref(result.value).columns > kMaxMatrixSide)) ||
        (result.value.bytes[0] >= 0xF0 && result.value.bytes[1] == kNoSolution);
    if (refused) return empty_calc_line(current) ? 1 : 0;
    ResultDisplayState& d = result.display;
    // Tests the old conversion, so it must precede the assignment below. Leaving kinds 9 and 10
    // keeps these fields; a simplified result keeps its factor and state.
    if (d.conversion != kEngineering && d.conversion != kEngineeringBack) {
        d.zero = 0;
        d.fmt_exp_real = 0;
        d.zero2 = 0;
        d.fmt_work = 0;
        if ((d.flags & RESULT_FLAG_SIMPLIFIED) == 0) {
            d.simp_factor = 0;
            d.simp_state = 0;
        }
    }
    // Plain S<->D, and SHIFT S<->D on form 4, set the line's fraction flag to the system setting.
    uint8_t f = system_state.fraction_result;
    if (key == LINEDOC_KEY_S_TO_D) {
        d.conversion = s_to_d(d.form, d.conversion);
    } else if (key == LINEDOC_KEY_SHIFT_S_TO_D) {
        // Flips the line's own flag, not the system setting, so repeated presses alternate.
        const uint8_t flipped = linedoc_line_flag_get(RESULT_FLAG_FRACTION, &d) != 0 ? 0 : 1;
        switch (d.form) {
            case 1:
            case 3:
            case 5:
                d.conversion = kDecimal;
                f = flipped;
                break;
            case 2:
            case 6:
                d.conversion = 0;
                f = flipped;
                break;
            case 4:
                d.conversion = 0;
                break;
            default:
                break;
        }
    } else {
        return 0;
    }
    linedoc_line_flag_set(RESULT_FLAG_FRACTION, &d, f);
    d.display_format = system_state.display_format;
    // A line with the forced flag keeps its own complex mode.
    if (linedoc_line_flag_get(RESULT_FLAG_FORCED, &d) == 0) {
        linedoc_line_flag_set(RESULT_FLAG_COMPLEX, &d, system_state.complex_mode);
    }
    linedoc_line_flag_set(RESULT_FLAG_ANGLE, &d, system_state.angle_unit);
    uint8_t text[1025] = {};
    (void)linedoc_draw_math_line(text, &d, result.value);
    // The record keeps its size: only its display state changes.
    ResultDisplayState* target = linedoc_result_display(n);
    // Looked up again for writing; without it nothing is stored and modified stays untouched.
    if (target == nullptr) return 0;
    *target = d;
    linedoc_state.modified = 1;
    return 1;
}

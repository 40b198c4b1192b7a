// The value line of the result screens: the value under the cursor in full, in natural display
// (laid out as a result line of the line-document engine and drawn by the math editor) or as a
// linear text, and the F⇔D steps between its forms.
#include <algorithm>
#include <array>
#include <cstring>

#include "apps/equation/equa_screens.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_calc.h"
#include "eval/format_math.h"
#include "eval/format_reformat.h"
#include "eval/mathed_text.h"
#include "eval/number_writers.h"
#include "number/exact/exact_forms.h"
#include "sysui/evaltool_notes.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kValueBottom = 168;  // the value line ends above the function-key bar
constexpr int32_t kRowHeight = 24;
constexpr int32_t kFirstRow = 24;  // below the title line

// Natural display, the linear text of a value that has no usable layout: right-aligned in the
// normal font, its two parts on lines 6 and 7 when it breaks. Extra lines.
int linear_fallback(const CalcValue& value, const ResultDisplayState& record) {
    std::array<char, FMT_TEXT_SIZE> text{};
    linedoc_result_text(value, record, text.data());
    evaltool_note_done_text(reinterpret_cast<const uint8_t*>(text.data()));
    const auto draw_right = [](const char* t, int32_t y) {
        const auto* u = reinterpret_cast<const uint8_t*>(t);
        int32_t chars = 0;
        for (const uint8_t* p = u; *p != 0; p += mathed_token_bytes(p)) ++chars;
        disp_fill_content_clipped(0, y, 383, y + kRowHeight - 1, COLOR_WHITE);
        text_draw(384 - 18 * chars, y, u, 0, -1, disp_palette_color(COLOR_BLACK),
                  disp_palette_color(COLOR_WHITE), 1);
    };
    char* split = std::strchr(text.data(), '\r');
    if (split != nullptr) {
        *split = 0;
        draw_right(text.data(), 120);
        draw_right(split + 1, 144);
        return 1;
    }
    draw_right(text.data(), 144);
    return 0;
}

// Lays the record out again from a cleared form class; the class found comes back.
uint8_t relayout(ResultDisplayState& record, const CalcValue& value) {
    std::array<uint8_t, 1025> text{};
    record.form = 0;
    (void)linedoc_draw_math_line(text.data(), &record, value);
    return record.form;
}

}  // namespace

void equa_value_line_init(ResultDisplayState& record) {
    record = ResultDisplayState{};
    ResultLineSettings now{};
    fmt_result_line_from_settings(now);
    record.flags = now.flags;
    record.display_format = now.display_format;
    record.fmt_work = now.work;
    record.fmt_exp_real = static_cast<uint16_t>(now.exp_real);
    record.simp_state = now.exp_imag;
    linedoc_line_flag_set(RESULT_FLAG_FRACTION, &record, system_state.fraction_result);
}

void equa_value_form_set(ResultDisplayState& record, const CalcValue& value, int32_t key) {
    const SetupOverride keep_work(&SystemState::fmt_work);
    if (record.form == 0) (void)relayout(record, value);
    const uint8_t form_class = record.form;
    const uint8_t was = record.conversion;
    uint8_t fraction = system_state.fraction_result;
    uint8_t chosen = was;
    if (key == KEY_CTRL_SHIFT_FD) {
        const uint8_t toggled = linedoc_line_flag_get(RESULT_FLAG_FRACTION, &record) != 0 ? 0 : 1;
        if (form_class == 2 || form_class == 6) {
            chosen = FMT_CONVERSION_NONE;
            fraction = toggled;
        } else if (form_class == 4) {
            chosen = FMT_CONVERSION_NONE;
            fraction = linedoc_line_flag_get(RESULT_FLAG_FRACTION, &record);
        } else if (form_class == 1 || form_class == 3 || form_class == 5) {
            chosen = FMT_CONVERSION_FRACTION;
            fraction = toggled;
        }
    } else if (form_class == 1) {
        chosen = was == FMT_CONVERSION_FRACTION ? FMT_CONVERSION_NONE : FMT_CONVERSION_FRACTION;
    } else if (form_class == 3 || form_class == 5) {
        chosen = was == FMT_CONVERSION_FRACTION ? FMT_CONVERSION_DECIMAL : FMT_CONVERSION_FRACTION;
    } else if (form_class == 2 || form_class == 4 || form_class == 6) {
        chosen = was == FMT_CONVERSION_NONE ? FMT_CONVERSION_DECIMAL : FMT_CONVERSION_NONE;
    }
    // The settings of the moment, and the fraction form chosen above.
    ResultLineSettings now{};
    fmt_result_line_from_settings(now);
    record.display_format = now.display_format;
    linedoc_line_flag_set(RESULT_FLAG_COMPLEX, &record, system_state.complex_mode);
    linedoc_line_flag_set(RESULT_FLAG_ANGLE, &record, system_state.angle_unit);
    linedoc_line_flag_set(RESULT_FLAG_FRACTION, &record, fraction);
    record.conversion = chosen;
    const uint8_t found = relayout(record, value);
    if (key != KEY_CTRL_FD || (form_class != 3 && form_class != 5)) return;
    // A fraction-and-decimal value that shows the same form again goes on to the decimal; from
    // the decimal a plain fraction goes back to the exact form.
    if (found == form_class && was == FMT_CONVERSION_NONE) {
        record.conversion = FMT_CONVERSION_DECIMAL;
        (void)relayout(record, value);
    } else if (found == 1 && was == FMT_CONVERSION_DECIMAL) {
        record.conversion = FMT_CONVERSION_NONE;
        (void)relayout(record, value);
    }
}

int equa_value_line_show(const CalcValue& value, ResultDisplayState& record, int32_t key,
                         uint8_t& conversion, bool roots) {
    // Exact forms for the length of the display, as the Input/Output setting allows.
    const SetupOverride keep_exact(&SystemState::exact_results);
    number_update_exact_flag();
    if (system_state.linear_input != 0) {
        std::array<char, 256> text{};
        equa_value_text(value, key, conversion, text);
        record.form = conversion;
        evaltool_note_done_text(reinterpret_cast<const uint8_t*>(text.data()));
        return equa_value_text_show(text.data(), false);
    }
    const bool try_layout =
        !(system_state.complex_mode == 2 && record.conversion == FMT_CONVERSION_DECIMAL);
    if (try_layout) {
        std::array<uint8_t, 1025> text{};
        const uint8_t context = fmt_math_context;
        if (roots) fmt_math_context = 1;
        const int laid_out = linedoc_draw_math_line(text.data(), &record, value);
        fmt_math_context = context;
        if (laid_out != 0) {
            const int32_t height = record.height;
            if (height <= kValueBottom - kFirstRow) {
                const int32_t top = kValueBottom - height;
                disp_fill_content_clipped(0, top, 383, kValueBottom - 1, COLOR_WHITE);
                MathEditRecord line{};
                const size_t length = std::min<size_t>(
                    sizeof line.text - 1, static_cast<size_t>(mathed_text_length(text.data())));
                std::memcpy(line.text, text.data(), length);
                uint16_t scroll = 0;
                LayoutBox box{};
                (void)mathed_draw_buffer(line, 0, 0, &scroll, top, 0, 1, 0, &box);
                return (height - 1) / kRowHeight;
            }
        }
        disp_fill_content_clipped(0, kFirstRow, 383, kValueBottom, COLOR_WHITE);
    }
    return linear_fallback(value, record);
}

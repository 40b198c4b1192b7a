// The display text of a value through the formatter, with linear exponents.
#include "eval/value_text.h"

#include <cstring>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "eval/format_number.h"
#include "eval/number_writers.h"

void value_to_text(const CalcValue& v, std::span<char, VALUE_TEXT_SIZE> out) {
    out[0] = 0;
    if (value_kind(v) == VALUE_KIND_ERROR) return;
    char work[VALUE_TEXT_SIZE] = {};
    {
        const SetupOverride plain(&SystemState::display_format, SETUP_DISPLAY_FORMAT_PLAIN);
        fmt_exp_style_override = FMT_EXP_LINEAR;
        uint8_t form_class = 0;
        fmt_value_text_mode(form_class, std::span<char, VALUE_TEXT_SIZE>(work), v,
                            FMT_OPTION_PLAIN);
        fmt_exp_style_override = FMT_EXP_OVERRIDE_NONE;
    }
    // The work text holds at most 47 bytes, so the copy (never longer) fits out.
    str_copy_calc_signs(reinterpret_cast<const uint8_t*>(work),
                        reinterpret_cast<uint8_t*>(out.data()));
}

void value_to_text_plain(const CalcValue& v, std::span<char, VALUE_TEXT_SIZE> out) {
    out[0] = 0;
    if (value_kind(v) == VALUE_KIND_ERROR) return;
    CalcValue real{};
    std::memcpy(real.bytes, v.bytes, 12);
    real.bytes[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
    const SetupOverride real_mode(&SystemState::complex_mode, 0);
    value_to_text(real, out);
}

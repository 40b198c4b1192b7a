// Plain ASCII number text: the Norm 2 writer's text with its calculator characters mapped.
#include "eval/number_ascii.h"

#include <cstring>

#include "eval/format_number.h"
#include "eval/format_text.h"
#include "eval/number_writers.h"

namespace {

// Appends a number as plain ASCII behind the text a buffer already holds. The formatter's working
// state is saved, the Norm 2 writer fills a local buffer, and the state is put back before
// anything is appended. Each written byte then passes through the character map on its way to the
// end of the caller's text.
uint8_t ascii_of(uint8_t c) {
    switch (c) {
        case FMT_CHAR_EXP:
        case 0xBC:
            return 'E';
        case FMT_CHAR_NEGATIVE:
        case 0xBA:
            return '-';
        case 0x89:
            return '+';
        case FMT_CHAR_FRACTION:
            return 'a';
        default:
            return c;
    }
}

// The byte length of a calculator text held in the buffer, two-byte characters whole.
size_t text_end(std::span<const char> text) {
    const std::string_view s = fmt_text_view(text);
    size_t i = 0;
    while (i < s.size()) {
        // A lead byte that ends the text counts as one, so the offset cannot pass the view.
        const bool two = str_is_lead_byte(static_cast<uint8_t>(s[i])) != 0 && i + 1 < s.size();
        i += two ? 2 : 1;
    }
    return i;
}

}  // namespace

void text_append_number_ascii(std::span<char> text, const BcdNumber& number) {
    if (text.empty()) return;
    const uint8_t saved_work = fmt_work_get();
    const int16_t saved_real = fmt_exp_real_get();
    const int16_t saved_imag = fmt_exp_imag_get();
    fmt_work_reset();
    CalcValue value{};
    std::memcpy(value.bytes, number.bytes, sizeof number.bytes);
    // Without the mark the writer takes the value as real and never looks at the imaginary half.
    value.bytes[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
    char written[FMT_TEXT_SIZE];
    fmt_value_norm(value, FMT_NORM_2, written);
    fmt_work_set(saved_work);
    fmt_exp_real_set(saved_real);
    fmt_exp_imag_set(saved_imag);

    const size_t end = text_end(text);
    FmtText t(text.subspan(end));
    for (const char c : fmt_text_view(written, sizeof written))
        t.put(ascii_of(static_cast<uint8_t>(c)));
}

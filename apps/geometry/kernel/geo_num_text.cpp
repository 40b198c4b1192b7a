// The texts of geometry numbers beyond the plain display text (cell texts, measurement-box texts,
// the cursor's plain coordinates) and the evaluation of typed input.
#include <cstring>

#include "apps/geometry/kernel/geo_num.h"
#include "base/system_state.h"
#include "eval/eval_hooks.h"
#include "eval/format_cells.h"
#include "eval/format_number.h"
#include "number/calc_value.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "value/value.h"

int32_t geo_input_error_offset = 0;

namespace {

constexpr size_t kCellSize = FMT_CELL_SIZE;

// These bytes open a two-byte character, so the byte after one of them is never judged on its own,
// whatever its value.
bool is_lead_byte(uint8_t b) {
    return b == 0x7F || b == 0xE5 || b == 0xE6 || b == 0xE7 || b == 0xF7 || b == 0xF9;
}

// The texts of the classes that are no finite number away from zero; false for the others.
bool special_text(std::span<char, GEO_NUM_TEXT_SIZE> text, const GeoNum& x) {
    // Handling infinities, undefined values and near-zero numbers here means the callers convert
    // and format only finite numbers of at least 1e-10 in magnitude; 5e-11, for instance, is
    // answered as "0".
    if (geo_num_class(x) != GEO_FINITE || geo_num_is_zero(x)) {
        geo_num_to_text(text, x);
        return true;
    }
    return false;
}

// Converts the working form to the stored form and lays its bytes at the start of an otherwise
// zeroed value, as the formatters take a CalcValue.
CalcValue stored_value(const GeoNum& x) {
    BcdNumber stored{};
    number_from_work(x, stored);
    CalcValue value{};
    std::memcpy(value.bytes, stored.bytes, sizeof stored.bytes);
    return value;
}

// strncpy writes no terminator when the source fills the space, so the last byte is set
// separately; at most 47 characters survive.
void copy_bounded(std::span<char, GEO_NUM_TEXT_SIZE> text, const char* from) {
    std::strncpy(text.data(), from, GEO_NUM_TEXT_SIZE - 1);
    text[GEO_NUM_TEXT_SIZE - 1] = 0;
}

// Whether a byte is a second byte can only be told by scanning from the start, since a second byte
// may itself have a lead value. In E5 E5 20 the second E5 belongs to the first, so the blank at
// index 2 stands alone and the answer is false.
bool is_trail_byte(const char* text, size_t at) {
    bool trail = false;
    for (size_t i = 0; i < at; ++i) {
        trail = !trail && is_lead_byte(static_cast<uint8_t>(text[i]));
    }
    return trail;
}

}  // namespace

void geo_text_use_calc_signs(char* text) {
    for (size_t i = 0; text[i] != 0; ++i) {
        const auto b = static_cast<uint8_t>(text[i]);
        if (is_lead_byte(b)) {
            // A lead byte right before the terminator ends the walk; skipping its partner would
            // step over the terminator.
            if (text[i + 1] == 0) return;
            ++i;
        } else if (b == '+') {
            text[i] = static_cast<char>(0x89);
        } else if (b == '-') {
            text[i] = static_cast<char>(0x99);
        }
    }
}

void geo_num_to_cell_text(std::span<char, GEO_NUM_TEXT_SIZE> text, const GeoNum& x) {
    if (special_text(text, x)) return;
    CalcValue value = stored_value(x);
    char cell[kCellSize] = {};
    fmt_value_cell6(value, cell);
    // The cell is right-aligned: only leading blanks go.
    fmt_trim_blanks(cell);
    copy_bounded(text, cell);
    geo_text_use_calc_signs(text.data());
}

void geo_num_to_measure_text(std::span<char, GEO_NUM_TEXT_SIZE> text, const GeoNum& x) {
    if (special_text(text, x)) return;
    CalcValue value = stored_value(x);
    fmt_value_round(value, 0);
    char cell[kCellSize] = {};
    fmt_value_left10(value, cell);
    // Trailing blanks go from the end backwards, but a 0x20 that is the second byte of a character
    // stays, or its lead byte would be left alone.
    size_t n = std::strlen(cell);
    while (n > 0 && cell[n - 1] == ' ' && !is_trail_byte(cell, n - 1)) cell[--n] = 0;
    copy_bounded(text, cell);
    geo_text_use_calc_signs(text.data());
}

// Reads the digits straight from the fields without a class test, so x must be finite. The longest
// result, with sign, point, fifteen digits and a four-digit exponent, fits the buffer easily.
void geo_num_to_plain_text(std::span<char, GEO_NUM_TEXT_SIZE> text, const GeoNum& x) {
    size_t at = 0;
    uint16_t word = x.exp;
    if (word == 0) {
        text[0] = '0';
        text[1] = 0;
        return;
    }
    // The sign is folded into the exponent word as an added 0x5000: -0.025 has the word 0x5998,
    // which leaves 0x0998 here, biased 998 and exponent -2 below.
    if (word >= 0x5000) {
        text[at++] = '-';
        word = static_cast<uint16_t>(word - 0x5000);
    }
    text[at++] = static_cast<char>('0' + (x.mant[0] & 0x0F));
    text[at++] = '.';
    for (int i = 1; i < 8; ++i) {
        text[at++] = static_cast<char>('0' + (x.mant[i] >> 4));
        text[at++] = static_cast<char>('0' + (x.mant[i] & 0x0F));
    }
    if (word != 0x1000) {
        // Four BCD digits with the bias 1000.
        const int biased = ((word >> 12) & 0xF) * 1000 + ((word >> 8) & 0xF) * 100 +
                           ((word >> 4) & 0xF) * 10 + (word & 0xF);
        int e = biased - 1000;
        text[at++] = 'E';
        if (e < 0) {
            text[at++] = '-';
            e = -e;
        }
        // The digits come out lowest first and are written back in reverse; the exponent is not
        // zero here, as 0x1000 was excluded above.
        char digits[8];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + e % 10);
            e /= 10;
        } while (e > 0 && n < 4);
        while (n > 0) text[at++] = digits[--n];
    }
    text[at] = 0;
}

GeoNum geo_num_evaluate(const char* text) {
    GeoNum result{};
    CalcValue value{};
    const auto* start = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* cursor = start;
    if (eval_run_command(value, &cursor, 2) != 0) {
        // The evaluation itself succeeded, so the offset is cleared even when the value is then
        // refused as not real.
        geo_input_error_offset = 0;
        if (value_kind(value) != VALUE_KIND_NUMBER || value_is_complex(value) != 0) {
            (void)number_make_error(CALC_ERR_NOT_REAL_NUMBER, result);
            return result;
        }
        BcdNumber stored{};
        std::memcpy(stored.bytes, value.bytes, sizeof stored.bytes);
        number_to_work_a(stored, result);
        return result;
    }
    geo_input_error_offset = static_cast<int32_t>(cursor - start);
    (void)number_make_error(value_error_code(value), result);
    return result;
}

// Base-N texts: the value read as a two's-complement word by the value layer, then its digits.
#include "eval/format_basen.h"

#include <array>
#include <string_view>

#include "eval/format_text.h"
#include "eval/number_writers.h"

namespace {

// Turns a calculator value into binary, octal, decimal or hexadecimal text. The entry function
// settles the base, has the value layer fill one array of bits, lowest bit first, and passes that
// array to the writer for the base. Binary, octal and hex cut the bits into fixed-size groups and
// keep leading zeros, while decimal converts the bits back to a number and writes its sign and
// digits.
constexpr int BINARY_DIGITS = 16;
constexpr int OCTAL_DIGITS = 11;
constexpr int HEX_DIGITS = 8;
constexpr int DECIMAL_DIGITS = 10;
constexpr uint8_t BASEN_LETTER_A = 0x1A;  // the Base-N letters A-F are 0x1A-0x1F

// An explicit base option wins over mode; with any other option, mode comes back unchecked, and
// the caller's switch writes a mode it does not list as decimal.
int base_of(int option, int mode) {
    switch (option) {
        case FMT_OPTION_BASE_DECIMAL:
            return FMT_BASE_DECIMAL;
        case FMT_OPTION_BASE_HEX:
            return FMT_BASE_HEX;
        case FMT_OPTION_BASE_BINARY:
            return FMT_BASE_BINARY;
        case FMT_OPTION_BASE_OCTAL:
            return FMT_BASE_OCTAL;
        default:
            return mode;
    }
}

// Looks at the first count entries only, so the binary writer accepts a word whatever its entries
// from 16 up hold.
bool bits_valid(std::span<const uint8_t, VALUE_BITS_MAX> bits, int count) {
    for (int i = 0; i < count; ++i) {
        if (bits[i] > 1) return false;
    }
    return true;
}

// Digits of group bits each, most significant first; the first digit takes what is left above
// the last whole group.
void write_groups(std::span<char> out, std::span<const uint8_t, VALUE_BITS_MAX> bits,
                  int total_bits, int group, int digits) {
    FmtText t(out);
    for (int d = digits - 1; d >= 0; --d) {
        int v = 0;
        for (int b = group - 1; b >= 0; --b) {
            const int i = d * group + b;
            // Eleven octal digits reach index 32, so an index at or past total_bits counts as 0
            // instead of being read. In hex, bits 0, 1, 0, 1 from the lowest up give v = 1, 2, 5,
            // 10, written as 0x1A.
            v = v * 2 + (i < total_bits ? bits[i] : 0);
        }
        t.put(static_cast<uint8_t>(v < 10 ? '0' + v : BASEN_LETTER_A + (v - 10)));
    }
}

void write_decimal(std::span<char> out, std::span<const uint8_t, VALUE_BITS_MAX> bits) {
    BcdNumber n;
    value_bits_to_number(bits, FMT_BASE_DECIMAL, n);
    DigitRecord r;
    if (fmt_unpack_digits(r, n) < 0) {
        fmt_write_error(out);
        return;
    }
    // The digits go to a scratch buffer first because the sign must stand ahead of them in out.
    char digits[FMT_PART_SIZE];
    fmt_write_digits(DECIMAL_DIGITS, FMT_DIGITS_STRIP, digits, r);
    FmtText t(out);
    if (r.sign < 0) t.put(FMT_CHAR_NEGATIVE);
    t.append(fmt_text_view(digits, sizeof digits));
}

}  // namespace

// Returns 1 with out untouched when an entry is not 0 or 1.
int fmt_basen_bin(std::span<char> out, std::span<const uint8_t, VALUE_BITS_MAX> bits) {
    if (!bits_valid(bits, BINARY_DIGITS)) return 1;
    write_groups(out, bits, BINARY_DIGITS, 1, BINARY_DIGITS);
    return 0;
}

int fmt_basen_oct(std::span<char> out, std::span<const uint8_t, VALUE_BITS_MAX> bits) {
    if (!bits_valid(bits, VALUE_BITS_MAX)) return 1;
    write_groups(out, bits, VALUE_BITS_MAX, 3, OCTAL_DIGITS);
    return 0;
}

int fmt_basen_hex(std::span<char> out, std::span<const uint8_t, VALUE_BITS_MAX> bits) {
    if (!bits_valid(bits, VALUE_BITS_MAX)) return 1;
    write_groups(out, bits, VALUE_BITS_MAX, 4, HEX_DIGITS);
    return 0;
}

// Returns 0 for a written number and 1 for an error, when out still receives a text to show.
int fmt_value_basen(int option, const CalcValue& value, std::span<char> out, int mode) {
    if (value_kind(value) == VALUE_KIND_ERROR) {
        fmt_write_error(out);
        return 1;
    }
    const int base = base_of(option, mode);
    std::array<uint8_t, VALUE_BITS_MAX> bits{};
    // The order matters: the real part is converted only once the value is known to be a
    // non-complex number, and that last call also fills bits.
    const bool readable = value_kind(value) == VALUE_KIND_NUMBER &&
                          (value.bytes[0] & VALUE_MARK_COMPLEX) == 0 &&
                          value_bits_from_number(value_real_part(value), bits, base) != 0;
    if (!readable) {
        fmt_copy_text(out, "MaERROR");
        return 1;
    }
    switch (base) {
        case FMT_BASE_BINARY:
            fmt_basen_bin(out, bits);
            break;
        case FMT_BASE_OCTAL:
            fmt_basen_oct(out, bits);
            break;
        case FMT_BASE_HEX:
            fmt_basen_hex(out, bits);
            break;
        default:
            write_decimal(out, bits);
            break;
    }
    return 0;
}

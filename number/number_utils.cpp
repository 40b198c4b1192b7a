// Number utilities: logical operators, signum, remainder core, exponents and scaling, integer
// conversion, error values and small constants, the round-off tail rule, the decimal text
// parser, the debug text, the formatter's text helpers and the extended-form steps. The
// arithmetic itself is the core's (core/); the checked binary operations are in
// number_checked.cpp.
#include "number/number_utils.h"

#include <algorithm>
#include <cstring>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

namespace {

constexpr uint16_t MAX_SCALE = 1998;
// Largest magnitudes the remainder core accepts: below 10^23.
constexpr int RMDR_EXPONENT_LIMIT = 23;
constexpr int16_t EXPONENT_OF_NON_NUMBER = 5000;

bool is_error(const BcdWorkNumber& x) {
    return bcd_classify(x) == BCD_CLASS_ERROR;
}

bool is_finite(const BcdWorkNumber& x) {
    return bcd_classify(x) == BCD_CLASS_FINITE;
}

void set_truth(BcdWorkNumber& x, bool value) {
    x = number_constants[value ? NCONST_ONE : NCONST_ZERO];
}

// The errors of a two-operand logical operation: r's own error, else s's error copied.
bool pass_error(BcdWorkNumber& r, const BcdWorkNumber& s, uint16_t& code) {
    if (is_error(r)) {
        code = bcd_error_code(r);
        return true;
    }
    if (is_error(s)) {
        r = s;
        code = bcd_error_code(r);
        return true;
    }
    return false;
}

// The integer part towards zero, as op 30 computes it (no rounding step). x is finite.
void integer_part(BcdWorkNumber& x) {
    BcdExtNumber e;
    bcd_unpack(x, e);
    bcd_int(e);
    bcd_pack(e, x);
}

bool is_integer(const BcdWorkNumber& x) {
    BcdWorkNumber whole = x;
    integer_part(whole);
    return bcd_compare(whole, x) == CMP_EQUAL;
}

// Both bounds are finite working numbers; x is finite.
bool within(const BcdWorkNumber& x, int32_t low, int32_t high) {
    BcdWorkNumber lo{};
    BcdWorkNumber hi{};
    bcd_from_int32(low, lo);
    bcd_from_int32(high, hi);
    return bcd_compare(x, hi) != CMP_GREATER && bcd_compare(x, lo) != CMP_LESS;
}

}  // namespace

// --- Logical operators and signum --------------------------------------------------------

void number_not(BcdWorkNumber& x) {
    if (is_error(x)) return;
    set_truth(x, x.exp == 0);
}

uint16_t number_and(BcdWorkNumber& r, const BcdWorkNumber& s) {
    uint16_t code = 0;
    if (pass_error(r, s, code)) return code;
    set_truth(r, r.exp != 0 && s.exp != 0);
    return 0;
}

uint16_t number_or(BcdWorkNumber& r, const BcdWorkNumber& s) {
    uint16_t code = 0;
    if (pass_error(r, s, code)) return code;
    set_truth(r, r.exp != 0 || s.exp != 0);
    return 0;
}

uint16_t number_xor(BcdWorkNumber& r, const BcdWorkNumber& s) {
    uint16_t code = 0;
    if (pass_error(r, s, code)) return code;
    set_truth(r, (r.exp != 0) != (s.exp != 0));
    return 0;
}

uint16_t number_signum(BcdWorkNumber& x) {
    if (is_error(x)) return bcd_error_code(x);
    if (!is_finite(x)) return number_make_error(CALC_ERR_MATH, x);
    bcd_signum(x);
    return 0;
}

// --- Remainder core -----------------------------------------------------------------------

uint16_t number_rmdr_core(const BcdWorkNumber& m, BcdWorkNumber& x) {
    if (is_error(x)) return bcd_error_code(x);
    if (is_error(m)) {
        x = m;
        return bcd_error_code(x);
    }
    if (!is_finite(x) || !is_finite(m) || m.exp == 0) return number_make_error(CALC_ERR_MATH, x);
    if (x.exp == 0) return 0;
    if (!is_integer(x) || !is_integer(m)) return number_make_error(CALC_ERR_NOT_INTEGER, x);
    if (bcd_exponent_to_int(x.exp) >= RMDR_EXPONENT_LIMIT ||
        bcd_exponent_to_int(m.exp) >= RMDR_EXPONENT_LIMIT) {
        return number_make_error(CALC_ERR_DOMAIN, x);
    }
    // Both operands are integers below 10^23, so the 23 digits of the quotient hold its whole
    // integer part and m * q and x - m * q come out exact.
    BcdExtNumber rest;
    BcdExtNumber divisor;
    bcd_unpack(x, rest);
    bcd_unpack(m, divisor);
    BcdExtNumber q = rest;
    bcd_div(q, divisor);
    if (bcd_classify_ext(q) != BCD_CLASS_FINITE) {
        bcd_pack(q, x);
        return is_error(x) ? bcd_error_code(x) : number_make_error(CALC_ERR_MATH, x);
    }
    bcd_int(q);
    BcdExtNumber product = divisor;
    bcd_mul(product, q);
    bcd_sub(rest, product);
    bcd_round(rest);
    bcd_pack(rest, x);
    if (!is_finite(x)) return number_make_error(CALC_ERR_MATH, x);
    return 0;
}

// --- Exponents and scaling ----------------------------------------------------------------

int16_t number_exponent10(const BcdWorkNumber& x) {
    if (!is_finite(x)) return EXPONENT_OF_NON_NUMBER;
    if (x.exp == 0) return 0;
    return static_cast<int16_t>(bcd_exponent_to_int(x.exp));
}

uint16_t number_exponent_as_number(BcdWorkNumber& x) {
    if (is_error(x)) return bcd_error_code(x);
    if (!is_finite(x)) return number_make_error(CALC_ERR_MATH, x);
    if (x.exp == 0) return 0;
    bcd_exponent_value(x);
    return 0;
}

uint16_t number_scale10(BcdWorkNumber& x, int16_t n) {
    if (is_error(x)) return bcd_error_code(x);
    if (!is_finite(x)) return number_make_error(CALC_ERR_MATH, x);
    if (x.exp == 0) return 0;
    if (n > static_cast<int16_t>(MAX_SCALE)) return number_make_error(CALC_ERR_MATH, x);
    if (n < -static_cast<int16_t>(MAX_SCALE)) {
        x = BcdWorkNumber{};
        return 0;
    }
    bcd_scale10(n, x);
    return 0;
}

// --- Integer conversion -------------------------------------------------------------------

uint16_t number_to_int16(const BcdWorkNumber& x, int16_t& out) {
    if (is_error(x)) return bcd_error_code(x);
    if (!is_finite(x) || !within(x, INT16_MIN, INT16_MAX)) return CALC_ERR_DOMAIN;
    BcdWorkNumber whole = x;
    integer_part(whole);
    bcd_to_int16(whole, out);
    return 0;
}

uint16_t number_to_int32(const BcdWorkNumber& x, int32_t& out) {
    if (is_error(x)) return bcd_error_code(x);
    if (!is_finite(x) || !within(x, INT32_MIN, INT32_MAX)) return CALC_ERR_DOMAIN;
    BcdWorkNumber whole = x;
    integer_part(whole);
    bcd_to_int32(whole, out);
    return 0;
}

// --- Error values and small constants -----------------------------------------------------

uint16_t number_make_error(uint16_t code, BcdWorkNumber& x) {
    x.mant[0] = WORK_ERROR;
    x.exp = code;
    return code;
}

uint16_t number_from_small_int(BcdWorkNumber& x, uint16_t n) {
    constexpr uint16_t LARGEST = 10;
    if (n > LARGEST) return number_make_error(CALC_ERR_DOMAIN, x);
    x = BcdWorkNumber{};
    if (n == LARGEST) {
        x.mant[0] = 1;
        x.exp = BCD_EXP_ONE + 1;
    } else if (n != 0) {
        x.mant[0] = static_cast<uint8_t>(n);
        x.exp = BCD_EXP_ONE;
    }
    return 0;
}

BcdNumber number_stored_from_text(std::string_view text) {
    BcdWorkNumber w;
    number_from_text(text, w);
    BcdNumber out;
    number_from_work(w, out);
    return out;
}

BcdNumber number_stored_from_int(int32_t n) {
    BcdWorkNumber w;
    bcd_from_int32(n, w);
    BcdNumber out;
    number_from_work(w, out);
    return out;
}

CalcValue number_value_of(const BcdNumber& n) {
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
    return v;
}

BcdNumber number_stored_small_int(uint16_t n) {
    BcdWorkNumber w;
    number_from_small_int(w, n);
    BcdNumber out;
    number_from_work(w, out);
    return out;
}

// --- Round-off tail -----------------------------------------------------------------------

uint16_t number_clean_tail(BcdWorkNumber& x) {
    if (is_error(x)) return bcd_error_code(x);
    if (!is_finite(x)) return 0;
    bcd_clean_tail(x);
    if (!is_finite(x)) return number_make_error(CALC_ERR_MATH, x);
    return 0;
}

// --- Text to number -----------------------------------------------------------------------

namespace {

constexpr int MANTISSA_DIGITS = 15;
constexpr int EXPONENT_BIAS = 1000;
// A fourth significant exponent digit puts the exponent beyond any working number.
constexpr int EXPONENT_DIGITS = 3;
constexpr uint8_t TWO_BYTE_SIGN_LEAD = 0xEC;
constexpr uint8_t TWO_BYTE_PLUS = 0xEA;
constexpr uint8_t TWO_BYTE_MINUS = 0xEB;
constexpr uint8_t END_MARK_LEAD = 0xE4;
constexpr uint8_t END_MARK_SECOND = 0x04;

struct TextScan {
    bool negative = false;
    bool point = false;
    bool mantissa_digit = false;  // any mantissa digit, zeros included
    bool significant = false;     // a non-zero mantissa digit has come
    int digit_count = 0;          // significant digits kept, at most 15
    uint8_t digits[MANTISSA_DIGITS] = {};
    int64_t mantissa_exponent = 0;  // decimal exponent of the first significant digit
    int64_t fraction_zeros = 0;     // zeros between the point and the first significant digit
    bool exponent_mark = false;
    bool exponent_negative = false;
    bool exponent_digit = false;
    int exponent_significant = 0;
    int exponent_value = 0;
};

// Where a sign may stand: before the first digit or point of the mantissa, or right after the
// exponent mark before its first digit.
bool sign_allowed(const TextScan& s) {
    return s.exponent_mark ? !s.exponent_digit : !s.mantissa_digit && !s.point;
}

void take_sign(TextScan& s, bool minus) {
    if (!minus) return;
    if (s.exponent_mark) {
        s.exponent_negative = true;
    } else {
        s.negative = true;
    }
}

void take_mantissa_digit(TextScan& s, uint8_t d) {
    s.mantissa_digit = true;
    if (!s.significant) {
        if (d == 0) {
            if (s.point) ++s.fraction_zeros;
            return;
        }
        s.significant = true;
        s.mantissa_exponent = s.point ? -(s.fraction_zeros + 1) : 0;
    } else if (!s.point) {
        ++s.mantissa_exponent;
    }
    if (s.digit_count < MANTISSA_DIGITS) s.digits[s.digit_count++] = d;
}

void take_exponent_digit(TextScan& s, uint8_t d) {
    s.exponent_digit = true;
    if (s.exponent_significant == 0 && d == 0) return;
    if (s.exponent_significant < EXPONENT_DIGITS) s.exponent_value = s.exponent_value * 10 + d;
    if (s.exponent_significant <= EXPONENT_DIGITS) ++s.exponent_significant;
}

uint16_t text_error(BcdWorkNumber& x) {
    x = BcdWorkNumber{};
    return number_make_error(CALC_ERR_MATH, x);
}

// Builds x from a complete, well-formed scan.
uint16_t finish_number(TextScan t, BcdWorkNumber& x) {
    if (!t.mantissa_digit) {  // "E5" reads as 1E5
        t.significant = true;
        t.digits[0] = 1;
        t.digit_count = 1;
        t.mantissa_exponent = 0;
    }
    if (!t.significant) return 0;
    if (t.exponent_significant > EXPONENT_DIGITS) {
        return t.exponent_negative ? 0 : text_error(x);
    }
    const int64_t exponent =
        t.mantissa_exponent + (t.exponent_negative ? -t.exponent_value : t.exponent_value);
    const int64_t biased = EXPONENT_BIAS + exponent;
    if (biased <= 0) return 0;
    if (biased >= 2 * EXPONENT_BIAS) return text_error(x);
    for (int k = 0; k < t.digit_count; ++k) {
        // Digit k is nibble k + 1 of the working form (nibble 0 is the kind).
        const int nibble = k + 1;
        x.mant[nibble / 2] |= static_cast<uint8_t>(nibble % 2 ? t.digits[k] : t.digits[k] << 4);
    }
    x.exp = bcd_word_from_int(static_cast<int>(biased));
    if (t.negative) x.exp = static_cast<uint16_t>(x.exp + BCD_EXP_NEGATIVE);
    return 0;
}

}  // namespace

uint16_t number_from_text(std::string_view text, BcdWorkNumber& x) {
    x = BcdWorkNumber{};
    const size_t end = std::min(text.size(), text.find('\0'));
    // The byte at i, or 0 past the end of the text (a 0 byte ends it anyway).
    const auto at = [&](size_t i) -> uint8_t {
        return i < end ? static_cast<uint8_t>(text[i]) : 0;
    };
    TextScan s;
    for (size_t i = 0; i < end; ++i) {
        const uint8_t c = at(i);
        if (c == ' ' || c == '\n') continue;
        if (c == '+' || c == '-') {
            if (!sign_allowed(s)) return text_error(x);
            take_sign(s, c == '-');
        } else if (c == TWO_BYTE_SIGN_LEAD) {
            const uint8_t second = at(i + 1);
            if ((second != TWO_BYTE_PLUS && second != TWO_BYTE_MINUS) || !sign_allowed(s)) {
                return text_error(x);
            }
            take_sign(s, second == TWO_BYTE_MINUS);
            ++i;
        } else if (c >= '0' && c <= '9') {
            const auto d = static_cast<uint8_t>(c - '0');
            if (s.exponent_mark) {
                take_exponent_digit(s, d);
            } else {
                if (d == 0 && !s.significant && at(i + 1) == END_MARK_LEAD &&
                    at(i + 2) == END_MARK_SECOND) {
                    return 0;  // the formatter's end mark after a zero
                }
                take_mantissa_digit(s, d);
            }
        } else if (c == '.') {
            if (s.point || s.exponent_mark) return text_error(x);
            s.point = true;
        } else if (c == 'E' || c == 'e') {
            if (s.exponent_mark || (s.point && !s.mantissa_digit)) return text_error(x);
            s.exponent_mark = true;
        } else {
            return text_error(x);
        }
    }
    if (s.exponent_mark ? !s.exponent_digit : !s.mantissa_digit) return text_error(x);
    return finish_number(s, x);
}

// --- Debug text ---------------------------------------------------------------------------

namespace {

constexpr char DEBUG_ZERO[] = "+0.00000000000000E+000";
static_assert(sizeof DEBUG_ZERO == NUMBER_DEBUG_TEXT_LENGTH + 1);

char nibble_char(unsigned n) {
    return static_cast<char>(n < 10 ? '0' + n : 'a' + (n - 10));
}

// Mantissa nibble k of a working number: 0 is d0 (low nibble of byte 0), then two per byte.
unsigned mantissa_nibble(const BcdWorkNumber& x, int k) {
    const int n = k + 1;
    return n % 2 ? x.mant[n / 2] & 0xFu : x.mant[n / 2] >> 4;
}

void debug_word(std::span<char, NUMBER_DEBUG_TEXT_LENGTH + 1> buffer, const char* word) {
    std::fill(buffer.begin(), buffer.end() - 1, ' ');
    std::memcpy(buffer.data(), word, std::strlen(word));
}

void debug_exact(std::span<char, NUMBER_DEBUG_TEXT_LENGTH + 1> buffer, const BcdWorkNumber& x,
                 unsigned mark) {
    char c[16];  // c[1..15]: the nibble characters
    for (int k = 0; k < MANTISSA_DIGITS; ++k) c[k + 1] = nibble_char(mantissa_nibble(x, k));
    const unsigned units = x.exp & 0xFu;
    std::fill(buffer.begin(), buffer.end() - 1, ' ');
    buffer[0] = x.exp >= BCD_EXP_NEGATIVE ? '-' : '+';
    if (mark == 0xB) {
        // Two terms coefficient 'r' radicand 's' denominator; the second term's sign is the
        // units digit of the exponent word.
        const char text[] = {
            c[4],  c[5],  'r', c[1], c[2],  c[3],  's', c[6],  c[7],  units >= 5 ? '-' : '+',
            c[12], c[13], 'r', c[9], c[10], c[11], 's', c[14], c[15], ' ',
            'T'};
        std::memcpy(buffer.data() + 1, text, sizeof text);
        return;
    }
    std::memcpy(buffer.data() + 1, c + 1, MANTISSA_DIGITS);
    // The digit string is the units digit plus one nibbles long.
    for (size_t col = units + 2; col < NUMBER_DEBUG_TEXT_LENGTH; ++col) buffer[col] = ' ';
    buffer[17] = mark == 0xA ? 'B' : 'P';
}

}  // namespace

uint16_t number_debug_text(std::span<char, NUMBER_DEBUG_TEXT_LENGTH + 1> buffer,
                           const BcdWorkNumber& x) {
    buffer[NUMBER_DEBUG_TEXT_LENGTH] = '\0';
    switch (bcd_classify(x)) {
        case BCD_CLASS_ERROR:
            debug_word(buffer, "ERROR");
            return CALC_ERR_MATH;
        case BCD_CLASS_TRUE:
            debug_word(buffer, "TRUE");
            return 0;
        case BCD_CLASS_FALSE:
            debug_word(buffer, "FALSE");
            return 0;
        case BCD_CLASS_PLUS_INF:
        case BCD_CLASS_MINUS_INF:
            debug_word(buffer, x.exp > BCD_EXP_NEGATIVE ? "-INFINITY" : "INFINITY");
            return 0;
        case BCD_CLASS_FINITE:
            break;
        default:
            debug_word(buffer, "UNDEF");
            return 0;
    }
    if (x.exp == 0) {
        std::memcpy(buffer.data(), DEBUG_ZERO, sizeof DEBUG_ZERO);
        return 0;
    }
    const unsigned mark = (x.exp >> 4) & 0xFu;
    if (mark >= 0xA && mark <= 0xC) {
        debug_exact(buffer, x, mark);
        return 0;
    }
    buffer[0] = x.exp >= BCD_EXP_NEGATIVE ? '-' : '+';
    buffer[1] = nibble_char(mantissa_nibble(x, 0));
    buffer[2] = '.';
    for (int k = 1; k < MANTISSA_DIGITS; ++k) buffer[2 + k] = nibble_char(mantissa_nibble(x, k));
    const int e = bcd_exponent_to_int(x.exp);
    // Three columns hold any exponent of a working number (-999..999).
    const int magnitude = (e < 0 ? -e : e) % 1000;
    buffer[17] = 'E';
    buffer[18] = e < 0 ? '-' : '+';
    buffer[19] = static_cast<char>('0' + magnitude / 100);
    buffer[20] = static_cast<char>('0' + magnitude / 10 % 10);
    buffer[21] = static_cast<char>('0' + magnitude % 10);
    return 0;
}

// --- Text helpers -------------------------------------------------------------------------

namespace {

std::string_view up_to_terminator(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// Writes text at pos, cut to leave room for the terminator; returns the position after it.
size_t put_text(std::string_view text, std::span<char> buffer, size_t pos) {
    const size_t room = buffer.size() - 1 - pos;
    const size_t n = std::min(text.size(), room);
    std::memcpy(buffer.data() + pos, text.data(), n);
    buffer[pos + n] = '\0';
    return pos + n;
}

}  // namespace

void number_text_copy(std::string_view text, std::span<char> buffer) {
    if (buffer.empty()) return;
    put_text(up_to_terminator(text), buffer, 0);
}

void number_text_append(std::string_view text, std::span<char> buffer) {
    if (buffer.empty()) return;
    const auto* terminator = static_cast<const char*>(std::memchr(buffer.data(), 0, buffer.size()));
    if (terminator == nullptr) {
        buffer.back() = '\0';
        return;
    }
    put_text(up_to_terminator(text), buffer, static_cast<size_t>(terminator - buffer.data()));
}

void number_text_zero_pad(int width, std::span<char> buffer, std::string_view text) {
    if (buffer.empty()) return;
    const std::string_view body = up_to_terminator(text);
    const int64_t zeros = static_cast<int64_t>(width) - static_cast<int64_t>(body.size());
    const size_t fill =
        std::min<size_t>(zeros > 0 ? static_cast<size_t>(zeros) : 0, buffer.size() - 1);
    std::fill_n(buffer.data(), fill, '0');
    put_text(body, buffer, fill);
}

// --- Extended-form steps ------------------------------------------------------------------

namespace {

uint16_t ext_error(uint16_t code, BcdExtNumber& acc) {
    acc = BcdExtNumber{};
    acc.digits[0] = WORK_ERROR;
    acc.exp = code;
    return code;
}

// The common checks of a two-operand step; true when acc already holds the answer.
bool ext_operands_settled(const BcdExtNumber& s, BcdExtNumber& acc, uint16_t& code) {
    const int acc_class = bcd_classify_ext(acc);
    if (acc_class == BCD_CLASS_ERROR) {
        code = bcd_error_code_ext(acc);
        return true;
    }
    const int s_class = bcd_classify_ext(s);
    if (s_class == BCD_CLASS_ERROR) {
        acc = s;
        code = bcd_error_code_ext(acc);
        return true;
    }
    // The core would read an infinity's or a truth value's kind nibble as a digit.
    if (acc_class != BCD_CLASS_FINITE || s_class != BCD_CLASS_FINITE) {
        code = ext_error(CALC_ERR_MATH, acc);
        return true;
    }
    return false;
}

// Runs one core routine on acc and a copy of s (the core rewrites zero operands in place and
// bcd_sub negates its second operand).
template <typename Core>
uint16_t ext_binary(const BcdExtNumber& s, BcdExtNumber& acc, Core core) {
    uint16_t code = 0;
    if (ext_operands_settled(s, acc, code)) return code;
    BcdExtNumber operand = s;
    core(acc, operand);
    return bcd_error_code_ext(acc);
}

}  // namespace

uint16_t number_ext_add(const BcdExtNumber& s, BcdExtNumber& acc) {
    return ext_binary(s, acc, [](BcdExtNumber& a, BcdExtNumber& b) { bcd_add(b, a); });
}

uint16_t number_ext_add_alt(const BcdExtNumber& s, BcdExtNumber& acc) {
    return ext_binary(s, acc, [](BcdExtNumber& a, BcdExtNumber& b) { bcd_add_alt(b, a); });
}

uint16_t number_ext_mul(const BcdExtNumber& s, BcdExtNumber& acc) {
    return ext_binary(s, acc, [](BcdExtNumber& a, BcdExtNumber& b) { bcd_mul(a, b); });
}

uint16_t number_ext_sub(BcdExtNumber& acc, const BcdExtNumber& s) {
    return ext_binary(s, acc, [](BcdExtNumber& a, BcdExtNumber& b) { bcd_sub(a, b); });
}

uint16_t number_ext_sub_alt(BcdExtNumber& acc, const BcdExtNumber& s) {
    return ext_binary(s, acc, [](BcdExtNumber& a, BcdExtNumber& b) { bcd_sub_alt(a, b); });
}

uint16_t number_ext_div(BcdExtNumber& acc, const BcdExtNumber& s) {
    return ext_binary(s, acc, [](BcdExtNumber& a, BcdExtNumber& b) { bcd_div(a, b); });
}

uint16_t number_ext_sqrt(BcdExtNumber& acc) {
    const int acc_class = bcd_classify_ext(acc);
    if (acc_class == BCD_CLASS_ERROR) return bcd_error_code_ext(acc);
    if (acc_class != BCD_CLASS_FINITE) return ext_error(CALC_ERR_MATH, acc);
    if (bcd_zero_test_ext(acc)) return 0;
    if (acc.exp >= BCD_EXP_NEGATIVE) return ext_error(CALC_ERR_NON_REAL, acc);
    bcd_sqrt(acc);
    return 0;
}

uint16_t number_ext_scale10(BcdExtNumber& acc, int16_t n) {
    const int acc_class = bcd_classify_ext(acc);
    if (acc_class == BCD_CLASS_ERROR) return bcd_error_code_ext(acc);
    if (acc_class != BCD_CLASS_FINITE) return ext_error(CALC_ERR_MATH, acc);
    if (acc.exp == 0) return 0;
    if (n > static_cast<int16_t>(MAX_SCALE)) return ext_error(CALC_ERR_MATH, acc);
    if (n < -static_cast<int16_t>(MAX_SCALE)) {
        acc = BcdExtNumber{};
        return 0;
    }
    bcd_scale10_ext(n, acc);
    return 0;
}

// Builders and expected-text pieces shared by the formatter tests and benchmarks: numbers and
// values from text, exact forms made by the number layer, the exponent texts and the
// display-format byte. The test fixture is format_test_fixture.h.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/system_state.h"
#include "eval/format_number.h"
#include "eval/number_writers.h"
#include "number/exact/exact_forms.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/block_slots.h"
#include "value/value.h"
#include "value/value_tests.h"

namespace fmt_test {

inline BcdNumber num(std::string_view text) {
    BcdWorkNumber w;
    number_from_text(text, w);
    BcdNumber n;
    number_from_work(w, n);
    return n;
}

// a ⌟ b as the number layer makes it (reduced, mixed).
inline BcdNumber frac(std::string_view a, std::string_view b) {
    BcdNumber out;
    number_binop_b(num(a), num(b), out, NUMOP_FRACTION);
    return out;
}

inline BcdNumber stored(std::initializer_list<uint8_t> bytes) {
    BcdNumber n{};
    size_t i = 0;
    for (uint8_t b : bytes) n.bytes[i++] = b;
    return n;
}

inline CalcValue real(const BcdNumber& n) {
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, 12);
    return v;
}

inline CalcValue real(std::string_view text) {
    return real(num(text));
}

// A complex value with the mark set whatever the parts (a zero imaginary part included).
inline CalcValue cplx(const BcdNumber& re, const BcdNumber& im) {
    CalcValue v{};
    std::memcpy(v.bytes, re.bytes, 12);
    std::memcpy(v.bytes + 12, im.bytes, 12);
    v.bytes[0] |= VALUE_MARK_COMPLEX;
    return v;
}

inline CalcValue cplx(std::string_view re, std::string_view im) {
    return cplx(num(re), num(im));
}

inline CalcValue error_value(uint16_t code) {
    CalcValue v{};
    value_set_error(v, code);
    return v;
}

inline BcdNumber pi_form() {
    BcdWorkNumber w;
    number_b_pi(w);
    BcdNumber out;
    number_from_work(w, out);
    return out;
}

// x · y and x / y with exact forms kept.
inline BcdNumber times(const BcdNumber& x, const BcdNumber& y) {
    BcdNumber out;
    number_binop_b(x, y, out, NUMOP_MUL);
    return out;
}

inline BcdNumber over(const BcdNumber& x, const BcdNumber& y) {
    BcdNumber out;
    number_binop_b(x, y, out, NUMOP_DIV);
    return out;
}

inline BcdNumber plus(const BcdNumber& x, const BcdNumber& y) {
    BcdNumber out;
    number_binop_b(x, y, out, NUMOP_ADD);
    return out;
}

// The exact square root of an integer (a root form where it is irrational).
inline BcdNumber root(std::string_view radicand) {
    BcdNumber out;
    number_unop_b(num(radicand), out, NUMOP_SQRT);
    return out;
}

inline BcdNumber root_half_two() {  // the root form √2/2
    return over(root("2"), num("2"));
}

// A list or matrix value in a new temporary block: the real parts, then the imaginary parts
// when imag is given.
inline CalcValue block_value(uint8_t mark, uint16_t count, uint16_t columns,
                             std::initializer_list<BcdNumber> re,
                             std::initializer_list<BcdNumber> im = {}) {
    const size_t n = re.size();
    const bool complex = im.size() != 0;
    ValueRef r{};
    r.mark = static_cast<uint8_t>(mark | (complex ? VALUE_MARK_COMPLEX : 0));
    r.count = count;
    r.columns = columns;
    r.handle = mcs_block_alloc(static_cast<uint32_t>(n * 12 * (complex ? 2 : 1)));
    CalcValue v{};
    value_set_ref(v, r);
    BcdNumber* e = value_elements(v);
    size_t i = 0;
    for (const BcdNumber& x : re) e[i++] = x;
    for (const BcdNumber& x : im) e[i++] = x;
    return v;
}

// --- Expected texts -----------------------------------------------------------------------------

inline const std::string NEG = "\x87";
inline const std::string UNIT = "\x7F\x50";
inline const std::string ANGLE = "\x7F\x54";
inline const std::string SEP = "\xBB";
inline const std::string MICRO = "\xE6\x4B";
inline const std::string NL = "\r";

// The linear exponent: 0x0F, a sign, two digits.
inline std::string lin(int e) {
    const int a = e < 0 ? -e : e;
    std::string s = "\x0F";
    s += e < 0 ? '\x87' : '+';
    s += static_cast<char>('0' + a / 10);
    s += static_cast<char>('0' + a % 10);
    return s;
}

// The natural exponent: times, ten (raised minus when negative), two raised digits.
inline std::string nat(int e) {
    const int a = e < 0 ? -e : e;
    std::string s = e < 0 ? "\xE6\xFC\xE6\xFE" : "\xE6\xFC\xE6\xFD";
    s += '\xE5';
    s += static_cast<char>(0xC0 + a / 10);
    s += '\xE5';
    s += static_cast<char>(0xC0 + a % 10);
    return s;
}

// Display-format byte: kind in bits 4-6, digits in bits 0-3, Eng in bit 7.
inline uint8_t format_byte(int kind, int digits = 0, bool eng = false) {
    return static_cast<uint8_t>(kind << 4 | digits | (eng ? 0x80 : 0));
}

inline std::string str(const char* text) {
    return std::string(text);
}

// Bytes of a text shown as hex, for readable failures of binary texts.
inline std::string hex(std::string_view s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : s) {
        const auto b = static_cast<uint8_t>(c);
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline const uint8_t NORM1 = format_byte(FMT_KIND_NORM1);
inline const uint8_t NORM2 = format_byte(FMT_KIND_NORM2);
inline const uint8_t FULL = format_byte(FMT_KIND_FULL);

}  // namespace fmt_test

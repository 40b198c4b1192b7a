// Test builders of numbers: the working, extended and stored forms written as text, error
// values, and byte images as hex text. Header-only, so that the number core's tests use it
// without the rest of the test support (which links every layer). Test-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "number/core/bcd_core.h"
#include "number/number_forms.h"
#include "number/number_utils.h"

namespace testnum {

// "[-]digits[.digits][E[-]n]", or "inf" / "-inf". At most 23 significant digits; the result
// is normalised (d0 in nibble 1, head nibble 0) with the exponent word of the value.
inline BcdExtNumber ext(const char* text) {
    BcdExtNumber x{};
    const char* p = text;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    if (std::strcmp(p, "inf") == 0) {
        x.digits[0] = 0x40;
        x.exp = negative ? 0x6000 : 0x1000;
        return x;
    }
    std::string digits;
    int point = -1;
    for (; *p && *p != 'E' && *p != 'e'; ++p) {
        if (*p == '.') {
            point = static_cast<int>(digits.size());
        } else {
            digits += *p;
        }
    }
    if (point < 0) point = static_cast<int>(digits.size());
    int e10 = 0;
    if (*p) e10 = std::atoi(p + 1);
    size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return x;  // zero
    // value = 0.digits * 10^point * 10^e10; leading digit at position first.
    const int exponent = point - static_cast<int>(first) - 1 + e10;
    std::string sig = digits.substr(first);
    if (sig.size() > 23) {
        std::fprintf(stderr, "testnum::ext: more than 23 digits in %s\n", text);
        std::abort();
    }
    for (size_t i = 0; i < sig.size(); ++i) {
        const int nib = static_cast<int>(i) + 1;
        const unsigned d = static_cast<unsigned>(sig[i] - '0');
        x.digits[nib / 2] |= static_cast<uint8_t>(nib % 2 ? d : d << 4);
    }
    const int m = exponent + 1000;
    x.exp = static_cast<uint16_t>(((m / 1000) << 12) | ((m / 100 % 10) << 8) |
                                  ((m / 10 % 10) << 4) | (m % 10));
    if (negative) x.exp = static_cast<uint16_t>(x.exp + 0x5000);
    return x;
}

// The working form of a number of at most 15 digits (the guard digits of ext() dropped).
inline BcdWorkNumber work(const char* text) {
    BcdExtNumber x = ext(text);
    BcdWorkNumber w{};
    std::memcpy(w.mant, x.digits, 8);
    w.exp = x.exp;
    return w;
}

// A stored number from a test's text, independent of the calculator's reader: "err17" (or
// "E17") the error value of code 17, "#1A 21 A2" the given leading bytes (the rest 0), anything
// else a decimal number of at most 15 digits as work() reads it.
inline BcdNumber num(const char* text) {
    BcdNumber out{};
    const bool long_error = std::strncmp(text, "err", 3) == 0;
    if (long_error || text[0] == 'E') {
        out.bytes[0] = WORK_ERROR;
        out.bytes[1] = static_cast<uint8_t>(std::atoi(text + (long_error ? 3 : 1)));
        return out;
    }
    if (text[0] == '#') {
        const char* p = text + 1;
        for (int i = 0; i < 12 && *p; ++i) {
            char* end = nullptr;
            out.bytes[i] = static_cast<uint8_t>(std::strtoul(p, &end, 16));
            p = end;
        }
        return out;
    }
    number_from_work(work(text), out);
    return out;
}

// A stored number from text as the calculator's own reader takes it ("12.5", "-3E2"); the
// reader must accept the text.
inline BcdNumber stored(std::string_view text) {
    BcdWorkNumber w{};
    EXPECT_EQ(number_from_text(text, w), 0) << text;
    BcdNumber n{};
    number_from_work(w, n);
    return n;
}

// The error value with the given code, in the stored and in the working form.
inline BcdNumber stored_error(uint16_t code) {
    BcdNumber n{};
    n.bytes[0] = WORK_ERROR;
    n.bytes[1] = static_cast<uint8_t>(code);
    return n;
}

inline BcdWorkNumber work_error(uint16_t code) {
    BcdWorkNumber x{};
    x.mant[0] = WORK_ERROR;
    x.exp = code;
    return x;
}

inline std::string hex(const void* data, size_t size) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", static_cast<const uint8_t*>(data)[i]);
        out += buf;
    }
    return out;
}

// Exact text of an extended number: all 24 nibbles and the exponent word, for diagnostics
// and for bit-exact comparisons ("0|1.4142135623730950488016 w=1000").
inline std::string text(const BcdExtNumber& x) {
    std::string out;
    for (int k = 0; k < 24; ++k) {
        const unsigned d = k % 2 ? x.digits[k / 2] & 0xF : x.digits[k / 2] >> 4;
        out += static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
        if (k == 0) out += '|';
        if (k == 1) out += '.';
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, " w=%04X", x.exp);
    return out + buf;
}

inline std::string text(const BcdWorkNumber& x) {
    return hex(&x, sizeof x);
}

inline std::string text(const BcdNumber& x) {
    return hex(&x, sizeof x);
}

}  // namespace testnum

// The float formatter: powers-of-ten tables, exponent search, digit loop and rounding.
#include "python/core/engine/pyvm_fmtfloat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "python/core/engine/pyvm_runtime.h"

namespace {

const double pos_pow[] = {1e256, 1e128, 1e64, 1e32, 1e16, 1e8, 1e4, 1e2, 1e1};
const double neg_pow[] = {1e-256, 1e-128, 1e-64, 1e-32, 1e-16, 1e-8, 1e-4, 1e-2, 1e-1};
const int steps[] = {256, 128, 64, 32, 16, 8, 4, 2, 1};
constexpr double ROUNDS_TO_ONE = 0.999999999995;

// Walks back from end over the digits (skipping the point) adding one; true when the carry
// ran past the first digit.
bool round_up(char* first, char* end) {
    for (char* rs = end - 1; rs >= first; --rs) {
        if (*rs == '.') continue;
        if (*rs < '9') {
            ++*rs;
            return false;
        }
        *rs = '0';
    }
    return true;
}

// A value below 1 in the fixed form: "0." (or "1." when it rounds to one), exponent - 1 zeros
// and the remaining digits; g counts the zeros in its precision.
int fixed_below_one(char* buf, char* s, char org_fmt, char fmt, int prec, int room, int e,
                    double f) {
    char* first = s;
    if (f == 1.0 && e == 0) {
        *s++ = '1';
        f = 0;
    } else {
        *s++ = '0';
    }
    if (fmt == 'g') prec += e - 1;
    if (prec + 2 > room) prec = room - 2;
    if (prec < 0) prec = 0;
    if (prec > 0) {
        *s++ = '.';
        int z = 0;
        while (z < e - 1 && z < prec) {
            *s++ = '0';
            ++z;
        }
        for (int i = z; i < prec; ++i) {
            int d = static_cast<int>(f);
            if (d < 0) d = 0;
            *s++ = static_cast<char>('0' + d);
            f -= d;
            f *= 10.0;
        }
    }
    // In f the leading zeros of a value far below the last printed digit hold all of it, and
    // what remains in f is its first significant digit, not the next digit: no rounding then
    // (6.1e-17 prints as 0.00, not 0.01). The digits printed are the leading one and prec.
    bool skip_round = (org_fmt == 'f' || org_fmt == 'F') && e > prec + 1;
    if (!skip_round && f >= 5.0 && round_up(first, s)) {
        std::memmove(first + 1, first, static_cast<size_t>(s - first));
        *first = '1';
        ++s;
    }
    if ((org_fmt == 'g' || org_fmt == 'G') && prec > 0) {
        while (s[-1] == '0') --s;
        if (s[-1] == '.') --s;
    }
    *s = 0;
    if (s - buf > static_cast<int>(PYVM_FLOAT_BUF) - 1) pyvm_raise_assertion();
    return static_cast<int>(s - buf);
}

}  // namespace

int pyvm_format_float(char* buf, char format, int prec, double f, char sign) {
    char* s = buf;
    if (std::signbit(f) && !std::isnan(f)) {
        *s++ = '-';
        f = -f;
    } else if (sign != 0) {
        *s++ = sign;
    }
    int room = static_cast<int>(PYVM_FLOAT_BUF) - 1 - static_cast<int>(s - buf);
    bool upper = format >= 'A' && format <= 'Z';
    if (std::isinf(f) || std::isnan(f)) {
        const char* t = std::isinf(f) ? (upper ? "INF" : "inf") : (upper ? "NAN" : "nan");
        std::memcpy(s, t, 3);
        s[3] = 0;
        return static_cast<int>(s + 3 - buf);
    }
    if (prec < 0) prec = 6;
    char org_fmt = format;
    char fmt = static_cast<char>(upper ? format + 32 : format);
    if (fmt == 'g' && prec == 0) prec = 1;
    char e_char = upper ? 'E' : 'e';
    int e = 0;
    char e_sign = 0;
    int dec = 0;
    char* org_s = s;
    (void)dec;

    if (f == 0.0) {
        e = 0;
        if (fmt == 'f') {
            if (prec + 2 > room) prec = room - 2;
            dec = prec;
            // "0" then the decimals.
            *s++ = '0';
            if (prec > 0) {
                *s++ = '.';
                for (int i = 0; i < prec; ++i) *s++ = '0';
            }
            *s = 0;
            return static_cast<int>(s - buf);
        }
        if (prec + 6 > room) prec = room - 6;
        if (fmt == 'e') {
            e_sign = '+';
            *s++ = '0';
            if (prec > 0) {
                *s++ = '.';
                for (int i = 0; i < prec; ++i) *s++ = '0';
            }
        } else {
            *s++ = '0';
            *s = 0;
            return static_cast<int>(s - buf);
        }
        *s++ = e_char;
        *s++ = e_sign;
        *s++ = '0';
        *s++ = '0';
        *s = 0;
        return static_cast<int>(s - buf);
    }

    bool fixed = false;
    if (f < 1.0) {
        // The negative exponent.
        for (int i = 0; i < 9; ++i) {
            if (neg_pow[i] > f) {
                e += steps[i];
                f *= pos_pow[i];
            }
        }
        e_sign = '-';
        if (f < 1.0) {
            if (f >= ROUNDS_TO_ONE) {
                f = 1.0;
                if (e == 0) e_sign = '+';
            } else {
                ++e;
                f *= 10.0;
            }
        }
        if (fmt == 'f' || (fmt == 'g' && e <= 4)) {
            fixed = true;
        } else {
            fixed = false;
        }
        if (fixed) return fixed_below_one(buf, s, org_fmt, fmt, prec, room, e, f);
        if (fmt == 'e') {
            if (prec > room - 7) prec = room - 7;
        } else if (prec > room - 6) {
            prec = room - 6;
        }
    } else {
        // The positive exponent.
        for (int i = 0; i < 9; ++i) {
            if (f >= pos_pow[i]) {
                e += steps[i];
                f *= neg_pow[i];
            }
        }
        if (f >= 10.0) {
            e += 1;
            f *= 0.1;
        }
        e_sign = '+';
        if (fmt == 'f') {
            if (e >= room) {
                fmt = 'e';
            } else if (e + prec + 2 > room) {
                prec = room - e - 2;
                if (prec < 0) --prec;
            }
        }
        if (fmt == 'e') {
            if (prec > room - 7) prec = room - 7;
        } else if (fmt == 'g') {
            if (prec > room - 6) prec = room - 6;
            if (e < prec) {
                fmt = 'f';
                prec -= e + 1;
            }
        }
    }
    fixed = fmt == 'f';
    if (prec < 0) prec = 0;
    {
        int num_digits;
        if (fixed) {
            num_digits = e + prec + 1;
            dec = e;
        } else {
            num_digits = fmt == 'e' ? prec + 1 : (prec > 0 ? prec : 1);
            dec = 0;
        }
        for (int i = 0; i < num_digits; ++i) {
            int d = static_cast<int>(f);
            if (d < 0) d = 0;
            *s++ = static_cast<char>('0' + d);
            if (dec == 0 && i + 1 < num_digits) *s++ = '.';
            --dec;
            f -= d;
            f *= 10.0;
        }
        bool skip_round = (org_fmt == 'f' || org_fmt == 'F') && e > num_digits;
        if (!skip_round && f >= 5.0 && round_up(org_s, s)) {
            if (!fixed) {
                // 9.99 became 0.00: 1.00 with the exponent moved.
                org_s[0] = '1';
                if (e_sign == '+') {
                    ++e;
                } else {
                    --e;
                    if (e == 0) e_sign = '+';
                }
            } else {
                std::memmove(org_s + 1, org_s, static_cast<size_t>(s - org_s));
                *org_s = '1';
                ++s;
            }
        }
        if (s - buf > static_cast<int>(PYVM_FLOAT_BUF) - 1) pyvm_raise_assertion();
        if ((fmt == 'g' || ((org_fmt == 'g' || org_fmt == 'G') && fixed)) && prec > 0) {
            // Trailing zeros, then a trailing point, go.
            if (std::memchr(org_s, '.', static_cast<size_t>(s - org_s)) != nullptr) {
                while (s[-1] == '0') --s;
                if (s[-1] == '.') --s;
            }
        }
        if (!fixed) {
            *s++ = e_char;
            *s++ = e_sign;
            if (e >= 100) {
                *s++ = static_cast<char>('0' + e / 100);
                e %= 100;
            }
            *s++ = static_cast<char>('0' + e / 10);
            *s++ = static_cast<char>('0' + e % 10);
        }
        *s = 0;
        if (s - buf > static_cast<int>(PYVM_FLOAT_BUF) - 1) pyvm_raise_assertion();
        return static_cast<int>(s - buf);
    }
}

namespace {

// The value correctly rounded to digits significant digits: their text (no point, no sign) and
// the decimal exponent of the first; true when it reads back as the same double (the sign of
// zero included).
bool decimal_digits(double value, int digits, char* out, int* exponent) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    double back = std::strtod(text, nullptr);
    const char* t = text + (text[0] == '-' ? 1 : 0);
    int n = 0;
    for (; *t != 'e'; ++t) {
        if (*t != '.') out[n++] = *t;
    }
    out[n] = 0;
    *exponent = std::atoi(t + 1);
    return std::memcmp(&back, &value, sizeof back) == 0;
}

}  // namespace

int pyvm_format_float_repr(char* buf, double value) {
    if (!std::isfinite(value)) return pyvm_format_float(buf, 'g', 16, value, 0);
    // The fewest digits, up to 16, that read back as the value: more digits only come closer,
    // so the search halves the range.
    char digits[24];
    int exponent = 0;
    int lo = 1, hi = 16;
    if (decimal_digits(value, hi, digits, &exponent)) {
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (decimal_digits(value, mid, digits, &exponent)) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
    }
    // Without a text of 16 digits that reads back, the value rounded to 16 digits.
    decimal_digits(value, hi, digits, &exponent);
    int n = static_cast<int>(std::strlen(digits));
    while (n > 1 && digits[n - 1] == '0') --n;
    // The layout of the g format with 16 digits: fixed from 1e-4 to below 1e16.
    char* s = buf;
    if (std::signbit(value)) *s++ = '-';
    if (exponent < -4 || exponent >= 16) {
        *s++ = digits[0];
        if (n > 1) {
            *s++ = '.';
            for (int i = 1; i < n; ++i) *s++ = digits[i];
        }
        s += std::snprintf(s, 8, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    } else if (exponent < 0) {
        *s++ = '0';
        *s++ = '.';
        for (int i = 0; i < -exponent - 1; ++i) *s++ = '0';
        for (int i = 0; i < n; ++i) *s++ = digits[i];
    } else {
        for (int i = 0; i <= exponent; ++i) *s++ = i < n ? digits[i] : '0';
        if (n > exponent + 1) {
            *s++ = '.';
            for (int i = exponent + 1; i < n; ++i) *s++ = digits[i];
        }
    }
    *s = 0;
    return static_cast<int>(s - buf);
}

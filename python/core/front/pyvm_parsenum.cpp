// The integer and decimal parsers.
#include "python/core/front/pyvm_parsenum.h"

#include <cmath>

#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/front/pyvm_lexer.h"
#include "python/core/objects/pyvm_complex.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_types.h"

namespace {

bool is_space(char c) {
    return pyvm_char_is_space(static_cast<uint8_t>(c));
}

char lower(char c) {
    return static_cast<char>(pyvm_char_tolower(static_cast<uint8_t>(c)));
}

// The digit value of c (0-9, then letters as 10-35), or 99.
uint32_t digit_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A' + 10);
    // Larger than the highest base, 36, so a non-digit fails the d >= base test in pyvm_parse_int
    // and ends its digit loop.
    return 99;
}

// The letters of word (lower case) at text[i..], in any case.
bool letters_at(const char* text, uint32_t len, uint32_t i, const char* word) {
    for (; *word != 0; ++word, ++i) {
        // The bound is tested before the read, so text needs no terminator and a text shorter than
        // word is no match.
        if (i >= len || lower(text[i]) != *word) return false;
    }
    return true;
}

// Quotes the text from first on, so the sign and prefix are left out: "-0x1g" with base 0 is
// reported as base 16 and '1g'.
[[noreturn]] void int_syntax_error(const char* text, uint32_t len, uint32_t first, uint32_t base,
                                   const PyVmLexer* lexer) {
    PyVmObj rest = pyvm_str_new_copy(pyvm_type_str, reinterpret_cast<const uint8_t*>(text) + first,
                                     len - first);
    PyVmVstr v;
    pyvm_vstr_init(&v, 50);
    PyVmPrint p = pyvm_print_to_vstr(&v);
    pyvm_printf(&p, "invalid syntax for integer with base %d: ", static_cast<int>(base));
    pyvm_print_obj(&p, rest, PYVM_PRINT_REPR);
    PyVmObj msg = pyvm_str_new_from_vstr(pyvm_type_str, &v);
    pyvm_parse_raise_num_error(lexer, pyvm_exception_new_arg(pyvm_exc.ValueError, msg));
}

}  // namespace

// Callers build a ValueError. With a lexer its type is rewritten in place, which keeps the
// message, and the token's line is added as a traceback entry; with a null lexer it is raised as
// it is.
void pyvm_parse_raise_num_error(const PyVmLexer* lexer, PyVmObj exc) {
    if (lexer != nullptr) {
        pyvm_ptr<PyVmException>(exc)->type = pyvm_exc.SyntaxError;
        pyvm_exception_add_traceback(exc, lexer->source_name, lexer->tok_line, 0);
    }
    pyvm_nlr_jump(exc);
}

// Returns how many prefix characters to skip and replaces a base of 0 with the real one. "0x1F"
// with base 0 gives base 16 and 2. "0b1" with base 16 gives 0, because b is a hex digit there and
// the value is 0xb1.
uint32_t pyvm_parse_int_base(const char* text, uint32_t len, uint32_t* base) {
    uint32_t prefix = 0;
    if (len >= 2 && text[0] == '0') {
        char letter = lower(text[1]);
        if ((*base == 0 || *base == 16) && letter == 'x') {
            *base = 16;
            prefix = 2;
        } else if (*base == 0) {
            *base = letter == 'o' ? 8 : letter == 'b' ? 2 : 10;
            prefix = *base == 10 ? 0 : 2;
        } else if ((*base == 8 && letter == 'o') || (*base == 2 && letter == 'b')) {
            prefix = 2;
        }
    }
    if (*base == 0) *base = 10;
    return prefix;
}

PyVmObj pyvm_parse_int(const char* text, uint32_t len, uint32_t base, const PyVmLexer* lexer) {
    // Base 0 passes because it asks for the base to be taken from the prefix.
    if (base != 0 && (base < 2 || base > 36)) {
        pyvm_raise_msg(pyvm_exc.ValueError, "int() arg 2 must be >= 2 and <= 36");
    }
    uint32_t i = 0;
    while (i < len && is_space(text[i])) ++i;
    bool negative = false;
    if (i < len && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    i += pyvm_parse_int_base(text + i, len - i, &base);
    // Digits start here, after the prefix, so a bare "0x" counts as having none and is rejected
    // below.
    uint32_t first = i;

    int32_t value = 0;
    PyVmObj big = PYVM_NULL;
    for (; i < len; ++i) {
        uint32_t d = digit_value(text[i]);
        if (d >= base) break;
        // 64 bits hold this product: value is at most PYVM_SMALL_MAX and base at most 36.
        int64_t next = int64_t{value} * base + d;
        if (next > PYVM_SMALL_MAX) {
            // Past the small range the digits are read again from the first into a big int.
            big = pyvm_int_new_big(2);
            i = first + pyvm_bn_set_text(pyvm_int_num(big), text + first, len - first, base);
            break;
        }
        value = static_cast<int32_t>(next);
    }
    // Must be taken before trailing spaces are skipped, or the space in "0x " would pass for a
    // digit.
    bool any_digit = i > first;
    while (i < len && is_space(text[i])) ++i;
    if (!any_digit || i != len) int_syntax_error(text, len, first, base, lexer);
    if (big == PYVM_NULL) return pyvm_small(negative ? -value : value);
    if (negative) pyvm_bn_neg(pyvm_int_num(big), pyvm_int_num(big));
    return big;
}

// Gathers the digits into value as if there were no point, tracks the power of ten separately and
// scales once at the end. "1.25e2" gives value 125, adjust -2 and exponent 2, so the final
// exponent is 0 and the result 125.
PyVmObj pyvm_parse_number(const char* text, uint32_t len, bool allow_imag, bool force_complex,
                          const PyVmLexer* lexer) {
    uint32_t i = 0;
    while (i < len && is_space(text[i])) ++i;
    bool negative = false;
    if (i < len && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t after_sign = i;

    double value = 0;
    bool imag = false;
    bool bad_exponent = false;
    if (i < len && lower(text[i]) == 'i') {
        if (letters_at(text, len, i, "inf")) {
            // "inf" also begins "infinity", so the longer word is tried first; "infinit" takes 3
            // characters and then fails the end check.
            i += letters_at(text, len, i, "infinity") ? 8 : 3;
            value = INFINITY;
        }
    } else if (i < len && lower(text[i]) == 'n') {
        if (letters_at(text, len, i, "nan")) {
            i += 3;
            value = NAN;
        }
    } else {
        int32_t adjust = 0;  // digits not accumulated, fraction digits accumulated
        bool in_fraction = false;
        int32_t exponent = 0;
        for (; i < len; ++i) {
            char c = text[i];
            if (c >= '0' && c <= '9') {
                // Stops value from overflowing on long digit strings. Further integer digits only
                // raise adjust, so a long integer part with a negative exponent can still come out
                // finite; further fraction digits are dropped.
                if (value < 1e200) {
                    value = value * 10 + (c - '0');
                    if (in_fraction) --adjust;
                } else if (!in_fraction) {
                    ++adjust;
                }
            } else if (c == '.' && !in_fraction) {
                in_fraction = true;
            } else if (c == 'e' || c == 'E') {
                ++i;
                bool exp_negative = false;
                if (i < len && (text[i] == '+' || text[i] == '-')) exp_negative = text[i++] == '-';
                // "1e" and "1e-" end with i equal to len and would pass the end check, hence the
                // separate flag.
                if (i >= len) {
                    bad_exponent = true;
                    break;
                }
                for (; i < len && text[i] >= '0' && text[i] <= '9'; ++i) {
                    // Beyond any double's range already; kept from overflowing.
                    if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
                }
                if (exp_negative) exponent = -exponent;
                // The break below leaves the digit loop, so the suffix of "2e3j" has to be taken
                // here.
                if (allow_imag && i < len && lower(text[i]) == 'j') {
                    imag = true;
                    ++i;
                }
                break;
            } else if (allow_imag && lower(c) == 'j') {
                imag = true;
                ++i;
                break;
            } else {
                // No error yet: the end check accepts trailing spaces and rejects the rest, such
                // as a second point or a j when allow_imag is false.
                break;
            }
        }
        exponent += adjust;
        // Scales in two steps because the power alone could underflow to zero. For "5e-324", value
        // becomes 5e-307 and the exponent -17, and the division below yields the tiny non-zero
        // result.
        if (exponent < -307) {
            value *= 1e-307;
            exponent += 307;
        }
        // A zero mantissa stays zero (0e400 would otherwise be 0 * inf).
        if (value != 0) {
            // Powers of ten up to 1e22 are exact in a double while their inverses are not, so
            // dividing is more accurate: "0.3" becomes 3 / 10, where 3 * 0.1 would give
            // 0.30000000000000004.
            if (exponent >= -22 && exponent <= -1) {
                value /= std::pow(10.0, -exponent);
            } else {
                // An exponent too large for a double, as in "1e400", gives infinity and no error.
                value *= std::pow(10.0, exponent);
            }
        }
    }
    // Negating the finished double keeps the sign of zero, so "-0.0" gives negative zero.
    if (negative) value = -value;

    // Noted before trailing spaces are skipped, so a lone sign followed by spaces is still
    // rejected.
    bool taken = i > after_sign;
    while (i < len && is_space(text[i])) ++i;
    if (bad_exponent || !taken || i != len) {
        pyvm_parse_raise_num_error(
            lexer, pyvm_exception_new_msg(pyvm_exc.ValueError, "invalid syntax for number"));
    }
    // Tested before force_complex, so "3j" becomes 0+3j whether or not a complex result was
    // demanded.
    if (imag) return pyvm_complex_new(0, value);
    if (force_complex) return pyvm_complex_new(value, 0);
    return pyvm_float_new(value);
}

// Number-to-text formatting by the display settings: entry points, the engine, the rounding by
// display kind, the exponent state and the form class. The characters come from the writers of
// number_writers.cpp; the value conversions (normalisation, decimals, fraction forms, modulus
// and angle) from the value layer.
#include "eval/format_number.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "eval/format_basen.h"
#include "eval/format_dms.h"
#include "eval/format_text.h"
#include "eval/number_writers.h"
#include "number/number_dispatch.h"
#include "value/value_convert.h"
#include "value/value_functions.h"
#include "value/value_tests.h"

namespace {

constexpr int32_t MSG_NO_SOLUTION = 125;

// The English text of message 125, for a formatter with no message lookup installed (the
// tools and the tests of the layers below the message tables).
constexpr std::string_view ENGLISH_NO_SOLUTION = " No Solution     ";

// Stays null until fmt_set_message_lookup installs one; no_solution takes the English text both
// then and when the lookup returns false.
FmtMessageLookup message_lookup = nullptr;

// A value holds its parts as consecutive 12-byte numbers: index 0 is the real part or modulus,
// index 1 the imaginary part or angle.
BcdNumber part_of(const CalcValue& v, int index) {
    BcdNumber n;
    std::memcpy(n.bytes, v.bytes + 12 * index, 12);
    return n;
}

// Overwrites all 12 bytes, byte 0 with the complex mark included. A caller that stores an unmarked
// part at index 0 has to set the mark again, as to_polar does.
void set_part(CalcValue& v, int index, const BcdNumber& n) {
    std::memcpy(v.bytes + 12 * index, n.bytes, 12);
}

bool is_complex_value(const CalcValue& v) {
    return (v.bytes[0] & VALUE_MARK_COMPLEX) != 0;
}

// The exponent of a part for the exponent state; a fraction or an unreadable part counts 0.
bool part_exponent(const BcdNumber& n, int& e, bool& zero) {
    // Callers ignore the return value and rely on the defaults set here: an unreadable part or a
    // fraction reports exponent 0 and zero = true, so forced stepping passes over it.
    DigitRecord r;
    e = 0;
    zero = true;
    if (fmt_unpack_digits(r, n) < 0 || r.fraction_count != 0) return false;
    zero = r.digits[0] == 0;
    e = r.exponent;
    return true;
}

// The stored number 1 and a clear of a number, keeping only the complex mark.
constexpr BcdNumber NUMBER_ONE = {{0x10, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

void make_zero(BcdNumber& x) {
    const uint8_t mark = x.bytes[0] & VALUE_MARK_COMPLEX;
    x = BcdNumber{};
    x.bytes[0] = mark;
}

// Digit i (0..14) of a stored decimal number: d0 is the low nibble of byte 1, then bytes 2-8
// high nibble first.
void clear_digits_from(BcdNumber& x, int k) {
    // A k of 0 or less clears all digits and a k of 15 or more clears none. For k = 3 the first
    // digit cleared is d3, the high nibble of byte 3. The sign and exponent are not touched, so a
    // number left without digits still needs the clean zero that fmt_real_round gives it.
    for (int i = std::max(k, 0); i < 15; ++i) {
        if (i == 0) {
            x.bytes[1] &= 0xF0;
        } else {
            uint8_t& b = x.bytes[1 + (i + 1) / 2];
            b = (i % 2 == 1) ? (b & 0x0F) : (b & 0xF0);
        }
    }
}

// Digits kept by a rounding type for the exponent e; cut is set where the digits beyond are
// cut rather than rounded.
int kept_digits(int type, int n, int e, bool& cut) {
    // The count is measured from the leading digit and may be zero or negative for Fix, when the
    // number lies below the last place shown; fmt_real_round treats those two cases differently.
    cut = false;
    switch (type) {
        case FMT_ROUND_FIX:
            // e + 1 digits stand before the point and n behind it: 123.456 with n = 2 has e = 2
            // and keeps 5 digits, 123.46. Ten digits are the ceiling however large the number is.
            return std::min(e + n + 1, 10);
        case FMT_ROUND_SCI:
            // A digit setting of 0 stands for ten significant digits, not for none.
            return n != 0 ? n : 10;
        case FMT_ROUND_NORM2:
            // At most 11 decimal places remain for the small numbers Norm 2 writes fixed.
            if (e >= -9 && e <= -3 && (fmt_work_get() & FMT_WORK_EXP_MODE_MASK) == 0) {
                // For e = -5 the first digit is in the fifth decimal place, so 7 digits reach the
                // eleventh. With an exponent mode set in fmt_work this case is passed over and the
                // number is rounded to ten digits like the others.
                cut = true;
                return e + 12;
            }
            return 10;
        default:
            return 10;
    }
}

// Each part is rounded by its own exponent, so the two parts may keep different digit counts.
// Writing the result back is safe for the complex mark because fmt_real_round preserves it.
void round_parts(CalcValue& value, int type, int n) {
    BcdNumber re = part_of(value, 0);
    fmt_real_round(re, type, n);
    set_part(value, 0, re);
    if (is_complex_value(value)) {
        BcdNumber im = part_of(value, 1);
        fmt_real_round(im, type, n);
        set_part(value, 1, im);
    }
}

// Expects the complex mark to be stripped already. Returns 0, 1, 2 or 4, the basic classes that
// fmt_form_class combines into 3, 5 and 6.
uint8_t contribution(const BcdNumber& number) {
    switch (number.bytes[0] & 0x0F) {
        case 0x0A:
        case 0x0C:
            return 2;
        case 0x0B:
            return 4;
        default:
            return value_is_integer(number) != 0 ? 0 : 1;
    }
}

void no_solution(std::span<char> out) {
    if (message_lookup == nullptr || !message_lookup(MSG_NO_SOLUTION, out)) {
        fmt_copy_text(out, ENGLISH_NO_SOLUTION);
    }
    // The blanks around the message pad it for the screen; " No Solution     " becomes "No
    // Solution". Trimming reads up to the terminator, so a buffer with no room for one is left
    // out.
    if (!out.empty()) fmt_trim_blanks(out.data());
}

// The steps shared by fmt_value_text (on the caller's value) and fmt_value_text_mode (on a
// copy, with the form class and the simplification factor line).
char* format_value(CalcValue& value, std::span<char> out, int option, uint8_t* class_out) {
    // The text and class are reset first, so each early return below leaves a defined class. The
    // order of the branches is also their priority: a base-n setting wins over the DMS option, and
    // DMS wins over engineering and polar display. A non-null class_out also switches on the
    // simplification factor line.
    fmt_copy_text(out, "");
    if (class_out != nullptr) *class_out = 0;
    const int kind = value_kind(value);
    if (kind == VALUE_KIND_ERROR && value_error_code(value) == CALC_ERR_NO_SOLUTION) {
        no_solution(out);
        return out.data();
    }
    // Only numbers have a display text; a list or matrix must not reach the element-wise
    // conversions below, which would make new lists of it.
    if (kind != VALUE_KIND_NUMBER && kind != VALUE_KIND_ERROR) {
        fmt_write_error(out);
        return out.data();
    }
    // Works in place: through fmt_value_text the caller's own value loses its root or pi form
    // here, while fmt_value_text_mode passes a copy.
    value_root_pi_to_decimal(value, value);
    // Drops any stepping mode and forced exponents left by an earlier text, which
    // fmt_exp_state_prepare would otherwise continue from.
    fmt_work_reset();
    const DisplaySettings settings = fmt_display_mode_get();
    if (settings.basen != 0) {
        fmt_value_basen(option, value, out, settings.basen);
        if (class_out != nullptr) *class_out = fmt_value_form_class(value);
        return out.data();
    }
    if (option == FMT_OPTION_DMS) {
        fmt_value_dms(out, value);
        if (class_out != nullptr) {
            *class_out = 1;
            fmt_simp_factor_line(out);
        }
        return out.data();
    }
    // Engineering display picks its exponent from the decimal digits, and a fraction would count
    // as exponent 0 there, so exact forms become decimals first. The conversion can fail, hence
    // the error check after it.
    if (settings.eng != 0 && value_exact_form_info(value) != 0) {
        value_to_decimal(value, value);
        if (value_kind(value) == VALUE_KIND_ERROR) {
            fmt_write_error(out);
            if (class_out != nullptr) fmt_simp_factor_line(out);
            return out.data();
        }
    }
    // From here on polar conversion and rounding change only the copy; the caller's value keeps
    // its full digits.
    CalcValue copy = value;
    int eng = settings.eng;
    // May set eng to 0, so the engine must be given this local variable and not settings.eng.
    const int polar = fmt_apply_polar_option(copy, option, settings, eng, false);
    if (class_out != nullptr && system_state.manual_simplify != 0) {
        value_to_improper(copy, copy);
    }
    uint8_t form_class = 0;
    fmt_engine(eng, form_class, copy, out, settings.kind, settings.digits, polar);
    if (class_out != nullptr) {
        *class_out = form_class;
        // Comes last because it shifts the finished text to make room in front of it.
        fmt_simp_factor_line(out);
    }
    return out.data();
}

}  // namespace

// --- Messages -----------------------------------------------------------------------------------

void fmt_set_message_lookup(FmtMessageLookup lookup) {
    message_lookup = lookup;
}

// --- Working state ------------------------------------------------------------------------------

uint8_t fmt_work_get() {
    return system_state.fmt_work;
}

void fmt_work_set(uint8_t work) {
    system_state.fmt_work = work;
}

int16_t fmt_exp_real_get() {
    return system_state.fmt_exp_real;
}

void fmt_exp_real_set(int16_t exponent) {
    system_state.fmt_exp_real = exponent;
}

int16_t fmt_exp_imag_get() {
    return system_state.fmt_exp_imag;
}

void fmt_exp_imag_set(int16_t exponent) {
    system_state.fmt_exp_imag = exponent;
}

// Clears the exponent mode, the step direction and both forced exponents together; they are
// meaningful only as a set.
void fmt_work_reset() {
    fmt_work_set(0);
    fmt_exp_real_set(0);
    fmt_exp_imag_set(0);
}

// Unpacks the format byte: bit 7 is engineering, bits 4-6 the kind, the low nibble the digit
// count. With 0x84, eng is 1, the kind is 0 and the nibble is 4. The digit count is reported as 0
// for kinds other than Fix and Sci, and a kind above FMT_KIND_SCI is read as FMT_KIND_FULL.
DisplaySettings fmt_display_mode_get() {
    const uint8_t format = system_state.display_format;
    DisplaySettings s{};
    const int kind = (format >> 4) & 0x07;
    s.kind = kind <= FMT_KIND_SCI ? kind : FMT_KIND_FULL;
    // A digit count above 9 can only come from damaged settings; 9 is the largest there is.
    s.digits = (s.kind == FMT_KIND_FIX || s.kind == FMT_KIND_SCI) ? std::min(format & 0x0F, 9) : 0;
    s.eng = (format & 0x80) != 0 ? 1 : 0;
    s.polar = system_state.complex_mode >= 2 ? 1 : 0;
    s.basen = system_state.base_n_mode;
    return s;
}

// --- Entry points
// ---------------------------------------------------------------------------------

char* fmt_value_text(CalcValue& value, std::span<char> out, int option) {
    // Conversions to decimal are left in the caller's value; use fmt_value_text_mode where the
    // value must stay as it is.
    return format_value(value, out, option, nullptr);
}

char* fmt_value_text_mode(uint8_t& class_out, std::span<char> out, const CalcValue& value,
                          int option) {
    CalcValue copy = value;
    return format_value(copy, out, option, &class_out);
}

char* fmt_value_text_default(CalcValue& value, std::span<char> out) {
    return fmt_value_text(value, out, FMT_OPTION_PLAIN);
}

// Strips 0x20 and the two-byte blank F9 C9 at the front, but just 0x20 at the end. Works in place
// on terminated text; a text of blanks alone becomes empty.
void fmt_trim_blanks(char* text) {
    if (text == nullptr) return;
    const auto* t = reinterpret_cast<const uint8_t*>(text);
    size_t start = 0;
    for (;;) {
        if (t[start] == 0x20) {
            // Looking one byte ahead stays inside the text: F9 is not the terminator, so at worst
            // the next byte is.
            start += 1;
        } else if (t[start] == 0xF9 && t[start + 1] == 0xC9) {
            start += 2;
        } else {
            break;
        }
    }
    size_t length = std::strlen(text + start);
    // Source and target overlap, which rules out memcpy; the extra byte carries the terminator
    // along.
    std::memmove(text, text + start, length + 1);
    while (length > 0 && text[length - 1] == 0x20) text[--length] = 0;
}

// --- Engine
// ---------------------------------------------------------------------------------------

void fmt_engine(int eng, uint8_t& class_out, CalcValue& value, std::span<char> out, int kind,
                int digits, int polar) {
    // Taken before rounding, so the class describes the value and not its display: 2.7 shown as 3
    // in Fix 0 still has class 1.
    class_out = fmt_value_form_class(value);
    switch (kind) {
        case FMT_KIND_NORM1:
            fmt_value_round(value, FMT_ROUND_NORM1);
            break;
        case FMT_KIND_NORM2:
            // Norm 2's cut at eleven decimal places suits small numbers written without an
            // exponent; engineering display has one, so it gets the ten-digit rounding of Norm 1.
            fmt_value_round(value, eng != 0 && polar == 0 ? FMT_ROUND_NORM1 : FMT_ROUND_NORM2);
            break;
        case FMT_KIND_FIX:
            fmt_value_round_mode(value, digits);
            break;
        case FMT_KIND_SCI:
            fmt_value_round_mode3(value, digits);
            break;
        default:
            break;
    }
    if (polar != 0) {
        fmt_work_set(static_cast<uint8_t>(fmt_work_get() & ~FMT_WORK_EXP_MODE_MASK));
    } else {
        // Must follow the rounding, which can raise the exponent: 999.7 in Sci 3 becomes 1000, so
        // the exponent is 3 and no longer 2.
        fmt_exp_state_prepare(value, eng);
    }
    // Under engineering display the kind has already done its work by choosing the rounding; a
    // single writer serves all kinds.
    if (polar == 0 && eng != 0) {
        fmt_value_eng(value, out);
    } else {
        switch (kind) {
            case FMT_KIND_NORM1:
                fmt_exp_style = FMT_EXP_NATURAL;
                if (polar != 0) {
                    fmt_value_norm_polar(value, FMT_NORM_1, out);
                } else {
                    fmt_value_norm1(value, out);
                }
                break;
            case FMT_KIND_NORM2:
                fmt_exp_style = FMT_EXP_NATURAL;
                if (polar != 0) {
                    fmt_value_norm_polar(value, FMT_NORM_2, out);
                } else {
                    fmt_value_norm(value, FMT_NORM_2, out);
                }
                break;
            case FMT_KIND_FIX:
                if (polar != 0) {
                    fmt_value_fix_polar(value, digits, out);
                } else {
                    fmt_value_fix(value, digits, out);
                }
                break;
            case FMT_KIND_SCI:
                if (polar != 0) {
                    fmt_value_sci_polar(value, digits, out);
                } else {
                    fmt_value_sci(value, digits, out);
                }
                break;
            default:
                fmt_exp_style = FMT_EXP_NATURAL;
                if (polar != 0) {
                    fmt_value_norm_polar(value, FMT_NORM_FULL, out);
                } else {
                    fmt_value_norm(value, FMT_NORM_FULL, out);
                }
                break;
        }
    }
    // The exponent style is shared state, so it is put back to linear for the next writer,
    // whichever branch ran.
    fmt_exp_style = FMT_EXP_LINEAR;
}

// Sets the exponents the writers use, in one of three ways. Step mode or engineering display
// starts from multiples of three and switches to forced mode; forced mode moves the stored
// exponents by three; otherwise each part gets its own exponent and the mode is cleared. Calling
// it twice in forced mode therefore steps twice.
void fmt_exp_state_prepare(const CalcValue& value, int eng) {
    uint8_t work = fmt_work_get();
    const uint8_t mode = work & FMT_WORK_EXP_MODE_MASK;
    const bool complex = is_complex_value(value);
    const int parts = complex ? 2 : 1;
    if (mode == FMT_EXP_MODE_STEP || eng != 0) {
        if (eng != 0) work |= FMT_WORK_DIRECTION;
        const bool up = (work & FMT_WORK_DIRECTION) != 0;
        for (int i = 0; i < parts; ++i) {
            int e = 0;
            bool zero = true;
            part_exponent(part_of(value, i), e, zero);
            // The remainder of a negative number is negative in C++, so it is shifted into 0..2:
            // for e = -4, r is 2 and e - r gives -6, the multiple of three below.
            const int r = ((e % 3) + 3) % 3;
            int c = e;
            // Engineering display and downward steps take the multiple of three at or below e,
            // upward steps the next one above: e = 4 gives 3 or 6. An exponent that is already a
            // multiple stays in both directions.
            if (!up || r == 0 || eng != 0) {
                if (e - r > -100) c = e - r;
            } else if (e - r + 3 < 100) {
                c = e - r + 3;
            }
            (i == 0 ? fmt_exp_real_set : fmt_exp_imag_set)(static_cast<int16_t>(c));
        }
        // The direction bit is kept, so a following call without engineering display goes on
        // stepping from these exponents the same way.
        fmt_work_set(static_cast<uint8_t>((work & ~FMT_WORK_EXP_MODE_MASK) | FMT_EXP_MODE_FORCED));
        return;
    }
    if (mode == FMT_EXP_MODE_FORCED) {
        const bool up = (work & FMT_WORK_DIRECTION) != 0;
        for (int i = 0; i < parts; ++i) {
            int e = 0;
            bool zero = true;
            part_exponent(part_of(value, i), e, zero);
            // A zero or a fraction has no leading digit to measure readability against, so its
            // stored exponent stays.
            if (zero) continue;
            const int c = i == 0 ? fmt_exp_real_get() : fmt_exp_imag_get();
            const int next = up ? c + 3 : c - 3;
            // The mantissa stays readable: its first digit at most nine places behind the
            // point, or at most ten digits before it.
            const bool readable = up ? next - e < 10 : e - next < 10;
            // A refused step leaves the previous exponent in force. For the value 1 (e = 0)
            // stepping up stops at 9, since 12 would put the first digit twelve places behind the
            // point; stepping down stops at -9.
            if (next < -99 || next > 99 || !readable) continue;
            (i == 0 ? fmt_exp_real_set : fmt_exp_imag_set)(static_cast<int16_t>(next));
        }
        return;
    }
    fmt_work_set(static_cast<uint8_t>(work & ~FMT_WORK_EXP_MODE_MASK));
    for (int i = 0; i < parts; ++i) {
        int e = 0;
        bool zero = true;
        part_exponent(part_of(value, i), e, zero);
        (i == 0 ? fmt_exp_real_set : fmt_exp_imag_set)(static_cast<int16_t>(e));
    }
}

namespace {

// The polar pair of value; normalise turns root and pi forms of the parts into decimals.
int to_polar(CalcValue& value, bool normalise) {
    // Replaces value by the pair modulus and angle and returns 1, or returns 0 with value
    // untouched. A negative real is converted too: -5 becomes modulus 5 with an angle of half a
    // turn.
    if (value_kind(value) != VALUE_KIND_NUMBER) return 0;
    if (!is_complex_value(value) && number_sign_stored(part_of(value, 0)) != CMP_LESS) {
        return 1;  // a real of zero or more stays as it is
    }
    // A complex_mode of 0 is raised to 1 for the two calls below.
    const uint8_t mode = std::max<uint8_t>(system_state.complex_mode, 1);
    const int32_t unit = system_state.angle_unit;
    CalcValue modulus{};
    CalcValue angle{};
    value_abs(value, modulus, mode);
    value_arg(value, angle, unit, mode);
    for (CalcValue* part : {&modulus, &angle}) {
        value_clean_tail(*part, *part);
        if (normalise) value_root_pi_to_decimal(*part, *part);
        // Both parts must be plain real numbers before anything is stored, so a failure in the
        // angle cannot leave a half-converted value.
        if (value_kind(*part) != VALUE_KIND_NUMBER || value_is_complex(*part) != 0) return 0;
    }
    CalcValue pair{};
    set_part(pair, 0, part_of(modulus, 0));
    set_part(pair, 1, part_of(angle, 0));
    // Has to follow the set_part calls, since storing the modulus overwrites byte 0 and with it
    // the mark.
    pair.bytes[0] |= VALUE_MARK_COMPLEX;
    value = pair;
    return 1;
}

}  // namespace

int fmt_value_to_polar(CalcValue& value) {
    return to_polar(value, true);
}

int fmt_apply_polar_option(CalcValue& value, int option, const DisplaySettings& settings, int& eng,
                           bool keep_exact) {
    // The rectangular and polar options override the setting; any other option follows it.
    const int polar = option == FMT_OPTION_RECT    ? 0
                      : option == FMT_OPTION_POLAR ? 1
                                                   : settings.polar;
    if (polar == 0 || to_polar(value, !keep_exact) == 0) return 0;
    // The polar writers have no engineering form, so polar display wins. This also holds for a
    // real of zero or more, for which to_polar reports success without changing it.
    eng = 0;
    if (option == FMT_OPTION_POLAR_EXACT) value_op63(value, value);
    if (option == FMT_OPTION_POLAR_DECIMAL) value_to_decimal(value, value);
    return 1;
}

// Unlike fmt_value_to_polar, keeps root and pi forms in the modulus and angle, so they can still
// be written exactly.
int fmt_math_to_polar(CalcValue& value) {
    return to_polar(value, false);
}

// --- Rounding
// -------------------------------------------------------------------------------------

int fmt_real_round(BcdNumber& number, int type, int n) {
    // Rounds in place. Returns 1 when the number was handled, which includes this tag passing
    // through unrounded, and 0 when it is left alone: unreadable, a fraction or already zero.
    if ((number.bytes[0] & 0x0F) == 0x0A && !number_is_error(number)) return 1;
    DigitRecord r;
    if (fmt_unpack_digits(r, number) < 0 || r.fraction_count != 0) return 0;
    if (r.digits[0] == 0) return 0;
    const uint8_t mark = number.bytes[0] & VALUE_MARK_COMPLEX;
    BcdNumber x = number;
    // The digit routines get a plain number; the mark is saved above and put back at the end, so a
    // complex value remains one after its parts are rounded.
    x.bytes[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
    bool cut = false;
    int k = kept_digits(type, n, r.exponent, cut);
    // The leading digit lies more than one place behind the last one shown, so no carry can reach
    // it: 0.0009 in Fix 2 has e = -4 and k = -1. With k = 0 rounding still matters, as 0.006
    // becomes 0.01.
    if (k < 0) {
        make_zero(number);
        return 1;
    }
    // number_round_digits counts one head position above the leading digit.
    if (!cut && k < 15) {
        BcdNumber rounded;
        number_round_digits_stored(x, k + 1, rounded);
        DigitRecord after;
        // If the rounding fails, x keeps its digits and is merely cut at k below.
        if (!number_is_error(rounded) && fmt_unpack_digits(after, rounded) == 0) {
            x = rounded;
            // A carry moved the leading digit, so the count is taken again. For 0.006 in Fix 2, k
            // was 0 and the result 0.01 has k = 1; with the old count the next step would wipe out
            // the 1.
            if (after.exponent != r.exponent) k = kept_digits(type, n, after.exponent, cut);
        }
    }
    clear_digits_from(x, k);
    DigitRecord left;
    // Resets sign and exponent as well, so -0.004 in Fix 2 becomes a plain zero and not a negative
    // one.
    if (fmt_unpack_digits(left, x) < 0 || left.digits[0] == 0) {
        x = BcdNumber{};
    }
    x.bytes[0] |= mark;
    number = x;
    return 1;
}

void fmt_value_round(CalcValue& value, int mode) {
    // Any mode other than FMT_ROUND_NORM2 is rounded as Norm 1.
    round_parts(value, mode == FMT_ROUND_NORM2 ? FMT_ROUND_NORM2 : FMT_ROUND_NORM1, 0);
}

void fmt_value_round_mode(CalcValue& value, int n) {
    round_parts(value, FMT_ROUND_FIX, n);
}

void fmt_value_round_mode3(CalcValue& value, int n) {
    round_parts(value, FMT_ROUND_SCI, n);
}

// --- Form class ---------------------------------------------------------------------------------

uint8_t fmt_form_class(uint8_t running, const BcdNumber& number) {
    // Folds one more number into a running class; an error number adds nothing. A running class of
    // 0 simply takes the new contribution.
    if (number_is_error(number)) return running;
    BcdNumber plain = number;
    plain.bytes[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
    const uint8_t c = contribution(plain);
    if (running == 0) return c;
    // The key is the running class in the tens and the contribution in the units: 2 followed by 1
    // gives 21 and so 3. Pairs come out the same in either order. Combinations not listed keep the
    // running class, so 5 absorbs whatever follows.
    switch (running * 10 + c) {
        case 12:
        case 21:
            return 3;
        case 14:
        case 34:
        case 41:
        case 61:
            return 5;
        case 24:
        case 42:
            return 6;
        default:
            return running;
    }
}

uint8_t fmt_value_form_class(const CalcValue& value) {
    if (value_kind(value) != VALUE_KIND_NUMBER) return 0;
    uint8_t c = 0;
    if (is_complex_value(value)) c = fmt_form_class(c, part_of(value, 1));
    return fmt_form_class(c, part_of(value, 0));
}

// --- Simplification factor line ----------------------------------------------------------------

void fmt_prepend_simp_factor(std::span<char> text, uint8_t separator) {
    if (text.empty() || system_state.manual_simplify == 0) return;
    // number_compare_stored answers 2 when its first operand is the greater, 1 when equal.
    const CmpCode cmp = number_compare_stored(simp_factor, NUMBER_ONE);
    // A factor equal to 1 is shown just while simp_factor_used is 0.
    const bool show = cmp == CMP_LESS || (cmp == CMP_EQUAL && simp_factor_used == 0);
    if (!show) return;
    // The result's exponent mode would otherwise shape the factor too. Mode and style are shared
    // state, so both are restored straight after the factor is written.
    const uint8_t saved_work = fmt_work_get();
    const int32_t saved_style = fmt_exp_style;
    fmt_work_set(0);
    fmt_exp_style = FMT_EXP_NATURAL;
    char factor[FMT_PART_SIZE];
    int sign = 0;
    fmt_part_norm(sign, simp_factor, factor, FMT_NORM_1, 0);
    fmt_work_set(saved_work);
    fmt_exp_style = saved_style;

    char prefix[FMT_PART_SIZE + 4];
    FmtText head(prefix);
    head.append("F=");
    head.append(fmt_text_view(factor, sizeof factor));
    head.put(separator);
    const size_t shift = head.length();
    // With no room left for even one byte of the old text, the prefix alone is kept, cut to the
    // buffer.
    if (shift >= text.size()) {
        fmt_copy_text(text, head.view());
        return;
    }
    // The old text moves behind the prefix, cut between whole characters where it must be.
    fmt_copy_text(text.subspan(shift), fmt_text_view(text.data(), text.size()));
    // Goes last because it overwrites the start of the old text, which has to be moved first. It
    // is copied without a terminator so that both join: a factor written as "2" gives a shift of
    // 4, "F=2" and the separator.
    std::memcpy(text.data(), prefix, shift);
}

void fmt_simp_factor_line(std::span<char> text) {
    fmt_prepend_simp_factor(text, FMT_CHAR_NEWLINE);
}

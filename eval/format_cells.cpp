// Cell formatters: each part gets the digits that fit its field by the rule of its cell, the
// parts are joined without a line break, and the text is cut or padded to the field.
#include "eval/format_cells.h"

#include <algorithm>

#include "base/key_queue.h"
#include "eval/format_number.h"
#include "eval/format_text.h"
#include "eval/number_writers.h"
#include "storage/app_folders.h"
#include "value/value_convert.h"

namespace {

constexpr int CELL6 = 6;
constexpr int CELL13 = 13;
constexpr int CELL14 = 14;
constexpr int LEFT_REAL = 10;
constexpr int LEFT_COMPLEX = 14;
constexpr int LEFT_POLAR = 13;
// The full exponent of the left-aligned cell: four characters, either form.
constexpr int FULL_EXPONENT_CHARS = 4;
// Room to build a padded text: a line of calculator text.
constexpr size_t FMT_PAD_BUILD_SIZE = 256;

// How a part is fitted to its field.
enum class PartRule {
    Six,           // a part of the 6-character cell, the real part of the 14-character cell
    Thirteen,      // the 13-character cell
    FourteenImag,  // the imaginary part of the 14-character cell
    LeftReal,      // the real part (and the polar parts) of the left-aligned cell
    LeftImag,      // the imaginary part of the left-aligned cell
};

// Where the fixed notation ends, and how many digits it and the exponent form's mantissa get.
struct PartFit {
    bool fixed;
    int digits;
};

// Digits behind the first one that a fixed number of width places needs for exponent e: one
// place for the leading digit and the point, or 1 - e for "0." and the zeros.
int lead_places(int e) {
    return e < 0 ? 1 - e : 1;
}

// negative: the part is negative; sign_place: its sign takes a place (a real part; the
// imaginary part's sign is the joining character). exponent_chars: the characters of the
// exponent text of e.
PartFit fit_part(PartRule rule, int e, bool negative, bool sign_place, int exponent_chars) {
    const int n = negative && sign_place ? 1 : 0;
    switch (rule) {
        case PartRule::Six: {
            const int room = CELL6 - n;
            if (e >= -2 && e < room) return {true, e == room - 1 ? room : room - lead_places(e)};
            return {false, std::max(5 - exponent_chars - n, 1)};
        }
        case PartRule::Thirteen:
            if (e >= -2 && e <= 9) return {true, e >= 0 ? 10 : e + 11};
            return {false, std::max(12 - exponent_chars - n, 1)};
        case PartRule::FourteenImag:
            if (e >= -2 && e <= 5) return {true, e == 5 ? 6 : 6 - lead_places(e)};
            return {false, std::max(5 - exponent_chars, 1)};
        case PartRule::LeftReal:
            if (e >= -2 && e <= 5 - n) return {true, 10 - n - lead_places(e)};
            return {false, std::max(9 - exponent_chars - n, 1)};
        case PartRule::LeftImag:
            if (e >= -2 && e <= (negative ? 4 : 5)) return {true, 10 - lead_places(e)};
            return {false, std::max(9 - exponent_chars, 1)};
    }
    return {true, 1};
}

bool is_left(PartRule rule) {
    return rule == PartRule::LeftReal || rule == PartRule::LeftImag;
}

// The compact exponent of the right-aligned cells.
void write_compact_exponent(int x, std::span<char> out) {
    if (fmt_exp_style_override == FMT_EXP_NATURAL) {
        fmt_write_exp_natural(x, out, 1);
        return;
    }
    FmtText t(out);
    t.put(FMT_CHAR_EXP);
    if (x < 0) t.put(FMT_CHAR_NEGATIVE);
    const int a = x < 0 ? -x : x;
    if (a >= 10) t.put(static_cast<uint8_t>('0' + a / 10));
    t.put(static_cast<uint8_t>('0' + a % 10));
}

// The full exponent of the left-aligned cell.
void write_full_exponent(int x, std::span<char> out) {
    if (fmt_exp_style_override == FMT_EXP_LINEAR) {
        fmt_write_exp_linear(x, out);
    } else {
        fmt_write_exp_natural(x, out, 0);
    }
}

// One part without its sign, which goes to sign. false when the part cannot be unpacked.
bool write_part(const BcdNumber& part, PartRule rule, bool sign_takes_place, std::span<char> out,
                int& sign) {
    FmtText t(out);
    DigitRecord r;
    sign = 1;
    if (fmt_unpack_digits(r, part) < 0 || r.fraction_count != 0) return false;
    sign = r.sign;
    const int e = r.exponent;
    char exponent[FMT_PART_SIZE];
    if (is_left(rule)) {
        write_full_exponent(e, exponent);
    } else {
        write_compact_exponent(e, exponent);
    }
    const int exponent_chars = is_left(rule)
                                   ? FULL_EXPONENT_CHARS
                                   : fmt_char_count(fmt_text_view(exponent, sizeof exponent));
    const PartFit fit = fit_part(rule, e, r.sign < 0, sign_takes_place, exponent_chars);
    char digits[FMT_PART_SIZE];
    if (fit.fixed) {
        fmt_write_digits(fit.digits, FMT_DIGITS_STRIP, digits, r);
        t.append(fmt_text_view(digits, sizeof digits));
        return true;
    }
    DigitRecord mantissa = r;
    mantissa.exponent = 0;
    fmt_write_digits(fit.digits, FMT_DIGITS_STRIP, digits, mantissa);
    t.append(fmt_text_view(digits, sizeof digits));
    t.append(fmt_text_view(exponent, sizeof exponent));
    return true;
}

bool is_complex(const CalcValue& v) {
    return (v.bytes[0] & VALUE_MARK_COMPLEX) != 0;
}

// The copy of value in plain decimals; false (out "ERROR") for an error or no number.
bool decimal_copy(const CalcValue& value, CalcValue& copy, std::span<char> out) {
    value_to_decimal(value, copy);
    if (value_kind(copy) != VALUE_KIND_NUMBER) {
        fmt_write_error(out);
        return false;
    }
    return true;
}

// The polar pair of value in plain decimals. Result 1 with pair set, 0 when the polar
// conversion fails (the rectangular cell takes over), -1 when the pair is no number (out
// "ERROR").
int polar_copy(const CalcValue& value, CalcValue& pair, std::span<char> out) {
    if (!decimal_copy(value, pair, out)) return -1;
    if (fmt_value_to_polar(pair) == 0) return 0;
    return decimal_copy(pair, pair, out) ? 1 : -1;
}

void round_norm1(CalcValue& v) {
    fmt_value_round(v, FMT_ROUND_NORM1);
}

// The joined text of both parts, each by its rule. false (out "ERROR") when a part fails.
bool write_value(const CalcValue& v, PartRule real_rule, PartRule imag_rule, bool polar,
                 std::span<char> out) {
    char re[FMT_PART_SIZE];
    char im[FMT_PART_SIZE];
    im[0] = 0;
    int re_sign = 1;
    int im_sign = 0;
    if (!write_part(value_real_part(v), real_rule, true, re, re_sign) ||
        (is_complex(v) && !write_part(value_imag_part(v), imag_rule, polar, im, im_sign))) {
        fmt_write_error(out);
        return false;
    }
    if (polar) {
        fmt_join_polar(out, fmt_text_view(re, sizeof re), re_sign, im_sign,
                       fmt_text_view(im, sizeof im), FMT_BREAK_NEVER);
    } else {
        fmt_join_rect(fmt_text_view(im, sizeof im), out, re_sign, fmt_text_view(re, sizeof re),
                      im_sign, 1, FMT_BREAK_NEVER);
    }
    return true;
}

// The 6-character field: a longer text keeps five characters and the cut mark.
char* finish_cell6(std::span<char> out) {
    char text[FMT_TEXT_SIZE];
    fmt_copy_text(text, fmt_text_view(out.data(), out.size()));
    const std::string_view s = fmt_text_view(text, sizeof text);
    if (fmt_char_count(s) > CELL6) {
        char cut[FMT_CELL_SIZE];
        fmt_pad_right(cut, s, CELL6 - 1);
        FmtText t(text);
        t.append(fmt_text_view(cut, sizeof cut));
        t.put(FMT_CHAR_CUT);
    }
    return fmt_pad_left(fmt_text_view(text, sizeof text), CELL6, out);
}

char* pad_left_in_place(std::span<char> out, int n) {
    char text[FMT_TEXT_SIZE];
    fmt_copy_text(text, fmt_text_view(out.data(), out.size()));
    return fmt_pad_left(fmt_text_view(text, sizeof text), n, out);
}

char* pad_right_in_place(std::span<char> out, int n) {
    char text[FMT_TEXT_SIZE];
    fmt_copy_text(text, fmt_text_view(out.data(), out.size()));
    return fmt_pad_right(out, fmt_text_view(text, sizeof text), n);
}

// The right-aligned a+bi cells.
char* rect_cell(const CalcValue& value, std::span<char> out, PartRule imag_rule, int width) {
    CalcValue v{};
    if (!decimal_copy(value, v, out)) return out.data();
    round_norm1(v);
    if (!write_value(v, PartRule::Six, imag_rule, false, out)) return out.data();
    return width == CELL6 ? finish_cell6(out) : pad_left_in_place(out, width);
}

// The right-aligned polar cells: the rectangular cell when the conversion fails.
char* polar_cell(const CalcValue& value, std::span<char> out, PartRule imag_rule, int width) {
    CalcValue pair{};
    const int polar = polar_copy(value, pair, out);
    if (polar < 0) return out.data();
    if (polar == 0) return rect_cell(value, out, imag_rule, width);
    round_norm1(pair);
    if (!write_value(pair, PartRule::Six, PartRule::Six, true, out)) return out.data();
    return width == CELL6 ? finish_cell6(out) : pad_left_in_place(out, width);
}

// The left-aligned cells write their exponents linear while the Geometry application runs.
class GeometryLinearExponent {
  public:
    GeometryLinearExponent() : saved_(fmt_exp_style_override) {
        const KeyWaitHooks& hooks = key_queue_hooks();
        if (hooks.current_is != nullptr && hooks.current_is(FOLDER_GEOM) != 0) {
            fmt_exp_style_override = FMT_EXP_LINEAR;
        }
    }
    ~GeometryLinearExponent() { fmt_exp_style_override = saved_; }
    GeometryLinearExponent(const GeometryLinearExponent&) = delete;
    GeometryLinearExponent& operator=(const GeometryLinearExponent&) = delete;

  private:
    int32_t saved_;
};

char* left_rect(const CalcValue& value, std::span<char> out) {
    CalcValue v{};
    if (!decimal_copy(value, v, out)) return out.data();
    if (!write_value(v, PartRule::LeftReal, PartRule::LeftImag, false, out)) return out.data();
    return pad_right_in_place(out, is_complex(v) ? LEFT_COMPLEX : LEFT_REAL);
}

}  // namespace

char* fmt_value_cell6(const CalcValue& value, std::span<char> out) {
    return rect_cell(value, out, PartRule::Six, CELL6);
}

char* fmt_value_cell6_polar(const CalcValue& value, std::span<char> out) {
    return polar_cell(value, out, PartRule::Six, CELL6);
}

char* fmt_real_cell13(const CalcValue& value, std::span<char> out) {
    CalcValue v{};
    if (!decimal_copy(value, v, out)) return out.data();
    if (is_complex(v)) {
        fmt_write_error(out);
        return out.data();
    }
    round_norm1(v);
    char part[FMT_PART_SIZE];
    int sign = 1;
    if (!write_part(value_real_part(v), PartRule::Thirteen, true, part, sign)) {
        fmt_write_error(out);
        return out.data();
    }
    char text[FMT_TEXT_SIZE];
    FmtText t(text);
    if (sign < 0) t.put(FMT_CHAR_NEGATIVE);
    t.append(fmt_text_view(part, sizeof part));
    return fmt_pad_left(t.view(), CELL13, out);
}

char* fmt_value_cell14(const CalcValue& value, std::span<char> out) {
    return rect_cell(value, out, PartRule::FourteenImag, CELL14);
}

char* fmt_value_cell14_polar(const CalcValue& value, std::span<char> out) {
    return polar_cell(value, out, PartRule::FourteenImag, CELL14);
}

char* fmt_value_left10(const CalcValue& value, std::span<char> out) {
    const GeometryLinearExponent linear;
    return left_rect(value, out);
}

char* fmt_value_left10_polar(const CalcValue& value, std::span<char> out) {
    const GeometryLinearExponent linear;
    CalcValue pair{};
    const int polar = polar_copy(value, pair, out);
    if (polar < 0) return out.data();
    if (polar == 0) return left_rect(value, out);
    if (!write_value(pair, PartRule::LeftReal, PartRule::LeftReal, true, out)) return out.data();
    return pad_right_in_place(out, is_complex(pair) ? LEFT_POLAR : LEFT_REAL);
}

// --- Padding ------------------------------------------------------------------------------------

namespace {

// The byte length of the first n characters of text (all of it when shorter).
size_t first_chars(std::string_view text, int n) {
    size_t i = 0;
    for (int c = 0; c < n && i < text.size(); ++c) {
        const bool two =
            str_is_lead_byte(static_cast<uint8_t>(text[i])) != 0 && i + 1 < text.size();
        i += two ? 2 : 1;
    }
    return i;
}

}  // namespace

char* fmt_pad_left(std::string_view text, int n, std::span<char> out) {
    const size_t take = first_chars(text, n);
    const int blanks = n - fmt_char_count(text.substr(0, take));
    // text may lie in out: build aside.
    char built[FMT_PAD_BUILD_SIZE];
    FmtText t(built);
    for (int i = 0; i < blanks; ++i) t.put(' ');
    t.append(text.substr(0, take));
    fmt_copy_text(out, t.view());
    return out.data();
}

char* fmt_pad_right(std::span<char> out, std::string_view text, int n) {
    const size_t take = first_chars(text, n);
    const int blanks = n - fmt_char_count(text.substr(0, take));
    char built[FMT_PAD_BUILD_SIZE];
    FmtText t(built);
    t.append(text.substr(0, take));
    for (int i = 0; i < blanks; ++i) t.put(' ');
    fmt_copy_text(out, t.view());
    return out.data();
}

// Math text of results: the result-line settings, the number form with its exact forms (fraction,
// multiple of pi, root form) and decimals, the complex joins with the optional common
// denominator, and the list and matrix forms.
#include "eval/format_math.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "base/system_state.h"
#include "eval/format_dms.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "eval/format_text.h"
#include "eval/number_writers.h"
#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/exact/exact_integer.h"
#include "number/exact/exact_root.h"
#include "number/number_checked.h"
#include "number/number_dispatch.h"
#include "number/number_functions.h"
#include "value/value_convert.h"
#include "value/value_functions.h"

ResultLineSettings fmt_result_line{};
uint8_t fmt_math_context = 0;

namespace {

// Math text characters and template pieces.
constexpr std::string_view FRACTION_HEAD = "\xBB\x1D\x1A";
constexpr std::string_view MIXED_HEAD = "\x7F\x5F\x1F\x1D\x1A";
constexpr std::string_view ROOT_HEAD = "\x86\x1D\x1A";
constexpr std::string_view SLOT_BOUNDARY = "\x1B\x1A";
constexpr std::string_view TEMPLATE_END = "\x1B\x1E";
constexpr std::string_view LIST_HEAD = "\x7F\x5C\x84";
constexpr std::string_view MATRIX_HEAD = "\x7F\x5D\xA4";
constexpr uint8_t LIST_END = 0x94;
constexpr uint8_t ROW_OPEN = 0xA4;
constexpr uint8_t ROW_CLOSE = 0xB4;
constexpr uint8_t ELEMENT_SEPARATOR = 0x1C;
constexpr uint16_t CHAR_PI = 0xE64F;
constexpr uint8_t MATH_MINUS = 0x2D;
constexpr uint8_t MATH_PLUS = 0x2B;
// A coefficient of -1: the negative sign and the digit 1.
constexpr std::string_view NEGATIVE_ONE = "\x87\x31";

// The byte limit of a list or matrix text.
constexpr size_t MATH_TEXT_LIMIT = FMT_MATH_TEXT_SIZE - 1;
// Room for one number's math text inside a list or matrix.
constexpr size_t ELEMENT_TEXT_SIZE = 256;

constexpr uint8_t MARK_FRACTION = 0x0A;
constexpr uint8_t MARK_ROOT = 0x0B;
constexpr uint8_t MARK_PI = 0x0C;

// The largest integer a common denominator takes as a part: below 10^10.
constexpr int COMMON_INTEGER_EXPONENT = 10;

// --- Numbers --------------------------------------------------------------------------------

BcdNumber without_mark(const BcdNumber& x) {
    BcdNumber n = x;
    n.bytes[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
    return n;
}

uint8_t exact_mark(const BcdNumber& x) {
    if (number_is_error(x)) return 0;
    const uint8_t mark = x.bytes[0] & 0x0F;
    return mark == MARK_FRACTION || mark == MARK_ROOT || mark == MARK_PI ? mark : 0;
}

BcdNumber stored_of(const BcdWorkNumber& w) {
    BcdNumber n;
    number_from_work(w, n);
    return n;
}

BcdWorkNumber work_b_of(const BcdNumber& n) {
    BcdWorkNumber w;
    number_to_work_b(n, w);
    return w;
}

bool is_zero(const BcdWorkNumber& w) {
    return bcd_sign_test(w) == 1;
}

bool is_negative(const BcdWorkNumber& w) {
    return bcd_sign_test(w) == 2;
}

bool is_one(const BcdWorkNumber& w) {
    return bcd_equal(w, number_constants[NCONST_ONE]) == 1;
}

BcdWorkNumber negated(const BcdWorkNumber& w) {
    BcdWorkNumber n = w;
    (void)number_negate(n);
    return n;
}

// A number inside a template: the Norm writer with the Norm 1 thresholds and the natural
// exponent, its sign as 87. false when it cannot be written.
bool put_template_number(FmtText& t, const BcdWorkNumber& w) {
    const int32_t saved = fmt_exp_style;
    fmt_exp_style = FMT_EXP_NATURAL;
    char digits[FMT_PART_SIZE];
    int sign = 1;
    const int result = fmt_part_norm(sign, stored_of(w), digits, FMT_NORM_1, 0);
    fmt_exp_style = saved;
    if (result < 0) return false;
    if (sign < 0) t.put(FMT_CHAR_NEGATIVE);
    t.append(fmt_text_view(digits, sizeof digits));
    return true;
}

// --- Result-line settings -------------------------------------------------------------------

// The result line's settings in SystemState for the length of one text; display format,
// fraction result form, complex mode and angle unit are put back afterwards.
class ResultLineInstall {
  public:
    ResultLineInstall()
        : display_format_(system_state.display_format),
          frac_result_(system_state.fraction_result),
          complex_mode_(system_state.complex_mode),
          angle_unit_(system_state.angle_unit) {
        const ResultLineSettings& line = fmt_result_line;
        system_state.display_format = line.display_format;
        system_state.fraction_result = fmt_result_line_flag(line, FMT_LINE_FLAG_FRAC_RESULT);
        system_state.complex_mode = fmt_result_line_flag(line, FMT_LINE_FLAG_COMPLEX_MODE);
        system_state.angle_unit = fmt_result_line_flag(line, FMT_LINE_FLAG_ANGLE_UNIT);
        fmt_work_set(line.work);
        fmt_exp_real_set(line.exp_real);
        fmt_exp_imag_set(line.exp_imag);
    }
    ~ResultLineInstall() {
        system_state.display_format = display_format_;
        system_state.fraction_result = frac_result_;
        system_state.complex_mode = complex_mode_;
        system_state.angle_unit = angle_unit_;
    }
    ResultLineInstall(const ResultLineInstall&) = delete;
    ResultLineInstall& operator=(const ResultLineInstall&) = delete;

  private:
    uint8_t display_format_;
    uint8_t frac_result_;
    uint8_t complex_mode_;
    uint8_t angle_unit_;
};

bool frac_result_mixed() {
    return system_state.fraction_result == 1;
}

bool simp_factor_line_on() {
    return system_state.manual_simplify != 0;
}

// --- Exact forms ----------------------------------------------------------------------------

// The five integers of a root form (A·√B + C·√D) / E.
struct RootText {
    BcdWorkNumber a, b, c, d, e;
};

bool root_text_parts(const BcdNumber& x, RootText& r) {
    std::array<BcdWorkNumber, 5> parts;
    if (number_root_display_parts(work_b_of(x), parts) != CALC_OK) return false;
    r = {parts[0], parts[1], parts[2], parts[3], parts[4]};
    // A lone irrational term comes second when the first is the zero term.
    if (is_zero(r.a) && !is_zero(r.c)) {
        std::swap(r.a, r.c);
        std::swap(r.b, r.d);
    }
    return true;
}

void put_root(FmtText& t, const BcdWorkNumber& radicand) {
    t.append(ROOT_HEAD);
    put_template_number(t, radicand);
    t.append(TEMPLATE_END);
}

bool write_root_form(FmtText& t, const BcdNumber& x, bool parentheses) {
    RootText r;
    if (!root_text_parts(x, r)) return false;
    const bool second = !is_zero(r.c);
    if (is_negative(r.a) && !second) {
        r.a = negated(r.a);
        t.put(FMT_CHAR_NEGATIVE);
    } else if (is_negative(r.a) && is_negative(r.c) && fmt_math_context == 0 &&
               (parentheses || !is_one(r.e))) {
        r.a = negated(r.a);
        r.c = negated(r.c);
        t.put(FMT_CHAR_NEGATIVE);
    }
    const bool over = !is_one(r.e);
    if (over) {
        t.append(FRACTION_HEAD);
    } else if (parentheses && second) {
        t.put('(');
    }
    if (is_negative(r.a)) {
        t.put(FMT_CHAR_NEGATIVE);
        r.a = negated(r.a);
    }
    if (!(is_one(r.a) && !is_one(r.b))) put_template_number(t, r.a);
    if (!is_one(r.b)) put_root(t, r.b);
    if (second) {
        t.put(is_negative(r.c) ? MATH_MINUS : MATH_PLUS);
        if (is_negative(r.c)) r.c = negated(r.c);
        if (!is_one(r.c)) put_template_number(t, r.c);
        put_root(t, r.d);
    }
    if (over) {
        t.append(SLOT_BOUNDARY);
        put_template_number(t, r.e);
        t.append(TEMPLATE_END);
    } else if (parentheses && second) {
        t.put(')');
    }
    return true;
}

// A fraction (or an integer), mixed when fractions are shown mixed and it has a whole part.
bool write_fraction(FmtText& t, const BcdWorkNumber& x) {
    FractionParts p;
    if (number_fraction_parts(x, p) != CALC_OK) return false;
    if (is_zero(p.numerator)) {
        return put_template_number(t, p.sign < 0 ? negated(p.integer) : p.integer);
    }
    if (p.sign < 0) t.put(FMT_CHAR_NEGATIVE);
    BcdWorkNumber numerator = p.numerator;
    if (frac_result_mixed() && !is_zero(p.integer)) {
        t.append(MIXED_HEAD);
        put_template_number(t, p.integer);
        t.append(SLOT_BOUNDARY);
    } else {
        BcdWorkNumber whole = p.integer;
        if (number_mul(p.denominator, whole) != CALC_OK ||
            number_add(whole, numerator) != CALC_OK) {
            return false;
        }
        t.append(FRACTION_HEAD);
    }
    put_template_number(t, numerator);
    t.append(SLOT_BOUNDARY);
    put_template_number(t, p.denominator);
    t.append(TEMPLATE_END);
    return true;
}

// A multiple of pi: its coefficient, then the pi character; a coefficient of 1 is left out.
bool write_pi_form(std::span<char> out, const BcdNumber& x) {
    BcdWorkNumber coefficient = work_b_of(x);
    if (number_pi_coefficient(coefficient) != CALC_OK) return false;
    char text[ELEMENT_TEXT_SIZE];
    FmtText c(text);
    if (!write_fraction(c, coefficient)) return false;
    std::string_view coefficient_text = c.view();
    if (coefficient_text == "1" || coefficient_text == NEGATIVE_ONE) {
        coefficient_text.remove_suffix(1);
    }
    FmtText t(out);
    t.append(coefficient_text);
    t.put2(CHAR_PI);
    return !t.full();
}

// A root form, fraction or multiple of pi. parentheses: a two-term root form
// without denominator is put in parentheses (an imaginary part, a polar part).
bool fmt_math_exact(std::span<char> out, const BcdNumber& number, bool parentheses) {
    const BcdNumber x = without_mark(number);
    switch (exact_mark(x)) {
        case MARK_ROOT: {
            FmtText t(out);
            return write_root_form(t, x, parentheses) && !t.full();
        }
        case MARK_PI:
            return write_pi_form(out, x);
        default: {
            FmtText t(out);
            return write_fraction(t, work_b_of(x)) && !t.full();
        }
    }
}

// A decimal rounded and written by the display kind, 87 before a negative.
void fmt_math_decimal(std::span<char> out, const BcdNumber& number, int kind, int digits) {
    BcdNumber x = without_mark(number);
    char text[FMT_PART_SIZE];
    int sign = 1;
    int result = -1;
    const int32_t saved = fmt_exp_style;
    switch (kind) {
        case FMT_KIND_NORM1:
        case FMT_KIND_NORM2:
            fmt_real_round(x, kind == FMT_KIND_NORM1 ? FMT_ROUND_NORM1 : FMT_ROUND_NORM2, 0);
            fmt_exp_style = FMT_EXP_NATURAL;
            result =
                fmt_part_norm(sign, x, text, kind == FMT_KIND_NORM1 ? FMT_NORM_1 : FMT_NORM_2, 0);
            break;
        case FMT_KIND_FIX:
            fmt_real_round(x, FMT_ROUND_FIX, digits);
            result = fmt_part_fix(sign, x, text, digits, 0);
            break;
        case FMT_KIND_SCI:
            fmt_real_round(x, FMT_ROUND_SCI, digits);
            result = fmt_part_sci(sign, x, text, digits, 0);
            break;
        default:
            break;
    }
    fmt_exp_style = saved;
    if (result < 0) {
        fmt_write_error(out);
        return;
    }
    FmtText t(out);
    if (sign < 0) t.put(FMT_CHAR_NEGATIVE);
    t.append(fmt_text_view(text, sizeof text));
}

// --- Complex values -------------------------------------------------------------------------

// The denominator of a part for the common denominator: 1 for an integer below 10^10, the
// denominator of a fraction or of a root form. false for anything else (a multiple of pi, a
// decimal with a fractional part).
bool part_denominator(const BcdNumber& part, BcdWorkNumber& denominator) {
    const BcdNumber x = without_mark(part);
    const BcdWorkNumber w = work_b_of(x);
    switch (exact_mark(x)) {
        case MARK_FRACTION: {
            FractionParts p;
            if (number_fraction_parts(w, p) != CALC_OK) return false;
            denominator = p.denominator;
            return true;
        }
        case MARK_ROOT: {
            RootText r;
            if (!root_text_parts(x, r)) return false;
            denominator = r.e;
            return true;
        }
        case MARK_PI:
            return false;
        default:
            if (number_b_is_integer(w) == 0 || number_b_exponent10(w) >= COMMON_INTEGER_EXPONENT) {
                return false;
            }
            denominator = number_constants[NCONST_ONE];
            return true;
    }
}

// Both parts multiplied by the least common multiple L of their
// denominators when there is one above 1.
bool fmt_math_common_denominator(BcdNumber& re, BcdNumber& im, BcdWorkNumber& lcm) {
    BcdWorkNumber d_im;
    if (!part_denominator(re, lcm) || !part_denominator(im, d_im)) return false;
    if (number_lcm(lcm, d_im) != CALC_OK || is_one(lcm)) return false;
    const BcdNumber factor = stored_of(lcm);
    BcdNumber re_times;
    BcdNumber im_times;
    number_binop_b(without_mark(re), factor, re_times, NUMOP_MUL);
    number_binop_b(without_mark(im), factor, im_times, NUMOP_MUL);
    if (number_is_error(re_times) || number_is_error(im_times)) return false;
    re = re_times;
    im = im_times;
    return true;
}

// The part's text: its exact form ("ERROR" when it cannot be written), or the decimal by the
// kind.
void write_part(std::span<char> out, const BcdNumber& part, bool parentheses, int kind,
                int digits) {
    if (exact_mark(without_mark(part)) == 0) {
        fmt_math_decimal(out, part, kind, digits);
    } else if (!fmt_math_exact(out, part, parentheses)) {
        fmt_write_error(out);
    }
}

// "1" or 87 "1" before the imaginary unit loses its 1.
void drop_lone_one(std::span<char> text) {
    const std::string_view s = fmt_text_view(text);
    if (s == "1") {
        text[0] = 0;
    } else if (s == NEGATIVE_ONE) {
        text[1] = 0;
    }
}

// One number, real or complex, by the settings: exact parts as templates, decimal parts by the
// display kind. Result 1 math text, 0 linear text (neither part has an exact form).
int fmt_math_scalar(uint8_t& class_out, const CalcValue& value, std::span<char> out,
                    const DisplaySettings& settings, int eng, int polar) {
    const bool complex = (value.bytes[0] & VALUE_MARK_COMPLEX) != 0;
    BcdNumber re = without_mark(value_real_part(value));
    BcdNumber im = value_imag_part(value);
    if (complex) class_out = fmt_form_class(class_out, im);
    class_out = fmt_form_class(class_out, re);
    if (exact_mark(re) == 0 && !(complex && exact_mark(im) != 0)) {
        CalcValue copy = value;
        uint8_t form_class = 0;
        fmt_engine(eng, form_class, copy, out, settings.kind, settings.digits, polar);
        fmt_remove_newlines(out);
        return FMT_MATH_LINEAR;
    }
    int kind = settings.kind;
    const bool real_zero = number_sign_stored(re) == CMP_EQUAL;
    BcdWorkNumber lcm{};
    bool common = false;
    if (fmt_math_context != 0 && complex && polar == 0 && !frac_result_mixed() && !real_zero) {
        common = fmt_math_common_denominator(re, im, lcm);
        if (common) kind = FMT_KIND_NORM1;
    }
    char real_text[ELEMENT_TEXT_SIZE];
    real_text[0] = 0;
    if (exact_mark(re) != 0 || !real_zero) {
        write_part(real_text, re, complex && polar != 0, kind, settings.digits);
    }
    FmtText t(out);
    if (!complex) {
        t.append(fmt_text_view(real_text, sizeof real_text));
        if (simp_factor_line_on()) fmt_prepend_simp_factor(out, ',');
        return FMT_MATH_WRITTEN;
    }
    if (common) t.append(FRACTION_HEAD);
    char imag_text[ELEMENT_TEXT_SIZE];
    write_part(imag_text, im, true, kind, settings.digits);
    t.append(fmt_text_view(real_text, sizeof real_text));
    if (polar != 0) {
        t.put2(FMT_CHAR_ANGLE);
        t.append(fmt_text_view(imag_text, sizeof imag_text));
    } else {
        drop_lone_one(imag_text);
        std::string_view imag = fmt_text_view(imag_text, sizeof imag_text);
        if (!real_zero) {
            if (!imag.empty() && static_cast<uint8_t>(imag[0]) == FMT_CHAR_NEGATIVE) {
                t.put(MATH_MINUS);
                imag.remove_prefix(1);
            } else {
                t.put(MATH_PLUS);
            }
        }
        t.append(imag);
        t.put2(FMT_CHAR_IMAG_UNIT);
    }
    if (common) {
        t.append(SLOT_BOUNDARY);
        char denominator[FMT_PART_SIZE];
        fmt_math_decimal(denominator, stored_of(lcm), FMT_KIND_NORM1, 0);
        t.append(fmt_text_view(denominator, sizeof denominator));
        t.append(TEMPLATE_END);
    }
    return FMT_MATH_WRITTEN;
}

// The number form under the settings of the result line: the working state cleared, the
// options of fmt_value_text (degrees-minutes-seconds, polar, fraction or decimal forms).
int fmt_math_value(uint8_t& class_out, const CalcValue& value, std::span<char> out, int option) {
    fmt_work_reset();
    const DisplaySettings settings = fmt_display_mode_get();
    if (option == FMT_OPTION_DMS) {
        fmt_value_dms(out, value);
        fmt_remove_newlines(out);
        class_out = 1;
        return FMT_MATH_LINEAR;
    }
    CalcValue copy = value;
    int eng = settings.eng;
    if (eng != 0) {
        value_to_decimal(copy, copy);
        if (value_kind(copy) != VALUE_KIND_NUMBER) {
            fmt_write_error(out);
            return FMT_MATH_LINEAR;
        }
    }
    const int polar = fmt_apply_polar_option(copy, option, settings, eng, true);
    if (simp_factor_line_on()) value_to_improper(copy, copy);
    return fmt_math_scalar(class_out, copy, out, settings, eng, polar);
}

// --- Lists and matrices ---------------------------------------------------------------------

// The element at index of an element block of count numbers.
CalcValue element_at(const BcdNumber* elements, size_t count, size_t index, bool complex) {
    CalcValue v{};
    if (complex) {
        value_join_complex(without_mark(elements[index]), elements[count + index], v);
    } else {
        std::memcpy(v.bytes, elements[index].bytes, sizeof elements[index].bytes);
    }
    return v;
}

// Appends the element's number form; false when the text would pass the byte limit.
bool put_element(FmtText& t, uint8_t& class_out, const CalcValue& element) {
    char text[ELEMENT_TEXT_SIZE];
    fmt_real_math(class_out, element, text);
    t.append(fmt_text_view(text, sizeof text));
    return !t.full() && t.length() < MATH_TEXT_LIMIT;
}

// The result of a list or matrix text: written when every element fitted, else no math text.
int block_result(const FmtText& t, bool fits, std::span<char> out) {
    if (fits && !t.full()) return FMT_MATH_WRITTEN;
    fmt_copy_text(out, "");
    return FMT_MATH_LINEAR;
}

// The text bounded by the byte limit of lists and matrices.
std::span<char> limited(std::span<char> out) {
    return out.first(std::min(out.size(), MATH_TEXT_LIMIT + 1));
}

}  // namespace

void fmt_result_line_from_settings(ResultLineSettings& out) {
    out = ResultLineSettings{};
    out.display_format = system_state.display_format;
    out.work = fmt_work_get();
    out.exp_real = fmt_exp_real_get();
    out.exp_imag = fmt_exp_imag_get();
    out.flags =
        static_cast<uint8_t>((system_state.fraction_result != 0 ? FMT_LINE_FLAG_FRAC_RESULT : 0) |
                             ((system_state.complex_mode << 3) & FMT_LINE_FLAG_COMPLEX_MODE) |
                             (system_state.angle_unit & FMT_LINE_FLAG_ANGLE_UNIT));
}

uint8_t fmt_result_line_flag(const ResultLineSettings& line, uint8_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    return static_cast<uint8_t>((line.flags & mask) >> shift);
}

int fmt_real_math(uint8_t& class_out, const CalcValue& value, std::span<char> out) {
    const ResultLineInstall install;
    const uint8_t conversion = fmt_result_line.conversion & 0xFF;
    CalcValue copy = value;
    int option = FMT_OPTION_PLAIN;
    switch (conversion) {
        case FMT_CONVERSION_DMS:
            fmt_value_dms(out, value);
            fmt_remove_newlines(out);
            class_out = 1;
            return FMT_MATH_LINEAR;
        case FMT_CONVERSION_STEP_DOWN:
        case FMT_CONVERSION_STEP_UP:
            fmt_value_convert_c(copy, out,
                                conversion == FMT_CONVERSION_STEP_UP ? FMT_STEP_UP : FMT_STEP_DOWN);
            fmt_remove_newlines(out);
            return FMT_MATH_LINEAR;
        case FMT_CONVERSION_FRACTION:
            value_op63(copy, copy);
            if (simp_factor_line_on()) value_to_improper(copy, copy);
            option = FMT_OPTION_POLAR_EXACT;
            break;
        case FMT_CONVERSION_DECIMAL:
            value_to_decimal(copy, copy);
            option = FMT_OPTION_POLAR_DECIMAL;
            break;
        default:
            break;
    }
    return fmt_math_value(class_out, copy, out, option);
}

int fmt_list_math(const CalcValue& list, std::span<char> out, uint8_t& class_out) {
    fmt_copy_text(out, "");
    const size_t count = value_element_count(list);
    const BcdNumber* elements = value_elements(list);
    if (count > FMT_MATH_LIST_MAX || elements == nullptr) return FMT_MATH_LINEAR;
    const bool complex = value_is_complex(list) != 0;
    FmtText t(limited(out));
    t.append(LIST_HEAD);
    bool fits = true;
    for (size_t i = 0; i < count && fits; ++i) {
        if (i > 0) t.put(ELEMENT_SEPARATOR);
        fits = put_element(t, class_out, element_at(elements, count, i, complex));
    }
    t.put(LIST_END);
    return block_result(t, fits, out);
}

int fmt_matrix_math(const CalcValue& matrix, std::span<char> out, uint8_t& class_out) {
    fmt_copy_text(out, "");
    const ValueRef ref = value_ref(matrix);
    const BcdNumber* elements = value_elements(matrix);
    if (value_kind(matrix) != VALUE_KIND_MATRIX || ref.count > FMT_MATH_MATRIX_MAX ||
        ref.columns > FMT_MATH_MATRIX_MAX || elements == nullptr) {
        return FMT_MATH_LINEAR;
    }
    const size_t count = value_element_count(matrix);
    const bool complex = value_is_complex(matrix) != 0;
    FmtText t(limited(out));
    t.append(MATRIX_HEAD);
    bool fits = true;
    for (size_t row = 0; row < ref.count && fits; ++row) {
        t.put(ROW_OPEN);
        for (size_t column = 0; column < ref.columns && fits; ++column) {
            if (column > 0) t.put(ELEMENT_SEPARATOR);
            const size_t index = row * ref.columns + column;
            fits = put_element(t, class_out, element_at(elements, count, index, complex));
        }
        t.put(ROW_CLOSE);
    }
    t.put(ROW_CLOSE);
    return block_result(t, fits, out);
}

int fmt_value_math(const CalcValue& value, std::span<char> out, uint8_t& class_out) {
    class_out = 0;
    fmt_copy_text(out, "");
    int result = FMT_MATH_LINEAR;
    switch (value_kind(value)) {
        case VALUE_KIND_ERROR:
            return FMT_MATH_ERROR_VALUE;
        case VALUE_KIND_LIST:
            result = fmt_list_math(value, out, class_out);
            break;
        case VALUE_KIND_MATRIX:
            result = fmt_matrix_math(value, out, class_out);
            break;
        default:
            result = fmt_real_math(class_out, value, out);
            break;
    }
    if (result != FMT_MATH_WRITTEN) fmt_copy_text(out, "");
    return result;
}

// Σ( and Seq( over the values of a variable, and Fill(.
#include "eval/calculus/list_commands.h"

#include "number/number_dispatch.h"
#include "statlib/lstat_support.h"
#include "value/dist/dist_checks.h"
#include "value/value_binary.h"
#include "value/value_convert.h"

namespace {

// The evaluation flags of one term (the evaluator's prepared-form recording included).
constexpr uint32_t TERM_FLAGS = 0x90004;
constexpr uint32_t ELEMENT_FLAGS = 0x810004;
// lstat_cmd_seq tests the element count against this limit before it takes any storage.
constexpr int32_t LIST_MAX = 999;

int fail(CalcValue& out, uint16_t code) {
    return lstat_fail(out, code);
}

bool is_complex_value(const CalcValue& v) {
    // The kind is tested first, so a list or matrix with complex elements does not count as a
    // complex value here.
    return value_kind(v) == VALUE_KIND_NUMBER && value_is_complex(v) != 0;
}

// Every element of a list or matrix set to value; the storage becomes complex or real with it.
int fill(const CalcValue& value, CalcValue& target, uint8_t mark) {
    BcdNumber* data = value_elements(target);
    if (data == nullptr) return 0;
    const size_t n = value_element_count(target);
    ValueRef ref = value_ref(target);
    const bool complex = is_complex_value(value);
    const bool complex_storage = (ref.mark & VALUE_MARK_COMPLEX) != 0;
    for (size_t i = 0; i < n; ++i) {
        data[i] = value_real_part(value);
        if (complex_storage) data[n + i] = complex ? value_imag_part(value) : cn_zero();
    }
    // The mark is rebuilt from the caller's list or matrix mark, so a real value clears the
    // complex mark even where the storage has room for imaginary parts.
    ref.mark = static_cast<uint8_t>(mark | (complex && complex_storage ? VALUE_MARK_COMPLEX : 0));
    value_set_ref(target, ref);
    return 1;
}

}  // namespace

int lstat_cmd_sigma(CalcValue& result, const uint8_t*& cursor, uint8_t* token,
                    const BcdNumber& start, const BcdNumber& end, const BcdNumber& step,
                    EvalContext& context, uint8_t variable) {
    if (calc_check_integer(cv_of(start)) == 0 || calc_check_integer(cv_of(end)) == 0) {
        return fail(result, CALC_ERR_NOT_INTEGER);
    }
    if (cn_rel(step, NUMOP_LT, cn_zero()) == 1) return fail(result, CALC_ERR_DOMAIN);
    // Testing for anything but 0 also turns away a comparison that failed.
    if (cn_rel(end, NUMOP_LT, start) != 0) return fail(result, CALC_ERR_WRONG_ARGUMENT_SIZE);
    const BcdNumber range = cn_sub(end, start);
    // Catches a step of 0 and one so small against the range that subtracting it changes nothing.
    // With start equal to end the range is 0, and any nonzero step passes.
    if (cn_rel(cn_sub(range, step), NUMOP_EQ, range) == 1) return fail(result, CALC_ERR_UNDERFLOW);
    CalcExpr expr{};
    calc_expr_begin(expr, cursor, token);
    CalcValue sum = cv_of(cn_zero());
    BcdNumber v = start;
    // The end is tested after the term is added, so the term at start is always evaluated. From 1
    // to 4 in steps of 2 the terms are those at 1 and 3; the next value, 5, is past the end.
    for (;;) {
        CalcValue term{};
        if (calc_expr_eval_at(expr, v, variable, term, cursor, token, &context, TERM_FLAGS) == 0) {
            result = term;
            return 0;
        }
        value_add_alt(sum, term, sum, 1);
        value_clean_tail(sum, sum);
        if (lstat_is_error(sum)) {
            result = sum;
            return 0;
        }
        const BcdNumber next = cn_add(v, step);
        if (number_is_error(next)) return fail(result, lstat_code(next));
        // A step lost in the rounding of v + step would leave v in place and the loop would never
        // end.
        if (cn_rel(next, NUMOP_EQ, v) == 1) return fail(result, CALC_ERR_UNDERFLOW);
        const int past = cn_rel(end, NUMOP_LT, next);
        if (past < 0) return fail(result, CALC_ERR_MATH);
        if (past == 1) break;
        v = next;
    }
    result = sum;
    return 1;
}

int lstat_seq_check_args(const BcdNumber& start, const BcdNumber& end, CalcValue& result,
                         const BcdNumber& step) {
    for (const BcdNumber* n : {&start, &end, &step}) {
        if (number_is_error(*n)) return fail(result, lstat_code(*n));
        if ((n->bytes[0] & VALUE_MARK_COMPLEX) != 0) return fail(result, CALC_ERR_NOT_REAL_NUMBER);
    }
    const int up = cn_rel(end, NUMOP_GT, start);
    const int down = cn_rel(end, NUMOP_LT, start);
    const BcdNumber zero = cn_zero();
    // The step has to point from start to end: 5 to 1 accepts −2 and refuses 2. With start equal
    // to end any nonzero step will do.
    const int rel = up == 1     ? cn_rel(step, NUMOP_GT, zero)
                    : down == 1 ? cn_rel(step, NUMOP_LT, zero)
                                : cn_rel(step, NUMOP_NE, zero);
    // Failed comparisons are sorted out first, so that below 0 can only mean a step in the wrong
    // direction or of size zero.
    if (up < 0 || down < 0 || rel < 0) return fail(result, CALC_ERR_ARGUMENT);
    if (rel == 0) return fail(result, CALC_ERR_WRONG_ARGUMENT_SIZE);
    return 1;
}

int lstat_cmd_seq(const uint8_t*& cursor, const BcdNumber& step, CalcValue& result,
                  const BcdNumber& start, const BcdNumber& end, uint8_t* token,
                  EvalContext& context, uint8_t variable) {
    if (lstat_seq_check_args(start, end, result, step) == 0) return 0;
    // From 1 to 9 in steps of 4 this is 8/4 + 1 = 3, for the values 1, 5 and 9.
    const BcdNumber c = lstat_to_decimal(cn_add(cn_div(cn_sub(end, start), step), cn_from_int(1)));
    if (number_is_error(c)) return fail(result, lstat_code(c));
    // Compared as a decimal number, so a huge count is refused before the conversion to a 32-bit
    // integer.
    if (cn_rel(c, NUMOP_GT, cn_from_int(LIST_MAX)) != 0) {
        return fail(result, CALC_ERR_ELEMENT_COUNT);
    }
    const int32_t n = value_to_int32(cv_of(c));
    if (n <= 0) return fail(result, CALC_ERR_ELEMENT_COUNT);
    LstatWork elements;
    if (!elements.take(static_cast<size_t>(n))) return fail(result, CALC_ERR_MEMORY);
    CalcExpr expr{};
    calc_expr_begin(expr, cursor, token);
    for (int32_t i = 0; i < n; ++i) {
        // Each value is computed from its index and not from the value before it, so rounding
        // errors do not add up along the list.
        const BcdNumber v = cn_clean(cn_add(cn_clean(cn_mul(step, cn_from_int(i))), start));
        if (number_is_error(v)) return fail(result, lstat_code(v));
        CalcValue term{};
        if (calc_expr_eval_at(expr, v, variable, term, cursor, token, &context, ELEMENT_FLAGS) ==
            0) {
            result = term;
            return 0;
        }
        // An evaluation that reports success can still deliver an error value, which then becomes
        // the result of the whole command.
        if (lstat_is_error(term)) {
            result = term;
            return 0;
        }
        if (value_kind(term) != VALUE_KIND_NUMBER) return fail(result, CALC_ERR_INVALID_TYPE);
        if (is_complex_value(term)) return fail(result, CALC_ERR_COMPLEX_IN_LIST);
        elements[static_cast<size_t>(i)] = cn_clean(value_real_part(term));
        if (number_is_error(elements[static_cast<size_t>(i)])) {
            return fail(result, lstat_code(elements[static_cast<size_t>(i)]));
        }
        // Asked once per element, so a long sequence can be interrupted between evaluations.
        if (lstat_break()) return fail(result, CALC_ERR_BREAK);
    }
    // The storage is handed to the result only after the last element succeeded; a failure before
    // that returns an error and no partial list.
    result = lstat_list_over(elements.give_away(), static_cast<size_t>(n));
    return 1;
}

int lstat_list_header_a(const CalcValue& value, CalcValue& list) {
    // An error value passed as the list is left untouched for the caller.
    if (lstat_is_error(list)) return 0;
    return fill(value, list, VALUE_MARK_LIST);
}

int lstat_list_header_b(const CalcValue& value, CalcValue& matrix) {
    return fill(value, matrix, VALUE_MARK_MATRIX);
}

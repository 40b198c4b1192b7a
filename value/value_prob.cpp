// P(, Q(, R(, t(, x̂ and ŷ on one stored number, and their list form. The normal
// probabilities come from the statistics library's cumulative core (σ = 1, μ = 0, the open
// bounds ±9.99E+99) through its hook; t(, x̂ and ŷ check the kind of the kept statistics
// results before they read any of their values.
#include "value/value_prob.h"

#include <cstring>

#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "storage/stat_results.h"
#include "value/dist/dist_normal_direct.h"
#include "value/value_apply_binary.h"

namespace {

int fail(BcdNumber& x, uint16_t code) {
    x.bytes[0] = 0xF0;
    x.bytes[1] = static_cast<uint8_t>(code);
    return 0;
}

int finish(BcdNumber& x, const BcdNumber& result) {
    x = result;
    return number_is_error(x) ? 0 : 1;
}

// The standard normal probability between two bounds into x; a null bound is open.
int normal_probability(const BcdNumber* lower, const BcdNumber* upper, BcdNumber& x) {
    BcdNumber prob{};
    const uint16_t code = dist_std_normal_probability(lower, upper, prob);
    if (code != CALC_OK) return fail(x, code);
    return finish(x, prob);
}

bool kept_kind_is(bool (*accepts)(int32_t kind), int32_t& kind) {
    uint8_t first = 0, second = 0;
    item_stat_results_kind(kind, first, second);
    return accepts(kind);
}

bool is_one_variable(int32_t kind) {
    return kind == STAT_KIND_ONE_VARIABLE;
}

bool is_regression(int32_t kind) {
    switch (kind) {
        case STAT_KIND_LINEAR_AX_B:
        case STAT_KIND_LOGARITHMIC:
        case STAT_KIND_EXPONENTIAL:
        case STAT_KIND_POWER:
        case STAT_KIND_LINEAR_A_BX:
        case STAT_KIND_EXPONENTIAL_AB:
            return true;
        default:
            return false;
    }
}

// Arithmetic that keeps exact forms, as the evaluator's operators do.
BcdNumber op(const BcdNumber& left, NumOp code, const BcdNumber& right) {
    BcdNumber r;
    number_binop_b(left, right, r, code);
    return r;
}

BcdNumber fn(NumOp code, const BcdNumber& x) {
    BcdNumber r;
    number_unop(r, code, x);
    return r;
}

using NumberInPlace = int (*)(BcdNumber& x);

NumberInPlace function_of(int code) {
    switch (code) {
        case VALUE_PROB_P:
            return number_prob_p;
        case VALUE_PROB_Q:
            return number_prob_q;
        case VALUE_PROB_R:
            return number_prob_r;
        case VALUE_PROB_T:
            return number_prob_t;
        case VALUE_PROB_X_HAT:
            return number_x_hat;
        case VALUE_PROB_Y_HAT:
            return number_y_hat;
        default:
            return nullptr;
    }
}

// The list value becomes the error value; its temporary block (never stored item data) is
// released first.
int list_fails(CalcValue& list, uint16_t code) {
    value_free(list);
    std::memset(list.bytes, 0, sizeof list.bytes);
    value_set_error(list, code);
    return 0;
}

}  // namespace

bool value_kept_result(uint8_t token, BcdNumber& out) {
    CalcValue value{};
    if (eval_stat_result_value(token, value) == 0) return false;
    std::memcpy(out.bytes, value.bytes, sizeof out.bytes);
    return true;
}

// --- One number ----------------------------------------------------------------------------------

int number_prob_p(BcdNumber& x) {
    if (number_is_error(x)) return 0;
    const BcdNumber t = x;
    return normal_probability(nullptr, &t, x);
}

int number_prob_q(BcdNumber& x) {
    if (number_is_error(x)) return 0;
    const BcdNumber t = x;
    const BcdNumber zero = number_stored_small_int(0);
    if (number_compare_op(zero, t, NUMOP_LT) != RELATION_FALSE) return fail(x, CALC_ERR_DOMAIN);
    return normal_probability(&zero, &t, x);
}

int number_prob_r(BcdNumber& x) {
    if (number_is_error(x)) return 0;
    const BcdNumber t = x;
    return normal_probability(&t, nullptr, x);
}

int number_prob_t(BcdNumber& x) {
    int32_t kind = 0;
    if (!kept_kind_is(is_one_variable, kind)) return fail(x, CALC_ERR_NO_DATA);
    BcdNumber mean, sigma;
    if (!value_kept_result(STAT_TOKEN_MEAN_X, mean) ||
        !value_kept_result(STAT_TOKEN_SIGMA_X, sigma)) {
        return fail(x, CALC_ERR_NO_DATA);
    }
    return finish(x, op(op(x, NUMOP_SUB, mean), NUMOP_DIV, sigma));
}

int number_x_hat(BcdNumber& y) {
    int32_t kind = 0;
    if (!kept_kind_is(is_regression, kind)) return fail(y, CALC_ERR_NO_DATA);
    BcdNumber a, b;
    if (!value_kept_result(STAT_TOKEN_REG_A, a) || !value_kept_result(STAT_TOKEN_REG_B, b)) {
        return fail(y, CALC_ERR_NO_DATA);
    }
    return number_regression_x_hat(static_cast<uint8_t>(kind), a, b, y);
}

int number_y_hat(BcdNumber& x) {
    int32_t kind = 0;
    if (!kept_kind_is(is_regression, kind)) return fail(x, CALC_ERR_NO_DATA);
    BcdNumber a, b;
    if (!value_kept_result(STAT_TOKEN_REG_A, a) || !value_kept_result(STAT_TOKEN_REG_B, b)) {
        return fail(x, CALC_ERR_NO_DATA);
    }
    return number_regression_y_hat(static_cast<uint8_t>(kind), a, b, x);
}

int number_regression_x_hat(uint8_t kind, const BcdNumber& a, const BcdNumber& b, BcdNumber& y) {
    BcdNumber r;
    switch (kind) {
        case STAT_KIND_LINEAR_AX_B:  // (y − b) ÷ a
            r = op(op(y, NUMOP_SUB, b), NUMOP_DIV, a);
            break;
        case STAT_KIND_LINEAR_A_BX:  // (y − a) ÷ b
            r = op(op(y, NUMOP_SUB, a), NUMOP_DIV, b);
            break;
        case STAT_KIND_LOGARITHMIC:  // e^((y − a) ÷ b)
            r = fn(NUMOP_EXP, op(op(y, NUMOP_SUB, a), NUMOP_DIV, b));
            break;
        case STAT_KIND_EXPONENTIAL:  // ln(y ÷ a) ÷ b
            r = op(fn(NUMOP_LN, op(y, NUMOP_DIV, a)), NUMOP_DIV, b);
            break;
        case STAT_KIND_POWER:  // (y ÷ a)^(1 ÷ b)
            r = op(op(y, NUMOP_DIV, a), NUMOP_POW, op(number_stored_small_int(1), NUMOP_DIV, b));
            break;
        case STAT_KIND_EXPONENTIAL_AB:  // ln(y ÷ a) ÷ ln b
            r = op(fn(NUMOP_LN, op(y, NUMOP_DIV, a)), NUMOP_DIV, fn(NUMOP_LN, b));
            break;
        default:
            return fail(y, CALC_ERR_NO_DATA);
    }
    number_unop_b(r, r, NUMOP_TO_DECIMAL);
    return finish(y, r);
}

int number_regression_y_hat(uint8_t kind, const BcdNumber& a, const BcdNumber& b, BcdNumber& x) {
    BcdNumber r;
    switch (kind) {
        case STAT_KIND_LINEAR_AX_B:  // a·x + b
            r = op(op(a, NUMOP_MUL, x), NUMOP_ADD, b);
            break;
        case STAT_KIND_LINEAR_A_BX:  // a + b·x
            r = op(a, NUMOP_ADD, op(b, NUMOP_MUL, x));
            break;
        case STAT_KIND_LOGARITHMIC:  // a + b·ln x
            r = op(a, NUMOP_ADD, op(b, NUMOP_MUL, fn(NUMOP_LN, x)));
            break;
        case STAT_KIND_EXPONENTIAL:  // a·e^(b·x)
            r = op(a, NUMOP_MUL, fn(NUMOP_EXP, op(b, NUMOP_MUL, x)));
            break;
        case STAT_KIND_POWER:  // a·x^b
            r = op(a, NUMOP_MUL, op(x, NUMOP_POW, b));
            break;
        case STAT_KIND_EXPONENTIAL_AB:  // a·b^x
            r = op(a, NUMOP_MUL, op(b, NUMOP_POW, x));
            break;
        default:
            return fail(x, CALC_ERR_NO_DATA);
    }
    number_unop_b(r, r, NUMOP_TO_DECIMAL);
    return finish(x, r);
}

// --- Lists ---------------------------------------------------------------------------------------

int value_list_prob(CalcValue& list, int code) {
    const int kind = value_kind(list);
    if (kind == VALUE_KIND_ERROR) return 0;
    if (kind != VALUE_KIND_LIST) return list_fails(list, CALC_ERR_INVALID_TYPE);
    if (value_is_complex(list) != 0) return list_fails(list, CALC_ERR_COMPLEX_IN_LIST);
    const NumberInPlace function = function_of(code);
    if (function == nullptr) return list_fails(list, CALC_ERR_MATH);

    ValueRef ref = value_ref(list);
    const size_t count = ref.count;
    McsHandle result = ref.handle;
    switch (mcs_pointer_where(ref.handle)) {
        case MCS_WHERE_BLOCK:
            break;
        case MCS_WHERE_MAIN:
            // Stored item data is only read; the results take a block of their own.
            result = mcs_block_alloc(count * sizeof(BcdNumber));
            if (result == MCS_HANDLE_NONE) return list_fails(list, CALC_ERR_MEMORY);
            break;
        default:
            return list_fails(list, CALC_ERR_MEMORY);
    }

    // On failure the result block goes: a new one here, the list's own one with the list.
    const bool new_block = result != ref.handle;
    for (size_t i = 0; i < count; ++i) {
        // Addresses are taken afresh for every element: they hold for one operation only.
        const BcdNumber* source = value_elements(list);
        uint8_t* target = mcs_handle_data(result);
        if (source == nullptr || target == nullptr) {
            if (new_block) mcs_block_free(result);
            return list_fails(list, CALC_ERR_MEMORY);
        }
        BcdNumber x = source[i];
        if (function(x) == 0) {
            if (new_block) mcs_block_free(result);
            list_fails(list, CALC_ERR_MATH);
            std::memcpy(list.bytes, x.bytes, sizeof x.bytes);
            return 0;
        }
        std::memcpy(target + i * sizeof(BcdNumber), x.bytes, sizeof x.bytes);
    }
    ref.mark = VALUE_MARK_LIST;
    ref.error = 0;
    ref.count = static_cast<uint16_t>(count);
    ref.handle = result;
    value_set_ref(list, ref);
    return 1;
}

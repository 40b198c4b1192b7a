// Σ( and Seq( over the values of a variable.
#include "statlib/list_commands.h"

#include "number/number_dispatch.h"
#include "storage/block_slots.h"
#include "sysui/base/busy.h"
#include "value/value_binary.h"
#include "value/value_convert.h"

namespace {

// Evaluates one expression repeatedly while a variable steps from start up to end, either adding
// the results or storing them in a new list. Both workers prepare the expression once, then pass
// for_each_value a body that evaluates it at the current value. A failing body puts its error
// value in result itself and answers 0, which ends the loop; for a break the loop writes the
// error.
constexpr uint32_t TERM_FLAGS = 0x90004;
constexpr uint32_t ELEMENT_FLAGS = 0x810004;
constexpr int32_t LIST_MAX = 999;

int fail(CalcValue& out, uint16_t code) {
    out = CalcValue{};
    value_set_error(out, code);
    return 0;
}

// Runs body(value) for start, start + step, ... while not past end; stops at the first failure.
template <typename Body>
int for_each_value(const BcdNumber& start, const BcdNumber& end, const BcdNumber& step,
                   CalcValue& failed, Body body) {
    // The end test comes first and includes end: 1 to 2 by 0.5 visits 1, 1.5 and 2, while a start
    // above end visits nothing and still answers 1.
    for (BcdNumber v = start; cn_rel(v, NUMOP_LE, end) == 1; v = cn_add(v, step)) {
        if (busy_tick_check_break() != 0) return fail(failed, CALC_ERR_BREAK);
        if (body(v) == 0) return 0;
    }
    return 1;
}

}  // namespace

int lstat_cmd_list_op(CalcValue& result, const uint8_t*& cursor, uint8_t* token,
                      const BcdNumber& start, const BcdNumber& end, const BcdNumber& step,
                      EvalContext& context, uint8_t variable) {
    CalcExpr expr{};
    calc_expr_begin(expr, cursor, token);
    // Starting from zero makes the sum over an empty range 0.
    CalcValue sum = cv_of(cn_zero());
    const int ok = for_each_value(start, end, step, result, [&](const BcdNumber& v) {
        CalcValue term{};
        if (calc_expr_eval_at(expr, v, variable, term, cursor, token, &context, TERM_FLAGS) == 0) {
            result = term;
            return 0;
        }
        value_add_alt(sum, term, sum, 1);
        value_clean_tail(sum, sum);
        if (value_kind(sum) == VALUE_KIND_ERROR) {
            result = sum;
            return 0;
        }
        return 1;
    });
    if (ok == 0) return 0;
    result = sum;
    return 1;
}

int lstat_cmd_stat(int, const uint8_t*& cursor, const BcdNumber& step, CalcValue& result,
                   const BcdNumber& start, const BcdNumber& end, uint8_t* token,
                   EvalContext& context, uint8_t variable) {
    BcdNumber steps{};
    // The list is sized before anything is evaluated: 1 to 10 by 4 gives 9/4 = 2.25, integer part
    // 2, so 3 values (1, 5, 9).
    number_unop(steps, NUMOP_INT, cn_div(cn_sub(end, start), step));
    const BcdNumber count = cn_add(steps, cn_from_int(1));
    if (number_is_error(count)) return fail(result, count.bytes[1]);
    if (cn_rel(count, NUMOP_GT, cn_from_int(LIST_MAX)) == 1 ||
        cn_rel(count, NUMOP_LT, cn_from_int(1)) == 1) {
        return fail(result, CALC_ERR_ELEMENT_COUNT);
    }
    const int32_t n = value_to_int32(cv_of(count));
    CalcValue list{};
    if (value_new_list(nullptr, static_cast<size_t>(n), list) != 0) {
        return fail(result, CALC_ERR_MEMORY);
    }
    CalcExpr expr{};
    calc_expr_begin(expr, cursor, token);
    int32_t i = 0;
    const int ok = for_each_value(start, end, step, result, [&](const BcdNumber& v) {
        CalcValue term{};
        if (calc_expr_eval_at(expr, v, variable, term, cursor, token, &context, ELEMENT_FLAGS) ==
            0) {
            result = term;
            return 0;
        }
        // The count comes from a division but the loop from repeated addition, so rounding could
        // make them disagree; the guard keeps an extra value from being written past the block.
        if (i < n) value_elements(list)[i++] = cn_of(term);
        return 1;
    });
    if (ok == 0) {
        // The block still belongs to this function here, and result already holds the error, so it
        // is released before leaving. On success ownership passes to the caller with result.
        mcs_block_free(value_ref(list).handle);
        return 0;
    }
    result = list;
    return 1;
}

// Row operations on stored matrix items (see mat_row_ops.h).
#include "value/matrix/mat_row_ops.h"

#include <vector>

#include "base/busy.h"
#include "base/system_state.h"
#include "storage/matrix_items.h"
#include "value/value.h"
#include "value/value_apply_binary.h"
#include "value/value_convert.h"

namespace {

EvalOperand operand_of(const CalcValue& v) {
    EvalOperand operand{};
    value_eval_set_value(operand, v);
    return operand;
}

// The new element of the target row from the source element `from` and the target's own `to`.
CalcValue new_element(int op, const CalcValue& k, const CalcValue& from, const CalcValue& to,
                      uint8_t mode) {
    EvalOperand result{};
    if (op == MAT_ROW_ADD) {
        value_eval_add_alt(operand_of(to), operand_of(from), result, mode);
        return value_eval_operand_value(result);
    }
    value_eval_mul(operand_of(from), operand_of(k), result, mode);
    if (op == MAT_ROW_SCALE_ADD) {
        EvalOperand sum{};
        value_eval_add_alt(operand_of(to), result, sum, mode);
        return value_eval_operand_value(sum);
    }
    return value_eval_operand_value(result);
}

// Writes values into row `row`, columns 1..n; on a failed write the columns already written get
// `old` back. True when every write succeeded.
bool write_row(int code, int matrix, int32_t row, const std::vector<CalcValue>& values,
               const std::vector<CalcValue>& old) {
    const uint32_t n = static_cast<uint32_t>(values.size());
    for (uint32_t c = 1; c <= n; ++c) {
        if (item_matrix_write_element(code, static_cast<uint32_t>(row), c, values[c - 1], matrix) ==
            0) {
            continue;
        }
        for (uint32_t back = 1; back < c; ++back) {
            (void)item_matrix_write_element(code, static_cast<uint32_t>(row), back, old[back - 1],
                                            matrix);
        }
        return false;
    }
    return true;
}

// The operation on an item of that many columns whose rows have been checked.
int32_t run_checked(int op, const CalcValue& k, int code, int matrix, int32_t m, int32_t n,
                    int32_t target, uint16_t columns) {
    std::vector<CalcValue> from(columns);
    std::vector<CalcValue> to(columns);
    for (uint16_t c = 1; c <= columns; ++c) {
        if (item_matrix_read_element(code, from[c - 1], static_cast<uint32_t>(m), c, matrix) != 0 ||
            item_matrix_read_element(code, to[c - 1], static_cast<uint32_t>(target), c, matrix) !=
                0) {
            return CALC_ERR_MEMORY;
        }
    }
    if (op == MAT_ROW_SWAP) {
        if (m == n) return 0;
        if (!write_row(code, matrix, m, to, from)) return CALC_ERR_MEMORY;
        if (!write_row(code, matrix, n, from, to)) {
            (void)write_row(code, matrix, m, from, to);
            return CALC_ERR_MEMORY;
        }
        return 0;
    }
    const uint8_t mode = system_state.complex_mode;
    std::vector<CalcValue> result(columns);
    for (uint16_t c = 0; c < columns; ++c) {
        const CalcValue v = new_element(op, k, from[c], to[c], mode);
        const uint8_t error = value_error_code(v);
        if (error != 0) return error;
        (void)value_clean_tail(v, result[c]);
    }
    return write_row(code, matrix, target, result, to) ? 0 : CALC_ERR_MEMORY;
}

}  // namespace

int32_t mat_row_operation(int op, const CalcValue& k, int code, int matrix, int32_t m, int32_t n) {
    uint16_t rows = 0;
    uint16_t columns = 0;
    if (item_matrix_dims(code, rows, columns, matrix) != 0) return CALC_ERR_NO_DATA;
    const int32_t target = op == MAT_ROW_SCALE ? m : n;
    if (m < 1 || m > rows || target < 1 || target > rows) return CALC_ERR_DOMAIN;
    // A row of up to 999 elements is long work: the indicator shows at once, and is done with
    // afterwards. Break checking stays as the caller set it, since a program that ran the
    // command goes on and can still be broken off.
    busy_show_first_frame();
    const int32_t result = run_checked(op, k, code, matrix, m, n, target, columns);
    busy_work_done();
    return result;
}

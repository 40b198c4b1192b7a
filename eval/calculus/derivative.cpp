// d/dx( and d^2/dx^2(: one evaluation with derivative-carrying operands, then the slot of the
// requested order.
#include "eval/calculus/derivative.h"

#include <cstring>

#include "base/system_state.h"
#include "eval/eval_core.h"
#include "storage/alpha.h"
#include "value/value.h"

namespace {

// X, into which the point is stored.
constexpr uint8_t VARIABLE_X = 0x58;
// A real scalar under the integral marker; the caller's 0x800 is kept, and results become
// plain decimal while the graph engine evaluates.
constexpr uint32_t EVAL_FLAGS = 0x10004;
constexpr uint32_t MODE_KEPT = 0x800;
constexpr uint32_t GRAPH_FLAG = 0x800000;
constexpr uint8_t GRAPH_EVAL_MODE_BITS = 0x1F;

int derivative_command(const BcdNumber& x, const uint8_t*& cursor, EvalContext& context,
                       uint8_t* token, uint32_t mode, BcdNumber& out, uint8_t order) {
    EvalOperand record{};
    record.tag = order;
    const int answer = calc_derivative_eval(x, record, cursor, token, context, mode);
    out = answer != 0 ? record.slot[order] : record.slot[0];
    return number_is_error(out) ? 0 : answer;
}

}  // namespace

int calc_derivative_eval(const BcdNumber& x, EvalOperand& record, const uint8_t*& cursor,
                         uint8_t* token, EvalContext& context, uint32_t mode) {
    if (record.tag != EVAL_TAG_FIRST && record.tag != EVAL_TAG_SECOND) {
        record.slot[0] = BcdNumber{};
        record.slot[0].bytes[0] = 0xF0;
        record.slot[0].bytes[1] = CALC_ERR_MATH;
        return 0;
    }
    if (!number_is_error(x)) {
        CalcValue point{};
        std::memcpy(point.bytes, x.bytes, sizeof x.bytes);
        // X always has a slot.
        (void)mcs_alpha_store(point, VARIABLE_X);
    }
    uint32_t flags = EVAL_FLAGS | (mode & MODE_KEPT);
    if ((system_state.graph_eval_mode & GRAPH_EVAL_MODE_BITS) != 0) flags |= GRAPH_FLAG;
    return eval_core(cursor, token, record, context, flags);
}

int calc_cmd_derivative(const BcdNumber& x, const uint8_t*& cursor, EvalContext& context,
                        uint8_t* token, uint32_t mode, BcdNumber& out) {
    return derivative_command(x, cursor, context, token, mode, out, EVAL_TAG_FIRST);
}

int calc_cmd_derivative2(const BcdNumber& x, const uint8_t*& cursor, EvalContext& context,
                         uint8_t* token, uint32_t mode, BcdNumber& out) {
    return derivative_command(x, cursor, context, token, mode, out, EVAL_TAG_SECOND);
}

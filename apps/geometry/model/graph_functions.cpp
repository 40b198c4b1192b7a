/*
 * Evaluates a typed expression at a given t and measures how far a graph's point at t lies from a
 * fixed point. The argument goes into X, the system evaluator runs over the stored tokens, and the
 * outcome goes into Y, so successive evaluations share those two variables.
 */
#include "apps/geometry/model/graph_functions.h"

#include <cstring>

#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_eval.h"
#include "number/calc_value.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "value/value.h"

using namespace geo_ops;

namespace {

constexpr uint8_t kVariableX = 'X';
constexpr uint8_t kVariableY = 'Y';
constexpr uint8_t kRadians = 1;

// True only for an error value with a nonzero second byte; such values are kept out of X and Y.
bool error_with_code(const BcdNumber& n) {
    return n.bytes[0] >= 0xF0 && n.bytes[1] != 0;
}

}  // namespace

CASExpressionFunction::CASExpressionFunction(const uint8_t* tokens) {
    if (tokens == nullptr) return;
    size_t n = 0;
    while (n + 1 < GEO_EXPRESSION_BYTES && tokens[n] != 0) ++n;
    // At most 255 bytes are copied, so a 300-byte text is cut and index 255 still holds the
    // terminator.
    std::memcpy(expression, tokens, n);
    expression[n] = 0;
}

SCFunction* CASExpressionFunction::clone() const {
    return new CASExpressionFunction(expression);
}

GeoNum CASExpressionFunction::evaluate(const GeoNum& t) {
    BcdNumber x{};
    number_from_work(t, x);
    CalcValue out{};
    int code = 0;
    {
        const SetupOverride radians(&SystemState::angle_unit, kRadians);
        if (!error_with_code(x)) graph_var_store(kVariableX, x);
        const uint8_t* cursor = expression;
        code = graph_expr_eval(out, cursor, GRAPH_EVAL_Y);
    }
    GeoNum result{};
    // A failure returns before Y is stored, so Y is not overwritten by the error.
    if (code != 0) {
        (void)number_make_error(static_cast<uint16_t>(code), result);
        return result;
    }
    BcdNumber y{};
    std::memcpy(y.bytes, out.bytes, sizeof y.bytes);
    if (!error_with_code(y)) graph_var_store(kVariableY, y);
    number_to_work_a(y, result);
    return result;
}

GeoNum SCGraphDist::evaluate(const GeoNum& t) {
    const GeoNum dx = point_.x - graph_.x_at(t);
    const GeoNum dy = point_.y - graph_.y_at(t);
    return sqrt(dx * dx + dy * dy);
}

// The integral of a graph expression (see graph_integral.h).
#include "engines/graph/engine/graph_integral.h"

#include "eval/calculus/integrate.h"
#include "eval/eval_core.h"
#include "eval/token_cursor.h"
#include "storage/alpha.h"
#include "value/value.h"

namespace {

// Integrates a token expression in X between two bounds while guarding the variable X. The guard
// is built before any evaluation and destroyed last, so X is put back on the error return as well
// as on success.
constexpr uint8_t ALPHA_X = 'X';

// X as it was before the integration, put back afterwards (the integrand runs through X).
struct KeptX {
    CalcValue value{};
    bool present = false;
    KeptX() { present = mcs_alpha_fetch(value, ALPHA_X) == 0; }
    ~KeptX() {
        if (present) (void)mcs_alpha_store(value, ALPHA_X);
    }
    KeptX(const KeptX&) = delete;
    KeptX& operator=(const KeptX&) = delete;
};

}  // namespace

int graph_integrate_expr(const uint8_t* f, const BcdNumber& lower, const BcdNumber& upper,
                         BcdNumber tol, BcdNumber& out) {
    const KeptX kept;
    EvalContext context{};
    context.operators.capacity = EVAL_OPSTRING_START_CAPACITY;
    const uint8_t* cursor = f;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    tok_first(cursor, token);
    CalcValue value{};
    // Zero is the failure return here: the code comes from the value, and a value without one
    // gives Math ERROR, so a failed run is not reported as 0; out then stays as it was.
    if (calc_integrate(upper, tol, lower, value, cursor, token, context) == 0) {
        const uint16_t code = value_error_code(value);
        return code != 0 ? static_cast<int>(code) : static_cast<int>(CALC_ERR_MATH);
    }
    out = value_real_part(value);
    return 0;
}

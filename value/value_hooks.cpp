// The value layer's hook tables, and the alpha-variable read adjustment it installs in main
// memory.
#include "value/value_hooks.h"

#include "storage/alpha.h"
#include "sysui/base/system_state.h"

namespace {

ValueStatHooks stat_hooks{};
ValueEvalHooks eval_hooks{};

// Setup byte 87, the fraction-result form: 0 improper (d/c), 1 mixed (ab/c).
constexpr int SETUP_FRACTION_RESULT = 87;
constexpr uint8_t FRACTION_RESULT_IMPROPER = 0;

// Simplified while simplification is automatic, then improper in Real mode when improper
// fractions are chosen, else mixed.
void alpha_read_adjust(CalcValue& v) {
    if (system_state.bytes[SETUP_MANUAL_SIMPLIFY] == 0) {
        value_root_pi_to_decimal(v, v);  // the fraction normalisation, op 69
    }
    if (system_state.bytes[SETUP_FRACTION_RESULT] == FRACTION_RESULT_IMPROPER &&
        system_state.bytes[SETUP_COMPLEX_MODE] == 0) {
        value_to_improper(v, v);
    } else {
        value_to_mixed(v, v);
    }
}

}  // namespace

void value_set_stat_hooks(const ValueStatHooks* hooks) {
    stat_hooks = hooks != nullptr ? *hooks : ValueStatHooks{};
}

const ValueStatHooks& value_stat_hooks() {
    return stat_hooks;
}

void value_set_eval_hooks(const ValueEvalHooks* hooks) {
    eval_hooks = hooks != nullptr ? *hooks : ValueEvalHooks{};
}

const ValueEvalHooks& value_eval_hooks() {
    return eval_hooks;
}

void value_install_hooks() {
    item_alpha_set_read_adjust(alpha_read_adjust);
}

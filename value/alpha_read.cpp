// Reading an alpha variable as a value (see alpha_read.h).
#include "value/alpha_read.h"

#include "base/system_state.h"
#include "storage/alpha.h"
#include "value/value_convert.h"

namespace {

// Simplified while simplification is automatic, then improper in Real mode when improper
// fractions are chosen, else mixed. A plain real number, what a variable mostly holds, comes
// through all of these unchanged and skips them.
void alpha_read_adjust(CalcValue& v) {
    if (value_is_plain_real(v)) return;
    if (system_state.manual_simplify == 0) {
        value_root_pi_to_decimal(v, v);  // the fraction normalisation, op 69
    }
    if (system_state.fraction_result == FRACTION_RESULT_IMPROPER &&
        system_state.complex_mode == 0) {
        value_to_improper(v, v);
    } else {
        value_to_mixed(v, v);
    }
}

}  // namespace

uint8_t item_alpha_get(uint8_t code, CalcValue& out) {
    CalcValue v;
    const uint8_t rc = mcs_alpha_fetch(v, mcs_alpha_alias(code));
    if (rc != MCS_OK) {
        return rc;
    }
    alpha_read_adjust(v);
    out = v;
    return MCS_OK;
}

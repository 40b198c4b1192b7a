// Alpha-variable slots and the reads and stores of the value layer through them. Owns the 29
// slots; not the conversions applied on reading (the value layer's) nor the current-item
// record of the item interface (mcs_items.h), which every store and fetch points at the slot.
#include "storage/alpha.h"

#include <array>

#include "sysui/base/system_state.h"
#include "value/value_convert.h"

namespace {

std::array<CalcValue, MCS_ALPHA_SLOTS> alpha_slots{};

// Setup byte 87, the fraction-result form: 0 improper (d/c), 1 mixed (ab/c).
constexpr int SETUP_FRACTION_RESULT = 87;
constexpr uint8_t FRACTION_RESULT_IMPROPER = 0;

uint8_t alias(uint8_t code) {
    return code == ALPHA_CODE_X_ALIAS ? uint8_t{'X'} : code;
}

}  // namespace

int mcs_alpha_slot(uint8_t code) {
    if (code >= 'A' && code <= 'Z') {
        return code - 'A';
    }
    switch (code) {
        case ALPHA_CODE_THETA:
            return 26;
        case ALPHA_CODE_R:
            return 27;
        case ALPHA_CODE_ANS:
            return 28;
        default:
            return -1;
    }
}

uint8_t mcs_alpha_store(const CalcValue& value, uint8_t code) {
    const int slot = mcs_alpha_slot(code);
    if (slot < 0) {
        return MCS_NOT_FOUND;
    }
    alpha_slots[static_cast<size_t>(slot)] = value;
    mcs_current_set_alpha(code);
    return MCS_OK;
}

uint8_t mcs_alpha_fetch(CalcValue& out, uint8_t code) {
    const int slot = mcs_alpha_slot(code);
    if (slot < 0) {
        return MCS_NOT_FOUND;
    }
    out = alpha_slots[static_cast<size_t>(slot)];
    mcs_current_set_alpha(code);
    return MCS_OK;
}

uint8_t item_alpha_get(uint8_t code, CalcValue& out) {
    CalcValue v;
    const uint8_t rc = mcs_alpha_fetch(v, alias(code));
    if (rc != MCS_OK) {
        return rc;
    }
    if (system_state.bytes[SETUP_MANUAL_SIMPLIFY] == 0) {
        value_root_pi_to_decimal(v, v);  // the fraction normalisation, op 69
    }
    if (system_state.bytes[SETUP_FRACTION_RESULT] == FRACTION_RESULT_IMPROPER &&
        system_state.bytes[SETUP_COMPLEX_MODE] == 0) {
        value_to_improper(v, v);
    } else {
        value_to_mixed(v, v);
    }
    out = v;
    return MCS_OK;
}

uint16_t item_alpha_set(const CalcValue& value, uint8_t code) {
    if (value_kind(value) == VALUE_KIND_ERROR) {
        return value_error_code(value);
    }
    return mcs_alpha_store(value, alias(code));
}

void item_alpha_clear() {
    for (int slot = 0; slot < MCS_ALPHA_SLOTS; ++slot) {
        if (slot != mcs_alpha_slot(ALPHA_CODE_ANS)) {
            alpha_slots[static_cast<size_t>(slot)] = CalcValue{};
        }
    }
    mcs_current_set_alpha(ALPHA_CODE_R);
}

int32_t item_stat_results_kind(int32_t& kind, uint8_t& first, uint8_t& second) {
    kind = -2;
    first = 0;
    second = 0;
    return 0;
}

void mcs_alpha_reset() {
    alpha_slots.fill(CalcValue{});
}

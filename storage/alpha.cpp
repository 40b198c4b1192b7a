// Alpha-variable slots and the stores of the value layer through them. Owns the 29 slots; not
// the conversions applied on reading (the value layer's item_alpha_get) nor the current-item
// record of the item interface (mcs_items.h), which every store and fetch points at the slot.
#include "storage/alpha.h"

#include <array>

namespace {

std::array<CalcValue, MCS_ALPHA_SLOTS> alpha_slots{};

// The error form of a value: first byte 0xF0 or more, the code in the second byte.
constexpr uint8_t ERROR_MARK = 0xF0;

}  // namespace

uint8_t mcs_alpha_alias(uint8_t code) {
    return code == ALPHA_CODE_X_ALIAS ? uint8_t{'X'} : code;
}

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

uint16_t item_alpha_set(const CalcValue& value, uint8_t code) {
    if (value.bytes[0] >= ERROR_MARK && value.bytes[1] != 0) {
        return value.bytes[1];
    }
    return mcs_alpha_store(value, mcs_alpha_alias(code));
}

void item_alpha_clear() {
    for (int slot = 0; slot < MCS_ALPHA_SLOTS; ++slot) {
        if (slot != mcs_alpha_slot(ALPHA_CODE_ANS)) {
            alpha_slots[static_cast<size_t>(slot)] = CalcValue{};
        }
    }
    mcs_current_set_alpha(ALPHA_CODE_R);
}

CalcValue mcs_alpha_slot_value(int slot) {
    if (slot < 0 || slot >= MCS_ALPHA_SLOTS) return CalcValue{};
    return alpha_slots[static_cast<size_t>(slot)];
}

void mcs_alpha_slot_set(int slot, const CalcValue& value) {
    if (slot >= 0 && slot < MCS_ALPHA_SLOTS) alpha_slots[static_cast<size_t>(slot)] = value;
}

void mcs_alpha_reset() {
    alpha_slots.fill(CalcValue{});
}

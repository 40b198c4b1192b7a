// The setup bytes and their defaults, and the examination-mode words.
#include "base/system_state.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr uint32_t EXAM_ACTIVE = 1;
constexpr uint32_t EXAM_VARIANT_NL = 2;
constexpr int SETUP_EXAM_NL_BYTE = offsetof(SystemState, exam_nl);
constexpr int SETUP_FRANCE_BYTE = offsetof(SystemState, q1q3_type);

struct SetupDefault {
    uint8_t first;
    uint8_t last;
    uint8_t value;
};

// Every byte not listed defaults to 0.
constexpr SetupDefault SETUP_DEFAULTS[] = {
    {12, 15, 255}, {19, 19, 1}, {21, 21, 2}, {26, 26, 1},    {28, 29, 3}, {34, 34, 3},
    {35, 39, 1},   {46, 46, 1}, {48, 49, 1}, {50, 58, 255},  {82, 82, 1}, {84, 84, 1},
    {88, 88, 2},   {90, 91, 1}, {93, 93, 1}, {198, 198, 10},
};

constexpr uint8_t table_default(int n) {
    for (const SetupDefault& d : SETUP_DEFAULTS) {
        if (n >= d.first && n <= d.last) return d.value;
    }
    return 0;
}

// The block starts at the defaults with examination mode off, so that the number layer sees
// sensible settings even before the settings file is read.
constexpr SystemState initial_state() {
    std::array<uint8_t, SETUP_BYTE_COUNT> bytes{};
    for (int n = 0; n < SETUP_BYTE_COUNT; ++n) bytes[static_cast<size_t>(n)] = table_default(n);
    return std::bit_cast<SystemState>(bytes);
}

// The newest live guard; each names the one made before it (calculator thread only).
SetupOverride* newest_override = nullptr;

size_t byte_of(uint8_t SystemState::*field) {
    return static_cast<size_t>(reinterpret_cast<const uint8_t*>(&(system_state.*field)) -
                               reinterpret_cast<const uint8_t*>(&system_state));
}

}  // namespace

SystemState system_state = initial_state();

SetupOverride::SetupOverride(uint8_t SystemState::*field)
    : field_(field), saved_(system_state.*field), older_(newest_override) {
    newest_override = this;
}

SetupOverride::~SetupOverride() {
    // Guards end newest first on one stack; a guard of the other stack area may end out of
    // that order, and a newer guard of the same byte then takes over what this one would put
    // back, so that the byte ends as it was before both.
    SetupOverride* newer_same = nullptr;
    SetupOverride** link = &newest_override;
    while (*link != nullptr && *link != this) {
        if ((*link)->field_ == field_) newer_same = *link;
        link = &(*link)->older_;
    }
    if (*link == this) *link = older_;
    if (newer_same != nullptr) {
        newer_same->saved_ = saved_;
    } else {
        system_state.*field_ = saved_;
    }
}

void system_state_lasting_bytes(uint8_t* out) {
    std::memcpy(out, &system_state, SETUP_BYTE_COUNT);
    // Newest first: the oldest guard of a byte writes last.
    for (const SetupOverride* g = newest_override; g != nullptr; g = g->older_) {
        out[byte_of(g->field_)] = g->saved_;
    }
}

std::atomic<uint32_t> exam_state{0};
std::atomic<uint32_t> exam_variant{0};
std::atomic<int32_t> model_region{MODEL_GENERAL};

uint8_t system_state_setup_default(int n) {
    if (n == SETUP_FRANCE_BYTE) return model_region.load() == MODEL_FRANCE ? 1 : 0;
    if (n == SETUP_EXAM_NL_BYTE) {
        return exam_state.load() == EXAM_ACTIVE && exam_variant.load() == EXAM_VARIANT_NL ? 1 : 0;
    }
    return table_default(n);
}

void system_state_reset() {
    for (int n = 0; n < SETUP_BYTE_COUNT; ++n) system_state_byte(n) = system_state_setup_default(n);
}

int exam_commands_unrestricted() {
    if (exam_state.load() != EXAM_ACTIVE) return 1;
    const uint32_t type = exam_variant.load();
    return (type == 0 || type == 1 || type == 3) ? 1 : 0;
}

void exam_state_reset() {
    exam_state.store(0);
    exam_variant.store(0);
}

// The moves between the probability simulation's records and its items (see probsim_items.h).
#include "storage/probsim/probsim_items.h"

#include <cstring>

namespace {

// Shifting takes the bytes by value, so the result is the same on any host: 999 (0x3E7) becomes 00
// 00 03 E7.
void put_be32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

uint32_t get_be32(const uint8_t* p) {
    // Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

constexpr uint32_t SETTINGS_BYTES = sizeof(ProbExperimentSettings);
constexpr uint32_t WEIGHT_BYTES = sizeof(ProbWeightBlock);

}  // namespace

void probsim_seed_to_item(uint32_t seed, uint8_t* item) {
    put_be32(item, seed);
}

uint32_t probsim_seed_from_item(const uint8_t* item) {
    return get_be32(item);
}

void probsim_set_to_item(const ProbExperimentSettings* settings, uint8_t* item) {
    // The loop starts at 1, so this alone clears record 0; without it the caller's old bytes would
    // be stored.
    std::memset(item, 0, PROB_SET_SIZE);
    for (int e = 1; e < PROB_EXPERIMENTS; ++e) {
        uint8_t* p = item + SETTINGS_BYTES * e;
        std::memcpy(p, &settings[e], SETTINGS_BYTES);
        // Must follow the memcpy, which leaves attempts in host order in these same four bytes;
        // the other fields are single bytes and need no conversion.
        put_be32(p, settings[e].attempts);
    }
}

// The item must hold all PROB_SET_SIZE bytes; values are taken as stored, with no range check.
void probsim_set_from_item(const uint8_t* item, ProbExperimentSettings* settings) {
    for (int e = 1; e < PROB_EXPERIMENTS; ++e) {
        const uint8_t* p = item + SETTINGS_BYTES * e;
        std::memcpy(&settings[e], p, SETTINGS_BYTES);
        settings[e].attempts = get_be32(p);
    }
}

void probsim_adv_to_item(const ProbWeightBlock* weights, uint8_t* item) {
    std::memset(item, 0, PROB_ADV_SIZE);
    for (int e = 1; e < PROB_EXPERIMENTS; ++e) {
        for (int k = 0; k < PROB_WEIGHTS; ++k) {
            // Weight 3 of experiment 2 lies at 40 * 2 + 2 * 3 = 86.
            uint8_t* p = item + WEIGHT_BYTES * e + 2 * k;
            p[0] = static_cast<uint8_t>(weights[e].w[k] >> 8);
            p[1] = static_cast<uint8_t>(weights[e].w[k]);
        }
    }
}

// weights[0] keeps what the caller had there.
void probsim_adv_from_item(const uint8_t* item, ProbWeightBlock* weights) {
    for (int e = 1; e < PROB_EXPERIMENTS; ++e) {
        for (int k = 0; k < PROB_WEIGHTS; ++k) {
            const uint8_t* p = item + WEIGHT_BYTES * e + 2 * k;
            weights[e].w[k] = static_cast<uint16_t>(p[0] << 8 | p[1]);
        }
    }
}

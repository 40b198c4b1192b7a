// The unit codes: the second byte of each unit token 0xE7xx, one entry per unit. This is the one
// list of which codes name a unit; its readers are the token texts (examination mode hides
// every unit), the token reader of expressions (tok_is_unit) and the conversion factors
// (number/number_units.cpp, which fails to compile when a named unit has no factor or a factor
// names no unit). Adding a unit: its row here, its text in token_texts.tsv, its factor there.
// The quantity of a code is read from its range (number_unit_kind), not from this list.
#pragma once

#include <cstdint>

// Every unit code, by quantity.
// clang-format off
inline constexpr uint8_t UNIT_CODES[] = {
    // Time.
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
    // Temperature: °C, K, °F, °R.
    0x0C, 0x0D, 0x0E, 0x0F,
    // Mass: u, g, kg, lb, oz, slug, ton (short), ton (long), mton, mg.
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x19, 0xE3,
    // Energy.
    0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xFB,
    // Pressure.
    0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A,
    // Force.
    0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    // Length.
    0xB0, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBD, 0xBF, 0xE2, 0xE4,
    0xE8, 0xE9, 0xEA,
    // Area.
    0xC0, 0xC2, 0xC3, 0xC4, 0xC5, 0xC7, 0xC8, 0xC9, 0xCA,
    // Velocity.
    0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    // Volume.
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    // Power.
    0xEB, 0xEC, 0xED, 0xEE, 0xEF,
};
// clang-format on

// Whether the code names a unit (is a row of UNIT_CODES).
constexpr bool unit_code_named(uint8_t code) {
    for (const uint8_t c : UNIT_CODES) {
        if (c == code) return true;
    }
    return false;
}

// The codes 0xF6-0xFA name no unit, yet a token 0xE7F6-0xE7FA is still read as a unit token
// (the unit tokens run 0xE7E8-0xE7FB without a gap); converting with one answers error 8.
constexpr uint8_t UNIT_TOKEN_UNNAMED_FIRST = 0xF6;
constexpr uint8_t UNIT_TOKEN_UNNAMED_LAST = 0xFA;

// Whether a token 0xE7 code is read as a unit token: a named unit, or one of 0xF6-0xFA.
constexpr bool unit_token_code(uint8_t code) {
    return unit_code_named(code) ||
           (code >= UNIT_TOKEN_UNNAMED_FIRST && code <= UNIT_TOKEN_UNNAMED_LAST);
}

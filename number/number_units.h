// Unit conversion: a number converted from one unit to another of the same quantity (12 [in]
// to [cm]). A unit is named by its one-byte unit code, the second byte of its unit token. Here:
// the quantity of each code, the table of factors into each quantity's base unit, and the
// temperature scales, which go through kelvin by their offset formulas. Not here: the token
// reader, the examination-mode refusal and the list and derivative forms (value layer), the
// stored-number wrapper (number_dispatch.h).
//
// Numbers are working numbers, changed in place; a 16-bit result is 0 or a CalcErrorCode, and
// on a code the number named as the result holds that error value. An error operand is passed
// on unchanged. The arithmetic is the form-B arithmetic on plain-decimal operands, so every
// product and quotient is rounded once to 15 digits.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// Quantities, as number_unit_kind answers them.
enum UnitKind : int32_t {
    UNIT_KIND_NONE = 0,
    UNIT_KIND_LENGTH = 1,
    UNIT_KIND_AREA = 2,
    UNIT_KIND_VOLUME = 3,
    UNIT_KIND_TIME = 4,
    UNIT_KIND_TEMPERATURE = 5,
    UNIT_KIND_VELOCITY = 6,
    UNIT_KIND_MASS = 7,
    UNIT_KIND_FORCE = 8,
    UNIT_KIND_PRESSURE = 9,
    UNIT_KIND_ENERGY = 10,
    UNIT_KIND_POWER = 11,
};

// Temperature unit codes.
constexpr uint8_t UNIT_CODE_CELSIUS = 0x0C;
constexpr uint8_t UNIT_CODE_KELVIN = 0x0D;
constexpr uint8_t UNIT_CODE_FAHRENHEIT = 0x0E;
constexpr uint8_t UNIT_CODE_RANKINE = 0x0F;

// x = x converted from the unit from to the unit to. Equal codes, or codes of different
// quantities: error 48. A code without a factor (also two different codes that belong to no
// quantity): error 8. An exact form in x is made plain decimal first. A result beyond 10^999
// gives error 3; one beyond the stored range is reported by the conversion to the stored form.
uint16_t number_unit_convert(uint8_t to, BcdWorkNumber& x, uint8_t from);

// The quantity of the code: 0x00-0x0B time, 0x0C-0x0F temperature, 0x10-0x19 and 0xE3 mass,
// 0x1A-0x20 and 0xF0-0xFF energy, 0x21-0x2A pressure, 0x2B-0x2F force, 0xB0-0xBF and
// 0xE0-0xEA (but 0xE3) length, 0xC0-0xCA area, 0xCB-0xCF velocity, 0xD0-0xDF volume, 0xEB-0xEF
// power; every other code (0x30-0xAF) none. Codes inside a range may still name no unit.
int32_t number_unit_kind(uint8_t code);

// out = the factor of the code into the base unit of the quantity kind (m, m², m³, s, m/s, kg,
// N, Pa, J, W); out is set to 1 first. A code that has no factor within that quantity, and the
// quantities without factors (none and temperature): error 8 in out.
uint16_t number_unit_factor(uint8_t code, BcdWorkNumber& out, int32_t kind);

// The temperature steps, x in the unit of the code to kelvin and back: °C x + 273.15,
// °F (x + 459.67) ÷ 1.8, °R x ÷ 1.8; from kelvin the inverses. The sums and differences use
// the cancellation rule (32 °F to °C is exactly 0). A code outside 0x0C-0x0F: error 8.
uint16_t number_temp_to_kelvin(BcdWorkNumber& x, uint8_t code);
uint16_t number_temp_from_kelvin(BcdWorkNumber& x, uint8_t code);

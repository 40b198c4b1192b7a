// Unit conversion: the quantity of each unit code, the factors into the base units, and the
// temperature scales through kelvin. The factors are the working-form constants of this file;
// a power of ten is held as 1 and an exponent and made by scaling. Nothing here reads a setting.
#include "number/number_units.h"

#include <cstddef>
#include <iterator>

#include "base/unit_codes.h"
#include "number/exact/exact_forms.h"
#include "number/exact/exact_ops.h"
#include "number/number_utils.h"

namespace {

// A positive working-form constant from decimal text ("0.0254", "1.660538782E-27"), built at
// compile time; text with more than 15 significant digits does not compile.
constexpr BcdWorkNumber decimal(const char* text) {
    int digits[32] = {};
    int count = 0;
    int point = -1;
    const char* p = text;
    for (; *p != '\0' && *p != 'E'; ++p) {
        if (*p == '.') {
            point = count;
        } else {
            if (*p < '0' || *p > '9' || count == 32) throw "malformed unit constant";
            digits[count++] = *p - '0';
        }
    }
    if (point < 0) point = count;
    int e10 = 0;
    if (*p == 'E') {
        ++p;
        const bool negative = *p == '-';
        if (negative) ++p;
        for (; *p != '\0'; ++p) e10 = e10 * 10 + (*p - '0');
        if (negative) e10 = -e10;
    }
    int first = 0;
    while (first < count && digits[first] == 0) ++first;
    if (first == count) throw "zero unit constant";
    int last = count;
    while (digits[last - 1] == 0) --last;
    if (last - first > 15) throw "unit constant longer than 15 digits";

    BcdWorkNumber x{};
    for (int i = first; i < last; ++i) {
        const int nibble = i - first + 1;  // d0 sits in the low nibble of byte 0
        const int d = digits[i];
        x.mant[nibble / 2] |= static_cast<uint8_t>(nibble % 2 != 0 ? d : d << 4);
    }
    const int m = point - first - 1 + e10 + 1000;
    x.exp =
        static_cast<uint16_t>((m / 1000) << 12 | (m / 100 % 10) << 8 | (m / 10 % 10) << 4 | m % 10);
    return x;
}

constexpr BcdWorkNumber ONE = decimal("1");

// The factor of one unit code: the constant times 10^power.
struct UnitFactor {
    uint8_t code;
    int8_t power;
    BcdWorkNumber constant;
};

constexpr UnitFactor unit(uint8_t code, const char* factor) {
    return UnitFactor{code, 0, decimal(factor)};
}
constexpr UnitFactor ten_to(uint8_t code, int8_t power) {
    return UnitFactor{code, power, ONE};
}

// Every unit with a factor, by quantity. Each factor has at most seven significant digits,
// except u (ten digits) and km/h and Btu/min (fifteen).
constexpr UnitFactor UNIT_FACTORS[] = {
    // Length, into m.
    ten_to(0xB0, -15),          // fm
    ten_to(0xB2, -3),           // mm
    ten_to(0xB3, -2),           // cm
    ten_to(0xB4, 0),            // m
    ten_to(0xB5, 3),            // km
    unit(0xB6, "2.54E-5"),      // Mil
    unit(0xB7, "0.0254"),       // in
    unit(0xB8, "0.3048"),       // ft
    unit(0xB9, "0.9144"),       // yd
    unit(0xBA, "1.828804"),     // fath
    unit(0xBB, "5.02921"),      // rd
    unit(0xBD, "1609.344"),     // mile
    unit(0xBF, "1852"),         // n mile
    ten_to(0xE2, -6),           // µm
    ten_to(0xE4, -10),          // Å
    unit(0xE8, "1.495979E11"),  // AU
    unit(0xE9, "9.46073E15"),   // l.y.
    unit(0xEA, "3.085678E16"),  // pc
    // Area, into m².
    unit(0xC0, "4046.873"),    // acre
    ten_to(0xC2, 4),           // ha
    ten_to(0xC3, -4),          // cm²
    ten_to(0xC4, 0),           // m²
    ten_to(0xC5, 6),           // km²
    unit(0xC7, "0.00064516"),  // in²
    unit(0xC8, "0.09290304"),  // ft²
    unit(0xC9, "0.8361274"),   // yd²
    unit(0xCA, "2589988"),     // mile²
    // Volume, into m³.
    ten_to(0xD0, -6),            // mL
    ten_to(0xD1, -3),            // L
    unit(0xD2, "4.928922E-6"),   // tsp
    ten_to(0xD3, -6),            // cm³
    ten_to(0xD4, 0),             // m³
    unit(0xD5, "1.478676E-5"),   // tbsp
    unit(0xD7, "1.638706E-5"),   // in³
    unit(0xD8, "0.02831685"),    // ft³
    unit(0xD9, "2.841306E-5"),   // fl_oz(UK)
    unit(0xDA, "2.957353E-5"),   // fl_oz(US)
    unit(0xDB, "0.0002365882"),  // cup
    unit(0xDC, "0.0004731765"),  // pt
    unit(0xDD, "0.0009463529"),  // qt
    unit(0xDE, "0.003785412"),   // gal(US)
    unit(0xDF, "0.00454609"),    // gal(UK)
    // Time, into s.
    ten_to(0x01, -9),        // ns
    ten_to(0x02, -6),        // µs
    ten_to(0x03, -3),        // ms
    ten_to(0x04, 0),         // s
    unit(0x05, "60"),        // min
    unit(0x06, "3600"),      // h
    unit(0x07, "86400"),     // day
    unit(0x08, "604800"),    // week
    unit(0x09, "31536000"),  // yr
    unit(0x0A, "31558150"),  // s-yr
    unit(0x0B, "31556930"),  // t-yr
    // Velocity, into m/s.
    ten_to(0xCB, 0),                  // m/s
    unit(0xCC, "0.277777777777778"),  // km/h
    unit(0xCD, "0.3048"),             // ft/s
    unit(0xCE, "0.44704"),            // mile/h
    unit(0xCF, "0.5144444"),          // knot
    // Mass, into kg.
    unit(0x10, "1.660538782E-27"),  // u
    ten_to(0x11, -3),               // g
    ten_to(0x12, 0),                // kg
    unit(0x13, "0.4535924"),        // lb
    unit(0x14, "0.02834952"),       // oz
    unit(0x15, "14.5939"),          // slug
    unit(0x16, "907.1847"),         // ton (short)
    unit(0x17, "1016.047"),         // ton (long)
    ten_to(0x19, 3),                // mton
    ten_to(0xE3, -6),               // mg
    // Force, into N.
    ten_to(0x2B, -5),        // dyne
    ten_to(0x2C, 0),         // N
    unit(0x2D, "9.80665"),   // kgf
    unit(0x2E, "4.448222"),  // lbf
    unit(0x2F, "8896.443"),  // tonf
    // Pressure, into Pa.
    ten_to(0x21, 0),         // Pa
    ten_to(0x22, 3),         // kPa
    ten_to(0x23, 5),         // bar
    unit(0x24, "9.80665"),   // mmH₂O
    unit(0x25, "133.3224"),  // mmHg
    unit(0x26, "249.0889"),  // inH₂O
    unit(0x27, "3386.389"),  // inHg
    unit(0x28, "6894.757"),  // lbf/in²
    unit(0x29, "98066.5"),   // kgf/cm²
    unit(0x2A, "101325"),    // atm
    // Energy, into J.
    unit(0x1A, "101.325"),       // l-atm
    unit(0x1B, "1.355818"),      // ft·lbf
    unit(0x1C, "4.1868"),        // cal (IT)
    unit(0x1D, "4.184"),         // cal (th)
    unit(0x1E, "1055.056"),      // Btu
    unit(0x1F, "3600000"),       // kW·h
    unit(0x20, "9.80665"),       // kgf·m
    unit(0xF0, "1.602176E-19"),  // eV
    ten_to(0xF1, -7),            // erg
    ten_to(0xF2, 0),             // J
    unit(0xF3, "4.1858"),        // cal (15 °C)
    unit(0xF4, "4185.8"),        // kcal (15 °C)
    unit(0xF5, "4184"),          // kcal (th)
    unit(0xFB, "4186.8"),        // kcal (IT)
    // Power, into W.
    unit(0xEB, "1.355818"),          // ft·lbf/s
    unit(0xEC, "4.184"),             // cal (th)/s
    unit(0xED, "745.6999"),          // hp
    unit(0xEE, "17.5842666666667"),  // Btu/min
    ten_to(0xEF, 0),                 // W
};

// The quantity of a code, from its range.
constexpr int32_t unit_kind_of(uint8_t code) {
    if (code <= 0x0B) return UNIT_KIND_TIME;
    if (code <= 0x0F) return UNIT_KIND_TEMPERATURE;
    if (code <= 0x19) return UNIT_KIND_MASS;
    if (code <= 0x20) return UNIT_KIND_ENERGY;
    if (code <= 0x2A) return UNIT_KIND_PRESSURE;
    if (code <= 0x2F) return UNIT_KIND_FORCE;
    if (code <= 0xAF) return UNIT_KIND_NONE;
    if (code <= 0xBF) return UNIT_KIND_LENGTH;
    if (code <= 0xCA) return UNIT_KIND_AREA;
    if (code <= 0xCF) return UNIT_KIND_VELOCITY;
    if (code <= 0xDF) return UNIT_KIND_VOLUME;
    if (code == 0xE3) return UNIT_KIND_MASS;
    if (code <= 0xEA) return UNIT_KIND_LENGTH;
    if (code <= 0xEF) return UNIT_KIND_POWER;
    return UNIT_KIND_ENERGY;
}

// The factors and the one list of unit codes agree: every factor names a unit, each unit at
// most once, and every unit but the four temperatures (which go by their formulas) has one.
constexpr bool factors_match_unit_codes() {
    int named = 0;
    for (const UnitFactor& f : UNIT_FACTORS) {
        if (!unit_code_named(f.code) || unit_kind_of(f.code) == UNIT_KIND_TEMPERATURE) {
            return false;
        }
        for (const UnitFactor& g : UNIT_FACTORS) {
            if (&g != &f && g.code == f.code) return false;
        }
        ++named;
    }
    int temperatures = 0;
    for (const uint8_t code : UNIT_CODES) {
        if (unit_kind_of(code) == UNIT_KIND_TEMPERATURE) ++temperatures;
    }
    return named + temperatures == static_cast<int>(std::size(UNIT_CODES));
}
static_assert(factors_match_unit_codes(), "a unit code without a factor, or a factor of no unit");

// The temperature scales: the offsets of °C and °F from kelvin and °R, and the size of a
// kelvin in degrees Fahrenheit.
constexpr BcdWorkNumber CELSIUS_ZERO = decimal("273.15");
constexpr BcdWorkNumber FAHRENHEIT_ZERO = decimal("459.67");
constexpr BcdWorkNumber FAHRENHEIT_PER_KELVIN = decimal("1.8");

const UnitFactor* find_factor(uint8_t code) {
    for (const UnitFactor& f : UNIT_FACTORS) {
        if (f.code == code) return &f;
    }
    return nullptr;
}

}  // namespace

int32_t number_unit_kind(uint8_t code) {
    return unit_kind_of(code);
}

uint16_t number_unit_factor(uint8_t code, BcdWorkNumber& out, int32_t kind) {
    out = ONE;
    const UnitFactor* const f = find_factor(code);
    if (f == nullptr || number_unit_kind(code) != kind) {
        return number_make_error(CALC_ERR_ARGUMENT, out);
    }
    out = f->constant;
    return number_scale10(out, f->power);
}

uint16_t number_temp_to_kelvin(BcdWorkNumber& x, uint8_t code) {
    if (const uint16_t error = number_b_check(x)) return error;
    switch (code) {
        case UNIT_CODE_CELSIUS:
            return number_b_add_alt(CELSIUS_ZERO, x);
        case UNIT_CODE_KELVIN:
            return CALC_OK;
        case UNIT_CODE_FAHRENHEIT:
            number_b_add_alt(FAHRENHEIT_ZERO, x);
            return number_b_div(FAHRENHEIT_PER_KELVIN, x);
        case UNIT_CODE_RANKINE:
            return number_b_div(FAHRENHEIT_PER_KELVIN, x);
        default:
            return number_make_error(CALC_ERR_ARGUMENT, x);
    }
}

uint16_t number_temp_from_kelvin(BcdWorkNumber& x, uint8_t code) {
    if (const uint16_t error = number_b_check(x)) return error;
    switch (code) {
        case UNIT_CODE_CELSIUS:
            return number_b_sub_alt(CELSIUS_ZERO, x);
        case UNIT_CODE_KELVIN:
            return CALC_OK;
        case UNIT_CODE_FAHRENHEIT:
            number_b_mul(FAHRENHEIT_PER_KELVIN, x);
            return number_b_sub_alt(FAHRENHEIT_ZERO, x);
        case UNIT_CODE_RANKINE:
            return number_b_mul(FAHRENHEIT_PER_KELVIN, x);
        default:
            return number_make_error(CALC_ERR_ARGUMENT, x);
    }
}

uint16_t number_unit_convert(uint8_t to, BcdWorkNumber& x, uint8_t from) {
    if (const uint16_t error = number_b_check(x)) return error;
    const int32_t kind = number_unit_kind(from);
    if (to == from || number_unit_kind(to) != kind) {
        return number_make_error(CALC_ERR_CONVERSION, x);
    }
    if (const uint16_t error = number_to_decimal_form(x)) return error;
    if (kind == UNIT_KIND_TEMPERATURE) {
        number_temp_to_kelvin(x, from);
        return number_temp_from_kelvin(x, to);
    }
    // A missing factor is an error value, which the multiplication or division carries on.
    BcdWorkNumber factor;
    number_unit_factor(from, factor, kind);
    number_b_mul(factor, x);
    number_unit_factor(to, factor, kind);
    return number_b_div(factor, x);
}

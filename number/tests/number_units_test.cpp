// Unit conversion: the quantity of every code, the factor of every unit, the temperature
// scales, the conversions through the stored-number wrapper and their errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "number/number_forms.h"
#include "number/number_units.h"
#include "testsupport/numbers.h"

namespace {

using testnum::num;
using testnum::work_error;

using testnum::hex;
using testnum::text;

// Compares kind nibble, digits and exponent word (bytes 1-9 of an error are not significant).
void expect_work(const BcdWorkNumber& got, const BcdWorkNumber& expected) {
    if ((expected.mant[0] & 0xF0) == 0xF0) {
        EXPECT_EQ(got.mant[0] & 0xF0, 0xF0) << hex(&got, sizeof got);
        EXPECT_EQ(got.exp, expected.exp) << hex(&got, sizeof got);
    } else {
        EXPECT_EQ(hex(&got, sizeof got), hex(&expected, sizeof expected));
    }
}

class NumberUnits : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = system_state;
        system_state.exact_results = 1;
        system_state.manual_simplify = 0;
    }
    void TearDown() override { system_state = saved_; }

  private:
    SystemState saved_{};
};

// The factor of every unit into the base unit of its quantity.
const std::map<int, const char*>& published_factors() {
    static const std::map<int, const char*> factors = {
        // Length (m).
        {0xB0, "1E-15"},
        {0xB2, "0.001"},
        {0xB3, "0.01"},
        {0xB4, "1"},
        {0xB5, "1000"},
        {0xB6, "2.54E-5"},
        {0xB7, "0.0254"},
        {0xB8, "0.3048"},
        {0xB9, "0.9144"},
        {0xBA, "1.828804"},
        {0xBB, "5.02921"},
        {0xBD, "1609.344"},
        {0xBF, "1852"},
        {0xE2, "1E-6"},
        {0xE4, "1E-10"},
        {0xE8, "1.495979E11"},
        {0xE9, "9.46073E15"},
        {0xEA, "3.085678E16"},
        // Area (m²).
        {0xC0, "4046.873"},
        {0xC2, "10000"},
        {0xC3, "0.0001"},
        {0xC4, "1"},
        {0xC5, "1000000"},
        {0xC7, "0.00064516"},
        {0xC8, "0.09290304"},
        {0xC9, "0.8361274"},
        {0xCA, "2589988"},
        // Volume (m³).
        {0xD0, "1E-6"},
        {0xD1, "0.001"},
        {0xD2, "4.928922E-6"},
        {0xD3, "1E-6"},
        {0xD4, "1"},
        {0xD5, "1.478676E-5"},
        {0xD7, "1.638706E-5"},
        {0xD8, "0.02831685"},
        {0xD9, "2.841306E-5"},
        {0xDA, "2.957353E-5"},
        {0xDB, "0.0002365882"},
        {0xDC, "0.0004731765"},
        {0xDD, "0.0009463529"},
        {0xDE, "0.003785412"},
        {0xDF, "0.00454609"},
        // Time (s).
        {0x01, "1E-9"},
        {0x02, "1E-6"},
        {0x03, "0.001"},
        {0x04, "1"},
        {0x05, "60"},
        {0x06, "3600"},
        {0x07, "86400"},
        {0x08, "604800"},
        {0x09, "31536000"},
        {0x0A, "31558150"},
        {0x0B, "31556930"},
        // Velocity (m/s).
        {0xCB, "1"},
        {0xCC, "0.277777777777778"},
        {0xCD, "0.3048"},
        {0xCE, "0.44704"},
        {0xCF, "0.5144444"},
        // Mass (kg).
        {0x10, "1.660538782E-27"},
        {0x11, "0.001"},
        {0x12, "1"},
        {0x13, "0.4535924"},
        {0x14, "0.02834952"},
        {0x15, "14.5939"},
        {0x16, "907.1847"},
        {0x17, "1016.047"},
        {0x19, "1000"},
        {0xE3, "1E-6"},
        // Force (N).
        {0x2B, "1E-5"},
        {0x2C, "1"},
        {0x2D, "9.80665"},
        {0x2E, "4.448222"},
        {0x2F, "8896.443"},
        // Pressure (Pa).
        {0x21, "1"},
        {0x22, "1000"},
        {0x23, "100000"},
        {0x24, "9.80665"},
        {0x25, "133.3224"},
        {0x26, "249.0889"},
        {0x27, "3386.389"},
        {0x28, "6894.757"},
        {0x29, "98066.5"},
        {0x2A, "101325"},
        // Energy (J).
        {0x1A, "101.325"},
        {0x1B, "1.355818"},
        {0x1C, "4.1868"},
        {0x1D, "4.184"},
        {0x1E, "1055.056"},
        {0x1F, "3600000"},
        {0x20, "9.80665"},
        {0xF0, "1.602176E-19"},
        {0xF1, "1E-7"},
        {0xF2, "1"},
        {0xF3, "4.1858"},
        {0xF4, "4185.8"},
        {0xF5, "4184"},
        {0xFB, "4186.8"},
        // Power (W).
        {0xEB, "1.355818"},
        {0xEC, "4.184"},
        {0xED, "745.6999"},
        {0xEE, "17.5842666666667"},
        {0xEF, "1"},
    };
    return factors;
}

// --- Quantities ------------------------------------------------------------------------------

TEST_F(NumberUnits, KindFollowsTheCodeRanges) {
    const struct {
        int code;
        int32_t kind;
    } cases[] = {
        {0x00, UNIT_KIND_TIME},        {0x0B, UNIT_KIND_TIME},     {0x0C, UNIT_KIND_TEMPERATURE},
        {0x0F, UNIT_KIND_TEMPERATURE}, {0x10, UNIT_KIND_MASS},     {0x19, UNIT_KIND_MASS},
        {0x1A, UNIT_KIND_ENERGY},      {0x20, UNIT_KIND_ENERGY},   {0x21, UNIT_KIND_PRESSURE},
        {0x2A, UNIT_KIND_PRESSURE},    {0x2B, UNIT_KIND_FORCE},    {0x2F, UNIT_KIND_FORCE},
        {0x30, UNIT_KIND_NONE},        {0x7F, UNIT_KIND_NONE},     {0xAF, UNIT_KIND_NONE},
        {0xB0, UNIT_KIND_LENGTH},      {0xBF, UNIT_KIND_LENGTH},   {0xC0, UNIT_KIND_AREA},
        {0xCA, UNIT_KIND_AREA},        {0xCB, UNIT_KIND_VELOCITY}, {0xCF, UNIT_KIND_VELOCITY},
        {0xD0, UNIT_KIND_VOLUME},      {0xDF, UNIT_KIND_VOLUME},   {0xE0, UNIT_KIND_LENGTH},
        {0xE2, UNIT_KIND_LENGTH},      {0xE3, UNIT_KIND_MASS},     {0xE4, UNIT_KIND_LENGTH},
        {0xEA, UNIT_KIND_LENGTH},      {0xEB, UNIT_KIND_POWER},    {0xEF, UNIT_KIND_POWER},
        {0xF0, UNIT_KIND_ENERGY},      {0xFF, UNIT_KIND_ENERGY},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(number_unit_kind(static_cast<uint8_t>(c.code)), c.kind) << std::hex << c.code;
    }
}

// --- Factors ---------------------------------------------------------------------------------

// Every code: a unit of the table gives its factor within its own quantity, and error 8 within
// any other; a code that names no unit (a gap in a range, a temperature, a code of no quantity)
// gives error 8 in every quantity.
TEST_F(NumberUnits, FactorOfEveryCode) {
    const auto& factors = published_factors();
    for (int code = 0; code <= 0xFF; ++code) {
        SCOPED_TRACE(code);
        const uint8_t c = static_cast<uint8_t>(code);
        const int32_t kind = number_unit_kind(c);
        BcdWorkNumber out;
        const auto found = factors.find(code);
        if (found != factors.end()) {
            EXPECT_EQ(number_unit_factor(c, out, kind), CALC_OK);
            expect_work(out, testnum::work(found->second));
            const int32_t other = kind == UNIT_KIND_LENGTH ? UNIT_KIND_AREA : UNIT_KIND_LENGTH;
            EXPECT_EQ(number_unit_factor(c, out, other), CALC_ERR_ARGUMENT);
            expect_work(out, work_error(CALC_ERR_ARGUMENT));
        } else {
            EXPECT_EQ(number_unit_factor(c, out, kind), CALC_ERR_ARGUMENT);
            expect_work(out, work_error(CALC_ERR_ARGUMENT));
        }
    }
}

// 1 [unit] to the base unit is the factor itself, for every unit that is not a base unit.
TEST_F(NumberUnits, OneUnitToTheBaseUnitIsTheFactor) {
    const std::map<int32_t, uint8_t> base = {
        {UNIT_KIND_LENGTH, 0xB4}, {UNIT_KIND_AREA, 0xC4},     {UNIT_KIND_VOLUME, 0xD4},
        {UNIT_KIND_TIME, 0x04},   {UNIT_KIND_VELOCITY, 0xCB}, {UNIT_KIND_MASS, 0x12},
        {UNIT_KIND_FORCE, 0x2C},  {UNIT_KIND_PRESSURE, 0x21}, {UNIT_KIND_ENERGY, 0xF2},
        {UNIT_KIND_POWER, 0xEF},
    };
    for (const auto& [code, factor] : published_factors()) {
        const uint8_t c = static_cast<uint8_t>(code);
        const uint8_t to = base.at(number_unit_kind(c));
        if (to == c) continue;
        SCOPED_TRACE(code);
        BcdNumber out;
        number_unit_convert_stored(out, num("1"), c, to);
        EXPECT_EQ(text(out), text(num(factor)));
    }
}

// --- Conversions -----------------------------------------------------------------------------

struct Conversion {
    const char* x;
    uint8_t from;
    uint8_t to;
    const char* expected;
};

void expect_conversions(const std::vector<Conversion>& cases) {
    for (const Conversion& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " from " + std::to_string(c.from) + " to " +
                     std::to_string(c.to));
        BcdNumber out;
        number_unit_convert_stored(out, num(c.x), c.from, c.to);
        EXPECT_EQ(text(out), text(num(c.expected)));
    }
}

TEST_F(NumberUnits, ConvertsThroughTheBaseUnit) {
    expect_conversions({
        {"1", 0xB7, 0xB3, "2.54"},               // in to cm
        {"12", 0xB7, 0xB3, "30.48"},             // in to cm
        {"1", 0xCC, 0xCB, "0.277777777777778"},  // km/h to m/s
        {"1", 0xC9, 0xC4, "0.8361274"},          // yd² to m²: the stored factor
        {"1", 0xBD, 0xBF, "0.868976241900648"},  // mile to n mile, rounded by the division
        {"-3", 0x06, 0x05, "-180"},              // h to min
        {"2.5", 0xD1, 0xD0, "2500"},             // L to mL
        {"1", 0x1F, 0x1C, "859845.227858985"},   // kW·h to cal (IT): 3600000 ÷ 4.1868
        {"0", 0xEA, 0xB0, "0"},                  // pc to fm
    });
}

TEST_F(NumberUnits, TemperaturesGoThroughKelvin) {
    expect_conversions({
        {"100", UNIT_CODE_CELSIUS, UNIT_CODE_FAHRENHEIT, "212"},
        {"0", UNIT_CODE_KELVIN, UNIT_CODE_CELSIUS, "-273.15"},
        {"32", UNIT_CODE_FAHRENHEIT, UNIT_CODE_CELSIUS, "0"},  // cancels to exactly 0
        {"212", UNIT_CODE_FAHRENHEIT, UNIT_CODE_CELSIUS, "100"},
        {"-40", UNIT_CODE_CELSIUS, UNIT_CODE_FAHRENHEIT, "-40"},
        {"0", UNIT_CODE_KELVIN, UNIT_CODE_FAHRENHEIT, "-459.67"},
        {"0", UNIT_CODE_RANKINE, UNIT_CODE_KELVIN, "0"},
        {"273.15", UNIT_CODE_KELVIN, UNIT_CODE_RANKINE, "491.67"},
        {"491.67", UNIT_CODE_RANKINE, UNIT_CODE_CELSIUS, "0"},
        {"-273.15", UNIT_CODE_CELSIUS, UNIT_CODE_KELVIN, "0"},
        // 273.150000000001 K less 273.15 cancels the first thirteen digit positions.
        {"491.670000000001", UNIT_CODE_RANKINE, UNIT_CODE_CELSIUS, "0"},
    });
}

// The steps on their own, and a code that is no temperature.
TEST_F(NumberUnits, TemperatureStepsRefuseOtherCodes) {
    BcdWorkNumber x = testnum::work("100");
    EXPECT_EQ(number_temp_to_kelvin(x, UNIT_CODE_CELSIUS), CALC_OK);
    expect_work(x, testnum::work("373.15"));
    EXPECT_EQ(number_temp_from_kelvin(x, UNIT_CODE_FAHRENHEIT), CALC_OK);
    expect_work(x, testnum::work("212"));
    for (const uint8_t code : {uint8_t{0x0B}, uint8_t{0x10}, uint8_t{0xB4}}) {
        SCOPED_TRACE(code);
        x = testnum::work("1");
        EXPECT_EQ(number_temp_to_kelvin(x, code), CALC_ERR_ARGUMENT);
        expect_work(x, work_error(CALC_ERR_ARGUMENT));
        x = testnum::work("1");
        EXPECT_EQ(number_temp_from_kelvin(x, code), CALC_ERR_ARGUMENT);
        expect_work(x, work_error(CALC_ERR_ARGUMENT));
    }
    x = work_error(CALC_ERR_DOMAIN);
    EXPECT_EQ(number_temp_to_kelvin(x, 0xB4), CALC_ERR_DOMAIN);
    expect_work(x, work_error(CALC_ERR_DOMAIN));
}

// Exact forms are converted as their plain decimal value, and the result is plain decimal.
TEST_F(NumberUnits, ExactFormsConvertAsDecimals) {
    expect_conversions({
        {"#1A 21 A2", 0xB7, 0xB3, "1.27"},          // 1/2 in to cm
        {"#1C 01", 0xB4, 0xB3, "314.15926535898"},  // π m to cm
        {"#1A 21 A2", UNIT_CODE_CELSIUS, UNIT_CODE_KELVIN, "273.65"},
    });
}

// --- Errors ----------------------------------------------------------------------------------

TEST_F(NumberUnits, ErrorsOfTheCodes) {
    expect_conversions({
        {"5", 0xB4, 0xB4, "err48"},  // the same unit
        {"1", 0xB4, 0x12, "err48"},  // m to kg
        {"1", UNIT_CODE_CELSIUS, UNIT_CODE_CELSIUS, "err48"},
        {"1", UNIT_CODE_CELSIUS, 0xB4, "err48"},  // °C to m
        {"1", 0x30, 0x30, "err48"},               // equal codes of no quantity
        {"1", 0xB1, 0xB4, "err8"},                // 0xB1 names no unit
        {"1", 0xB4, 0xB1, "err8"},
        {"1", 0x18, 0x12, "err8"},
        {"1", 0x30, 0x31, "err8"},  // two different codes of no quantity
        {"1", 0x00, 0x04, "err8"},
        {"1", 0xF6, 0xF2, "err8"},
    });
}

// An error operand is its own result, before any test of the codes.
TEST_F(NumberUnits, ErrorOperandPassesThrough) {
    expect_conversions({
        {"err17", 0xB7, 0xB3, "err17"},
        {"err16", 0xB4, 0xB4, "err16"},
        {"err3", 0xB1, 0xB4, "err3"},
    });
    BcdWorkNumber x = work_error(CALC_ERR_NON_REAL);
    EXPECT_EQ(number_unit_convert(0xB4, x, 0x12), CALC_ERR_NON_REAL);
    expect_work(x, work_error(CALC_ERR_NON_REAL));
}

// The working-form function returns the code it writes into x.
TEST_F(NumberUnits, CodeIsReturnedAndWritten) {
    const struct {
        uint8_t from;
        uint8_t to;
        uint16_t code;
    } cases[] = {{0xB4, 0xB4, CALC_ERR_CONVERSION},
                 {0xB4, 0x12, CALC_ERR_CONVERSION},
                 {0xB1, 0xB4, CALC_ERR_ARGUMENT},
                 {0xB7, 0xB3, CALC_OK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        BcdWorkNumber x = testnum::work("1");
        EXPECT_EQ(number_unit_convert(c.to, x, c.from), c.code);
        expect_work(x, c.code == CALC_OK ? testnum::work("2.54") : work_error(c.code));
    }
}

// Results beyond the stored range overflow to error 3 or underflow to 0 when stored.
TEST_F(NumberUnits, StoredRangeRulesApply) {
    expect_conversions({
        {"9E99", 0xEA, 0xB0, "err3"},  // pc to fm
        {"1E99", 0xB5, 0xB4, "err3"},  // km to m
        {"1E-99", 0xB0, 0xEA, "0"},    // fm to pc
        {"-1E-99", 0x01, 0x0B, "0"},   // ns to t-yr, no sign kept
        {"9.99999999999999E96", 0xB5, 0xB4, "9.99999999999999E99"},
    });
}

// The wrapper takes the source code as a wider integer of which only the low byte counts.
TEST_F(NumberUnits, WrapperUsesTheLowByteOfTheSourceCode) {
    BcdNumber out;
    number_unit_convert_stored(out, num("1"), 0x1B7u, 0xB3);
    EXPECT_EQ(text(out), text(num("2.54")));
}

}  // namespace

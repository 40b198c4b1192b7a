// The one list of unit codes (base/unit_codes.h) and its three readers agree on every code of
// the 0xE7 page: the token texts hide exactly the units in examination mode, the expression
// reader takes exactly the units (and the unnamed 0xE7F6-0xE7FA) as unit tokens, and the
// conversion has a factor or a temperature formula for exactly the units.
#include "base/unit_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "base/system_state.h"
#include "base/token_text.h"
#include "eval/token_cursor.h"
#include "number/number_units.h"

namespace {

std::string text_of(uint32_t token) {
    uint8_t out[TOKEN_TEXT_BUFFER] = {0};
    tok_text(out, token);
    return reinterpret_cast<const char*>(out);
}

class UnitCodes : public ::testing::Test {
  protected:
    void SetUp() override { exam_state_reset(); }
    void TearDown() override { exam_state_reset(); }
};

TEST_F(UnitCodes, EveryReaderTakesExactlyTheListedUnits) {
    int named = 0;
    for (int c = 0; c < 256; ++c) {
        const uint8_t code = static_cast<uint8_t>(c);
        const uint32_t token = 0xE700u | code;
        const bool unit = unit_code_named(code);
        named += unit ? 1 : 0;
        SCOPED_TRACE(testing::Message() << std::hex << token);

        // Token texts: a unit shows its name in brackets, and "@" while commands are
        // restricted; any other code shows the same either way.
        exam_state_reset();
        const std::string open = text_of(token);
        exam_state = 1;
        exam_variant = 2;  // a type that restricts commands
        const std::string restricted = text_of(token);
        if (unit) {
            EXPECT_EQ(open.front(), '[');
            EXPECT_EQ(open.back(), ']');
            EXPECT_EQ(restricted, "@");
        } else {
            EXPECT_NE(open.front(), '[');
            EXPECT_EQ(restricted, open);
        }

        // The expression reader.
        const uint8_t tokens[] = {0xE7, code, 0};
        const bool unnamed_unit_token = c >= 0xF6 && c <= 0xFA;
        EXPECT_EQ(tok_is_unit(tokens) != 0, unit || unnamed_unit_token);
        EXPECT_EQ(unit_token_code(code), unit || unnamed_unit_token);

        // The conversion: a factor for each unit of its quantity, the kelvin formulas for the
        // four temperatures, error 8 for every other code.
        const int32_t kind = number_unit_kind(code);
        BcdWorkNumber x{};
        if (kind == UNIT_KIND_TEMPERATURE) {
            EXPECT_TRUE(unit);
            EXPECT_EQ(number_temp_to_kelvin(x, code), CALC_OK);
        } else {
            EXPECT_EQ(number_unit_factor(code, x, kind) == CALC_OK, unit);
        }
    }
    EXPECT_EQ(named, 106);  // the unit names of the 0xE7 token page
}

}  // namespace

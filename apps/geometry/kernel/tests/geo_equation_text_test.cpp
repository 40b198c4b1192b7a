// Equation texts of lines, circles and conics, as byte strings.
#include <gtest/gtest.h>

#include <string>

#include "apps/geometry/kernel/geo_equation_text.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"

using namespace geotest;

namespace {

// Compares the equation texts of lines, circles and conics byte for byte. Signs and the square are
// special codes, named here so that the expected strings stay readable. NEG marks a negative value
// right after the equals sign, while MINUS subtracts a term; they are different bytes and can't be
// exchanged.
const std::string NEG = "\x87";
const std::string PLUS = "\x89";
const std::string MINUS = "\x99";
const std::string SQUARE = "\xE5\xC2";

std::string LineText(const GeoLine& line) {
    char text[GEO_EQUATION_TEXT_SIZE];
    geo_line_equation_text(line, text);
    return text;
}

TEST(GeoEquationText, Lines) {
    EXPECT_EQ(LineText(L(1, 1, 0)), "Y=" + NEG + "X");
    EXPECT_EQ(LineText(L(-1, 1, -2)), "Y=X" + PLUS + "2");
    EXPECT_EQ(LineText(L(1, 0, -2)), "X=2");
    // A y coefficient of 1E-11 counts as zero, so the line is written as vertical and not with a
    // huge slope.
    EXPECT_EQ(LineText(GeoLine{N(1), N("1E-11"), N(5)}), "X=" + NEG + "5");
    EXPECT_EQ(LineText(L(0, 1, -3)), "Y=3");
    EXPECT_EQ(LineText(L(-2, 1, 0)), "Y=2X");
    EXPECT_EQ(LineText(L(2, 1, 3)), "Y=" + NEG + "2X" + MINUS + "3");
}

TEST(GeoEquationText, Circles) {
    char text[GEO_EQUATION_TEXT_SIZE];
    geo_circle_equation_text(text, C(0, 0, 2));
    EXPECT_EQ(std::string(text), "X" + SQUARE + PLUS + "Y" + SQUARE + MINUS + "4=0");
    // The constant is 1 + 4 - 9 = -4.
    geo_circle_equation_text(text, C(1, -2, 3));
    EXPECT_EQ(std::string(text),
              "X" + SQUARE + PLUS + "Y" + SQUARE + MINUS + "2X" + PLUS + "4Y" + MINUS + "4=0");
}

TEST(GeoEquationText, Conics) {
    char text[GEO_EQUATION_TEXT_SIZE];
    // x^2/4 + y^2 = 1 is written multiplied by 4, so that x^2 has the coefficient 1.
    geo_conic_equation_text(GeoConic{P(0, 0), P(2, 0), P(0, 1), GEO_CONIC_ELLIPSE}, text);
    EXPECT_EQ(std::string(text), "x^2" + PLUS + "4y^2" + MINUS + "4=0");
    int first = 0;
    char term[32] = "";
    geo_eq_append_term(N(-2), term, "X", first);
    EXPECT_EQ(std::string(term), MINUS + "2X");
    first = 1;
    term[0] = 0;
    // A coefficient this small adds nothing, and first must stay 1 because the text still has no
    // term.
    geo_eq_append_term(N("4E-11"), term, "XY", first);
    EXPECT_EQ(std::string(term), "");
    EXPECT_EQ(first, 1);
}

TEST(GeoEquationText, CutAtTheEndOfTheBuffer) {
    char text[6];
    geo_circle_equation_text(text, C(1, -2, 3));
    // Five bytes and the closing zero fill the buffer.
    EXPECT_EQ(std::string(text), "X" + SQUARE + PLUS + "Y");
}

}  // namespace

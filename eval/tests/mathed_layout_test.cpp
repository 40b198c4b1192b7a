// The layout walk on its own (no canvas: every character one cell wide): box sizes of the
// templates, the limits that make a text impossible to lay out, and brackets.
#include "eval/mathed_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/system_state.h"
#include "eval/mathed_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

class MathLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        system_state_reset();
        mathed_state_reset();
    }
    // Measures a text; the box through *box.
    bool fits(const Bytes& bytes, LayoutBox* box = nullptr) {
        std::memset(text, 0, sizeof text);
        if (!bytes.empty()) std::memcpy(text, bytes.data(), bytes.size());
        LayoutBox b{};
        const bool ok = eval_fits_natural(text, &b, nullptr);
        if (box != nullptr) *box = b;
        return ok;
    }
    uint8_t text[256] = {};
};

Bytes fraction(const Bytes& num, const Bytes& den) {
    Bytes b{0xBB, 0x1D, 0x1A};
    b.reserve(num.size() + den.size() + 7);
    b.insert(b.end(), num.begin(), num.end());
    b.insert(b.end(), {0x1B, 0x1A});
    b.insert(b.end(), den.begin(), den.end());
    b.insert(b.end(), {0x1B, 0x1E});
    return b;
}

Bytes root(const Bytes& inside) {
    Bytes b{0x86, 0x1D, 0x1A};
    b.reserve(inside.size() + 5);
    b.insert(b.end(), inside.begin(), inside.end());
    b.insert(b.end(), {0x1B, 0x1E});
    return b;
}

TEST_F(MathLayout, EmptyTextIsOneEmptyBox) {
    LayoutBox b{};
    EXPECT_TRUE(fits({}, &b));
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.height, 24);
    EXPECT_EQ(b.depth, 9);
    mathed_state.font = MATHED_FONT_SMALL;
    const LayoutBox small = mathed_empty_box();
    EXPECT_EQ(small.height, 17);
    EXPECT_EQ(small.depth, 5);
}

TEST_F(MathLayout, FractionIsEightWiderThanItsWiderPart) {
    LayoutBox b{};
    ASSERT_TRUE(fits(fraction({'1'}, {'2'}), &b));
    EXPECT_EQ(b.width, 18 + 8);
    EXPECT_EQ(b.height, 24 + 5 + 24);
    EXPECT_EQ(b.depth, 24);
    ASSERT_TRUE(fits(fraction({'1', '2', '3'}, {'2'}), &b));
    EXPECT_EQ(b.width, 3 * 18 + 8);
}

TEST_F(MathLayout, TemplateBoxesFollowTheirRules) {
    LayoutBox b{};
    ASSERT_TRUE(fits(root({'2'}), &b));
    EXPECT_EQ(b.width, 18 + 21);
    EXPECT_EQ(b.height, 24 + 4);
    EXPECT_EQ(b.depth, 9);
    ASSERT_TRUE(fits({0x97, 0x1D, 0x1A, 'X', 0x1B, 0x1E}, &b));  // |X|
    EXPECT_EQ(b.width, 18 + 14);
    EXPECT_EQ(b.height, 24 + 3);
    // X squared: the exponent (small font, 17 high) over a 24-high base.
    ASSERT_TRUE(fits({'X', 0xA8, 0x1A, '2', 0x1B}, &b));
    EXPECT_EQ(b.width, 18 + 12 + 3);
    EXPECT_EQ(b.height, 17 + 24 - 12);
    EXPECT_EQ(b.depth, 9);
}

TEST_F(MathLayout, ThirteenNestedTemplatesFitAFourteenthDoesNot) {
    Bytes t{'2'};
    for (int i = 0; i < 13; ++i) t = root(t);
    EXPECT_TRUE(fits(t));
    EXPECT_FALSE(fits(root(t)));
}

TEST_F(MathLayout, TooHighFails) {
    Bytes t{'1'};
    int depth = 0;
    while (fits(fraction({'1'}, t))) {
        t = fraction({'1'}, t);
        ++depth;
    }
    LayoutBox b{};
    ASSERT_TRUE(fits(t, &b));
    EXPECT_LE(b.height, 360);
    EXPECT_LT(depth, 13) << "fractions grow past 360 pixels before the depth limit";
}

TEST_F(MathLayout, PowerOnAPowersExponentFails) {
    EXPECT_FALSE(fits({'X', 0xA8, 0x1A, '2', 0x1B, 0xA8, 0x1A, '3', 0x1B}));
    EXPECT_TRUE(fits({'(', 'X', 0xA8, 0x1A, '2', 0x1B, ')', 0xA8, 0x1A, '3', 0x1B}));
}

TEST_F(MathLayout, StructureThatNoTemplateExpectsFails) {
    const Bytes bad[] = {
        {0x1D},       // a body open without its head
        {'1', 0x1E},  // a body close
        {0x94},       // a list close outside a list
        {0x7F, 0x5F, 0x1F, 0x1D, 0x1A, 'X', 0x1B, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E},
        {0x7F, 0x5C, 0x84, 0x7F, 0x5C, 0x84, '1', 0x94, 0x94},  // a list in a list
    };
    for (const Bytes& t : bad) EXPECT_FALSE(fits(t)) << int(t[0]);
    // A plain integer whole part is fine.
    EXPECT_TRUE(
        fits({0x7F, 0x5F, 0x1F, 0x1D, 0x1A, '2', 0x1B, 0x1A, '1', 0x1B, 0x1A, '3', 0x1B, 0x1E}));
}

TEST_F(MathLayout, BracketsGrowWithTheirContents) {
    LayoutBox b{};
    // An unclosed bracket is measured to the end.
    ASSERT_TRUE(fits({'(', '1'}, &b));
    EXPECT_EQ(b.width, 2 * 18);
    // A ')' without '(' is a plain bracket and the walk goes on.
    ASSERT_TRUE(fits({'1', ')', '2'}, &b));
    EXPECT_EQ(b.width, 3 * 18);
    // Around a fraction the group is as high as the fraction.
    Bytes group{'('};
    const Bytes f = fraction({'1'}, {'2'});
    group.insert(group.end(), f.begin(), f.end());
    group.push_back(')');
    ASSERT_TRUE(fits(group, &b));
    EXPECT_EQ(b.height, 53);
    EXPECT_EQ(b.width, 26 + 2 * 18);
}

TEST_F(MathLayout, MatrixAndListLayOut) {
    LayoutBox b{};
    ASSERT_TRUE(
        fits({0x7F, 0x5D, 0xA4, 0xA4, '1', 0x1C, '2', 0xB4, 0xA4, '3', 0x1C, '4', 0xB4, 0xB4}, &b));
    EXPECT_EQ(b.width, 18 + 21 + 18 + 2 * 18);
    EXPECT_EQ(b.height, 24 + 3 + 24);
    ASSERT_TRUE(fits({0x7F, 0x5C, 0x84, '1', 0x1C, '2', 0x94}, &b));
    EXPECT_EQ(b.width, 18 + 18 + 18 + 2 * 18);
}

TEST_F(MathLayout, CursorIsLocatedInsideTemplates) {
    uint8_t t[256] = {0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E};
    mathed_state.text = t;
    mathed_state.layout_mode = MATHED_LOCATE;
    mathed_state.cursor = 6;  // the denominator's '2'
    LayoutBox b{};
    ASSERT_NE(mathed_measure(t, &b, 100, 50, nullptr), nullptr);
    EXPECT_EQ(mathed_state.cursor_x, 100 + 4);
    EXPECT_EQ(mathed_state.cursor_y, 50 + 15) << "the denominator's axis lies 15 below";
    mathed_state.cursor = 3;  // the numerator's '1'
    ASSERT_NE(mathed_measure(t, &b, 100, 50, nullptr), nullptr);
    EXPECT_EQ(mathed_state.cursor_y, 50 - 5 - 9);
}

}  // namespace

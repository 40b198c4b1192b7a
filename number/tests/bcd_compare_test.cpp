// Classification, comparisons, sign tests and the conversions to and from binary integers.
#include <gtest/gtest.h>

#include "number/core/bcd_core.h"
#include "testsupport/numbers.h"

using testnum::work;

namespace {

// Checks how order, sign, equality and kind are read from a number's digits and exponent word, and
// that binary integers convert exactly in both directions. Operands come from decimal texts, or
// are set byte by byte for kinds such as infinities and error values. Comparison codes place the
// first argument relative to the second, and the working and extended forms must agree on the same
// cases.
TEST(BcdCompare, OrdersBySignExponentAndDigits) {
    struct Case {
        const char* a;
        const char* b;
        int code;
    };
    // Exponent words alone do not give the order: -1E-999 has word 0x5001, above zero's 0, yet is
    // less. Among negatives the larger exponent is the smaller number, so -9E5 is greater than
    // -1E6.
    const Case cases[] = {
        {"1", "2", CMP_LESS},
        {"2", "1", CMP_GREATER},
        {"-2", "-1", CMP_LESS},
        {"-1", "-2", CMP_GREATER},
        {"0", "-1", CMP_GREATER},
        {"0", "0", CMP_EQUAL},
        {"1.00000000000001", "1", CMP_GREATER},
        {"0", "1E-999", CMP_LESS},
        {"-1E-999", "0", CMP_LESS},
        {"9E5", "1E6", CMP_LESS},
        {"-9E5", "-1E6", CMP_GREATER},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bcd_compare(work(c.a), work(c.b)), c.code) << c.a << " vs " << c.b;
        EXPECT_EQ(bcd_compare_ext(testnum::ext(c.a), testnum::ext(c.b)), c.code)
            << c.a << " vs " << c.b;
    }
    // The extended comparison sees the guard digits; the working one has none.
    EXPECT_EQ(bcd_compare_ext(testnum::ext("1.0000000000000000000001"), testnum::ext("1")),
              CMP_GREATER);
}

TEST(BcdCompare, SignTestsAndEquality) {
    EXPECT_EQ(bcd_sign_test(work("-3")), CMP_LESS);
    // 3E-900 has word 0x0100, below the 0x1000 of exponent 0, and must still count as positive.
    EXPECT_EQ(bcd_sign_test(work("3E-900")), CMP_GREATER);
    EXPECT_EQ(bcd_sign_test(work("0")), CMP_EQUAL);
    EXPECT_EQ(bcd_sign_test_ext(testnum::ext("-1E-999")), CMP_LESS);

    BcdWorkNumber a = work("1.5");
    BcdWorkNumber b = a;
    b.zero[0] = 0x12;  // bytes 8-9 play no part
    EXPECT_EQ(bcd_equal(a, b), CMP_EQUAL);
    EXPECT_EQ(bcd_equal(a, work("-1.5")), CMP_NOT_EQUAL);
    EXPECT_EQ(bcd_is_zero(work("0")), CMP_EQUAL);
    EXPECT_EQ(bcd_is_zero(a), CMP_NOT_EQUAL);

    BcdWorkNumber copy{};
    bcd_copy(b, copy);
    // Twelve bytes are compared, so the copy must carry the 0x12 in byte 8 that equality ignores.
    EXPECT_EQ(testnum::hex(&copy, 12), testnum::hex(&b, 12));
}

TEST(BcdClassify, ReadsKindAndInfinitySign) {
    struct Case {
        uint8_t head;
        uint16_t word;
        int cls;
    };
    // A non-zero high nibble in the head marks a kind other than finite. For infinities the word
    // gives the sign, with 0x5000 already counting as minus.
    const Case cases[] = {
        {0x00, 0x1000, BCD_CLASS_FINITE},    {0x09, 0x6000, BCD_CLASS_FINITE},
        {0x40, 0x1000, BCD_CLASS_PLUS_INF},  {0x40, 0x6000, BCD_CLASS_MINUS_INF},
        {0xC0, 0x5000, BCD_CLASS_MINUS_INF}, {0x90, 0x0000, BCD_CLASS_TRUE},
        {0xA0, 0x0000, BCD_CLASS_FALSE},     {0x80, 0x0000, BCD_CLASS_OTHER},
        {0x10, 0x0000, BCD_CLASS_OTHER},     {0xF0, 0x0003, BCD_CLASS_ERROR},
    };
    for (const Case& c : cases) {
        BcdWorkNumber w{};
        w.mant[0] = c.head;
        w.exp = c.word;
        EXPECT_EQ(bcd_classify(w), c.cls) << std::hex << int(c.head) << " " << c.word;
        BcdExtNumber x{};
        x.digits[0] = c.head;
        x.exp = c.word;
        EXPECT_EQ(bcd_classify_ext(x), c.cls) << std::hex << int(c.head) << " " << c.word;
    }
    BcdWorkNumber err{};
    err.mant[0] = 0xF0;
    // An error's word is the plain binary code, not an offset BCD exponent. A finite number gives
    // code 0, so 0 means no error.
    err.exp = 16;
    EXPECT_EQ(bcd_error_code(err), 16);
    EXPECT_EQ(bcd_error_code(work("16")), 0);
    BcdExtNumber err_ext{};
    err_ext.digits[0] = 0xF0;
    err_ext.exp = 3;
    EXPECT_EQ(bcd_error_code_ext(err_ext), 3);
}

TEST(BcdIntegers, ExactConversionsBothWays) {
    struct Case {
        int32_t value;
        const char* number;
    };
    const Case cases32[] = {
        {0, "0"},
        {123, "123"},
        {-2147483647 - 1, "-2147483648"},
        {2147483647, "2147483647"},
        {1000000000, "1E9"},
        {-7, "-7"},
    };
    for (const Case& c : cases32) {
        BcdWorkNumber w{};
        bcd_from_int32(c.value, w);
        EXPECT_EQ(testnum::text(w), testnum::text(work(c.number))) << c.value;
        // Starting at 1 makes the case of value 0 fail if the conversion leaves its output
        // unwritten.
        int32_t back = 1;
        bcd_to_int32(work(c.number), back);
        EXPECT_EQ(back, c.value) << c.number;
    }
    BcdWorkNumber w123{};
    bcd_from_int32(123, w123);
    EXPECT_EQ(w123.exp, 0x1002);

    const Case cases16[] = {
        {0, "0"}, {-32768, "-32768"}, {32767, "32767"}, {10000, "1E4"}, {-5, "-5"},
    };
    for (const Case& c : cases16) {
        BcdWorkNumber w{};
        bcd_from_int16(static_cast<int16_t>(c.value), w);
        EXPECT_EQ(testnum::text(w), testnum::text(work(c.number))) << c.value;
        int16_t back = 1;
        bcd_to_int16(work(c.number), back);
        EXPECT_EQ(back, c.value) << c.number;
    }
    BcdWorkNumber w16{};
    bcd_from_int16(-32768, w16);
    // -32768 is -3.2768E4, hence 0x6000 + 4. Its magnitude does not fit a positive int16_t, which
    // makes it the edge case for sign handling.
    EXPECT_EQ(w16.exp, 0x6004);

    // Bytes 8-9 of the destination are left as they were.
    BcdWorkNumber kept{};
    kept.zero[0] = 0xAB;
    // Code that looks at all twelve bytes must therefore clear the number beforehand, as the empty
    // braces do above.
    bcd_from_int32(5, kept);
    EXPECT_EQ(kept.zero[0], 0xAB);
}

}  // namespace

// Exact number forms: the byte images of fractions, root forms and pi forms, their readers and
// builders with the length limits and the fall-back to decimal, the tests, the pi constants and
// the settings. Worked byte images and stated results as tables; GMP rationals as the oracle of
// every decimal fall-back (rounded once per form-A step, half away from zero, to 15 digits).

#include "number/tests/exact_forms_fixture.h"

namespace {

// The rows show the layout of a fraction. Digit groups are joined by the nibble A, after one spare
// 0 nibble. In the last two bytes, A is followed by the number of nibbles less one, and then comes
// 10 for plus or 60 for minus. 2 1/3 is written 2A1A3, which is five nibbles, so its bytes are A4
// 10. The stored image moves sign and A to the front and puts the count in the spare nibble: 1A 42
// A1 A3.
TEST(ExactForms, FractionBuildWritesTheWorkedImages) {
    const struct {
        Image image;
        FractionParts parts;
    } cases[] = {
        {{"1/2", "01 A2 00 00 00 00 00 00 00 00 A2 10", "1A 21 A2 00 00 00 00 00 00 00 00 00"},
         parts_of(1, 0, 1, 2)},
        {{"-3/4", "03 A4 00 00 00 00 00 00 00 00 A2 60", "6A 23 A4 00 00 00 00 00 00 00 00 00"},
         parts_of(-1, 0, 3, 4)},
        {{"2 1/3", "02 A1 A3 00 00 00 00 00 00 00 A4 10", "1A 42 A1 A3 00 00 00 00 00 00 00 00"},
         parts_of(1, 2, 1, 3)},
        {{"123/4567", "01 23 A4 56 70 00 00 00 00 00 A7 10", "1A 71 23 A4 56 70 00 00 00 00 00 00"},
         parts_of(1, 0, 123, 4567)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image.name);
        BcdWorkNumber x{};
        ASSERT_EQ(number_fraction_build(c.parts, x), CALC_OK);
        EXPECT_EQ(text(x), text(working(c.image.working)));
        EXPECT_EQ(stored_hex(x), c.image.stored);
        // Back from the stored image it reads as the same parts.
        BcdNumber s;
        // The working image could be right while the packing into the stored form loses a nibble,
        // so the parts are read from a number that has gone through both conversions.
        number_from_work(x, s);
        BcdWorkNumber back;
        number_to_work_b(s, back);
        FractionParts read;
        ASSERT_EQ(number_fraction_parts(back, read), CALC_OK);
        // Comparing the raw bytes covers the sign and the encoding of each part, not just the
        // values. A part that came back equal in value but with another exponent would fail here.
        EXPECT_EQ(testnum::hex(&read, sizeof read), testnum::hex(&c.parts, sizeof c.parts));
    }
}

// The digits are those of the coefficient and C takes the place of the fraction's A, so pi/2
// differs from 1/2 only in C2 against A2. The nibble after C is again the length less one: 12pi
// has two digits and gives C1, 999999pi has six and gives C5. An integer coefficient has no
// separator.
TEST(ExactForms, PiMakeWritesTheWorkedImages) {
    const struct {
        Image image;
        BcdWorkNumber coefficient;
    } cases[] = {
        {{"pi", "01 00 00 00 00 00 00 00 00 00 C0 10", "1C 01 00 00 00 00 00 00 00 00 00 00"},
         num(1)},
        {{"2pi", "02 00 00 00 00 00 00 00 00 00 C0 10", "1C 02 00 00 00 00 00 00 00 00 00 00"},
         num(2)},
        {{"12pi", "01 20 00 00 00 00 00 00 00 00 C1 10", "1C 11 20 00 00 00 00 00 00 00 00 00"},
         num(12)},
        {{"pi/2", "01 A2 00 00 00 00 00 00 00 00 C2 10", "1C 21 A2 00 00 00 00 00 00 00 00 00"},
         fraction(1, 0, 1, 2)},
        {{"-3pi/4", "03 A4 00 00 00 00 00 00 00 00 C2 60", "6C 23 A4 00 00 00 00 00 00 00 00 00"},
         fraction(-1, 0, 3, 4)},
        {{"999999pi", "09 99 99 90 00 00 00 00 00 00 C5 10", "1C 59 99 99 90 00 00 00 00 00 00 00"},
         num(999999)},
        {{"-5pi", "05 00 00 00 00 00 00 00 00 00 C0 60", "6C 05 00 00 00 00 00 00 00 00 00 00"},
         num(-5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image.name);
        // The number is converted in place: x goes in as the coefficient and comes out as the pi
        // form, and number_pi_coefficient below undoes this on the same x. The table's own
        // coefficient stays untouched for the last comparison.
        BcdWorkNumber x = c.coefficient;
        ASSERT_EQ(number_pi_make(x), CALC_OK);
        EXPECT_EQ(text(x), text(working(c.image.working)));
        EXPECT_EQ(stored_hex(x), c.image.stored);
        // The coefficient comes back unchanged.
        ASSERT_EQ(number_pi_coefficient(x), CALC_OK);
        EXPECT_EQ(text(x), text(c.coefficient));
    }
}

// Each term takes four bytes: four nibbles of radicand, two of coefficient, two of denominator.
// The magnitudes stand there without signs. The first term's sign is in the last byte and the
// second's is the nibble after B. In (√6-√2)/4 the first term is 00 02 01 04 with sign 60, the
// second 00 06 01 04 with B1. In 2-√3 the minus belongs to the second term, hence B6 10. An absent
// first term is 0√0/1 with sign byte 00.
TEST_F(ExactFormsSettings, RootBuildWritesTheWorkedImages) {
    const struct {
        Image image;
        RootParts root;
    } cases[] = {
        {{"√2/2", "00 00 00 01 00 02 01 02 00 00 B1 00", "0B 10 00 00 01 00 02 01 02 00 00 00"},
         {term(0, 0, 1), term(1, 2, 2)}},
        {{"(√6-√2)/4", "00 02 01 04 00 06 01 04 00 00 B1 60",
          "6B 10 02 01 04 00 06 01 04 00 00 00"},
         {term(-1, 2, 4), term(1, 6, 4)}},
        {{"2-√3", "00 01 02 01 00 03 01 01 00 00 B6 10", "1B 60 01 02 01 00 03 01 01 00 00 00"},
         {term(2, 1, 1), term(-1, 3, 1)}},
        {{"1+2√5/3", "00 01 01 01 00 05 02 03 00 00 B1 10", "1B 10 01 01 01 00 05 02 03 00 00 00"},
         {term(1, 1, 1), term(2, 5, 3)}},
        // The largest parts that fit.
        {{"99√997/98", "00 00 00 01 09 97 99 98 00 00 B1 00",
          "0B 10 00 00 01 09 97 99 98 00 00 00"},
         {term(0, 0, 1), term(99, 997, 98)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image.name);
        BcdWorkNumber x{};
        ASSERT_EQ(number_root_build(c.root, x, 0), CALC_OK);
        EXPECT_EQ(text(x), text(working(c.image.working)));
        EXPECT_EQ(stored_hex(x), c.image.stored);
        // Read back, also from the stored image, the terms are those built.
        BcdNumber s;
        number_from_work(x, s);
        BcdWorkNumber back;
        number_to_work_b(s, back);
        // Reading x itself as well as the unpacked copy tells a fault of the reader from one of
        // the packing: if just the second pass fails, the conversion to or from the stored form is
        // to blame.
        for (const BcdWorkNumber& y : {x, back}) {
            RootParts r;
            ASSERT_EQ(number_root_parts(y, r), CALC_OK);
            EXPECT_EQ(testnum::hex(&r, sizeof r), testnum::hex(&c.root, sizeof c.root));
        }
    }
}

// A fraction fits when its digits and separators take at most 10 nibbles. 1234/56789 needs 4+1+5 =
// 10 and stays; 123 45/6789 needs 3+1+2+1+4 = 11 and becomes a decimal. A numerator of 0 leaves
// the plain integer, whatever the denominator other than 0, and a zero result carries no minus
// even when the sign part is -1.
TEST(ExactForms, FractionBuildStatedLengthsAndSpecialParts) {
    const struct {
        const char* name;
        FractionParts parts;
        const char* value;  // nullptr: stays a fraction
    } cases[] = {
        // 5 + 1 + 5 = 11 nibbles: plain decimal.
        {"12345/67891", parts_of(1, 0, 12345, 67891), "0.181835589400657"},
        {"1234/56789 (10 nibbles)", parts_of(1, 0, 1234, 56789), nullptr},
        {"123 45/678 (10 nibbles)", parts_of(1, 123, 45, 678), nullptr},
        {"123 45/6789 (11 nibbles)", parts_of(1, 123, 45, 6789), "123.006628369421"},
        {"-123 45/6789", parts_of(-1, 123, 45, 6789), "-123.006628369421"},
        {"numerator 0", parts_of(1, 5, 0, 7), "5"},
        {"numerator 0, negative", parts_of(-1, 5, 0, 7), "-5"},
        {"all zero", parts_of(-1, 0, 0, 1), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BcdWorkNumber x{};
        ASSERT_EQ(number_fraction_build(c.parts, x), CALC_OK);
        if (c.value == nullptr) {
            EXPECT_EQ(number_b_is_fraction(x), 1) << text(x);
        } else {
            EXPECT_EQ(text(x), text(work(c.value)));
        }
    }
}

// The denominator has to be checked before the shortcut for a numerator of 0, or 2 0/0 would come
// out as the integer 2. A part that is itself an error passes its own code on, 17 or 16, instead
// of the math error. A fraction is not accepted as a part although it is a valid number.
TEST(ExactForms, FractionBuildRefusesWhatItCannotWrite) {
    const struct {
        const char* name;
        FractionParts parts;
        uint16_t code;
    } cases[] = {
        {"denominator 0", parts_of(1, 0, 1, 0), CALC_ERR_MATH},
        {"denominator 0, numerator 0", parts_of(1, 2, 0, 0), CALC_ERR_MATH},
        {"negative numerator", parts_of(1, 0, -1, 2), CALC_ERR_MATH},
        {"non-integer numerator", {1, num(0), work("1.5"), num(2)}, CALC_ERR_MATH},
        {"fraction as a part", {1, num(0), fraction(1, 0, 1, 2), num(3)}, CALC_ERR_MATH},
        {"error in the integer part", {1, work_error(17), num(1), num(2)}, 17},
        {"error in the denominator", {1, num(0), num(1), work_error(16)}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from 42 shows that a refusal overwrites the target with the error value, so a
        // caller cannot go on with the old number.
        BcdWorkNumber x = num(42);
        // is_error_value takes x by reference, so it sees what the build wrote although x stands
        // before the call in the argument list. Passing a copy would make the check depend on the
        // order in which arguments are evaluated.
        EXPECT_TRUE(is_error_value(x, number_fraction_build(c.parts, x), c.code));
    }
}

// Every length of the three groups, against the digit count and the exact rational value.
TEST(ExactForms, FractionBuildMatchesRationalOracle) {
    // The fixed seed gives the same operands on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937_64 rng(20240611);
    // Six integer digits are the most that can still fit, with one digit each for the other
    // groups: 6+1+1+1+1 = 10 nibbles. The ranges therefore reach both sides of the limit, for two
    // groups as well as for three.
    for (int integer_digits = 0; integer_digits <= 6; ++integer_digits) {
        for (int numerator_digits = 1; numerator_digits <= 7; ++numerator_digits) {
            for (int denominator_digits = 1; denominator_digits <= 7; ++denominator_digits) {
                // Zero digits stands for an integer part of 0, which is left out of the encoding
                // together with its separator. random_digits cannot give this case, since its
                // leading digit is never 0.
                const mpz_class integer =
                    integer_digits == 0 ? mpz_class(0) : random_digits(rng, integer_digits);
                const mpz_class numerator = random_digits(rng, numerator_digits);
                const mpz_class denominator = random_digits(rng, denominator_digits);
                // The sign follows the parity of the two lengths, so both signs meet short and
                // long fractions without another loop.
                const int sign = (integer_digits + numerator_digits) % 2 ? -1 : 1;
                SCOPED_TRACE(std::to_string(sign) + " " + integer.get_str() + " " +
                             numerator.get_str() + "/" + denominator.get_str());
                BcdWorkNumber x{};
                ASSERT_EQ(number_fraction_build(
                              {sign, num(integer), num(numerator), num(denominator)}, x),
                          CALC_OK);
                // The operands are random, so numerators may exceed denominators or share factors
                // with them. The oracle is given the parts unreduced because the build writes them
                // as they are. A failed ASSERT inside the helper leaves just the helper, and the
                // loop goes on with the next lengths.
                expect_written(x, sign, integer, numerator, denominator);
            }
        }
    }
}

// An integer reads as its integer part with numerator 0 and denominator 1, so callers can treat
// integers and fractions alike. Zero reads with sign 1.
TEST(ExactForms, FractionPartsReadIntegersAndRefuseOtherNumbers) {
    EXPECT_TRUE(has_parts(num(-7), -1, 7, 0, 1));
    EXPECT_TRUE(has_parts(num(0), 1, 0, 0, 1));
    FractionParts p;
    // 1E20 is too large for the long long arguments of has_parts, so its integer part is compared
    // directly.
    ASSERT_EQ(number_fraction_parts(work("1E20"), p), CALC_OK);
    EXPECT_EQ(text(p.integer), text(work("1E20")));

    // The last four images carry the fraction mark A2 but have digit strings that give no
    // fraction: the mark alone does not make a number readable. In 0A 20 the separator comes right
    // after the spare nibble, which leaves the first group empty. 2.5 is refused because it is
    // neither an integer nor encoded as a fraction, although its value is rational.
    const struct {
        const char* name;
        BcdWorkNumber x;
        uint16_t code;
    } refused[] = {
        {"non-integer", work("2.5"), CALC_ERR_MATH},
        {"root form", working("00 00 00 01 00 02 01 02 00 00 B1 00"), CALC_ERR_MATH},
        {"pi form", working("01 00 00 00 00 00 00 00 00 00 C0 10"), CALC_ERR_MATH},
        {"error", work_error(17), 17},
        {"zero denominator", working("01 A0 00 00 00 00 00 00 00 00 A2 10"), CALC_ERR_MATH},
        {"one group", working("01 20 00 00 00 00 00 00 00 00 A2 10"), CALC_ERR_MATH},
        {"empty group", working("0A 20 00 00 00 00 00 00 00 00 A2 10"), CALC_ERR_MATH},
        {"nibble F", working("01 AF 00 00 00 00 00 00 00 00 A2 10"), CALC_ERR_MATH},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        FractionParts q;
        // The integer part doubles as the place for the error value, so a failed read leaves the
        // error both there and in the returned code.
        EXPECT_TRUE(is_error_value(q.integer, number_fraction_parts(c.x, q), c.code));
    }
}

// The first image is 1A2A3A4, seven nibbles and so marked A6. The second has the five nibbles
// 01A02, marked A4, and reads as -1/2 with one-digit parts.
TEST(ExactForms, FractionPartsStopAfterTheThirdGroup) {
    // 1 2/3 with a fourth group 4 behind the denominator.
    EXPECT_TRUE(has_parts(working("01 A2 A3 A4 00 00 00 00 00 00 A6 10"), 1, 1, 2, 3));
    // A group with leading zeros reads as its value.
    EXPECT_TRUE(has_parts(working("00 1A 02 00 00 00 00 00 00 00 A4 60"), -1, 0, 1, 2));
}

// Integer part and numerator both carry the sign, so that the value is the plain sum of the parts:
// -2 1/3 gives -2, -1 and 3, and -2 + (-1)/3 = -7/3. The denominator stays positive.
TEST(ExactForms, FractionSplitSignsTheFirstTwoParts) {
    const struct {
        const char* name;
        BcdWorkNumber x;
        std::array<long long, 3> expected;
    } cases[] = {
        {"-2 1/3", fraction(-1, 2, 1, 3), {-2, -1, 3}},
        {"3/4", fraction(1, 0, 3, 4), {0, 3, 4}},
        {"-5", num(-5), {-5, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<BcdWorkNumber, 3> out{};
        ASSERT_EQ(number_fraction_split(c.x, out), CALC_OK);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(text(out[i]), text(num(c.expected[i])));
    }
    // The number may be the first of the three.
    std::array<BcdWorkNumber, 3> in_place{fraction(1, 1, 2, 5), num(9), num(9)};
    // Input and first output are the same object here. The denominator 5 can come out right only
    // if the fraction is read in full before the first part is stored over it.
    ASSERT_EQ(number_fraction_split(in_place[0], in_place), CALC_OK);
    EXPECT_EQ(text(in_place[2]), text(num(5)));
    // An error goes into the first, the others become 0.
    std::array<BcdWorkNumber, 3> failed{num(9), num(9), num(9)};
    // 0.5 equals 1/2 but is stored as a plain decimal, and the split goes by the encoding, not the
    // value.
    EXPECT_TRUE(is_error_value(failed[0], number_fraction_split(work("0.5"), failed), 3));
    EXPECT_EQ(text(failed[1]), text(num(0)));
    EXPECT_EQ(text(failed[2]), text(num(0)));
}

// The mixed number becomes one improper term with radicand 1, the integer part folded into the
// numerator: -2 1/3 gives -(2·3+1) = -7 over 3. It goes into the second term, while the first is
// 0√0/1, the same filler that zero uses in both places.
TEST(ExactForms, RootPartsOfFractionsAndIntegersAreOneRationalTerm) {
    const struct {
        const char* name;
        BcdWorkNumber x;
        RootParts root;
    } cases[] = {
        {"-2 1/3", fraction(-1, 2, 1, 3), {term(0, 0, 1), term(-7, 1, 3)}},
        {"3/4", fraction(1, 0, 3, 4), {term(0, 0, 1), term(3, 1, 4)}},
        {"12", num(12), {term(0, 0, 1), term(12, 1, 1)}},
        {"0", num(0), {term(0, 0, 1), term(0, 0, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For these operands the two readers must agree byte for byte. They part ways on root
        // forms, which number_root_parts reads and number_fraction_to_root_parts refuses, as the
        // check after the loop shows.
        for (auto read : {number_root_parts, number_fraction_to_root_parts}) {
            RootParts r{};
            ASSERT_EQ(read(c.x, r), CALC_OK);
            EXPECT_EQ(testnum::hex(&r, sizeof r), testnum::hex(&c.root, sizeof c.root));
        }
    }
    RootParts r;
    const BcdWorkNumber root_form = working("00 00 00 01 00 02 01 02 00 00 B1 00");
    EXPECT_TRUE(is_error_value(r.first.coefficient, number_fraction_to_root_parts(root_form, r),
                               CALC_ERR_MATH));
}

// The denominator of either term can spoil the whole form: no partly read result is handed out,
// and the error value takes the place of the first coefficient. A pi form is refused as well,
// since it has no root terms.
TEST(ExactForms, RootPartsRefuseMalformedTermsAndOtherNumbers) {
    const struct {
        const char* name;
        BcdWorkNumber x;
        uint16_t code;
    } cases[] = {
        {"nibble F in a radicand", working("00 00 00 01 00 0F 01 02 00 00 B1 00"), 3},
        {"zero denominator", working("00 00 00 01 00 02 01 00 00 00 B1 00"), 3},
        {"zero denominator in the first term", working("00 01 01 00 00 02 01 02 00 00 B1 10"), 3},
        {"plain non-integer", work("0.5"), 3},
        {"pi form", working("01 00 00 00 00 00 00 00 00 00 C0 10"), 3},
        {"error", work_error(16), 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RootParts r;
        EXPECT_TRUE(is_error_value(r.first.coefficient, number_root_parts(c.x, r), c.code));
    }
}

// A term is coefficient times the root of the radicand over the denominator, so 2√5/3 gives
// 1.49071198499986.
TEST(ExactForms, RootTermValueIsThePlainDecimal) {
    BcdWorkNumber x{};
    ASSERT_EQ(root_term_value(x, term(-1, 3, 1)), CALC_OK);
    EXPECT_EQ(text(x), text(work("-1.73205080756888")));
    ASSERT_EQ(root_term_value(x, term(2, 5, 3)), CALC_OK);
    EXPECT_EQ(text(x), text(work("1.49071198499986")));
    // The number may be one of the term's own.
    RootTerm t = term(1, 4, 2);
    // The radicand is operand and result at once: 1·√4/2 = 1 is written over the 4. The function
    // may not store anything there before it has finished with the term.
    ASSERT_EQ(root_term_value(t.radicand, t), CALC_OK);
    EXPECT_EQ(text(t.radicand), text(num(1)));
    // A negative radicand has its own code here, while number_root_build answers the same part
    // with error 3.
    EXPECT_TRUE(is_error_value(x, root_term_value(x, term(1, -2, 1)), CALC_ERR_NON_REAL));
    EXPECT_TRUE(is_error_value(x, root_term_value(x, term(1, 2, 0)), CALC_ERR_MATH));
}

// Coefficients and denominators may have two digits and radicands three, judged by magnitude, so
// -100 is out as well. One part over its limit turns the whole sum into a decimal: in 5/7+√1000
// the radicand alone is too long, yet 5/7 is added in too and the result is 32.3370623159695.
TEST_F(ExactFormsSettings, RootBuildFallsBackToDecimalBeyondTheLimits) {
    const struct {
        const char* name;
        RootParts root;
        const char* value;
    } cases[] = {
        {"coefficient 100", {term(0, 0, 1), term(100, 2, 1)}, "141.42135623731"},
        {"second coefficient 100", {term(3, 1, 1), term(100, 7, 3)}, "91.1917103688197"},
        {"radicand 1000", {term(5, 1, 7), term(1, 1000, 1)}, "32.3370623159695"},
        {"denominator 100", {term(0, 0, 1), term(1, 2, 100)}, "0.014142135623731"},
        {"first coefficient -100", {term(-100, 1, 1), term(1, 2, 1)}, "-98.5857864376269"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BcdWorkNumber x{};
        ASSERT_EQ(number_root_build(c.root, x, 0), CALC_OK);
        EXPECT_EQ(text(x), text(work(c.value)));
    }
}

// A sum without an irrational term is built as a fraction or integer, and the two-digit limit on
// coefficients does not hold for it: 1234/99 becomes 12 46/99. Parts stay unreduced, as in 3/6,
// just when manual simplification is on and keep_improper is set. With either one off, 3/6 becomes
// 1/2 and 7/3 becomes 2 1/3.
TEST_F(ExactFormsSettings, RootBuildMakesRationalValuesFractions) {
    const struct {
        const char* name;
        RootParts root;
        uint8_t manual;
        int32_t keep_improper;
        BcdWorkNumber expected;
    } cases[] = {
        {"3/6 reduced", {term(0, 0, 1), term(3, 1, 6)}, 0, 1, fraction(1, 0, 1, 2)},
        {"-7/3 mixed", {term(0, 0, 1), term(-7, 1, 3)}, 0, 0, fraction(-1, 2, 1, 3)},
        {"6/3 is 2", {term(0, 0, 1), term(6, 1, 3)}, 0, 0, num(2)},
        {"manual, keep improper", {term(0, 0, 1), term(3, 1, 6)}, 1, 1, fraction(1, 0, 3, 6)},
        {"manual, improper not kept", {term(0, 0, 1), term(3, 1, 6)}, 1, 0, fraction(1, 0, 1, 2)},
        {"automatic, keep improper", {term(0, 0, 1), term(7, 1, 3)}, 0, 1, fraction(1, 2, 1, 3)},
        {"coefficient beyond 2 digits",
         {term(0, 0, 1), term(1234, 1, 99)},
         0,
         0,
         fraction(1, 12, 46, 99)},
        // A single term written second or first reads the same.
        {"rational term first", {term(-5, 1, 4), term(0, 0, 1)}, 0, 0, fraction(-1, 1, 1, 4)},
        {"both zero", {term(0, 0, 1), term(0, 0, 1)}, 0, 0, num(0)},
        {"zero radicand", {term(0, 0, 1), term(5, 0, 3)}, 0, 0, num(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has switched manual simplification off, so each row sets it before the build.
        // TearDown puts the saved state back.
        manual(c.manual);
        BcdWorkNumber x{};
        ASSERT_EQ(number_root_build(c.root, x, c.keep_improper), CALC_OK);
        EXPECT_EQ(text(x), text(c.expected));
    }
}

// 3√2/5 is passed as the first term but stored as the second, behind the filler 0√0/1. A lone root
// thus has one image whichever place it came in, and reading it back does not return the order it
// was built from.
TEST_F(ExactFormsSettings, RootBuildWritesASingleIrrationalTermSecond) {
    BcdWorkNumber x{};
    ASSERT_EQ(number_root_build({term(3, 2, 5), term(0, 0, 1)}, x, 0), CALC_OK);
    EXPECT_EQ(text(x), text(working("00 00 00 01 00 02 03 05 00 00 B1 00")));
}

// Each row spoils one part, and one is enough to refuse the form. A negative denominator is not
// turned into a sign of the coefficient, and a fraction is not multiplied out into the
// denominator. Error values among the parts keep their own codes.
TEST_F(ExactFormsSettings, RootBuildRefusesPartsItCannotWrite) {
    const struct {
        const char* name;
        RootParts root;
        uint16_t code;
    } cases[] = {
        {"non-integer coefficient", {term(0, 0, 1), {work("1.5"), num(2), num(1)}}, 3},
        {"negative radicand", {term(0, 0, 1), term(1, -2, 1)}, 3},
        {"zero denominator", {term(1, 1, 0), term(1, 2, 1)}, 3},
        {"negative denominator", {term(0, 0, 1), term(1, 2, -3)}, 3},
        {"fraction as a coefficient", {term(0, 0, 1), {fraction(1, 0, 1, 2), num(2), num(1)}}, 3},
        {"error in the first coefficient", {{work_error(17), num(1), num(1)}, term(1, 2, 1)}, 17},
        {"error in the second denominator", {term(0, 0, 1), {num(1), num(2), work_error(16)}}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BcdWorkNumber x = num(42);
        EXPECT_TRUE(is_error_value(x, number_root_build(c.root, x, 0), c.code));
    }
}

// The total length is not the sole limit: 1/1000 takes six nibbles like 999999, yet it becomes a
// decimal. The expected digits follow from pi as 3.1415926535898, so 1.5 gives 4.7123889803847 and
// not the closer 4.71238898038469. Zero stays a plain 0 and gets no pi form.
TEST(ExactForms, PiMakeFallsBackToDecimalBeyondTheLimits) {
    const struct {
        const char* name;
        BcdWorkNumber x;
        const char* value;
    } cases[] = {
        {"7 digits", num(1000000), "3141592.6535898"},
        {"zero", num(0), "0"},
        {"denominator of 4 digits", fraction(1, 0, 1, 1000), "0.0031415926535898"},
        {"non-integer", work("1.5"), "4.7123889803847"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BcdWorkNumber x = c.x;
        ASSERT_EQ(number_pi_make(x), CALC_OK);
        EXPECT_EQ(text(x), text(work(c.value)));
    }
    BcdWorkNumber x = work_error(17);
    EXPECT_TRUE(is_error_value(x, number_pi_make(x), 17));
}

// Zero is let through because number_pi_make leaves it as plain 0, so the two calls still undo
// each other. Any other number without the pi mark is replaced by the error, a plain 2 included.
// The last image of the list has the pi mark but a nibble F among its digits.
TEST(ExactForms, PiCoefficientKeepsZeroAndDestroysOtherNumbers) {
    BcdWorkNumber x = num(0);
    ASSERT_EQ(number_pi_coefficient(x), CALC_OK);
    EXPECT_EQ(text(x), text(num(0)));
    for (const BcdWorkNumber& other :
         {num(2), fraction(1, 0, 1, 2), working("00 00 00 01 00 02 01 02 00 00 B1 00"),
          working("01 F0 00 00 00 00 00 00 00 00 C1 10")}) {
        x = other;
        EXPECT_TRUE(is_error_value(x, number_pi_coefficient(x), CALC_ERR_MATH));
    }
    x = work_error(16);
    EXPECT_TRUE(is_error_value(x, number_pi_coefficient(x), 16));
}

TEST_F(ExactFormsSettings, PiConstantsFollowTheExactResultsSetting) {
    const struct {
        uint8_t exact;
        void (*write)(BcdWorkNumber&);
        const char* working;
    } cases[] = {
        {1, number_b_pi, "01 00 00 00 00 00 00 00 00 00 C0 10"},
        {0, number_b_pi, "03 14 15 92 65 35 89 80 00 00 00 10"},
        {1, number_b_two_pi, "02 00 00 00 00 00 00 00 00 00 C0 10"},
        {0, number_b_two_pi, "06 28 31 85 30 71 79 60 00 00 00 10"},
    };
    for (const auto& c : cases) {
        system_state.exact_results = c.exact;
        // The target starts as an error value, so a constant that looked at or kept part of the
        // old contents would show up.
        BcdWorkNumber x = work_error(3);
        c.write(x);
        EXPECT_EQ(text(x), text(working(c.working)));
    }
}

TEST(ExactForms, ClassificationTests) {
    // Infinity is put together by hand from its mantissa mark and exponent, with the other bytes
    // 0.
    BcdWorkNumber infinity{};
    infinity.mant[0] = WORK_INFINITY;
    infinity.exp = BCD_EXP_ONE;
    const struct {
        const char* name;
        BcdWorkNumber x;
        int cls;
        // Even and odd are not opposites: non-integers are neither, and 1E23 is an integer that
        // answers no to both. Code that needs "not even" cannot use the odd test for it.
        int32_t fraction, root, pi, integer, even, odd;
        // For the exact forms this is the exponent of their decimal value, not of the digits
        // stored: 1/2 is 0.5 and gives -1, 12pi is about 37.7 and gives 1. 5000 marks operands
        // that have no such value.
        int16_t exponent;
    } cases[] = {
        {"1/2", fraction(1, 0, 1, 2), 10, 1, 0, 0, 0, 0, 0, -1},
        {"√2/2", working("00 00 00 01 00 02 01 02 00 00 B1 00"), 11, 0, 1, 0, 0, 0, 0, -1},
        {"12pi", working("01 20 00 00 00 00 00 00 00 00 C1 10"), 12, 0, 0, 1, 0, 0, 0, 1},
        {"2pi", working("02 00 00 00 00 00 00 00 00 00 C0 10"), 12, 0, 0, 1, 0, 0, 0, 0},
        {"3", num(3), 4, 0, 0, 0, 1, 0, 1, 0},
        {"-4", num(-4), 4, 0, 0, 0, 1, 1, 0, 0},
        {"0", num(0), 4, 0, 0, 0, 1, 1, 0, 0},
        {"2.5", work("2.5"), 4, 0, 0, 0, 0, 0, 0, 0},
        {"1E22", work("1E22"), 4, 0, 0, 0, 1, 1, 0, 22},
        {"1E23 (beyond the remainder)", work("1E23"), 4, 0, 0, 0, 1, 0, 0, 23},
        {"infinity", infinity, BCD_CLASS_PLUS_INF, 0, 0, 0, 0, 0, 0, 5000},
        {"error", work_error(3), BCD_CLASS_ERROR, 0, 0, 0, 0, 0, 0, 5000},
        {"malformed fraction", working("01 20 00 00 00 00 00 00 00 00 A2 10"), 10, 1, 0, 0, 0, 0, 0,
         5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(number_b_classify(c.x), c.cls);
        EXPECT_EQ(number_b_is_fraction(c.x), c.fraction);
        EXPECT_EQ(number_b_is_root_form(c.x), c.root);
        EXPECT_EQ(number_b_is_pi_form(c.x), c.pi);
        EXPECT_EQ(number_b_is_integer(c.x), c.integer);
        EXPECT_EQ(number_b_is_even(c.x), c.even);
        EXPECT_EQ(number_b_is_odd(c.x), c.odd);
        EXPECT_EQ(number_b_exponent10(c.x), c.exponent);
        // The check reports error values alone. Infinity and the malformed fraction pass with 0,
        // and the latter even counts as a fraction, because its class comes from the mark and not
        // from its digits.
        EXPECT_EQ(number_b_check(c.x), c.cls == BCD_CLASS_ERROR ? 3 : 0);
    }
}

TEST(ExactForms, IntToDigitText) {
    const struct {
        int32_t v;
        const char* text;
    } cases[] = {{0, "0"}, {7, "7"}, {1020, "1020"}, {2147483647, "2147483647"}};
    for (const auto& c : cases) {
        // Eleven characters are exactly enough for the ten digits of 2147483647 and the closing
        // zero.
        std::array<char, 11> buffer{};
        ASSERT_EQ(int_to_digit_text(c.v, buffer), CALC_OK);
        EXPECT_STREQ(buffer.data(), c.text);
    }
    // Refused: nothing written.
    std::array<char, 11> buffer{'x', '\0'};
    EXPECT_EQ(int_to_digit_text(-1, buffer), CALC_ERR_MATH);
    // INT32_MIN has no positive counterpart in 32 bits, so it has to be refused before any change
    // of sign.
    EXPECT_EQ(int_to_digit_text(INT32_MIN, buffer), CALC_ERR_MATH);
    std::array<char, 4> small{'x', '\0'};
    // 1234 needs five characters with its closing zero, one more than there are. The x left in the
    // buffer proves that the length is checked before the first character is stored.
    EXPECT_EQ(int_to_digit_text(1234, small), CALC_ERR_MATH);
    EXPECT_STREQ(buffer.data(), "x");
    EXPECT_STREQ(small.data(), "x");
}

// Linear input turns exact results off whatever the examination words say. Otherwise they are off
// just for state 1 together with variant 2: neither state 1 with variant 1 or 3, nor variant 2 in
// state 0 or 2, has that effect.
TEST_F(ExactFormsSettings, ExactFlagFollowsInputModeAndExamination) {
    const struct {
        uint8_t linear;
        uint32_t state, variant;
        uint8_t exact;
    } cases[] = {
        {0, 0, 0, 1}, {1, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 2, 0},
        {0, 1, 1, 1}, {0, 1, 3, 1}, {0, 2, 2, 1}, {0, 0, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.linear) + " " + std::to_string(c.state) + " " +
                     std::to_string(c.variant));
        system_state.linear_input = c.linear;
        exam_state = c.state;
        exam_variant = c.variant;
        // The flag starts as the opposite of what is expected, so an update that wrote nothing
        // would fail in each row.
        system_state.exact_results = 1 - c.exact;
        number_update_exact_flag();
        EXPECT_EQ(system_state.exact_results, c.exact);
    }
    // The last row leaves the flag at 1, so the clearing has something to change.
    number_clear_exact_flag();
    EXPECT_EQ(system_state.exact_results, 0);
    manual(1);
    number_clear_manual_simp();
    EXPECT_EQ(system_state.manual_simplify, 0);
}

// The user's simplification setting is read, never written, by every operation on numbers.
TEST_F(ExactFormsSettings, OperationsLeaveTheSimplificationSettingAlone) {
    // The operands cover reducible fractions, an integer, a decimal, a root form, a pi form and an
    // error, so that the paths that refuse an operand are run as well as those that convert it.
    const BcdWorkNumber operands[] = {fraction(1, 0, 12, 18),
                                      fraction(-1, 2, 4, 6),
                                      num(3),
                                      work("0.5"),
                                      working("00 00 00 01 00 02 01 02 00 00 B1 00"),
                                      working("01 A2 00 00 00 00 00 00 00 00 C2 10"),
                                      work_error(3)};
    for (uint8_t setting : {uint8_t{0}, uint8_t{1}}) {
        manual(setting);
        for (const BcdWorkNumber& operand : operands) {
            // The operations work in place and may leave an error value in x, so x is filled again
            // before each one. Their return codes are ignored on purpose, since several of them
            // refuse some of these operands and just the setting matters here.
            BcdWorkNumber x = operand;
            number_to_decimal_form(x);
            x = operand;
            number_b_root_pi_to_decimal(x);
            x = operand;
            number_b_to_improper(x);
            x = operand;
            number_b_to_mixed(x);
            number_fraction_is_unsimplified(operand);
            // Both 2 and 3 divide 12 and 18, while 3 does not divide the 4 of 4/6, so a factor
            // that fits and one that does not are tried.
            for (long long factor : {0, 2, 3}) {
                x = operand;
                BcdWorkNumber n = num(factor);
                number_simp(n, x);
            }
            x = operand;
            number_pi_make(x);
            x = operand;
            number_pi_coefficient(x);
            RootParts r;
            // The decimal, the pi form and the error have no root parts, and r may be used only
            // after a successful read. The build runs with keep_improper on and off, because that
            // argument acts together with the very setting being watched.
            if (number_root_parts(operand, r) == CALC_OK) {
                number_root_build(r, x, 1);
                number_root_build(r, x, 0);
            }
            EXPECT_EQ(system_state.manual_simplify, setting) << text(operand);
        }
    }
}

}  // namespace

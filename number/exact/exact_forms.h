// Exact number forms: fractions (mark 0xA), root forms c1·√r1/d1 + c2·√r2/d2 (mark 0xB) and
// multiples of pi (mark 0xC), kept in the tens digit of a working number's exponent word by the
// form-B operations. Here: the unpacked records, the readers and builders of the three
// encodings with their length limits and their fall-back to decimal, the classification tests,
// the pi constants, the exact-results and manual-simplification settings, the conversions to
// plain decimal (ops 51 and 69), and the fraction shapes (improper, mixed) with the Simp step.
// Not here: the arithmetic on exact forms (exact_ops.h) and the integer functions
// (exact_integer.h).
//
// All numbers are working numbers in form B, changed in place. A 16-bit result is 0 or a
// CalcErrorCode, and on a code the number named as the result holds that error value. An
// error operand is passed on unchanged; nothing here turns an error into a valid number.
// Every reader checks the digits it reads (exact forms also arrive from memory files) and
// answers error 3 on a malformed form.
#pragma once

#include <cstdint>
#include <span>

#include "number/number_forms.h"

// An unpacked fraction: sign·(integer + numerator/denominator). Each part is a plain working
// number; an error met while reading lands in the integer part.
struct FractionParts {
    int32_t sign;  // +1 or -1
    BcdWorkNumber integer;
    BcdWorkNumber numerator;
    BcdWorkNumber denominator;
};
static_assert(sizeof(FractionParts) == 40);

// One term coefficient·√radicand/denominator of a root form, each a plain working number;
// the term's sign is its coefficient's.
struct RootTerm {
    BcdWorkNumber coefficient;
    BcdWorkNumber radicand;
    BcdWorkNumber denominator;
};
static_assert(sizeof(RootTerm) == 36);

// A root form unpacked: the value is first + second.
struct RootParts {
    RootTerm first;
    RootTerm second;
};
static_assert(sizeof(RootParts) == 72);

// Classes answered by number_b_classify beside those of bcd_classify.
enum ExactClass : int {
    EXACT_CLASS_FRACTION = 10,
    EXACT_CLASS_ROOT = 11,
    EXACT_CLASS_PI = 12,
};

// --- Tests (none changes x) -----------------------------------------------------------------

// The class of bcd_classify, or 10, 11, 12 for a finite fraction, root form or pi form.
int number_b_classify(const BcdWorkNumber& x);
// x's error code, or 0.
uint16_t number_b_check(const BcdWorkNumber& x);
// 1 when x is a fraction, a root form or a pi form respectively, else 0.
int32_t number_b_is_fraction(const BcdWorkNumber& x);
int32_t number_b_is_root_form(const BcdWorkNumber& x);
int32_t number_b_is_pi_form(const BcdWorkNumber& x);
// 1 when x is a finite plain decimal with no fraction digits; every exact form gives 0.
int32_t number_b_is_integer(const BcdWorkNumber& x);
// 1 for an integer whose remainder modulo 2 is 0 (even) or not 0 (odd); 0 for anything else
// and for integers too large for the remainder (1E23 or more).
int32_t number_b_is_even(const BcdWorkNumber& x);
int32_t number_b_is_odd(const BcdWorkNumber& x);
// The decimal exponent of x's plain-decimal value (number_exponent10); 5000 for an error or
// an exact form that does not convert.
int16_t number_b_exponent10(const BcdWorkNumber& x);

// --- Fractions --------------------------------------------------------------------------------

// Reads a fraction, or a plain integer as sign, |x|, 0, 1. Anything else gives error 3 in the
// integer part and as the result; an error x is passed on there. Malformed digit strings (no
// separator, an empty group, a nibble that is no digit, a zero denominator): error 3.
uint16_t number_fraction_parts(const BcdWorkNumber& x, FractionParts& parts);
// As number_fraction_parts, then out3 = integer part, numerator, denominator, the first two
// negated for a negative x. On an error out3[0] holds the error and the others are 0. x may
// be one of out3.
uint16_t number_fraction_split(const BcdWorkNumber& x, std::span<BcdWorkNumber, 3> out3);
// Writes x from parts: integer part, numerator and denominator non-negative integers, the sign
// separate. Neither reduces nor mixes. A zero numerator gives the plain signed integer part; a
// fraction longer than 10 nibbles gives the plain decimal sign·(numerator/denominator +
// integer). An error part is passed on; a zero denominator, a part that is not a non-negative
// plain integer: error 3. x may be one of the parts.
uint16_t number_fraction_build(const FractionParts& parts, BcdWorkNumber& x);

// --- Root forms -------------------------------------------------------------------------------

// Reads a root form into its two terms; a fraction or an integer as by
// number_fraction_to_root_parts. Anything else gives error 3 in the first coefficient; an
// error x is passed on there. A term with a nibble that is no digit or a zero denominator:
// error 3.
uint16_t number_root_parts(const BcdWorkNumber& x, RootParts& root);
// A fraction or an integer as the terms (0, 0, 1) and (signed improper numerator, 1,
// denominator), the radicand 0 when that numerator is 0. Anything else: error 3.
uint16_t number_fraction_to_root_parts(const BcdWorkNumber& x, RootParts& root);
// x = coefficient·√radicand/denominator in plain decimal. x may be one of the term's numbers.
uint16_t root_term_value(BcdWorkNumber& x, const RootTerm& term);
// Writes x from terms in normal form (square-free radicands, reduced coefficient and
// denominator, smaller radicand first). A rational value (no irrational term) becomes a
// fraction or an integer, made mixed and reduced unless both manual simplification and
// keep_improper (0 or 1) are on. A coefficient or denominator beyond 2 digits or a radicand
// beyond 3 digits gives the plain decimal sum of the terms. An error part is passed on; a part
// that is not a plain integer, a negative radicand, a denominator below 1: error 3.
uint16_t number_root_build(const RootParts& root, BcdWorkNumber& x, int32_t keep_improper);

// --- Pi forms ---------------------------------------------------------------------------------

// A pi form becomes its coefficient (a fraction, or a plain integer). Zero stays; anything
// else is destroyed: error 3.
uint16_t number_pi_coefficient(BcdWorkNumber& x);
// A coefficient (a fraction with a denominator of at most 3 digits, or a non-zero integer of
// at most 6 digits) becomes coefficient·π; anything else becomes the plain decimal
// x·3.1415926535898. Returns 0 or the code of that multiplication.
uint16_t number_pi_make(BcdWorkNumber& x);
// x = π and x = 2π: pi forms while exact results are on, else 3.1415926535898 and
// 6.2831853071796.
void number_b_pi(BcdWorkNumber& x);
void number_b_two_pi(BcdWorkNumber& x);

// --- Conversions to plain decimal -------------------------------------------------------------

// Op 51: any exact form in x becomes plain decimal (rounded to 15 digits); plain numbers,
// non-finite kinds and errors are left. Returns 0, or the error code now held in x (a malformed
// exact form gives 3).
uint16_t number_to_decimal_form(BcdWorkNumber& x);
// Op 69: root and pi forms become plain decimal; fractions and everything else are left.
uint16_t number_b_root_pi_to_decimal(BcdWorkNumber& x);

// --- Digit text -------------------------------------------------------------------------------

// Writes the decimal digits of v, most significant first, and a terminator (0 gives "0").
// A negative v, or a text too short for the digits and the terminator: 3, nothing written.
uint16_t int_to_digit_text(int32_t v, std::span<char> text);

// --- Settings ---------------------------------------------------------------------------------

// The exact-results setting (SystemState byte 98) brought up to date: 0 in linear input mode
// (byte 83 not 0) or in examination mode with variant 2, else 1.
void number_update_exact_flag();
// Exact results off (byte 98 = 0); an application's hook.
void number_clear_exact_flag();
// Automatic simplification (byte 96 = 0); the clean-up hook an application installs for the
// moment it is left. No calculation calls it.
void number_clear_manual_simp();

// --- Fraction shapes and the Simp step ----------------------------------------------------------

// Set to 1 when Simp leaves a fraction in lowest terms; its callers clear it before a Simp
// and read it afterwards. Calculator thread only.
extern int32_t simp_lowest_terms_flag;

// A fraction becomes improper (integer part folded into the numerator; a result longer than
// 10 nibbles is the plain decimal value). Anything else is left.
uint16_t number_b_to_improper(BcdWorkNumber& x);
// A fraction becomes mixed and reduced (a whole number becomes the plain integer, a result
// longer than 10 nibbles the plain decimal value). Anything else is left.
uint16_t number_b_to_mixed(BcdWorkNumber& x);
// The Simp step on the fraction x with the factor n (0: the smallest common factor is
// searched); n receives the factor used (1 when none was found). Does nothing while manual
// simplification is off. Errors, each leaving the error in x and 0 in n: x not a fraction 62,
// n not an integer 64, n outside 0..9999 16, n not a common factor 49.
uint16_t number_simp(BcdWorkNumber& n, BcdWorkNumber& x);
// Numerator and denominator divided by n; 49 (parts unchanged) when either quotient is not an
// integer. Sets simp_lowest_terms_flag when the quotients have no common factor.
uint16_t fraction_parts_divide(const BcdWorkNumber& n, FractionParts& parts);
// 1 when x is a fraction whose integer part, numerator or denominator changes when it is made
// mixed and reduced; 0 for anything else, an unreadable fraction included.
int32_t number_fraction_is_unsimplified(const BcdWorkNumber& x);

// Small services on working numbers: the logical operators, signum, the remainder core,
// decimal exponents and scaling, conversion to binary integers, error values and small
// constants, the round-off tail rule, the decimal text parser, the debug text, and the
// extended-form steps of multi-step computations that round only once at their end.
//
// Unless stated otherwise an operation works in place on its working number and returns 0 or
// the error code now held in it; an error operand comes back unchanged with its code. Other
// non-finite kinds (infinity, UNDEF, TRUE, FALSE) that reach an arithmetic operation give
// error 3, as in the checked arithmetic.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "number/calc_value.h"
#include "number/core/bcd_core.h"
#include "number/number_forms.h"

// Op 43: x becomes 1 when its exponent word is 0, else 0. An error is left as it is.
void number_not(BcdWorkNumber& x);
// Op 41: r becomes 1 when both exponent words are non-zero, else 0. An error in r is
// returned; an error in s is copied into r.
uint16_t number_and(BcdWorkNumber& r, const BcdWorkNumber& s);
// Op 42: r becomes 0 when both are zero, else 1. Errors as number_and.
uint16_t number_or(BcdWorkNumber& r, const BcdWorkNumber& s);
// Op 68: r becomes 1 when exactly one of them is non-zero, else 0. Errors as number_and.
uint16_t number_xor(BcdWorkNumber& r, const BcdWorkNumber& s);

// Op 28: a non-zero x becomes 1 or -1 with its sign; 0 stays 0.
uint16_t number_signum(BcdWorkNumber& x);

// The remainder of x by m, truncating, with the sign of x, into x. m = 0: error 3; x or m not
// an integer: error 64; |x| or |m| of 1E23 or more: error 16. x = 0 stays 0.
uint16_t number_rmdr_core(const BcdWorkNumber& m, BcdWorkNumber& x);

// The decimal exponent e of x = d.ddd x 10^e; 0 for zero; 5000 for an error value or any
// other kind that is not a finite number.
int16_t number_exponent10(const BcdWorkNumber& x);
// x becomes its decimal exponent as a number (1234 gives 3, 0.05 gives -2); 0 stays 0.
uint16_t number_exponent_as_number(BcdWorkNumber& x);
// x = x * 10^n. 0 stays 0; n above 1998: error 3; n below -1998: x becomes 0. Otherwise only
// the exponent moves: beyond 10^999 x becomes an infinity, below 10^-999 zero (no error code;
// the conversion to the stored form reports the overflow).
uint16_t number_scale10(BcdWorkNumber& x, int16_t n);

// The integer part of x (towards zero) as a 16-bit integer. x above 32767 or below -32768
// (tested before the integer part is taken), or not a finite number: 16, out not written. An
// error value returns its code. x is never changed.
[[nodiscard]] uint16_t number_to_int16(const BcdWorkNumber& x, int16_t& out);
// The same with the bounds 2147483647 and -2147483648.
[[nodiscard]] uint16_t number_to_int32(const BcdWorkNumber& x, int32_t& out);

// x becomes the error value of code (byte 0 0xF0, exponent word the code); returns code.
uint16_t number_make_error(uint16_t code, BcdWorkNumber& x);
// x becomes n for n from 0 to 10; above 10: error 16.
uint16_t number_from_small_int(BcdWorkNumber& x, uint16_t n);
// The same as a stored number.
BcdNumber number_stored_small_int(uint16_t n);

// Op 44, the round-off tail rule: last four mantissa digits 0000-0009 are cleared, 9991-9999
// are cleared with one unit carried into d10 (2.99999999999999 gives 3). A carry beyond
// 10^999 gives error 3. Kinds other than a finite number are left alone.
uint16_t number_clean_tail(BcdWorkNumber& x);

// Parses decimal text into x. The text ends at the end of the view or at a 0 byte, whichever
// comes first; nothing beyond is read.
//
// Accepted: optional signs ('-', '+', or the two-byte signs 0xEC 0xEB minus and 0xEC 0xEA
// plus; several minus signs do not cancel), digits with at most one '.', then optionally 'E'
// or 'e', optional signs and at least one exponent digit. Blanks and line feeds are ignored
// anywhere. 'E' with no mantissa digit before it reads as 1E (E-2 gives 1E-2). A '0' before
// any significant digit followed by the bytes 0xE4 0x04 ends the text with the value 0.
// Mantissa digits beyond the fifteenth significant one are dropped without rounding.
//
// Results: zero for a zero mantissa or an exponent below -999; error 3 for an exponent above
// 999 and for anything else (an empty text, a byte that belongs to no number, a misplaced sign
// or point, an exponent mark without digits). Returns 0 or 3; x holds the value or error 3.
uint16_t number_from_text(std::string_view text, BcdWorkNumber& x);
// The same as a stored number (error 3 for a text that is no number).
BcdNumber number_stored_from_text(std::string_view text);
// Any 32-bit integer as a stored number. The layers above take their numbers from these two (the
// graph records' gnum_text and gnum_int, the calculus workers' cn_from_text and cn_from_int).
BcdNumber number_stored_from_int(int32_t n);
// A stored number as a value: the number in the first half, the second half (an imaginary part)
// zero. Every layer makes its real values of a number with it (the calculus workers' cv_of and
// the matrix workers' mat_number_value are its short names).
CalcValue number_value_of(const BcdNumber& n);

constexpr int NUMBER_DEBUG_TEXT_LENGTH = 22;

// Writes a 22-character text of x and a terminator: "+1.23450000000000E+002" for a plain
// number, "ERROR", "UNDEF", "TRUE", "FALSE", "INFINITY" or "-INFINITY" padded with blanks,
// and the raw digit string of an exact form. Returns 3 for an error value, else 0.
uint16_t number_debug_text(std::span<char, NUMBER_DEBUG_TEXT_LENGTH + 1> buffer,
                           const BcdWorkNumber& x);

// Texts for the number formatter. Each ends its result with a 0 byte, cutting it short when
// the buffer is too small; an empty buffer is left alone. A text ends at a 0 byte or at the
// end of its view.
void number_text_copy(std::string_view text, std::span<char> buffer);
// Appends text to the terminated text in the buffer (a buffer with no terminator counts as
// full and is terminated at its last byte).
void number_text_append(std::string_view text, std::span<char> buffer);
// Writes width - length(text) characters '0' (none when that is below 1), then the text.
void number_text_zero_pad(int width, std::span<char> buffer, std::string_view text);

// Extended-form steps. acc receives the result; an error in acc is returned, an error in the
// other operand is copied into acc; nothing is rounded. A result that leaves the finite range
// (an overflow, a zero divisor) stays in acc as the core made it and returns 0: the caller
// rounds, packs and classifies once at the end.
uint16_t number_ext_add(const BcdExtNumber& s, BcdExtNumber& acc);
// acc + s; a sum that cancels the first thirteen digit positions of the larger operand is 0.
uint16_t number_ext_add_alt(const BcdExtNumber& s, BcdExtNumber& acc);
uint16_t number_ext_mul(const BcdExtNumber& s, BcdExtNumber& acc);
uint16_t number_ext_sub(BcdExtNumber& acc, const BcdExtNumber& s);
uint16_t number_ext_sub_alt(BcdExtNumber& acc, const BcdExtNumber& s);
uint16_t number_ext_div(BcdExtNumber& acc, const BcdExtNumber& s);
// Square root; a negative acc gives error 17.
uint16_t number_ext_sqrt(BcdExtNumber& acc);
// acc * 10^n; 0 stays 0; n above 1998: error 3; n below -1998: acc becomes 0.
uint16_t number_ext_scale10(BcdExtNumber& acc, int16_t n);

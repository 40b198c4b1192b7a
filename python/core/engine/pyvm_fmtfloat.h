// Float formatting: a double as text in the e, f or g format (upper or lower case) with a
// precision and an optional sign character, in a 32-byte buffer (at most 31 characters). It
// works by repeated multiplication with powers of ten, so its last digits can differ from a
// correctly rounded conversion; these digits are the interpreter's printed output. When the
// precision asked for does not fit, it is shortened, and f turns into e.
#pragma once

#include <cstdint>

constexpr uint32_t PYVM_FLOAT_BUF = 32;

// Writes the text of value into buf (NUL-terminated) and returns its length. format: 'e', 'f',
// 'g', 'E', 'F' or 'G'; a negative precision means 6; sign: 0, '+' or ' ' (written for
// values that are not negative).
int pyvm_format_float(char* buf, char format, int precision, double value, char sign);

// The text str() and repr() give a float, in the layout of the g format with 16 significant
// digits: the fewest digits, at most 16, that read back as the same double (8.55, not
// 8.550000000000001; 61.72800000000001, not 61.728), else the value correctly rounded to 16
// digits. The digits come from the C library's correctly rounded conversion, not from the
// multiplication above, whose 16th digit is often off by one (41.0 would print as
// 41.00000000000001, 69.13199999999999 as 69.132).
int pyvm_format_float_repr(char* buf, double value);

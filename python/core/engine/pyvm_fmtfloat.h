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

// The text str() and repr() give a float: the g form with 16 significant digits, or with 15 when
// those read back as the same double. The 16th digit of a decimal like 8.55 only shows the
// binary representation's error (8.550000000000001), which a user typing 8.55 never asked for.
int pyvm_format_float_repr(char* buf, double value);

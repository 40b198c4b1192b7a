// Number literal parsing: the integer parser (bases 2 to 36 with the 0x, 0o and 0b prefixes)
// and the decimal parser (floats, imaginary and complex numbers, infinities and NaN). The parser
// uses them for number tokens, the int, float and complex constructors for strings and the
// compiled-file loader for number constants.
//
// Failures raise ValueError; when the caller passes the lexer the exception becomes a
// SyntaxError at the current token's line (with a traceback entry of the lexer's source name).
// Allocation failures raise MemoryError. Calculator thread only.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

struct PyVmLexer;

// An int object (a small int when the value fits 31 bits, else a big int). Base 0: from the
// prefix, else 10. Leading and trailing whitespace and one sign are accepted.
// ValueError "int() arg 2 must be >= 2 and <= 36" for another base outside 2..36; ValueError
// "invalid syntax for integer with base %d: " and the quoted text from the first digit on.
PyVmObj pyvm_parse_int(const char* text, uint32_t len, uint32_t base, const PyVmLexer* lexer);
// The prefix characters consumed (0 or 2); base 0 becomes the prefix's base or 10.
uint32_t pyvm_parse_int_base(const char* text, uint32_t len, uint32_t* base);
// A float, or a complex number when the text ends in j (allow_imag) or complex is forced.
// ValueError "invalid syntax for number".
PyVmObj pyvm_parse_number(const char* text, uint32_t len, bool allow_imag, bool force_complex,
                          const PyVmLexer* lexer);
// Raises exc; with a lexer its type becomes SyntaxError first and a traceback entry (the
// lexer's source name, the current token's line, no block name) is added.
[[noreturn]] void pyvm_parse_raise_num_error(const PyVmLexer* lexer, PyVmObj exc);

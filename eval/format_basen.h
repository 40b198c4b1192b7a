// The Base-N text of a number: binary, octal, decimal or hexadecimal digits of a two's-complement
// integer, written whenever the Base-N mode is on (fmt_value_text and fmt_value_text_mode come
// here) or for one text in another base (options 1 to 4). Not here: reading Base-N literals
// (eval_literals.h) and the bit conversions themselves (value_basen.h).
#pragma once

#include <cstdint>
#include <span>

#include "value/value.h"
#include "value/value_basen.h"

// Base-N mode values: the largest digit of the base.
constexpr int FMT_BASE_BINARY = 1;
constexpr int FMT_BASE_OCTAL = 7;
constexpr int FMT_BASE_DECIMAL = 9;
constexpr int FMT_BASE_HEX = 15;

// Options of fmt_value_text that pick the base of one text in Base-N mode.
constexpr int FMT_OPTION_BASE_DECIMAL = 1;
constexpr int FMT_OPTION_BASE_HEX = 2;
constexpr int FMT_OPTION_BASE_BINARY = 3;
constexpr int FMT_OPTION_BASE_OCTAL = 4;

// The text of value in the base of option (1 to 4), else of mode (the Base-N mode byte):
// binary 16 digits (-32768..32767), octal 11 and hexadecimal 8 digits (the signed 32-bit
// range), leading zeros kept, negative numbers in two's complement; decimal up to 10 digits
// with 0x87 before a negative number. Hexadecimal digits 10-15 are the calculator's Base-N
// letters 0x1A-0x1F. A value outside the range of its base, or no real number, gives
// "MaERROR" and 1; an error value gives "ERROR" and 1; else 0.
int fmt_value_basen(int option, const CalcValue& value, std::span<char> out, int mode);

// Digits from bits (least significant first, VALUE_BITS_MAX entries): binary the low 16 bits,
// octal all 32 in 11 digits (the first from the top two bits), hexadecimal 8 digits. Each
// returns 1 (and writes nothing) when an entry it reads is neither 0 nor 1, else 0.
int fmt_basen_bin(std::span<char> out, std::span<const uint8_t, VALUE_BITS_MAX> bits);
int fmt_basen_oct(std::span<char> out, std::span<const uint8_t, VALUE_BITS_MAX> bits);
int fmt_basen_hex(std::span<char> out, std::span<const uint8_t, VALUE_BITS_MAX> bits);

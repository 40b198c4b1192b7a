// Expression texts of the 3D graph: the parts of a multi-part text, joined by the one-byte
// separator 0xF6, and the letter change of the surfaces of revolution. A text is a calculator
// text (base/calc_string.h); the trail byte of a two-byte character is never taken for a
// separator. Pure text work; any thread.
#pragma once

#include <cstdint>

inline constexpr uint8_t G3D_SEPARATOR = 0xF6;
inline constexpr uint8_t G3D_CHAR_X = 0x58;
inline constexpr uint8_t G3D_CHAR_S = 0x53;

// Number of separators of a text (0 for none).
int graph3d_text_count_separators(const uint8_t* text);
// Puts a zero byte on the first separator, if any; answers text.
uint8_t* graph3d_text_cut_at_separator(uint8_t* text);
// Points parts[0..2] at the starts of the first three parts (what follows the first and the
// second separator); with cut the two separators passed become zero bytes. False (parts left)
// when the text has fewer than two separators.
bool graph3d_text_split3(uint8_t* text, uint8_t** parts, bool cut);
// Points parts[0..3] at the starts of the first four parts; false when the text has fewer than
// three separators. The text is not changed.
bool graph3d_text_split4(const uint8_t* text, const uint8_t** parts);
// Every one-byte X (0x58) becomes S (0x53); two-byte characters are stepped over whole.
void graph3d_text_x_to_s(uint8_t* text);
// The part starting at part, cut at the next separator, copied into out (room bytes, at least
// 1; cut to fit at a whole character).
void graph3d_text_copy_part(const uint8_t* part, uint8_t* out, int32_t room);

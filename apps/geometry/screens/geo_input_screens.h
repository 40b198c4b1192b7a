// The small screens and popups with which the Geometry application asks for a value or shows
// help, and the indicators the main loop draws each turn: the status-line prompt of the mode,
// the cursor picture, the tool icon at the top right, Key Help, the text and function entry,
// the sides of a regular polygon, the number format of a measurement, the translation vector,
// the picture store and the fade of a background picture. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/screens/geo_app.h"

// The prompt of the mode in the status line.
void geo_mode_prompt(const GeoModeState& mode);
// The 24 x 24 cursor picture of the mode at the cursor.
void geo_draw_cursor(const GeoModeState& mode);
void geo_draw_tool_icon_for_mode(const GeoModeState& mode);
// The 48 x 42 icon of the key at (336, 0); nothing for key 0 or a key without a picture.
void geo_draw_tool_icon(int32_t icon_key);
// An icon at (x, y) (nothing when y < 0, y > 150 or x > 336), inverted when asked, with its line
// along the right edge and the row above.
void geo_draw_icon_at(int32_t icon_key, int32_t x, int32_t y, int inverted);
// The icon key of the mode (0 for none).
int32_t geo_tool_icon_key(const GeoModeState& mode);
// Whether the key has a picture.
bool geo_tool_icon_exists(int32_t icon_key);

void geo_key_help();
// kind 0 function f(x), 1 text, 2 and 3 label; buffer of length bytes: 1 taken, 0 left.
int geo_text_input(int kind, uint8_t* buffer, int32_t length, int32_t start);
// Whether the text and function entry of the kind takes the character (a digit, a letter or one
// of the kind's characters).
bool geo_text_key_allowed(KeyCode key, int kind);
// 3..12, or 0 when left.
int32_t geo_ask_sides();
// 1 when a format was set.
int geo_number_format_popup();
// The choice (1-12) of a number format: Norm 1, 2 (kept as rows 0, 1) are 1, 2; Fix 0..9 are
// 3..12; anything else 1.
int32_t geo_number_format_choice(int32_t fix, int32_t value);
// 0 done, 254 left.
int geo_translation_screen();
// true when a picture file was written.
bool geo_store_picture();
void geo_fade_popup();

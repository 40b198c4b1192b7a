// The title of a strip line of a notebook document: edited in place on the strip's box, at most
// 16 display columns, stored into the strip line. The strip's application itself is opened by
// the editor loop (EXE on the line), not here. Calculator thread only.
#pragma once

#include <cstdint>

// Display columns a strip title may take.
constexpr int32_t NOTEBOOK_STRIP_TITLE_COLUMNS = 16;
// Bytes of the title buffer (16 columns of two-byte characters).
constexpr int32_t NOTEBOOK_STRIP_TITLE_BYTES = 32;

// Draws the title as 16 columns of display text at x 12, content row y, black over the strip's
// white, and places the blinking cursor at the column of byte offset cursor. Answers the cursor,
// stepped back onto the last character when it would stand behind the 16th column in a cursor
// shape other than the insert bar.
int32_t notebook_strip_title_draw(int32_t cursor, const uint8_t* title, int32_t y);

// Edits the current line's strip title from the first key: a character starts an empty title
// (and is typed), LEFT opens the title with the cursor at its end, RIGHT at its start; PASTE
// does nothing. EXE stores the title and answers 0; EXIT answers 0 without storing; QUIT answers
// its key without storing; UP, DOWN, the page keys, SETUP and function-key commands below 30000
// store the title and answer the key for the editor loop.
int32_t notebook_strip_title_edit(int is_character, int32_t key);

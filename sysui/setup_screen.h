// The SETUP screen: the settings that matter to the calling application, one per line with its
// current value, changed with the function keys of the line under the cursor. A setting is a
// byte of the settings record (SETUP item n is byte n); every choice is written at once.
//
// Not here: the defaults of the settings (the settings reset), the graph records that a change
// makes stale (storage/graph/: a change discards the work records), the colour popup. Content
// coordinates. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"
#include "sysui/messages.h"

// Results of the screen.
constexpr int SETUP_DONE = 0;   // EXE, or an application without items
constexpr int SETUP_QUIT = -1;  // QUIT
constexpr int SETUP_EXIT = -2;  // EXIT

// Runs the SETUP screen for the application folder (such as "@GRAPH", any case). *changed is 1
// when any setting was changed, else 0. SETUP_DONE, SETUP_EXIT or SETUP_QUIT; SETUP_DONE at
// once, without drawing, for a folder not in the table or one without items.
int setup_app_screen(const char* folder, int* changed);

// The items of a folder in display order into out (at least 64 bytes); their count, 0 for a
// folder without items, -1 for a folder not in the table.
int32_t setup_items_of(const char* folder, uint8_t* out);

// Draws seven lines from list position first (1-based), the cursor on position cursor.
void setup_list_draw(const uint8_t* items, int32_t count, int32_t first, int32_t cursor);

// The value text of an item as the list shows it, in the code page of the current message
// language (a Chinese value is GB text); empty for an item without a value text.
void setup_value_record(int32_t item, MessageText* out);
// The same text without its code page (at most 31 bytes and the terminator).
void setup_value_text(int32_t item, uint8_t* out);

// The number popup: messages title and line2 on lines 1 and 2, the prompt right-aligned to x 270
// on row 96, at most two digits typed after it in low..high. The number, -1 for EXIT or -2 for
// QUIT.
int setup_number_input(int32_t title, int32_t line2, int32_t prompt, int32_t low, int32_t high);

// The picture-number popup: "Select", "Picture Memory", a blank line, the prompt at column 2 of
// line 4 and a number 1..20 typed on text line 5 from column 17. The number, -1 for EXIT or -2
// for QUIT.
int setup_number_input_small(const uint8_t* prompt);

// Offers the V-Window stored with the picture file at path (a 16-bit storage path): -1 at once
// when the file does not open or holds no V-Window; else asks whether to load it, and F1 takes
// it into the V-Window (0, or -1 when that fails); EXIT, F6 and QUIT answer -1.
int setup_background_info(const FlsChar* path);

// The strip host's screen store: the screen and the popup save areas a notebook strip keeps
// across a settings snapshot of its user interface (memfile_snapshot with this keeping).
//
// Calculator thread.
#pragma once

#include <cstdint>

// Keeps the display memory and the five popup save areas in the store: copied there when the
// first data word of the document's current strip is 0 (a new strip), else each exchanged with
// its place in the store (the word counts as 1 when it cannot be read).
void app_strip_screen_keep();
// The stored display memory (VRAM_BYTES) and the stored popup save area of a level (0: the
// full-colour area, 1 to 4: the packed areas), as the last keep left them.
const uint8_t* app_strip_kept_screen();
const uint8_t* app_strip_kept_popup_area(int level);

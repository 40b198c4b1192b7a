// The Financial application: its entry from the application table and its two menu pages,
// which start the calculation screens (fin_calcs.h). Calculator thread only.
#pragma once

#include <cstdint>

// The menu pages' background in the table of built-in pictures (capture_draw_picture_by_index);
// the application manager installs the picture.
constexpr int32_t FIN_MENU_PICTURE = 7;

// The entry as the application table calls it (started flag, option number). Takes the graph
// work areas, sets the complex mode to Real and a plain display format, deletes a stale
// depreciation schedule, then shows page 1 over its background picture in full-colour mode. Never
// returns by itself: MENU leaves through the restart point inside the key wait.
void fin_app_entry(int mode, uint16_t option);

// One menu page each: runs one calculation (after fin_mem_init; error box 4 when that fails) or
// turns the page (page becomes 1 or 2), then returns so that the entry redraws.
void fin_page1_loop(int& page);
void fin_page2_loop(int& page);

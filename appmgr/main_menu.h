// The main menu: the grid of application icons (four columns, three rows at a time) with its
// cursor, the digit and letter keys printed on the cells, scrolling, the launch of the choice and
// the way back to the application it was opened over; and the translation between application
// keys (positions naming an application whatever its place) and the real keys that select it.
//
// It does not own the table (app_table.h), the launcher's record and its jumps (launcher.h), the
// icon pictures (app_icons.h) or the key wait and status bar it uses (sysui). Calculator thread.
#pragma once

#include <cstdint>

#include "appmgr/launcher.h"

// Grid geometry (screen coordinates of Vram).
constexpr int32_t MENU_COLUMNS = 4;
constexpr int32_t MENU_VISIBLE_ROWS = 3;
constexpr int32_t MENU_VISIBLE_CELLS = MENU_COLUMNS * MENU_VISIBLE_ROWS;
constexpr int32_t MENU_CELL_WIDTH = 92;
constexpr int32_t MENU_CELL_HEIGHT = 64;
constexpr int32_t MENU_GRID_Y = 24;
constexpr int32_t MENU_NAME_OFFSET_Y = 45;  // the name's top below the cell's top
constexpr int32_t MENU_BADGE_X = 71;        // position badge inside the cell
constexpr int32_t MENU_BADGE_Y = 7;
constexpr int32_t MENU_BADGE_SIZE = 14;
constexpr int32_t MENU_BADGE_COUNT = 35;  // "1".."9", "A".."Z"
constexpr int32_t MENU_SCROLL_X = 368;
constexpr int32_t MENU_HEADER_TEXT_Y = 5;

constexpr int32_t MENU_MSG_TITLE = 1690;  // "MAIN MENU"
constexpr uint16_t MENU_TITLE_COLOUR = 0x8C51;
constexpr uint16_t MENU_NAME_COLOUR = 0x8C51;
constexpr uint16_t MENU_HALO_COLOUR = 0xBF5F;

// The menu's part of the launcher state; kept across openings so that the cursor and the
// scrolled position come back as they were.
struct MainMenuState {
    uint16_t first_row;    // first visible grid row
    uint16_t last_drawn;   // table index drawn as selected last
    AppPosition previous;  // selection before the last cursor move
    uint8_t full_redraw;   // 1: the next draw redraws everything
};
extern MainMenuState main_menu_state;
// First row and last drawn cell 0, no previous selection, no redraw request (launcher reset).
void app_menu_state_reset();

// Runs the menu until it returns to the application it was opened over (a launch does not
// return). Called by app_menu_run only.
int app_main_menu();
// Draws the menu for entries 0..last: everything with full non-zero (or a pending request),
// otherwise only the newly and previously selected cells and the scroll indicator.
void app_menu_draw(int32_t last, int full);
// Draws the badge picture of the header at the top left (16 x 22 at (0, 0)).
void app_menu_badge_draw();
// Draws cell 0..11 of the visible grid with the entry of the table index: its icon (normal when
// normal is 1, else selected), position badge and name.
void app_menu_cell_draw(int32_t cell, int32_t index, int normal);

// Application keys: row 15 columns 1..14 and row 14 columns 1..11.
constexpr int32_t MENU_APP_KEY_ROW_A = 15;
constexpr int32_t MENU_APP_KEY_ROW_B = 14;
constexpr int MENU_TRANSLATE_TO_REAL = 0;  // application key -> the key selecting it
constexpr int MENU_TRANSLATE_TO_APP = 1;   // real key -> application key
// Rewrites (column, row) by the mode for the current model and switches; answers the
// needs-ALPHA value (0 or 1) of the record found, or -1 (position unchanged) when none matches
// or the SHIFT/ALPHA state is SHIFT.
int app_menu_translate_key(int32_t* column, int32_t* row, int mode);

// The application keys one by one: the folder name and position of entry index (from 0);
// false past the last.
bool app_menu_app_key(int index, const char** folder_name, int32_t* column, int32_t* row);

// The grid position (0..34) a character code selects in the menu (a lower-case letter as its
// capital), or -1.
int app_menu_char_position(int32_t code);
// The cursor after a cursor key (30018, 30020, 30021, 30023) from selection, entries 0..last.
int32_t app_menu_cursor_move(int32_t selection, int32_t last, int32_t key);

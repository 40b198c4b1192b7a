// The SHIFT/ALPHA state icon of the main menu's header, which the status bar also draws while
// the main menu shows (status_show_menu_state_icon). The three pictures are generated at build
// time by tools/icongen (our own drawing code) into menu_state_icon_data.cpp of the build tree:
// RGB565, high byte first as in Vram, rows of exactly their width.
#pragma once

#include <cstdint>

enum MenuStatePicture : int { MENU_STATE_NONE = 0, MENU_STATE_SHIFT = 1, MENU_STATE_ALPHA = 2 };

// The icon's place in the header (from the top row) and its side.
constexpr int32_t MENU_STATE_ICON_X = 16;
constexpr int32_t MENU_STATE_ICON_SIZE = 22;
constexpr int32_t MENU_STATE_PICTURE_BYTES = MENU_STATE_ICON_SIZE * MENU_STATE_ICON_SIZE * 2;

extern const uint8_t menu_state_pictures[3][MENU_STATE_PICTURE_BYTES];

// Draws the picture of the SHIFT/ALPHA state (system_state.shift_state) into Vram at
// (MENU_STATE_ICON_X, 0): SHIFT, ALPHA (locked or not) or neither; lower-case ALPHA shows none.
void menu_state_icon_draw();

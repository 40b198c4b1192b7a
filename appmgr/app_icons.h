// Pictures of the main menu, generated at build time by tools/icongen (our own drawing code)
// into app_icon_data.cpp of the build tree: the two icons of every application, the header, the
// scroll indicators and the position badges (the SHIFT/ALPHA state icons are
// sysui/menu_state_icon.h). Every picture is
// RGB565, high byte first as in Vram, rows of exactly its width. This header only declares them.
#pragma once

#include <cstdint>

struct AppIconPair {
    const char* folder_name;  // launcher name; "@SIMCALC" has a pair of its own
    const uint8_t* normal;    // 92 x 64
    const uint8_t* selected;  // 92 x 64
};
extern const AppIconPair app_icon_pairs[];
extern const int app_icon_pair_count;

constexpr int MENU_PICTURE_BYTES(int width, int height) {
    return width * height * 2;
}

enum MenuScrollPicture : int { MENU_SCROLL_UP = 0, MENU_SCROLL_BOTH = 1, MENU_SCROLL_DOWN = 2 };

extern const uint8_t menu_header_picture[MENU_PICTURE_BYTES(384, 24)];
extern const uint8_t menu_corner_picture[MENU_PICTURE_BYTES(16, 22)];
extern const uint8_t menu_scroll_pictures[3][MENU_PICTURE_BYTES(16, 192)];
// [0] normal, [1] selected; badge i shows "1".."9" for 0..8 and "A".."Z" for 9..34.
extern const uint8_t menu_badge_pictures[2][35][MENU_PICTURE_BYTES(14, 14)];

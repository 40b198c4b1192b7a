// The Geometry application's pictures: the 48 x 42 tool and mode icons, the 24 x 24 cursor
// pictures. Each is drawn by this module's own code into a 4-bit picture (two pixels a byte,
// ColorCodes) the first time it is asked for. Calculator thread only.
#pragma once

#include <cstdint>

constexpr int32_t GEO_ICON_WIDTH = 48;
constexpr int32_t GEO_ICON_HEIGHT = 42;
constexpr int32_t GEO_CURSOR_SIZE = 24;

// The picture of an icon key (view tools 132-138, drawing tools 101-113, shapes 120, 121, 126,
// 127, 129, constructions 140-147, transforms 150-155, the mode keys 1-10, 12, 13, 15-17, 22-25,
// 27); null for a key without one.
const uint8_t* geo_icon_picture(int32_t key);

enum GeoCursorPicture : int {
    GEO_CURSOR_DEFAULT = 0,
    GEO_CURSOR_PAN_HELD = 1,
    GEO_CURSOR_GRASP = 2,
};
// The 24 x 24 cursor picture; colour code 7 (white) is its transparent colour.
const uint8_t* geo_cursor_picture(int kind);

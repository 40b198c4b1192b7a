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

// The icon keys of the tools and views, as the menus show them beside an entry.
enum GeoIconKey : int16_t {
    GEO_ICON_NONE = 0,
    GEO_ICON_POINT = 101,
    GEO_ICON_LINE = 102,
    GEO_ICON_SEGMENT = 103,
    GEO_ICON_VECTOR = 104,
    GEO_ICON_CIRCLE = 105,
    GEO_ICON_ARC = 108,
    GEO_ICON_POLYGON = 109,
    GEO_ICON_FUNCTION = 110,
    GEO_ICON_RAY = 111,
    GEO_ICON_SEMICIRCLE = 113,
    GEO_ICON_TRIANGLE = 120,
    GEO_ICON_ISOSCELES = 121,
    GEO_ICON_RECTANGLE = 126,
    GEO_ICON_SQUARE = 127,
    GEO_ICON_REGULAR_NGON = 129,
    GEO_ICON_PAN = 132,
    GEO_ICON_GRASP = 133,
    GEO_ICON_SCROLL = 134,
    GEO_ICON_ZOOM_BOX = 135,
    GEO_ICON_ZOOM_IN = 136,
    GEO_ICON_ZOOM_OUT = 137,
    GEO_ICON_ZOOM_FIT = 138,
    GEO_ICON_PERP_BISECTOR = 140,
    GEO_ICON_PERPENDICULAR = 141,
    GEO_ICON_MIDPOINT = 142,
    GEO_ICON_INTERSECTION = 143,
    GEO_ICON_ANGLE_BISECTOR = 144,
    GEO_ICON_PARALLEL = 145,
    GEO_ICON_TANGENT = 146,
    GEO_ICON_ATTACHED_ANGLE = 147,
    GEO_ICON_REFLECTION = 150,
    GEO_ICON_TRANSLATION = 151,
    GEO_ICON_TRANSLATE_VECTOR = 152,
    GEO_ICON_ROTATION = 153,
    GEO_ICON_DILATION = 154,
    GEO_ICON_SYMMETRY = 155,
};

enum GeoCursorPicture : int {
    GEO_CURSOR_DEFAULT = 0,
    GEO_CURSOR_PAN_HELD = 1,
    GEO_CURSOR_GRASP = 2,
};
// The 24 x 24 cursor picture; colour code 7 (white) is its transparent colour.
const uint8_t* geo_cursor_picture(int kind);
// The picture Select Figure shows in the status bar's icon place: a closed figure with its
// corners, in the icon place's size and layout (BUSY_ICON_SIZE square, yellow transparent).
const uint8_t* geo_select_figure_picture();

// The small pictures of the template shapes (a line through a box, a shaded plane, a sphere with
// its equator, a cylinder, a cone) that the template chooser and the template editors show.
// Content coordinates; calculator thread only.
#pragma once

#include <cstdint>

constexpr int32_t G3D_SHAPE_PICTURE_WIDTH = 74;
constexpr int32_t G3D_SHAPE_PICTURE_HEIGHT = 44;

// The picture of a shape (Graph3dShape: 1 line .. 5 cone; any other number leaves the white box)
// with its top-left corner at (x, y).
void graph3d_template_picture_draw(int32_t x, int32_t y, int shape);

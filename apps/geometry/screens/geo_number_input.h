// The number popups of the Geometry application (the rotation angle, the dilation factor, the
// grid space): a popup of three lines over content rows 33-129 with its title, an optional second
// line and a label before the input line, which evaluates what is typed. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/kernel/geo_records.h"

// title, second (a Geometry message, or -1 for none) and label: Geometry messages; the label
// ends before x 198 on pixel row 96, the line starts at column 12 of text line 5. first 1 starts
// the line empty, 0 opens it again on the text typed before. 0 with the value; nonzero when left
// with EXIT or QUIT.
int geo_number_popup(int32_t title, int32_t second, int32_t label, int first, GeoNum* value);

// The measure category: which list of measurements the measurement box offers for the current
// selection, from the selection's kind (and, for two points, the transform between them). The
// category step also gives a new selection its kind's remembered choice. Calculator thread only.
#pragma once

#include <cstdint>

struct GeometryAppState;
class GeometrySelection;

enum GeoMeasureCategory : int32_t {
    GEO_CATEGORY_NONE = 0,
    GEO_CATEGORY_SEGMENT = 1,
    GEO_CATEGORY_LINE = 2,
    GEO_CATEGORY_CIRCLE = 3,
    GEO_CATEGORY_ELLIPSE = 4,
    GEO_CATEGORY_POINT = 5,
    GEO_CATEGORY_FUNCTION = 6,
    GEO_CATEGORY_TWO_POINTS = 7,
    GEO_CATEGORY_ROTATION_IMAGE = 9,
    GEO_CATEGORY_DILATION_IMAGE = 10,
    GEO_CATEGORY_POINT_AND_LINEAR = 11,
    GEO_CATEGORY_POINT_AND_CURVE = 12,
    GEO_CATEGORY_TWO_SEGMENTS = 13,
    GEO_CATEGORY_SEGMENTS_SHARING_AN_END = 14,
    GEO_CATEGORY_TWO_LINES = 15,
    GEO_CATEGORY_LINE_AND_CIRCLE = 16,  // also two circles
    GEO_CATEGORY_POLYGON = 17,
    GEO_CATEGORY_MEASUREMENT = 18,
    GEO_CATEGORY_EXPRESSION = 19,
    GEO_CATEGORY_ANNOTATION = 20,
    GEO_CATEGORY_VECTOR = 21,
    GEO_CATEGORY_LINE_AND_CONIC = 22,
};

// The category of a selection (0 for none); the selection's type becomes its kind's choice, two
// segments sharing an end point stop folding their angle, and two points not related by a
// rotation or dilation measure their distance.
int32_t geo_measure_category_of(GeometrySelection* selection);
// The state's category from its document's current selection.
void geo_measure_category_update(GeometryAppState& state);

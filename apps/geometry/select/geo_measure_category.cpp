/*
 * Sorts the current selection into the category that picks its list of measurements, and settles
 * on the way which measurement is current. The selection's own choice is applied first and its
 * kind is mapped to a category afterwards, so the special cases can still replace that measurement
 * or unfold an angle. The result is stored in the application state as a plain number, which stays
 * as it is until the update runs again.
 */
#include "apps/geometry/select/geo_measure_category.h"

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/model/transforms.h"
#include "apps/geometry/select/geo_selection_kinds.h"

namespace {

int32_t two_points_category(PointAndPointGeometrySelection& s) {
    const gobject* t = s.transform();
    const int32_t id = t != nullptr ? t->class_id() : 0;
    // A half turn does not count as a rotation image: it falls through to the plain two-point
    // case, whose list has no rotation angle.
    if (id == GEO_CLASS_ROTATION && static_cast<const gcentral_transform*>(t)->half_turn == 0) {
        // The rotation list has no dilation factor, so a choice carried over from a dilation
        // becomes the length; a rotation angle stays selected.
        if (s.measurement_type == GEO_TYPE_DILATION_FACTOR) s.select_measurement(GEO_TYPE_LENGTH);
        return GEO_CATEGORY_ROTATION_IMAGE;
    }
    if (id == GEO_CLASS_DILATATION) {
        if (s.measurement_type == GEO_TYPE_ROTATION_ANGLE) s.select_measurement(GEO_TYPE_LENGTH);
        return GEO_CATEGORY_DILATION_IMAGE;
    }
    // The length is forced whatever was chosen before, being the one entry of the two-point list.
    s.select_measurement(GEO_TYPE_LENGTH);
    return GEO_CATEGORY_TWO_POINTS;
}

}  // namespace

int32_t geo_measure_category_of(GeometrySelection* selection) {
    if (selection == nullptr) return GEO_CATEGORY_NONE;
    // This has to precede the switch: run later, it could bring back a choice that the two-point
    // case has just replaced.
    selection->select_measurement(selection->choice());
    switch (selection->kind()) {
        case GEO_SELECTION_SEGMENT:
            return GEO_CATEGORY_SEGMENT;
        case GEO_SELECTION_VECTOR:
            return GEO_CATEGORY_VECTOR;
        case GEO_SELECTION_LINE:
            return GEO_CATEGORY_LINE;
        case GEO_SELECTION_CIRCLE:
            return GEO_CATEGORY_CIRCLE;
        case GEO_SELECTION_ELLIPSE:
            return GEO_CATEGORY_ELLIPSE;
        case GEO_SELECTION_POLYGON:
            return GEO_CATEGORY_POLYGON;
        case GEO_SELECTION_POINT:
            return GEO_CATEGORY_POINT;
        case GEO_SELECTION_FUNCTION:
            return GEO_CATEGORY_FUNCTION;
        case GEO_SELECTION_POINT_AND_LINEAR:
            return GEO_CATEGORY_POINT_AND_LINEAR;
        case GEO_SELECTION_LINE_AND_CIRCLE:
        case GEO_SELECTION_CIRCLE_AND_CIRCLE:
            return GEO_CATEGORY_LINE_AND_CIRCLE;
        case GEO_SELECTION_LINE_AND_LINE:
            return GEO_CATEGORY_TWO_LINES;
        case GEO_SELECTION_SEGMENT_AND_SEGMENT: {
            auto* s = dynamic_cast<SegmentAndSegmentGeometrySelection*>(selection);
            // A failed cast is treated like segments without a common end, and the fold setting is
            // then left alone.
            if (s == nullptr || s->common_end() == nullptr) return GEO_CATEGORY_TWO_SEGMENTS;
            s->fold = 0;
            return GEO_CATEGORY_SEGMENTS_SHARING_AN_END;
        }
        case GEO_SELECTION_POINT_AND_POINT: {
            auto* s = dynamic_cast<PointAndPointGeometrySelection*>(selection);
            return s != nullptr ? two_points_category(*s) : GEO_CATEGORY_TWO_POINTS;
        }
        case GEO_SELECTION_POINT_AND_CURVE:
            return GEO_CATEGORY_POINT_AND_CURVE;
        case GEO_SELECTION_MEASUREMENT:
            return GEO_CATEGORY_MEASUREMENT;
        case GEO_SELECTION_EXPRESSION:
            return GEO_CATEGORY_EXPRESSION;
        case GEO_SELECTION_ANNOTATION:
            return GEO_CATEGORY_ANNOTATION;
        case GEO_SELECTION_LINE_AND_CONIC:
            return GEO_CATEGORY_LINE_AND_CONIC;
        default:
            return GEO_CATEGORY_NONE;
    }
}

void geo_measure_category_update(GeometryAppState& state) {
    // Without a document the selection is null, so the state gets category 0 and keeps no old
    // value.
    GeometrySelection* s = state.document != nullptr ? state.document->selection : nullptr;
    state.measure_category = geo_measure_category_of(s);
}

// Which kind of selection describes the selected objects: by their number and their classes
// (the lower class id of a pair decides first), with the polygon search for sides and points
// that close a figure.
#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/geo_selector.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/select/geo_selection_kinds.h"

namespace {

// Arcs count as circles here, so CircleGeometrySelection must tell them apart itself, which it
// does by scaling with the arc's share of the full circle.
bool is_circle(int32_t id) {
    return id == GEO_CLASS_ARC || id == GEO_CLASS_BASIC_CIRCLE || id == GEO_CLASS_CIRCLE;
}
bool is_ellipse(int32_t id) {
    return id == GEO_CLASS_ELLIPSE || id == GEO_CLASS_ELLIPSE3POINTS;
}
// Segments, rays and vectors.
bool is_bounded_linear(int32_t id) {
    return id == GEO_CLASS_SEGMENT || id == GEO_CLASS_HALF_LINE || id == GEO_CLASS_VECTOR;
}
// The infinite line is kept out of is_bounded_linear because two_objects gives it a branch of its
// own, reached on a different side of the class order.
bool is_linear(int32_t id) {
    return id == GEO_CLASS_LINE || is_bounded_linear(id);
}
bool is_graph(int32_t id) {
    return id == GEO_CLASS_FUNCTION || id == GEO_CLASS_POINT_PLOT;
}

// A polygon closed by the selected objects (sides first, then points), in the document's style;
// null when they close none.
gpolygon* found_polygon(GeometryObjectSelector& selector, GeometryDocument& document) {
    // A polygon returned here belongs to no document yet, so the caller must pass it to a
    // PolygonGeometrySelection built with found = true, which then owns it.
    gpolygon* polygon = geo_polygon_from_selection(*selector.objects);
    if (polygon != nullptr) geo_doc_apply_style(document, polygon);
    return polygon;
}

// The figure list serves only the catch-all; the other kinds keep the object itself.
GeometrySelection* one_object(gobject* a, ZRList* figures) {
    const int32_t id = a->class_id();
    if (is_circle(id)) return new CircleGeometrySelection(a);
    if (is_ellipse(id)) return new EllipseGeometrySelection(a);
    switch (id) {
        case GEO_CLASS_LINE:
        case GEO_CLASS_HALF_LINE:
            return new LineGeometrySelection(a);
        case GEO_CLASS_POINT:
            return new PointGeometrySelection(a);
        case GEO_CLASS_POLYGON:
            // With found left at its default false, the selection only names this polygon and the
            // document goes on owning it.
            return new PolygonGeometrySelection(a, 0);
        case GEO_CLASS_SEGMENT:
            return new SegmentGeometrySelection(a);
        case GEO_CLASS_VECTOR:
            return new VectorGeometrySelection(a);
        case GEO_CLASS_EXPRESSION:
            return new ExpressionGeometrySelection(a);
        case GEO_CLASS_FUNCTION:
            return new FunctionGeometrySelection(a);
        case GEO_CLASS_POINT_PLOT:
            return new PointPlotGeometrySelection(a);
        case GEO_CLASS_MEASUREMENT:
            return new MeasurementGeometrySelection(a);
        case GEO_CLASS_ANNOTATION:
            return new AnnotationGeometrySelection(a);
        default:
            return new MultipleEntityGeometrySelection(figures);
    }
}

GeometrySelection* two_objects(gobject* a, gobject* b, GeometryObjectSelector& selector,
                               GeometryDocument& document) {
    // Sorting by class id means each mixed pair needs one branch, whichever object was selected
    // first. On equal ids a stays low, so the selector's order is kept. The branches below rely on
    // the numeric order of the class ids: renumbering a class can send a pair to the catch-all.
    gobject* low = b->class_id() < a->class_id() ? b : a;
    gobject* high = low == a ? b : a;
    const int32_t l = low->class_id();
    const int32_t h = high->class_id();
    ZRList* figures = &document.model.figures;
    // This must come before the circle branch, which would also accept the arc. An arc and a
    // segment joining its ends can close a figure; when nothing is closed, the pair goes on to be
    // measured as circle and circle or line and circle.
    if (l == GEO_CLASS_ARC &&
        (h == GEO_CLASS_ARC || h == GEO_CLASS_SEGMENT || h == GEO_CLASS_VECTOR)) {
        if (gpolygon* polygon = found_polygon(selector, document)) {
            return new PolygonGeometrySelection(polygon, 0, true);
        }
    }
    if (is_circle(l)) {
        if (is_circle(h)) return new CircleAndCircleGeometrySelection(low, high);
        if (h == GEO_CLASS_LINE || is_bounded_linear(h)) {
            // The arguments are swapped because the kind expects the linear object first, while
            // the circle has the lower class id. The other (high, low) calls put the point or the
            // line first for the same reason.
            return new LineAndCircleGeometrySelection(high, low);
        }
        if (h == GEO_CLASS_POINT) return new PointAndLinearGeometrySelection(high, low);
    } else if (is_ellipse(l)) {
        if (is_linear(h)) return new LineAndConicGeometrySelection(high, low);
        if (h == GEO_CLASS_POINT) return new PointAndCurveGeometrySelection(high, low);
    } else if (l == GEO_CLASS_LINE) {
        if (is_linear(h)) {
            auto* s = new LineAndLineGeometrySelection(low, high);
            // The constructor leaves fold at 0, so it is set here to bring angles into 0 to 90
            // degrees: lines meeting at 120 degrees then read 60.
            if (s != nullptr) s->fold = 1;
            return s;
        }
        if (h == GEO_CLASS_POINT) return new PointAndLinearGeometrySelection(high, low);
    } else if (l == GEO_CLASS_POINT) {
        if (h == GEO_CLASS_POINT) return new PointAndPointGeometrySelection(low, high);
        if (is_bounded_linear(h)) return new PointAndLinearGeometrySelection(low, high);
        if (is_graph(h)) return new PointAndCurveGeometrySelection(low, high);
    } else if (is_bounded_linear(l)) {
        // Only the higher class is tested, so the lower object may be any bounded linear class
        // whose id does not exceed the segment's.
        if (h == GEO_CLASS_SEGMENT) {
            auto* s = new SegmentAndSegmentGeometrySelection(low, high);
            if (s != nullptr) s->fold = 1;
            return s;
        }
        if (h == GEO_CLASS_HALF_LINE || h == GEO_CLASS_VECTOR) {
            auto* s = new LineAndLineGeometrySelection(low, high);
            if (s != nullptr) s->fold = 1;
            return s;
        }
    }
    // Pairs that enter a branch above but match none of its inner tests also end here, for example
    // a circle with an ellipse.
    return new MultipleEntityGeometrySelection(figures);
}

bool has_shown_polygon(gob_list& figures) {
    // first and next keep their place in the list itself, so don't call this from inside another
    // walk of the same list.
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        if (o->class_id() == GEO_CLASS_POLYGON && o->shown() && o->is_defined()) return true;
    }
    return false;
}

// The kind of the selected objects, not yet given its document.
GeometrySelection* kind_of_selected(GeometryObjectSelector& selector, GeometryDocument& document) {
    gobject* a = nullptr;
    gobject* b = nullptr;
    const int32_t n = geo_selected_objects(selector, a, b);
    ZRList* figures = &document.model.figures;
    if (n == 0) {
        // With nothing selected, one defined and visible polygon is enough to offer the polygons
        // of the figure; otherwise there is no selection at all.
        if (!has_shown_polygon(document.model.figures)) return nullptr;
        return new MultiPolygonGeometrySelection(figures);
    }
    if (n == 1) return one_object(a, figures);
    if (n == 2) return two_objects(a, b, selector, document);
    // From here on at least three objects are selected, and only a and b are looked at. This test
    // precedes the search because the sides selected along with an existing polygon could
    // otherwise close a second one.
    if (a->class_id() == GEO_CLASS_POLYGON && b->class_id() != GEO_CLASS_POLYGON) {
        return new PolygonGeometrySelection(a, 1);
    }
    if (gpolygon* polygon = found_polygon(selector, document)) {
        return new PolygonGeometrySelection(polygon, 0, true);
    }
    return new MultipleEntityGeometrySelection(figures);
}

}  // namespace

GeometrySelection* geo_selection_build(GeometryObjectSelector& selector,
                                       GeometryDocument& document) {
    GeometrySelection* made = kind_of_selected(selector, document);
    // The constructors take no document, so it is attached here for all kinds at once. Without it,
    // angles would be in degrees and error boxes would not be shown.
    if (made != nullptr) made->model = &document;
    return made;
}

// Each case must agree with the number the class returns from kind(), and a new kind needs a case
// here to be readable. The objects start out null, and fold stays 0 in the two-line kinds.
GeometrySelection* geo_selection_make(int32_t kind) {
    switch (kind) {
        case GEO_SELECTION_SEGMENT:
            return new SegmentGeometrySelection;
        case GEO_SELECTION_VECTOR:
            return new VectorGeometrySelection;
        case GEO_SELECTION_LINE:
            return new LineGeometrySelection;
        case GEO_SELECTION_CIRCLE:
            return new CircleGeometrySelection;
        case GEO_SELECTION_ELLIPSE:
            return new EllipseGeometrySelection;
        case GEO_SELECTION_POLYGON:
            return new PolygonGeometrySelection;
        case GEO_SELECTION_POINT:
            return new PointGeometrySelection;
        case GEO_SELECTION_FUNCTION:
            return new FunctionGeometrySelection;
        case GEO_SELECTION_POINT_PLOT:
            return new PointPlotGeometrySelection;
        case GEO_SELECTION_POINT_AND_LINEAR:
            return new PointAndLinearGeometrySelection;
        case GEO_SELECTION_LINE_AND_CIRCLE:
            return new LineAndCircleGeometrySelection;
        case GEO_SELECTION_CIRCLE_AND_CIRCLE:
            return new CircleAndCircleGeometrySelection;
        case GEO_SELECTION_LINE_AND_LINE:
            return new LineAndLineGeometrySelection;
        case GEO_SELECTION_SEGMENT_AND_SEGMENT:
            return new SegmentAndSegmentGeometrySelection;
        case GEO_SELECTION_POINT_AND_POINT:
            return new PointAndPointGeometrySelection;
        case GEO_SELECTION_POINT_AND_CURVE:
            return new PointAndCurveGeometrySelection;
        case GEO_SELECTION_POLYGONS:
            return new MultiPolygonGeometrySelection;
        case GEO_SELECTION_MEASUREMENT:
            return new MeasurementGeometrySelection;
        case GEO_SELECTION_EXPRESSION:
            return new ExpressionGeometrySelection;
        case GEO_SELECTION_ANNOTATION:
            return new AnnotationGeometrySelection;
        case GEO_SELECTION_LINE_AND_CONIC:
            return new LineAndConicGeometrySelection;
        // The catch-all's kind 0 also lands here, so callers must handle null.
        default:
            return nullptr;
    }
}

GeoSelectionServices geo_selection_services() {
    // Designated initializers must follow the order in which the struct declares its members.
    return GeoSelectionServices{.builder = geo_selection_build, .maker = geo_selection_make};
}

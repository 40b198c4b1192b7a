/*
 * Answers pick and selection queries by walking the document's figure list once per call, in list
 * order. pick_top and pick_pair narrow the shown objects by a hit test and by the class bit from
 * mask_bit; pick_top then settles rivals through prefers, while pick_pair builds its one or two
 * results through add_candidate. The two free functions at the end go by the selected state
 * instead and ignore the pick mask. The list's next takes no position from the caller, so a loop
 * body must not start another walk of the same list.
 */
#include "apps/geometry/document/geo_selector.h"

#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/gob_list.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/measurement.h"

namespace {

// The mask bit that admits a class (0 for the classes no bit admits).
int32_t mask_bit(int32_t class_id) {
    switch (class_id) {
        case GEO_CLASS_POINT:
            return GEO_PICK_POINTS;
        case GEO_CLASS_LINE:
        case GEO_CLASS_HALF_LINE:
            return GEO_PICK_LINES;
        case GEO_CLASS_SEGMENT:
            return GEO_PICK_SEGMENTS;
        case GEO_CLASS_ARC:
        case GEO_CLASS_BASIC_CIRCLE:
        case GEO_CLASS_CIRCLE:
            return GEO_PICK_CIRCLES;
        case GEO_CLASS_ELLIPSE:
        case GEO_CLASS_ELLIPSE3POINTS:
        case GEO_CLASS_FUNCTION:
        case GEO_CLASS_POINT_PLOT:
            return GEO_PICK_CURVES;
        case GEO_CLASS_VECTOR:
            return GEO_PICK_VECTORS;
        case GEO_CLASS_MEASUREMENT:
        case GEO_CLASS_ANNOTATION:
            return GEO_PICK_LABELS;
        case GEO_CLASS_EXPRESSION:
            return GEO_PICK_EXPRESSIONS;
        default:
            return 0;
    }
}

bool is_circle(int32_t id) {
    return id == GEO_CLASS_ARC || id == GEO_CLASS_BASIC_CIRCLE || id == GEO_CLASS_CIRCLE;
}
bool is_ellipse(int32_t id) {
    return id == GEO_CLASS_ELLIPSE || id == GEO_CLASS_ELLIPSE3POINTS;
}
bool is_graph(int32_t id) {
    return id == GEO_CLASS_FUNCTION || id == GEO_CLASS_POINT_PLOT;
}
bool is_linear(int32_t id) {
    return id == GEO_CLASS_LINE || id == GEO_CLASS_HALF_LINE || id == GEO_CLASS_SEGMENT ||
           id == GEO_CLASS_VECTOR;
}

// Whether the second object may join the first in a pair.
bool pairs_with(int32_t first, int32_t second) {
    // The rule gives the same answer with the two classes swapped, so list order does not decide
    // whether two objects can pair. Two ellipses do not pair, nor do a circle and a graph; a point
    // or a label as first gives false.
    if (is_circle(first)) return is_circle(second) || is_linear(second);
    if (is_ellipse(first) || is_graph(first)) return is_linear(second);
    if (is_linear(first)) {
        return is_circle(second) || is_ellipse(second) || is_linear(second) || is_graph(second);
    }
    return false;
}

}  // namespace

bool geo_segment_midpoint_in(const gobject* object, const GeoBox& box) {
    // The class is tested before the cast because static_cast does not check the type at run time.
    if (object == nullptr || object->class_id() != GEO_CLASS_SEGMENT) return false;
    const auto* segment = static_cast<const gsegment*>(object);
    return geo_box_contains_point(box, segment->midpoint()) != 0;
}

GeometryObjectSelector* GeometryObjectSelector::create(GeometryDocument& document) {
    auto* selector = new GeometryObjectSelector;
    if (selector == nullptr) return nullptr;
    selector->objects = &document.model.figures;
    selector->pick_mask = document.pick_mask;
    selector->references = 1;
    return selector;
}

// Counts of 1 and 0 both end in delete, so an object whose count never rose above 0 is freed by
// one call.
void GeometryObjectSelector::release(GeometryObjectSelector* selector) {
    if (selector == nullptr) return;
    if (selector->references < 2) {
        delete selector;
    } else {
        --selector->references;
    }
}

bool GeometryObjectSelector::accepts(const gobject* object) const {
    const int32_t bit = mask_bit(object->class_id());
    return bit != 0 && (pick_mask & bit) != 0;
}

bool GeometryObjectSelector::prefers(const gobject* candidate, const gobject* best,
                                     const GeoBox& box) const {
    if (best == nullptr) return true;
    // This test comes before the next one, so of two points under the box the earlier in the list
    // stays.
    if (best->class_id() == GEO_CLASS_POINT) return false;
    if (candidate->class_id() == GEO_CLASS_POINT) return true;
    // A later segment that passes also replaces an earlier one that passed, so the last such
    // segment wins unless a point or an angle measurement follows.
    if (geo_segment_midpoint_in(candidate, box)) return true;
    if (candidate->class_id() == GEO_CLASS_MEASUREMENT) {
        return const_cast<gmeasurement*>(static_cast<const gmeasurement*>(candidate))
            ->has_angle_arc();
    }
    return false;
}

gobject* GeometryObjectSelector::pick_top(const GeoBox& box) {
    gobject* best = nullptr;
    // With a line, a segment whose midpoint is in the box and a circle, in that order, best goes
    // from the line to the segment and stays there, since a circle has no preference of its own.
    for (gobject* o = objects->first(); o != nullptr; o = objects->next()) {
        if (!o->shown() || !o->is_defined() || o->meets_rect(box) == 0 || !accepts(o)) continue;
        if (prefers(o, best, box)) best = o;
    }
    return best;
}

void GeometryObjectSelector::add_candidate(gobject* object, int& count, gobject*& first,
                                           gobject*& second, const GeoBox& box) const {
    if (count == 0) {
        first = object;
        count = 1;
        return;
    }
    // With two objects found, later ones are ignored; the caller's walk goes on only because a
    // point may still turn up.
    if (count != 1) return;
    // Without the pair bit the count stays at 1, and a segment picked near its middle takes the
    // place of the object found before it.
    if ((pick_mask & GEO_PICK_PAIRS) == 0) {
        if (geo_segment_midpoint_in(object, box)) first = object;
        return;
    }
    // An object that cannot pair is passed over and first is kept. For an ellipse, a circle and a
    // line in that order, the result is the ellipse and the line.
    if (pairs_with(first->class_id(), object->class_id())) {
        second = object;
        count = 2;
    }
}

int GeometryObjectSelector::pick_pair(const GeoBox& box, gobject*& first, gobject*& second) {
    first = nullptr;
    second = nullptr;
    int count = 0;
    for (gobject* o = objects->first(); o != nullptr; o = objects->next()) {
        if (!o->shown() || o->meets_rect(box) == 0) continue;
        const int32_t id = o->class_id();
        if (id == GEO_CLASS_POINT) {
            if ((pick_mask & GEO_PICK_POINTS) == 0) continue;
            // A point ends the walk and discards candidates already gathered, so a circle found
            // earlier is dropped from first. With the points bit off, points are skipped above and
            // never block a pair.
            first = o;
            second = nullptr;
            return GEO_PICKED_POINT;
        }
        if (!is_circle(id) && !is_ellipse(id) && !is_graph(id) && !is_linear(id)) continue;
        if ((pick_mask & mask_bit(id)) == 0) continue;
        add_candidate(o, count, first, second, box);
    }
    if (count == 1) return GEO_PICKED_ONE;
    if (count == 2) return GEO_PICKED_TWO;
    return GEO_PICKED_NOTHING;
}

GeometrySelection* GeometryObjectSelector::make_selection(GeometryDocument& document) {
    const GeoSelectionBuilder builder = document.selection_services.builder;
    // The builder is optional, so callers must be ready for null.
    return builder != nullptr ? builder(*this, document) : nullptr;
}

int32_t geo_selected_objects(GeometryObjectSelector& selector, gobject*& first, gobject*& second) {
    first = nullptr;
    second = nullptr;
    int32_t n = 0;
    for (gobject* o = selector.objects->first(); o != nullptr; o = selector.objects->next()) {
        if (!o->shown() || !o->is_selected()) continue;
        ++n;
        // The count goes on past 2, so callers can tell an exact pair from a larger selection.
        if (n == 1) {
            first = o;
        } else if (n == 2) {
            second = o;
        } else if (o->class_id() == GEO_CLASS_POLYGON) {
            // For a segment, a point and a polygon P in list order, P replaces the segment as
            // first and the point stays second; a further polygon Q then replaces the point as
            // second.
            if (first != nullptr && first->class_id() == GEO_CLASS_POLYGON) {
                second = o;
            } else {
                first = o;
            }
        }
    }
    return n;
}

int32_t geo_selected_numeric_pair(GeometryObjectSelector& selector, gobject*& first,
                                  gobject*& second) {
    first = nullptr;
    second = nullptr;
    int32_t n = 0;
    for (gobject* o = selector.objects->first(); o != nullptr; o = selector.objects->next()) {
        if (!o->shown() || !o->is_selected() || !o->is_numeric()) continue;
        // Objects beyond the second are only counted, so unlike geo_selected_objects no later
        // object displaces the first two.
        ++n;
        if (n == 1) first = o;
        if (n == 2) second = o;
    }
    return n;
}

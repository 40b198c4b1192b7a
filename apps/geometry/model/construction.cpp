/*
 * Runs a figure's constructions in list order and supplies the side and offset arithmetic that
 * turns a relation into a locus. A side of -1 or 1 picks between the two configurations of a
 * relation, and the offset functions take that side from the caller instead of measuring it again.
 * When the output's radius is still unknown, the free offset and the radius sign are used
 * together, as the constant and the coefficient of that radius.
 */
#include "apps/geometry/model/construction.h"

#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"

using namespace geo_ops;

construction_list::~construction_list() {
    clear();
}

void construction_list::recompute() {
    for (Cell* c = first_cell(); c != nullptr; c = next_cell(c)) {
        auto* k = static_cast<construction*>(c->data);
        // Validity is tested just before each step, so an output invalidated earlier in the pass
        // already counts for the constructions that read it.
        if (k->inputs_valid()) {
            k->compute();
        } else {
            k->invalidate();
        }
    }
}

void construction_list::attach_all() {
    for (Cell* c = first_cell(); c != nullptr; c = next_cell(c)) {
        static_cast<construction*>(c->data)->attach();
    }
}

void construction_list::set_freedom_all() {
    for (Cell* c = first_cell(); c != nullptr; c = next_cell(c)) {
        static_cast<construction*>(c->data)->set_freedom();
    }
}

void construction_list::clear() {
    while (!empty()) {
        auto* k = static_cast<construction*>(first_cell()->data);
        // The cell is unlinked before its construction is deleted, so the list never holds a
        // dangling pointer; the loop also relies on this removal to end.
        remove_cell(k);
        delete k;
    }
}

// The object must not be null, and anything that is not a point must be able to answer circle().
GeoCircle geo_object_circle(const gobject* object) {
    if (object->geom_kind() == GEO_KIND_POINT) {
        const GeoPoint p = object->point();
        return GeoCircle{p.x, p.y, GEO_ZERO};
    }
    return object->circle();
}

bool geo_circle_or_point(const gobject* object) {
    return object != nullptr && geo_is_circle_or_point(object->geom_kind());
}

bool geo_line_like(const gobject* object) {
    return object != nullptr && geo_is_line_kind(object->geom_kind());
}

// The distance is held against each radius, not their sum: radii 3 and 4 at distance 5 give 1
// although the circles cross, while distance 3.5 gives 0.
int geo_circles_apart(const GeoCircle& a, const GeoCircle& b) {
    const GeoNum d = geo_vec_length(geo_vec_sub(geo_circle_centre(b), geo_circle_centre(a)));
    if (d < a.r) return 0;
    if (d < b.r) return 0;
    return 1;
}

int relation_side(const edge* relation) {
    const gobject* v1 = relation->first;
    const gobject* v2 = relation->second;
    if (v1 == nullptr || v2 == nullptr) return -1;
    if (geo_circle_or_point(v1) && geo_line_like(v2)) {
        // A value of exactly zero, a point on the line, falls to side -1.
        return is_negative(geo_line_eval(v1->point(), v2->line())) ? 1 : -1;
    }
    if (geo_line_like(v1) && geo_circle_or_point(v2)) {
        return is_negative(geo_line_eval(v2->point(), v1->line())) ? 1 : -1;
    }
    if (geo_circle_or_point(v1) && geo_circle_or_point(v2)) {
        return geo_circles_apart(geo_object_circle(v1), geo_object_circle(v2)) == 1 ? -1 : 1;
    }
    if (geo_line_like(v1) && geo_line_like(v2)) {
        return is_negative(geo_line_line_distance(v1->line(), v2->line())) ? 1 : -1;
    }
    return -1;
}

GeoNum relation_offset(const edge* relation, int side) {
    const gobject* v1 = relation->first;
    const gobject* v2 = relation->second;
    if (v1 == nullptr || v2 == nullptr) return GEO_ZERO;
    const int32_t kind = relation->class_id();
    const GeoNum v = relation->relation_value();
    if (geo_circle_or_point(v1) && geo_circle_or_point(v2)) {
        const GeoNum r1 = geo_object_circle(v1).r;
        const GeoNum r2 = geo_object_circle(v2).r;
        switch (kind) {
            case GEO_CLASS_INCIDENCE:
                return v1->geom_kind() == GEO_KIND_CIRCLE ? r1 : r2;
            case GEO_CLASS_TANGENCY:
                return side <= 0 ? abs(r1 + r2) : abs(r2 - r1);
            case GEO_CLASS_DISTANCE:
                // With radii 2 and 5 and value 1, side -1 gives 7 + 1 = 8 and side 1 gives 3 - 1 =
                // 2.
                return side <= 0 ? abs(r1 + r2) + v : abs(r2 - r1) - v;
            default:
                return GEO_ZERO;
        }
    }
    if ((geo_circle_or_point(v1) && geo_line_like(v2)) ||
        (geo_line_like(v1) && geo_circle_or_point(v2))) {
        const GeoNum r = geo_object_circle(geo_circle_or_point(v1) ? v1 : v2).r;
        if (kind == GEO_CLASS_TANGENCY || kind == GEO_CLASS_DISTANCE) {
            const GeoNum offset = kind == GEO_CLASS_TANGENCY ? r : r + v;
            return side > 0 ? -offset : offset;
        }
        return v;
    }
    if (geo_line_like(v1) && geo_line_like(v2)) return side > 0 ? -v : v;
    return GEO_ZERO;
}

namespace {

bool proper_circle(const gobject* object) {
    return object->class_id() == GEO_CLASS_CIRCLE || object->class_id() == GEO_CLASS_ARC;
}

}  // namespace

// With input radius 5 and value 1, side -1 gives 6 and side 1 gives 4; with the matching radius
// sign the centre distance is 6 + R or 4 - R.
GeoNum relation_offset_free(const gobject*, const edge* relation, const gobject* input, int side) {
    const GeoNum v = relation->relation_value();
    if (geo_circle_or_point(input)) {
        if (proper_circle(input)) return geo_object_circle(input).r + (side >= 0 ? -v : v);
        return v;
    }
    if (geo_line_like(input)) return v;
    return GEO_ZERO;
}

int relation_radius_sign(const edge* relation, const gobject* output, int side) {
    const gobject* input = relation->other_vertex(output);
    if (input != nullptr && input->geom_kind() == GEO_KIND_CIRCLE) {
        if (proper_circle(input)) return side <= 0 ? 1 : -1;
        // Zero drops the output's radius from the distance, leaving the free offset alone.
        return 0;
    }
    return proper_circle(output) ? 1 : 0;
}

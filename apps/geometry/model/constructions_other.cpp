// Conic constructions, special points and regular polygons, transforms and images, points on
// curves, midpoints, bisectors and the congruence constructions.
#include "apps/geometry/kernel/geo_conic.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/conics.h"
#include "apps/geometry/model/constructions.h"

using namespace geo_ops;

// --- Conics
// ----------------------------------------------------------------------------------------

void conic_construction::compute() {
    GeoConic* record = output->conic_record();
    if (record == nullptr) {
        invalidate();
        return;
    }
    GeoConic next;
    // The build works on a copy that still holds the old curve, because many builds keep part of
    // its shape. The output's record is replaced only after success, so a failed build leaves it
    // intact.
    geo_conic_copy(next, *record);
    if (!build(next)) {
        invalidate();
        return;
    }
    geo_conic_copy(*record, next);
    output->mark_changed();
    // A conic written again is valid again (a conic left invalid would stay undrawn and keep
    // everything built on it invalid for good).
    if (next.kind == GEO_CONIC_NONE) {
        // A build can succeed and still yield no curve; the record is then written but the output
        // is marked as undefined.
        output->clear_computed_defined();
    } else {
        output->set_computed_defined();
    }
}

bool conic_construction::has_solution() {
    // The build runs on a freshly initialised record, not on the output's, so the answer does not
    // reflect the curve now drawn and the output stays untouched.
    GeoConic scratch;
    geo_conic_init(scratch);
    return build(scratch);
}

namespace {

// Moving the three points together leaves the semi-axis vectors P2 - P1 and P3 - P1 as they were,
// so size and tilt are kept.
void translate(GeoConic& record, const GeoPoint& v) {
    record.p1 = geo_vec_add(record.p1, v);
    record.p2 = geo_vec_add(record.p2, v);
    record.p3 = geo_vec_add(record.p3, v);
}

GeoPoint unit(const GeoPoint& v) {
    GeoPoint u = v;
    geo_vec_normalize(u);
    return u;
}

}  // namespace

bool construct_ellipse_c::build(GeoConic& record) {
    if (centre == nullptr) return false;
    // P1 is the centre. Taking it from (0, 0) to (1, 1) carries an axis end at (3, 0) to (4, 1).
    translate(record, geo_vec_sub(centre->point(), record.p1));
    return true;
}

void construct_ellipse_ax::attach() {
    axis_point = relation->other_vertex(output);
    GeoConic* record = output->conic_record();
    if (axis_point == nullptr || record == nullptr) return;
    // The point holds the semi-axis end it lies nearer to when the list is built.
    const GeoPoint p = axis_point->point();
    // A tie goes to P2. The choice is stored rather than made again in build, so the point cannot
    // jump to the other axis while it is dragged.
    axis_selector = geo_point_distance(p, record->p2) <= geo_point_distance(p, record->p3) ? 1 : 0;
}

bool construct_ellipse_ax::build(GeoConic& record) {
    if (axis_point == nullptr) return false;
    const GeoPoint end = axis_selector != 0 ? record.p2 : record.p3;
    // One axis end fixes the position but not the shape, so the whole ellipse is shifted until the
    // chosen end meets the point.
    translate(record, geo_vec_sub(axis_point->point(), end));
    return true;
}

void construct_ellipse_c_ax::attach() {
    centre = centre_relation->other_vertex(output);
    axis_point = axis_relation->other_vertex(output);
}

// The given point becomes the end of one semi-axis and the other semi-axis keeps its old length.
// The axis that the point lies more along is the one replaced. With centre (0, 0), semi-axes 3
// along x and 2 along y, and the point at (4, 1), d1 is 4 and d2 is 1, so the length 2 is kept.
bool construct_ellipse_c_ax::build(GeoConic& record) {
    if (centre == nullptr || axis_point == nullptr) return false;
    const GeoPoint c = centre->point();
    const GeoPoint a = axis_point->point();
    const GeoPoint w = geo_vec_sub(a, c);
    GeoPoint v1;
    GeoPoint v2;
    geo_conic_axis_vectors(record, v1, v2);
    const GeoPoint u1 = unit(v2);  // the first semi-axis, P2 - P1
    const GeoPoint u2 = unit(v1);  // the second, P3 - P1
    const GeoNum d1 = abs(geo_vec_dot(u1, w));
    const GeoNum d2 = abs(geo_vec_dot(u2, w));
    GeoNum first;
    GeoNum second;
    geo_conic_semi_axes(record, first, second);
    const GeoNum kept = d2 > d1 ? first : abs(second);
    // A quarter turn of w gives the direction of the kept semi-axis, so the two stay
    // perpendicular: w = (4, 1) gives (-1, 4) before scaling to unit length.
    const GeoPoint n = unit(GeoPoint{-w.y, w.x});
    geo_conic_set(record, geo_vec_add(c, geo_vec_scale(n, kept)), a, c, GEO_CONIC_ELLIPSE);
    return true;
}

void construct_ellipse_ax_ax::attach() {
    axis1 = relation1->other_vertex(output);
    axis2 = relation2->other_vertex(output);
}

// Two axis ends leave the centre free on the circle that has them as a diameter, where the
// semi-axes meet at a right angle. The old centre's direction from the middle of its own axis ends
// picks the place. With ends (0, 0) and (4, 0) and u = (0.6, 0.8), m is (2, 0), h is 2 and the
// centre is (3.2, 1.6); the vectors to the ends, (-3.2, -1.6) and (0.8, -1.6), have dot product 0.
bool construct_ellipse_ax_ax::build(GeoConic& record) {
    if (axis1 == nullptr || axis2 == nullptr) return false;
    const GeoPoint a1 = axis1->point();
    const GeoPoint a2 = axis2->point();
    const GeoPoint m = geo_vec_midpoint(a1, a2);
    const GeoNum h = geo_point_distance(a1, m);
    const GeoPoint u = unit(geo_vec_sub(record.p1, geo_vec_midpoint(record.p2, record.p3)));
    geo_conic_set(record, a2, a1, geo_vec_add(m, geo_vec_scale(u, h)), GEO_CONIC_ELLIPSE);
    return true;
}

void construct_ellipse_c_ax_ax::attach() {
    centre = centre_relation->other_vertex(output);
    axis1 = relation1->other_vertex(output);
    axis2 = relation2->other_vertex(output);
}

bool construct_ellipse_c_ax_ax::build(GeoConic& record) {
    if (centre == nullptr || axis1 == nullptr || axis2 == nullptr) return false;
    // Centre and both axis ends are given, so nothing of the old shape enters here.
    geo_conic_set(record, axis2->point(), axis1->point(), centre->point(), GEO_CONIC_ELLIPSE);
    return true;
}

namespace {

// The foci a construction works with: focus points where it has them (two in the order of the
// index: 0 exchanges them; one replacing the record's focus of the index), the record's else.
void working_foci(const GeoConic& record, gobject* const focus[2], int32_t index, GeoPoint& f1,
                  GeoPoint& f2) {
    // Loading the record's foci first lets a single focus point replace one and leave the other. A
    // lone focus point has to sit in slot 0, since slot 1 is read only together with it.
    geo_conic_foci(record, f1, f2);
    if (focus[0] != nullptr && focus[1] != nullptr) {
        f1 = focus[0]->point();
        f2 = focus[1]->point();
        if (index == 0) {
            const GeoPoint swap = f1;
            f1 = f2;
            f2 = swap;
        }
    } else if (focus[0] != nullptr) {
        (index == 0 ? f1 : f2) = focus[0]->point();
    }
}

}  // namespace

construct_central_conic_oncurve::construct_central_conic_oncurve(edge* on, edge* focus1,
                                                                 edge* focus2, gobject* output)
    : conic_construction(output),
      on_curve(on),
      focus_relation{focus1, focus2},
      kind(output->conic_kind()) {}

// A focus relation that is absent is no obstacle, because build then uses the curve's own focus.
// One that is present must lead to a computed object.
bool construct_central_conic_oncurve::inputs_valid() {
    if (point == nullptr || !point->computed()) return false;
    for (int i = 0; i < 2; ++i) {
        if (focus_relation[i] != nullptr && (focus[i] == nullptr || !focus[i]->computed())) {
            return false;
        }
    }
    return true;
}

void construct_central_conic_oncurve::attach() {
    point = on_curve->other_vertex(output);
    for (int i = 0; i < 2; ++i) {
        focus[i] = focus_relation[i] != nullptr ? focus_relation[i]->other_vertex(output) : nullptr;
    }
}

bool construct_central_conic_oncurve::build(GeoConic& record) {
    if (point == nullptr) return false;
    const GeoPoint p = point->point();
    if (record.kind == GEO_CONIC_ELLIPSE || record.kind == GEO_CONIC_HYPERBOLA) {
        GeoPoint f1;
        GeoPoint f2;
        working_foci(record, focus, focus_index, f1, f2);
        // Two foci and a point on the curve settle it completely. For an ellipse with foci (-3, 0)
        // and (3, 0) and the point (0, 4), the distances 5 and 5 give a semi-major axis of 5 and a
        // semi-minor axis of 4.
        record = geo_conic_from_foci_point(f1, f2, p, kind);
        return true;
    }
    if (record.kind == GEO_CONIC_PARABOLA) {
        GeoPoint f;
        const GeoLine d = geo_parabola_directrix(record, f);
        // A parabola has one focus, so slot 0 is used directly and the focus index plays no part.
        if (focus[0] != nullptr) f = focus[0]->point();
        const GeoNum e = geo_point_distance(p, f);
        const GeoNum v = geo_line_eval(p, d);
        // A point on a parabola is as far from the focus as from the directrix, so the directrix
        // is shifted parallel to itself until that holds, staying on the same side of the point.
        // With v = 3 and e = 2 the shift is 1, leaving 3 - 1 = 2; with v = -3 it is -1, leaving -3
        // + 1 = -2.
        const GeoNum r = v > GEO_ZERO ? v - e : v + e;
        record = geo_parabola_from_focus_directrix(f, geo_circle_offset(r, d));
        return true;
    }
    // A line pair or a lost curve has no foci to keep: the curve starts again from the default
    // record (a unit circle about the origin), from which the next passes follow the point.
    geo_conic_init(record);
    return true;
}

construct_central_conic_focus::construct_central_conic_focus(edge* focus1, edge* focus2,
                                                             gobject* output)
    : conic_construction(output), focus_relation{focus1, focus2}, kind(output->conic_kind()) {}

bool construct_central_conic_focus::inputs_valid() {
    for (int i = 0; i < 2; ++i) {
        if (focus_relation[i] != nullptr && (focus[i] == nullptr || !focus[i]->computed())) {
            return false;
        }
    }
    // The first focus is required even though its relation may be null, while the second is
    // optional.
    return focus[0] != nullptr;
}

void construct_central_conic_focus::attach() {
    for (int i = 0; i < 2; ++i) {
        focus[i] = focus_relation[i] != nullptr ? focus_relation[i]->other_vertex(output) : nullptr;
    }
}

bool construct_central_conic_focus::build(GeoConic& record) {
    if (focus[0] == nullptr) return false;
    if (record.kind == GEO_CONIC_ELLIPSE || record.kind == GEO_CONIC_HYPERBOLA) {
        // Read before the foci change, since this length is the one measure of the old curve's
        // size handed on to the new one.
        const GeoNum minor = abs(geo_conic_minor_semi_axis(record));
        GeoPoint f1;
        GeoPoint f2;
        if (focus[1] != nullptr) {
            working_foci(record, focus, focus_index, f1, f2);
        } else {
            // The focus point replaces the nearer of the record's foci; the other is kept.
            geo_conic_foci(record, f1, f2);
            const GeoPoint q = focus[0]->point();
            // Nearness is judged afresh at each build against the record's present foci, without
            // the focus index, and a tie replaces the first.
            if (geo_point_distance(q, f1) <= geo_point_distance(q, f2)) {
                f1 = q;
            } else {
                f2 = q;
            }
        }
        record = geo_conic_from_foci(f1, f2, minor, kind);
        return true;
    }
    if (record.kind == GEO_CONIC_PARABOLA) {
        GeoPoint f;
        const GeoLine d = geo_parabola_directrix(record, f);
        // Just the directrix is taken over from the old parabola; the focus read out with it is
        // discarded in favour of the given point.
        record = geo_parabola_from_focus_directrix(focus[0]->point(), d);
        return true;
    }
    // Other kinds have no focus to replace. Failing here makes compute invalidate the output,
    // unlike the on-curve construction, which restarts from a default curve.
    return false;
}

bool construct_parabola_focus_directrix::inputs_valid() {
    if (directrix == nullptr || !directrix->computed()) return false;
    // The directrix is required. A focus is checked only when there is a relation for it, as build
    // otherwise keeps the parabola's own.
    return focus_relation == nullptr || (focus != nullptr && focus->computed());
}

void construct_parabola_focus_directrix::attach() {
    focus = focus_relation != nullptr ? focus_relation->other_vertex(output) : nullptr;
    directrix = directrix_relation->other_vertex(output);
}

bool construct_parabola_focus_directrix::build(GeoConic& record) {
    if (directrix == nullptr) return false;
    GeoPoint f;
    // Called for the focus it writes to f; the old directrix it returns is not needed, because a
    // new one is given.
    geo_parabola_directrix(record, f);
    if (focus != nullptr) f = focus->point();
    record = geo_parabola_from_focus_directrix(f, directrix->line());
    return true;
}

// --- Special points and regular polygons --------------------------------------------------------

namespace {

// Treats everything but 1 as the second axis, so callers have to deal with kind 0, the centre,
// beforehand.
GeoPoint special_end(const GeoConic& record, int32_t kind) {
    return kind == 1 ? record.p2 : record.p3;
}

// 2 pi k / n.
GeoNum turn_of(int32_t k, int32_t n) {
    // n must not be 0, which callers ensure by rejecting side counts of zero or less. Index 3 of 4
    // gives 3 pi/2.
    return GEO_TWO_PI * num(k) / num(n);
}

GeoPoint turned(const GeoPoint& p, const GeoNum& angle, const GeoPoint& centre) {
    return geo_xform_apply_point(p, geo_xform_rotation(angle, centre));
}

// Writes the coordinates straight into the object's current record and marks it changed. The
// polygon constructions use it for their centre and first vertex, which are separate objects from
// their output. An object of another class is silently left alone.
void write_point_object(gobject* object, const GeoPoint& p) {
    auto* b = dynamic_cast<gbasic_geomobj*>(object);
    if (b == nullptr) return;
    b->current.kind = GEO_KIND_POINT;
    b->current.n[0] = p.x;
    b->current.n[1] = p.y;
    b->current.n[2] = GEO_ZERO;
    b->mark_changed();
}

}  // namespace

construct_c_ellipse_special_point::construct_c_ellipse_special_point(gobject* out, edge* rel,
                                                                     uint8_t centre)
    : output_construction(out), relation(rel), ellipse(rel->other_vertex(out)) {
    if (ellipse != nullptr) ellipse->relation_bound(relation);
    if (centre != 0) {
        kind = 0;
        return;
    }
    // A drawn ellipse knows its axis points: its first one holds the end of the first
    // semi-axis (P2), its second the end of the second (P3).
    if (const auto* drawn = dynamic_cast<const gellipse3points*>(ellipse)) {
        // An output that is not the ellipse's second axis point counts as the first.
        kind = output == drawn->axis2 ? 2 : 1;
        return;
    }
    const GeoConic* record = ellipse != nullptr ? ellipse->conic_record() : nullptr;
    if (record == nullptr) {
        kind = 1;
        return;
    }
    const GeoPoint c = record->p1;
    const GeoPoint pc = geo_vec_sub(output->point(), c);
    // Compares the output's offset from the centre with both semi-axis vectors at their full
    // lengths, so a longer axis weighs more. With semi-axes (3, 0) and (0, 2) and an offset of (2,
    // 2.5), the products are 6 and 5 and the first axis is chosen. A tie goes to the second.
    kind = abs(geo_vec_dot(geo_vec_sub(record->p2, c), pc)) >
                   abs(geo_vec_dot(geo_vec_sub(record->p3, c), pc))
               ? 1
               : 2;
}

void construct_c_ellipse_special_point::attach() {
    if (ellipse == nullptr) return;
    ellipse->relation_bound(relation);
    const GeoConic* record = ellipse->conic_record();
    if (kind == 0 || record == nullptr) return;
    const GeoPoint c = record->p1;
    // An axis has two opposite ends but the record stores one. The sign tells whether the output
    // lies towards the stored end or the far one, and compute keeps to that choice; a product of
    // zero counts as the far end.
    side = geo_vec_dot(geo_vec_sub(special_end(*record, kind), c),
                       geo_vec_sub(output->point(), c)) > GEO_ZERO
               ? 1
               : -1;
}

void construct_c_ellipse_special_point::compute() {
    const GeoConic* record = ellipse != nullptr ? ellipse->conic_record() : nullptr;
    if (record == nullptr) return;
    GeoConic copy;
    geo_conic_copy(copy, *record);
    if (kind == 0) {
        geo_obj_set_point(output, copy.p1);
    } else if (kind == 1 || kind == 2) {
        GeoPoint a = special_end(copy, kind);
        // Twice the centre minus the stored end is the opposite end: centre (1, 0) and end (4, 0)
        // give (-2, 0).
        if (side == -1) a = geo_vec_sub(geo_vec_scale(copy.p1, GEO_TWO), a);
        geo_obj_set_point(output, a);
    }
}

void construct_c_ngon_special_point::attach() {
    polygon = relation->other_vertex(output);
    if (polygon != nullptr) polygon->relation_bound(relation);
}

void construct_c_ngon_special_point::compute() {
    gobject* centre = nullptr;
    gobject* first = nullptr;
    int32_t sides = 0;
    if (polygon == nullptr || !polygon->ngon_parts(centre, first, sides) || sides <= 0 ||
        centre == nullptr || first == nullptr) {
        invalidate();
        return;
    }
    const GeoNum theta = turn_of(relation->vertex_index, sides);
    // Vertices are numbered clockwise from the first one, hence the minus sign. In a square with
    // centre (0, 0) and first vertex (1, 0), index 1 lands at (0, -1). The constructions that
    // recover the first vertex from another turn the opposite way, and the signs have to stay
    // matched.
    geo_obj_set_point_record(output, turned(first->point(), -theta, centre->point()));
}

void construct_ngon_p::attach() {
    vertex = relation->other_vertex(output);
    index = relation->vertex_index;
}

void construct_ngon_p::compute() {
    gobject* centre = nullptr;
    gobject* first = nullptr;
    int32_t sides = 0;
    if (vertex == nullptr || !output->ngon_parts(centre, first, sides) || sides <= 0 ||
        centre == nullptr || first == nullptr) {
        invalidate();
        return;
    }
    // The centre stays put and the first vertex is recomputed from the moved one, so the polygon
    // turns and scales about its centre. In a square about (0, 0), index 1 at (0, -1) turns by
    // pi/2 and puts the first vertex at (1, 0).
    write_point_object(first, turned(vertex->point(), turn_of(index, sides), centre->point()));
    // The polygon follows its vertex again: valid once its points are written.
    output->set_computed_defined();
    output->mark_changed();
}

void construct_ngon_p_p::attach() {
    vertex_a = relation1->other_vertex(output);
    vertex_b = relation2->other_vertex(output);
    index_a = relation1->vertex_index;
    index_b = relation2->vertex_index;
}

// Two given vertices determine the whole polygon. The centre is the apex of an isosceles triangle
// on the segment between them, with the turn between their indices as its apex angle. For a square
// with index 0 at (1, 0) and index 1 at (0, -1), theta is pi/2, phi is pi/4, m is (0.5, -0.5), and
// the centre comes out at (0, 0).
void construct_ngon_p_p::compute() {
    gobject* centre = nullptr;
    gobject* first = nullptr;
    int32_t n = 0;
    if (vertex_a == nullptr || vertex_b == nullptr || !output->ngon_parts(centre, first, n) ||
        n <= 0 || centre == nullptr || first == nullptr) {
        invalidate();
        return;
    }
    int32_t f = index_b - index_a;
    // Wraps the step from a to b round the polygon: indices 3 and 0 of a square give -3, which
    // becomes 1.
    if (f < 0) f += n;
    const GeoNum theta = turn_of(f, n);
    // The base angle of that triangle. It turns negative once the step exceeds half the sides,
    // which puts the centre on the other side of the segment: 3 of 4 gives -pi/4.
    const GeoNum phi = (GEO_PI - theta) * GEO_HALF;
    const GeoPoint a = vertex_a->point();
    const GeoPoint b = vertex_b->point();
    const GeoPoint d = geo_vec_scale(geo_vec_sub(b, a), GEO_HALF);
    const GeoPoint m = geo_vec_add(a, d);
    const GeoNum h = geo_vec_length(d);
    const GeoPoint u = unit(GeoPoint{-d.y, d.x});
    GeoNum t = GEO_ZERO;
    // The tangent has no finite value at plus or minus pi/2, which a step of 0 between equal
    // indices would produce. The offset then stays zero and the centre falls on the midpoint.
    if (!(abs(phi - GEO_HALF_PI) < GEO_TOLERANCE) && !(abs(phi + GEO_HALF_PI) < GEO_TOLERANCE)) {
        t = h * geo_num_tan(phi);
    }
    const GeoPoint z = geo_vec_sub(m, geo_vec_scale(u, t));
    write_point_object(centre, z);
    // Turned about the new centre z, not the centre the polygon had before.
    write_point_object(first, turned(b, turn_of(index_b, n), z));
    output->set_computed_defined();
    output->mark_changed();
}

// --- Transforms and images ----------------------------------------------------------------------

void construct_transform_from::compute() {
    switch (kind) {
        case CENTRE:
            output->set_transform_centre(defining->point());
            break;
        case MIRROR:
            output->set_transform_mirror(defining->line());
            break;
        case VECTOR:
            output->set_transform_vector(defining->direction());
            break;
    }
    // Has to follow the setter, so that the transform is rebuilt from the new defining value.
    output->rebuild_transform();
}

void construct_reflection_p_p::compute() {
    const GeoLine current = output->transform_mirror();
    output->set_transform_mirror(
        geo_perpendicular_bisector(geo_line_normal(current), p->point(), q->point()));
    output->rebuild_transform();
}

void construct_p_central_transform::compute() {
    geo_obj_set_point_record(output, transform->point());
}

void construct_transformation_image::attach() {
    orientation = 1;
    const GeoTransform* record = transform != nullptr ? transform->transform_record() : nullptr;
    if (record == nullptr || !geo_line_like(source)) return;
    GeoTransform t = *record;
    if (inverse != 0) geo_xform_invert(t);
    const GeoLine moved = geo_xform_apply_line(source->line(), t);
    // A moved line can come out with its normal opposite to the output's. The sign is recorded
    // once here for compute to hand on; sources that are not lines keep 1.
    orientation =
        geo_vec_dot(geo_line_normal(output->line()), geo_line_normal(moved)) > GEO_ZERO ? 1 : -1;
}

void construct_transformation_image::compute() {
    const GeoTransform* record = transform->transform_record();
    if (record == nullptr) {
        invalidate();
        return;
    }
    GeoTransform t;
    geo_xform_copy_init(t, *record);
    // The transform goes in uninverted with the inverse flag beside it, whereas attach inverts its
    // own copy. Inverting t here as well would apply the flag twice.
    source->move_by(output, t, inverse, orientation);
    // An image written again is valid again (conic images too, unless they lost their curve).
    const GeoConic* conic = output->conic_record();
    if (conic == nullptr || conic->kind != GEO_CONIC_NONE) output->set_computed_defined();
}

construct_p_vector_difference::construct_p_vector_difference(edge* rel, gobject* out)
    : output_construction(out),
      relation(rel),
      other(rel->other_vertex(out)),
      reversed(out != rel->second ? 1 : 0) {}

void construct_p_vector_difference::compute() {
    GeoPoint v = relation->direction();
    // The relation's vector leads from its first object to its second, so it is negated when the
    // output is the first. With v = (2, 1) and the other point at (5, 5), a second point gets (7,
    // 6) and a first point gets (3, 4).
    if (reversed == 1) v = geo_vec_negate(v);
    geo_obj_set_point_record(output, geo_vec_add(other->point(), v));
}

void construct_ob_definition::compute() {
    const GeoRecord* record = relation->definition_record();
    // Without a stored definition the output keeps its present record.
    if (record != nullptr) geo_obj_set_record(*record, output);
}

// --- Curves, midpoints, bisectors, congruence ---------------------------------------------------

namespace {

// The third number of a point on a curve holds its parameter there. Objects of another class yield
// zero.
GeoNum third_number(const gobject* object) {
    const auto* b = dynamic_cast<const gbasic_geomobj*>(object);
    return b != nullptr ? b->current.n[2] : GEO_ZERO;
}

}  // namespace

void construct_p_on_curve::compute() {
    if (curve == nullptr) return;
    GeoNum t = third_number(output);
    GeoPoint p = output->point();
    if (relation->mode == GEO_ON_CURVE_NEAREST) {
        // The result goes to a separate point, so the position being projected is not overwritten
        // while the curve still reads it.
        GeoPoint nearest = p;
        curve->nearest_point(nearest, p, t);
        p = nearest;
    }
    geo_obj_set_point_record(output, p);
    // The parameter is read before the point record is written and stored after it, so it survives
    // whatever that write leaves in the third slot.
    geo_obj_set_third(output, t);
}

void construct_p_animation::compute() {
    if (curve == nullptr) return;
    GeoPoint p;
    curve->anchor_point(p, relation->current);
    // A curve may have no finite point at the current animation value. The output is then
    // invalidated and its last coordinates are not overwritten.
    if (!geo_num_is_finite(p.x) || !geo_num_is_finite(p.y)) {
        invalidate();
        return;
    }
    geo_obj_set_point_record(output, p);
}

void construct_curve_tangent::compute() {
    GeoLine tangent;
    // The point's stored parameter is passed along with its position, which matters where a curve
    // crosses itself and one position has two tangents.
    curve->tangent_at(tangent, point->point(), third_number(point));
    geo_obj_set_line(tangent, output);
}

void construct_mid_point::compute() {
    const GeoPoint p1 = input1->point();
    const GeoPoint p2 = input2->point();
    // With the flag clear, input1 is the midpoint and input2 one end, and the other end is
    // computed: midpoint (3, 0) and end (1, 0) give (5, 0).
    const GeoPoint m =
        midpoint != 0 ? geo_vec_midpoint(p1, p2) : geo_vec_sub(geo_vec_scale(p1, GEO_TWO), p2);
    geo_obj_set_point_record(output, m);
}

void construct_perpendicular_bisector::compute() {
    geo_obj_set_line(
        geo_perpendicular_bisector(geo_line_normal(output->line()), a->point(), b->point()),
        output);
}

void construct_reflection::attach() {
    if (!geo_line_like(input)) return;
    const GeoLine moved =
        geo_xform_apply_line(input->line(), geo_xform_reflect_line(mirror->line()));
    // Reflection can reverse the normal relative to the output's, so the sign is fixed here and
    // compute negates the image when it is -1. Points have no such sense and skip this.
    orientation =
        geo_vec_dot(geo_line_normal(output->line()), geo_line_normal(moved)) > GEO_ZERO ? 1 : -1;
}

void construct_reflection::compute() {
    // Lines and points are reflected; an input of another kind leaves the output as it was.
    if (geo_line_like(input)) {
        GeoLine moved = geo_xform_apply_line(input->line(), geo_xform_reflect_line(mirror->line()));
        if (orientation == -1) geo_line_negate(moved, moved);
        geo_obj_set_line(moved, output);
    } else if (input->geom_kind() == GEO_KIND_POINT) {
        geo_obj_set_point_record(output, geo_reflect_point(input->point(), mirror->line()));
    }
}

void construct_angle_bisector_mid_line::compute() {
    int flag = 0;
    // Two crossing lines have two bisectors at right angles to each other. The choices go in
    // beside their lines to settle which one is meant, and a nonzero flag reports that none was
    // found.
    const GeoLine bisector =
        geo_angle_bisector_line(flag, line1->line(), choice1, line2->line(), choice2);
    if (flag != 0) {
        invalidate();
        return;
    }
    geo_obj_set_line(bisector, output);
}

void construct_congruence_midpoint::compute() {
    if (b == nullptr || c == nullptr) return;
    // Points equally far from b and c are exactly those on their perpendicular bisector, so the
    // congruence places the output there.
    geo_obj_set_line(
        geo_perpendicular_bisector(geo_line_normal(output->line()), b->point(), c->point()),
        output);
}

// Two objects are written by this construction, so both are marked as not valid. Each mask clears
// a single bit and leaves the object's other flags alone.
void construct_congruence_endpoint::invalidate() {
    if (holder != nullptr) holder->flags &= static_cast<uint16_t>(~GEO_FLAG_COMPUTED);
    if (mark != nullptr) mark->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_DEFINED);
}

void construct_congruence_endpoint::compute() {
    // Checked together before the first write, so the holder and the mark are not updated one
    // without the other.
    if (x == nullptr || y == nullptr || z == nullptr || holder == nullptr || mark == nullptr)
        return;
    holder->set_value(geo_point_distance(y->point(), x->point()));
    geo_obj_set_point_record(mark, z->point());
}

namespace {

// A missing dependency counts as not taken, so the factories below may be passed null.
bool taken(const edge* dependency) {
    return dependency != nullptr && (dependency->flags & GEO_FLAG_TAKEN) != 0;
}

}  // namespace

// The taken dependency shows which object is to be computed from the other two: the midpoint is
// tried first, then b, and a is the fallback. For an end point the midpoint goes in as input1,
// because that mode computes twice input1 minus input2. The caller receives a newly allocated
// object.
construction* geo_midpoint_construction(gobject* a, gobject* b, gobject* m,
                                        const edge* dependency_b, const edge* dependency_m) {
    if (taken(dependency_m)) return new construct_mid_point(a, b, m, 1);
    if (taken(dependency_b)) return new construct_mid_point(m, a, b, 0);
    return new construct_mid_point(m, b, a, 0);
}

// With the line taken it is computed from both points. Otherwise the line is the mirror and one
// point is the reflection of the other; the arguments run mirror, input, output.
construction* geo_perpendicular_bisector_construction(gobject* a, gobject* b, gobject* line,
                                                      const edge* dependency_b,
                                                      const edge* dependency_line) {
    if (taken(dependency_line)) return new construct_perpendicular_bisector(a, b, line);
    if (taken(dependency_b)) return new construct_reflection(line, a, b);
    return new construct_reflection(line, b, a);
}

construction* geo_angle_bisector_construction(gobject* line1, gobject* line2, gobject* bisector,
                                              int32_t choice1, int32_t choice2,
                                              const edge* dependency_line2,
                                              const edge* dependency_bisector) {
    if (taken(dependency_bisector)) {
        return new construct_angle_bisector_mid_line(line1, line2, bisector, choice1, choice2);
    }
    // Either bisector of two lines reflects one onto the other, so the choices are not needed once
    // the bisector itself is given.
    if (taken(dependency_line2)) return new construct_reflection(bisector, line1, line2);
    return new construct_reflection(bisector, line2, line1);
}

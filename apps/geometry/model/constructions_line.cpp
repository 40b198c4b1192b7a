// Line constructions: distances, tangencies, parallels, angles, directions and conic tangents.
#include "apps/geometry/kernel/geo_conic.h"
#include "apps/geometry/kernel/geo_intersect.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/constructions.h"

using namespace geo_ops;

namespace {

// Returns null when the relation has no other end, so an attach that goes on to read the input's
// geometry has to test the result first.
gobject* bind_input(edge* relation, gobject* output) {
    gobject* input = relation->other_vertex(output);
    if (input != nullptr) input->relation_bound(relation);
    return input;
}

// The angle of an angle relation as a construction uses it: plus pi with orientation bit 0,
// negated with the flip.
GeoNum construction_angle(const gangle* relation, int flip) {
    GeoNum theta = relation->angle;
    if ((relation->orientation_bits & 1) != 0) theta = GEO_PI + theta;
    // The half turn is added before the sign is changed: an angle of pi/6 with bit 0 set and flip
    // 1 gives -7 pi/6, not 5 pi/6.
    if (flip == 1) theta = -theta;
    return theta;
}

// Bit 1 is taken as it stands when the output is not the relation's first line and inverted when
// it is, so the two ends get opposite flips. With orientation_bits 2 the first line gets 0 and the
// other gets 1.
int flip_of(const gangle* relation, const gobject* output) {
    const int bit1 = (relation->orientation_bits >> 1) & 1;
    return relation->first == output ? 1 - bit1 : bit1;
}

}  // namespace

void construct_l_d::attach() {
    input = bind_input(relation, output);
    side = relation_side(relation);
}

void construct_l_d::compute() {
    const GeoNum d = relation_offset(relation, side);
    if (geo_circle_or_point(input)) {
        // One distance leaves the direction open, so the output's present line is passed in to
        // supply it.
        geo_obj_set_line(geo_line_parallel_through(d, output->line(), input->point()), output);
    } else if (geo_line_like(input)) {
        // Keeping a and b makes the output parallel to the input with the same normal. For a unit
        // normal, (0, 1, -2) with d = 3 becomes (0, 1, -5), that is y = 2 moved to y = 5.
        const GeoLine l = input->line();
        geo_obj_set_line(GeoLine{l.a, l.b, l.c - d}, output);
    } else {
        invalidate();
    }
}

void construct_l_d_d::attach() {
    input1 = bind_input(relation1, output);
    input2 = bind_input(relation2, output);
    if (input1 != nullptr && input2 != nullptr) {
        const GeoLine through =
            geo_line_through_points(input1->point(), geo_point_int(1, 0), input2->point());
        // Several lines can lie at the two distances from the two points. The sense of the
        // output's normal against the line joining them is recorded here, before anything moves,
        // and solve passes it on to pick the same one again.
        case_ = is_negative(geo_vec_dot(geo_line_normal(through), geo_line_normal(output->line())))
                    ? -1
                    : 1;
    }
    side1 = relation_side(relation1);
    side2 = relation_side(relation2);
}

// Returns 0 on success. The status starts at 1, so a solution counts only once the kernel call has
// reported it. Both callers fill out with the output's present line beforehand.
int construct_l_d_d::solve(GeoLine& out) {
    if (!geo_circle_or_point(input1) || !geo_circle_or_point(input2)) return 1;
    const GeoNum d1 = relation_offset(relation1, side1);
    const GeoNum d2 = relation_offset(relation2, side2);
    int status = 1;
    geo_line_at_distances(input2->point(), d2, out, input1->point(), d1, case_, status,
                          output->line());
    return status;
}

void construct_l_d_d::compute() {
    GeoLine line = output->line();
    if (solve(line) != 0) {
        invalidate();
        return;
    }
    geo_obj_set_line(line, output);
}

bool construct_l_d_d::has_solution() {
    // Solving into a scratch line answers the question without writing to the output.
    GeoLine scratch = output->line();
    return solve(scratch) == 0;
}

void construct_l_parallel_d::attach() {
    input = bind_input(relation, output);
    if (input == nullptr) return;
    // A base point lying exactly on the input line counts as side -1. Both this and the
    // orientation are read from the output as it stands at attach, so compute does not depend on
    // where the output has moved since.
    side = geo_line_eval(output->base_point(), input->line()) > GEO_ZERO ? 1 : -1;
    orientation =
        geo_vec_dot(geo_line_normal(output->line()), geo_line_normal(input->line())) > GEO_ZERO ? 1
                                                                                                : 0;
}

void construct_l_parallel_d::compute() {
    if (input == nullptr) return;
    const GeoLine l = input->line();
    GeoLine out{l.a, l.b, l.c - num(side) * relation->relation_value()};
    // The negated line is the same set of points with its normal reversed. Input (0, 1, 0) with
    // value 3 and side 1 gives (0, 1, -3), and orientation 0 turns that into (0, -1, 3); both are
    // y = 3.
    if (orientation == 0) geo_line_negate(out, out);
    geo_obj_set_line(out, output);
}

void construct_l_a::attach() {
    other = bind_input(relation, output);
    flip = flip_of(relation, output);
}

void construct_l_a::compute() {
    const GeoNum theta = construction_angle(relation, flip);
    if (!geo_line_like(other) || !geo_line_like(output)) {
        invalidate();
        return;
    }
    const GeoLine l1 = other->line();
    const GeoLine l0 = output->line();
    GeoPoint pivot;
    // At an angle of 0 or plus or minus pi the output is parallel to the other line and the two
    // have no crossing to turn about, so the output's own base point holds it in place. Otherwise
    // the pivot is the present crossing.
    if (abs(theta) < GEO_TOLERANCE || abs(theta - GEO_PI) < GEO_TOLERANCE ||
        abs(theta + GEO_PI) < GEO_TOLERANCE) {
        pivot = output->base_point();
    } else {
        int parallel = 0;
        pivot = geo_line_intersect(parallel, geo_point_int(0, 0), l0, l1);
    }
    geo_obj_set_line(geo_line_at_angle(pivot, -theta, geo_line_normal(l1)), output);
}

void construct_l_a_d::attach() {
    other = bind_input(angle, output);
    input = bind_input(metric, output);
    side = relation_side(metric);
    flip = flip_of(angle, output);
}

void construct_l_a_d::compute() {
    const GeoNum d = relation_offset(metric, side);
    const GeoNum theta = construction_angle(angle, flip);
    if (geo_line_like(other) && geo_circle_or_point(input)) {
        // The angle to the other line fixes the direction and the distance from the point fixes
        // the position, so nothing of the output's present line is needed.
        geo_obj_set_line(
            geo_line_at_angle_offset(input->point(), -theta, geo_line_normal(other->line()), d),
            output);
    } else {
        invalidate();
    }
}

void construct_l_dir::compute() {
    if (!geo_line_like(output)) {
        invalidate();
        return;
    }
    // Offset zero through the output's own base point changes the direction but leaves the line
    // passing through that point.
    geo_obj_set_line(
        geo_line_parallel_at_distance(GEO_ZERO, output->base_point(), relation->direction()),
        output);
}

void construct_l_dir_d::attach() {
    input = bind_input(metric, output);
    side = relation_side(metric);
}

void construct_l_dir_d::compute() {
    const GeoNum d = relation_offset(metric, side);
    if (!geo_circle_or_point(input)) {
        invalidate();
        return;
    }
    geo_obj_set_line(geo_line_parallel_at_distance(d, input->point(), direction->direction()),
                     output);
}

namespace {

bool finite_matrix(const GeoConicMatrix& m) {
    for (const GeoNum& n : m.m) {
        if (!geo_num_is_finite(n)) return false;
    }
    return true;
}

// The dual conic of a conic object's record; false when it cannot be formed.
bool dual_of(gobject* conic, GeoConicMatrix& dual) {
    GeoConic* record = conic != nullptr ? conic->conic_record() : nullptr;
    if (record == nullptr || record->kind == GEO_CONIC_NONE) return false;
    GeoConic copy;
    geo_conic_copy(copy, *record);
    // A line (a, b, c) touches a conic of matrix M when the adjugate's quadratic form vanishes on
    // it, so tangents are found by solving with the adjugate rather than the conic itself.
    dual = geo_conic_matrix_adjugate(geo_conic_matrix(copy));
    return finite_matrix(dual);
}

}  // namespace

void construct_l_tangent_to_conic::compute() {
    GeoConicMatrix dual;
    if (!dual_of(conic, dual)) {
        invalidate();
        return;
    }
    const GeoLine current = output->line();
    GeoNum c[2];
    int status = 0;
    const int count = geo_conic_tangents_with_direction(dual, current.a, current.b, c, status);
    if (count == 0 || status != 0) {
        invalidate();
        return;
    }
    GeoNum chosen = c[0];
    // Of two parallel tangents the one nearer the present line is kept, so a steady drag stays on
    // the same side of the curve. With offsets 1 and -1 and a present c of 0.4, the gaps are 0.6
    // and 1.4 and 1 is chosen. A tie keeps the first.
    if (count == 2 && abs(c[0] - current.c) > abs(c[1] - current.c)) chosen = c[1];
    geo_obj_set_line(GeoLine{current.a, current.b, chosen}, output);
}

// Tells the two tangents through the point apart by the side on which a reference inside the
// figure's frame lies: p1 for an ellipse or hyperbola, the focus for a parabola, the origin
// otherwise. With reference (0, 0), point (2, 0) and line normal (1, 0), w is (2, 0), u is (0, 1),
// and the cross product 2 gives 1. Reversing the line's normal reverses the result.
int construct_l_tp_tangent_to_conic::tangent_case(const GeoLine& line) const {
    GeoPoint reference = geo_point_int(0, 0);
    GeoConic* record = conic != nullptr ? conic->conic_record() : nullptr;
    if (record != nullptr) {
        if (record->kind == GEO_CONIC_ELLIPSE || record->kind == GEO_CONIC_HYPERBOLA) {
            reference = record->p1;
        } else if (record->kind == GEO_CONIC_PARABOLA) {
            geo_parabola_directrix(*record, reference);
        }
    }
    const GeoPoint w = geo_vec_sub(point->point(), reference);
    GeoPoint u{-line.b, line.a};
    geo_vec_normalize(u);
    return w.x * u.y - w.y * u.x > GEO_ZERO ? 1 : -1;
}

void construct_l_tp_tangent_to_conic::attach() {
    point = incidence->other_vertex(output);
    conic = tangency->other_vertex(output);
    if (point != nullptr) case_ = tangent_case(output->line());
}

void construct_l_tp_tangent_to_conic::compute() {
    GeoConicMatrix dual;
    if (point == nullptr || !dual_of(conic, dual)) {
        invalidate();
        return;
    }
    GeoLine lines[2];
    int status = 0;
    const int count = geo_conic_tangents_through_point(dual, point->point(), lines, status);
    if (status != 0 || count == 0) {
        invalidate();
        return;
    }
    GeoLine chosen = lines[0];
    geo_line_normalize(chosen);
    // A single tangent is taken whatever its case. With two, the second is used without a test of
    // its own when the first does not match the case stored at attach.
    if (count == 2 && tangent_case(chosen) != case_) {
        chosen = lines[1];
        geo_line_normalize(chosen);
    }
    geo_obj_set_line(chosen, output);
}

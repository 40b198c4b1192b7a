// Circles and points with one relation or a concentric partner, and with two or three
// relations.
#include "apps/geometry/kernel/geo_intersect.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/constructions.h"

using namespace geo_ops;

// An empty list gives true. Relations can stand in the list beside objects, since edge and gangle
// convert to gobject, so a caller can test its inputs and their relations in one call without null
// tests of its own.
bool geo_all_computed(std::initializer_list<const gobject*> objects) {
    for (const gobject* o : objects) {
        if (o == nullptr || !o->computed()) return false;
    }
    return true;
}

namespace {

// The input of a relation: its vertex that is not the output, told that the relation binds it.
gobject* bind_input(edge* relation, gobject* output) {
    gobject* input = relation->other_vertex(output);
    // A null input is handed back as it is, and the compute and solve methods test for it.
    // Partners that are looked up with other_vertex alone, such as the concentric one, do not get
    // this notice.
    if (input != nullptr) input->relation_bound(relation);
    return input;
}

GeoPoint centre_of(const gobject* object) {
    return object->point();
}

}  // namespace

// --- One relation ------------------------------------------------------------------------------

void construct_c_d::attach() {
    input = bind_input(relation, output);
    // Read once here and then reused, so an output does not change sides just because its input
    // has moved past it.
    side = relation_side(relation);
}

void construct_c_d::compute() {
    if (input == nullptr) return;
    const GeoNum d = relation_offset(relation, side);
    const GeoPoint p = output->point();
    if (geo_circle_or_point(input)) {
        // The present point p is passed along with the input's centre and the offset, so the new
        // place is sought from where the output is now and not at a fixed angle.
        geo_obj_set_point(output, geo_point_along(centre_of(input), d, p));
        return;
    }
    if (!geo_line_like(input)) return;
    const GeoLine l = input->line();
    // The line as it was before its last change. Comparing it with the present line shows whether
    // the input has turned.
    const GeoLine l0 = geo_prev_record_numbers(input);
    GeoPoint moved = p;
    // A line without a previous line (never changed since it was made) has not turned.
    const bool had_line = geo_vec_length(geo_line_normal(l0)) > GEO_HALF;
    // With unit normals the dot product is the cosine of the turn, and a zero record has length 0,
    // which the test against one half rules out. A turn of 5 degrees gives 1 - 0.9962 = 0.0038 and
    // is ignored; 10 degrees gives 1 - 0.9848 = 0.0152 and counts. The limit lies near 8.1
    // degrees.
    if (had_line && GEO_ONE - (l0.a * l.a + l0.b * l.b) > geo_num_from_text("0.01")) {
        // The line turned noticeably: the point turns with it, about the origin or, for the free
        // end of a segment or vector whose other end is pinned, about that end.
        GeoPoint pivot = geo_point_int(0, 0);
        gobject* a = nullptr;
        gobject* b = nullptr;
        // All the conditions are needed: turning about the far end makes sense only if the output
        // is itself one of the ends that define the input. Otherwise the pivot stays at the
        // origin.
        if ((input->class_id() == GEO_CLASS_SEGMENT || input->class_id() == GEO_CLASS_VECTOR) &&
            output->class_id() == GEO_CLASS_POINT && input->has_defining_point(output) &&
            input->segment_ends(a, b)) {
            gobject* other_end = a == output ? b : a;
            // An end that is not pinned may have moved itself, so it is no fixed centre for the
            // turn.
            if (other_end != nullptr && other_end->pinned()) pivot = other_end->point();
        }
        moved = geo_xform_apply_point(p, geo_xform_line_to_line(l0, l, pivot));
    }
    // Also runs after a turn, so the point ends on the offset line in either case. The turn only
    // decides from where it is projected.
    geo_obj_set_point(output, geo_line_foot_offset(d, moved, l));
}

void construct_c_d_radius::compute() {
    // The radius is written before the centre is placed, so whatever construct_c_d::compute reads
    // from the output already shows the new size.
    const GeoNum r = radius_relation->relation_value();
    geo_obj_set_radius(r, output);
    // A negative radius leaves the circle invalid: placing its centre must not validate it again.
    if (geo_num_is_negative(r)) return;
    construct_c_d::compute();
}

void construct_c_radius::compute() {
    geo_obj_set_radius(radius_relation->relation_value(), output);
}

void construct_c_concentric::attach() {
    partner = relation->other_vertex(output);
}

void construct_c_concentric::compute() {
    // Besides a partner of the wrong kind there is nothing that can fail here, so this is the only
    // way to an invalid output.
    if (!geo_circle_or_point(partner)) {
        invalidate();
        return;
    }
    geo_obj_set_point(output, centre_of(partner));
}

void construct_c_concentric_radius::compute() {
    const GeoNum r = radius_relation->relation_value();
    geo_obj_set_radius(r, output);
    // Returns before the centre is written, for the reason given in construct_c_d_radius::compute.
    if (geo_num_is_negative(r)) return;
    construct_c_concentric::compute();
}

void construct_c_concentric_d::attach() {
    partner = concentric->other_vertex(output);
    input = bind_input(metric, output);
    side = relation_side(metric);
}

void construct_c_concentric_d::compute() {
    // Since the radius is the unknown, the relation is split into a part d and a sign g for the
    // radius, as conditions_of does for three relations. The condition then reads distance = d + g
    // * radius.
    const GeoNum d = relation_offset_free(output, metric, input, side);
    const GeoNum g = num(relation_radius_sign(metric, output, side));
    if (!geo_circle_or_point(partner) || input == nullptr) {
        invalidate();
        return;
    }
    const GeoPoint c = centre_of(partner);
    GeoNum radius = GEO_ZERO;
    if (geo_circle_or_point(input)) {
        const GeoNum distance = geo_point_distance(c, centre_of(input));
        // The present radius decides between two answers. With a distance of 5, d = 2 and g = 1, a
        // circle of radius 1 becomes 5 - 2 = 3 and stays outside the input, while one of radius 6
        // reaches past the input's centre and becomes 5 + 2 = 7.
        radius = output->radius() > distance ? distance + d : g * (distance - d);
    } else if (geo_line_like(input)) {
        const GeoNum distance = abs(geo_line_eval(c, input->line()));
        // Solves distance = d + g * radius; multiplying by g does the division, as g is 1 or -1.
        // With a distance of 5, d = 8 and g = -1 the radius is -(5 - 8) = 3. The absolute value
        // above makes the side of the line irrelevant.
        radius = g * (distance - d);
    } else {
        invalidate();
        return;
    }
    // Centre and radius are written in one step, so the output is not left with a new centre and
    // an old radius.
    geo_obj_set_circle(geo_circle_make(c, radius), output);
}

// --- Two relations ------------------------------------------------------------------------------

namespace {

// Tells on which side of the circle's centre, measured along the line, the subject lies. Let the
// line be the x axis and the circle's centre (0,1): for the feet (3,0) and (-3,0) the joining
// lines have normals whose products with (0,1) are opposite in sign. A product of zero counts as
// 1.
int case_circle_line(const gobject* circle, const gobject* line, const gobject* subject) {
    const GeoLine m = line->line();
    const GeoPoint foot = geo_line_foot(centre_of(subject), m);
    const GeoLine n = geo_line_through_points(centre_of(circle), geo_point_int(1, 0), foot);
    return is_negative(geo_vec_dot(geo_line_normal(m), geo_line_normal(n))) ? -1 : 1;
}

}  // namespace

int construct_c_d_d::select_case(const gobject* subject) {
    // With an input missing there is nothing to judge by, so the stored case is kept.
    if (input1 == nullptr || input2 == nullptr) return case_;
    if (geo_circle_or_point(input1) && geo_circle_or_point(input2)) {
        const GeoLine l =
            geo_line_through_points(centre_of(input1), geo_point_int(1, 0), centre_of(input2));
        // The two intersections of two circles lie on opposite sides of the line through their
        // centres, so the subject's side names the solution. A subject exactly on that line gets
        // -1.
        case_ = is_negative(geo_line_eval(centre_of(subject), l)) ? 1 : -1;
    } else if (geo_circle_or_point(input1) && geo_line_like(input2)) {
        case_ = case_circle_line(input1, input2, subject);
    } else if (geo_line_like(input1) && geo_circle_or_point(input2)) {
        // Negated because the inputs are in the other order; solve makes up for it by passing
        // case_ with the opposite sign.
        case_ = -case_circle_line(input2, input1, subject);
    } else {
        // Two lines meet in one point at most, so there is nothing to choose.
        case_ = 1;
    }
    return case_;
}

void construct_c_d_d::attach() {
    // The inputs come first because select_case reads them; unbound, it would just return the
    // stored case.
    input1 = bind_input(relation1, output);
    input2 = bind_input(relation2, output);
    const gobject* other = opposite != nullptr ? opposite->other_vertex(output) : nullptr;
    if (other != nullptr) {
        // The output is the other solution of the two loci: the one its partner is not on.
        select_case(other);
        case_ = -case_;
    } else {
        select_case(output);
    }
    side1 = relation_side(relation1);
    side2 = relation_side(relation2);
}

int construct_c_d_d::solve(GeoPoint& out) {
    if (input1 == nullptr || input2 == nullptr) return 1;
    const GeoNum d1 = relation_offset(relation1, side1);
    const GeoNum d2 = relation_offset(relation2, side2);
    // Starts as a failure, so a pair of inputs that fits none of the branches below is reported as
    // having no solution.
    int status = 1;
    if (geo_circle_or_point(input1) && geo_circle_or_point(input2)) {
        geo_circle_circle_point(d2, status, out, centre_of(input1), d1, centre_of(input2), -case_,
                                output->point());
    } else if (geo_circle_or_point(input1) && geo_line_like(input2)) {
        geo_offset_line_circle_point(d2, status, centre_of(input1), out, d1, input2->line(),
                                     -case_);
    } else if (geo_line_like(input1) && geo_circle_or_point(input2)) {
        // Passes case_ where the branch above passes -case_. Together with the sign change in
        // select_case the kernel gets the same selector whichever of the two inputs is the line.
        geo_offset_line_circle_point(d1, status, centre_of(input2), out, d2, input1->line(), case_);
    } else if (geo_line_like(input1) && geo_line_like(input2)) {
        out = geo_offset_lines_intersect(d1, d2, input1->line(), input2->line(), status,
                                         output->point());
    }
    return status;
}

void construct_c_d_d::compute() {
    GeoPoint centre = output->point();
    // On failure the output is only marked invalid; the point is written after a successful solve
    // alone, so the old position is still there to start from next time.
    if (solve(centre) != 0) {
        invalidate();
        return;
    }
    geo_obj_set_point(output, centre);
}

bool construct_c_d_d::has_solution() {
    GeoPoint scratch = output->point();
    return solve(scratch) == 0;
}

void construct_c_d_d_free_radius::attach() {
    construct_c_d_d::attach();
    // Taken at attach, before any adjustment, and used as the starting radius from then on.
    remembered = output->radius();
}

namespace {

// The smallest change of the radius that makes two circle loci (radii d1 + a r and d2 + b r)
// meet; nothing when they meet already.
void adjust_circle_loci(GeoNum& d1, int a, GeoNum& d2, int b, const GeoNum& distance, GeoNum& r) {
    GeoNum delta = GEO_ZERO;
    // The circles lie apart. With d1 = 2, d2 = 3, both signs 1 and a distance of 9, the gap is 4
    // and delta is 4 / 2 = 2, giving 4 + 5 = 9. If the signs cancel, the sum does not depend on
    // the radius, so delta stays 0 and the loci still miss.
    if (distance > d1 + d2) {
        if (a + b != 0) delta = (distance - d1 - d2) / num(a + b);
    } else if (d1 > d2 + distance) {
        if (a != b) delta = (distance - d1 + d2) / num(a - b);
    } else if (d2 > d1 + distance) {
        if (a != b) delta = (distance - d2 + d1) / num(b - a);
    }
    d1 = d1 + num(a) * delta;
    d2 = d2 + num(b) * delta;
    r = r + delta;
}

// The same for a circle locus (dC, sign a) and a line locus (dL, sign b), v the signed distance
// of the circle's centre from the line.
void adjust_circle_line(GeoNum& dc, int a, GeoNum& dl, int b, const GeoNum& v, GeoNum& r) {
    GeoNum delta = GEO_ZERO;
    // The line locus is out of the circle's reach on the near side. With v = 10, dc = 3, dl = 1
    // and both signs 1, delta is 6 / 2 = 3, and then 6 + 4 = 10.
    if (v > dl + dc) {
        if (a + b != 0) delta = (v - dc - dl) / num(a + b);
    } else if (dl > dc + v) {
        if (a != b) delta = (dc + v - dl) / num(b - a);
    }
    dc = dc + num(a) * delta;
    dl = dl + num(b) * delta;
    r = r + delta;
}

}  // namespace

int construct_c_d_d_free_radius::solve_free(GeoPoint& centre, GeoNum& radius) {
    if (input1 == nullptr || input2 == nullptr) return 1;
    // The adjustment is counted from the remembered radius, the same one the callers have just
    // written to the output.
    radius = remembered;
    GeoNum d1 = relation_offset(relation1, side1);
    GeoNum d2 = relation_offset(relation2, side2);
    const int s1 = relation_radius_sign(relation1, output, side1);
    const int s2 = relation_radius_sign(relation2, output, side2);
    int status = 1;
    if (geo_circle_or_point(input1) && geo_circle_or_point(input2)) {
        const GeoPoint c1 = centre_of(input1);
        const GeoPoint c2 = centre_of(input2);
        adjust_circle_loci(d1, s1, d2, s2, geo_point_distance(c2, c1), radius);
        geo_circle_circle_point(d2, status, centre, c1, d1, c2, -case_, output->point());
    } else if (geo_circle_or_point(input1) && geo_line_like(input2)) {
        const GeoLine m = input2->line();
        const GeoNum v = geo_line_eval(centre_of(input1), m);
        adjust_circle_line(d1, s1, d2, -(side2 * s2), v, radius);
        geo_offset_line_circle_point(d2, status, centre_of(input1), centre, d1, m, -case_);
    } else if (geo_line_like(input1) && geo_circle_or_point(input2)) {
        const GeoLine m = input1->line();
        const GeoNum v = geo_line_eval(centre_of(input2), m);
        // The circle is the second input here, so its offset and sign go first; the helper expects
        // the circle before the line whatever the order of the relations.
        adjust_circle_line(d2, s2, d1, -(side1 * s1), v, radius);
        geo_offset_line_circle_point(d1, status, centre_of(input2), centre, d2, m, case_);
    } else if (geo_line_like(input1) && geo_line_like(input2)) {
        // Two lines get no adjustment, and the remembered radius is returned unchanged.
        centre = geo_offset_lines_intersect(d1, d2, input1->line(), input2->line(), status,
                                            output->point());
    }
    return status;
}

void construct_c_d_d_free_radius::compute() {
    // Puts the output back to the remembered radius before the offsets are read. Without it they
    // would belong to the last adjusted radius, while solve_free counts from the remembered one.
    geo_obj_set_radius(remembered, output);
    GeoPoint centre = output->point();
    GeoNum radius;
    if (solve_free(centre, radius) != 0) {
        invalidate();
        return;
    }
    geo_obj_set_point(output, centre);
    geo_obj_set_radius(radius, output);
}

bool construct_c_d_d_free_radius::has_solution() {
    // Sets up the output as compute does, so that both ask the kernel the same question. Unlike
    // the base version this one therefore writes to the output.
    geo_obj_set_radius(remembered, output);
    GeoPoint centre = output->point();
    GeoNum radius;
    return solve_free(centre, radius) == 0;
}

// --- Three relations
// ------------------------------------------------------------------------------

construct_c_d_d_d::~construct_c_d_d_d() {
    delete pair_;
}

// Gives the first radius relation, or -1 when there is none. Since -1 matches no slot, callers can
// compare their loop index with it directly.
int construct_c_d_d_d::radius_index() const {
    for (int i = 0; i < 3; ++i) {
        if (relation[i] != nullptr && relation[i]->class_id() == GEO_CLASS_RADIUS) return i;
    }
    return -1;
}

bool construct_c_d_d_d::inputs_valid() {
    const int fixed = radius_index();
    for (int i = 0; i < 3; ++i) {
        // The slot of the radius relation is skipped because attach leaves its input null.
        if (i != fixed && (input[i] == nullptr || !input[i]->computed())) return false;
    }
    return true;
}

namespace {

// The inputs sorted by kind, in their original order within each kind. Either array has room for
// all three, so none can overflow.
struct Conditions {
    GeoCircleCondition circle[3];
    GeoLineCondition line[3];
    int circles = 0;
    int lines = 0;
};

}  // namespace

// Used by attach and by solve, so the solution number is worked out and applied with the
// conditions in the same order. An input that is neither round nor a line is left out; the counts
// then add up to less than 3 and solve reports failure.
static Conditions conditions_of(const construct_c_d_d_d& k) {
    Conditions c;
    for (int i = 0; i < 3; ++i) {
        const gobject* in = k.input[i];
        const GeoNum d = relation_offset_free(k.output, k.relation[i], in, k.side[i]);
        const int s = relation_radius_sign(k.relation[i], k.output, k.side[i]);
        if (geo_circle_or_point(in)) {
            c.circle[c.circles++] = GeoCircleCondition{in->point(), d, s};
        } else if (geo_line_like(in)) {
            c.line[c.lines++] = GeoLineCondition{in->line(), d, s, -k.side[i]};
        }
    }
    return c;
}

void construct_c_d_d_d::attach() {
    const int fixed = radius_index();
    if (fixed >= 0) {
        // Two metric relations and a given radius.
        edge* r[2];
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            // With the radius at index 1 this gives r[0] = relation[0] and r[1] = relation[2].
            if (i != fixed && n < 2) r[n++] = relation[i];
        }
        // attach may run more than once, so an earlier pair is freed before it is replaced.
        delete pair_;
        pair_ = n == 2 ? new construct_c_d_d(r[0], r[1], nullptr, output) : nullptr;
        if (pair_ != nullptr) pair_->attach();
        for (int i = 0; i < 3; ++i) {
            // Looked up without bind_input, because pair_->attach() has already told these inputs
            // of their relations.
            input[i] = i == fixed ? nullptr : relation[i]->other_vertex(output);
        }
        return;
    }
    for (int i = 0; i < 3; ++i) input[i] = bind_input(relation[i], output);
    // Must come before conditions_of, which reads the sides.
    for (int i = 0; i < 3; ++i) side[i] = relation_side(relation[i]);
    const Conditions c = conditions_of(*this);
    const GeoPoint x = output->point();
    if (c.circles == 3) {
        const GeoCircleCondition* k = c.circle;
        solution =
            geo_three_circle_side(x, k[0].centre, num(k[0].sign) * k[0].d, k[1].centre,
                                  num(k[1].sign) * k[1].d, k[2].centre, num(k[2].sign) * k[2].d);
    } else if (c.circles == 2 && c.lines == 1) {
        solution = geo_two_circles_line_side(x, c.circle[0], c.circle[1], c.line[0]);
    } else if (c.circles == 1 && c.lines == 2) {
        solution = geo_circle_two_lines_side(x, c.circle[0], c.line[0], c.line[1]);
    } else {
        // With three lines the value is not used: the kernel call in solve takes the sides of the
        // lines instead.
        solution = 1;
    }
}

int construct_c_d_d_d::solve(GeoCircle& out) {
    const Conditions c = conditions_of(*this);
    int status = 1;
    if (c.circles == 3) {
        const GeoCircleCondition* k = c.circle;
        // The arguments are not grouped by condition: k[1].d comes second, ahead of k[0].d. Both
        // have the same type, so a mix-up would compile.
        geo_circle_three_circles(k[0].centre, k[1].d, out, k[0].d, k[0].sign, k[1].centre,
                                 k[1].sign, k[2].centre, k[2].d, k[2].sign, solution, status);
    } else if (c.circles == 2 && c.lines == 1) {
        geo_circle_two_circles_line(c.circle[0], c.circle[1], c.line[0], solution, out, status);
    } else if (c.circles == 1 && c.lines == 2) {
        geo_circle_circle_two_lines(c.circle[0], c.line[0], c.line[1], solution, out, status);
    } else if (c.lines == 3) {
        const GeoLineCondition* l = c.line;
        // Here too the arguments are interleaved, with l[1].line ahead of l[0].line.
        geo_circle_three_lines(l[0].d, l[1].line, out, l[0].line, l[0].flag, l[0].side, l[1].d,
                               l[1].flag, l[1].side, l[2].line, l[2].d, l[2].flag, l[2].side,
                               status);
    }
    return status;
}

void construct_c_d_d_d::compute() {
    const int fixed = radius_index();
    if (fixed >= 0) {
        // The pair knows nothing of the radius relation, so the radius has to be on the output
        // before the pair places the centre.
        geo_obj_set_radius(relation[fixed]->relation_value(), output);
        if (pair_ == nullptr) {
            invalidate();
            return;
        }
        pair_->compute();
        return;
    }
    GeoCircle circle{};
    if (solve(circle) != 0) {
        invalidate();
        return;
    }
    geo_obj_set_circle(circle, output);
}

bool construct_c_d_d_d::has_solution() {
    // With a given radius the question is whether the two other relations can be met, which the
    // inner pair answers.
    if (radius_index() >= 0) return pair_ != nullptr && pair_->has_solution();
    GeoCircle scratch{};
    return solve(scratch) == 0;
}

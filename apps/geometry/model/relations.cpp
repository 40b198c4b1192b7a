/*
 * Implements relations between document objects: how each one joins its vertices' relation lists,
 * takes part in marking and selection, is saved and reloaded, and yields a value. edge drives the
 * common work and calls write_fields and read_fields for what each class adds, so the two must
 * agree on field order. The second half deals with angle relations, whose parallel marks are made
 * in two stages. geo_assign_parallel_marks first hands out group numbers through
 * find_marked_neighbour, then mark_strokes turns a group number into arrowheads; it writes nothing
 * while the group is 0.
 */
#include "apps/geometry/model/relations.h"

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"

using namespace geo_ops;

// --- edge
// ------------------------------------------------------------------------------------------

edge::edge(gobject* a, gobject* b, int freedom) : first(a), second(b) {
    set_freedom_value(freedom);
}

void edge::write(ZRWriteMCSFile& file) {
    gobject::write(file);
    file.write_object(first);
    file.write_object(second);
    write_fields(file);
}

// Reads in exactly the order write uses. Only the two references are filled in here; the relation
// enters its vertices' lists later, through register_with_vertices.
void edge::read(ZRReadMCSFile& file) {
    gobject::read(file);
    first = zr_read_as<gobject>(file);
    second = zr_read_as<gobject>(file);
    read_fields(file);
}

// One marked vertex is enough to mark the relation, unlike select_from_parents, which needs both.
void edge::mark_from_parents() {
    if ((first != nullptr && (first->flags & GEO_FLAG_MARK) != 0) ||
        (second != nullptr && (second->flags & GEO_FLAG_MARK) != 0)) {
        flags |= GEO_FLAG_MARK;
    }
}

namespace {

bool selected_or_moving(const gobject* object) {
    return object->is_selected() || (object->flags2 & GEO_FLAG2_MOVES_WITH) != 0;
}

}  // namespace

// The relation moves along only when every vertex it has is selected or moving. A missing second
// vertex does not block it, so a radius or direction follows its single object; a missing first
// vertex stops it.
void edge::select_from_parents() {
    if (first == nullptr) return;
    if (selected_or_moving(first) && (second == nullptr || selected_or_moving(second))) {
        flags2 |= GEO_FLAG2_MOVES_WITH;
    }
}

// Clears the dependent flag of both vertices, unless this relation is itself marked, in which case
// they keep it.
void edge::unmark_parents() {
    if ((flags & GEO_FLAG_MARK) != 0) return;
    for (gobject* v : {first, second}) {
        if (v != nullptr) v->flags &= static_cast<uint16_t>(~GEO_FLAG_DEPENDENT);
    }
}

void edge::unlink_relations() {
    for (gobject* v : {first, second}) {
        if (v != nullptr && v->relations != nullptr) v->relations->remove(this);
    }
}

// The copy is made through the virtual new_relation, so it gets the class and data of the actual
// relation rather than a plain edge.
gobject* edge::copy_into(ZRList& copies) {
    return copy_relation_over(
        copies, [this](gobject* a, gobject* b) { return new_relation(a, b); }, first, second);
}

// Default for relations that carry no number; has_value then answers false for them because zero
// is below the tolerance.
GeoNum edge::relation_value() const {
    return GEO_ZERO;
}

void edge::register_with_vertices() {
    for (gobject* v : {first, second}) {
        if (v == nullptr) continue;
        sorted_by_ce_type_gob_list* list = v->relation_list();
        // The contains test makes repeated calls harmless: create_relations and attach_relations
        // both end up here, and a relation whose two vertices are the same object is still listed
        // once.
        if (list != nullptr && !list->contains(this)) list->insert_sorted(this);
    }
}

// The sign does not matter: a value of -3 counts as a value, while 0 does not. A congruence vertex
// rules the relation out before its number is looked at.
bool edge::has_value() const {
    for (const gobject* v : {first, second}) {
        if (v != nullptr &&
            (v->class_id() == GEO_CLASS_CONGRUENCE3 || v->class_id() == GEO_CLASS_CONGRUENCE4)) {
            return false;
        }
    }
    return abs(relation_value()) >= GEO_TOLERANCE;
}

// An object that is neither vertex gets the first one back, not null, so callers must pass a real
// vertex if they rely on the answer.
gobject* edge::other_vertex(const gobject* object) const {
    return first != object ? first : second;
}

// --- Relations with data
// ------------------------------------------------------------------------------

void gngon_point::write_fields(ZRWriteMCSFile& file) {
    file.write_count(static_cast<uint32_t>(vertex_index));
}

void gngon_point::read_fields(ZRReadMCSFile& file) {
    vertex_index = static_cast<int32_t>(file.read_count());
}

void gvector_difference::write_fields(ZRWriteMCSFile& file) {
    file.write_number(difference.x);
    file.write_number(difference.y);
}

void gvector_difference::read_fields(ZRReadMCSFile& file) {
    difference.x = file.read_number();
    difference.y = file.read_number();
}

void gon_curve::write_fields(ZRWriteMCSFile& file) {
    file.write_count(static_cast<uint32_t>(mode));
}

void gon_curve::read_fields(ZRReadMCSFile& file) {
    mode = static_cast<int32_t>(file.read_count());
}

// The base constructor sets the vertices and current takes the starting value before the body
// runs; reanchor needs all of these, and then replaces both current and home with the parameter
// found on the curve.
ganimation::ganimation(gobject* point, gobject* curve, const GeoNum& start_value,
                       const GeoNum& start, const GeoNum& end)
    : gon_curve(point, curve, GEO_ON_CURVE_NEAREST),
      current(start_value),
      home(GEO_ZERO),
      range_start(start),
      range_end(end),
      step(GEO_ZERO) {
    reanchor();
}

// Hands over home, not current, so a copy made in mid-animation starts from the resting position.
// The constructor then anchors it again on the new point and curve.
edge* ganimation::new_relation(gobject* a, gobject* b) {
    return new ganimation(a, b, home, range_start, range_end);
}

// Linear and not clamped: with a range of 2 to 6, x = 3 gives 0.25 and x = 8 gives 1.5. A reversed
// range works too, since both differences change sign. The tolerance test avoids dividing by a
// range that is practically zero.
GeoNum ganimation::fraction(const GeoNum& x) const {
    const GeoNum range = range_end - range_start;
    if (abs(range) < GEO_TOLERANCE) return GEO_ZERO;
    return (x - range_start) / range;
}

void ganimation::reanchor() {
    if (first == nullptr || second == nullptr) return;
    GeoPoint nearest;
    // The search goes in with the current parameter and hands its result back through the same
    // variable. The nearest point itself is not used, and with a vertex missing both parameters
    // stay as they were.
    GeoNum parameter = current;
    second->nearest_point(nearest, first->point(), parameter);
    home = parameter;
    current = parameter;
}

void ganimation::write_fields(ZRWriteMCSFile& file) {
    gon_curve::write_fields(file);
    for (const GeoNum* n : {&home, &range_start, &range_end, &step}) file.write_number(*n);
}

void ganimation::read_fields(ZRReadMCSFile& file) {
    gon_curve::read_fields(file);
    for (GeoNum* n : {&home, &range_start, &range_end, &step}) *n = file.read_number();
    // The current parameter is not stored, so a loaded animation begins at its home position.
    current = home;
}

// An image pair is tied in both directions, so both ties are cut before the ordinary vertex lists
// are handled. The partner's pointer is cleared only if it still points here; a partner already
// paired with another relation keeps that link.
void gimage::unlink_relations() {
    if (partner != nullptr) {
        if (partner->relations != nullptr) partner->relations->remove(this);
        if (partner->partner == this) {
            if (relations != nullptr) relations->remove(partner);
            partner->partner = nullptr;
        }
        partner = nullptr;
    }
    edge::unlink_relations();
}

// Writes its own sequence instead of calling edge::write, because the partner reference and the
// side must follow the vertices. read mirrors this order.
void gimage::write(ZRWriteMCSFile& file) {
    gobject::write(file);
    file.write_object(first);
    file.write_object(second);
    file.write_object(partner);
    file.write_u32(static_cast<uint32_t>(inverse));
}

void gimage::read(ZRReadMCSFile& file) {
    gobject::read(file);
    first = zr_read_as<gobject>(file);
    second = zr_read_as<gobject>(file);
    partner = zr_read_link_as<gimage>(file);
    inverse = static_cast<int32_t>(file.read_u32());
    if (partner != nullptr) {
        sorted_by_ce_type_gob_list* list = relation_list();
        // The partner belongs in this relation's own list, which unlink_relations later clears.
        // The contains test prevents a second entry.
        if (list != nullptr && !list->contains(partner)) list->insert_sorted(partner);
    }
}

// --- Valued relations ----------------------------------------------------------------------------

namespace {

bool both_defined(const gobject* a, const gobject* b) {
    return a != nullptr && b != nullptr && a->is_defined() && b->is_defined();
}

// Fixing the distance between two lines takes two degrees of freedom, as it also fixes their
// direction; for other pairs, or when an object is null, it takes one.
int distance_freedom(const gobject* a, const gobject* b) {
    return a != nullptr && b != nullptr && a->ce_type() == GEO_CE_LINE_FAMILY &&
                   b->ce_type() == GEO_CE_LINE_FAMILY
               ? 2
               : 1;
}

}  // namespace

gdistance::gdistance(gobject* a, gobject* b, const GeoNum& v)
    : edge(a, b, distance_freedom(a, b)), distance(v) {
    geo_box_clear(box);
}

bool gdistance::is_defined() const {
    return both_defined(first, second);
}

void gdistance::set_value(const GeoNum& v) {
    distance = v;
    flags |= GEO_FLAG_COMPUTED;
}

// Measures the figure as it stands and ignores the stored distance. Line and point may come in
// either order. Two lines are measured between their base points, and pairs of other kinds give
// zero.
GeoNum gdistance::current_distance() const {
    if (first == nullptr || second == nullptr) return GEO_ZERO;
    const int32_t k1 = first->geom_kind();
    const int32_t k2 = second->geom_kind();
    if (geo_is_line_kind(k1) && geo_is_line_kind(k2)) {
        return geo_point_distance(first->base_point(), second->base_point());
    }
    if (geo_is_line_kind(k1) && k2 == GEO_KIND_POINT) {
        // The line's value at the point is signed by side, so abs turns it into a length. This
        // counts as a distance only because the line's coefficients are taken to be normalised.
        return abs(geo_line_eval(second->point(), first->line()));
    }
    if (k1 == GEO_KIND_POINT && geo_is_line_kind(k2)) {
        return abs(geo_line_eval(first->point(), second->line()));
    }
    if (k1 == GEO_KIND_POINT && k2 == GEO_KIND_POINT) {
        return geo_point_distance(first->point(), second->point());
    }
    return GEO_ZERO;
}

void gdistance::write_fields(ZRWriteMCSFile& file) {
    file.write_number(distance);
}

void gdistance::read_fields(ZRReadMCSFile& file) {
    distance = file.read_number();
}

// The angle is stored as given, not measured from the lines. Orientation bits are computed only
// when both lines exist and otherwise stay 0.
gangle::gangle(gobject* first_line, gobject* second_line, const GeoNum& v)
    : edge(first_line, second_line, 1), angle(v) {
    if (first_line != nullptr && second_line != nullptr) {
        orientation_bits = orientation(first_line, second_line);
    }
}

bool gangle::is_defined() const {
    return both_defined(first, second);
}

void gangle::set_value(const GeoNum& v) {
    angle = v;
    flags |= GEO_FLAG_COMPUTED;
}

bool gangle::lines_shown() const {
    return first != nullptr && second != nullptr && (first->flags2 & GEO_FLAG2_SHOWN) != 0 &&
           (second->flags2 & GEO_FLAG2_SHOWN) != 0;
}

namespace {

// The end point the two segments share, or null; the far ends come back too.
const gobject* common_end(const gobject* s1, const gobject* s2, const gobject*& far1,
                          const gobject*& far2) {
    gobject* a1 = nullptr;
    gobject* b1 = nullptr;
    gobject* a2 = nullptr;
    gobject* b2 = nullptr;
    if (s1->class_id() != GEO_CLASS_SEGMENT || s2->class_id() != GEO_CLASS_SEGMENT) return nullptr;
    if (!s1->segment_ends(a1, b1) || !s2->segment_ends(a2, b2)) return nullptr;
    for (gobject* c : {a1, b1}) {
        if (c != nullptr && (c == a2 || c == b2)) {
            far1 = c == a1 ? b1 : a1;
            far2 = c == a2 ? b2 : a2;
            return c;
        }
    }
    return nullptr;
}

}  // namespace

// Packs bit 0 and bit 1 into one number. Without a shared end, p > 0 and a positive cross product
// set both bits; the final flip clears bit 1, giving 1. With p <= 0 and the same cross product,
// only bit 1 is set, giving 2.
uint8_t gangle::orientation(const gobject* first_line, const gobject* second_line) {
    const GeoPoint m = geo_vec_midpoint(first_line->base_point(), second_line->base_point());
    const GeoLine l1 = first_line->line();
    const GeoLine l2 = second_line->line();
    const GeoPoint n1 = geo_line_normal(l1);
    const GeoPoint n2 = geo_line_normal(l2);
    const GeoNum p = geo_line_eval(m, l1) * geo_line_eval(m, l2);
    uint8_t bit0 = 0;
    uint8_t bit1 = 0;
    const gobject* far1 = nullptr;
    const gobject* far2 = nullptr;
    // A product near zero means the midpoint lies practically on one of the lines, so its side
    // says nothing dependable. Two segments with a common end are then judged by the directions
    // towards their far ends.
    const gobject* c =
        abs(p) < GEO_TINY ? common_end(first_line, second_line, far1, far2) : nullptr;
    if (c != nullptr && far1 != nullptr && far2 != nullptr) {
        bit1 = 1;
        bit0 = geo_vec_dot(n2, n1) > GEO_ZERO ? 0 : 1;
        const GeoNum turn = geo_vec_angle_between(geo_vec_sub(far1->point(), c->point()),
                                                  geo_vec_sub(far2->point(), c->point()));
        if (!is_zero(turn)) bit0 ^= 1;
    } else {
        bit0 = p > GEO_ZERO ? 1 : 0;
        bit1 = geo_vec_cross(n1, n2) > GEO_ZERO ? 1 : 0;
    }
    // Runs after both branches. In the shared-end branch bit 1 started as 1, so the outcome there
    // is either 1 or 2.
    if (bit0 != 0) bit1 ^= 1;
    return static_cast<uint8_t>(bit0 | (bit1 << 1));
}

namespace {

// Whether a half-line from start along direction reaches into the window.
bool ray_reaches(const GeoBox& window, const gobject* ray) {
    gobject* start_object = nullptr;
    gobject* end_object = nullptr;
    GeoPoint start = ray->point();
    if (ray->segment_ends(start_object, end_object) && start_object != nullptr) {
        start = start_object->point();
    }
    if (geo_box_contains_point(window, start)) return true;
    const GeoLine l = ray->line();
    GeoPoint p1;
    GeoPoint p2;
    if (geo_clip_line(window, l.a, l.b, l.c, 1, p1, p2) == 0) return false;
    const GeoPoint d = ray->direction();
    return !is_negative(geo_vec_dot(geo_vec_sub(p1, start), d)) ||
           !is_negative(geo_vec_dot(geo_vec_sub(p2, start), d));
}

// Clipping the endless line is a first rejection. Segments and half-lines then need their own
// test, since their line may cross the window where the object itself does not.
bool vertex_visible(const GeoBox& window, const gobject* v) {
    const GeoLine l = v->line();
    GeoPoint p1;
    GeoPoint p2;
    if (geo_clip_line(window, l.a, l.b, l.c, 0, p1, p2) == 0) return false;
    if (v->class_id() == GEO_CLASS_SEGMENT) {
        gobject* a = nullptr;
        gobject* b = nullptr;
        if (v->segment_ends(a, b) && a != nullptr && b != nullptr) {
            return geo_segment_meets_box(a->point(), window, b->point()) != 0;
        }
    }
    if (v->class_id() == GEO_CLASS_HALF_LINE) return ray_reaches(window, v);
    return true;
}

}  // namespace

// Accepts only parallel lines that are both visible, whatever the stored angle says. Vectors are
// refused, and so are segments sharing an end, which lie on one line if parallel.
bool gangle::can_mark(const GeoBox& window, int angle_unit) const {
    if (!is_defined() || !lines_shown()) return false;
    if (first->class_id() == GEO_CLASS_VECTOR || second->class_id() == GEO_CLASS_VECTOR)
        return false;
    GeoNum theta = geo_line_angle(first->line(), second->line());
    // Bounded: theta lies in [0, 2 pi) from geo_line_angle.
    for (int i = 0; i < 4 && is_negative(theta); ++i) theta = theta + GEO_PI;
    // Folds the angle to the smaller one between undirected lines: 350 degrees becomes 170 and
    // then 10, which is not parallel, while 180 becomes 0, which is.
    for (int i = 0; i < 4 && theta > GEO_PI; ++i) theta = theta - GEO_PI;
    if (geo_num_equal(theta, GEO_PI)) theta = GEO_ZERO;
    if (theta > GEO_HALF_PI) theta = GEO_PI - theta;
    if (angle_unit != 1) theta = theta * num(180) / GEO_PI;
    // The tolerance applies in the unit chosen above, so it is tighter in degrees than in radians.
    if (!(abs(theta) < GEO_TOLERANCE)) return false;
    const gobject* far1 = nullptr;
    const gobject* far2 = nullptr;
    if (common_end(first, second, far1, far2) != nullptr) return false;
    return vertex_visible(window, first) && vertex_visible(window, second);
}

namespace {

// The depth a search through chains of angle relations may reach; beyond it nothing is found.
constexpr int kMarkSearchDepth = 512;

// Depth-first search from line to line. Unmarked relations are passed through without asking
// whether they can be marked, so two marked pairs may be linked by one that is hidden. coming_from
// keeps the search from going straight back through the line it arrived by.
gangle* find_marked(const gangle* from, const gobject* coming_from, ZRList& visited, int depth) {
    if (depth > kMarkSearchDepth) return nullptr;
    for (gobject* vertex : {from->first, from->second}) {
        if (vertex == nullptr || vertex == coming_from || vertex->relations == nullptr) continue;
        for (gobject* r = vertex->relations->first(); r != nullptr;
             r = vertex->relations->next(r)) {
            auto* other = dynamic_cast<gangle*>(r);
            if (other == nullptr || other == from || visited.contains(other)) continue;
            if (other->mark_group != 0) return other;
            visited.append(other);
            if (gangle* found = find_marked(other, vertex, visited, depth + 1)) return found;
        }
    }
    return nullptr;
}

}  // namespace

gangle* gangle::find_marked_neighbour(const gobject* coming_from) const {
    // Relations already searched are not searched again, so a cycle of lines tied by angle
    // relations ends the search instead of recursing without end.
    ZRList visited;
    visited.append(const_cast<gangle*>(this));
    return find_marked(this, coming_from, visited, 0);
}

// Writes nothing for a line that is not one of the two vertices, or one that misses the window.
// Sizes are multiples of the pixel length, so the arrowheads look equally large at every zoom.
int gangle::mark_strokes(const GeoBox& window, const GeoNum& pixel, const gobject* line,
                         GeoSegment out[], int capacity) {
    if (!is_defined() || !lines_shown() || mark_group == 0) return 0;
    if (line == nullptr || (line != first && line != second)) return 0;
    const GeoLine record = line->line();
    GeoPoint v1;
    GeoPoint v2;
    if (geo_clip_line(window, record.a, record.b, record.c, 1, v1, v2) == 0) return 0;
    GeoPoint d = line->direction();
    geo_vec_normalize(d);
    GeoPoint anchor;
    gobject* start = nullptr;
    gobject* end = nullptr;
    switch (line->class_id()) {
        case GEO_CLASS_LINE:
            // A mark point at (0, 0) stands for not yet placed, the state
            // geo_assign_parallel_marks resets it to. Once placed, the other line uses the foot of
            // that point, which puts the two marks opposite each other.
            if (geo_vec_length(mark_point) > GEO_ZERO) {
                anchor = geo_line_foot(mark_point, record);
            } else {
                anchor = geo_vec_midpoint(v1, v2);
                mark_point = anchor;
            }
            break;
        case GEO_CLASS_SEGMENT:
        case GEO_CLASS_VECTOR:
            if (!line->segment_ends(start, end) || start == nullptr || end == nullptr) return 0;
            anchor = geo_vec_midpoint(start->point(), end->point());
            break;
        case GEO_CLASS_HALF_LINE: {
            GeoPoint origin = line->point();
            if (line->segment_ends(start, end) && start != nullptr) origin = start->point();
            GeoPoint exit = origin;
            // A ray that yields no exit from the window collapses to its origin, and the mark then
            // sits there.
            if (!geo_ray_exit(window, origin, d, exit)) exit = origin;
            anchor = geo_vec_midpoint(origin, exit);
            break;
        }
        default:
            return 0;
    }
    // Arrowheads of parallel lines of either orientation point the same way: the direction is
    // brought into (-pi / 4, 3 pi / 4].
    const GeoNum phi = geo_vec_angle(d);
    const GeoNum quarter = GEO_HALF_PI * GEO_HALF;
    if (phi > GEO_PI - quarter && phi <= GEO_TWO_PI - quarter) d = geo_vec_negate(d);
    const GeoPoint n = geo_vec_unit_normal(d);
    const GeoPoint step = geo_vec_scale(d, num(10) * pixel);
    // Even groups have no middle arrowhead, so the anchor moves back half a step to keep the group
    // centred: with two arrowheads the tips fall at -0.5 and +0.5 steps.
    if (mark_group % 2 == 0) anchor = geo_vec_sub(anchor, geo_vec_scale(step, GEO_HALF));
    int written = 0;
    for (int32_t i = 0; i < mark_group; ++i) {
        // Tips alternate around the anchor: k runs 0, 1, 1, 2, 2, so three arrowheads lie at 0, +1
        // and -1 steps.
        const GeoNum k = num((i + 1) / 2);
        const GeoPoint tip = i % 2 == 1 ? geo_vec_add(anchor, geo_vec_scale(step, k))
                                        : geo_vec_sub(anchor, geo_vec_scale(step, k));
        const GeoPoint back = geo_vec_sub(tip, step);
        const GeoPoint wing = geo_vec_scale(n, num(9) * pixel);
        for (const GeoPoint& w : {geo_vec_sub(back, wing), geo_vec_add(back, wing)}) {
            int visible = 0;
            const GeoSegment clipped = geo_plot_curve(visible, window, GeoSegment{tip, w});
            // Each wing is clipped on its own, so an arrowhead at the window's edge may keep just
            // one stroke. Strokes beyond capacity are dropped.
            if (visible != 0 && written < capacity) out[written++] = clipped;
        }
    }
    return written;
}

void gangle::draw_mark(GeoPlane& plane, const gobject* line) {
    // Two strokes for each arrowhead of the largest group, so 2 * 20 = 40, which leaves no stroke
    // without room.
    constexpr int kStrokes = 2 * GEO_ANGLE_MAX_MARK_GROUP;
    GeoSegment strokes[kStrokes];
    const int n =
        mark_strokes(plane.window, geo_num_reciprocal(plane.x_scale), line, strokes, kStrokes);
    for (int i = 0; i < n; ++i) {
        geo_draw_line(GeoGraph::segment_to_screen(plane, strokes[i]), plane, line->line_colour());
    }
}

void gangle::write_fields(ZRWriteMCSFile& file) {
    file.write_number(angle);
    ZRBitFieldWriteBuffer& b = file.bits();
    b.set_group_size(1);
    b.put(1, orientation_bits & 1u);
    b.put(1, (orientation_bits >> 1) & 1u);
    b.flush();
    file.write_u32(static_cast<uint32_t>(making_command));
}

void gangle::read_fields(ZRReadMCSFile& file) {
    angle = file.read_number();
    ZRBitFieldReadBuffer& b = file.bits();
    b.set_group_size(1);
    // The refills on both sides of the bit field match the flush in write_fields and keep the
    // numbers that follow aligned. Bit 0 comes first: 0 then 1 gives 2.
    b.refill();
    const uint32_t bit0 = b.get(1);
    const uint32_t bit1 = b.get(1);
    b.refill();
    orientation_bits = static_cast<uint8_t>(bit0 | (bit1 << 1));
    // Files below version 2 do not hold this word; reading it there would consume data belonging
    // to what follows.
    making_command = file.version() >= 2 ? static_cast<int32_t>(file.read_u32()) : 0;
}

// The second vertex of a radius is null by construction, so only the circle is tested.
bool gradius::is_defined() const {
    return first != nullptr && first->is_defined();
}

void gradius::write_fields(ZRWriteMCSFile& file) {
    file.write_number(r);
}

void gradius::read_fields(ZRReadMCSFile& file) {
    r = file.read_number();
}

bool gdirection::is_defined() const {
    return first != nullptr && first->is_defined();
}

void gdirection::write_fields(ZRWriteMCSFile& file) {
    file.write_number(vector.x);
    file.write_number(vector.y);
}

void gdirection::read_fields(ZRReadMCSFile& file) {
    vector.x = file.read_number();
    vector.y = file.read_number();
}

// Does nothing when the point does not define the object. The incidence joins the document before
// the object is told of it.
void geo_attach_incidence(gobject* point, gobject* object, GeometryModel& document) {
    if (point == nullptr || object == nullptr || !object->has_defining_point(point)) return;
    auto* incidence = new gincidence(point, object);
    if (incidence == nullptr) return;
    geo_doc_add_object(document, incidence);
    object->relation_bound(incidence);
}

void geo_assign_parallel_marks(GeometryModel& document, const GeoBox& window, int angle_unit) {
    // Every relation starts afresh, those of the figure list too (Construct > Parallel puts its
    // relation there): a mark point left from the last view would anchor the arrowheads where
    // the window no longer is, and a relation past the 20th group must lose its number.
    for (gobject* o = document.first_object(); o != nullptr; o = document.next_object(o)) {
        if (auto* a = dynamic_cast<gangle*>(o)) {
            a->mark_group = 0;
            a->mark_point = geo_point_int(0, 0);
        }
    }
    ZRList marked;
    int32_t next_group = 1;
    for (gobject* o = document.first_object(); o != nullptr; o = document.next_object(o)) {
        auto* a = dynamic_cast<gangle*>(o);
        if (a == nullptr || !a->can_mark(window, angle_unit)) continue;
        // A relation tied to an already marked one shares its group, so a chain of parallels
        // carries one mark. Only a relation without such a neighbour uses up a new number.
        if (gangle* neighbour = a->find_marked_neighbour(nullptr)) {
            a->mark_group = neighbour->mark_group;
            a->mark_point = neighbour->mark_point;
        } else if (next_group <= GEO_ANGLE_MAX_MARK_GROUP) {
            a->mark_group = next_group++;
        } else {
            continue;
        }
        marked.append(a);
    }
    int32_t kept[GEO_ANGLE_MAX_MARK_GROUP + 1] = {};
    for (ZRList::Cell* c = marked.first_cell(); c != nullptr; c = marked.next_cell(c)) {
        auto* a = static_cast<gangle*>(c->data);
        if (a->mark_group < 1 || a->mark_group > GEO_ANGLE_MAX_MARK_GROUP) continue;
        // Counts in document order: the 20th relation of a group exceeds the limit of 19 and loses
        // its mark, while the earlier ones stay. This waits until all groups are assigned, so that
        // relations dropped here could still pass their group on.
        if (++kept[a->mark_group] > GEO_ANGLE_GROUP_KEEP) {
            a->mark_group = 0;
            a->mark_point = geo_point_int(0, 0);
        }
    }
}

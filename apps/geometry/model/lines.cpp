/*
 * Models the straight objects of the Geometry document: infinite lines, which keep their own three
 * coefficients, and segments, vectors and rays, which are derived from two end objects that they
 * point to. When a line has to be placed, its constraint count and its first two unplaced
 * relations select the construction that will compute it. The two-ended classes share one body of
 * code for copies, images and hit tests, and vary it through new_between and their own draw.
 * Drawing changes the plane's line width, which is shared state, so each draw that sets it puts it
 * back to 1 before returning. The free functions at the end look for points that two objects have
 * in common.
 */
#include "apps/geometry/model/lines.h"

#include <utility>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/constructions.h"
#include "apps/geometry/model/images.h"
#include "apps/geometry/model/points_circles.h"

using namespace geo_ops;

namespace {

// Null, and any object that is not a relation, answers null, so callers can pass the result of a
// list search straight in.
edge* as_edge(gobject* relation) {
    return relation != nullptr && relation->is_relation() ? static_cast<edge*>(relation) : nullptr;
}

// The -1 for null lets make_construction compare both families without first checking that the
// relations exist.
int32_t family(const gobject* relation) {
    return relation != nullptr ? relation->ce_family() : -1;
}

// With build false nothing is allocated and out stays as it was, so the same selection code can
// answer "is there a construction?" without making one. With build true the caller receives the
// new object through out.
template <typename C, typename... Args>
bool made(construction*& out, bool build, Args... args) {
    if (build) out = new C(args...);
    return true;
}

// The text is converted once, on the first call, and the same value is answered by reference
// afterwards.
const GeoNum& third() {
    static const GeoNum value = geo_num_from_text("0.333333333333333");
    return value;
}

// The placement of a label on a piece: upper left when the piece rises, else upper right.
int rising_placement(const GeoPoint& d) {
    // The product is positive when both components have the same sign: (2, 3) gives 6 and
    // placement 4, (2, -3) gives -6 and placement 5. A horizontal or vertical piece gives 0 and so
    // takes 5. Swapping the two ends changes both signs and leaves the answer alone.
    return d.x * d.y > GEO_ZERO ? 4 : 5;
}

bool mark_of(const gobject* o) {
    return o != nullptr && (o->flags & GEO_FLAG_MARK) != 0;
}

void set_dependent(gobject* o, bool on) {
    if (o == nullptr) return;
    if (on) {
        o->flags |= GEO_FLAG_DEPENDENT;
    } else {
        // The complement is computed as an int, so the cast brings the mask back to 16 bits before
        // it is applied to the flags.
        o->flags &= static_cast<uint16_t>(~GEO_FLAG_DEPENDENT);
    }
}

// Sets the bit only; clearing it is left to others.
void moves_with(gobject* o) {
    if (o != nullptr) o->flags2 |= GEO_FLAG2_MOVES_WITH;
}

}  // namespace

// --- gline ---------------------------------------------------------------------------------------

gline::gline() {
    // All three records get the kind, not only the current one, so that none of them is left
    // without it when geometry is saved or swapped.
    for (GeoRecord* r : {&current, &previous, &saved}) r->kind = GEO_KIND_LINE;
    // A nonzero b keeps the normal (a, b) from being zero; direction() divides by its length.
    current.n[1] = GEO_ONE;
}

gline::gline(const GeoLine& line) {
    for (GeoRecord* r : {&current, &previous, &saved}) r->kind = GEO_KIND_LINE;
    current.n[0] = line.a;
    current.n[1] = line.b;
    current.n[2] = line.c;
}

// The copy carries the transformed coefficients and nothing else: no name, style or relations, and
// it is not yet in the document. An object without a transform record answers null, which callers
// take as "no image".
gobject* gline::transformed_copy(const gobject* transform) const {
    const GeoTransform* t = transform != nullptr ? transform->transform_record() : nullptr;
    if (t == nullptr) return nullptr;
    return new gline(geo_xform_apply_line(line(), *t));
}

gline* gline::duplicate() const {
    return new gline(line());
}

gobject* gline::copy_into(ZRList& copies) {
    return copy_over(copies, [this] { return duplicate(); });
}

// Answers whether a construction fits, and makes it only when build is true. The choice depends on
// the constraint count and on the first two unplaced relations in list order. In the mixed pairs
// the metric relation is expected as r1 and the angle, direction or tangency as r2, so the order
// in which relations are kept matters here. On false, out is null.
bool gline::make_construction(construction*& out, bool build) {
    out = nullptr;
    edge* r1 = as_edge(first_unplaced_relation());
    edge* r2 = r1 != nullptr ? as_edge(next_unplaced_relation(r1)) : nullptr;
    const int32_t f1 = family(r1);
    const int32_t f2 = family(r2);
    switch (constraints) {
        case 0:
            return made<null_construction>(out, build, this);
        case 1:
            switch (f1) {
                case GEO_CE_METRIC:
                    return made<construct_l_d>(out, build, r1, this);
                case GEO_CE_ANGLE:
                    return made<construct_l_a>(out, build, static_cast<gangle*>(r1), this);
                case GEO_CE_DIRECTION:
                    return made<construct_l_dir>(out, build, r1, this);
                case GEO_CE_CONIC_TANGENCY:
                    return made<construct_l_tangent_to_conic>(out, build, r1, this);
                default:
                    return false;
            }
        case 2:
            // A pinned line needs nothing computed, so this comes before any look at the
            // relations.
            if (pinned()) return made<null_construction>(out, build, this);
            // A single metric relation of freedom 2 accounts for both constraints by itself. It
            // must be tested before the pairs below, or it would be combined with whatever
            // relation follows it.
            if (f1 == GEO_CE_METRIC && r1->freedom() == 2) {
                return made<construct_l_parallel_d>(out, build, r1, this);
            }
            if (f1 == GEO_CE_METRIC && f2 == GEO_CE_METRIC) {
                return made<construct_l_d_d>(out, build, r1, r2, this);
            }
            if (f1 == GEO_CE_METRIC && f2 == GEO_CE_ANGLE) {
                // The constructor takes the angle first, so the relations are passed in the
                // opposite order to the one they were found in; the direction case below does the
                // same.
                return made<construct_l_a_d>(out, build, static_cast<gangle*>(r2), r1, this);
            }
            if (f1 == GEO_CE_METRIC && f2 == GEO_CE_DIRECTION) {
                return made<construct_l_dir_d>(out, build, r2, r1, this);
            }
            // Only an incidence will do as the metric partner of a tangency, that is, a point the
            // line passes through. Any other metric relation falls through to false.
            if (f1 == GEO_CE_METRIC && f2 == GEO_CE_CONIC_TANGENCY &&
                r1->class_id() == GEO_CLASS_INCIDENCE) {
                return made<construct_l_tp_tangent_to_conic>(out, build, r1, r2, this);
            }
            // With no second relation, the one there is must settle both constraints: a
            // dependency, an image or a definition.
            if (r2 == nullptr) {
                switch (f1) {
                    case GEO_CE_DEPENDENCY:
                        // The line has to be the dependent side, the relation's second vertex; as
                        // the first vertex it gets no construction from this relation.
                        if (r1->second != this) return false;
                        return made<null_construction>(out, build, this);
                    case GEO_CE_IMAGE:
                        return geo_image_construction(this, r1, out, build);
                    case GEO_CE_DEFINITION:
                        return made<construct_ob_definition>(out, build, r1, this);
                    default:
                        return false;
                }
            }
            return false;
        default:
            return false;
    }
}

// The normal (a, b) turned by a right angle and scaled to length 1: a = 3, b = 4 gives (4, -3) / 5
// = (0.8, -0.6). a and b must not both be zero.
GeoPoint gline::direction() const {
    GeoPoint d{current.n[1], -current.n[0]};
    const GeoNum length = geo_vec_length(d);
    return GeoPoint{d.x / length, d.y / length};
}

void gline::create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                         int colour, int fill) {
    // The object that the transform leaves fixed stands for its own image, so no copy is made.
    if (fixed == this) return;
    (void)geo_doc_add_transform_image(fill, this, document, transform, label, colour);
}

// The label sits at the midpoint of the two points given. For an infinite line these are the ends
// of the visible piece, so the name stays in view as the window moves; for the two-ended classes
// they are the defining points, and the name may fall outside. The text is drawn only when its
// rectangle touches the plane's pixels.
void gline::draw_label(GeoPlane& plane, const GeoPoint& p1, const GeoPoint& p2) {
    if ((flags2 & GEO_FLAG2_NAME_SHOWN) == 0) return;
    const GeoPoint m = geo_vec_midpoint(p1, p2);
    const ZRRect rect =
        geo_draw_name_label(m, name, plane, rising_placement(geo_vec_sub(p2, p1)), 2);
    if (geo_rects_meet(rect, plane.pixels)) {
        geo_draw_label_text(rect, name, GEO_LABEL_STYLE_OBJECT, label_colour());
    }
}

int gline::draw(GeoPlane& plane, int mode) {
    if (!is_defined() || !shown()) return 0;
    const GeoLine l = line();
    GeoPoint p1;
    GeoPoint p2;
    // The clipped ends serve only to place the label; the line itself is drawn from its
    // coefficients. A line that misses the window returns here, before the plane's line width is
    // touched.
    if (geo_clip_line(plane.window, l.a, l.b, l.c, 1, p1, p2) == 0) return 0;
    plane.line_width = static_cast<uint8_t>(geo_outline_width(this, plane));
    geo_draw_line_through(l, plane, geo_draw_colour(this, mode));
    plane.line_width = 1;
    draw_label(plane, p1, p2);
    return 0;
}

int gline::meets_rect(const GeoBox& box) const {
    if (!is_defined() || !shown()) return 0;
    const GeoLine l = line();
    // Coefficients that are infinite or undefined count as a miss and never reach the box test.
    if (!geo_num_is_finite(l.a) || !geo_num_is_finite(l.b) || !geo_num_is_finite(l.c)) return 0;
    return geo_line_meets_box(box, l);
}

// An infinite line has no end pointers, so the points it rests on are found through its incidence
// relations, whose first vertex is taken as the point. The two-ended classes mark their ends
// directly instead.
void gline::select_parents() {
    if (!is_selected() || relations == nullptr) return;
    for (gobject* r = relations->first(); r != nullptr; r = relations->next(r)) {
        if (r->class_id() == GEO_CLASS_INCIDENCE) moves_with(static_cast<edge*>(r)->first);
    }
}

// Puts handles at two thirds and one third of the way from p1 to p2: for (0, 0) and (9, 0) they
// fall at about (6, 0) and (3, 0). The second weight is one minus the first, so the weights add up
// to 1 and the handles stay on the piece.
void gline::draw_thirds(GeoPlane& plane, const GeoPoint& p1, const GeoPoint& p2, int mode) {
    const GeoNum one = third();
    const GeoNum two = GEO_ONE - one;
    const GeoPoint handles[2] = {geo_vec_add(geo_vec_scale(p2, two), geo_vec_scale(p1, one)),
                                 geo_vec_add(geo_vec_scale(p2, one), geo_vec_scale(p1, two))};
    for (const GeoPoint& h : handles) {
        geo_draw_handle(h, plane, mode, is_selected());
    }
}

// The thirds are those of the visible piece, so the handles shift when the window does.
int gline::draw_highlighted(GeoPlane& plane, int mode) {
    const GeoLine l = line();
    GeoPoint p1;
    GeoPoint p2;
    if (geo_clip_line(plane.window, l.a, l.b, l.c, 1, p1, p2) == 0) return 0;
    draw_thirds(plane, p1, p2, mode);
    return 0;
}

void gline::display_name(char* out, size_t size) const {
    geo_text_join(out, size, "line", "");
}

void gline::snap_text(char* out, size_t size) const {
    geo_text_join(out, size, "snap to line", "");
}

// An infinite line has no natural starting point, so the foot of the perpendicular from the origin
// is used; it depends on the line alone.
GeoPoint gline::base_point() const {
    return geo_line_foot(geo_point_int(0, 0), line());
}

// Compares coefficient by coefficient, so both records must be scaled alike: (1, 2, 3) and (2, 4,
// 6) do not match.
bool gline::equals_record(const GeoLine& l) const {
    const GeoLine mine = line();
    return geo_num_equal(mine.a, l.a) && geo_num_equal(mine.b, l.b) && geo_num_equal(mine.c, l.c);
}

// --- gsegment ------------------------------------------------------------------------------------

gsegment::gsegment(gobject* first, gobject* second) : end1(first), end2(second) {
    geo_obj_set_line(geo_line_through_points(first->point(), geo_point_int(1, 0), second->point()),
                     this);
}

void gsegment::write(ZRWriteMCSFile& file) {
    gbasic_geomobj::write(file);
    file.write_object(end1);
    file.write_object(end2);
    file.write_object(incidence1);
    file.write_object(incidence2);
    file.write_count(static_cast<uint32_t>(ticks));
}

// The fields must be read in exactly the order write() puts them out, base part first. The
// incidences are read as links, unlike the ends.
void gsegment::read(ZRReadMCSFile& file) {
    gbasic_geomobj::read(file);
    end1 = zr_read_as<gobject>(file);
    end2 = zr_read_as<gobject>(file);
    incidence1 = zr_read_link_as<edge>(file);
    incidence2 = zr_read_link_as<edge>(file);
    ticks = static_cast<int32_t>(file.read_count());
}

bool gsegment::ends_defined() const {
    return end1 != nullptr && end2 != nullptr && end1->is_defined() && end2->is_defined();
}

// The segment's own flag is not enough: it also stops being defined when either end does. The
// drawing and hit-test methods rely on this check to use end1 and end2 without testing them for
// null.
bool gsegment::is_defined() const {
    return (flags2 & GEO_FLAG2_DEFINED) != 0 && ends_defined();
}

// One marked end is enough to mark the segment. Nothing is cleared here.
void gsegment::mark_from_parents() {
    if (mark_of(end1) || mark_of(end2)) flags |= GEO_FLAG_MARK;
}

void gsegment::mark_parents() {
    if (!mark_of(this)) return;
    set_dependent(end1, true);
    set_dependent(end2, true);
}

// Acts only once the segment's own mark is gone, so that mark has to be cleared before this call.
void gsegment::unmark_parents() {
    if (mark_of(this)) return;
    set_dependent(end1, false);
    set_dependent(end2, false);
}

// Forgets the two relations without deleting them.
void gsegment::unlink_relations() {
    incidence1 = nullptr;
    incidence2 = nullptr;
}

void gsegment::unmark_relations() {
    set_dependent(incidence1, false);
    set_dependent(incidence2, false);
}

// The hook through which the shared copying and image code makes an object of the right class;
// vectors and rays supply their own.
gsegment* gsegment::new_between(gobject* first, gobject* second) const {
    return new gsegment(first, second);
}

gobject* gsegment::copy_into(ZRList& copies) {
    return copy_over(
        copies, [this](gobject* a, gobject* b) { return new_between(a, b); }, end1, end2);
}

void gsegment::create_relations(GeometryModel& document) {
    incidence1 = new gincidence(end1, this);
    incidence2 = new gincidence(end2, this);
    geo_doc_add_object(document, incidence1);
    geo_doc_add_object(document, incidence2);
}

// Either order of the ends counts as the same segment, so AB equals BA. The end objects are
// compared, not their coordinates: segments on different points differ even when they coincide on
// screen. The class test comes first because the cast depends on it.
bool gsegment::equals(const gobject* other) const {
    if (other->class_id() != class_id()) return false;
    const auto* s = static_cast<const gsegment*>(other);
    return (s->end1 == end1 && s->end2 == end2) || (s->end1 == end2 && s->end2 == end1);
}

GeoPoint gsegment::direction() const {
    if (end1 == nullptr || end2 == nullptr) return gline::direction();
    return geo_vec_sub_rev(end2->point(), end1->point());
}

// The image is built on the images of the ends, so it follows them afterwards. A fixed end is used
// as it is: turning AB about A gives a segment from A to the image of B.
void gsegment::create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                            int colour, int fill) {
    if (end1 == nullptr || end2 == nullptr) return;
    gobject* ends[2] = {end1, end2};
    for (gobject*& e : ends) {
        if (e == fixed) continue;
        // e is a reference into ends, so the image replaces the source end there. Each end passes
        // on its own colours; the colours given to this method are for the segment alone.
        e = geo_doc_add_transform_image(e->fill_colour(), e, document, transform, e->label_colour(),
                                        e->line_colour());
        if (e == nullptr) return;
    }
    gsegment* image = new_between(ends[0], ends[1]);
    if (image == nullptr) return;
    geo_doc_add_image_figure(image, this, document, label, colour, fill);
}

bool gsegment::bounding_box(GeoBox& out, int) const {
    if (end1 == nullptr || end2 == nullptr) return false;
    out = geo_box_from_points(end1->point(), end2->point());
    return true;
}

int gsegment::draw(GeoPlane& plane, int mode) {
    if (!is_defined() || !shown()) return 0;
    const GeoPoint p1 = end1->point();
    const GeoPoint p2 = end2->point();
    plane.line_width = static_cast<uint8_t>(geo_outline_width(this, plane));
    geo_draw_segment(geo_draw_colour(this, mode), GeoSegment{p1, p2}, plane);
    plane.line_width = 1;
    draw_label(plane, p1, p2);
    return 0;
}

int gsegment::meets_rect(const GeoBox& box) const {
    if (!is_defined() || !shown()) return 0;
    return geo_segment_meets_box(end1->point(), box, end2->point());
}

void gsegment::select_parents() {
    if (!is_selected()) return;
    moves_with(end1);
    moves_with(end2);
}

int gsegment::draw_highlighted(GeoPlane& plane, int mode) {
    if (!ends_defined()) return 0;
    draw_thirds(plane, end1->point(), end2->point(), mode);
    return 0;
}

bool gsegment::has_defining_point(const gobject* vertex) const {
    return vertex != nullptr && (vertex == end1 || vertex == end2);
}

// Clears the pointers left by a copy, on the ends as well, since copying a segment involves them
// too. The copies themselves are not deleted.
void gsegment::clear_copy() {
    copy = nullptr;
    if (end1 != nullptr) end1->clear_copy();
    if (end2 != nullptr) end2->clear_copy();
}

// t runs from 0 at end1 to 1 at end2: with ends (0, 0) and (8, 4), t = 0.25 gives (2, 1). It is
// not limited to that range, so other values give points on the extension.
void gsegment::anchor_point(GeoPoint& out, const GeoNum& t) const {
    if (end1 == nullptr || end2 == nullptr) {
        out = point();
        return;
    }
    out = geo_vec_add(geo_vec_scale(end1->point(), GEO_ONE - t), geo_vec_scale(end2->point(), t));
}

// Works on the whole line through the ends, so the point may lie beyond them and t outside 0 to 1.
// With ends (0, 0) and (10, 0), the point (15, 3) gives (15, 0) and t = 150 / 100 = 1.5. The t is
// the one anchor_point takes.
void gsegment::nearest_point(GeoPoint& out, const GeoPoint& from, GeoNum& t) const {
    out = geo_line_foot(from, line());
    if (end1 == nullptr || end2 == nullptr) {
        t = GEO_ZERO;
        return;
    }
    const GeoPoint p1 = end1->point();
    const GeoPoint d = geo_vec_sub(end2->point(), p1);
    const GeoNum length2 = geo_vec_dot(d, d);
    // Coinciding ends have length 0; t is then 0 instead of the result of a division by zero.
    t = is_zero(length2) ? GEO_ZERO : geo_vec_dot(d, geo_vec_sub(out, p1)) / length2;
}

void gsegment::save_geometry() {
    gbasic_geomobj::save_geometry();
    saved_ticks = ticks;
}

// The tick count travels with the geometry, so a second swap restores both.
void gsegment::swap_geometry() {
    gbasic_geomobj::swap_geometry();
    std::swap(ticks, saved_ticks);
}

// Answers true even when an end is null, so callers must check the pointers they get.
bool gsegment::segment_ends(gobject*& first, gobject*& second) const {
    first = end1;
    second = end2;
    return true;
}

GeoPoint gsegment::midpoint() const {
    if (end1 == nullptr || end2 == nullptr) return gline::base_point();
    return geo_vec_midpoint(end1->point(), end2->point());
}

void gsegment::draw_ticks(GeoPlane& plane) {
    if (!is_defined() || !shown() || ticks <= 0) return;
    const GeoPoint p1 = end1->point();
    const GeoPoint p2 = end2->point();
    GeoPoint m = geo_vec_midpoint(p1, p2);
    GeoPoint d = geo_vec_sub(p2, p1);
    geo_vec_normalize(d);
    const GeoPoint n = geo_vec_unit_normal(d);
    // The size of one pixel in plane units. It keeps the ticks the same size at any zoom: 9 pixels
    // to each side of the segment and 6 pixels apart.
    const GeoNum pixel = geo_num_reciprocal(plane.x_scale);
    const GeoPoint half = geo_vec_scale(n, num(9) * pixel);
    const GeoPoint spacing = geo_vec_scale(d, num(6) * pixel);
    // An even count has no middle tick, so the centre moves back by half a spacing. Two ticks then
    // fall at -0.5 and +0.5 spacings, four at -0.5, +0.5, -1.5 and +1.5.
    if (ticks % 2 == 0) m = geo_vec_sub(m, geo_vec_scale(spacing, GEO_HALF));
    for (int32_t k = 0; k < ticks; ++k) {
        // Ticks are laid alternately on both sides of m: k = 0 at m, 1 at +1 spacing, 2 at -1, 3
        // at +2, 4 at -2.
        const GeoPoint centre = k % 2 == 0
                                    ? geo_vec_sub(m, geo_vec_scale(spacing, num(k / 2)))
                                    : geo_vec_add(m, geo_vec_scale(spacing, num((k + 1) / 2)));
        int visible = 0;
        const GeoSegment tick = geo_clip_segment(
            visible, GeoSegment{geo_vec_add(centre, half), geo_vec_sub(centre, half)},
            plane.window);
        if (visible != 0) {
            geo_draw_line(GeoGraph::segment_to_screen(plane, tick), plane, line_colour());
        }
    }
}

// --- gvector -------------------------------------------------------------------------------------

gvector::gvector(gobject* tail, gobject* head) : gsegment(tail, head) {
    // Turns on the flag that draw_label tests, so vectors, and rays built on them, show their
    // names from the start.
    flags2 |= GEO_FLAG2_NAME_SHOWN;
}

// Unlike a segment, a vector has a direction, so the ends must match in order: AB and BA are
// different.
bool gvector::equals(const gobject* other) const {
    if (other->class_id() != class_id()) return false;
    const auto* v = static_cast<const gvector*>(other);
    return v->end1 == end1 && v->end2 == end2;
}

gsegment* gvector::new_between(gobject* first, gobject* second) const {
    return new gvector(first, second);
}

void gvector::create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                           int colour, int fill) {
    // The order of the points is kept: a reflected vector still runs from the tail's image.
    gsegment::create_image(document, transform, fixed, label, colour, fill);
}

// The arrowhead grows more slowly than the line: width 3 gives 1.5 and width 5 gives 2. Widths not
// listed are used as the factor themselves.
GeoNum geo_arrow_factor(int width) {
    switch (width) {
        case 1:
            return GEO_ONE;
        case 3:
            return geo_num_from_text("1.5");
        case 5:
            return GEO_TWO;
        default:
            return geo_num_from_int(width);
    }
}

int gvector::draw(GeoPlane& plane, int mode) {
    if (!is_defined()) return 0;
    // A defined but hidden vector answers 0x8000, while an undefined one answers 0, so the two
    // tests must stay separate and in this order.
    if (!shown()) return 0x8000;
    const GeoPoint a = end1->point();
    const GeoPoint b = end2->point();
    const GeoNum m = geo_num_reciprocal(plane.x_scale);
    GeoPoint d = geo_vec_sub(b, a);
    // A vector of five pixels or less is drawn as a bare segment, without head or name. This also
    // keeps a zero-length d away from the normalizing below.
    const bool long_vector = geo_vec_length(d) > num(5) * m;
    const int w = line_width();
    const int colour = geo_draw_colour(this, mode);
    plane.line_width = static_cast<uint8_t>(geo_outline_width(this, plane));
    geo_draw_segment(colour, GeoSegment{a, b}, plane);
    if (long_vector) {
        geo_vec_normalize(d);
        const GeoPoint n = geo_vec_unit_normal(d);
        const GeoNum k = geo_arrow_factor(w) * m;
        // The head reaches back 12 factors from the tip and 6 to each side, in pixels. For line
        // width 3 the factor is 1.5, which gives 18 back and 9 to each side.
        const GeoPoint base = geo_vec_sub(b, geo_vec_scale(d, num(12) * k));
        const GeoPoint w1 = geo_vec_add(base, geo_vec_scale(n, num(6) * k));
        const GeoPoint w2 = geo_vec_sub(base, geo_vec_scale(n, num(6) * k));
        geo_draw_segment(colour, GeoSegment{b, w2}, plane);
        geo_draw_segment(colour, GeoSegment{b, w1}, plane);
        draw_label(plane, a, b);
    }
    plane.line_width = 1;
    return 0;
}

void gvector::display_name(char* out, size_t size) const {
    geo_text_join(out, size, "vector ", name);
}

void gvector::snap_text(char* out, size_t size) const {
    geo_text_join(out, size, "snap to vector", name);
}

// --- gsemi_infinite_line -------------------------------------------------------------------------

gsemi_infinite_line::gsemi_infinite_line(gobject* origin, gobject* through)
    : gvector(origin, through) {}

gsegment* gsemi_infinite_line::new_between(gobject* first, gobject* second) const {
    return new gsemi_infinite_line(first, second);
}

// A ray has no end on one side and so no finite box; out is left untouched.
bool gsemi_infinite_line::bounding_box(GeoBox&, int) const {
    return false;
}

int gsemi_infinite_line::draw(GeoPlane& plane, int mode) {
    if (!is_defined() || !shown()) return 0;
    const GeoPoint a = end1->point();
    const GeoPoint b = end2->point();
    plane.line_width = static_cast<uint8_t>(geo_outline_width(this, plane));
    geo_draw_ray(plane, a, geo_vec_sub(b, a), geo_draw_colour(this, mode));
    plane.line_width = 1;
    // The name goes midway between the two defining points, not on the middle of the visible part.
    draw_label(plane, a, b);
    return 0;
}

int gsemi_infinite_line::meets_rect(const GeoBox& box) const {
    if (!is_defined() || !shown()) return 0;
    const GeoLine l = line();
    if (!geo_num_is_finite(l.a) || !geo_num_is_finite(l.b) || !geo_num_is_finite(l.c)) return 0;
    // The test has two parts: the full line must meet the box, and the box's centre must lie on
    // the ray's side of the origin.
    if (geo_line_meets_box(box, l) == 0) return 0;
    const GeoPoint a = end1->point();
    const GeoPoint c{(box.left + box.right) * GEO_HALF, (box.top + box.bottom) * GEO_HALF};
    // For the origin (0, 0), a through point (1, 0) and a box centred at (4, 0), the product is 4
    // and the answer 1. A centre level with the origin gives 0 and counts as a miss.
    return geo_vec_dot(geo_vec_sub(c, a), geo_vec_sub(end2->point(), a)) > GEO_ZERO ? 1 : 0;
}

void gsemi_infinite_line::display_name(char* out, size_t size) const {
    geo_text_join(out, size, "ray ", name);
}

void gsemi_infinite_line::snap_text(char* out, size_t size) const {
    geo_text_join(out, size, "snap to ray", name);
}

// --- Shared end points ---------------------------------------------------------------------------

gobject* geo_find_common_point(const gobject* object, const gobject* other) {
    if (object->relations == nullptr) return nullptr;
    for (gobject* r = object->relations->first(); r != nullptr; r = object->relations->next(r)) {
        if (r->class_id() != GEO_CLASS_INCIDENCE) continue;
        gobject* p = static_cast<edge*>(r)->first;
        if (p != nullptr && p->class_id() == GEO_CLASS_POINT && geo_has_incidence_with(p, other)) {
            return p;
        }
    }
    return nullptr;
}

gobject* geo_segment_common_end_point(const gobject* segment, const gobject* other) {
    gobject* a1 = nullptr;
    gobject* b1 = nullptr;
    gobject* a2 = nullptr;
    gobject* b2 = nullptr;
    if (!segment->segment_ends(a1, b1) || !other->segment_ends(a2, b2)) return nullptr;
    for (gobject* candidate : {a2, b2}) {
        // The null test matters because segment_ends can succeed with missing ends, and two
        // missing ends would otherwise match. When both ends are shared, the other object's first
        // end is answered.
        if (candidate != nullptr && (candidate == a1 || candidate == b1)) return candidate;
    }
    return nullptr;
}

namespace {

// Restricts the test to segments, vectors and arcs; any other class is refused without being asked
// for its ends.
bool end_points(const gobject* object, gobject*& a, gobject*& b) {
    const int32_t id = object->class_id();
    if (id == GEO_CLASS_SEGMENT || id == GEO_CLASS_VECTOR || id == GEO_CLASS_ARC) {
        return object->segment_ends(a, b);
    }
    return false;
}

}  // namespace

// The given point must itself be an end of both objects: for AB and AC the answer is true for A
// and false for B. A null point is refused, as it could equal a missing end.
bool geo_shares_end_point(const gobject* segment, const gobject* other, const gobject* point) {
    gobject* a1 = nullptr;
    gobject* b1 = nullptr;
    gobject* a2 = nullptr;
    gobject* b2 = nullptr;
    if (!end_points(segment, a1, b1) || !end_points(other, a2, b2)) return false;
    const bool on_both = (point == a1 || point == b1) && (point == a2 || point == b2);
    const bool share = a1 == a2 || a1 == b2 || b1 == a2 || b1 == b2;
    return point != nullptr && on_both && share;
}

/*
 * Builds, draws, hit-tests and images points and circles, and picks the construction that places
 * either of them. Both make_construction methods go to geo_circ_make_construction, which matches
 * the object's constraint count against the families of its first unplaced relations and either
 * refuses or, when asked to build, hands back a new construction. Geometry lives in the record
 * `current`: its first two numbers are the position and the third is a circle's radius. Drawing,
 * boxes, nearest points and transformed copies derive from that record. Free helpers walk an
 * object's relations to find a curve or segment shared by two points.
 */
#include "apps/geometry/model/points_circles.h"

#include <cstring>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/constructions.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/images.h"

using namespace geo_ops;

// --- Shared helpers ------------------------------------------------------------------------------

void geo_text_join(char* out, size_t size, const char* first, const char* second) {
    // With size 0 the bound size - 1 would wrap to the largest size_t and leave the copy
    // unbounded. The terminator written next is needed because strncat appends to whatever the
    // buffer already holds.
    if (size == 0) return;
    out[0] = 0;
    std::strncat(out, first, size - 1);
    // strncat writes its terminator beyond the count it is given, so one byte is held back. With
    // size 10, "point " takes 6 and leaves 10 - 1 - 6 = 3 characters of the name; anything longer
    // is cut silently.
    std::strncat(out, second, size - 1 - std::strlen(out));
}

int geo_draw_colour(const gobject* object, int mode) {
    return geo_object_colour(object, object->line_colour(), mode);
}

// A selected object is outlined 2 wider than its own line width, except in picture mode, where the
// selection must not show.
int geo_outline_width(const gobject* object, const GeoPlane& plane) {
    int w = object->line_width();
    if (object->is_selected() && plane.mode != GEO_MODE_PICTURE) w += 2;
    return w;
}

namespace {

// Answers -1 for a missing relation, so the matching below can compare families without a null
// test at each place.
int32_t family(const gobject* relation) {
    return relation != nullptr ? relation->ce_family() : -1;
}

// The is_relation test is what makes the static_cast valid. Null, given for anything else, also
// ends the chain of relations the caller is gathering.
edge* as_edge(gobject* relation) {
    return relation != nullptr && relation->is_relation() ? static_cast<edge*>(relation) : nullptr;
}

// Two distance-like relations can place the object together unless their other ends are tied:
// for a congruence mark by an unplaced relation, otherwise by a concentric relation.
bool compatible(const gobject* object, edge* r1, edge* r2) {
    // Each relation joins the object to one other end, and those two other ends are what must be
    // independent. A relation without another end cannot conflict, so it passes.
    const gobject* a = r1->other_vertex(object);
    const gobject* b = r2->other_vertex(object);
    if (a == nullptr || b == nullptr) return true;
    if (a->ce_type() == GEO_CE_CONGRUENCE || b->ce_type() == GEO_CE_CONGRUENCE) {
        return !geo_has_unplaced_relation_to(a, b);
    }
    return !geo_has_relation_to(GEO_CLASS_CONCENTRIC, a, b);
}

// Answers true whether or not it builds: with build false the caller only learns that a
// construction exists, and out keeps its value. A built construction is handed over through out.
template <typename C, typename... Args>
bool made(construction*& out, bool build, Args... args) {
    if (build) out = new C(args...);
    return true;
}

}  // namespace

// The image construction of an object through its image relation: the transform, the source at
// the partner's end, and the relation's own side flag.
bool geo_image_construction(gobject* object, edge* relation, construction*& out, bool build) {
    // The cast rests on the caller having matched GEO_CE_IMAGE first. The source is reached
    // through the partner relation, as its end opposite the transform image->first; without a
    // partner or a source there is nothing to map, and the answer is false.
    auto* image = static_cast<gimage*>(relation);
    gobject* source =
        image->partner != nullptr ? image->partner->other_vertex(image->first) : nullptr;
    if (source == nullptr) return false;
    return made<construct_transformation_image>(out, build, image->first, source, object,
                                                image->inverse);
}

// Serves points and circles alike. The constraint count picks the case, then the families are
// matched by position, so the order in which the object yields its unplaced relations matters.
// False means that no construction fits; the object itself is not changed here.
bool geo_circ_make_construction(gobject* object, construction*& out, bool build) {
    // Cleared before any test, so a refusal, or a query with build false, leaves null and not a
    // stale pointer.
    out = nullptr;
    // Each relation is looked up from the one before, so a null or a non-relation leaves the later
    // ones null too, and their families -1.
    edge* r1 = as_edge(object->first_unplaced_relation());
    edge* r2 = r1 != nullptr ? as_edge(object->next_unplaced_relation(r1)) : nullptr;
    edge* r3 = r2 != nullptr ? as_edge(object->next_unplaced_relation(r2)) : nullptr;
    const int32_t f1 = family(r1);
    const int32_t f2 = family(r2);
    const bool is_point = object->class_id() == GEO_CLASS_POINT;
    const bool radius_given = (object->flags2 & GEO_FLAG2_RADIUS_FIXED) != 0;
    switch (object->constraints) {
        case 0:
            return made<null_construction>(out, build, object);
        case 1:
            switch (f1) {
                case GEO_CE_METRIC:
                    return made<construct_c_d>(out, build, r1, object);
                case GEO_CE_RADIUS:
                    return made<construct_c_radius>(out, build, r1, object);
                case GEO_CE_ON_CURVE:
                    return made<construct_p_on_curve>(out, build, static_cast<gon_curve*>(r1),
                                                      object);
                case GEO_CE_ANIMATION:
                    // A circle is refused here: only a point can be driven by an animation.
                    if (!is_point) return false;
                    return made<construct_p_animation>(out, build, static_cast<ganimation*>(r1),
                                                       object);
                default:
                    return false;
            }
        case 2:
            // Tested before the relations: a pinned object with two constraints needs no
            // computing, whatever relations it has.
            if (object->pinned()) return made<null_construction>(out, build, object);
            if (f1 == GEO_CE_CONCENTRIC && r2 == nullptr) {
                return made<construct_c_concentric>(out, build, r1, object);
            }
            // If the two other ends are tied, no later test in this case accepts two metric
            // relations, so the answer becomes false.
            if (f1 == GEO_CE_METRIC && f2 == GEO_CE_METRIC && compatible(object, r1, r2)) {
                // Optional third relation, noticed only when it comes right after the two metric
                // ones; null is passed when there is none.
                edge* opposite =
                    r3 != nullptr && r3->class_id() == GEO_CLASS_OPPOSITE ? r3 : nullptr;
                if (radius_given) {
                    return made<construct_c_d_d>(out, build, r1, r2, opposite, object);
                }
                return made<construct_c_d_d_free_radius>(out, build, r1, r2, opposite, object);
            }
            if (f1 == GEO_CE_METRIC && f2 == GEO_CE_RADIUS) {
                return made<construct_c_d_radius>(out, build, r1, r2, object);
            }
            // Here a single relation accounts for both constraints, so its family alone decides.
            if (r2 == nullptr) {
                switch (f1) {
                    case GEO_CE_DEPENDENCY:
                        // A dependency is directed: only the object at its second end counts as
                        // placed by it, and the first end is refused.
                        if (r1->second != object) return false;
                        return made<null_construction>(out, build, object);
                    case GEO_CE_IMAGE:
                        return geo_image_construction(object, r1, out, build);
                    case GEO_CE_TRANSFORM_DEFINITION:
                        // This construction receives the relation's two ends, not the object being
                        // placed.
                        return made<construct_p_central_transform>(out, build, r1->first,
                                                                   r1->second);
                    case GEO_CE_DEFINITION:
                        return made<construct_ob_definition>(out, build, r1, object);
                    case GEO_CE_VECTOR_DIFFERENCE:
                        return made<construct_p_vector_difference>(out, build, r1, object);
                    case GEO_CE_NGON_CENTER:
                        return made<null_construction>(out, build, object);
                    case GEO_CE_NGON_VERTEX:
                        return made<construct_c_ngon_special_point>(
                            out, build, static_cast<gngon_point*>(r1), object);
                    default:
                        // Leaving the switch ends in false: with no second relation f2 is -1, so
                        // the test that follows cannot match.
                        break;
                }
            }
            // The animation already determines the position along the curve, so it alone is handed
            // on and the on-curve relation only has to be present.
            if (f1 == GEO_CE_ON_CURVE && f2 == GEO_CE_ANIMATION && is_point) {
                return made<construct_p_animation>(out, build, static_cast<ganimation*>(r2),
                                                   object);
            }
            return false;
        case 3:
            if (object->pinned() || radius_given) return false;
            // The concentric relation and the metric one must lead to different objects; with the
            // same object at both ends the pair is refused.
            if (f1 == GEO_CE_CONCENTRIC && f2 == GEO_CE_METRIC &&
                r1->other_vertex(object) != r2->other_vertex(object)) {
                return made<construct_c_concentric_d>(out, build, r1, r2, object);
            }
            if (f1 == GEO_CE_CONCENTRIC && f2 == GEO_CE_RADIUS) {
                return made<construct_c_concentric_radius>(out, build, r1, r2, object);
            }
            // The third relation may be another metric one or a radius, and the same construction
            // takes both. The other ends are not tested with compatible here.
            if (f1 == GEO_CE_METRIC && f2 == GEO_CE_METRIC &&
                (family(r3) == GEO_CE_METRIC || family(r3) == GEO_CE_RADIUS)) {
                return made<construct_c_d_d_d>(out, build, r1, r2, r3, object);
            }
            if (f1 == GEO_CE_DEFINITION && r2 == nullptr) {
                return made<construct_ob_definition>(out, build, r1, object);
            }
            return false;
        default:
            return false;
    }
}

// Looks only at the second end of each incidence, so vertex must be the curve and object the point
// lying on it; swapped arguments find nothing.
bool geo_has_incidence_with(const gobject* object, const gobject* vertex) {
    if (object->relations == nullptr) return false;
    for (gobject* r = object->relations->first(); r != nullptr; r = object->relations->next(r)) {
        if (r->class_id() == GEO_CLASS_INCIDENCE && static_cast<edge*>(r)->second == vertex) {
            return true;
        }
    }
    return false;
}

// Walks the relations of point in order and answers the first curve that also carries other. Both
// arguments must be non-null, and null means no such curve was found.
gobject* geo_find_curve_through(const gobject* point, const gobject* other) {
    if (point->relations == nullptr) return nullptr;
    for (gobject* r = point->relations->first(); r != nullptr; r = point->relations->next(r)) {
        const int32_t id = r->class_id();
        if (id == GEO_CLASS_INCIDENCE) {
            gobject* curve = static_cast<edge*>(r)->other_vertex(point);
            if (curve == nullptr) continue;
            const int32_t kind = curve->class_id();
            if (kind == GEO_CLASS_ARC) {
                // For an arc, lying on it is not enough: other has to be one of its defining
                // points.
                if (curve->has_defining_point(other)) return curve;
            } else if (kind == GEO_CLASS_LINE || kind == GEO_CLASS_SEGMENT ||
                       kind == GEO_CLASS_HALF_LINE || kind == GEO_CLASS_VECTOR) {
                if (geo_has_incidence_with(other, curve)) return curve;
            }
        } else if (id == GEO_CLASS_DEPENDENCY) {
            gobject* holder = static_cast<edge*>(r)->other_vertex(point);
            // Dependencies on anything but a midpoint are passed over. A midpoint settles the
            // search at once: the relations after it are not looked at.
            if (holder == nullptr || holder->class_id() != GEO_CLASS_MIDPOINT) continue;
            const auto* parts = dynamic_cast<const gmidpoint*>(holder);
            if (parts == nullptr) return nullptr;
            const gobject* a = parts->objects[0];
            const gobject* b = parts->objects[1];
            const gobject* m = parts->objects[2];
            // A midpoint lies on the line of its two ends, so the question is put again for those
            // ends. If M is the midpoint of A and B, asking for M and A becomes asking for A and
            // B.
            if ((point == m || other == m) && a != nullptr && b != nullptr) {
                return geo_find_curve_through(a, b);
            }
            return nullptr;
        }
    }
    return nullptr;
}

// Stricter than geo_find_curve_through: only segments and vectors count, and midpoints are not
// followed. Both points need their own incidence with the curve; other must not be null.
gobject* geo_find_segment_joining(const gobject* point, const gobject* other) {
    if (point->relations == nullptr) return nullptr;
    for (gobject* r = point->relations->first(); r != nullptr; r = point->relations->next(r)) {
        if (r->class_id() != GEO_CLASS_INCIDENCE) continue;
        gobject* curve = static_cast<edge*>(r)->other_vertex(point);
        if (curve == nullptr) continue;
        const int32_t kind = curve->class_id();
        if ((kind == GEO_CLASS_SEGMENT || kind == GEO_CLASS_VECTOR) &&
            geo_has_incidence_with(other, curve)) {
            return curve;
        }
    }
    return nullptr;
}

// --- gpoint --------------------------------------------------------------------------------------

gpoint::gpoint() {
    current.kind = GEO_KIND_POINT;
    previous.kind = GEO_KIND_POINT;
    saved.kind = GEO_KIND_POINT;
    style = static_cast<uint16_t>((style & ~GEO_STYLE_FIXED) | GEO_STYLE_ANCHORED);
    // Leaves bits 12 to 14 as 001 whatever the base constructor put there, and has the name drawn
    // by default.
    flags2 = static_cast<uint16_t>((flags2 & ~0x6000) | 0x1000 | GEO_FLAG2_NAME_SHOWN);
}

// Delegates so that kinds, style and flags are set as for a default point; only the two
// coordinates differ.
gpoint::gpoint(const GeoPoint& at) : gpoint() {
    current.n[0] = at.x;
    current.n[1] = at.y;
}

// Null when there is no transform or it carries no record. The copy takes the mapped position
// only; name and style stay those of a new point.
gobject* gpoint::transformed_copy(const gobject* transform) const {
    const GeoTransform* t = transform != nullptr ? transform->transform_record() : nullptr;
    if (t == nullptr) return nullptr;
    return new gpoint(geo_xform_apply_point(point(), *t));
}

gpoint* gpoint::duplicate() const {
    return new gpoint(point());
}

// duplicate carries nothing but the position, so the name has to be set on the copy separately.
gobject* gpoint::copy_into(ZRList& copies) {
    return copy_over(copies, [this] {
        gpoint* made = duplicate();
        if (made != nullptr) made->set_name(name);
        return made;
    });
}

bool gpoint::make_construction(construction*& out, bool build) {
    return geo_circ_make_construction(this, out, build);
}

GeoNum gpoint::radius() const {
    return GEO_ZERO;
}

void gpoint::create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                          int colour, int fill) {
    // A point that the transform leaves in place gets no image, which would only coincide with it.
    if (fixed == this) return;
    (void)geo_doc_add_transform_image(fill, this, document, transform, label, colour);
}

bool gpoint::bounding_box(GeoBox& out, int) const {
    out = geo_box_from_points(point(), point());
    return true;
}

int gpoint::draw(GeoPlane& plane, int mode) {
    if (!is_defined() || !shown()) return 0;
    // The dot is one larger than the line width and grows by one more when selected outside
    // picture mode: width 1 gives 2, or 3 when selected.
    int size = line_width() + 1;
    if (is_selected() && plane.mode != GEO_MODE_PICTURE) ++size;
    geo_draw_point_dot(size, plane, point(), geo_draw_colour(this, mode));
    plane.line_width = 1;
    if ((flags2 & GEO_FLAG2_NAME_SHOWN) != 0) {
        geo_draw_point_label(plane, point(), name, label_colour());
    }
    return 0;
}

int gpoint::meets_rect(const GeoBox& box) const {
    if (!is_defined() || !shown()) return 0;
    const GeoPoint p = point();
    // Coordinates that are not finite are turned away before the box comparison, so such a point
    // is never picked.
    if (!geo_num_is_finite(p.x) || !geo_num_is_finite(p.y)) return 0;
    return geo_box_contains_point(box, p) != 0 ? 1 : 0;
}

int gpoint::draw_highlighted(GeoPlane& plane, int mode) {
    const GeoPoint p = point();
    geo_draw_handle(p, plane, mode, is_selected());
    return 0;
}

void gpoint::display_name(char* out, size_t size) const {
    geo_text_join(out, size, "point ", name);
}

void gpoint::snap_text(char* out, size_t size) const {
    geo_text_join(out, size, "snap to ", name);
}

// Rewrites the kind and zeroes the third number, so the record is a plain point afterwards.
// mark_changed comes last, once the new position is complete.
void gpoint::translate(const GeoPoint& v) {
    current.kind = GEO_KIND_POINT;
    const GeoPoint moved = geo_vec_add(point(), v);
    current.n[0] = moved.x;
    current.n[1] = moved.y;
    current.n[2] = GEO_ZERO;
    mark_changed();
}

gobject* gpoint::animation_relation() const {
    if (relations == nullptr) return nullptr;
    for (gobject* r = relations->first(); r != nullptr; r = relations->next(r)) {
        if (r->class_id() == GEO_CLASS_ANIMATION) return r;
    }
    return nullptr;
}

// --- gbasic_circle -------------------------------------------------------------------------------

gbasic_circle::gbasic_circle() {
    for (GeoRecord* r : {&current, &previous, &saved}) r->kind = GEO_KIND_CIRCLE;
    // A radius of 1 keeps a default circle from starting as a degenerate one.
    current.n[2] = GEO_ONE;
    flags2 = static_cast<uint16_t>((flags2 & ~GEO_FLAG2_RADIUS_FIXED) | GEO_FLAG2_NAME_SHOWN);
}

// Does not delegate to the default constructor, and does not switch the name on as that one does.
// Duplicates and images are built through here.
gbasic_circle::gbasic_circle(const GeoCircle& circle) {
    for (GeoRecord* r : {&current, &previous, &saved}) r->kind = GEO_KIND_CIRCLE;
    current.n[0] = circle.x;
    current.n[1] = circle.y;
    current.n[2] = circle.r;
    flags2 = static_cast<uint16_t>(flags2 & ~GEO_FLAG2_RADIUS_FIXED);
}

// Only the reported kind changes with the flag; the record keeps GEO_KIND_CIRCLE.
int32_t gbasic_circle::geom_kind() const {
    return (flags2 & GEO_FLAG2_CIRCLE_KIND_10) != 0 ? GEO_KIND_SEGMENT : GEO_KIND_CIRCLE;
}

gobject* gbasic_circle::transformed_copy(const gobject* transform) const {
    const GeoTransform* t = transform != nullptr ? transform->transform_record() : nullptr;
    if (t == nullptr) return nullptr;
    return new gbasic_circle(geo_xform_apply_circle(circle(), *t));
}

gbasic_circle* gbasic_circle::duplicate() const {
    return new gbasic_circle(circle());
}

gobject* gbasic_circle::copy_into(ZRList& copies) {
    return copy_over(copies, [this] { return duplicate(); });
}

bool gbasic_circle::make_construction(construction*& out, bool build) {
    return geo_circ_make_construction(this, out, build);
}

GeoNum gbasic_circle::radius() const {
    return current.n[2];
}

void gbasic_circle::create_image(GeometryModel& document, gobject* transform, gobject*, int label,
                                 int colour, int fill) {
    const GeoTransform* t = transform != nullptr ? transform->transform_record() : nullptr;
    if (t == nullptr) return;
    GeoTransform copy_of;
    geo_xform_copy_init(copy_of, *t);
    auto* image = new gbasic_circle(geo_xform_apply_circle(circle(), copy_of));
    if (image == nullptr) return;
    // The style comes first so that the colours passed in win over those of the source. The image
    // is fully dressed before it enters the document, and the relation tying it to its source is
    // added last, when both objects are in place.
    image->copy_style(this);
    image->set_colours(label, colour, fill);
    geo_doc_add_object(document, image);
    document.append_to_figures(image);
    geo_doc_add_image_relation(transform, document, this, image);
}

// Writes the mapped circle into target, not into this object. The transform is copied because
// inverting works in place and t must stay as the caller gave it.
void gbasic_circle::move_by(gobject* target, const GeoTransform& t, int inverse, int) {
    GeoTransform map = t;
    if (inverse != 0) geo_xform_invert(map);
    (void)geo_obj_set_circle(geo_xform_apply_circle(circle(), map), target);
}

bool gbasic_circle::bounding_box(GeoBox& out, int) const {
    const GeoCircle c = circle();
    // The corners are the centre less and plus the radius: centre (1, 2) with radius 3 gives (-2,
    // -1) and (4, 5).
    out = geo_box_from_points(GeoPoint{c.x - c.r, c.y - c.r}, GeoPoint{c.x + c.r, c.y + c.r});
    return true;
}

void gbasic_circle::draw_name(GeoPlane& plane) {
    if ((flags2 & GEO_FLAG2_NAME_SHOWN) == 0) return;
    const GeoCircle c = circle();
    // The name is anchored half a radius above the centre, inside the circle: centre (0, 0) and
    // radius 4 put it at (0, 2).
    const GeoPixel at = GeoGraph::world_to_screen(plane, GeoPoint{c.x, c.y + c.r * GEO_HALF});
    if (!geo_pixel_in_reach(at)) return;
    const int32_t w = geo_label_width(name);
    // Centres the text across the anchor and sets it just above. An anchor at pixel (100, 50) with
    // width 31 gives left 85, right 116, top 36 and bottom 49.
    const int32_t left = at.x - w / 2;
    const ZRRect rect{left, at.y - 14, left + w, at.y - 1};
    if (geo_rects_meet(rect, plane.pixels)) {
        geo_draw_label_text(rect, name, GEO_LABEL_STYLE_OBJECT, label_colour());
    }
}

int gbasic_circle::draw(GeoPlane& plane, int mode) {
    if (!is_defined() || !shown()) return 0;
    plane.line_width = static_cast<uint8_t>(geo_outline_width(this, plane));
    const GeoCircle c = circle();
    geo_draw_circle_outline(plane, GeoPoint{c.x, c.y}, c.r, geo_draw_colour(this, mode));
    // The width is shared state of the plane, so it goes back to 1 before the name and whatever is
    // drawn next.
    plane.line_width = 1;
    draw_name(plane);
    return 0;
}

int gbasic_circle::meets_rect(const GeoBox& box) const {
    return geo_circle_meets_box(box, circle());
}

int gbasic_circle::draw_highlighted(GeoPlane& plane, int mode) {
    static const GeoNum half_root2 = geo_num_from_text("0.707106781186547");
    const GeoCircle c = circle();
    // Offsets of r times half the root of 2 along both axes land on the circle, since d² + d² =
    // r². Radius 10 puts the four handles about 7.07 from the centre each way, on the diagonals.
    const GeoNum d = c.r * half_root2;
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
            const GeoPoint h{c.x + num(sx) * d, c.y + num(sy) * d};
            geo_draw_handle(h, plane, mode, is_selected());
        }
    }
    return 0;
}

int gbasic_circle::draw_area(GeoPlane& plane) {
    // 0x8000 tells the caller that this circle has no area to paint, being hidden or unfilled. An
    // undefined but filled one answers 0, as does a disc out of view.
    if (!shown() || (style & GEO_STYLE_FILLED) == 0) return 0x8000;
    if (!is_defined()) return 0;
    const GeoCircle c = circle();
    const GeoPixel p = GeoGraph::world_to_screen(plane, GeoPoint{c.x, c.y});
    // The radius is scaled by x_scale alone, so the area is a round disc in pixels; the clamp
    // keeps a huge zoom within int32_t.
    const int32_t r = geo_num_to_int_clamped(c.r * plane.x_scale);
    int colour = fill_colour();
    if (plane.mode == GEO_MODE_AREA_CALC && is_selected()) colour = geo_highlight_colour(colour);
    const int pattern = fill_pattern();
    const ZRRect& px = plane.pixels;
    // The first corner is repeated to close the polygon; the test below needs only the four
    // distinct ones.
    const GeoPixel corners[5] = {{px.left, px.top},
                                 {px.right, px.top},
                                 {px.right, px.bottom},
                                 {px.left, px.bottom},
                                 {px.left, px.top}};
    // A disc is convex, so with all four corners strictly inside, the whole view is covered and a
    // plain rectangle fill does. The squares are taken in double because r = 50000 already gives
    // 2.5e9, beyond int32_t.
    bool covers = true;
    for (int i = 0; i < 4 && covers; ++i) {
        const double dx = static_cast<double>(corners[i].x) - p.x;
        const double dy = static_cast<double>(corners[i].y) - p.y;
        covers = dx * dx + dy * dy < static_cast<double>(r) * r;
    }
    if (covers) {
        geo_fill_polygon_pixels(plane, corners, 5, colour, pattern);
        return 0;
    }
    // Compares the disc's bounding square with the view, in 64 bits because a clamped radius added
    // to the centre could overflow 32. A disc just off a corner can pass without touching the
    // view.
    if (int64_t{p.x} + r >= px.left && int64_t{p.x} - r <= px.right && int64_t{p.y} + r >= px.top &&
        int64_t{p.y} - r <= px.bottom) {
        geo_fill_disc(plane, p.x, p.y, r, colour, pattern, 1);
    }
    return 0;
}

void gbasic_circle::display_name(char* out, size_t size) const {
    geo_text_join(out, size, "circle", "");
}

void gbasic_circle::snap_text(char* out, size_t size) const {
    geo_text_join(out, size, "snap to circle", "");
}

// t is a fraction of a full turn: 0.25 gives a quarter turn and the point (c.x, c.y + r).
// nearest_point answers t on the same scale, so the two can be paired.
void gbasic_circle::anchor_point(GeoPoint& out, const GeoNum& t) const {
    const GeoCircle c = circle();
    const GeoNum angle = GEO_TWO_PI * t;
    out = GeoPoint{c.x + c.r * geo_num_cos(angle), c.y + c.r * geo_num_sin(angle)};
}

void gbasic_circle::nearest_point(GeoPoint& out, const GeoPoint& from, GeoNum& t) const {
    const GeoCircle c = circle();
    // Only the direction from the centre matters, so points inside and outside the circle are
    // handled alike.
    const GeoNum theta = geo_vec_angle(geo_vec_sub(from, GeoPoint{c.x, c.y}));
    out = GeoPoint{c.x + c.r * geo_num_cos(theta), c.y + c.r * geo_num_sin(theta)};
    t = theta / GEO_TWO_PI;
    // Brings a negative angle into the range from 0 to 1: a quarter turn clockwise is -0.25 and
    // becomes 0.75. Each side is corrected once, and exactly 1 is left as 1.
    if (t < GEO_ZERO) t = t + GEO_ONE;
    if (t > GEO_ONE) t = t - GEO_ONE;
}

// The parameter passed in is ignored: at is first brought onto the circle by nearest_point, so it
// need not lie there. The tangent's normal is the unit vector from the centre to that foot.
void gbasic_circle::tangent_at(GeoLine& out, const GeoPoint& at, const GeoNum&) const {
    GeoPoint p;
    GeoNum t = GEO_ZERO;
    nearest_point(p, at, t);
    GeoPoint n = geo_vec_sub(p, point());
    geo_vec_normalize(n);
    out = geo_line_from_point_normal(p, n);
}

/*
 * Builds the Draw Spec shapes from ordinary document objects. geo_doc_place_shape ends the current
 * edit, asks geo_shape_for_tool for a generator, lets it add its objects and then recomputes.
 * Corners are given in a 10 x 10 design square and carried to the box by geo_shape_box_transform.
 * Polygon generators keep their corners and sides in arrays indexed alike, so the derived classes
 * run the base generate first and then tie sides together by index. The regular polygon takes
 * another way: it rotates one vertex about a hidden centre.
 */
#include "apps/geometry/document/geo_doc_shapes.h"

#include <cstring>

#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_draw.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/relations.h"
#include "base/heap.h"

using namespace geo_ops;

namespace {

constexpr int32_t kDesignSide = 10;
// With a box 8 wide the limit is 2: a spacing of 1 lets the corners snap, a spacing of 2 does not,
// because the comparison is strict.
constexpr int32_t kGridFinenessParts = 4;  // the grid must be finer than a quarter of the box
constexpr int32_t kSnapPrecisionParts = 100;
// The design places of the n-gon's centre and first vertex.
constexpr int32_t kNgonCentre = 5;
constexpr int32_t kNgonFirstY = 9;
constexpr int32_t kLeastSides = 3;
// The kind field of an angle relation of a nonzero angle.
constexpr int32_t kAngleNonZero = 1;

// Null when the heap is full. The entries start as null, which the code that follows reads as "not
// made".
gobject** new_array(int32_t n) {
    void* block = heap_alloc(static_cast<size_t>(n) * sizeof(gobject*));
    if (block != nullptr) std::memset(block, 0, static_cast<size_t>(n) * sizeof(gobject*));
    return static_cast<gobject**>(block);
}

// A point of the document at that place (coinciding within the tolerance), or a new named one.
gobject* named_point_at(GeometryDocument& document, const GeoPoint& at) {
    // Only points match, and both coordinates must lie within the tolerance. The first match wins,
    // so a shape drawn against an earlier one shares its corner instead of stacking a second point
    // there.
    gob_list& figures = document.model.figures;
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        if (o->class_id() == GEO_CLASS_POINT &&
            geo_vec_max_abs(geo_vec_sub(o->point(), at)) < GEO_TOLERANCE) {
            return o;
        }
    }
    return geo_doc_add_point_at(document, at, true);
}

// The segment from p to q, or the equal one the document holds.
gobject* side_between(GeometryDocument& document, gobject* p, gobject* q) {
    // The segment is made first because equals needs an object to compare with. When the document
    // already holds an equal one, the trial segment is deleted and the held one returned, so that
    // relations added later refer to the object that is really in the document.
    gsegment* s = geo_doc_new_segment(document, p, q);
    if (s == nullptr) return nullptr;
    for (gobject* o = document.model.objects.first(); o != nullptr;
         o = document.model.objects.next()) {
        if (o != s && o->equals(s)) {
            delete s;
            return o;
        }
    }
    return geo_doc_add_unless_equal(s, document);
}

// A null side, left by a corner or segment that could not be made, just drops this relation; the
// rest of the shape stays.
void congruent(GeometryDocument& document, gobject* a, gobject* b) {
    if (a != nullptr && b != nullptr) (void)geo_doc_add_congruence(a, b, document);
}

void right_angle(GeometryDocument& document, gobject* a, gobject* b) {
    if (a == nullptr || b == nullptr) return;
    auto* angle = new gangle(a, b, GEO_HALF_PI);
    if (angle == nullptr) return;
    // The kind is set before the relation is added, so the search for an equal one compares the
    // finished relation.
    angle->making_command = kAngleNonZero;
    (void)geo_doc_add_unless_equal(angle, document);
}

GeoPoint design(int32_t x, int32_t y) {
    return geo_point_int(x, y);
}

}  // namespace

GeoTransform geo_shape_box_transform(const GeoBox& box, const SpecialShape& generator) {
    GeoPoint low{box.left, box.bottom};
    GeoPoint high{box.right, box.top};
    // The shorter half side decides. A box from (0, 0) to (12, 8) has halves 6 and 4 and its
    // centre at (6, 4), so the design square lands on (2, 0)-(10, 8).
    if (generator.keeps_square()) {
        const GeoNum half_w = (box.right - box.left) * GEO_HALF;
        const GeoNum half_h = (box.top - box.bottom) * GEO_HALF;
        const GeoNum half = half_w < half_h ? half_w : half_h;
        const GeoPoint centre{box.left + half_w, box.bottom + half_h};
        low = GeoPoint{centre.x - half, centre.y - half};
        high = GeoPoint{centre.x + half, centre.y + half};
    }
    int failure = 0;
    return geo_xform_box_to_box(low, failure, design(0, 0), design(kDesignSide, kDesignSide), high);
}

// --- Polygons of corners -------------------------------------------------------------------------

PolygonGenerator::PolygonGenerator(int32_t corner_count)
    : count(corner_count), sides(new_array(corner_count)), corners(new_array(corner_count)) {}

// Only the two arrays go. The points and segments they refer to were added to the document and
// outlive the generator.
PolygonGenerator::~PolygonGenerator() {
    heap_free(sides);
    heap_free(corners);
}

void PolygonGenerator::generate(GeometryDocument& document, const GeoBox& box) {
    if (sides == nullptr || corners == nullptr) return;
    auto* at = static_cast<GeoPoint*>(heap_alloc(static_cast<size_t>(count) * sizeof(GeoPoint)));
    if (at == nullptr) return;
    std::memset(static_cast<void*>(at), 0, static_cast<size_t>(count) * sizeof(GeoPoint));
    corner_points(at);
    const GeoTransform t = geo_shape_box_transform(box, *this);
    const GeoNum width = box.right - box.left;
    GeoNum spacing{};
    // The grid counts only when the document reports a spacing and that spacing is fine enough for
    // the box; on a coarser grid snapping would distort the shape too much.
    const bool on_grid =
        document.grid_spacing(spacing) && spacing < width / num(kGridFinenessParts);
    for (int32_t i = 0; i < count; ++i) {
        const GeoPoint p = geo_xform_apply_point(at[i], t);
        if (on_grid) {
            // Snapped corners may fall on points that already exist, and these are reused. Off the
            // grid each corner becomes a new point, even on top of another.
            corners[i] = named_point_at(
                document, geo_doc_snap(width / num(kSnapPrecisionParts), document, p));
        } else {
            corners[i] = geo_doc_add_point_at(document, p, true);
        }
    }
    heap_free(at);
    for (int32_t i = 0; i < count; ++i) {
        gobject* from = corners[i];
        // The remainder closes the chain: with 3 corners, side 2 runs from corner 2 back to corner
        // 0.
        gobject* to = corners[(i + 1) % count];
        sides[i] = from != nullptr && to != nullptr ? side_between(document, from, to) : nullptr;
    }
}

// In the design square the sides measure about 12.2, 10.4 and 10, all different. No relation is
// added, so the triangle stays free.
void ScaleneTriangleGenerator::corner_points(GeoPoint* out) const {
    out[0] = design(0, 0);
    out[1] = design(7, 10);
    out[2] = design(10, 0);
}

// Corner 1 is the apex, so sides 0 and 1 are the equal legs (each about 11.2 in the design square)
// and side 2 is the base. The order matters to generate, which picks the legs by index.
void IsoscelesGenerator::corner_points(GeoPoint* out) const {
    out[0] = design(0, 0);
    out[1] = design(5, 10);
    out[2] = design(10, 0);
}

void IsoscelesGenerator::generate(GeometryDocument& document, const GeoBox& box) {
    PolygonGenerator::generate(document, box);
    // The two sides at the apex.
    if (sides != nullptr) congruent(document, sides[0], sides[1]);
}

// Clockwise from the lower left, which makes side 0 the left, 1 the top, 2 the right and 3 the
// bottom. The relations of the rectangle and the square count on this order.
void RectangleGenerator::corner_points(GeoPoint* out) const {
    out[0] = design(0, 0);
    out[1] = design(0, kDesignSide);
    out[2] = design(kDesignSide, kDesignSide);
    out[3] = design(kDesignSide, 0);
}

namespace {

// Corners 1 and 3 on the axis-parallel box of corners 0 and 2.
void align_corners(gobject** corners) {
    // All four corners must exist before any is moved.
    for (int32_t i = 0; i < 4; ++i) {
        if (corners[i] == nullptr) return;
    }
    const GeoPoint c0 = corners[0]->point();
    const GeoPoint c2 = corners[2]->point();
    // Corner 1 takes its x from corner 0 and its y from corner 2: with those at (1, 1) and (5, 4)
    // it goes to (1, 4), and corner 3 to (5, 1). This removes small differences left by placing
    // each corner separately.
    geo_obj_set_point_record(corners[1], GeoPoint{c0.x, c2.y});
    geo_obj_set_point_record(corners[3], GeoPoint{c2.x, c0.y});
}

}  // namespace

void RectangleGenerator::generate(GeometryDocument& document, const GeoBox& box) {
    PolygonGenerator::generate(document, box);
    if (sides == nullptr || corners == nullptr) return;
    align_corners(corners);
    // Opposite sides equal, and one right angle at corner 0, where the left and bottom sides meet.
    congruent(document, sides[0], sides[2]);
    congruent(document, sides[1], sides[3]);
    right_angle(document, sides[0], sides[3]);
}

void SquareGenerator::generate(GeometryDocument& document, const GeoBox& box) {
    // The base polygon is called directly, not RectangleGenerator::generate, which would add the
    // rectangle's relations as well.
    PolygonGenerator::generate(document, box);
    if (sides == nullptr || corners == nullptr) return;
    align_corners(corners);
    // Three links are enough to make four sides equal: 0 = 1, 1 = 2, 2 = 3. The right angle sits
    // at corner 1.
    congruent(document, sides[0], sides[1]);
    congruent(document, sides[1], sides[2]);
    congruent(document, sides[2], sides[3]);
    right_angle(document, sides[0], sides[1]);
}

// --- Regular polygons ----------------------------------------------------------------------------

void RegularNGonGenerator::generate(GeometryDocument& document, const GeoBox& box) {
    // Also guards the division by the number of sides below.
    if (sides < kLeastSides) return;
    const GeoTransform t = geo_shape_box_transform(box, *this);
    const GeoPoint centre_at = geo_xform_apply_point(design(kNgonCentre, kNgonCentre), t);
    // The first vertex is straight above the centre, so the radius is 4/10 of the box height; a
    // box 10 high gives a radius of 4.
    const GeoPoint first_at = geo_xform_apply_point(design(kNgonCentre, kNgonFirstY), t);
    gpoint* centre = geo_doc_add_point_at(document, centre_at, false);
    gobject* first = named_point_at(document, first_at);
    if (centre == nullptr || first == nullptr) return;
    // Centre and circle are part of the construction but not of the picture, so their shown flag
    // is cleared.
    centre->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SHOWN);
    gcircle* circle = geo_doc_new_circle(document, centre, first);
    if (circle != nullptr) {
        circle->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SHOWN);
        (void)geo_doc_add_unless_equal(circle, document);
    }
    auto* ngon = new gngon(centre, first, sides);
    if (ngon == nullptr) return;
    // The polygon goes in before the relations that refer to it. The first vertex has index 0, the
    // others follow as 1 to sides - 1.
    geo_doc_add_object(document, ngon);
    geo_doc_add_object(document, new gngon_point(first, ngon, 0));
    geo_doc_add_object(document, new gngon_center(centre, ngon));
    // Each step turns by -2π/n about the centre in world coordinates, 60 degrees for a hexagon.
    // Turning there and not in the design square keeps the polygon regular when the box is not
    // square.
    const GeoTransform turn = geo_xform_rotation(-(GEO_TWO_PI / num(sides)), centre_at);
    gobject* previous = first;
    GeoPoint at = first_at;
    for (int32_t k = 1; k < sides; ++k) {
        // Each place is turned from the one before, so at must carry over from one pass to the
        // next.
        at = geo_xform_apply_point(at, turn);
        gobject* vertex = geo_doc_add_point_at(document, at, true);
        if (vertex == nullptr) return;
        (void)side_between(document, previous, vertex);
        geo_doc_add_object(document, new gngon_point(vertex, ngon, k));
        previous = vertex;
    }
    (void)side_between(document, previous, first);
}

// --- Placing -------------------------------------------------------------------------------------

SpecialShape* geo_shape_for_tool(int32_t tool, int32_t counter) {
    // counter matters to the regular polygon alone. The caller owns the generator returned.
    switch (tool) {
        case GEO_SHAPE_TRIANGLE:
            return new ScaleneTriangleGenerator;
        case GEO_SHAPE_ISOSCELES:
            return new IsoscelesGenerator;
        case GEO_SHAPE_RECTANGLE:
            return new RectangleGenerator;
        case GEO_SHAPE_SQUARE:
            return new SquareGenerator;
        case GEO_SHAPE_REGULAR_NGON:
            return new RegularNGonGenerator(counter);
        default:
            return nullptr;
    }
}

int geo_doc_place_shape(GeometryDocument& document, int32_t tool, int32_t counter,
                        const GeoBox& box) {
    SpecialShape* generator = geo_shape_for_tool(tool, counter);
    if (generator == nullptr) return 0;
    // The pending edit ends only once the tool is known to be a shape, so another tool leaves it
    // untouched.
    geo_doc_finish_edit(document);
    generator->generate(document, box);
    (void)geo_doc_recompute_step(document);
    delete generator;
    // Tells that a generator ran, not that it added something: a regular polygon asked for with 2
    // sides also gives 1.
    return 1;
}

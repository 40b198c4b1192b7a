/*
 * Measures, draws and builds polygons held as a ring of vertices plus the arcs among their sides;
 * a side without an arc is the straight line between neighbouring vertices. Area, perimeter,
 * outline and highlighting walk the ring and ask side_between about each pair, except when
 * arc_polygon is set and the two arcs alone describe the shape. update_arc_polygon derives that
 * flag, so it has to run after both lists are filled. The outline points feed the area fill and
 * the self-intersection test, which keeps its last answer with a digest of the outline. The
 * builders at the end turn selected sides or points into a new polygon.
 */
#include "apps/geometry/model/polygon.h"

#include <cstring>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/construction.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/relations.h"
#include "base/busy.h"

using namespace geo_ops;

namespace {

// Size of the outline buffers on the stack; outline_points drops the points that go beyond the
// capacity it is given.
constexpr int32_t kOutlineMax = 1024;

// The cell data is cast without a check at run time, so only gobject pointers may be put in these
// lists.
gobject* object_at(const ZRList::Cell* cell) {
    return static_cast<gobject*>(cell->data);
}

// The vertices in order as an array (at most capacity); the number.
int32_t vertex_array(const ZRList& list, gobject** out, int32_t capacity) {
    int32_t n = 0;
    for (ZRList::Cell* c = list.first_cell(); c != nullptr && n < capacity; c = list.next_cell(c)) {
        out[n++] = object_at(c);
    }
    return n;
}

// Null counts as unmarked, so the result of a curve search can be passed in directly.
bool marked(const gobject* o) {
    return o != nullptr && (o->flags & GEO_FLAG_MARK) != 0;
}

bool selected_or_moving(const gobject* o) {
    return o->is_selected() || (o->flags2 & GEO_FLAG2_MOVES_WITH) != 0;
}

// An arc has a direction, from point_ to end. Sampling order and the sign of the arc's part in the
// area both depend on it.
bool runs_from(const garc* arc, const gobject* v) {
    return arc->point_ == v;
}

// FNV-1a hash over the raw bytes of the points. It serves only to notice that an outline has
// changed, so a differing digest costs no more than another test.
uint32_t digest(const GeoPoint* points, int32_t n) {
    uint32_t h = 2166136261u;
    const auto* bytes = reinterpret_cast<const uint8_t*>(points);
    for (size_t i = 0; i < static_cast<size_t>(n) * sizeof(GeoPoint); ++i) {
        h = (h ^ bytes[i]) * 16777619u;
    }
    return h;
}

// Bound of the arrays for vertices, sides and selected points. vertex_array stops filling there,
// while the builders return null instead of cutting a selection short.
constexpr int32_t kVerticesMax = 256;

}  // namespace

// The vertices keep their order because that order is the outline. arc_polygon is not written,
// since read derives it again; read expects the same sequence of base record, vertices, sides.
void gpolygon::write(ZRWriteMCSFile& file) {
    gobject::write(file);
    file.write_count(static_cast<uint32_t>(vertices.count()));
    for (ZRList::Cell* c = vertices.first_cell(); c != nullptr; c = vertices.next_cell(c)) {
        file.write_object(object_at(c));
    }
    file.write_count(static_cast<uint32_t>(sides.count()));
    for (ZRList::Cell* c = sides.first_cell(); c != nullptr; c = sides.next_cell(c)) {
        file.write_object(object_at(c));
    }
}

void gpolygon::read(ZRReadMCSFile& file) {
    gobject::read(file);
    for (ZRList* list : {&vertices, &sides}) {
        const uint32_t n = file.read_count();
        for (uint32_t i = 0; i < n && !file.failed(); ++i) {
            gobject* o = zr_read_as<gobject>(file);
            if (o == nullptr) {
                file.fail(ZR_ERR_BAD_FIELD);
                return;
            }
            // Other methods cast the entries of sides to garc without asking, so an object of
            // another class must be refused before it enters the list. Vertices have no such
            // check.
            if (list == &sides && o->class_id() != GEO_CLASS_ARC) {
                file.fail(ZR_ERR_BAD_FIELD);
                return;
            }
            list->append(o);
        }
    }
    update_arc_polygon();
}

// The flag is 1 only for two vertices and two arcs of which neither starts at the second vertex.
// Both arcs then run the same way, from the first vertex to the second, and walking round the
// shape means taking one of them backwards. With opposed arcs the flag stays 0 and the ordinary
// walk finds one arc for each direction.
void gpolygon::update_arc_polygon() {
    arc_polygon = 0;
    if (vertices.count() != 2 || sides.count() != 2) return;
    const gobject* second = static_cast<gobject*>(vertices.at(1));
    for (ZRList::Cell* c = sides.first_cell(); c != nullptr; c = sides.next_cell(c)) {
        if (runs_from(static_cast<garc*>(object_at(c)), second)) return;
    }
    arc_polygon = 1;
}

// With two vertices, both sides join the same pair, so only an arc running from v to w counts;
// otherwise one arc would be taken for the way out and the way back. From three vertices on, a
// pair has one side and its arc may run either way. Null means that no arc was found and callers
// treat the side as straight.
garc* gpolygon::side_between(const gobject* v, const gobject* w) const {
    for (ZRList::Cell* c = sides.first_cell(); c != nullptr; c = sides.next_cell(c)) {
        auto* arc = static_cast<garc*>(object_at(c));
        if (arc->point_ == v && arc->end == w) return arc;
        if (vertices.count() > 2 && arc->point_ == w && arc->end == v) return arc;
    }
    return nullptr;
}

bool gpolygon::is_drawable() const {
    if (!is_defined() || !shown()) return false;
    for (ZRList::Cell* c = vertices.first_cell(); c != nullptr; c = vertices.next_cell(c)) {
        if (!object_at(c)->shown()) return false;
    }
    return true;
}

// The count starts at 1 for the closing point. An arc of k samples adds k - 1, because its last
// sample is the first point of the next side. A triangle with straight sides gives 1 + 3 = 4; with
// one side an arc of 10 samples it gives 1 + 9 + 1 + 1 = 12.
int32_t gpolygon::outline_count() const {
    int32_t n = 1;
    if (arc_polygon != 0) {
        for (ZRList::Cell* c = sides.first_cell(); c != nullptr; c = sides.next_cell(c)) {
            n += static_cast<garc*>(object_at(c))->sample_count(1) - 1;
        }
        return n;
    }
    gobject* v[kVerticesMax];
    const int32_t count = vertex_array(vertices, v, kVerticesMax);
    for (int32_t i = 0; i < count; ++i) {
        const garc* arc = side_between(v[i], v[(i + 1) % count]);
        n += arc != nullptr ? arc->sample_count(1) - 1 : 1;
    }
    return n;
}

// The outline is closed by repeating its first point. Each side contributes its points without the
// last one, which the next side brings, so no corner appears twice in a row.
int32_t gpolygon::outline_points(GeoPoint* out, int32_t capacity) const {
    int32_t n = 0;
    GeoPoint arc_points[80];
    auto push = [&](const GeoPoint& p) {
        if (n < capacity) out[n++] = p;
    };
    if (arc_polygon != 0) {
        const gobject* joint = nullptr;
        for (ZRList::Cell* c = sides.first_cell(); c != nullptr; c = sides.next_cell(c)) {
            const auto* arc = static_cast<garc*>(object_at(c));
            const int32_t k = arc->sample_count(1);
            // arc_points holds 80 samples, so k must be checked before sampling. An arc outside
            // the range is left out here, while the ordinary walk below replaces it by a straight
            // side.
            if (k < 2 || k > 80) continue;
            // Each arc starts where the one before ended.
            const bool reverse = joint != nullptr && arc->end == joint;
            arc->sample_points(arc_points, k, reverse);
            for (int32_t i = 0; i + 1 < k; ++i) push(arc_points[i]);
            joint = reverse ? arc->point_ : arc->end;
        }
        if (n > 0) push(out[0]);
        return n;
    }
    gobject* v[kVerticesMax];
    const int32_t count = vertex_array(vertices, v, kVerticesMax);
    for (int32_t i = 0; i < count; ++i) {
        const gobject* w = v[(i + 1) % count];
        const garc* arc = side_between(v[i], w);
        const int32_t k = arc != nullptr ? arc->sample_count(1) : 0;
        if (arc != nullptr && k >= 2 && k <= 80) {
            // An arc that starts at the next vertex w runs against the walk and is sampled
            // backwards, so that its first point is at v[i].
            arc->sample_points(arc_points, k, runs_from(arc, w));
            for (int32_t j = 0; j + 1 < k; ++j) push(arc_points[j]);
        } else {
            push(v[i]->point());
        }
    }
    if (count > 0) push(v[0]->point());
    return n;
}

namespace {

// An empty list passes, and the loops over the ring then do nothing, so the remainder by count is
// never taken with zero.
bool vertices_usable(const ZRList& list) {
    for (ZRList::Cell* c = list.first_cell(); c != nullptr; c = list.next_cell(c)) {
        const gobject* v = object_at(c);
        if (!v->is_defined() || !v->shown()) return false;
    }
    return true;
}

}  // namespace

GeoNum gpolygon::area() const {
    if (!vertices_usable(vertices)) return GEO_ZERO;
    GeoNum sum = GEO_ZERO;
    if (arc_polygon != 0) {
        for (ZRList::Cell* c = sides.first_cell(); c != nullptr; c = sides.next_cell(c)) {
            // Both arcs start at the same vertex, so the area between them is the difference of
            // their segment areas. The first part is added to zero and the second subtracted; abs
            // removes the dependence on which arc comes first in the list.
            const GeoNum part = static_cast<garc*>(object_at(c))->segment_area();
            sum = is_zero(sum) ? sum + part : sum - part;
        }
        return abs(sum);
    }
    gobject* v[kVerticesMax];
    const int32_t count = vertex_array(vertices, v, kVerticesMax);
    for (int32_t i = 0; i < count; ++i) {
        gobject* w = v[(i + 1) % count];
        const GeoPoint p1 = v[i]->point();
        const GeoPoint p2 = w->point();
        // The signed trapezoid between the side and the x axis; the sign of the sum depends on the
        // direction of the ring, hence the abs at the end. For (0,0), (4,0), (0,3) the terms are
        // 0, -6 and 0, which gives the area 6.
        sum = sum + GEO_HALF * (p2.x - p1.x) * (p1.y + p2.y);
        if (const garc* arc = side_between(v[i], w)) {
            // The straight side has been counted already, so only the piece between chord and arc
            // is corrected. Its sign follows the arc's direction relative to the walk, to match
            // the sign of the trapezoids.
            sum = runs_from(arc, v[i]) ? sum - arc->segment_area() : sum + arc->segment_area();
        }
    }
    return abs(sum);
}

// Arcs count with their length, other sides with the distance of their vertices. A half disc of
// radius 1 with two vertices and one arc gives pi for the arc and 2 for the way back, where
// side_between finds no arc.
GeoNum gpolygon::perimeter() const {
    if (!vertices_usable(vertices)) return GEO_ZERO;
    GeoNum sum = GEO_ZERO;
    if (arc_polygon != 0) {
        for (ZRList::Cell* c = sides.first_cell(); c != nullptr; c = sides.next_cell(c)) {
            sum = sum + static_cast<garc*>(object_at(c))->length();
        }
        return sum;
    }
    gobject* v[kVerticesMax];
    const int32_t count = vertex_array(vertices, v, kVerticesMax);
    for (int32_t i = 0; i < count; ++i) {
        gobject* w = v[(i + 1) % count];
        if (!v[i]->is_defined() || !w->is_defined()) continue;
        const garc* arc = side_between(v[i], w);
        sum =
            sum + (arc != nullptr ? arc->length() : geo_point_distance(v[i]->point(), w->point()));
    }
    return sum;
}

bool gpolygon::is_self_intersecting() {
    GeoPoint p[kOutlineMax];
    const int32_t n = outline_points(p, kOutlineMax);
    const uint32_t seen = digest(p, n);
    // The answer holds only for the outline it was found for: a moved vertex tests again.
    if (intersection_state != 2 && seen == tested_outline_ && n == tested_count_) {
        return intersection_state == 1;
    }
    // Comes after the stored answer has been tried, so the busy frame is asked for only when the
    // pairwise test really runs.
    if (busy_state.shown_frame != 1) busy_show_first_frame();
    intersection_state = 0;
    tested_outline_ = seen;
    tested_count_ = n;
    for (int32_t i = 0; i + 1 < n && intersection_state == 0; ++i) {
        // Neighbouring sides share a point and would be reported as meeting, so j starts two
        // further on. For a square n is 5 and just the pairs 0-2 and 1-3 are tested.
        for (int32_t j = i + 2; j + 1 < n; ++j) {
            if (i == 0 && j == n - 2) continue;  // the first and last side meet at the close
            if (geo_segments_meet(p[i], p[i + 1], p[j], p[j + 1]) != 0) {
                intersection_state = 1;
                break;
            }
        }
    }
    return intersection_state == 1;
}

// Each vertex brings its own mark up to date before it is read. The polygon takes the mark from
// any marked vertex or side curve, and it is only set here, never cleared.
void gpolygon::mark_from_parents() {
    gobject* v[kVerticesMax];
    const int32_t count = vertex_array(vertices, v, kVerticesMax);
    for (int32_t i = 0; i < count; ++i) {
        v[i]->mark_from_parents();
        if (marked(v[i])) flags |= GEO_FLAG_MARK;
    }
    if (count == 2) {
        for (ZRList::Cell* c = sides.first_cell(); c != nullptr; c = sides.next_cell(c)) {
            gobject* arc = object_at(c);
            arc->mark_from_parents();
            if (marked(arc)) flags |= GEO_FLAG_MARK;
        }
        // Both sides are arcs and have been looked at, so there is no straight side to search for.
        if (arc_polygon != 0) return;
        // A straight side of a two-vertex polygon is a segment (or a vector, which the sides
        // of a polygon may be) through both vertices; a line or an arc through them is no side.
        for (int32_t i = 0; i < 2; ++i) {
            if (side_between(v[i], v[1 - i]) != nullptr) continue;
            if (marked(geo_find_segment_joining(v[i], v[1 - i]))) flags |= GEO_FLAG_MARK;
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (marked(geo_find_curve_through(v[i], v[(i + 1) % count]))) flags |= GEO_FLAG_MARK;
    }
}

// The polygon moves along only if every vertex is selected or moving itself; one fixed vertex is
// enough to leave the flag alone.
void gpolygon::select_from_parents() {
    for (ZRList::Cell* c = vertices.first_cell(); c != nullptr; c = vertices.next_cell(c)) {
        if (!selected_or_moving(object_at(c))) return;
    }
    flags2 |= GEO_FLAG2_MOVES_WITH;
}

// A polygon that is marked itself leaves its vertices untouched. Otherwise the dependent flag is
// cleared on each vertex before the call goes on to that vertex's own parents.
void gpolygon::unmark_parents() {
    if (marked(this)) return;
    for (ZRList::Cell* c = vertices.first_cell(); c != nullptr; c = vertices.next_cell(c)) {
        gobject* v = object_at(c);
        v->flags &= static_cast<uint16_t>(~GEO_FLAG_DEPENDENT);
        v->unmark_parents();
    }
}

int gpolygon::swap_state() {
    swap_common_state();
    // Done after the swap, so the polygon ends up unselected whatever the swap left in flags2.
    flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
    return 0;
}

// Its parents are two lists: the copies of the vertices and sides that have one, in order.
gobject* gpolygon::copy_into(ZRList& copies) {
    return copy_over(copies, [this, &copies]() -> gobject* {
        auto* made = new gpolygon;
        if (made == nullptr) return nullptr;
        for (ZRList* from : {&vertices, &sides}) {
            ZRList& to = from == &vertices ? made->vertices : made->sides;
            for (ZRList::Cell* c = from->first_cell(); c != nullptr; c = from->next_cell(c)) {
                gobject* copied = object_at(c)->copy_into(copies);
                if (copied != nullptr) to.append(copied);
            }
        }
        made->arc_polygon = arc_polygon;
        return made;
    });
}

// With build false the caller only learns whether a construction exists, and out stays null. A
// polygon with constraints is refused.
bool gpolygon::make_construction(construction*& out, bool build) {
    out = nullptr;
    if (constraints != 0) return false;
    if (build) out = new null_construction(this);
    return true;
}

// Equal counts plus containment of the same objects; the order is not compared, so the triangles
// ABC and BCA are equal.
bool gpolygon::equals(const gobject* other) const {
    if (other->class_id() != GEO_CLASS_POLYGON) return false;
    const auto* p = static_cast<const gpolygon*>(other);
    if (p->vertices.count() != vertices.count() || p->sides.count() != sides.count()) return false;
    for (ZRList::Cell* c = vertices.first_cell(); c != nullptr; c = vertices.next_cell(c)) {
        if (!p->vertices.contains(c->data)) return false;
    }
    for (ZRList::Cell* c = sides.first_cell(); c != nullptr; c = sides.next_cell(c)) {
        if (!p->sides.contains(c->data)) return false;
    }
    return true;
}

// Only the vertices go into the box, not the bulge of an arc; area_label_point adds the arcs'
// middle points itself.
bool gpolygon::bounding_box(GeoBox& out, int) const {
    geo_box_clear(out);
    for (ZRList::Cell* c = vertices.first_cell(); c != nullptr; c = vertices.next_cell(c)) {
        geo_box_add_point(out, object_at(c)->point());
    }
    return out.valid != 0;
}

// The centre of the widened box, not the centroid: a triangle (0,0), (4,0), (0,2) with straight
// sides gets its label at (2,1).
GeoPoint gpolygon::area_label_point() const {
    GeoBox box;
    (void)bounding_box(box, 0);
    for (ZRList::Cell* c = sides.first_cell(); c != nullptr; c = sides.next_cell(c)) {
        geo_box_add_point(box, static_cast<garc*>(object_at(c))->middle_point());
    }
    return GeoPoint{(box.left + box.right) * GEO_HALF, (box.top + box.bottom) * GEO_HALF};
}

// The counterpart of select_from_parents: a selected polygon carries its vertices along, and
// through them whatever they depend on.
void gpolygon::select_parents() {
    if (!is_selected()) return;
    for (ZRList::Cell* c = vertices.first_cell(); c != nullptr; c = vertices.next_cell(c)) {
        gobject* v = object_at(c);
        v->flags2 |= GEO_FLAG2_MOVES_WITH;
        v->select_parents();
    }
}

int gpolygon::draw_area(GeoPlane& plane) {
    if (!is_drawable()) return 0;
    // Four points are the least that enclose an area, three corners and the closing point. The
    // check on n is repeated because outline_points may deliver fewer than were counted.
    if (outline_count() < 4) return 0;
    GeoPoint p[kOutlineMax];
    const int32_t n = outline_points(p, kOutlineMax);
    if (n < 4) return 0;
    int colour = fill_colour();
    if (is_selected()) colour = geo_highlight_colour(colour);
    geo_fill_area(plane, p, n, colour, fill_pattern());
    return 0;
}

// The shape is a sector when its one arc has centre, start and end among exactly three vertices;
// anything else gives null.
garc* gpolygon::sector_arc() const {
    if (sides.count() != 1 || vertices.count() != 3) return nullptr;
    auto* arc = static_cast<garc*>(sides.at(0));
    for (const gobject* needed : {arc->centre, arc->point_, arc->end}) {
        if (!vertices.contains(needed)) return nullptr;
    }
    return arc;
}

void gpolygon::draw_sides_highlighted(GeoPlane& plane) {
    if (!is_drawable()) return;
    auto show = [&](gobject* side) {
        if (side == nullptr) return;
        // The side is selected just for these two draw calls. The whole flag word is put back, so
        // a side that was selected before stays selected.
        const uint16_t was = side->flags2;
        side->flags2 |= GEO_FLAG2_SELECTED;
        (void)side->draw(plane, 0);
        (void)side->draw_highlighted(plane, 1);
        side->flags2 = was;
    };
    if (arc_polygon != 0) {
        for (ZRList::Cell* c = sides.first_cell(); c != nullptr; c = sides.next_cell(c)) {
            show(object_at(c));
        }
        return;
    }
    gobject* v[kVerticesMax];
    const int32_t count = vertex_array(vertices, v, kVerticesMax);
    for (int32_t i = 0; i < count; ++i) {
        gobject* w = v[(i + 1) % count];
        if (!v[i]->is_defined() || !w->is_defined()) continue;
        gobject* side = side_between(v[i], w);
        // Straight sides are not stored in the polygon, so the segment or vector is searched
        // through the vertices. If there is none, show gets null and draws nothing.
        if (side == nullptr) side = geo_find_segment_joining(v[i], w);
        show(side);
    }
}

// --- Polygons from the selection -----------------------------------------------------------------

namespace {

struct Side {
    gobject* object;
    gobject* a;
    gobject* b;
};

bool shares(const Side& s, const Side& t) {
    return s.a == t.a || s.a == t.b || s.b == t.a || s.b == t.b;
}

// Gives null exactly when shares is false. If both ends are common, s.a is returned.
gobject* shared_end(const Side& s, const Side& t) {
    if (s.a == t.a || s.a == t.b) return s.a;
    if (s.b == t.a || s.b == t.b) return s.b;
    return nullptr;
}

}  // namespace

// Only selected objects that are not removed take part. Congruence marks and hidden objects of
// other classes are passed over, whereas any other shown object ends the attempt with null. Two
// sides are enough if an arc is among them, otherwise three are needed. The new polygon belongs to
// the caller.
gpolygon* geo_polygon_from_sides(const ZRList& objects) {
    Side sides[kVerticesMax];
    int32_t count = 0;
    int32_t points = 0;
    bool arc_seen = false;
    for (ZRList::Cell* c = objects.first_cell(); c != nullptr; c = objects.next_cell(c)) {
        gobject* o = object_at(c);
        if (!o->is_selected() || o->removed()) continue;
        const int32_t id = o->class_id();
        if (id == GEO_CLASS_POINT) {
            ++points;
        } else if (id == GEO_CLASS_SEGMENT || id == GEO_CLASS_VECTOR || id == GEO_CLASS_ARC) {
            if (count == kVerticesMax) return nullptr;
            gobject* a = nullptr;
            gobject* b = nullptr;
            if (!o->segment_ends(a, b) || a == nullptr || b == nullptr) return nullptr;
            sides[count++] = Side{o, a, b};
            arc_seen = arc_seen || id == GEO_CLASS_ARC;
        } else if (id == GEO_CLASS_CONGRUENCE3 || id == GEO_CLASS_CONGRUENCE4) {
            continue;
        } else if (o->shown()) {
            return nullptr;
        }
    }
    // The selected end points of the sides (a corner counts once for each of its two sides)
    // must be twice the selected points: a selected point that is no corner makes nothing.
    int32_t selected_ends = 0;
    for (int32_t i = 0; i < count; ++i) {
        selected_ends += (sides[i].a->is_selected() ? 1 : 0) + (sides[i].b->is_selected() ? 1 : 0);
    }
    if (selected_ends != 2 * points || count < (arc_seen ? 2 : 3)) return nullptr;
    gobject* vertex[kVerticesMax];
    int32_t n = 0;
    if (count == 2) {
        const bool same = (sides[0].a == sides[1].a && sides[0].b == sides[1].b) ||
                          (sides[0].a == sides[1].b && sides[0].b == sides[1].a);
        if (!same) return nullptr;
        vertex[n++] = sides[0].a;
        vertex[n++] = sides[0].b;
    } else {
        // The sides in a chain, each sharing an end point with the one before.
        for (int32_t i = 1; i < count; ++i) {
            int32_t next = -1;
            for (int32_t j = i; j < count && next < 0; ++j) {
                if (shares(sides[i - 1], sides[j])) next = j;
            }
            // Sides given as AB, CD, BC, DA become AB, BC, CD, DA: BC is swapped into the second
            // place, and the rest already fits.
            if (next < 0) return nullptr;
            std::swap(sides[i], sides[next]);
        }
        // The last side has to meet the first, or the chain is open. For AB, BC, CD, DA this
        // yields A, and the loop below adds B, C and D.
        gobject* first = shared_end(sides[0], sides[count - 1]);
        if (first == nullptr) return nullptr;
        vertex[n++] = first;
        for (int32_t i = 1; i < count; ++i) vertex[n++] = shared_end(sides[i - 1], sides[i]);
    }
    auto* polygon = new gpolygon;
    if (polygon == nullptr) return nullptr;
    for (int32_t i = 0; i < n; ++i) polygon->vertices.append(vertex[i]);
    for (int32_t i = 0; i < count; ++i) {
        // Straight sides follow from neighbouring vertices; the list may hold arcs only, because
        // its entries are cast to garc.
        if (sides[i].object->class_id() == GEO_CLASS_ARC) polygon->sides.append(sides[i].object);
    }
    polygon->update_arc_polygon();
    return polygon;
}

// Takes a selection made of points alone. Three points always form a triangle, with no curve
// between them needed. More points must be joined by curves: each is swapped behind a point it
// shares a curve with, and the last must be joined to the first, otherwise the result is null.
gpolygon* geo_polygon_from_points(const ZRList& objects) {
    gobject* points[kVerticesMax];
    int32_t n = 0;
    for (ZRList::Cell* c = objects.first_cell(); c != nullptr; c = objects.next_cell(c)) {
        gobject* o = object_at(c);
        if (!o->is_selected() || o->removed()) continue;
        if (o->class_id() != GEO_CLASS_POINT || n == kVerticesMax) return nullptr;
        points[n++] = o;
    }
    if (n < 3) return nullptr;
    if (n > 3) {
        for (int32_t i = 1; i < n; ++i) {
            int32_t found = -1;
            for (int32_t j = i; j < n && found < 0; ++j) {
                if (geo_find_curve_through(points[i - 1], points[j]) != nullptr) found = j;
            }
            if (found < 0) return nullptr;
            std::swap(points[i], points[found]);
        }
        if (geo_find_curve_through(points[n - 1], points[0]) == nullptr) return nullptr;
    }
    auto* polygon = new gpolygon;
    if (polygon == nullptr) return nullptr;
    for (int32_t i = 0; i < n; ++i) polygon->vertices.append(points[i]);
    for (int32_t i = 0; i < n; ++i) {
        gobject* curve = geo_find_curve_through(points[i], points[(i + 1) % n]);
        if (curve != nullptr && curve->class_id() == GEO_CLASS_ARC && curve->is_selected() &&
            !polygon->sides.contains(curve)) {
            polygon->sides.append(curve);
        }
    }
    polygon->update_arc_polygon();
    return polygon;
}

// Sides are tried first. A selection of points alone has no sides, fails there and is then taken
// as a list of vertices; null means that neither way worked.
gpolygon* geo_polygon_from_selection(const ZRList& objects) {
    gpolygon* polygon = geo_polygon_from_sides(objects);
    return polygon != nullptr ? polygon : geo_polygon_from_points(objects);
}

bool geo_is_tangent_at(const gobject* point, const gobject* object) {
    if (object->relations == nullptr) return false;
    for (gobject* r = object->relations->first(); r != nullptr; r = object->relations->next(r)) {
        if (r->class_id() != GEO_CLASS_DEPENDENCY) continue;
        // A dependency can lead to objects of many classes, so the dynamic_cast filters out those
        // that are not tangents by giving null.
        const auto* tangent = dynamic_cast<const gcurve_tangent*>(static_cast<edge*>(r)->second);
        if (tangent != nullptr && tangent->objects[1] == point) return true;
    }
    return false;
}

namespace {

// Covers every polygon in the list whether selected or not, leaving out removed, undefined and
// hidden ones. Overlapping polygons count in full each, and without any polygon the sum is zero.
template <typename F>
GeoNum sum_over_polygons(const ZRList& objects, F measure) {
    GeoNum sum = GEO_ZERO;
    for (ZRList::Cell* c = objects.first_cell(); c != nullptr; c = objects.next_cell(c)) {
        gobject* o = object_at(c);
        if (o->removed() || o->class_id() != GEO_CLASS_POLYGON || !o->is_defined() || !o->shown()) {
            continue;
        }
        sum = sum + measure(static_cast<gpolygon*>(o));
    }
    return sum;
}

}  // namespace

GeoNum geo_polygon_area_sum(const ZRList& objects) {
    return sum_over_polygons(objects, [](const gpolygon* p) { return p->area(); });
}

GeoNum geo_polygon_perimeter_sum(const ZRList& objects) {
    return sum_over_polygons(objects, [](const gpolygon* p) { return p->perimeter(); });
}

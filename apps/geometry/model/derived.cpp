/*
 * Carries out the objects that link existing figure members: a group that ties three members
 * together through dependency relations, and a regular polygon tied to a centre and a vertex. For
 * a three-member object, create_relations makes the third member where a class needs one and then
 * the dependencies. The planner later asks make_construction, which checks the constraint count
 * and hands over to the class's own new_construction. Marks and the moves-with flag travel between
 * the objects and their members through the shared flags words. Copies go through the virtual
 * new_over, so one copy_into serves the whole family.
 */
#include "apps/geometry/model/derived.h"

#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/constructions.h"
#include "apps/geometry/model/images.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/relations.h"

using namespace geo_ops;

namespace {

// Null counts as unmarked, so the tests for one marked member simply pass over a missing one.
bool marked(const gobject* o) {
    return o != nullptr && (o->flags & GEO_FLAG_MARK) != 0;
}

// Null counts as not moving, so a missing member makes a test that needs several moving members
// fail.
bool selected_or_moving(const gobject* o) {
    return o != nullptr && (o->is_selected() || (o->flags2 & GEO_FLAG2_MOVES_WITH) != 0);
}

// A new line for a derived object: added to the document and to the figure list.
gobject* add_line(GeometryModel& document, const GeoLine& record, bool defined) {
    auto* made = new gline(record);
    if (made == nullptr) return nullptr;
    // A record that is no real result still joins the document, but as neither computed nor
    // defined.
    if (!defined) made->clear_computed_defined();
    return geo_doc_add_unless_equal(made, document);
}

}  // namespace

// --- The three-member objects
// ---------------------------------------------------------------------

gmidpoint::gmidpoint(gobject* first, gobject* second, gobject* third)
    : objects{first, second, third} {}

// Members come first, then dependencies, each in index order; read relies on exactly this order,
// and a subclass appends its own fields after this part.
void gmidpoint::write(ZRWriteMCSFile& file) {
    gobject::write(file);
    for (gobject* o : objects) file.write_object(o);
    for (edge* d : dependencies) file.write_object(d);
}

// Members and dependencies are fetched by different calls: members as objects, dependencies as
// links.
void gmidpoint::read(ZRReadMCSFile& file) {
    gobject::read(file);
    for (gobject*& o : objects) o = zr_read_as<gobject>(file);
    for (edge*& d : dependencies) d = zr_read_link_as<edge>(file);
}

// One marked member is enough. Contrast select_from_parents, which needs all three.
void gmidpoint::mark_from_parents() {
    for (const gobject* o : objects) {
        if (marked(o)) flags |= GEO_FLAG_MARK;
    }
}

// The object moves along only when all three members are selected or moving; a null member leaves
// the flag unset.
void gmidpoint::select_from_parents() {
    for (const gobject* o : objects) {
        if (!selected_or_moving(o)) return;
    }
    flags2 |= GEO_FLAG2_MOVES_WITH;
}

// Only the pointers are dropped; the dependencies belong to the document and must not be deleted
// here.
void gmidpoint::unlink_relations() {
    for (edge*& d : dependencies) d = nullptr;
}

gmidpoint* gmidpoint::new_over(gobject* first, gobject* second, gobject* third) const {
    return new gmidpoint(first, second, third);
}

// The lambda calls the virtual new_over, so the copy has the class of the object being copied. The
// new object starts with null dependencies.
gobject* gmidpoint::copy_into(ZRList& copies) {
    return copy_over(
        copies, [this](gobject* a, gobject* b, gobject* c) { return new_over(a, b, c); },
        objects[0], objects[1], objects[2]);
}

// The members must be final before this runs, since each dependency takes the member pointer as it
// is now.
void gmidpoint::add_dependencies(GeometryModel& document) {
    for (int i = 0; i < 3; ++i) {
        dependencies[i] = new gdependency(this, objects[i]);
        geo_doc_add_object(document, dependencies[i]);
    }
}

void gmidpoint::create_relations(GeometryModel& document) {
    add_dependencies(document);
}

construction* gmidpoint::new_construction() {
    return geo_midpoint_construction(objects[0], objects[1], objects[2], dependencies[1],
                                     dependencies[2]);
}

// With build false this is a pure query: it can return true while out stays null, so a caller may
// use out only after asking for a build. A count other than 4, or a missing member, gives false.
bool gmidpoint::make_construction(construction*& out, bool build) {
    out = nullptr;
    if (constraints != 4) return false;
    for (const gobject* o : objects) {
        if (o == nullptr) return false;
    }
    if (build) out = new_construction();
    return true;
}

gmidpoint* gperpendicular_bisector::new_over(gobject* first, gobject* second,
                                             gobject* third) const {
    return new gperpendicular_bisector(first, second, third);
}

// A third member that is already set is kept. Otherwise the line is made before the dependencies,
// because the third dependency needs it as its end.
void gperpendicular_bisector::create_relations(GeometryModel& document) {
    if (objects[2] == nullptr && objects[0] != nullptr && objects[1] != nullptr) {
        const GeoPoint p = objects[0]->point();
        const GeoPoint q = objects[1]->point();
        // For (0, 0) and (4, 0) the difference has largest component 4 and the bisector is the
        // line x = 2. For two points at (2, 1) it is 0, no direction exists, and the fallback line
        // is used without clearing its defined state.
        const GeoLine record = is_zero(geo_vec_max_abs(geo_vec_sub(q, p)))
                                   ? geo_line_int(0, 0, 1)
                                   : geo_perpendicular_bisector(geo_point_int(1, 0), p, q);
        objects[2] = add_line(document, record, true);
    }
    add_dependencies(document);
}

construction* gperpendicular_bisector::new_construction() {
    return geo_perpendicular_bisector_construction(objects[0], objects[1], objects[2],
                                                   dependencies[1], dependencies[2]);
}

// Both lines must exist, as compute_signs reads them at once. The factor must be 1 or -1: -1 turns
// the second sign round and so picks the other bisector, while other values would not survive
// saving, which keeps only signs of 1 and -1.
gangle_bisector::gangle_bisector(gobject* first_line, gobject* second_line, int32_t factor)
    : gmidpoint(first_line, second_line, nullptr) {
    compute_signs();
    sign2 *= factor;
}

// Both lines are evaluated at the midpoint of their reference points, with opposite sign
// conventions. Values 3 and 5 give sign1 = -1 and sign2 = 1; values 3 and -2 give -1 and -1. A
// midpoint lying on both lines gives 1 and -1. Running this again discards the constructor's
// factor.
void gangle_bisector::compute_signs() {
    const GeoPoint r1 = objects[0]->base_point();
    const GeoPoint r2 = objects[1]->base_point();
    const GeoPoint m = geo_vec_midpoint(r2, r1);
    sign1 = geo_line_eval(m, objects[0]->line()) > GEO_ZERO ? -1 : 1;
    sign2 = geo_line_eval(m, objects[1]->line()) > GEO_ZERO ? 1 : -1;
}

void gangle_bisector::write(ZRWriteMCSFile& file) {
    gmidpoint::write(file);
    // The wide form stores each sign as a full word, so -1 goes out as 0xFFFFFFFF and the cast in
    // read brings it back. The other form needs one bit per sign, 1 for positive.
    if (file.wide()) {
        file.write_u32(static_cast<uint32_t>(sign1));
        file.write_u32(static_cast<uint32_t>(sign2));
        return;
    }
    ZRBitFieldWriteBuffer& b = file.bits();
    b.set_group_size(1);
    b.flush();
    b.put(1, sign1 > 0 ? 1 : 0);
    b.put(1, sign2 > 0 ? 1 : 0);
    b.flush();
}

void gangle_bisector::read(ZRReadMCSFile& file) {
    gmidpoint::read(file);
    if (file.wide()) {
        sign1 = static_cast<int32_t>(file.read_u32());
        sign2 = static_cast<int32_t>(file.read_u32());
        // A full word can hold any number, so both signs are checked here; a single bit below can
        // only turn into 1 or -1.
        if (sign1 != 1 && sign1 != -1) file.fail(ZR_ERR_BAD_FIELD);
        if (sign2 != 1 && sign2 != -1) file.fail(ZR_ERR_BAD_FIELD);
        return;
    }
    ZRBitFieldReadBuffer& b = file.bits();
    b.set_group_size(1);
    b.refill();
    sign1 = b.get(1) != 0 ? 1 : -1;
    sign2 = b.get(1) != 0 ? 1 : -1;
    b.refill();
}

// The signs are copied, not recomputed. The constructor with lines would derive them from the
// reference points and lose the factor, so the copy could end up on the other bisector.
gmidpoint* gangle_bisector::new_over(gobject* first, gobject* second, gobject* third) const {
    auto* made = new gangle_bisector;
    if (made == nullptr) return nullptr;
    made->objects[0] = first;
    made->objects[1] = second;
    made->objects[2] = third;
    made->sign1 = sign1;
    made->sign2 = sign2;
    return made;
}

void gangle_bisector::create_relations(GeometryModel& document) {
    if (objects[2] == nullptr && objects[0] != nullptr && objects[1] != nullptr) {
        int failed = 0;
        // When no bisector is found, the line is still added, so the third dependency has a member
        // to refer to, but it starts out undefined.
        const GeoLine record =
            geo_angle_bisector_line(failed, objects[0]->line(), sign1, objects[1]->line(), sign2);
        objects[2] = add_line(document, record, failed == 0);
    }
    add_dependencies(document);
}

construction* gangle_bisector::new_construction() {
    return geo_angle_bisector_construction(objects[0], objects[1], objects[2], sign1, sign2,
                                           dependencies[1], dependencies[2]);
}

gmidpoint* gcurve_tangent::new_over(gobject* first, gobject* second, gobject* third) const {
    return new gcurve_tangent(first, second, third);
}

// A mark on any member spreads to this object, its existing dependencies and the tangent line. The
// curve and the point are not marked from here, so marking the point reaches the tangent but not
// the curve.
void gcurve_tangent::mark_from_parents() {
    if (!marked(objects[0]) && !marked(objects[1]) && !marked(objects[2])) return;
    flags |= GEO_FLAG_MARK;
    for (edge* d : dependencies) {
        if (d != nullptr) d->flags |= GEO_FLAG_MARK;
    }
    if (objects[2] != nullptr) objects[2]->flags |= GEO_FLAG_MARK;
}

// The curve and the tangent line decide. When both move, the point is carried along too, even if
// it was not selected itself.
void gcurve_tangent::select_from_parents() {
    if (!selected_or_moving(objects[0]) || !selected_or_moving(objects[2])) return;
    flags2 |= GEO_FLAG2_MOVES_WITH;
    if (objects[1] != nullptr) objects[1]->flags2 |= GEO_FLAG2_MOVES_WITH;
}

// The direction differs from the other three classes: curve and point lead into this object, and
// this object leads to the tangent line. The tangent is thus the one member on the output side,
// and it must already be supplied, as no line is made here.
void gcurve_tangent::create_relations(GeometryModel& document) {
    dependencies[0] = new gdependency(objects[0], this);
    dependencies[1] = new gdependency(objects[1], this);
    dependencies[2] = new gdependency(this, objects[2]);
    for (edge* d : dependencies) geo_doc_add_object(document, d);
}

construction* gcurve_tangent::new_construction() {
    return new construct_curve_tangent(objects[0], objects[1], objects[2]);
}

// --- gngon ---------------------------------------------------------------------------------------

gngon::gngon(gobject* centre_point, gobject* vertex, int32_t n)
    : centre(centre_point), first_vertex(vertex), sides(n) {}

void gngon::write(ZRWriteMCSFile& file) {
    gobject::write(file);
    file.write_object(centre);
    file.write_object(first_vertex);
    file.write_count(static_cast<uint32_t>(sides));
}

void gngon::read(ZRReadMCSFile& file) {
    gobject::read(file);
    centre = zr_read_as<gobject>(file);
    first_vertex = zr_read_as<gobject>(file);
    sides = static_cast<int32_t>(file.read_count());
}

void gngon::mark_from_parents() {
    if (marked(centre) || marked(first_vertex)) flags |= GEO_FLAG_MARK;
    if (relations == nullptr) return;
    // Besides the centre and first vertex, a marked point tied to the polygon by a polygon-point
    // relation marks it. The class test must come before the cast to edge.
    for (gobject* r = relations->first(); r != nullptr; r = relations->next(r)) {
        if (r->class_id() == GEO_CLASS_NGON_POINT && marked(static_cast<edge*>(r)->first)) {
            flags |= GEO_FLAG_MARK;
        }
    }
}

// Every polygon-point relation must have a moving first end; other relations are ignored. With no
// such relation nothing objects, and the flag is set.
void gngon::select_from_parents() {
    if (relations != nullptr) {
        for (gobject* r = relations->first(); r != nullptr; r = relations->next(r)) {
            if (r->class_id() == GEO_CLASS_NGON_POINT &&
                !selected_or_moving(static_cast<edge*>(r)->first)) {
                return;
            }
        }
    }
    flags2 |= GEO_FLAG2_MOVES_WITH;
}

// Acts only while the polygon is marked, and unmark_parents only while it is not, so the polygon's
// own mark must be settled before either call.
void gngon::mark_parents() {
    if (!marked(this)) return;
    for (gobject* o : {centre, first_vertex}) {
        if (o != nullptr) o->flags |= GEO_FLAG_DEPENDENT;
    }
}

void gngon::unmark_parents() {
    if (marked(this)) return;
    for (gobject* o : {centre, first_vertex}) {
        if (o != nullptr) o->flags &= static_cast<uint16_t>(~GEO_FLAG_DEPENDENT);
    }
}

gngon* gngon::new_over(gobject* centre_point, gobject* vertex) const {
    return new gngon(centre_point, vertex, sides);
}

gobject* gngon::copy_into(ZRList& copies) {
    return copy_over(
        copies, [this](gobject* c, gobject* v) { return new_over(c, v); }, centre, first_vertex);
}

// The case follows from the constraint count and the families of the first two unplaced relations,
// -1 standing for none. Count 0, or 2 with a centre relation, leaves the polygon as it is; 2 with
// a vertex relation computes it from that one. At 4, centre then vertex uses the vertex relation
// r2, and two vertex relations use both. The family tests also justify the casts to gngon_point.
// As with the three-member objects, out is filled only when build is true.
bool gngon::make_construction(construction*& out, bool build) {
    out = nullptr;
    gobject* r1 = first_unplaced_relation();
    gobject* r2 = r1 != nullptr ? next_unplaced_relation(r1) : nullptr;
    const int32_t f1 = r1 != nullptr ? r1->ce_family() : -1;
    const int32_t f2 = r2 != nullptr ? r2->ce_family() : -1;
    switch (constraints) {
        case 0:
            if (build) out = new null_construction(this);
            return true;
        case 2:
            if (f1 == GEO_CE_NGON_CENTER) {
                if (build) out = new null_construction(this);
                return true;
            }
            if (f1 == GEO_CE_NGON_VERTEX) {
                if (build) out = new construct_ngon_p(static_cast<gngon_point*>(r1), this);
                return true;
            }
            return false;
        case 4:
            if (f1 == GEO_CE_NGON_CENTER && f2 == GEO_CE_NGON_VERTEX) {
                if (build) out = new construct_ngon_p(static_cast<gngon_point*>(r2), this);
                return true;
            }
            if (f1 == GEO_CE_NGON_VERTEX && f2 == GEO_CE_NGON_VERTEX) {
                if (build) {
                    out = new construct_ngon_p_p(static_cast<gngon_point*>(r1),
                                                 static_cast<gngon_point*>(r2), this);
                }
                return true;
            }
            return false;
        default:
            return false;
    }
}

// Only the centre is carried along from here; the first vertex is not flagged.
void gngon::select_parents() {
    if (is_selected() && centre != nullptr) centre->flags2 |= GEO_FLAG2_MOVES_WITH;
}

// Only the number of sides is taken over; the centre and vertex links stay. Null or an object of
// another class changes nothing.
void gngon::copy_geometry(gobject* other) {
    if (const auto* n = dynamic_cast<const gngon*>(other)) sides = n->sides;
}

bool gngon::ngon_parts(gobject*& centre_out, gobject*& first_out, int32_t& sides_out) const {
    centre_out = centre;
    first_out = first_vertex;
    sides_out = sides;
    return true;
}

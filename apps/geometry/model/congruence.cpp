/*
 * Implements congruence marks: the state and flag handling shared by both kinds, then for each
 * kind its relations to the end points and its choice of construction. create_relations makes the
 * relations and adds them to the document. Whichever relation carries GEO_FLAG_TAKEN decides in
 * make_construction which end is worked out and which stays, and relation_bound gives the mark's
 * own record a matching value. The slot or field a relation sits in is what ties these methods
 * together, so its meaning must stay the same in all of them.
 */
#include "apps/geometry/model/congruence.h"

#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/constructions.h"

// The mark's own defined bit is not enough: a mark whose segment is missing or undefined counts as
// undefined too. The null tests come first because both segments are dereferenced after them.
bool gcongruence::is_defined() const {
    return segment1 != nullptr && segment2 != nullptr && segment1->is_defined() &&
           segment2->is_defined() && (flags2 & GEO_FLAG2_DEFINED) != 0;
}

bool gcongruence::shown() const {
    return segment1 != nullptr && segment2 != nullptr &&
           (segment1->flags2 & GEO_FLAG2_SHOWN) != 0 && (segment2->flags2 & GEO_FLAG2_SHOWN) != 0 &&
           (flags2 & GEO_FLAG2_SHOWN) != 0;
}

// One marked segment is enough to mark the congruence, unlike select_from_parents, which needs
// both. The flag is only ever set here, not cleared.
void gcongruence::mark_from_parents() {
    for (const gobject* s : {segment1, segment2}) {
        if (s != nullptr && (s->flags & GEO_FLAG_MARK) != 0) flags |= GEO_FLAG_MARK;
    }
}

void gcongruence::select_from_parents() {
    for (const gobject* s : {segment1, segment2}) {
        // Leaves at the first segment that is missing or neither selected nor moving along, so the
        // bit is set only when both segments move. With one end of the mark at rest the mark must
        // not be carried along.
        if (s == nullptr || !(s->is_selected() || (s->flags2 & GEO_FLAG2_MOVES_WITH) != 0)) return;
    }
    flags2 |= GEO_FLAG2_MOVES_WITH;
}

void gcongruence::mark_dependent() {
    flags |= GEO_FLAG_MARK;
    // Zeroed first, and tested for null below, because a mark may have fewer than four relations:
    // gcongruence3 fills three slots and sets the last to null.
    gobject* relations_out[4] = {};
    relations_of(relations_out);
    for (gobject* r : relations_out) {
        if (r != nullptr) r->flags |= GEO_FLAG_MARK;
    }
}

namespace {

// The end points of the two segments of a mark.
struct Ends {
    gobject* a1 = nullptr;
    gobject* b1 = nullptr;
    gobject* a2 = nullptr;
    gobject* b2 = nullptr;
};

// A missing segment leaves its two ends null, so callers can test the points without testing the
// segments again.
Ends ends_of(const gobject* first, const gobject* second) {
    Ends e;
    if (first != nullptr) first->segment_ends(e.a1, e.b1);
    if (second != nullptr) second->segment_ends(e.a2, e.b2);
    return e;
}

}  // namespace

// --- gcongruence4 --------------------------------------------------------------------------------

gcongruence4::gcongruence4(gobject* first, gobject* second) {
    segment1 = first;
    segment2 = second;
}

void gcongruence4::relations_of(gobject* out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = distance[i];
}

void gcongruence4::write(ZRWriteMCSFile& file) {
    gobject::write(file);
    geo_record_write(current, file);
    file.write_object(segment1);
    file.write_object(segment2);
    // The relations follow the segments in slot order, and read takes them back in the same order.
    // The slot tells which end a relation belongs to, so a changed order would tie relations to
    // the wrong ends.
    for (gdistance* d : distance) file.write_object(d);
}

void gcongruence4::read(ZRReadMCSFile& file) {
    gbasic_geomobj::read(file);
    segment1 = zr_read_as<gobject>(file);
    segment2 = zr_read_as<gobject>(file);
    for (gdistance*& d : distance) d = zr_read_link_as<gdistance>(file);
}

void gcongruence4::unlink_relations() {
    for (gdistance*& d : distance) d = nullptr;
}

// The slots stand for a1, b1, a2, b2. The mark takes the position of the other end of the same
// segment: for distance[0], which belongs to a1, that is b1. This is the same pairing as the fixed
// table in make_construction.
void gcongruence4::relation_bound(gobject* relation) {
    const Ends e = ends_of(segment1, segment2);
    gobject* const a1 = e.a1;
    gobject* const b1 = e.b1;
    gobject* const a2 = e.a2;
    gobject* const b2 = e.b2;
    gobject* partner = nullptr;
    if (relation == distance[0]) {
        partner = b1;
    } else if (relation == distance[1]) {
        partner = a1;
    } else if (relation == distance[2]) {
        partner = b2;
    } else if (relation == distance[3]) {
        partner = a2;
    }
    // A null argument can equal an empty slot in the chain above, so the relation itself is tested
    // here as well as the partner.
    if (relation == nullptr || partner == nullptr) return;
    geo_obj_set_point_record(this, partner->point());
}

gobject* gcongruence4::copy_into(ZRList& copies) {
    return copy_relation_over(
        copies, [](gobject* s1, gobject* s2) { return new gcongruence4(s1, s2); }, segment1,
        segment2);
}

void gcongruence4::create_relations(GeometryModel& document) {
    const Ends e = ends_of(segment1, segment2);
    // This order gives the distance slots their meaning for relation_bound and make_construction.
    gobject* const points[4] = {e.a1, e.b1, e.a2, e.b2};
    for (int i = 0; i < 4; ++i) {
        distance[i] = new gdistance(this, points[i], GEO_ZERO);
        if (distance[i] != nullptr) geo_doc_add_object(document, distance[i]);
    }
}

// With build false the method only answers whether a construction exists and leaves out null. It
// applies only when the mark has exactly three constraints.
bool gcongruence4::make_construction(construction*& out, bool build) {
    out = nullptr;
    if (constraints != 3) return false;
    if (!build) return true;
    const Ends e = ends_of(segment1, segment2);
    gobject* const a1 = e.a1;
    gobject* const b1 = e.b1;
    gobject* const a2 = e.a2;
    gobject* const b2 = e.b2;
    // The first taken relation wins. If none is taken, slot 3 is used, which keeps a2 and takes
    // a1-b1 as reference.
    int taken = 3;
    for (int i = 0; i < 4; ++i) {
        if (distance[i] != nullptr && (distance[i]->flags & GEO_FLAG_TAKEN) != 0) {
            taken = i;
            break;
        }
    }
    // The reference segment, and the end that stays (the partner of the taken relation's end).
    gobject* const reference[4][2] = {{a2, b2}, {a2, b2}, {a1, b1}, {a1, b1}};
    // If distance[1] is taken, its end is b1: the reference is a2-b2, the length to match, and a1
    // stays in place.
    gobject* const fixed[4] = {b1, a1, b2, a2};
    out = new construct_congruence_endpoint(reference[taken][0], reference[taken][1], fixed[taken],
                                            distance[taken], this);
    return true;
}

// --- gcongruence3 --------------------------------------------------------------------------------

gcongruence3::gcongruence3(gobject* c, gobject* first, gobject* second) {
    segment1 = first;
    segment2 = second;
    set_common_point(c);
}

// The incidence belongs to the common point and the two distances to the far ends. The unused
// fourth slot is set to null because the caller walks all four.
void gcongruence3::relations_of(gobject* out[4]) const {
    out[0] = incidence;
    out[1] = distance_a;
    out[2] = distance_b;
    out[3] = nullptr;
}

void gcongruence3::set_common_point(gobject* c) {
    common = c;
    const Ends e = ends_of(segment1, segment2);
    gobject* const a1 = e.a1;
    gobject* const b1 = e.b1;
    gobject* const a2 = e.a2;
    gobject* const b2 = e.b2;
    // The far end is the one that is not c. With segments P-Q and R-P and c = P, far_a becomes Q
    // and far_b becomes R. When c is null, the first end of each segment is taken.
    far_a = c != nullptr && c == a1 ? b1 : a1;
    far_b = c != nullptr && c == a2 ? b2 : a2;
}

void gcongruence3::write(ZRWriteMCSFile& file) {
    gobject::write(file);
    geo_record_write(current, file);
    file.write_object(segment1);
    file.write_object(segment2);
    file.write_object(incidence);
    file.write_object(distance_a);
    file.write_object(distance_b);
}

void gcongruence3::read(ZRReadMCSFile& file) {
    gbasic_geomobj::read(file);
    segment1 = zr_read_as<gobject>(file);
    segment2 = zr_read_as<gobject>(file);
    incidence = zr_read_link_as<gincidence>(file);
    distance_a = zr_read_link_as<gdistance>(file);
    distance_b = zr_read_link_as<gdistance>(file);
    const Ends e = ends_of(segment1, segment2);
    gobject* const a1 = e.a1;
    gobject* const b1 = e.b1;
    gobject* const a2 = e.a2;
    gobject* const b2 = e.b2;
    gobject* c = nullptr;
    // The common point is not in the file, so it is found again as the object that both segments
    // share. The comparison is by pointer, so two different points at the same place do not count,
    // and a1 is preferred if both ends match.
    if (a1 != nullptr && (a1 == a2 || a1 == b2)) {
        c = a1;
    } else if (b1 != nullptr && (b1 == a2 || b1 == b2)) {
        c = b1;
    }
    set_common_point(c);
}

void gcongruence3::unlink_relations() {
    incidence = nullptr;
    distance_a = nullptr;
    distance_b = nullptr;
}

void gcongruence3::relation_bound(gobject* relation) {
    if (relation == nullptr) return;
    if (relation == distance_a || relation == distance_b) {
        // Both far ends are measured from the common point, so the mark takes its position
        // whichever of the two distances is bound.
        if (common != nullptr) geo_obj_set_point_record(this, common->point());
        return;
    }
    if (relation == incidence) {
        if (far_a == nullptr || far_b == nullptr) return;
        const GeoPoint a = far_a->point();
        const GeoPoint b = far_b->point();
        GeoLine line = this->line();
        // Coincident far ends keep the mark's line as it is.
        if (!geo_num_is_zero(geo_vec_max_abs(geo_vec_sub(b, a)))) {
            // Points equally far from A and B lie on their perpendicular bisector, so a common
            // point on this line makes the two lengths equal. For A = (0, 0) and B = (4, 0) it is
            // the line x = 2.
            line = geo_perpendicular_bisector(geo_line_normal(line), a, b);
        }
        current.kind = GEO_KIND_LINE;
        current.n[0] = line.a;
        current.n[1] = line.b;
        current.n[2] = line.c;
        set_computed_defined();
        mark_changed();
    }
}

gobject* gcongruence3::copy_into(ZRList& copies) {
    return copy_relation_over(
        copies, [](gobject* s1, gobject* s2, gobject* c) { return new gcongruence3(c, s1, s2); },
        segment1, segment2, common);
}

// The common and far points must be set before this runs, since the relations are built from them.
void gcongruence3::create_relations(GeometryModel& document) {
    incidence = new gincidence(common, this);
    if (incidence != nullptr) geo_doc_add_object(document, incidence);
    distance_a = new gdistance(this, far_a, GEO_ZERO);
    if (distance_a != nullptr) geo_doc_add_object(document, distance_a);
    distance_b = new gdistance(this, far_b, GEO_ZERO);
    if (distance_b != nullptr) geo_doc_add_object(document, distance_b);
}

bool gcongruence3::make_construction(construction*& out, bool build) {
    out = nullptr;
    if (constraints != 2) return false;
    if (!build) return true;
    // A taken incidence is handled first, by a construction from both far ends. Otherwise one far
    // end is worked out about the common point, with the other segment as reference: distance_a
    // taken uses C-B, and everything else uses C-A.
    if (incidence != nullptr && (incidence->flags & GEO_FLAG_TAKEN) != 0) {
        out = new construct_congruence_midpoint(far_a, far_b, this);
    } else if (distance_a != nullptr && (distance_a->flags & GEO_FLAG_TAKEN) != 0) {
        out = new construct_congruence_endpoint(common, far_b, common, distance_a, this);
    } else {
        out = new construct_congruence_endpoint(common, far_a, common, distance_b, this);
    }
    return true;
}

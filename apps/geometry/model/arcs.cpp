/*
 * Builds circles from a centre point and a point on them, and arcs that add an end point, and
 * keeps them tied to those points through relation objects placed in the document. An arc's
 * geometry starts in end_angles(): sweep, length, area, sampling and both parameter conversions
 * derive from it. Two parameters are in play, the fraction of a full turn used by the circle base
 * and the fraction of the arc's own sweep, and anchor_point() and nearest_point() convert between
 * them. Drawing samples the arc into a stack array with the centre at both ends, which serves the
 * outline and the filled sector alike. A semicircle additionally carries helper objects, and these
 * must be created, saved and marked along with it.
 */
#include "apps/geometry/model/arcs.h"

#include <initializer_list>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/images.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/transforms.h"

using namespace geo_ops;

namespace {

// A null object counts as unmarked, so optional references can be tested directly.
bool marked(const gobject* o) {
    return o != nullptr && (o->flags & GEO_FLAG_MARK) != 0;
}

// Ignores null, which lets the callers pass links that may not have been made yet. The cast is
// there because ~ promotes the 16-bit value to int.
void set_flag(gobject* o, uint16_t bit, bool on) {
    if (o == nullptr) return;
    if (on) {
        o->flags |= bit;
    } else {
        o->flags &= static_cast<uint16_t>(~bit);
    }
}

void moves_with(gobject* o) {
    if (o != nullptr) o->flags2 |= GEO_FLAG2_MOVES_WITH;
}

// A full turn gives at most 360 / 5 + 1 = 73 samples, 75 entries with the centres. A finer step in
// sample_count() needs a larger value here, or outline() refuses the arc and nothing is drawn.
constexpr int32_t kArcPointsMax = 80;  // 360 degrees at one point per 5, and the two centres

}  // namespace

// --- gcircle -------------------------------------------------------------------------------------

gcircle::gcircle(gobject* centre_point, gobject* on_circle)
    : gbasic_circle(
          GeoCircle{centre_point->point().x, centre_point->point().y,
                    geo_vec_length(geo_vec_sub(on_circle->point(), centre_point->point()))}),
      centre(centre_point),
      point_(on_circle) {
    // The initialisers above dereference both points, so neither may be null. Arcs built from
    // points pass through here too and also start with their name shown.
    flags2 |= GEO_FLAG2_NAME_SHOWN;
}

// The order of the four references is the file format; read() takes them back in the same order,
// and garc::write() begins with the same four.
void gcircle::write(ZRWriteMCSFile& file) {
    gbasic_geomobj::write(file);
    file.write_object(centre);
    file.write_object(point_);
    file.write_object(concentric);
    file.write_object(incidence);
}

void gcircle::read(ZRReadMCSFile& file) {
    gbasic_geomobj::read(file);
    centre = zr_read_as<gobject>(file);
    point_ = zr_read_as<gobject>(file);
    concentric = zr_read_link_as<edge>(file);
    incidence = zr_read_link_as<edge>(file);
}

// One marked point is enough to mark the circle; the mark is never cleared here.
void gcircle::mark_from_parents() {
    if (marked(centre) || marked(point_)) flags |= GEO_FLAG_MARK;
}

void gcircle::mark_parents() {
    if (!marked(this)) return;
    set_flag(centre, GEO_FLAG_DEPENDENT, true);
    set_flag(point_, GEO_FLAG_DEPENDENT, true);
}

// The counterpart of mark_parents(): it does nothing while the circle is still marked, so the
// circle's own mark has to be cleared before this call for the points to be released.
void gcircle::unmark_parents() {
    if (marked(this)) return;
    set_flag(centre, GEO_FLAG_DEPENDENT, false);
    set_flag(point_, GEO_FLAG_DEPENDENT, false);
}

// Forgets the relations without deleting them, since the document owns them.
void gcircle::unlink_relations() {
    concentric = nullptr;
    incidence = nullptr;
}

void gcircle::unmark_relations() {
    set_flag(concentric, GEO_FLAG_DEPENDENT, false);
    set_flag(incidence, GEO_FLAG_DEPENDENT, false);
}

// The factory behind copy_into() and create_image(). A subclass that overrides it gets figures of
// its own type from both.
gcircle* gcircle::new_from(gobject* centre_point, gobject* on_circle) const {
    return new gcircle(centre_point, on_circle);
}

gobject* gcircle::copy_into(ZRList& copies) {
    return copy_over(
        copies, [this](gobject* c, gobject* p) { return new_from(c, p); }, centre, point_);
}

// The relations become the document's property once added; the circle keeps plain pointers to
// them.
void gcircle::create_relations(GeometryModel& document) {
    incidence = new gincidence(point_, this);
    concentric = new gconcentric(centre, this);
    geo_doc_add_object(document, incidence);
    geo_doc_add_object(document, concentric);
}

namespace {

// The image of a defining point: the fixed point itself, else made or found by the document.
gobject* image_of(gobject* p, gobject* fixed, GeometryModel& document, gobject* transform) {
    // A point that the transformation leaves in place is shared by the figure and its image
    // instead of being duplicated. Null is passed through, and the callers test for it.
    if (p == nullptr || p == fixed) return p;
    return geo_doc_add_transform_image(p->fill_colour(), p, document, transform, p->label_colour(),
                                       p->line_colour());
}

}  // namespace

// Both point images must exist before the circle can be built on them, because the constructor
// reads their coordinates.
void gcircle::create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                           int colour, int fill) {
    gobject* c = image_of(centre, fixed, document, transform);
    gobject* p = image_of(point_, fixed, document, transform);
    if (c == nullptr || p == nullptr) return;
    gcircle* image = new_from(c, p);
    if (image == nullptr) return;
    geo_doc_add_image_figure(image, this, document, label, colour, fill);
}

// Moving a circle means moving its points, so a selected circle passes the request on to them. The
// flag is only ever set here, not taken back when the circle is unselected.
void gcircle::select_parents() {
    if (!is_selected()) return;
    moves_with(centre);
    moves_with(point_);
}

void gcircle::clear_copy() {
    copy = nullptr;
    if (centre != nullptr) centre->clear_copy();
    if (point_ != nullptr) point_->clear_copy();
}

// --- garc ----------------------------------------------------------------------------------------

garc::garc(gobject* start, gobject* centre_point, gobject* end_point, int32_t arc_kind,
           int32_t flag)
    : gcircle(centre_point, start), end(end_point), kind(arc_kind), semicircle_flag(flag) {}

// Layout: the base data, six references, nine bits (kind, three bits of semicircle_flag, five
// presence bits), then just those optional objects that exist. The chord of a centre arc is left
// out because chord() can make it again on demand; a semicircle's chord is saved since it belongs
// to the document.
void garc::write(ZRWriteMCSFile& file) {
    gbasic_geomobj::write(file);
    for (gobject* o : {centre, point_, concentric, incidence, end, end_relation}) {
        file.write_object(o);
    }
    gobject* optional[5] = {kind == SEMICIRCLE ? chord_ : nullptr, midpoint_object, auxiliary_point,
                            distance_relation, auxiliary_segment};
    ZRBitFieldWriteBuffer& b = file.bits();
    // The group size, the bit widths and their order must match read() exactly, otherwise the
    // references that follow are misread.
    b.set_group_size(2);
    b.put(1, static_cast<uint32_t>(kind & 1));
    b.put(3, static_cast<uint32_t>(semicircle_flag & 7));
    for (gobject* o : optional) b.put(1, o != nullptr ? 1 : 0);
    b.flush();
    for (gobject* o : optional) {
        if (o != nullptr) file.write_object(o);
    }
}

void garc::read(ZRReadMCSFile& file) {
    gbasic_geomobj::read(file);
    centre = zr_read_as<gobject>(file);
    point_ = zr_read_as<gobject>(file);
    concentric = zr_read_link_as<edge>(file);
    incidence = zr_read_link_as<edge>(file);
    end = zr_read_as<gobject>(file);
    end_relation = zr_read_link_as<edge>(file);
    // Files below version 2 hold nothing more for an arc, so these defaults stand and no helper
    // objects are read.
    kind = BY_CENTRE;
    semicircle_flag = 0;
    if (file.version() < 2) return;
    ZRBitFieldReadBuffer& b = file.bits();
    b.set_group_size(2);
    b.refill();
    kind = static_cast<int32_t>(b.get(1));
    semicircle_flag = static_cast<int32_t>(b.get(3));
    // The presence bits were written together ahead of the objects, so all five must be taken
    // before the first object is read. Bits 1 1 0 0 0 mean that a chord and then a midpoint
    // follow.
    uint32_t present[5];
    for (uint32_t& p : present) p = b.get(1);
    b.refill();
    if (present[0] != 0) chord_ = zr_read_as<gsegment>(file);
    if (present[1] != 0) midpoint_object = zr_read_as<gmidpoint>(file);
    if (present[2] != 0) auxiliary_point = zr_read_as<gobject>(file);
    if (present[3] != 0) distance_relation = zr_read_link_as<edge>(file);
    if (present[4] != 0) auxiliary_segment = zr_read_as<gsegment>(file);
}

// Needs its own flag and both end points to be defined; the centre is not consulted.
bool garc::is_defined() const {
    return (flags2 & GEO_FLAG2_DEFINED) != 0 && point_ != nullptr && end != nullptr &&
           point_->is_defined() && end->is_defined();
}

// The mark travels both ways: a marked point or chord marks the arc, and a marked arc marks its
// helpers, so that they share its fate. An arc that was already marked on entry passes its mark on
// as well.
void garc::mark_from_parents() {
    if (marked(centre) || marked(point_) || marked(end) || marked(auxiliary_point) ||
        marked(chord_)) {
        flags |= GEO_FLAG_MARK;
    }
    if (!marked(this)) return;
    // The list type is spelled out because the elements have different pointer types and it could
    // not be deduced from them.
    for (gobject* o : std::initializer_list<gobject*>{midpoint_object, chord_, auxiliary_point,
                                                      distance_relation, auxiliary_segment}) {
        set_flag(o, GEO_FLAG_MARK, true);
    }
}

void garc::mark_parents() {
    gcircle::mark_parents();
    if (!marked(this)) return;
    set_flag(end, GEO_FLAG_DEPENDENT, true);
}

void garc::unmark_parents() {
    gcircle::unmark_parents();
    if (marked(this)) return;
    set_flag(end, GEO_FLAG_DEPENDENT, false);
}

// The midpoint, auxiliary objects, chord and distance relation stay linked; just the three
// relations to the defining points are dropped.
void garc::unlink_relations() {
    gcircle::unlink_relations();
    end_relation = nullptr;
}

// Repeats the base's two relations in its own list instead of calling the base. The midpoint
// object also loses the mark that mark_from_parents() gave it.
void garc::unmark_relations() {
    for (gobject* o : {incidence, concentric, end_relation, distance_relation,
                       static_cast<gobject*>(midpoint_object)}) {
        set_flag(o, GEO_FLAG_DEPENDENT, false);
    }
    set_flag(midpoint_object, GEO_FLAG_MARK, false);
}

garc* garc::new_arc(gobject* start, gobject* end_point, gobject* centre_point) const {
    return new garc(start, centre_point, end_point, kind, semicircle_flag);
}

// Replaces the centre and the start but keeps this arc's own end point; use new_arc() when the end
// changes too.
gcircle* garc::new_from(gobject* centre_point, gobject* on_circle) const {
    return new_arc(on_circle, end, centre_point);
}

// The lambda's parameters follow the order of the points listed after it: start, end, centre.
// new_arc() uses that order as well, whereas the constructor takes the centre second.
gobject* garc::copy_into(ZRList& copies) {
    return copy_over(
        copies, [this](gobject* s, gobject* e, gobject* c) { return new_arc(s, e, c); }, point_,
        end, centre);
}

// For a semicircle over A and B the midpoint object ties the centre to A and B. The incidence is
// then put on a hidden point created at B, not on B itself, and a distance of zero ties that point
// to B. A centre arc needs just the incidence of its end. The auxiliary point must come first,
// because three of the later objects refer to it.
void garc::create_relations(GeometryModel& document) {
    gcircle::create_relations(document);
    if (kind == SEMICIRCLE) {
        midpoint_object = new gmidpoint(point_, end, centre);
        if (midpoint_object != nullptr) geo_doc_add_object(document, midpoint_object);
        auto* aux = new gpoint(end->point());
        if (aux == nullptr) return;
        // Hidden before it is added, so the document never receives it as a visible point.
        aux->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SHOWN);
        geo_doc_add_object(document, aux);
        aux->style |= GEO_STYLE_AUXILIARY;
        auxiliary_point = aux;
        end_relation = new gincidence(aux, this);
        geo_doc_add_object(document, end_relation);
        auxiliary_segment = new gsegment(end, aux);
        geo_doc_add_object(document, auxiliary_segment);
        chord_ = new gsegment(point_, end);
        geo_doc_add_object(document, chord_);
        distance_relation = new gdistance(aux, end, GEO_ZERO);
        geo_doc_add_object(document, distance_relation);
        return;
    }
    end_relation = new gincidence(end, this);
    geo_doc_add_object(document, end_relation);
}

bool garc::make_construction(construction*& out, bool build) {
    return geo_circ_make_construction(this, out, build);
}

// The order of the ends matters, since A to B and B to A are complementary arcs of one circle. The
// centre is compared for centre arcs alone: the end points of a semicircle already determine it.
// The other object must not be null.
bool garc::equals(const gobject* other) const {
    if (other->class_id() != class_id()) return false;
    const auto* a = static_cast<const garc*>(other);
    if (a->kind != kind || a->point_ != point_ || a->end != end) return false;
    return kind != BY_CENTRE || a->centre == centre;
}

// Halfway from the centre to the middle of the arc, so with radius 4 the label point lies 2 from
// the centre, inside the sector.
GeoPoint garc::area_label_point() const {
    return geo_vec_midpoint(point(), middle_point());
}

void garc::create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                        int colour, int fill) {
    // Needs the map itself and not just the object, because the sign of its determinant decides
    // the order of the ends below.
    const auto* map = dynamic_cast<const gtransform*>(transform);
    if (map == nullptr || !map->can_map()) return;
    gobject* c = image_of(centre, fixed, document, transform);
    gobject* s = image_of(point_, fixed, document, transform);
    gobject* e = image_of(end, fixed, document, transform);
    if (c == nullptr || s == nullptr || e == nullptr) return;
    // A map that reverses orientation exchanges start and end, so that the image still runs
    // counter-clockwise.
    garc* image = map->current.det > GEO_ZERO ? new_arc(s, e, c) : new_arc(e, s, c);
    if (image == nullptr) return;
    geo_doc_add_image_figure(image, this, document, label, colour, fill);
    if (image->kind == SEMICIRCLE) {
        if (image->chord_ != nullptr) {
            // Empties the two three-bit fields before setting them and leaves the other style bits
            // alone. The masks keep a value inside its field: a colour of 9 is stored as 1 and
            // cannot spill into neighbouring bits.
            image->chord_->style = static_cast<uint16_t>(
                (image->chord_->style &
                 ~((7 << GEO_STYLE_LABEL_SHIFT) | (7 << GEO_STYLE_COLOUR_SHIFT))) |
                ((label & 7) << GEO_STYLE_LABEL_SHIFT) | ((colour & 7) << GEO_STYLE_COLOUR_SHIFT));
        }
        if (image->midpoint_object != nullptr) {
            // The image's centre is already the image of the original centre, so its place comes
            // from the transformation and no midpoint is needed. The pointer is cleared because
            // the object is gone after the call.
            document.delete_with_dependants(image->midpoint_object);
            image->midpoint_object = nullptr;
        }
    } else if (image->end_relation != nullptr) {
        // Likewise the end point is an image itself and follows the transformation, so it is not
        // held on the arc by an incidence.
        document.delete_with_dependants(image->end_relation);
        image->end_relation = nullptr;
    }
}

// The box is that of the circle base; the sweep is not taken into account here.
bool garc::bounding_box(GeoBox& out, int flag) const {
    return gbasic_circle::bounding_box(out, flag);
}

// With the start at 350 degrees and the end at 10, the start becomes -10 and the sweep 20. The
// start can therefore be negative, which the parameter conversions rely on. Equal angles are left
// alone and give a sweep of zero, not a full turn. A missing point counts as angle zero.
void garc::end_angles(GeoNum& start_angle, GeoNum& end_angle) const {
    const GeoPoint c = point();
    start_angle = point_ != nullptr ? geo_vec_angle(geo_vec_sub(point_->point(), c)) : GEO_ZERO;
    end_angle = end != nullptr ? geo_vec_angle(geo_vec_sub(end->point(), c)) : GEO_ZERO;
    if (start_angle > end_angle) start_angle = start_angle - GEO_TWO_PI;
}

GeoNum garc::sweep() const {
    GeoNum s;
    GeoNum e;
    end_angles(s, e);
    return e - s;
}

GeoNum garc::length() const {
    return radius() * sweep();
}

// Sector minus triangle, r * r * (theta - sin theta) / 2. With radius 2 and a sweep of pi this is
// 2 pi, the half disc; beyond pi the sine is negative and the triangle is added. The early return
// avoids dividing by a zero radius.
GeoNum garc::segment_area() const {
    const GeoNum r = radius();
    if (r.exp == 0) return GEO_ZERO;
    const GeoNum theta = length() / r;
    return r * r * (theta - geo_num_sin(theta)) * GEO_HALF;
}

// For the arc from -10 to 10 degrees, u = 0.25 gives -5 / 360, which becomes 355 / 360 after
// adding a turn. At most one turn is added, so u is expected to lie near 0 to 1.
GeoNum garc::to_circle_param(const GeoNum& u) const {
    GeoNum s;
    GeoNum e;
    end_angles(s, e);
    s = s / GEO_TWO_PI;
    e = e / GEO_TWO_PI;
    GeoNum t = s + u * (e - s);
    if (is_negative(t)) t = t + GEO_ONE;
    return t;
}

// The inverse of to_circle_param(). On the arc from -10 to 10 degrees, t = 355 / 360 exceeds 350 /
// 360, drops to -5 / 360 and gives 0.25. A point opposite the arc, t = 0.5, gives 190 / 20 = 9.5:
// values outside 0 to 1 mean that the point is on the circle but off the arc.
GeoNum garc::to_arc_param(const GeoNum& t_in) const {
    GeoNum s;
    GeoNum e;
    end_angles(s, e);
    s = s / GEO_TWO_PI;
    e = e / GEO_TWO_PI;
    GeoNum t = t_in;
    if (is_negative(s) && t > s + GEO_ONE) t = t - GEO_ONE;
    // Ends this close together leave no sweep to divide by.
    if (abs(e - s) < GEO_TOLERANCE) return s;
    return (t - s) / (e - s);
}

GeoPoint garc::middle_point() const {
    const GeoTransform turn = geo_xform_rotation(sweep() * GEO_HALF, point());
    return geo_xform_apply_point(point_ != nullptr ? point_->point() : point(), turn);
}

// A sweep of 90 degrees gives 19 points for drawing and 10 otherwise. The division drops
// fractions, so 4 degrees gives 1, which draw() and draw_area() treat as nothing to draw. Zero
// means that an end point is missing.
int32_t garc::sample_count(int flag) const {
    if (point_ == nullptr || end == nullptr) return 0;
    if (geo_vec_equal(point_->point(), end->point()) != 0) return 2;
    const int32_t degrees = geo_num_to_int_clamped(geo_num_rad_to_deg(sweep()));
    return flag != 0 ? degrees / 5 + 1 : degrees / 10 + 1;
}

// Each point is turned from the one before, so a single rotation is built and n - 1 steps lead
// from start to end: 19 points over 90 degrees are 5 degrees apart. The buffer must hold n points.
// Reversing changes just the place of storage, not the computation.
void garc::sample_points(GeoPoint* out, int32_t n, bool reverse) const {
    if (n < 2 || point_ == nullptr) return;
    const GeoTransform step = geo_xform_rotation(sweep() / geo_num_from_int(n - 1), point());
    GeoPoint p = point_->point();
    for (int32_t i = 0; i < n; ++i) {
        out[reverse ? n - 1 - i : i] = p;
        p = geo_xform_apply_point(p, step);
    }
}

// Returns the number of entries, or 0 when n is too small or the list does not fit. With n = 19
// there are 21 entries, the arc itself at 1 to 19.
int32_t garc::outline(GeoPoint* out, int32_t capacity, int32_t n) const {
    if (n < 2 || n + 2 > capacity) return 0;
    out[0] = point();
    sample_points(out + 1, n, false);
    out[n + 1] = point();
    return n + 2;
}

int garc::draw(GeoPlane& plane, int mode) {
    if (!is_defined()) return 0;
    if (!shown()) return 0x8000;
    const int32_t n = sample_count(1);
    if (geo_num_note_error(sweep()) == 0 && n >= 2) {
        GeoPoint points[kArcPointsMax];
        if (outline(points, kArcPointsMax, n) != 0) {
            plane.line_width = static_cast<uint8_t>(geo_outline_width(this, plane));
            const int colour = geo_draw_colour(this, mode);
            // Joins entries 1 to n, skipping the centres at both ends, so that the radii are not
            // drawn with the arc.
            for (int32_t i = 1; i < n; ++i) {
                geo_draw_world_line(points[i], plane, points[i + 1], colour);
            }
            // The plane is shared with other drawing, so the width is put back to 1.
            plane.line_width = 1;
        }
    }
    if ((flags2 & GEO_FLAG2_NAME_SHOWN) != 0 && mode == 0) {
        GeoPoint m;
        anchor_point(m, GEO_HALF);
        // The label's side is chosen from the direction of the arc's middle as seen from the
        // centre, turned on by pi / 8, which is 22.5 degrees or half of an eighth of a turn.
        const GeoNum phi = geo_vec_angle(geo_vec_sub(m, point())) + GEO_PI / geo_num_from_int(8);
        const ZRRect rect =
            geo_draw_name_label(m, name, plane, geo_label_placement_for_angle(phi), 2);
        if (geo_rects_meet(rect, plane.pixels)) {
            geo_draw_label_text(rect, name, GEO_LABEL_STYLE_OBJECT, label_colour());
        }
    }
    return 0;
}

int garc::draw_area(GeoPlane& plane) {
    if (!is_defined()) return 0;
    if (!shown() || (style & GEO_STYLE_FILLED) == 0) return 0x8000;
    if (geo_num_note_error(sweep()) != 0) return 0;
    const int32_t n = sample_count(1);
    if (n <= 1) return 0;
    GeoPoint points[kArcPointsMax];
    // Beginning and ending at the centre, the list closes into a pie slice, so the sector is
    // filled and not the area between arc and chord.
    const int32_t count = outline(points, kArcPointsMax, n);
    if (count == 0) return 0;
    int colour = fill_colour();
    if (plane.mode == GEO_MODE_AREA_CALC && is_selected()) colour = geo_highlight_colour(colour);
    geo_fill_area(plane, points, count, colour, fill_pattern());
    return 0;
}

int garc::draw_highlighted(GeoPlane& plane, int mode) {
    for (const char* u : {"0.333333333333333", "0.666666666666667"}) {
        GeoPoint p;
        anchor_point(p, geo_num_from_text(u));
        geo_draw_handle(p, plane, mode, is_selected());
    }
    return 0;
}

// The circle test is a cheap first filter. After it, the point of the circle nearest to the box's
// middle must lie strictly between the arc's ends, so a box that touches the circle elsewhere is
// rejected, as is one whose middle projects exactly onto an end.
int garc::meets_rect(const GeoBox& box) const {
    if (!is_defined() || !shown()) return 0;
    if (geo_circle_meets_box(box, circle()) == 0) return 0;
    const GeoPoint c{(box.left + box.right) * GEO_HALF, (box.top + box.bottom) * GEO_HALF};
    GeoPoint nearest;
    GeoNum u = GEO_ZERO;
    nearest_point(nearest, c, u);
    return u > GEO_ZERO && u < GEO_ONE ? 1 : 0;
}

void garc::select_parents() {
    if (!is_selected()) return;
    moves_with(centre);
    moves_with(point_);
    moves_with(end);
}

void garc::display_name(char* out, size_t size) const {
    geo_text_join(out, size, point_ != nullptr ? point_->name : "",
                  end != nullptr ? end->name : "");
}

void garc::snap_text(char* out, size_t size) const {
    geo_text_join(out, size, "snap to arc", name);
}

// The centre and the auxiliary point do not count. The null test matters because an unset point_
// or end would otherwise match a null argument.
bool garc::has_defining_point(const gobject* p) const {
    return p != nullptr && (p == point_ || p == end);
}

void garc::clear_copy() {
    gcircle::clear_copy();
    if (end != nullptr) end->clear_copy();
}

void garc::anchor_point(GeoPoint& out, const GeoNum& u) const {
    gbasic_circle::anchor_point(out, to_circle_param(u));
}

// The base measures against the whole circle, so the point found may lie off the arc. Callers must
// check that t is within 0 to 1, as meets_rect() does.
void garc::nearest_point(GeoPoint& out, const GeoPoint& from, GeoNum& t) const {
    gbasic_circle::nearest_point(out, from, t);
    t = to_arc_param(t);
}

bool garc::segment_ends(gobject*& first, gobject*& second) const {
    first = point_;
    second = end;
    return true;
}

// A chord made here is not added to the document, unlike the one create_relations() makes for a
// semicircle. Later calls return the same object.
gsegment* garc::chord() {
    if (chord_ == nullptr && point_ != nullptr && end != nullptr) {
        chord_ = new gsegment(point_, end);
    }
    return chord_;
}

// The other figure must end in p, and one of its ends must be the start or the last point. For a
// centre arc the second condition follows from the first. For a semicircle the last point is the
// auxiliary one, so a segment from the visible end to an unrelated point does not count.
bool garc::shares_end_with(const gobject* other, const gobject* p) const {
    if (p != point_ && p != end && p != auxiliary_point) return false;
    const int32_t id = other->class_id();
    if (id != GEO_CLASS_SEGMENT && id != GEO_CLASS_VECTOR && id != GEO_CLASS_ARC) return false;
    gobject* a = nullptr;
    gobject* b = nullptr;
    if (!other->segment_ends(a, b)) return false;
    if (a != p && b != p) return false;
    const gobject* last = kind == SEMICIRCLE ? auxiliary_point : end;
    return a == point_ || b == point_ || a == last || b == last;
}

void garc::draw_with_radii(GeometryModel& document, GeoPlane& plane) {
    gobject* radii[2] = {};
    int count = 0;
    if (kind == SEMICIRCLE) {
        radii[count++] = chord();
    } else {
        for (gobject* target : {point_, end}) {
            gobject* found = nullptr;
            for (gobject* o = document.first_object(); o != nullptr && found == nullptr;
                 o = document.next_object(o)) {
                const int32_t id = o->class_id();
                if (id != GEO_CLASS_SEGMENT && id != GEO_CLASS_VECTOR) continue;
                if (o->has_defining_point(centre) && o->has_defining_point(target)) found = o;
            }
            radii[count++] = found;
        }
        // Both radii are needed; if the document has just one, the arc is emphasised alone.
        if (radii[0] == nullptr || radii[1] == nullptr) count = 0;
    }
    for (int i = 0; i < count; ++i) {
        gobject* side = radii[i];
        if (side == nullptr) continue;
        // The side is drawn as if selected, and its flags are then restored so that the real
        // selection is unchanged.
        const uint16_t was = side->flags2;
        side->flags2 |= GEO_FLAG2_SELECTED;
        (void)side->draw(plane, 0);
        (void)side->draw_highlighted(plane, 0);
        side->flags2 = was;
    }
    (void)draw(plane, 0);
    (void)draw_highlighted(plane, 0);
}

/*
 * Provides what the objects of a drawing share: packed flag words, a name, an ordered relation
 * list, and their storage on streams and for undo. gobject gives neutral answers to geometric
 * questions, and gbasic_geomobj answers them from a record of a kind and three numbers. It keeps
 * that record as current, previous and saved: the setters write current and mark the object
 * changed, previous holds the value before a change, and saved is exchanged with current for undo.
 * write() and read() must handle the same bits in the same order.
 */
#include "apps/geometry/model/gobject.h"

#include <cstring>
#include <utility>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_record.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/relations.h"

// --- Relation lists ------------------------------------------------------------------------------

bool sorted_by_ce_type_gob_list::in_order(const gobject* object, const gobject* existing) {
    // Equal types answer true, so a new object goes in front of its equals: a 3 inserted into 1,
    // 3, 3 lands right after the 1.
    return object->ce_type() <= existing->ce_type();
}

void sorted_by_ce_type_gob_list::insert_sorted(gobject* object) {
    if (object == nullptr) return;
    // Removed objects count too: the walk goes over the cells, not the iteration.
    for (Cell* c = first_cell(); c != nullptr; c = next_cell(c)) {
        auto* other = static_cast<gobject*>(c->data);
        if (in_order(object, other)) {
            // The first cell that may follow the object fixes its place; this works only while the
            // list is already in order.
            insert_before(other, object);
            return;
        }
    }
    append(object);
}

void sorted_by_ce_type_gob_list::remove(gobject* object) {
    remove_cell(object);
}

// Removed objects keep their cells and are merely passed over, so a relation taken out for undo
// can return to its old place.
gobject* sorted_by_ce_type_gob_list::first() const {
    for (Cell* c = first_cell(); c != nullptr; c = next_cell(c)) {
        auto* object = static_cast<gobject*>(c->data);
        if (!object->removed()) return object;
    }
    return nullptr;
}

// Searches for the object from the front on every call. The object may itself be marked as removed
// during a walk, but if its cell is gone the answer is null and the walk ends early. An object
// should stand in the list once, as the search stops at its first cell.
gobject* sorted_by_ce_type_gob_list::next(const gobject* object) const {
    bool past = false;
    for (Cell* c = first_cell(); c != nullptr; c = next_cell(c)) {
        auto* other = static_cast<gobject*>(c->data);
        if (past && !other->removed()) return other;
        if (other == object) past = true;
    }
    return nullptr;
}

// --- gobject
// ---------------------------------------------------------------------------------------

gobject::gobject()
    : flags(static_cast<uint16_t>(GEO_FLAG_COMPUTED | (2 << GEO_FLAG_FREEDOM_SHIFT))),
      flags2(static_cast<uint16_t>(GEO_FLAG2_DEFINED | GEO_FLAG2_RADIUS_FIXED | 0x1000 |
                                   GEO_FLAG2_SHOWN)),
      style(0x0C04) {}

gobject::~gobject() {
    // The list is made by relation_list() and owned by the object; deleting null is harmless.
    delete relations;
}

namespace {

uint32_t bit(uint16_t word, int at) {
    return (word >> at) & 1u;
}

// bits(0x0C04, 10, 3) is 3.
uint32_t bits(uint16_t word, int at, int count) {
    return (word >> at) & ((1u << count) - 1);
}

// Replaces one field and leaves the rest: putting 1 into three bits at 10 turns 0x0C04 into
// 0x0404. Value bits beyond the field are masked off, so they cannot spill into its neighbours.
void set_bits(uint16_t& word, int at, int count, uint32_t value) {
    const auto mask = static_cast<uint16_t>(((1u << count) - 1) << at);
    word = static_cast<uint16_t>((word & ~mask) | ((value << at) & mask));
}

}  // namespace

// The class id goes first, but read() does not take it: it must have been consumed before read()
// runs. The three words follow in groups of 16, 16 and 15 bits.
void gobject::write(ZRWriteMCSFile& file) {
    file.write_count(static_cast<uint32_t>(class_id()));
    ZRBitFieldWriteBuffer& b = file.bits();
    b.set_group_size(2);
    b.put(1, bit(flags, 0));
    b.put(1, bit(flags, 1));
    b.put(4, bits(flags, 2, 4));
    b.put(2, bits(flags, 6, 2));
    b.put(1, bit(flags, 8));
    // Bit 6 of flags2 stands where bit 9 of flags would be expected, and that bit follows in the
    // second group. Bit 12 of flags is not stored, so reading leaves it as it was. Any change to
    // this order has to be made in read() too.
    b.put(1, bit(flags2, 6));
    b.put(1, bit(flags, 10));
    b.put(1, bit(flags, 11));
    b.put(1, bit(flags2, 5));
    b.put(3, bits(flags, 13, 3));
    b.flush();
    b.set_group_size(2);
    for (int i = 0; i < 5; ++i) b.put(1, bit(flags2, i));
    b.put(1, bit(flags, 9));
    for (int i = 7; i <= 11; ++i) b.put(1, bit(flags2, i));
    b.put(3, bits(flags2, 12, 3));
    b.put(1, bit(flags2, 15));
    b.put(1, bit(style, 0));
    b.flush();
    b.set_group_size(2);
    b.put(1, bit(style, 1));
    b.put(1, bit(style, 2));
    b.put(1, bit(style, 3));
    b.put(3, bits(style, 4, 3));
    b.put(3, bits(style, 7, 3));
    b.put(3, bits(style, 10, 3));
    b.put(2, bits(style, 13, 2));
    b.put(1, bit(style, 15));
    b.flush();
    char stored[GEO_NAME_SIZE] = {};
    // At most GEO_NAME_SIZE - 1 bytes are copied into a zeroed array, so the stored name is
    // terminated even if the member is full.
    std::memcpy(stored, name, strnlen(name, GEO_NAME_SIZE - 1));
    file.write_string(stored);
}

void gobject::read(ZRReadMCSFile& file) {
    ZRBitFieldReadBuffer& b = file.bits();
    b.set_group_size(2);
    b.refill();
    set_bits(flags, 0, 1, b.get(1));
    set_bits(flags, 1, 1, b.get(1));
    set_bits(flags, 2, 4, b.get(4));
    set_bits(flags, 6, 2, b.get(2));
    set_bits(flags, 8, 1, b.get(1));
    set_bits(flags2, 6, 1, b.get(1));
    set_bits(flags, 10, 1, b.get(1));
    set_bits(flags, 11, 1, b.get(1));
    set_bits(flags2, 5, 1, b.get(1));
    set_bits(flags, 13, 3, b.get(3));
    b.refill();
    for (int i = 0; i < 5; ++i) set_bits(flags2, i, 1, b.get(1));
    set_bits(flags, 9, 1, b.get(1));
    for (int i = 7; i <= 11; ++i) set_bits(flags2, i, 1, b.get(1));
    // The older second group is complete with these bits: 11 were read above, one is dropped and
    // four follow, 16 in all. There is no third group, so no refill happens in this branch.
    if (file.version() < 2) {
        // The older layout: one bit stands for the line width, and style keeps three bits.
        (void)b.get(1);
        set_bits(flags2, 12, 3, 1);
        set_bits(flags2, 15, 1, b.get(1));
        set_bits(style, 0, 1, b.get(1));
        set_bits(style, 1, 1, b.get(1));
        set_bits(style, 2, 1, b.get(1));
        // Keeps the three bits just read and gives the others their fixed values, so nothing from
        // the constructor or an earlier use remains.
        style = static_cast<uint16_t>((style & 0x0007) | 0x0C00);
    } else {
        set_bits(flags2, 12, 3, b.get(3));
        set_bits(flags2, 15, 1, b.get(1));
        set_bits(style, 0, 1, b.get(1));
        b.refill();
        set_bits(style, 1, 1, b.get(1));
        set_bits(style, 2, 1, b.get(1));
        set_bits(style, 3, 1, b.get(1));
        set_bits(style, 4, 3, b.get(3));
        set_bits(style, 7, 3, b.get(3));
        set_bits(style, 10, 3, b.get(3));
        set_bits(style, 13, 2, b.get(2));
        set_bits(style, 15, 1, b.get(1));
    }
    b.refill();
    file.read_string(name, GEO_NAME_SIZE);
}

// By default an object offers no construction; out is cleared so that the caller never sees an old
// pointer.
bool gobject::make_construction(construction*& out, bool) {
    out = nullptr;
    return false;
}

GeoNum gobject::radius() const {
    // Goes through circle(), so a class that supplies its circle need not supply the radius
    // separately.
    return circle().r;
}

GeoNum gobject::value() const {
    return GEO_ZERO;
}

GeoPoint gobject::direction() const {
    return geo_point_int(1, 0);
}

GeoPoint gobject::point() const {
    return geo_point_int(0, 0);
}

GeoLine gobject::line() const {
    GeoLine l;
    geo_line_record_init(l);
    return l;
}

GeoCircle gobject::circle() const {
    return GeoCircle{GEO_ZERO, GEO_ZERO, GEO_ONE};
}

GeoPoint gobject::base_point() const {
    return geo_line_foot_from_origin(line());
}

void gobject::count_constraints() {
    // Both planning bits are cleared, so that each relation and object counts as unplaced and
    // unqueued when planning starts again.
    flags &= static_cast<uint16_t>(~(GEO_FLAG_TAKEN | GEO_FLAG_QUEUED));
    (void)count_relation_constraints();
}

// Leaves the sum in constraints; the returned value is the style word, not the count. Two
// relations of freedom 1 on a pinned object give 1+1+2 = 4. Removed relations do not count, as
// first() and next() skip them.
uint16_t gobject::count_relation_constraints() {
    constraints = 0;
    if (relations != nullptr) {
        for (gobject* r = relations->first(); r != nullptr; r = relations->next(r)) {
            constraints += r->freedom();
        }
    }
    if (pinned()) constraints += 2;
    return style;
}

gobject* gobject::first_unplaced_relation() const {
    return next_unplaced_relation(nullptr);
}

// A null argument starts at the front. Relations with the taken bit are those that planning has
// already used up.
gobject* gobject::next_unplaced_relation(const gobject* after) const {
    if (relations == nullptr) return nullptr;
    gobject* r = after == nullptr ? relations->first() : relations->next(after);
    while (r != nullptr && (r->flags & GEO_FLAG_TAKEN) != 0) r = relations->next(r);
    return r;
}

// "A" becomes "A'". A name that already fills the space is copied without the mark, and an empty
// source name leaves this object's name alone.
void gobject::set_prime_name(const gobject* source) {
    const size_t n = std::strlen(source->name);
    if (n == 0) return;
    char primed[GEO_NAME_SIZE + 1] = {};
    std::memcpy(primed, source->name, n);
    if (n < GEO_NAME_SIZE - 1) primed[n] = '\'';
    std::memcpy(name, primed, GEO_NAME_SIZE);
    name[GEO_NAME_SIZE - 1] = 0;
}

// Only the bits in the two masks are taken over; bits 0 to 2 and 15 of style, and with them the
// object's own state, stay. The name itself is not copied, only whether it is shown.
void gobject::copy_style(const gobject* source) {
    constexpr uint16_t kFlags2 = GEO_FLAG2_NAME_SHOWN | GEO_FLAG2_WIDTH_MASK | GEO_FLAG2_SHOWN;
    constexpr uint16_t kStyle = 0x7FF8;  // filled, label, line and fill colours, pattern
    flags2 = static_cast<uint16_t>((flags2 & ~kFlags2) | (source->flags2 & kFlags2));
    style = static_cast<uint16_t>((style & ~kStyle) | (source->style & kStyle));
}

// flags is left out: it holds working state such as the planning bits, not something the user set.
void gobject::save_common_state() {
    saved_flags2 = flags2;
    saved_style = style;
    std::memcpy(saved_name, name, GEO_NAME_SIZE);
}

// An exchange and not a restore: a first call undoes, a second one brings the newer state back.
void gobject::swap_common_state() {
    std::swap(flags2, saved_flags2);
    std::swap(style, saved_style);
    char held[GEO_NAME_SIZE];
    std::memcpy(held, name, GEO_NAME_SIZE);
    std::memcpy(name, saved_name, GEO_NAME_SIZE);
    std::memcpy(saved_name, held, GEO_NAME_SIZE);
}

int gobject::line_width() const {
    const int w = (flags2 & GEO_FLAG2_WIDTH_MASK) >> GEO_FLAG2_WIDTH_SHIFT;
    // A stored width of 0 counts as 1, so nothing is drawn with no width.
    return w == 0 ? 1 : w;
}

void gobject::set_colours(int label, int colour, int fill) {
    constexpr uint16_t kMask =
        (7 << GEO_STYLE_LABEL_SHIFT) | (7 << GEO_STYLE_COLOUR_SHIFT) | (7 << GEO_STYLE_FILL_SHIFT);
    // Each colour is cut to three bits, so 9 would become 1 instead of disturbing the next field.
    style = static_cast<uint16_t>((style & ~kMask) | ((label & 7) << GEO_STYLE_LABEL_SHIFT) |
                                  ((colour & 7) << GEO_STYLE_COLOUR_SHIFT) |
                                  ((fill & 7) << GEO_STYLE_FILL_SHIFT));
}

void gobject::set_undo_state(int undo) {
    flags = static_cast<uint16_t>((flags & ~(7 << GEO_FLAG_UNDO_SHIFT)) |
                                  ((undo & 7) << GEO_FLAG_UNDO_SHIFT));
}

// Three outcomes: 0 when undefined or when there is nothing to highlight, 0x8000 when hidden,
// otherwise the result of the drawing. The definition is tested first, so a hidden object that is
// also undefined answers 0.
int gobject::draw_selection(GeoPlane& plane) {
    if (!is_defined()) return 0;
    if (!shown()) return 0x8000;
    if (is_selected() || (flags2 & GEO_FLAG2_HIGHLIGHT) != 0) return draw_highlighted(plane, 1);
    return 0;
}

void gobject::display_name(char* out, size_t size) const {
    if (size == 0) return;
    std::strncpy(out, name, size - 1);
    out[size - 1] = 0;
}

void gobject::snap_text(char* out, size_t size) const {
    if (size > 0) out[0] = 0;
}

// The copies list receives the new object, and copy keeps the way from the original to it. A null
// object, from a class that makes no copy, changes nothing. The name is not handled here.
gobject* gobject::keep_copy(gobject* made, ZRList& copies) {
    if (made == nullptr) return nullptr;
    made->flags = flags;
    made->flags2 = flags2;
    made->style = style;
    copies.append(made);
    copy = made;
    return made;
}

// Not symmetric: a fixed style on this object makes the answer false, while the other object's is
// not looked at.
bool gobject::same_kind(const gobject* other) const {
    return other->ce_type() == ce_type() && (style & GEO_STYLE_FIXED) == 0;
}

void gobject::draw_relation_marks(GeoPlane& plane) {
    if (relations != nullptr) {
        for (gobject* r = relations->first(); r != nullptr; r = relations->next(r)) {
            // The list mixes kinds of relation, so the class id has to be tested before the static
            // cast.
            if (r->class_id() == GEO_CLASS_ANGLE) static_cast<gangle*>(r)->draw_mark(plane, this);
        }
    }
    if (class_id() == GEO_CLASS_SEGMENT && tick_count() > 0) draw_ticks(plane);
}

// Relations already taken by planning are ignored here, whereas geo_has_relation_to() counts them
// and asks for one class instead.
bool geo_has_unplaced_relation_to(const gobject* object, const gobject* other) {
    if (object->relations == nullptr) return false;
    for (gobject* r = object->relations->first(); r != nullptr; r = object->relations->next(r)) {
        // is_relation() has to hold before the cast to edge, as the list may contain other
        // objects.
        if ((r->flags & GEO_FLAG_TAKEN) != 0 || !r->is_relation()) continue;
        if (static_cast<edge*>(r)->other_vertex(object) == other) return true;
    }
    return false;
}

bool geo_has_relation_to(int32_t class_id, const gobject* object, const gobject* other) {
    if (object->relations == nullptr) return false;
    for (gobject* r = object->relations->first(); r != nullptr; r = object->relations->next(r)) {
        if (r->class_id() != class_id || !r->is_relation()) continue;
        if (static_cast<edge*>(r)->other_vertex(object) == other) return true;
    }
    return false;
}

// An image relation's partner joins the transform (first) and the source object (second). The
// answer is null if the object is no image under this transform.
gobject* geo_find_image_source(const gobject* transform, const gobject* object) {
    if (object->relations == nullptr) return nullptr;
    for (gobject* r = object->relations->first(); r != nullptr; r = object->relations->next(r)) {
        if (r->class_id() != GEO_CLASS_IMAGE) continue;
        const gimage* partner = static_cast<gimage*>(r)->partner;
        if (partner != nullptr && partner->first == transform) return partner->second;
    }
    return nullptr;
}

int geo_object_colour(const gobject*, int colour, int mode) {
    return mode != 0 ? geo_highlight_colour(colour) : colour;
}

// Shifted and masked, so a value too large for the field cannot change other flags.
void gobject::set_freedom_value(int freedom) {
    flags = static_cast<uint16_t>((flags & ~GEO_FLAG_FREEDOM_MASK) |
                                  ((freedom << GEO_FLAG_FREEDOM_SHIFT) & GEO_FLAG_FREEDOM_MASK));
}

// The two bits live in different words, and the pair is set and cleared together to keep them in
// step.
void gobject::set_computed_defined() {
    flags |= GEO_FLAG_COMPUTED;
    flags2 |= GEO_FLAG2_DEFINED;
}

void gobject::clear_computed_defined() {
    flags &= static_cast<uint16_t>(~GEO_FLAG_COMPUTED);
    flags2 &= static_cast<uint16_t>(~GEO_FLAG2_DEFINED);
}

// Creates the list on first use. Code that only reads should test relations for null, which means
// an empty list.
sorted_by_ce_type_gob_list* gobject::relation_list() {
    if (relations == nullptr) relations = new sorted_by_ce_type_gob_list;
    return relations;
}

void gobject::set_name(const char* text) {
    std::memset(name, 0, sizeof name);
    if (text == nullptr) return;
    // Two bytes at a time, so that a cut never splits a two-byte character.
    size_t at = 0;
    while (at + 1 < GEO_NAME_SIZE && text[at] != 0) {
        name[at] = text[at];
        // The text ended on the first byte of a pair; going on would step over its terminator.
        if (text[at + 1] == 0) break;
        name[at + 1] = text[at + 1];
        at += 2;
    }
}

// --- gbasic_geomobj
// ---------------------------------------------------------------------------------

gbasic_geomobj::gbasic_geomobj() {
    for (GeoRecord* r : {&current, &previous, &saved}) {
        for (GeoNum& n : r->n) n = GEO_ZERO;
    }
}

void gbasic_geomobj::write(ZRWriteMCSFile& file) {
    gobject::write(file);
    geo_record_write(current, file);
}

void gbasic_geomobj::read(ZRReadMCSFile& file) {
    gobject::read(file);
    geo_record_read(current, file);
    // An object just read has no earlier position, so previous starts out equal to current. Only
    // current is on the stream.
    previous = current;
}

void gbasic_geomobj::save_geometry() {
    saved = current;
}

// previous is not part of the exchange, and the object is not marked as changed here.
void gbasic_geomobj::swap_geometry() {
    std::swap(current, saved);
}

void gbasic_geomobj::save_state() {
    save_geometry();
    save_common_state();
}

int gbasic_geomobj::swap_state() {
    swap_geometry();
    swap_common_state();
    return 0;
}

void gbasic_geomobj::apply_transform(const GeoTransform& t) {
    // The old record has to be kept before the transform, which works in place.
    previous = current;
    geo_record_transform(t, current);
    mark_changed();
}

bool gbasic_geomobj::same_geometry(const gobject* other) const {
    const auto* b = dynamic_cast<const gbasic_geomobj*>(other);
    return b != nullptr && geo_record_equal(current, b->current);
}

void gbasic_geomobj::copy_geometry(gobject* other) {
    const auto* b = dynamic_cast<const gbasic_geomobj*>(other);
    // Going through the setter keeps the old record in previous and marks the object as changed.
    if (b != nullptr) geo_obj_set_record(b->current, this);
}

GeoNum gbasic_geomobj::radius() const {
    // The third number is a radius only for a circle; for a line it is the constant c.
    return current.kind == GEO_KIND_CIRCLE ? current.n[2] : GEO_ZERO;
}

GeoPoint gbasic_geomobj::point() const {
    return geo_record_point(current);
}

GeoLine gbasic_geomobj::line() const {
    return geo_record_numbers(current);
}

GeoCircle gbasic_geomobj::circle() const {
    // The third number of a point is its curve parameter, not a radius: a point is a circle of
    // radius 0.
    if (current.kind == GEO_KIND_POINT) return GeoCircle{current.n[0], current.n[1], GEO_ZERO};
    return geo_record_circle(current);
}

GeoPoint gbasic_geomobj::direction() const {
    if (current.kind == GEO_KIND_VECTOR) return geo_record_point(current);
    // The line with numbers a, b, c runs along (-b, a): a = 1, b = 0 gives the upright direction
    // (0, 1). Kinds other than vector and line fall back to (1, 0).
    if (current.kind == GEO_KIND_LINE) return GeoPoint{geo_num_negate(current.n[1]), current.n[0]};
    return gobject::direction();
}

// Works on copies of the map and the record, so this object stays where it is and only the target
// changes.
void gbasic_geomobj::move_by(gobject* target, const GeoTransform& t, int inverse, int orientation) {
    GeoTransform map = t;
    if (inverse != 0) geo_xform_invert(map);
    GeoRecord moved = current;
    geo_record_transform(map, moved);
    // An orientation of -1 turns a line round by negating its numbers: the same line, but its
    // direction (-b, a) points the other way. Other kinds ignore the orientation.
    if (orientation == -1 && moved.kind == GEO_KIND_LINE) {
        GeoLine negated;
        geo_line_negate(negated, geo_record_numbers(moved));
        geo_obj_set_line(negated, target);
        return;
    }
    geo_obj_set_record(moved, target);
    // geo_obj_set_record() leaves these flags alone, while geo_obj_set_line() above sets them
    // itself.
    target->set_computed_defined();
}

// --- Setters
// ---------------------------------------------------------------------------------------

namespace {

// Null for an object without a record, on which the setters below then do nothing.
gbasic_geomobj* basic(gobject* object) {
    return dynamic_cast<gbasic_geomobj*>(object);
}

}  // namespace

// Neither the kind nor the third number is touched, so a point on a curve keeps its parameter.
void geo_obj_set_point(gobject* object, const GeoPoint& point) {
    gbasic_geomobj* b = basic(object);
    if (b == nullptr) return;
    b->previous = b->current;
    b->current.n[0] = point.x;
    b->current.n[1] = point.y;
    b->set_computed_defined();
    b->mark_changed();
}

void geo_obj_set_line(const GeoLine& line, gobject* object) {
    gbasic_geomobj* b = basic(object);
    if (b == nullptr) return;
    b->previous = b->current;
    b->current.kind = GEO_KIND_LINE;
    b->current.n[0] = line.a;
    b->current.n[1] = line.b;
    b->current.n[2] = line.c;
    b->set_computed_defined();
    b->mark_changed();
}

bool geo_obj_set_circle(const GeoCircle& circle, gobject* object) {
    gbasic_geomobj* b = basic(object);
    if (b == nullptr) return false;
    // The record is stored even if the radius is refused below; only the flags tell that it is not
    // a usable circle. False also comes back for an object without a record.
    b->previous = b->current;
    b->current.kind = GEO_KIND_CIRCLE;
    b->current.n[0] = circle.x;
    b->current.n[1] = circle.y;
    b->current.n[2] = circle.r;
    b->mark_changed();
    // An infinite or undefined radius is no circle that can be drawn or measured: it leaves the
    // circle undefined like a negative one.
    const bool valid = geo_num_class(circle.r) == GEO_FINITE && !geo_num_is_negative(circle.r);
    if (valid) {
        b->set_computed_defined();
    } else {
        b->clear_computed_defined();
    }
    return valid;
}

void geo_obj_set_radius(const GeoNum& radius, gobject* object) {
    gbasic_geomobj* b = basic(object);
    if (b == nullptr) return;
    b->previous = b->current;
    b->current.n[2] = radius;
    b->mark_changed();
    // Only a negative radius touches the flags; otherwise they stay as they were, and this call
    // does not make an undefined circle defined.
    if (geo_num_is_negative(radius)) b->clear_computed_defined();
}

void geo_obj_set_third(gobject* object, const GeoNum& value) {
    gbasic_geomobj* b = basic(object);
    if (b == nullptr) return;
    b->previous = b->current;
    b->current.n[2] = value;
    b->mark_changed();
}

// Replaces kind and numbers together. The computed and defined flags are the caller's task, as in
// move_by().
void geo_obj_set_record(const GeoRecord& record, gobject* object) {
    gbasic_geomobj* b = basic(object);
    if (b == nullptr) return;
    b->previous = b->current;
    b->current = record;
    b->mark_changed();
}

// Makes the record a point whatever it was and resets the third number. Unlike the other setters
// it leaves previous as it is.
void geo_obj_set_point_record(gobject* object, const GeoPoint& point) {
    gbasic_geomobj* b = basic(object);
    if (b == nullptr) return;
    b->current.kind = GEO_KIND_POINT;
    b->current.n[0] = point.x;
    b->current.n[1] = point.y;
    b->current.n[2] = GEO_ZERO;
    b->set_computed_defined();
    b->mark_changed();
}

// An object without a record has no previous one, so its present line is given instead.
GeoLine geo_prev_record_numbers(const gobject* object) {
    const auto* b = dynamic_cast<const gbasic_geomobj*>(object);
    if (b == nullptr) return object->line();
    return geo_record_numbers(b->previous);
}

// --- Records on streams
// ------------------------------------------------------------------------------

namespace {

constexpr uint32_t WIDE_RECORD_MARK = 0xD03696B0;

}  // namespace

// The wide form puts filler and a mark before a 32-bit kind; the narrow form has just a 16-bit
// kind. The three numbers follow in both, and geo_record_read() must step through exactly the same
// fields.
void geo_record_write(const GeoRecord& record, ZRWriteMCSFile& file) {
    if (file.wide()) {
        ZRBitFieldWriteBuffer& b = file.bits();
        b.set_group_size(1);
        b.flush();
        b.put(1, 0);
        b.put(1, 1);
        b.flush();
        for (int i = 0; i < 3; ++i) file.write_byte(0);
        file.write_u32(WIDE_RECORD_MARK);
        file.write_u32(static_cast<uint32_t>(record.kind));
    } else {
        file.write_u16(static_cast<uint16_t>(record.kind));
    }
    for (const GeoNum& n : record.n) file.write_number(n);
}

void geo_record_read(GeoRecord& record, ZRReadMCSFile& file) {
    if (file.wide()) {
        ZRBitFieldReadBuffer& b = file.bits();
        b.set_group_size(1);
        b.refill();
        (void)b.get(2);
        b.refill();
        uint8_t skip[3];
        // The filler bytes and the mark carry nothing for the record, but they have to be read to
        // reach the kind.
        file.read_bytes(3, skip);
        (void)file.read_u32();
        record.kind = static_cast<int32_t>(file.read_u32());
    } else {
        record.kind = file.read_u16();
    }
    for (GeoNum& n : record.n) n = file.read_number();
}

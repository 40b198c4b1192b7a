/*
 * Carries a measured value as a label in a geometry drawing: it takes lengths, areas, angles,
 * points or equations from a reference-counted selection of figures, turns them into text and
 * draws them. A label with an attachment kind hands drawing, picking, dragging, captions and file
 * parts first to a behaviour object, created on first need through angle_symbol; where the
 * behaviour declines, the plain annotation code takes over. One behaviour draws the angle arc
 * between two lines, the other places a value label in polar form around that arc's vertex. Arc
 * and label point at each other's measurement and get their angle from one shared geometry
 * routine. The side number 0 to 3 names which of the four sectors between the lines is meant, and
 * drawing, dragging and value text depend on it.
 */
#include "apps/geometry/model/measurement.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_interp.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/conics.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/model/relations.h"
#include "base/display.h"
#include "base/system_state.h"
#include "eval/format_number.h"
#include "number/calc_value.h"
#include "number/number_dispatch.h"
#include "number/number_forms.h"
#include "number/number_utils.h"

using namespace geo_ops;

namespace {

constexpr size_t kNumberText = 64;
constexpr size_t kValueText = 257;
constexpr uint8_t kNorm2 = 0x10;
constexpr uint8_t kSci = 0x30;
// Sizes in screen pixels. Drawing divides them by the plane's scale, so the arc and its label keep
// their size on screen at any zoom. kLabelSquarePixels is half a side: the square around the arc's
// middle is 18 pixels wide.
constexpr int32_t kArcRadiusPixels = 24;
constexpr int32_t kLabelDistancePixels = 48;
constexpr int32_t kLabelSquarePixels = 9;

// Measurement types whose values carry a unit: lengths, areas, angles.
bool unit_type(uint16_t type) {
    switch (type) {
        case 2:
        case 6:
        case 7:
        case 8:
        case 12:
        case 22:
        case 27:
            return true;
        default:
            return false;
    }
}

// The document the measurement measures in: its selection's (null without one).
GeometryModel* document_of(const gmeasurement* m) {
    return m->selection != nullptr ? m->selection->model : nullptr;
}

// The angle unit of the measurement's values (0 degrees, 1 radians): its document's.
int angle_unit_of(const gmeasurement* m) {
    // Without a selection, or with one that has no document, the unit falls back to 0, degrees.
    const GeometryModel* document = document_of(m);
    return document != nullptr ? document->angle_unit() : 0;
}

// Appends to a terminated text without passing size bytes, terminator included. With size 8 and 7
// characters present there is no room left, so nothing is written.
void append_bounded(char* out, size_t size, const char* text) {
    const size_t have = std::strlen(out);
    if (have + 1 >= size) return;
    geo_copy_text_bounded(out + have, size - have, text);
}

// The display-format byte of a number format, and whether the value is rounded to row places.
uint8_t format_byte(int32_t column, int32_t row, bool& round_places) {
    // Column 1 is the only one that rounds to row places before display. For the others the row
    // goes into the byte itself: column 2 with row 3 gives 0x33, and the default case with row 5
    // gives 0x50.
    round_places = false;
    switch (column) {
        case 1:
            round_places = true;
            return kNorm2;
        case 2:
            return static_cast<uint8_t>(kSci + row);
        case 3:
            return kNorm2;
        default:
            return static_cast<uint8_t>(row * 16);
    }
}

// A finite number as display text by the display format in force (rounded to places first).
void format_number(const GeoNum& v, bool round_places, int32_t places, char* out, size_t size) {
    // The value goes from the working form to the stored form, is rounded there if asked, and is
    // then placed in a CalcValue for the display formatter. The caller must have set the display
    // format already, since the formatter takes it from the system state.
    BcdNumber stored{};
    number_from_work(v, stored);
    if (round_places) {
        BcdNumber rounded{};
        number_round_fix(static_cast<uint32_t>(places), rounded, stored);
        stored = rounded;
    }
    CalcValue value{};
    std::memcpy(value.bytes, stored.bytes, sizeof stored.bytes);
    char text[kNumberText] = {};
    fmt_value_text(value, text, 0);
    geo_copy_text_bounded(out, size, text);
}

// Strips leftover digits at the tail of a computed value, so that a result such as a right angle
// can be compared exactly. Non-finite values pass through unchanged, and a result of zero is
// replaced by the one constant GEO_ZERO.
GeoNum cleaned_value(const GeoNum& v) {
    if (!geo_num_is_finite(v)) return v;
    GeoNum r = v;
    (void)number_clean_tail(r);
    return geo_num_is_zero(r) ? GEO_ZERO : r;
}

GeoPoint unit_of(const GeoPoint& v) {
    GeoPoint u = v;
    geo_vec_normalize(u);
    return u;
}

GeoPoint on_circle(const GeoPoint& centre, const GeoNum& r, const GeoNum& angle) {
    return GeoPoint{centre.x + r * geo_num_cos(angle), centre.y + r * geo_num_sin(angle)};
}

// Return buffers of get_text and shown_text, shared by all measurements. The next call on any
// measurement overwrites the text, so a caller that needs it longer must copy it.
char shared_caption[GEO_ANNOTATION_TEXT_SIZE];
char shared_display[GEO_DISPLAY_TEXT_SIZE];

}  // namespace

// --- gmeasurement --------------------------------------------------------------------------------

gmeasurement::gmeasurement(GeoSelectionMaker maker, GeometryModel* document)
    : selection_maker(maker), reading_document(document) {}

// Takes its own reference on the selection; the destructor gives it back. The behaviour is not
// made here but on the first call of angle_symbol.
gmeasurement::gmeasurement(const GeoPoint& at, GeometrySelection* taken, int32_t attachment)
    : gannotation(at), selection(geo_value_acquire(taken)), attachment_kind(attachment) {
    set_name("0");
}

gmeasurement::~gmeasurement() {
    geo_value_release(selection);
    delete behaviour;
}

// A kind of 0 in the file stands for no selection, and then no selection data follows.
// read_selection relies on this to know whether to go on reading.
void gmeasurement::write_selection(ZRWriteMCSFile& file) {
    file.write_u32(static_cast<uint32_t>(selection != nullptr ? selection->kind() : 0));
    if (selection != nullptr) selection->write(file);
}

void gmeasurement::read_selection(ZRReadMCSFile& file) {
    // The old selection is dropped before anything is read, so a failed or empty read leaves the
    // measurement with none instead of a stale one.
    geo_value_release(selection);
    selection = nullptr;
    const uint32_t kind = file.read_u32();
    if (kind == 0 || file.failed()) return;
    GeometrySelection* made =
        selection_maker != nullptr ? selection_maker(static_cast<int32_t>(kind)) : nullptr;
    // A kind without a class has no part of its own: the label stays without a selection and
    // the reading goes on.
    if (made == nullptr) return;
    // The document is set before the read, so the selection already knows its model while it loads
    // its objects.
    made->model = reading_document;
    made->read(file);
    selection = geo_value_acquire(made);
}

void gmeasurement::write(ZRWriteMCSFile& file) {
    gannotation::write(file);
    write_selection(file);
    if (file.wide()) {
        file.write_u32(static_cast<uint32_t>(attachment_kind));
    } else {
        file.write_u16(static_cast<uint16_t>(attachment_kind));
    }
    // angle_symbol creates the behaviour if it does not exist yet, so an attached kind gets its
    // part written even if it was never drawn. The reader expects that part whenever the kind
    // calls for it.
    if (AttachmentBehavior* b = angle_symbol()) b->write(file);
}

void gmeasurement::read(ZRReadMCSFile& file) {
    gannotation::read(file);
    read_selection(file);
    // The width of this field must follow the same wide test as in write, or the fields behind it
    // are read from the wrong place.
    const uint32_t kind = file.wide() ? file.read_u32() : file.read_u16();
    if (kind > GEO_ATTACH_ANGLE_LABEL) {
        file.fail(ZR_ERR_BAD_FIELD);
        return;
    }
    attachment_kind = static_cast<int32_t>(kind);
    // The old behaviour may be of another class than the kind just read, so it is discarded. The
    // new one is attached first, which derives a side from the selection read above, and its own
    // read then replaces that with the stored state. The selection, the kind and the behaviour
    // must therefore be read in this order.
    delete behaviour;
    behaviour = nullptr;
    if (AttachmentBehavior* b = angle_symbol()) b->read(file);
}

// Returns the behaviour for the attachment kind, creating and attaching it on first use; null for
// a measurement without one. Code that resets attachment_kind must also delete the behaviour, as
// read and copy_geometry do, because an existing one is returned without comparing kinds.
gmeasurement::AttachmentBehavior* gmeasurement::angle_symbol() {
    if (behaviour != nullptr) return behaviour;
    if (attachment_kind == GEO_ATTACH_ANGLE_ARC) {
        behaviour = new AttachedAngleSymbol;
    } else if (attachment_kind == GEO_ATTACH_ANGLE_LABEL) {
        behaviour = new AttachedAngleLabel;
    }
    if (behaviour != nullptr) behaviour->attach(this);
    return behaviour;
}

void gmeasurement::mark_from_parents() {
    if (selection != nullptr && selection->object_marked()) flags |= GEO_FLAG_MARK;
}

// The annotation fills the box in either case. With a flag and a behaviour, only the yes or no
// answer comes from the behaviour.
bool gmeasurement::bounding_box(GeoBox& out, int flag) const {
    const bool answer = gannotation::bounding_box(out, flag);
    if (flag != 0 && behaviour != nullptr) return behaviour->bounding_box();
    return answer;
}

int gmeasurement::draw(GeoPlane& plane, int mode) {
    if (!is_defined() || !shown()) return 0;
    const int w = line_width();
    const bool highlighted = is_selected() && plane.mode != GEO_MODE_PICTURE;
    if (AttachmentBehavior* b = angle_symbol()) {
        // The label behaviour draws text and so takes the label colour; the arc takes the line
        // colour. While an angle is pending, a highlighted arc turns magenta instead of the usual
        // highlight colour.
        int colour = attachment_kind == GEO_ATTACH_ANGLE_LABEL ? label_colour() : line_colour();
        if (mode != 0) colour = geo_highlight_colour(colour);
        if (attachment_kind == GEO_ATTACH_ANGLE_ARC && mode != 0 &&
            plane.mode == GEO_MODE_PENDING_ANGLE) {
            colour = COLOR_MAGENTA;
        }
        // A selected arc or label gets 2 pixels of extra width, except in picture mode. The plane
        // is shared by all drawing, so the width goes back to 1 right after the call, before
        // either exit.
        plane.line_width = static_cast<uint8_t>(highlighted ? w + 2 : w);
        const bool done = b->draw(this, plane, highlighted, colour, mode);
        plane.line_width = 1;
        // A behaviour that returns true has dealt with the drawing, even if it drew nothing
        // because the angle is undefined. Only false leads to the plain label below.
        if (done) return 0;
    }
    int colour = label_colour();
    if (mode != 0) colour = geo_highlight_colour(colour);
    plane.line_width = static_cast<uint8_t>(w);
    draw_label(plane, highlighted, colour, mode);
    plane.line_width = 1;
    return 0;
}

int gmeasurement::meets_rect(const GeoBox& pick) const {
    GeoBox hit{};
    // If the behaviour supplies a box, the centre of the pick box must lie in it: a pick from 0 to
    // 4 across and 2 to 6 down tests (2, 4). An invalid box means no hit. Otherwise the label box
    // only has to overlap the pick box.
    if (behaviour != nullptr && behaviour->hit_box(hit)) {
        if (hit.valid == 0) return 0;
        const GeoPoint centre{(pick.left + pick.right) * GEO_HALF,
                              (pick.top + pick.bottom) * GEO_HALF};
        return geo_box_contains_point(hit, centre) != 0 ? 1 : 0;
    }
    return geo_boxes_overlap(label_box, pick);
}

int gmeasurement::draw_highlighted(GeoPlane& plane, int mode) {
    plane.line_width = static_cast<uint8_t>(line_width());
    AttachmentBehavior* b = angle_symbol();
    if (b == nullptr || !b->draw_highlighted(this, plane, mode)) {
        (void)gannotation::draw_highlighted(plane, mode);
    }
    plane.line_width = 1;
    return 0;
}

void gmeasurement::copy_geometry(gobject* other) {
    auto* from = dynamic_cast<gmeasurement*>(other);
    if (from == nullptr) return;
    geo_obj_set_record(from->current, this);
    // The new selection is acquired before the old one is released. If both measurements share one
    // selection, releasing first could drop its last reference.
    GeometrySelection* taken = geo_value_acquire(from->selection);
    geo_value_release(selection);
    selection = taken;
    // A behaviour of the old kind would be of the wrong class, so it is deleted and angle_symbol
    // makes the right one later. With equal kinds the existing behaviour stays, with its own side
    // or offset.
    if (attachment_kind != from->attachment_kind) {
        delete behaviour;
        behaviour = nullptr;
        attachment_kind = from->attachment_kind;
    }
}

void gmeasurement::clear_copy() {
    copy = nullptr;
    if (selection == nullptr) return;
    // Clears the copy link of the measured objects too. It stops at the first empty place, so
    // objects are expected to fill the selection from index 0 without gaps, and at most 16 are
    // visited.
    for (int i = 0; i < 16; ++i) {
        gobject* o = selection->object(i);
        if (o == nullptr) break;
        o->clear_copy();
    }
}

// A vector selection counts as numeric whatever its type; any other kind does unless it measures
// an equation.
bool gmeasurement::is_numeric() const {
    if (selection == nullptr) return false;
    return selection->kind() == GEO_SELECTION_VECTOR ||
           selection->measurement_type != GEO_TYPE_EQUATION;
}

void gmeasurement::save_geometry() {
    // The behaviour's state is saved and swapped together with the annotation's geometry, so that
    // an undone drag also brings back the side of an arc or the offset of a label.
    if (behaviour != nullptr) behaviour->save_state();
    gannotation::save_geometry();
}

void gmeasurement::swap_geometry() {
    if (behaviour != nullptr) behaviour->swap_state();
    gannotation::swap_geometry();
}

// Starts from the measurement's own caption and lets the behaviour replace it: an arc with a
// partner label answers with the partner's caption.
const char* gmeasurement::get_text() {
    geo_copy_text_bounded(shared_caption, sizeof shared_caption, text);
    if (behaviour != nullptr) {
        (void)behaviour->caption_text(this, shared_caption, sizeof shared_caption);
    }
    return shared_caption;
}

void gmeasurement::set_text(const char* value) {
    gannotation::set_text(value);
    if (behaviour != nullptr) (void)behaviour->set_caption(this, value);
}

const char* gmeasurement::shown_text() {
    geo_copy_text_bounded(shared_display, sizeof shared_display, display);
    if (behaviour != nullptr) {
        (void)behaviour->shown_text(this, shared_display, sizeof shared_display);
    }
    return shared_display;
}

void gmeasurement::set_display_text(const char* value) {
    geo_copy_text_bounded(display, sizeof display, value);
}

bool gmeasurement::has_angle_arc() {
    return behaviour != nullptr && behaviour->has_arc();
}

// Number of values that can be referred to: 1 for a single value, 2 for a pair such as
// coordinates, 0 for the rest and for a behaviour that shows no value.
int gmeasurement::reference_values() {
    if (selection == nullptr) return 0;
    if (behaviour != nullptr && !behaviour->shows_value()) return 0;
    if (selection->is_single_value()) return 1;
    return selection->is_pair_value() ? 2 : 0;
}

void gmeasurement::update_text(GeoPlane& plane) {
    // In area calculation mode the display holds the area notation of the figure, cut to a limit
    // of 13, in place of the value. When edit_text returns false it has left a name reference in
    // display, but the code below overwrites that on each path.
    if (plane.mode == GEO_MODE_AREA_CALC && edit_text(display, 13)) return;
    if (selection == nullptr) {
        display[0] = 0;
        return;
    }
    int32_t c = 0;
    int32_t r = 0;
    get_attachment(c, r, 1);
    bool round_places = false;
    const uint8_t format = format_byte(c, r, round_places);
    // Both overrides are named locals, so they stay alive to the end of the function and cover
    // each formatting call below. As unnamed temporaries they would end at once.
    const SetupOverride complex_off(&SystemState::complex_mode, 0);
    const SetupOverride display_format(&SystemState::display_format, format);
    const uint16_t type = selection->measurement_type;
    char value[kValueText] = {};
    if (selection->is_single_value()) {
        const GeoNum v = cleaned_value(selection->compute_value(type));
        if (geo_num_is_finite(v)) {
            format_number(v, round_places, r, value, sizeof value);
            // The unit is added only to a proper number text: a text whose first byte is 0xF0 or
            // higher is shown as it stands, as are types without a unit and measurements without a
            // document.
            const bool failed = static_cast<uint8_t>(value[0]) >= 0xF0;
            GeometryModel* document = document_of(this);
            if (!failed && unit_type(type) && document != nullptr) {
                document->value_text_by_kind(value, sizeof value, type);
            }
        } else {
            // Non-finite values have no display format to follow, so their plain text form is
            // used.
            char text[GEO_NUM_TEXT_SIZE];
            geo_num_to_text(text, v);
            geo_copy_text_bounded(value, sizeof value, text);
        }
    } else if (selection->is_pair_value()) {
        const GeoPoint p = selection->anchor_point(type);
        char x[kNumberText];
        char y[kNumberText];
        format_number(p.x, round_places, r, x, sizeof x);
        format_number(p.y, round_places, r, y, sizeof y);
        std::snprintf(value, sizeof value, "(%s,%s)", x, y);
    } else {
        GeoValueText out{};
        out.code_page = -1;
        selection->value_text(out, type);
        geo_copy_text_bounded(value, sizeof value, out.text);
    }
    // Caption first, then the value. Each append stops at the end of display, so a long caption
    // shortens the value and cannot run over.
    display[0] = 0;
    append_bounded(display, sizeof display, text);
    append_bounded(display, sizeof display, value);
}

// The value alone, without caption, unit or display format, for uses other than the label. The
// behaviour is asked first, with 12 digits; it declines when its angle has no geometry, and the
// selection's own value is used then.
void gmeasurement::value_text(char* out, size_t size) {
    if (size == 0) return;
    out[0] = 0;
    if (behaviour != nullptr && behaviour->value_text(this, 12, out, size)) return;
    if (selection == nullptr) return;
    const uint16_t type = selection->measurement_type;
    if (selection->is_single_value()) {
        char text[GEO_NUM_TEXT_SIZE];
        geo_num_to_text(text, selection->compute_value(type));
        geo_copy_text_bounded(out, size, text);
    } else if (selection->is_pair_value()) {
        const GeoPoint p = selection->anchor_point(type);
        char x[GEO_NUM_TEXT_SIZE];
        char y[GEO_NUM_TEXT_SIZE];
        geo_num_to_text(x, p.x);
        geo_num_to_text(y, p.y);
        char pair[2 * GEO_NUM_TEXT_SIZE + 4];
        std::snprintf(pair, sizeof pair, "(%s,%s)", x, y);
        geo_copy_text_bounded(out, size, pair);
    } else {
        GeoValueText text{};
        text.code_page = -1;
        selection->value_text(text, type);
        geo_copy_text_bounded(out, size, text.text);
    }
}

namespace {

// The figure character of each figure kind and the points named after it.
int defining_points(gobject* figure, gobject* out[], int capacity, const char*& character) {
    int n = 0;
    auto add = [&](gobject* o) {
        if (o != nullptr && n < capacity) out[n++] = o;
    };
    switch (figure->class_id()) {
        case GEO_CLASS_ARC: {
            auto* arc = static_cast<garc*>(figure);
            character = "\xE5\xAE";
            if (arc->kind == garc::BY_CENTRE) add(arc->centre);
            add(arc->point_);
            add(arc->end);
            break;
        }
        case GEO_CLASS_ELLIPSE3POINTS: {
            auto* e = static_cast<gellipse3points*>(figure);
            character = "\xE5\xAE";
            add(e->centre);
            add(e->axis1);
            add(e->axis2);
            break;
        }
        case GEO_CLASS_CIRCLE: {
            auto* c = static_cast<gcircle*>(figure);
            character = "\xE6\xA3";
            add(c->centre);
            add(c->point_);
            break;
        }
        case GEO_CLASS_POLYGON: {
            auto* p = static_cast<gpolygon*>(figure);
            for (ZRList::Cell* c = p->vertices.first_cell(); c != nullptr;
                 c = p->vertices.next_cell(c)) {
                add(static_cast<gobject*>(c->data));
            }
            character = n == 3 ? "\xE6\xAC" : n == 4 ? "\xE6\xA5" : "\xE5\xAE";
            break;
        }
        default:
            return -1;
    }
    return n;
}

}  // namespace

bool gmeasurement::edit_text(char* out, size_t limit) {
    out[0] = 0;
    gobject* figure = selection != nullptr ? selection->object(0) : nullptr;
    if (selection != nullptr && selection->measurement_type == GEO_TYPE_AREA &&
        selection->kind() != GEO_SELECTION_POINT_PLOT && figure != nullptr) {
        gobject* points[64];
        const char* character = "";
        const int n = defining_points(figure, points, 64, character);
        if (n >= 0) {
            // Names are added until one no longer fits, and the rest is left out. The answer is
            // still true then, because the text is an area notation, only shortened.
            bool fits = geo_text_append_limited(limit, out, character);
            for (int i = 0; fits && i < n; ++i) {
                fits = geo_text_append_limited(limit, out, points[i]->name);
            }
            return true;
        }
    }
    // Reached for whatever is not the area of a known figure: the text becomes @ and the
    // measurement's name, and false tells the caller so.
    geo_text_append_limited(limit, out, "@");
    geo_text_append_limited(limit, out, name);
    return false;
}

void gmeasurement::drag(const GeoDragRecord& record, GeometryModel* document) {
    if (behaviour != nullptr && behaviour->drag(this, record)) return;
    // The displacement is snapped, not the final position. On a grid the label moves by whole grid
    // steps and keeps the distance from the grid it started with.
    GeoPoint d = geo_vec_sub(record.end, record.start);
    if (document != nullptr) d = geo_doc_snap_position(record.half_pixel, *document, d);
    apply_transform(geo_xform_translation(d));
}

// --- Attachment behaviours
// ------------------------------------------------------------------------

void gmeasurement::AttachmentBehavior::mark_partners() {
    for (gmeasurement* m : {partner, arc_measurement}) {
        if (m != nullptr) m->flags2 |= GEO_FLAG2_MOVES_WITH;
    }
}

void gmeasurement::AttachmentBehavior::write(ZRWriteMCSFile& file) {
    file.write_object(partner);
    file.write_object(arc_measurement);
}

void gmeasurement::AttachmentBehavior::read(ZRReadMCSFile& file) {
    partner = zr_read_link_as<gmeasurement>(file);
    arc_measurement = zr_read_link_as<gmeasurement>(file);
}

// Computes the arc for one of the four sectors between two lines. It fails for a missing object
// and for parallel lines, which have no vertex. Without a plane the radius is 1, which is enough
// for callers that need only the angle or the directions.
bool gmeasurement::AttachedAngleSymbol::geometry(const GeoPlane* plane, gmeasurement* m,
                                                 const AttachedAngleSymbol* symbol,
                                                 GeoArcRecord& out) {
    GeometrySelection* s = m->acquire_value();
    if (s == nullptr) return false;
    gobject* o1 = s->object(0);
    gobject* o2 = s->object(1);
    // The objects are used after the release. The document owns them, not the selection.
    geo_value_release(s);
    if (o1 == nullptr || o2 == nullptr) return false;
    const GeoLine l1 = o1->line();
    const GeoLine l2 = o2->line();
    int parallel = 0;
    out.vertex = geo_line_intersect(parallel, geo_point_int(0, 0), l1, l2);
    if (parallel != 0) return false;
    out.radius = plane != nullptr ? num(kArcRadiusPixels) / plane->x_scale : GEO_ONE;
    GeoPoint d1 = o1->direction();
    GeoPoint d2 = o2->direction();
    const int32_t side = symbol != nullptr ? symbol->side : 0;
    const bool b0 = (side & 1) != 0;
    const bool b1 = (side & 2) != 0;
    if ((geo_vec_dot(geo_line_normal(l1), d2) < GEO_ZERO) != b0) d2 = geo_vec_negate(d2);
    if ((geo_vec_dot(geo_line_normal(l2), d1) < GEO_ZERO) != b1) d1 = geo_vec_negate(d1);
    // A negative cross product means the second leg is clockwise from the first. Swapping them
    // makes the arc run counterclockwise from start to end and keeps it below a half turn.
    if (geo_vec_cross(d1, d2) < GEO_ZERO) std::swap(d1, d2);
    const GeoPoint x_axis = geo_point_int(1, 0);
    out.start_angle = geo_vec_angle_between(x_axis, d1);
    out.end_angle = geo_vec_angle_between(x_axis, d2);
    // If the arc passes the zero direction, its end angle is below its start and a full turn is
    // added before halving. In degrees, from 300 to 60 gives 300 + (60 + 360 - 300) / 2 = 360,
    // where a plain mean would give 180, on the opposite side.
    out.middle_angle =
        out.end_angle > out.start_angle
            ? (out.start_angle + out.end_angle) * GEO_HALF
            : out.start_angle + (out.end_angle + GEO_TWO_PI - out.start_angle) * GEO_HALF;
    out.start = on_circle(out.vertex, out.radius, out.start_angle);
    out.middle = on_circle(out.vertex, out.radius, out.middle_angle);
    out.end = on_circle(out.vertex, out.radius, out.end_angle);
    return true;
}

int32_t gmeasurement::AttachedAngleSymbol::side_of_point(gmeasurement* m, const GeoPoint& p) {
    GeometrySelection* s = m->selection;
    if (s == nullptr || s->object(0) == nullptr || s->object(1) == nullptr) return -1;
    const int32_t b0 = is_negative(geo_line_eval(p, s->object(0)->line())) ? 1 : 0;
    const int32_t b1 = is_negative(geo_line_eval(p, s->object(1)->line())) ? 1 : 0;
    return b0 + 2 * b1;
}

namespace {

// The other end point of a segment than the one given.
gobject* other_end(const gobject* segment, const gobject* end) {
    gobject* a = nullptr;
    gobject* b = nullptr;
    if (!segment->segment_ends(a, b)) return nullptr;
    return a == end ? b : a;
}

}  // namespace

// Sets side to 0 in any case. The answer tells whether a better side can be derived: only for two
// objects of the plain segment class that meet in a common point.
bool gmeasurement::AttachedAngleSymbol::reset_side(gmeasurement* m, AttachedAngleSymbol* symbol) {
    symbol->side = 0;
    GeometrySelection* s = m->selection;
    if (s == nullptr) return false;
    gobject* o1 = s->object(0);
    gobject* o2 = s->object(1);
    return o1 != nullptr && o2 != nullptr && o1->class_id() == GEO_CLASS_SEGMENT &&
           o2->class_id() == GEO_CLASS_SEGMENT && geo_find_common_point(o1, o2) != nullptr;
}

void gmeasurement::AttachedAngleSymbol::attach(gmeasurement* m) {
    if (!reset_side(m, this)) return;
    gobject* o1 = m->selection->object(0);
    gobject* o2 = m->selection->object(1);
    gobject* c = geo_find_common_point(o1, o2);
    gobject* e1 = other_end(o1, c);
    gobject* e2 = other_end(o2, c);
    if (e1 == nullptr || e2 == nullptr) return;
    // The vectors run from the common point to the far ends, so the chosen side is the sector the
    // segments enclose. With records (0, 1, 0) and (1, 0, 0), far ends (1, 0) and (0, -1) and the
    // common point at the origin, the dot products are -1 and 1, which gives side 1.
    const GeoPoint u1 = geo_vec_sub(e1->point(), c->point());
    const GeoPoint u2 = geo_vec_sub(e2->point(), c->point());
    const int32_t b0 = geo_vec_dot(geo_line_normal(o1->line()), u2) < GEO_ZERO ? 1 : 0;
    const int32_t b1 = geo_vec_dot(geo_line_normal(o2->line()), u1) < GEO_ZERO ? 1 : 0;
    side = b0 + 2 * b1;
}

void gmeasurement::AttachedAngleSymbol::swap_state() {
    std::swap(side, saved_side);
}

bool gmeasurement::AttachedAngleSymbol::caption_text(gmeasurement*, char* out, size_t size) {
    if (partner == nullptr) return false;
    geo_copy_text_bounded(out, size, partner->text);
    return true;
}

// The caption belongs to the partner label when there is one, so an edit made on the arc goes
// there and caption_text reads it back from the same place.
bool gmeasurement::AttachedAngleSymbol::set_caption(gmeasurement*, const char* value) {
    if (partner == nullptr) return false;
    partner->set_text(value);
    return true;
}

bool gmeasurement::AttachedAngleSymbol::shown_text(gmeasurement*, char* out, size_t size) {
    if (partner == nullptr) return false;
    geo_copy_text_bounded(out, size, partner->display);
    return true;
}

bool gmeasurement::AttachedAngleSymbol::draw(gmeasurement* m, GeoPlane& plane, bool, int colour,
                                             int) {
    GeoArcRecord arc;
    if (!geometry(&plane, m, this, arc)) return true;
    const int unit = angle_unit_of(m);
    GeoNum s = geo_arc_angle(arc, unit);
    if (geo_num_note_error(s) != 0) return true;
    s = cleaned_value(s);
    const GeoNum right = unit == 0 ? num(90) : GEO_HALF_PI;
    // The angle must match exactly, which works because its tail was cleaned just before. A right
    // angle is drawn as a square mark instead of an arc. With the vertex at the origin and radius
    // 4 along the axes, q is 3, a is (3, 0), b is (0, 3) and the corner is (3, 3).
    if (is_zero(s - right)) {
        const GeoNum q = geo_num_from_text("0.75") * arc.radius;
        const GeoPoint a = on_circle(arc.vertex, q, arc.start_angle);
        const GeoPoint b = on_circle(arc.vertex, q, arc.end_angle);
        const GeoPoint corner = geo_vec_add(a, geo_vec_sub(b, arc.vertex));
        geo_draw_world_line(a, plane, corner, colour);
        geo_draw_world_line(b, plane, corner, colour);
    } else {
        geo_draw_arc_chords(arc.vertex, arc.start, plane, arc.start_angle, arc.end_angle, colour);
    }
    // The legs reach a little past the arc, so the symbol is complete even where the measured
    // segments do not extend to the vertex.
    const GeoNum leg = geo_num_from_text("1.2") * arc.radius;
    geo_draw_world_line(arc.vertex, plane, on_circle(arc.vertex, leg, arc.start_angle), colour);
    geo_draw_world_line(arc.vertex, plane, on_circle(arc.vertex, leg, arc.end_angle), colour);
    const GeoNum half = num(kLabelSquarePixels) / plane.x_scale;
    const GeoBox square = geo_box_from_points(GeoPoint{arc.middle.x - half, arc.middle.y - half},
                                              GeoPoint{arc.middle.x + half, arc.middle.y + half});
    // The small square at the arc's middle becomes the measurement's label box, while box, which
    // hit_box hands out, also spans the arc's ends and the vertex. Both are refreshed only here,
    // so picking goes by the last drawing.
    m->store_box(square);
    box = geo_box_from_points(arc.start, arc.end);
    geo_box_add_point(box, arc.middle);
    geo_box_add_point(box, arc.vertex);
    geo_box_merge(square, box);
    return true;
}

bool gmeasurement::AttachedAngleSymbol::draw_highlighted(gmeasurement* m, GeoPlane& plane,
                                                         int flag) {
    GeoArcRecord arc;
    if (!geometry(&plane, m, this, arc)) return true;
    geo_draw_handle(arc.middle, plane, flag, m->is_selected());
    return true;
}

bool gmeasurement::AttachedAngleSymbol::drag(gmeasurement* m, const GeoDragRecord& record) {
    GeoArcRecord arc;
    // Dragging does not move an arc. It changes side to the sector under the pointer, and the next
    // drawing shows the arc there. The geometry is computed only to refuse lines that form no
    // angle.
    if (!geometry(nullptr, m, this, arc)) return true;
    const int32_t now = side_of_point(m, record.end);
    if (now >= 0 && now <= 3 && now != side) side = now;
    return true;
}

bool gmeasurement::AttachedAngleSymbol::hit_box(GeoBox& out) {
    out = box;
    return true;
}

bool gmeasurement::AttachedAngleSymbol::value_text(gmeasurement* m, int digits, char* out,
                                                   size_t size) {
    GeoArcRecord arc;
    if (!geometry(nullptr, m, this, arc)) return false;
    geo_arc_angle_text(arc, out, size, digits, angle_unit_of(m));
    return true;
}

void gmeasurement::AttachedAngleSymbol::write(ZRWriteMCSFile& file) {
    AttachmentBehavior::write(file);
    file.write_u32(static_cast<uint32_t>(side));
}

void gmeasurement::AttachedAngleSymbol::read(ZRReadMCSFile& file) {
    AttachmentBehavior::read(file);
    const uint32_t value = file.read_u32();
    // side is used as two bits and as a table index, so a stored value above 3 is refused.
    if (value > 3) {
        file.fail(ZR_ERR_BAD_FIELD);
        return;
    }
    side = static_cast<int32_t>(value);
}

// The label's place is kept in polar form: offset is the angle from the arc's bisector and
// distance the length from the vertex in pixels. It therefore follows the angle as the figure
// changes.
gmeasurement::AttachedAngleLabel::AttachedAngleLabel()
    : offset(GEO_ZERO),
      distance(geo_num_from_int(kLabelDistancePixels)),
      scale(GEO_ZERO),
      saved_offset(GEO_ZERO),
      saved_distance(GEO_ZERO) {}

void gmeasurement::AttachedAngleLabel::save_state() {
    saved_offset = offset;
    saved_distance = distance;
}

void gmeasurement::AttachedAngleLabel::swap_state() {
    std::swap(offset, saved_offset);
    std::swap(distance, saved_distance);
}

bool gmeasurement::AttachedAngleLabel::shown_text(gmeasurement* m, char* out, size_t size) {
    geo_copy_text_bounded(out, size, m->display);
    return true;
}

bool gmeasurement::AttachedAngleLabel::is_standalone() {
    return arc_measurement == nullptr || !arc_measurement->is_selected();
}

// Fetches the geometry through the linked arc measurement, with that arc's side, so the label
// shows the very angle the arc draws. It fails if the link is missing or the linked measurement is
// not an arc.
bool gmeasurement::AttachedAngleLabel::arc_of(const GeoPlane* plane, GeoArcRecord& out) const {
    if (arc_measurement == nullptr) return false;
    auto* symbol = dynamic_cast<AttachedAngleSymbol*>(arc_measurement->angle_symbol());
    if (symbol == nullptr) return false;
    return AttachedAngleSymbol::geometry(plane, arc_measurement, symbol, out);
}

void gmeasurement::AttachedAngleLabel::format_text(gmeasurement* m, const GeoArcRecord& arc,
                                                   char* out, size_t size) {
    int32_t c = 0;
    int32_t r = 0;
    m->get_attachment(c, r, 1);
    bool round_places = false;
    const uint8_t format = format_byte(c, r, round_places);
    const SetupOverride complex_off(&SystemState::complex_mode, 0);
    const SetupOverride display_format(&SystemState::display_format, format);
    // The value comes from the arc geometry and not from the selection, then goes through the same
    // format steps as update_text. The caption is put in front.
    const GeoNum v = cleaned_value(geo_arc_angle(arc, angle_unit_of(m)));
    char number[kNumberText] = {};
    format_number(v, round_places, r, number, sizeof number);
    out[0] = 0;
    append_bounded(out, size, m->get_text());
    append_bounded(out, size, number);
}

bool gmeasurement::AttachedAngleLabel::draw(gmeasurement* m, GeoPlane& plane, bool highlighted,
                                            int colour, int) {
    // Remembered for drag, which has no plane of its own and needs the scale to turn a world
    // length back into pixels.
    scale = plane.y_scale;
    if (!m->is_defined() || !m->shown()) return true;
    GeoArcRecord arc;
    if (!arc_of(&plane, arc)) return true;
    const GeoNum d = distance / plane.x_scale;
    // The unit vector along the bisector is stretched to the stored distance, turned by offset
    // about the origin and then added to the vertex. The result is written into the measurement's
    // own point, so later code such as drag finds the label where it was drawn.
    const GeoPoint u = unit_of(geo_vec_sub(arc.middle, arc.vertex));
    const GeoPoint turned =
        geo_xform_apply_point(geo_vec_scale(u, d), geo_xform_rotation_origin(offset));
    const GeoPoint p = geo_vec_add(arc.vertex, turned);
    geo_obj_set_point_record(m, p);
    char value[GEO_DISPLAY_TEXT_SIZE];
    format_text(m, arc, value, sizeof value);
    if (const GeometryModel* document = document_of(m);
        document != nullptr && document->angle_unit_shown()) {
        append_bounded(value, sizeof value, document->angle_unit_text());
    }
    m->set_display_text(value);
    const int32_t w = geo_label_width(m->display);
    // Moves left by half the text width to centre the label on its point: a 20 pixel text starts
    // 10 pixels to the left of p.
    const GeoPoint q{p.x - num(w) * GEO_HALF / plane.x_scale,
                     p.y + num(13) * GEO_HALF / plane.y_scale};
    const GeoPixel at = GeoGraph::world_to_screen(plane, q);
    // A position too far out for pixel coordinates ends the drawing before any rectangle is built
    // from it. The label box keeps its former value then.
    if (!geo_pixel_in_reach(at)) return true;
    const ZRRect rect{at.x + 1, at.y - 13, at.x + w + 1, at.y};
    if (geo_rects_meet(rect, plane.pixels)) {
        geo_draw_label_text(rect, m->display,
                            highlighted ? GEO_LABEL_STYLE_SELECTED : GEO_LABEL_STYLE_PLAIN, colour);
    }
    m->store_box(
        GeoGraph::screen_rect_to_box(plane, ZRRect{at.x + 1, at.y - 17, at.x + w - 3, at.y + 1}));
    return true;
}

bool gmeasurement::AttachedAngleLabel::draw_highlighted(gmeasurement* m, GeoPlane& plane, int) {
    if (!m->is_defined() || !m->shown()) return true;
    GeoArcRecord arc;
    // False lets the annotation code draw the highlight at the label. Without an arc the answer is
    // true, so nothing is drawn.
    return !arc_of(&plane, arc);
}

bool gmeasurement::AttachedAngleLabel::hit_box(GeoBox& out) {
    if (arc_measurement == nullptr) return false;
    GeoArcRecord arc;
    // With a valid arc the answer is false and the caller tests the ordinary label box. If the arc
    // cannot be formed, a cleared box is returned as the answer, so a label that is not drawn
    // cannot be picked.
    if (arc_of(nullptr, arc)) return false;
    geo_box_clear(out);
    return true;
}

bool gmeasurement::AttachedAngleLabel::drag(gmeasurement* m, const GeoDragRecord& record) {
    GeoArcRecord arc;
    if (!arc_of(nullptr, arc)) return true;
    // The label is first moved by the raw drag, then its new point is expressed relative to the
    // arc. With the vertex at the origin, the bisector along the x axis and a scale of 10, a label
    // dropped at (0, 3) gets an offset of a quarter turn and a distance of 30; draw rebuilds the
    // point from these two.
    m->apply_transform(geo_xform_translation(geo_vec_sub(record.end, record.start)));
    const GeoPoint p = m->point();
    offset = geo_vec_angle_between(geo_vec_sub(arc.middle, arc.vertex), geo_vec_sub(p, arc.vertex));
    distance = geo_vec_length(geo_vec_sub(p, arc.vertex)) * scale;
    return true;
}

bool gmeasurement::AttachedAngleLabel::value_text(gmeasurement* m, int digits, char* out,
                                                  size_t size) {
    GeoArcRecord arc;
    if (!arc_of(nullptr, arc)) return false;
    geo_arc_angle_text(arc, out, size, digits, angle_unit_of(m));
    return true;
}

void gmeasurement::AttachedAngleLabel::write(ZRWriteMCSFile& file) {
    AttachmentBehavior::write(file);
    file.write_number(offset);
    file.write_number(distance);
}

void gmeasurement::AttachedAngleLabel::read(ZRReadMCSFile& file) {
    AttachmentBehavior::read(file);
    offset = file.read_number();
    distance = file.read_number();
}

// --- Angle helpers
// ---------------------------------------------------------------------------------

int32_t geo_arc_next_side(int flag, int32_t side) {
    // Both tables walk round the vertex. Each step changes one bit of side, which means crossing
    // one line into the neighbouring sector, and four steps return to the start.
    static constexpr int32_t kForward[4] = {1, 3, 0, 2};   // 0->1, 1->3, 2->0, 3->2
    static constexpr int32_t kBackward[4] = {2, 0, 3, 1};  // 0->2, 1->0, 2->3, 3->1
    if (side < 0 || side > 3) return 0;
    return flag != 0 ? kForward[side] : kBackward[side];
}

// The angle at the vertex from the arc's start to its end. The radius has no influence, so an arc
// computed without a plane serves as well.
GeoNum geo_arc_angle(const GeoArcRecord& arc, int angle_unit) {
    const GeoNum a =
        geo_vec_angle_between(geo_vec_sub(arc.start, arc.vertex), geo_vec_sub(arc.end, arc.vertex));
    return angle_unit == 0 ? geo_num_rad_to_deg(a) : a;
}

void geo_arc_angle_text(const GeoArcRecord& arc, char* out, size_t size, int digits,
                        int angle_unit) {
    GeoNum a = geo_arc_angle(arc, angle_unit);
    if (geo_num_is_finite(a)) a = geo_num_round_step(digits, a);
    char text[GEO_NUM_TEXT_SIZE];
    geo_num_to_text(text, a);
    geo_copy_text_bounded(out, size, text);
}

bool geo_attached_angle_matches(gmeasurement* arc, gmeasurement* other, int32_t side) {
    // An arc whose behaviour has not been created yet does not match; none is created here. The
    // kind test also makes the cast below valid, since the behaviour's class follows the
    // attachment kind.
    if (arc->behaviour == nullptr || arc->attachment_kind != GEO_ATTACH_ANGLE_ARC) return false;
    if (arc->selection == nullptr || other->selection == nullptr) return false;
    gobject* a0 = arc->selection->object(0);
    gobject* a1 = arc->selection->object(1);
    gobject* b0 = other->selection->object(0);
    gobject* b1 = other->selection->object(1);
    // The two lines may have been picked in either order.
    const bool same = (a0 == b0 && a1 == b1) || (a0 == b1 && a1 == b0);
    return same && static_cast<gmeasurement::AttachedAngleSymbol*>(arc->behaviour)->side == side;
}

bool geo_measurement_is_of(gmeasurement* measurement, const gobject* object) {
    GeometrySelection* s = measurement->selection;
    if (s == nullptr || s->kind() == GEO_SELECTION_POINT_PLOT ||
        s->measurement_type != GEO_TYPE_AREA) {
        return false;
    }
    const gobject* first = s->object(0);
    if (first == nullptr || first->class_id() != object->class_id()) return false;
    // Polygons are compared by content, so another object describing the same polygon counts.
    // Circles, arcs and other figures must be the very same object.
    if (object->class_id() == GEO_CLASS_POLYGON) return first->equals(object);
    return first == object;
}

GeoPoint geo_doc_snap_position(const GeoNum& precision, GeometryModel& document,
                               const GeoPoint& position) {
    GeoNum g;
    // The grid is used only if its spacing is wider than the precision. Each coordinate goes to
    // the nearest multiple of g, halves upwards: with g = 0.5, 1.3 gives floor(2.6 + 0.5) = 3
    // steps, so 1.5.
    if (document.grid_spacing(g) && precision < g) {
        auto snap = [&](const GeoNum& v) { return g * geo_num_floor(v / g + GEO_HALF); };
        return GeoPoint{snap(position.x), snap(position.y)};
    }
    // Without a usable grid, each coordinate becomes a nice number chosen within the precision on
    // either side of it, so dragging tends to give short values.
    return GeoPoint{geo_nice_number(GeoInterval{position.x - precision, position.x + precision}),
                    geo_nice_number(GeoInterval{position.y - precision, position.y + precision})};
}

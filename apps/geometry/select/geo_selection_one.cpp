// The one-object kinds and the two bases of the kinds.
#include <cstring>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/kernel/geo_equation_text.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/conics.h"
#include "apps/geometry/model/expression.h"
#include "apps/geometry/model/measurement.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/select/geo_selection_kinds.h"
#include "number/number_forms.h"

using namespace geo_ops;

namespace {

// Measurement names (Geometry messages).
constexpr int32_t kMsgLength = 358;
constexpr int32_t kMsgRadius = 359;
constexpr int32_t kMsgDir = 363;
constexpr int32_t kMsgSlope = 364;
constexpr int32_t kMsgEquation = 365;
constexpr int32_t kMsgArea = 366;
constexpr int32_t kMsgCircum = 367;
constexpr int32_t kMsgPerimeter = 368;
const char kExpressionName[] = "EXPR";

// The slope of a vertical direction: the infinity character, with the negative sign before it
// when the direction points downwards.
const char kInfinity[] = "\x7F\x53";
const char kMinusInfinity[] = "\x87\x7F\x53";
// Accepted only as typed text in direction_relation, where it means the same as kMinusInfinity;
// slope_text does not write this form.
const char kSubtractedInfinity[] = "\x99\x7F\x53";
// Put in front of the number when a polygon crosses itself, so a number text of 12.5 reads **12.5.
const char kSelfCrossing[] = "**";
const char kFunctionPrefix[] = "Y=";

// The bound is parsed from text on the first call and kept for later ones. typed_radius compares
// it with the typed number itself, before an area or circumference is turned into a radius.
const GeoNum& least_radius() {
    static const GeoNum v = geo_num_from_text("1E-10");
    return v;
}

void clear_bits(uint16_t& word, uint16_t bits) {
    // The complement is computed as int, so the result is cast back to the 16-bit width of the
    // flag words.
    word = static_cast<uint16_t>(word & ~bits);
}

void equation_text(GeoValueText& out, const GeoLine& line) {
    out.code_page = -1;
    geo_line_equation_text(line, std::span<char>(out.text, sizeof out.text));
}

// Joins the two coordinates in two steps, since geo_text_join takes two pieces at a time: x and
// the comma first, then y. The cell texts 2 and 5 become 2,5.
void cell_pair_text(GeoValueText& out, const GeoPoint& p) {
    char x[GEO_NUM_TEXT_SIZE];
    char y[GEO_NUM_TEXT_SIZE];
    geo_num_to_cell_text(std::span<char, GEO_NUM_TEXT_SIZE>(x), p.x);
    geo_num_to_cell_text(std::span<char, GEO_NUM_TEXT_SIZE>(y), p.y);
    // One character longer than a number text, to leave room for the comma after the longest x.
    char first[GEO_NUM_TEXT_SIZE + 1];
    geo_text_join(first, sizeof first, x, ",");
    out.code_page = -1;
    geo_text_join(out.text, sizeof out.text, first, y);
}

// The name is the only thing some kinds fix: the typed text, lock 1, done.
int fix_name(GeometrySelection& s, gobject* object, const char* text, bool show_name) {
    // A name changes no geometry, so unlike the coordinate and radius paths this one neither marks
    // the plan as modified nor runs a recompute step.
    geo_sel_set_name(object, text, show_name);
    s.lock = 1;
    return GEO_FIX_DONE;
}

}  // namespace

// --- Bases ---------------------------------------------------------------------------------------

bool SingleEntityGeometrySelection::object_marked() {
    return object_ != nullptr && (object_->flags & GEO_FLAG_MARK) != 0;
}

// The base part goes out first and the object after it. read takes them in the same order, so a
// change to one must be made in the other or the stream falls out of step.
void SingleEntityGeometrySelection::write(ZRWriteMCSFile& file) {
    GeometrySelection::write(file);
    file.write_object(object_);
}

void SingleEntityGeometrySelection::read(ZRReadMCSFile& file) {
    GeometrySelection::read(file);
    object_ = zr_read_as<gobject>(file);
}

// Index 0 and 1 give the two stored objects; other indexes give null, so a caller can step through
// until it gets null.
gobject* TwoEntityGeometrySelection::object(int index) {
    if (index == 0) return first_;
    if (index == 1) return second_;
    return nullptr;
}

// One marked object is enough. A null slot is skipped and does not count as marked.
bool TwoEntityGeometrySelection::object_marked() {
    for (const gobject* o : {first_, second_}) {
        if (o != nullptr && (o->flags & GEO_FLAG_MARK) != 0) return true;
    }
    return false;
}

void TwoEntityGeometrySelection::write(ZRWriteMCSFile& file) {
    GeometrySelection::write(file);
    file.write_object(first_);
    file.write_object(second_);
}

// Mirrors write: base part, first object, second object. Swapping the two reads would swap the
// roles of the objects.
void TwoEntityGeometrySelection::read(ZRReadMCSFile& file) {
    GeometrySelection::read(file);
    first_ = zr_read_as<gobject>(file);
    second_ = zr_read_as<gobject>(file);
}

// The null tests come first because is_defined is called through the pointers. Both objects must
// exist and be defined for a value that depends on the pair.
bool TwoEntityGeometrySelection::both_defined() const {
    return first_ != nullptr && second_ != nullptr && first_->is_defined() && second_->is_defined();
}

// --- Point ---------------------------------------------------------------------------------------

void PointGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    // The name is handled before the defined test, so a point that is undefined at the moment can
    // still show its name; only its coordinates turn into an empty text.
    if (type == GEO_TYPE_NAME) {
        geo_sel_name_text(out, object_);
    } else if (defined()) {
        cell_pair_text(out, object_->point());
    } else {
        geo_sel_plain_text(out, "");
    }
}

// Only null is tested here, not whether the point is defined. Without an object the anchor falls
// back to the origin.
GeoPoint PointGeometrySelection::anchor_point(uint16_t) {
    return object_ != nullptr ? object_->point() : GeoPoint{GEO_ZERO, GEO_ZERO};
}

void PointGeometrySelection::display_text(char* out, size_t size) {
    GeoValueText text{};
    // GEO_TYPE_NONE is not the name type, so value_text takes its coordinate branch whatever
    // measurement_type is set to. The result is then cut to the caller's buffer size.
    value_text(text, GEO_TYPE_NONE);
    geo_copy_text_bounded(out, size, text.text);
}

// Pins the point to a typed coordinate pair as a trial: parse, move, set the fixed bit, recompute,
// and undo the move if the recompute step does not return 0. The lock field follows the outcome,
// and the return value tells refused input from a position the drawing cannot take.
int PointGeometrySelection::add_measurement(GeometryDocument& document, const char* text) {
    if (object_ == nullptr) return GEO_FIX_NOT_FIXED;
    if (measurement_type == GEO_TYPE_NAME) return fix_name(*this, object_, text, false);
    // A point that is already fixed stays where it is. The typed text is not even parsed, and lock
    // is set to 1 to show the standing fix.
    if ((object_->style & GEO_STYLE_FIXED) != 0) {
        lock = 1;
        return GEO_FIX_NOT_FIXED;
    }
    GeoPoint typed{};
    // The pair is parsed into a local point, so refused input leaves the object, its style bits
    // and the plan untouched.
    if (geo_sel_typed_pair(model, text, typed.x, typed.y) != GEO_FIX_DONE) {
        lock = 0;
        return GEO_FIX_REFUSED;
    }
    // Kept for the way back: the recompute step works on the new position, so the old one has to
    // be saved before the record is overwritten.
    const GeoPoint old = object_->point();
    geo_obj_set_point_record(object_, typed);
    clear_bits(object_->style, GEO_STYLE_ANCHORED);
    object_->style |= GEO_STYLE_FIXED;
    // Set before the recompute step because the fixed bit and the position have both changed since
    // the plan was last used.
    document.model.plan.modified = 1;
    auto* point = static_cast<gbasic_geomobj*>(object_);
    if (geo_doc_recompute_step(document) == 0) {
        // The accepted position also becomes the previous one, so the two records agree once the
        // fix has succeeded.
        point->previous = point->current;
        lock = 1;
        return GEO_FIX_DONE;
    }
    // Undo path: the old coordinates return and the fixed bit is dropped. The plan is flagged
    // again, since it was last recomputed with the point pinned.
    geo_obj_set_point_record(object_, old);
    clear_bits(object_->style, GEO_STYLE_FIXED);
    document.model.plan.modified = 1;
    lock = 0;
    return GEO_FIX_NOT_FIXED;
}

void PointGeometrySelection::remove_measurement(GeometryDocument&) {
    // A name has no fixed bit behind it, so for that type only lock is reset and a coordinate fix
    // on the same point survives.
    if (object_ != nullptr && measurement_type != GEO_TYPE_NAME) {
        clear_bits(object_->style, GEO_STYLE_FIXED);
    }
    lock = 0;
}

// Not a pure query: it also rewrites lock to match the style bit. The name type is reported as not
// held even if fix_name has just set lock to 1.
bool PointGeometrySelection::has_measurement(GeometryDocument&) {
    const bool fixed = object_ != nullptr && measurement_type != GEO_TYPE_NAME &&
                       (object_->style & GEO_STYLE_FIXED) != 0;
    lock = fixed ? 1 : 0;
    return fixed;
}

// --- Line or ray ---------------------------------------------------------------------------------

GeoPoint LineGeometrySelection::unit_direction() const {
    // The coefficients a and b form the normal of the line, so (b, -a) runs along it. With a = 3
    // and b = -4 this gives (-4, -3), normalized to (-0.8, -0.6). Negating both coefficients
    // describes the same line but reverses this direction.
    const GeoLine l = object_->line();
    GeoPoint d{l.b, -l.a};
    geo_vec_normalize(d);
    return d;
}

// The sign of the direction cancels in the quotient: (-0.8, -0.6) gives 0.75, as does (0.8, 0.6).
// A vertical line has a zero divisor, which is why slope_text tests for that case before it
// divides.
GeoNum LineGeometrySelection::slope() const {
    const GeoPoint d = unit_direction();
    return geo_num_div(d.y, d.x);
}

void LineGeometrySelection::slope_text(GeoValueText& out) const {
    const GeoPoint d = unit_direction();
    // The vertical case must be caught before the division. The direction (0, -1) shows minus
    // infinity and (0, 1) shows infinity, so here the sign of the direction does matter.
    if (geo_num_is_zero(d.x)) {
        geo_sel_plain_text(out, geo_num_is_negative(d.y) ? kMinusInfinity : kInfinity);
        return;
    }
    geo_sel_number_text(out, geo_num_div(d.y, d.x));
}

// The direction is converted to the angle unit of the model, while the slope is a plain ratio.
// Types without a single number, such as the equation, give zero, as does an undefined line.
GeoNum LineGeometrySelection::compute_value(uint16_t type) {
    if (!defined()) return GEO_ZERO;
    if (type == GEO_TYPE_DIRECTION) {
        return geo_sel_to_angle_unit(model, geo_vec_angle(unit_direction()));
    }
    if (type == GEO_TYPE_SLOPE) return slope();
    return GEO_ZERO;
}

// The order of the tests matters: the name needs no geometry, while the branches after the defined
// test read the line. Types not named here end up as the equation.
void LineGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    if (type == GEO_TYPE_NAME) {
        geo_sel_name_text(out, object_);
    } else if (!defined()) {
        geo_sel_plain_text(out, "");
    } else if (type == GEO_TYPE_DIRECTION) {
        geo_sel_number_text(out, compute_value(type));
    } else if (type == GEO_TYPE_SLOPE) {
        slope_text(out);
    } else {
        equation_text(out, object_->line());
    }
}

const char* LineGeometrySelection::measurement_name(uint16_t type) {
    switch (type) {
        case GEO_TYPE_DIRECTION:
            return geo_sel_message(kMsgDir);
        case GEO_TYPE_EQUATION:
            return geo_sel_message(kMsgEquation);
        case GEO_TYPE_SLOPE:
            return geo_sel_message(kMsgSlope);
        default:
            return "";
    }
}

bool LineGeometrySelection::is_single_value() {
    return measurement_type == GEO_TYPE_DIRECTION || measurement_type == GEO_TYPE_SLOPE;
}

// Builds a direction relation from typed text, or from the current direction when text is null.
// Null comes back with GEO_FIX_REFUSED in the flag for text that cannot be evaluated, but with the
// flag untouched for an angle out of range, so a caller that needs to tell the two apart must set
// the flag beforehand.
gobject* LineGeometrySelection::direction_relation(int* error_flag, const char* text,
                                                   uint16_t type) {
    GeoPoint v = unit_direction();
    if (text != nullptr && type == GEO_TYPE_DIRECTION) {
        GeoNum angle{};
        if (!geo_sel_evaluate(model, text, angle)) {
            if (error_flag != nullptr) *error_flag = GEO_FIX_REFUSED;
            return nullptr;
        }
        // An angle outside the range makes no relation and shows nothing.
        if (!value_in_range(angle)) return nullptr;
        // The typed angle is in the unit of the model and has to be converted before the cosine
        // and sine are taken. In a model set to degrees, 90 leads to the direction (0, 1).
        const GeoNum theta = geo_sel_from_angle_unit(model, angle);
        v = GeoPoint{geo_num_cos(theta), geo_num_sin(theta)};
    } else if (text != nullptr) {
        // The infinity forms are compared as whole strings before the number parser sees the text,
        // because a vertical direction has no finite m to put into (1, m).
        if (std::strcmp(text, kInfinity) == 0) {
            v = GeoPoint{GEO_ZERO, GEO_ONE};
        } else if (std::strcmp(text, kSubtractedInfinity) == 0 ||
                   std::strcmp(text, kMinusInfinity) == 0) {
            v = GeoPoint{GEO_ZERO, GEO_MINUS_ONE};
        } else {
            GeoNum m{};
            if (!geo_sel_typed_value(model, text, false, m)) {
                if (error_flag != nullptr) *error_flag = GEO_FIX_REFUSED;
                return nullptr;
            }
            // A slope m gives the direction (1, m), scaled to length one. A typed 0.75 becomes
            // (0.8, 0.6).
            GeoPoint n{GEO_ONE, m};
            geo_vec_normalize(n);
            // A slope leaves two opposite directions open, and the sign of the cross product with
            // the current direction picks one. Negating keeps the slope: (-0.8, -0.6) still gives
            // 0.75.
            if (geo_vec_cross(v, n) > GEO_ZERO) n = geo_vec_negate(n);
            v = n;
        }
    }
    if (error_flag != nullptr) *error_flag = 0;
    return new gdirection(v, object_);
}

gobject* LineGeometrySelection::create_measurement(int* error_flag, const char* text) {
    if (object_ == nullptr) return nullptr;
    // direction_relation reads every type other than the direction as a slope, so other types have
    // to be stopped here.
    if (measurement_type != GEO_TYPE_DIRECTION && measurement_type != GEO_TYPE_SLOPE) {
        return nullptr;
    }
    return direction_relation(error_flag, text, measurement_type);
}

// Settles the types that need no relation. The return value says whether the type was handled, and
// result is written only in that case. An equation cannot be fixed by typing, so it answers
// GEO_FIX_NOT_FIXED with lock cleared.
bool LineGeometrySelection::fix_own_type(const char* text, int& result) {
    if (measurement_type == GEO_TYPE_EQUATION) {
        lock = 0;
        result = GEO_FIX_NOT_FIXED;
        return true;
    }
    if (measurement_type == GEO_TYPE_NAME) {
        result = fix_name(*this, object_, text, true);
        return true;
    }
    return false;
}

// result is only a carrier for fix_own_type; its starting value is not returned unless that method
// writes it again.
int LineGeometrySelection::add_measurement(GeometryDocument& document, const char* text) {
    int result = GEO_FIX_NOT_FIXED;
    if (fix_own_type(text, result)) return result;
    return fix_by_relation(document, text);
}

// For the equation the fix is a style bit on the line itself, the same bit has_measurement reads,
// so it is cleared directly. Other types are left to the base class.
void LineGeometrySelection::remove_measurement(GeometryDocument& document) {
    if (measurement_type == GEO_TYPE_EQUATION) {
        if (object_ != nullptr) clear_bits(object_->style, GEO_STYLE_FIXED);
        lock = 0;
        return;
    }
    FixableGeometrySelection::remove_measurement(document);
}

bool LineGeometrySelection::has_measurement(GeometryDocument& document) {
    if (measurement_type == GEO_TYPE_EQUATION) {
        // The conditional applies to the whole test, so lock becomes 1 only when there is an
        // object and its fixed bit is set.
        lock = object_ != nullptr && (object_->style & GEO_STYLE_FIXED) != 0 ? 1 : 0;
        return lock != 0;
    }
    if (measurement_type == GEO_TYPE_NAME) {
        // Naming a line sets lock to 1 through fix_name, but a name is not a held measurement, so
        // a later query resets it.
        lock = 0;
        return false;
    }
    return FixableGeometrySelection::has_measurement(document);
}

// --- Segment and vector --------------------------------------------------------------------------

bool SegmentGeometrySelection::ends(gobject*& p, gobject*& q) const {
    // Both outputs are cleared first, so a caller gets null pointers and not stale ones when there
    // is no object. True promises that both ends can be used.
    p = nullptr;
    q = nullptr;
    return object_ != nullptr && object_->segment_ends(p, q) && p != nullptr && q != nullptr;
}

GeoNum SegmentGeometrySelection::compute_value(uint16_t type) {
    gobject* p = nullptr;
    gobject* q = nullptr;
    // The ends are fetched up front for every type, so the slope also needs both of them, although
    // its value comes from the line coefficients.
    if (!defined() || !ends(p, q)) return GEO_ZERO;
    if (type == GEO_TYPE_LENGTH) return geo_vec_length(geo_vec_sub(q->point(), p->point()));
    if (type == GEO_TYPE_DIRECTION) {
        // The angle is taken from the end points and not from unit_direction, so it describes the
        // way from p to q whatever sign the line coefficients carry.
        GeoPoint d = geo_vec_sub(q->point(), p->point());
        geo_vec_normalize(d);
        GeoNum angle = geo_num_atan2(d.x, d.y);
        // Moves negative angles up by a full turn so the result is not negative: -pi/2 becomes
        // 3*pi/2. This must happen before the unit conversion, while the angle is still in
        // radians.
        if (geo_num_is_negative(angle)) angle = angle + GEO_TWO_PI;
        return geo_sel_to_angle_unit(model, angle);
    }
    if (type == GEO_TYPE_SLOPE) return slope();
    return GEO_ZERO;
}

void SegmentGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    if (type == GEO_TYPE_NAME) {
        geo_sel_name_text(out, object_);
    } else if (!defined()) {
        geo_sel_plain_text(out, "");
    } else if (type == GEO_TYPE_LENGTH || type == GEO_TYPE_DIRECTION) {
        geo_sel_number_text(out, compute_value(type));
    } else if (type == GEO_TYPE_SLOPE) {
        slope_text(out);
    } else {
        equation_text(out, object_->line());
    }
}

const char* SegmentGeometrySelection::measurement_name(uint16_t type) {
    if (type == GEO_TYPE_LENGTH) return geo_sel_message(kMsgLength);
    // The expression type shares the equation's label here. The equation type itself reaches the
    // same message through the line class below.
    if (type == GEO_TYPE_EXPRESSION) return geo_sel_message(kMsgEquation);
    return LineGeometrySelection::measurement_name(type);
}

bool SegmentGeometrySelection::is_single_value() {
    return measurement_type == GEO_TYPE_LENGTH || LineGeometrySelection::is_single_value();
}

// Only the length is built here; direction and slope use the relations of the line class. With
// null text the distance relation is made with length zero, unlike the direction, which then
// starts from its current value. Missing ends return null without touching the flag.
gobject* SegmentGeometrySelection::create_measurement(int* error_flag, const char* text) {
    if (measurement_type != GEO_TYPE_LENGTH) {
        return LineGeometrySelection::create_measurement(error_flag, text);
    }
    gobject* p = nullptr;
    gobject* q = nullptr;
    if (!ends(p, q)) return nullptr;
    GeoNum length = GEO_ZERO;
    if (text != nullptr && !geo_sel_typed_value(model, text, true, length)) {
        if (error_flag != nullptr) *error_flag = GEO_FIX_REFUSED;
        return nullptr;
    }
    if (error_flag != nullptr) *error_flag = 0;
    return new gdistance(q, p, length);
}

// For a vector the equation type means its pair of components, so it is taken out before the
// segment class would print the line equation.
void VectorGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    if (type != GEO_TYPE_EQUATION) {
        SegmentGeometrySelection::value_text(out, type);
    } else if (defined()) {
        cell_pair_text(out, object_->direction());
    } else {
        geo_sel_plain_text(out, "");
    }
}

// Returns the components of the vector, not a place on it, in keeping with the pair value_text
// shows for the equation type.
GeoPoint VectorGeometrySelection::anchor_point(uint16_t) {
    return object_ != nullptr ? object_->direction() : GeoPoint{GEO_ZERO, GEO_ZERO};
}

// The equation type takes a typed pair and ties the two ends to that difference. With null text
// nothing is parsed and the pair stays (0, 0).
gobject* VectorGeometrySelection::create_measurement(int* error_flag, const char* text) {
    if (measurement_type != GEO_TYPE_EQUATION) {
        return SegmentGeometrySelection::create_measurement(error_flag, text);
    }
    gobject* p = nullptr;
    gobject* q = nullptr;
    if (!ends(p, q)) return nullptr;
    GeoPoint v{GEO_ZERO, GEO_ZERO};
    if (text != nullptr && geo_sel_typed_pair(model, text, v.x, v.y) != GEO_FIX_DONE) {
        if (error_flag != nullptr) *error_flag = GEO_FIX_REFUSED;
        return nullptr;
    }
    if (error_flag != nullptr) *error_flag = 0;
    return new gvector_difference(p, q, v);
}

// Does not go through fix_own_type, which would turn the equation type away; for a vector that
// type can be fixed by a relation like the others.
int VectorGeometrySelection::add_measurement(GeometryDocument& document, const char* text) {
    if (measurement_type == GEO_TYPE_NAME) return fix_name(*this, object_, text, true);
    return fix_by_relation(document, text);
}

void VectorGeometrySelection::remove_measurement(GeometryDocument& document) {
    // Skips the line version on purpose of type: there the equation is a style bit, while here it
    // was fixed through a relation and has to be released by the base class.
    FixableGeometrySelection::remove_measurement(document);
}

bool VectorGeometrySelection::has_measurement(GeometryDocument& document) {
    if (measurement_type == GEO_TYPE_NAME) {
        lock = 0;
        return false;
    }
    return FixableGeometrySelection::has_measurement(document);
}

// --- Circle or arc -------------------------------------------------------------------------------

bool CircleGeometrySelection::is_arc() const {
    // This test guards the static_cast to garc in fraction, so it must stay true for garc objects
    // only.
    return object_ != nullptr && object_->class_id() == GEO_CLASS_ARC;
}

GeoNum CircleGeometrySelection::fraction() const {
    // The share of the full circle that is drawn: 1 for a circle, sweep over 2*pi for an arc. A
    // sweep of pi/2 gives 0.25.
    if (!is_arc()) return GEO_ONE;
    return static_cast<const garc*>(object_)->sweep() / GEO_TWO_PI;
}

// Area and circumference are scaled by the drawn share. With radius 2 and a quarter arc the area
// is pi*4*0.25 = pi and the length is 2*pi*2*0.25 = pi.
GeoNum CircleGeometrySelection::compute_value(uint16_t type) {
    if (!defined()) return GEO_ZERO;
    const GeoNum r = object_->circle().r;
    switch (type) {
        case GEO_TYPE_RADIUS:
            return r;
        case GEO_TYPE_AREA:
            return GEO_PI * r * r * fraction();
        case GEO_TYPE_CIRCUMFERENCE:
            return GEO_TWO_PI * r * fraction();
        default:
            return GEO_ZERO;
    }
}

void CircleGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    if (type == GEO_TYPE_NAME) {
        geo_sel_name_text(out, object_);
    } else if (!defined()) {
        geo_sel_plain_text(out, "");
    } else if (type == GEO_TYPE_RADIUS || type == GEO_TYPE_AREA || type == GEO_TYPE_CIRCUMFERENCE) {
        geo_sel_number_text(out, compute_value(type));
    } else {
        out.code_page = -1;
        geo_circle_equation_text(std::span<char>(out.text, sizeof out.text), object_->circle());
    }
}

const char* CircleGeometrySelection::measurement_name(uint16_t type) {
    switch (type) {
        case GEO_TYPE_RADIUS:
            return geo_sel_message(kMsgRadius);
        case GEO_TYPE_AREA:
            return geo_sel_message(kMsgArea);
        case GEO_TYPE_CIRCUMFERENCE:
            return geo_sel_message(kMsgCircum);
        default:
            return "";
    }
}

bool CircleGeometrySelection::is_single_value() {
    return measurement_type == GEO_TYPE_RADIUS || measurement_type == GEO_TYPE_AREA ||
           measurement_type == GEO_TYPE_CIRCUMFERENCE;
}

// Turns a typed radius, area or circumference into a radius, the inverse of compute_value. It
// shows the error itself, so callers only report the refusal. On false, r keeps the value it had.
bool CircleGeometrySelection::typed_radius(const char* text, uint16_t type, GeoNum& r) const {
    GeoNum v = geo_num_evaluate(text != nullptr ? text : "");
    if (!geo_num_is_finite(v)) {
        const int32_t code = geo_num_note_error(v);
        // A value that is not finite but carries no error code of its own is shown as a syntax
        // error.
        geo_sel_show_error(model, code != 0 ? code : int32_t{CALC_ERR_SYNTAX});
        return false;
    }
    // The limit applies to the number as typed, whatever its type. Zero, negative numbers and
    // 1E-11 are all refused with a domain error.
    if (!(v > GEO_ZERO) || v < least_radius()) {
        geo_sel_show_error(model, CALC_ERR_DOMAIN);
        return false;
    }
    const GeoNum f = fraction();
    if (type == GEO_TYPE_AREA) {
        // Undoes area = pi*r*r*f. On a full circle an area of 4*pi gives the square root of 4, so
        // r = 2; a circumference of 4*pi also gives 2 in the branch below.
        r = geo_num_sqrt(v / f / GEO_PI);
    } else if (type == GEO_TYPE_CIRCUMFERENCE) {
        r = v / f / GEO_TWO_PI;
    } else {
        r = v;
    }
    return true;
}

gobject* CircleGeometrySelection::create_measurement(int* error_flag, const char* text) {
    if (object_ == nullptr || !is_single_value()) return nullptr;
    // The current radius is the default, so null text makes a relation that holds the circle at
    // its present size.
    GeoNum r = object_->radius();
    if (text != nullptr && !typed_radius(text, measurement_type, r)) {
        if (error_flag != nullptr) *error_flag = GEO_FIX_REFUSED;
        return nullptr;
    }
    if (error_flag != nullptr) *error_flag = 0;
    return new gradius(r, object_);
}

// Fixes the size through a flag on the object instead of a relation. Area and circumference are
// converted, so all three types end up as one fixed radius. The new radius is kept only if the
// recompute step returns 0.
int CircleGeometrySelection::add_measurement(GeometryDocument& document, const char* text) {
    if (object_ == nullptr) return GEO_FIX_NOT_FIXED;
    const uint16_t type = measurement_type;
    if (type == GEO_TYPE_NAME) return fix_name(*this, object_, text, false);
    // The area and length of an arc depend on its sweep as well as its radius, so holding the
    // radius would not hold them. They are turned down here, as is the equation.
    if (type == GEO_TYPE_EQUATION ||
        (is_arc() && (type == GEO_TYPE_AREA || type == GEO_TYPE_CIRCUMFERENCE))) {
        lock = 0;
        return GEO_FIX_NOT_FIXED;
    }
    // With the radius already held, the call reports success without reading the text; a new value
    // needs remove_measurement first.
    if ((object_->flags2 & GEO_FLAG2_RADIUS_FIXED) != 0) {
        lock = 1;
        return GEO_FIX_DONE;
    }
    GeoNum r{};
    if (!typed_radius(text, type, r)) {
        lock = 0;
        return GEO_FIX_REFUSED;
    }
    const GeoNum old = object_->radius();
    if (document.model.size_count == 0) geo_doc_apply_size_scale(document, r, old);
    geo_obj_set_radius(r, object_);
    object_->flags2 |= GEO_FLAG2_RADIUS_FIXED;
    document.model.plan.modified = 1;
    if (geo_doc_recompute_step(document) == 0) {
        lock = 1;
        return GEO_FIX_DONE;
    }
    // Undo path: the radius goes back, the flag is cleared, and the plan is marked again so that
    // the next recompute does not rely on the rejected size.
    geo_obj_set_radius(old, object_);
    clear_bits(object_->flags2, GEO_FLAG2_RADIUS_FIXED);
    document.model.plan.modified = 1;
    lock = 0;
    return GEO_FIX_NOT_FIXED;
}

void CircleGeometrySelection::remove_measurement(GeometryDocument& document) {
    if (object_ != nullptr && measurement_type == GEO_TYPE_EQUATION) {
        clear_bits(object_->style, GEO_STYLE_FIXED);
    } else if (object_ != nullptr && is_single_value()) {
        // Radius, area and circumference share this one flag, so removing any of them releases the
        // size for the other two as well.
        clear_bits(object_->flags2, GEO_FLAG2_RADIUS_FIXED);
    } else {
        FixableGeometrySelection::remove_measurement(document);
    }
    lock = 0;
}

// Since the three sizes share a flag, fixing the radius of a full circle makes its area and
// circumference report as held too. An arc reports only its radius that way, matching what
// add_measurement accepts.
bool CircleGeometrySelection::has_measurement(GeometryDocument& document) {
    const uint16_t type = measurement_type;
    bool held = false;
    if (object_ == nullptr || type == GEO_TYPE_NAME ||
        (is_arc() && (type == GEO_TYPE_AREA || type == GEO_TYPE_CIRCUMFERENCE))) {
        held = false;
    } else if (type == GEO_TYPE_EQUATION) {
        held = (object_->style & GEO_STYLE_FIXED) != 0;
    } else if (is_single_value()) {
        held = (object_->flags2 & GEO_FLAG2_RADIUS_FIXED) != 0;
    } else {
        // Returns at once so that the assignment to lock below does not overwrite what the base
        // class has set.
        return FixableGeometrySelection::has_measurement(document);
    }
    lock = held ? 1 : 0;
    return held;
}

// --- Ellipse or conic ----------------------------------------------------------------------------

GeoNum EllipseGeometrySelection::compute_value(uint16_t type) {
    // Only a gellipse has an area and a perimeter here. The cast gives null for another conic and
    // for a null object, and both lead to zero.
    const auto* e = dynamic_cast<const gellipse*>(object_);
    if (!defined() || e == nullptr) return GEO_ZERO;
    if (type == GEO_TYPE_AREA) return e->area();
    if (type == GEO_TYPE_CIRCUMFERENCE) return e->perimeter();
    return GEO_ZERO;
}

void EllipseGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    if (type == GEO_TYPE_NAME) {
        geo_sel_name_text(out, object_);
    } else if (!defined()) {
        geo_sel_plain_text(out, "");
    } else if (type == GEO_TYPE_AREA || type == GEO_TYPE_CIRCUMFERENCE) {
        // The record may be missing even for a defined object, in which case the text is left
        // empty instead of printing an equation.
        geo_sel_number_text(out, compute_value(type));
    } else if (GeoConic* conic = object_->conic_record()) {
        out.code_page = -1;
        geo_conic_equation_text(*conic, std::span<char>(out.text, sizeof out.text));
    } else {
        geo_sel_plain_text(out, "");
    }
}

const char* EllipseGeometrySelection::measurement_name(uint16_t type) {
    if (type == GEO_TYPE_AREA) return geo_sel_message(kMsgArea);
    if (type == GEO_TYPE_CIRCUMFERENCE) return geo_sel_message(kMsgCircum);
    return "";
}

bool EllipseGeometrySelection::is_single_value() {
    return measurement_type == GEO_TYPE_AREA || measurement_type == GEO_TYPE_CIRCUMFERENCE;
}

// --- Polygons ------------------------------------------------------------------------------------

namespace {

// Perimeter and circumference count as the same quantity for polygons: both lead to the same
// number and the same label.
bool is_area_type(uint16_t type) {
    return type == GEO_TYPE_AREA || type == GEO_TYPE_CIRCUMFERENCE || type == GEO_TYPE_PERIMETER;
}

const char* polygon_name(uint16_t type) {
    if (type == GEO_TYPE_AREA) return geo_sel_message(kMsgArea);
    if (type == GEO_TYPE_CIRCUMFERENCE || type == GEO_TYPE_PERIMETER) {
        return geo_sel_message(kMsgPerimeter);
    }
    return "";
}

}  // namespace

PolygonGeometrySelection::~PolygonGeometrySelection() {
    // The selection may wrap a polygon it owns or one that lives elsewhere. Only the owned one is
    // deleted, so owns_ must be right before the selection goes away.
    if (owns_) delete object_;
}

GeoNum PolygonGeometrySelection::compute_value(uint16_t type) {
    auto* polygon = dynamic_cast<gpolygon*>(object_);
    if (!defined() || polygon == nullptr) return GEO_ZERO;
    if (type == GEO_TYPE_AREA) return polygon->area();
    if (type == GEO_TYPE_CIRCUMFERENCE || type == GEO_TYPE_PERIMETER) return polygon->perimeter();
    return GEO_ZERO;
}

void PolygonGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    auto* polygon = dynamic_cast<gpolygon*>(object_);
    if (type == GEO_TYPE_NAME) {
        geo_sel_name_text(out, object_);
        return;
    }
    // The text is emptied first, so each early return below leaves a valid empty result.
    geo_sel_plain_text(out, "");
    if (!is_area_type(type) || polygon == nullptr || !defined()) return;
    // The number is written to a buffer of its own because the marker has to come before it in
    // out.
    GeoValueText number{};
    geo_sel_number_text(number, compute_value(type));
    geo_text_join(out.text, sizeof out.text, polygon->is_self_intersecting() ? kSelfCrossing : "",
                  number.text);
}

const char* PolygonGeometrySelection::measurement_name(uint16_t type) {
    return polygon_name(type);
}

bool PolygonGeometrySelection::is_single_value() {
    return is_area_type(measurement_type);
}

int PolygonGeometrySelection::add_measurement(GeometryDocument& document, const char* text) {
    if (measurement_type == GEO_TYPE_NAME) return fix_name(*this, object_, text, true);
    return fix_by_relation(document, text);
}

bool PolygonGeometrySelection::has_measurement(GeometryDocument& document) {
    if (measurement_type == GEO_TYPE_NAME) {
        lock = 0;
        return false;
    }
    return FixableGeometrySelection::has_measurement(document);
}

// Finds out whether the polygon counts as marked through its parents and then puts its own mark
// bit back. A caller can ask without changing the drawing: if the bit was clear and the parents
// are marked, the answer is true and the bit is clear again.
bool PolygonGeometrySelection::object_marked() {
    if (object_ == nullptr) return false;
    const uint16_t before = object_->flags;
    object_->mark_from_parents();
    const bool marked = (object_->flags & GEO_FLAG_MARK) != 0;
    // Only the mark bit is restored from the saved word; other flag bits keep the state they have
    // after mark_from_parents.
    object_->flags =
        static_cast<uint16_t>((object_->flags & ~GEO_FLAG_MARK) | (before & GEO_FLAG_MARK));
    return marked;
}

// Works on a list of polygons instead of one object, summing over all of them. Without a list the
// sum is zero.
GeoNum MultiPolygonGeometrySelection::compute_value(uint16_t type) {
    if (list == nullptr) return GEO_ZERO;
    if (type == GEO_TYPE_AREA) return geo_polygon_area_sum(*list);
    if (type == GEO_TYPE_CIRCUMFERENCE || type == GEO_TYPE_PERIMETER) {
        return geo_polygon_perimeter_sum(*list);
    }
    return GEO_ZERO;
}

void MultiPolygonGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    if (is_area_type(type)) {
        geo_sel_number_text(out, compute_value(type));
    } else {
        geo_sel_plain_text(out, "");
    }
}

const char* MultiPolygonGeometrySelection::measurement_name(uint16_t type) {
    return polygon_name(type);
}

bool MultiPolygonGeometrySelection::is_single_value() {
    return is_area_type(measurement_type);
}

void MultiPolygonGeometrySelection::store_choice() {
    // The choice word is signed while the types are unsigned. choice casts back the other way, so
    // the same 16 bits return.
    geo_choice_word_set(static_cast<int16_t>(measurement_type), GEO_CHOICE_POLYGONS);
}

uint16_t MultiPolygonGeometrySelection::choice() {
    return static_cast<uint16_t>(*geo_choice_word(GEO_CHOICE_POLYGONS));
}

// --- Labels: measurement, expression, text -------------------------------------------------------

void MeasurementGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    // A label that is not a measurement shows just its text, whatever the type. For a measurement
    // the name type gives the label text alone, and other types append the value: the label AB=
    // and the value 5 read AB=5.
    auto* label = dynamic_cast<gannotation*>(object_);
    if (label == nullptr) {
        geo_sel_plain_text(out, "");
        return;
    }
    auto* measurement = dynamic_cast<gmeasurement*>(object_);
    if (measurement == nullptr || type == GEO_TYPE_NAME) {
        geo_sel_plain_text(out, label->get_text());
        return;
    }
    char value[GEO_DISPLAY_TEXT_SIZE];
    measurement->value_text(value, sizeof value);
    // geo_text_join is handed only the character buffer, so out is set up as a whole before the
    // joined text goes in.
    geo_sel_plain_text(out, "");
    geo_text_join(out.text, sizeof out.text, label->get_text(), value);
}

int MeasurementGeometrySelection::add_measurement(GeometryDocument& document, const char* text) {
    if (measurement_type == GEO_TYPE_NAME) {
        if (auto* label = dynamic_cast<gannotation*>(object_)) label->set_text(text);
        return GEO_FIX_DONE;
    }
    return fix_by_relation(document, text);
}

bool MeasurementGeometrySelection::has_measurement(GeometryDocument& document) {
    // A label's name is plain text and cannot be held, so only the other types ask the base class.
    if (measurement_type == GEO_TYPE_NAME) {
        lock = 0;
        return false;
    }
    return FixableGeometrySelection::has_measurement(document);
}

GeoNum ExpressionGeometrySelection::compute_value(uint16_t type) {
    auto* expression = dynamic_cast<gexpression*>(object_);
    if (type != GEO_TYPE_EXPRESSION || expression == nullptr || !defined()) return GEO_ZERO;
    char text[GEO_EVAL_TEXT_LIMIT + 16];
    // The expression first writes itself as text that can be evaluated, using the model, and that
    // text is then computed. An empty text counts as zero and is not passed to the evaluator.
    expression->eval_text(text, sizeof text, model);
    if (text[0] == 0) return GEO_ZERO;
    return geo_num_evaluate(text);
}

// The three types give three different texts: the source for editing, the caption for the name,
// and the stored caption with value for the rest. The last is read as it stands and not recomputed
// here.
void ExpressionGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    auto* expression = dynamic_cast<gexpression*>(object_);
    if (expression == nullptr) {
        geo_sel_plain_text(out, "");
    } else if (type == GEO_TYPE_EXPRESSION) {
        out.code_page = -1;
        expression->source_text(out.text, sizeof out.text);
    } else if (type == GEO_TYPE_NAME) {
        geo_sel_plain_text(out, expression->get_text());
    } else {
        // The expression's value text is its caption followed by its value.
        geo_sel_plain_text(out, expression->value_text);
    }
}

const char* ExpressionGeometrySelection::measurement_name(uint16_t) {
    return kExpressionName;
}

int ExpressionGeometrySelection::add_measurement(GeometryDocument& document, const char* text) {
    auto* expression = dynamic_cast<gexpression*>(object_);
    if (expression == nullptr) return GEO_FIX_NOT_FIXED;
    if (measurement_type == GEO_TYPE_EXPRESSION) {
        const int answer = expression->parse(text != nullptr ? text : "", document);
        // A negative answer means the text was accepted. Zero or more is the offset of the error,
        // so 0 is a failure at the first character and must not be treated as success. The offset
        // goes to a shared variable before the refusal is returned.
        if (answer < 0) return GEO_FIX_DONE;
        geo_input_error_offset = answer;
        return GEO_FIX_REFUSED;
    }
    if (measurement_type == GEO_TYPE_NAME) {
        expression->set_text(text);
        return GEO_FIX_DONE;
    }
    return fix_by_relation(document, text);
}

bool ExpressionGeometrySelection::has_measurement(GeometryDocument& document) {
    if (measurement_type == GEO_TYPE_NAME) {
        lock = 0;
        return false;
    }
    return FixableGeometrySelection::has_measurement(document);
}

// Shows the stored formula behind the prefix, so X^2 reads Y=X^2. Types other than equation and
// formula, and objects that are not functions, give an empty text.
void FunctionGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    geo_sel_plain_text(out, "");
    auto* graph = dynamic_cast<gfunction*>(object_);
    if (graph == nullptr || (type != GEO_TYPE_EQUATION && type != GEO_TYPE_FORMULA)) return;
    const auto* formula = reinterpret_cast<const char*>(graph->expression());
    // A graph without a formula still shows the bare prefix.
    geo_text_join(out.text, sizeof out.text, kFunctionPrefix, formula != nullptr ? formula : "");
}

int FunctionGeometrySelection::add_measurement(GeometryDocument&, const char* text) {
    auto* graph = dynamic_cast<gfunction*>(object_);
    if (graph == nullptr ||
        (measurement_type != GEO_TYPE_EQUATION && measurement_type != GEO_TYPE_FORMULA)) {
        return GEO_FIX_REFUSED;
    }
    // The text is stored as it was passed, and null is stored as an empty expression. No recompute
    // step is run from here.
    graph->set_expression(reinterpret_cast<const uint8_t*>(text != nullptr ? text : ""));
    return GEO_FIX_DONE;
}

bool FunctionGeometrySelection::has_measurement(GeometryDocument& document) {
    return FixableGeometrySelection::has_measurement(document);
}

// The type is ignored: a text label has just its own text to show.
void AnnotationGeometrySelection::value_text(GeoValueText& out, uint16_t) {
    auto* label = dynamic_cast<gannotation*>(object_);
    geo_sel_plain_text(out, label != nullptr ? label->get_text() : "");
}

int AnnotationGeometrySelection::add_measurement(GeometryDocument&, const char* text) {
    if (auto* label = dynamic_cast<gannotation*>(object_)) label->set_text(text);
    lock = 1;
    return GEO_FIX_DONE;
}

bool AnnotationGeometrySelection::has_measurement(GeometryDocument& document) {
    return FixableGeometrySelection::has_measurement(document);
}

// Acts only for the text type with a document present; false leaves the action to the caller. The
// edit is finished before the redraw, so the views are drawn from the finished text.
bool AnnotationGeometrySelection::special_action(GeometryAppState& state) {
    if (measurement_type != GEO_TYPE_TEXT || state.document == nullptr) return false;
    geo_doc_finish_edit(*state.document);
    geo_view_redraw_all(state);
    return true;
}

// Only the name is settled directly on the object; other types need a relation that holds the
// plotted point.
int PointPlotGeometrySelection::add_measurement(GeometryDocument& document, const char* text) {
    if (measurement_type == GEO_TYPE_NAME) return fix_name(*this, object_, text, true);
    return fix_by_relation(document, text);
}

bool PointPlotGeometrySelection::has_measurement(GeometryDocument& document) {
    // As with the other kinds, a name is never reported as held, and asking for it resets the lock
    // that fix_name has set.
    if (measurement_type == GEO_TYPE_NAME) {
        lock = 0;
        return false;
    }
    return FixableGeometrySelection::has_measurement(document);
}

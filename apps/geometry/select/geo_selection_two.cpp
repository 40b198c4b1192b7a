// The two-object kinds: distances, angles, and the tests whether two objects touch, whether a
// point lies on an object, whether two circles are concentric and two segments congruent.
#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/kernel/geo_conic.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/conics.h"
#include "apps/geometry/model/geo_plan.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/transforms.h"
#include "apps/geometry/select/geo_measure_category.h"
#include "apps/geometry/select/geo_selection_kinds.h"
#include "number/number_utils.h"

using namespace geo_ops;

namespace {

constexpr int32_t kMsgDistance = 369;
constexpr int32_t kMsgAngle = 370;
// The error value of an angle that has no direction (a segment of one point).
constexpr uint16_t kNoAngleError = 14;
constexpr int32_t kFullTurnDegrees = 360;

// Any type other than a length gets an empty name, so the tests of touching, lying on and being
// concentric carry no label from here.
const char* distance_name(uint16_t type) {
    return type == GEO_TYPE_LENGTH ? geo_sel_message(kMsgDistance) : "";
}

// The callers ask this before they read circle(), as is_line_record is asked before line(); the
// record is chosen by geometric kind and not by class.
bool is_circle_record(const gobject* o) {
    return o->geom_kind() == GEO_KIND_CIRCLE;
}

// Four kinds share one line record, so a distance to a segment, half line or vector is worked out
// from its line() like that of a full line.
bool is_line_record(const gobject* o) {
    const int32_t k = o->geom_kind();
    return k == GEO_KIND_LINE || k == GEO_KIND_SEGMENT || k == GEO_KIND_HALF_LINE ||
           k == GEO_KIND_VECTOR;
}

// A value of the measurement box: a number, or "Error" for a value that is none.
void value_or_error_text(GeoValueText& out, const GeoNum& value) {
    // The measured value itself can carry an error, as line_angle returns one for a degenerate
    // object; it has to be caught before the number is formatted.
    if (geo_num_note_error(value) != 0) {
        geo_sel_plain_text(out, "Error");
    } else {
        geo_sel_number_text(out, value);
    }
}

// The orientation of a pair of linear objects: the bit the angle relations keep of the pair, so
// that the angle measured is the angle that a fix at that value keeps.
int lines_orientation(const gobject* first, const gobject* second) {
    // Bit 1 of the orientation is the one kept: values 2 and 3 give 1, values 0 and 1 give 0.
    // line_angle flips the sign of its angle when this is 0.
    return (gangle::orientation(first, second) >> 1) & 1;
}

// Whether an object with two end points has them at one place.
bool degenerate(const gobject* o) {
    // Only classes with two end points can be degenerate; a full line answers false at once. Ends
    // that can't be read, or a null end, also answer false, so the caller goes on to measure.
    const int32_t id = o->class_id();
    if (id != GEO_CLASS_SEGMENT && id != GEO_CLASS_VECTOR && id != GEO_CLASS_HALF_LINE) {
        return false;
    }
    gobject* a = nullptr;
    gobject* b = nullptr;
    if (!o->segment_ends(a, b) || a == nullptr || b == nullptr) return false;
    // The length is compared through geo_num_equal and not with a plain ==, so the decision
    // follows the kernel's own idea of equal numbers.
    return geo_num_equal(geo_vec_length(geo_vec_sub(b->point(), a->point())), GEO_ZERO);
}

// The distance relation of a typed value between the two objects (first vertex a); a refused
// value shows its box through the document.
gobject* distance_relation(GeometryModel* document, int* error_flag, const char* text,
                           bool not_negative, gobject* a, gobject* b) {
    // With no text the relation is built for distance 0. With text, a refused value sets the flag
    // to GEO_FIX_REFUSED and yields null, while success clears the flag. The caller takes over the
    // new relation.
    GeoNum v = GEO_ZERO;
    if (text != nullptr && !geo_sel_typed_value(document, text, not_negative, v)) {
        if (error_flag != nullptr) *error_flag = GEO_FIX_REFUSED;
        return nullptr;
    }
    if (error_flag != nullptr) *error_flag = 0;
    return new gdistance(a, b, v);
}

// The text of a kind that measures a distance (type 2) and tests it (the test type): the number,
// the answer, or nothing for another type or an undefined object.
void distance_or_test_text(GeoValueText& out, bool defined, uint16_t type, uint16_t test,
                           const GeoNum& value) {
    // The callers work out the value before this runs, and their compute_value returns zero for an
    // undefined pair. The defined flag keeps that zero from being shown as a distance of 0 or as a
    // passed test.
    if (defined && type == GEO_TYPE_LENGTH) {
        geo_sel_number_text(out, value);
    } else if (defined && type == test) {
        geo_sel_test_text(out, value);
    } else {
        geo_sel_plain_text(out, "");
    }
}

// For relations that carry no typed value: nothing can be refused here, so the flag is cleared and
// the two objects go to the constructor in the order given.
template <typename Relation>
gobject* plain(int* error_flag, gobject* a, gobject* b) {
    if (error_flag != nullptr) *error_flag = 0;
    return new Relation(a, b);
}

// The relation the document holds that is equal to this one, deleted with its dependants.
void release_equal(GeometryDocument& document, gobject* relation) {
    // Takes ownership of the relation passed in, which serves only as a pattern for the search and
    // is deleted at the end. The search has to come first because it compares against that
    // pattern; the caller must not use the pointer afterwards.
    if (relation == nullptr) return;
    if (edge* held = geo_doc_find_equal_relation(document, relation)) {
        geo_doc_delete_object(held, document);
    }
    delete relation;
}

// A point anchored for the next fix unless it is fixed.
void anchor(GeometryDocument& document, gobject* point) {
    // Null is accepted, so the result of common_end can be passed straight in even when the
    // segments share no end.
    if (point != nullptr && (point->style & GEO_STYLE_FIXED) == 0) {
        geo_plan_anchor_moved(document, point);
    }
}

}  // namespace

// --- Point and linear object ---------------------------------------------------------------------

GeoNum PointAndLinearGeometrySelection::compute_value(uint16_t) {
    // The type is ignored: the same distance serves as the length and as the number behind the
    // incidence test, where zero means the point lies on the object.
    if (!both_defined()) return GEO_ZERO;
    const GeoPoint p = first_->point();
    if (is_circle_record(second_)) return geo_point_circle_distance(p, second_->circle());
    // The absolute value drops the sign of the line expression, so both sides of the line give the
    // same distance.
    if (is_line_record(second_)) return abs(geo_line_eval(p, second_->line()));
    return GEO_ZERO;
}

void PointAndLinearGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    distance_or_test_text(out, both_defined(), type, GEO_TYPE_INCIDENCE, compute_value(type));
}

const char* PointAndLinearGeometrySelection::measurement_name(uint16_t type) {
    return distance_name(type);
}

gobject* PointAndLinearGeometrySelection::create_measurement(int* error_flag, const char* text) {
    if (first_ == nullptr || second_ == nullptr) return nullptr;
    if (measurement_type == GEO_TYPE_LENGTH) {
        // The object goes in as first vertex and the point as second, the reverse of the incidence
        // below. This kind asks for a typed value that is not negative.
        return distance_relation(model, error_flag, text, true, second_, first_);
    }
    return plain<gincidence>(error_flag, first_, second_);
}

void PointAndLinearGeometrySelection::remove_measurement(GeometryDocument& document) {
    // A point that defines the object stays on it.
    if (second_ != nullptr && second_->has_defining_point(first_)) {
        // Only the lock flag is cleared. Returning here skips the base class removal, so no
        // relation is deleted.
        lock = 0;
        return;
    }
    FixableGeometrySelection::remove_measurement(document);
}

// Null means the pair can't be animated. All refusals come before release_equal, so a refused
// request leaves the incidence held by the document untouched.
gobject* PointAndLinearGeometrySelection::make_animation(GeometryDocument& document) {
    if (first_ == nullptr || second_ == nullptr) return nullptr;
    const int32_t id = second_->class_id();
    if (id == GEO_CLASS_ARC || id == GEO_CLASS_SEGMENT) {
        gobject* a = nullptr;
        gobject* b = nullptr;
        // A point that is itself an end of the segment or arc gets no animation along it. The
        // comparison is by object, so another point at the same place is still accepted.
        if (second_->segment_ends(a, b) && (first_ == a || first_ == b)) return nullptr;
    } else if (id != GEO_CLASS_BASIC_CIRCLE && id != GEO_CLASS_CIRCLE) {
        // Of the remaining classes only the two circle classes pass; full lines, half lines and
        // vectors end here.
        return nullptr;
    }
    // The animation takes the place of the point's incidence on the object.
    release_equal(document, new gincidence(first_, second_));
    return geo_doc_new_animation(first_, second_);
}

// --- Line and circle, two circles ----------------------------------------------------------------

GeoNum LineAndCircleGeometrySelection::compute_value(uint16_t) {
    if (!both_defined()) return GEO_ZERO;
    // The records are read without a check of their kind, so the pair must be held with the line
    // first and the circle second.
    return geo_line_circle_gap(second_->circle(), first_->line());
}

void LineAndCircleGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    distance_or_test_text(out, both_defined(), type, GEO_TYPE_TANGENCY, compute_value(type));
}

const char* LineAndCircleGeometrySelection::measurement_name(uint16_t type) {
    return distance_name(type);
}

gobject* LineAndCircleGeometrySelection::create_measurement(int* error_flag, const char* text) {
    if (first_ == nullptr || second_ == nullptr) return nullptr;
    if (measurement_type == GEO_TYPE_LENGTH) {
        // Unlike the point and linear object kind, this one passes false for not_negative when it
        // reads the typed distance.
        return distance_relation(model, error_flag, text, false, second_, first_);
    }
    if (measurement_type == GEO_TYPE_TANGENCY) return plain<gtangency>(error_flag, first_, second_);
    return nullptr;
}

GeoNum CircleAndCircleGeometrySelection::compute_value(uint16_t) {
    // The call also sets fold: it is cleared first and set only for two defined circles, so every
    // other outcome leaves 0. Code that reads or saves fold sees the result of the latest call.
    fold = 0;
    if (!both_defined()) return GEO_ZERO;
    const bool c1 = is_circle_record(first_);
    const bool c2 = is_circle_record(second_);
    if (c1 && c2) {
        fold = 1;
        return geo_circle_circle_gap(first_->circle(), second_->circle());
    }
    if (c1 && is_line_record(second_)) {
        // geo_line_circle_gap takes the circle first, so the two mixed cases hand over the objects
        // in opposite order to get the same measure whichever was selected first.
        return geo_line_circle_gap(first_->circle(), second_->line());
    }
    if (c2 && is_line_record(first_)) {
        return geo_line_circle_gap(second_->circle(), first_->line());
    }
    if (is_line_record(first_) && is_line_record(second_)) {
        return geo_line_line_distance(first_->line(), second_->line());
    }
    return GEO_ZERO;
}

void CircleAndCircleGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    // An undefined pair goes through this branch for the concentric type too and comes out blank.
    // The concentric branches below don't call compute_value and so leave fold as it was.
    if (type != GEO_TYPE_CONCENTRIC || !both_defined()) {
        distance_or_test_text(out, both_defined(), type, GEO_TYPE_TANGENCY, compute_value(type));
    } else if (is_circle_record(first_) && is_circle_record(second_)) {
        // Only the centres count: circles of radius 2 and 5 about one point have centre distance
        // 0, and that zero is what the test is given.
        geo_sel_test_text(out, geo_point_distance(geo_circle_centre(first_->circle()),
                                                  geo_circle_centre(second_->circle())));
    } else {
        // A defined pair that isn't two circles is answered with no, not left blank.
        geo_sel_answer_text(out, false);
    }
}

const char* CircleAndCircleGeometrySelection::measurement_name(uint16_t type) {
    return distance_name(type);
}

gobject* CircleAndCircleGeometrySelection::create_measurement(int* error_flag, const char* text) {
    if (first_ == nullptr || second_ == nullptr) return nullptr;
    switch (measurement_type) {
        case GEO_TYPE_LENGTH:
            return distance_relation(model, error_flag, text, true, second_, first_);
        case GEO_TYPE_TANGENCY:
            return plain<gtangency>(error_flag, first_, second_);
        case GEO_TYPE_CONCENTRIC:
            return plain<gconcentric>(error_flag, first_, second_);
        default:
            // An unsupported type returns null without touching the error flag, so the flag says
            // nothing about this case.
            return nullptr;
    }
}

void CircleAndCircleGeometrySelection::write(ZRWriteMCSFile& file) {
    TwoEntityGeometrySelection::write(file);
    // The flag follows the base class data as one 32-bit word of 0 or 1. read takes the same
    // fields in the same order; changing one side alone would shift whatever comes after it in the
    // file.
    file.write_u32(fold != 0 ? 1 : 0);
}

void CircleAndCircleGeometrySelection::read(ZRReadMCSFile& file) {
    TwoEntityGeometrySelection::read(file);
    fold = file.read_u32() != 0 ? 1 : 0;
}

// --- Two lines -----------------------------------------------------------------------------------

GeoNum LineAndLineGeometrySelection::line_angle(uint16_t type) {
    GeoNum theta{};
    // Two coinciding ends give no direction to measure, so an error number is returned before any
    // angle arithmetic and before the unit conversion. value_text shows it as "Error".
    if (degenerate(first_) || degenerate(second_)) {
        (void)number_make_error(kNoAngleError, theta);
        return theta;
    }
    theta = geo_line_angle(first_->line(), second_->line());
    // The sign follows the orientation bit, then the two loops add or take off half turns. For
    // example 30 degrees with bit 0 becomes -30 and then 150.
    if (lines_orientation(first_, second_) == 0) theta = -theta;
    while (geo_num_is_negative(theta)) theta = theta + GEO_PI;
    while (theta > GEO_PI) theta = theta - GEO_PI;
    // The loop above stops at a half turn and doesn't remove it, so an angle equal to pi within
    // the kernel's comparison is folded to 0. Parallel lines thus read 0 and not 180 degrees.
    if (geo_num_equal(theta - GEO_PI, GEO_ZERO)) theta = GEO_ZERO;
    if (fold != 0) {
        // Folding keeps the angle at or below a right angle and records in supplement whether it
        // was turned over: 150 degrees gives supplement 1 and 30 degrees. create_measurement uses
        // that record to turn a typed value back. With fold off, supplement keeps its earlier
        // value.
        supplement = theta > GEO_HALF_PI ? 1 : 0;
        if (supplement != 0) theta = GEO_PI - theta;
    }
    // Taken after the fold, so it is the supplement of the folded angle: 30 degrees becomes 150.
    if (type == GEO_TYPE_SUPPLEMENT) theta = GEO_PI - theta;
    // Everything above is in radians; the conversion to the model's angle unit has to be the last
    // step.
    return geo_sel_to_angle_unit(model, theta);
}

GeoNum LineAndLineGeometrySelection::compute_value(uint16_t type) {
    if (!both_defined()) return GEO_ZERO;
    if (type == GEO_TYPE_LENGTH) {
        return abs(geo_line_line_distance(first_->line(), second_->line()));
    }
    if (type == GEO_TYPE_ANGLE || type == GEO_TYPE_SUPPLEMENT) return line_angle(type);
    return GEO_ZERO;
}

void LineAndLineGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    if (both_defined() &&
        (type == GEO_TYPE_LENGTH || type == GEO_TYPE_ANGLE || type == GEO_TYPE_SUPPLEMENT)) {
        // Going through value_or_error_text matters for the angles, since line_angle can return an
        // error number.
        value_or_error_text(out, compute_value(type));
    } else {
        geo_sel_plain_text(out, "");
    }
}

const char* LineAndLineGeometrySelection::measurement_name(uint16_t type) {
    if (type == GEO_TYPE_ANGLE || type == GEO_TYPE_SUPPLEMENT) return geo_sel_message(kMsgAngle);
    return distance_name(type);
}

// These are the same three types for which value_text writes a number.
bool LineAndLineGeometrySelection::is_single_value() {
    return measurement_type == GEO_TYPE_LENGTH || measurement_type == GEO_TYPE_ANGLE ||
           measurement_type == GEO_TYPE_SUPPLEMENT;
}

gobject* LineAndLineGeometrySelection::create_measurement(int* error_flag, const char* text) {
    if (first_ == nullptr || second_ == nullptr) return nullptr;
    if (measurement_type == GEO_TYPE_LENGTH) {
        // Lines through one point are at distance 0 already.
        if (geo_find_common_point(first_, second_) != nullptr) {
            // Null with the flag at 0 means there is nothing to add; a refused value also returns
            // null but sets GEO_FIX_REFUSED.
            if (error_flag != nullptr) *error_flag = 0;
            return nullptr;
        }
        return distance_relation(model, error_flag, text, false, second_, first_);
    }
    if (measurement_type != GEO_TYPE_ANGLE && measurement_type != GEO_TYPE_SUPPLEMENT) {
        return nullptr;
    }
    GeoNum v = GEO_ZERO;
    // Without text the relation is made with angle 0, and the range check, the reduction and the
    // flip are all skipped.
    if (text != nullptr) {
        if (!geo_sel_evaluate(model, text, v)) {
            if (error_flag != nullptr) *error_flag = GEO_FIX_REFUSED;
            return nullptr;
        }
        const GeoNum full = num(kFullTurnDegrees);
        // The limit applies to the number as typed, before the unit conversion. Either sign is
        // accepted and 360 itself passes.
        if (abs(v) > full) {
            geo_sel_show_error(model, CALC_ERR_DOMAIN);
            if (error_flag != nullptr) *error_flag = GEO_FIX_REFUSED;
            return nullptr;
        }
        // A full turn is the same as no turn; setting it to 0 here avoids depending on how the
        // reduction below rounds at its limits.
        if (geo_num_equal(abs(v), full)) v = GEO_ZERO;
        // After conversion the loops bring the value into -pi to pi by half turns, which leave the
        // angle between two lines unchanged: 270 degrees becomes 90, and -270 becomes -90.
        v = geo_sel_from_angle_unit(model, v);
        while (v > GEO_PI) v = v - GEO_PI;
        while (v < -GEO_PI) v = v + GEO_PI;
        // Undoes what line_angle did for display, relying on the supplement flag of the last
        // folded measurement. If 150 degrees was shown as 30, a typed 40 is stored as 140. For the
        // supplement type it is the reverse: with the flag at 0, 30 was shown as 150, so a typed
        // 150 is stored as 30.
        const bool flip = measurement_type == GEO_TYPE_ANGLE ? supplement != 0 : supplement == 0;
        if (flip) v = GEO_PI - v;
    }
    if (error_flag != nullptr) *error_flag = 0;
    return new gangle(first_, second_, v);
}

void LineAndLineGeometrySelection::write(ZRWriteMCSFile& file) {
    TwoEntityGeometrySelection::write(file);
    // Two words follow the base data, fold and then supplement, and read depends on that order.
    file.write_u32(fold != 0 ? 1 : 0);
    file.write_u32(supplement != 0 ? 1 : 0);
}

void LineAndLineGeometrySelection::read(ZRReadMCSFile& file) {
    TwoEntityGeometrySelection::read(file);
    fold = file.read_u32() != 0 ? 1 : 0;
    supplement = file.read_u32() != 0 ? 1 : 0;
}

// --- Two segments --------------------------------------------------------------------------------

gobject* SegmentAndSegmentGeometrySelection::common_end(gobject** far_first,
                                                        gobject** far_second) const {
    gobject* a = nullptr;
    gobject* b = nullptr;
    gobject* c = nullptr;
    gobject* d = nullptr;
    // Ends are matched by object identity, so two separate points at one place are not a common
    // end. The out pointers are written only on success, which is why callers start them at null.
    if (first_ == nullptr || second_ == nullptr || !first_->segment_ends(a, b) ||
        !second_->segment_ends(c, d)) {
        return nullptr;
    }
    gobject* s = nullptr;
    if (a != nullptr && (a == c || a == d)) {
        s = a;
    } else if (b != nullptr && (b == c || b == d)) {
        s = b;
    }
    if (s == nullptr) return nullptr;
    // The far ends are the ones opposite the shared point: for segments AB and CA the result is A,
    // with B and C as far ends. If both ends are shared, the first segment's first end is taken.
    if (far_first != nullptr) *far_first = s == a ? b : a;
    if (far_second != nullptr) *far_second = s == c ? d : c;
    return s;
}

GeoNum SegmentAndSegmentGeometrySelection::compute_value(uint16_t type) {
    gobject* e1 = nullptr;
    gobject* e2 = nullptr;
    gobject* s = common_end(&e1, &e2);
    // Without a usable corner, or for a type that isn't an angle, the pair is measured like two
    // lines.
    if (s == nullptr || e1 == nullptr || e2 == nullptr || !both_defined() ||
        (type != GEO_TYPE_ANGLE && type != GEO_TYPE_SUPPLEMENT)) {
        return LineAndLineGeometrySelection::compute_value(type);
    }
    // The angle at the common end as drawn: f and its supplement told apart by the legs.
    const uint8_t kept_fold = fold;
    // With fold off, line_angle returns the unfolded angle and leaves supplement alone. The old
    // value is put back right after the call, so the saved state of the selection doesn't change.
    fold = 0;
    const GeoNum f = line_angle(GEO_TYPE_ANGLE);
    fold = kept_fold;
    // An error number must not reach the comparisons below; it is handed back as it is.
    if (geo_num_note_error(f) != 0) return f;
    // Both vectors run from a far end towards the corner. Reversing both legs leaves the angle
    // between them the same, so their dot product has the sign of the drawn corner's cosine.
    const GeoPoint u = geo_vec_sub(s->point(), e1->point());
    const GeoPoint v = geo_vec_sub(s->point(), e2->point());
    // f is already in the model's angle unit, so the right angle and the half turn are converted
    // too before they are compared with it.
    const GeoNum half = geo_sel_to_angle_unit(model, GEO_HALF_PI);
    const GeoNum whole = geo_sel_to_angle_unit(model, GEO_PI);
    const bool obtuse = geo_num_is_negative(geo_vec_dot(u, v));
    // f is known only up to its supplement, and the dot product tells which of the two was drawn.
    // For a drawn 120 degrees and f at 60, the corner is obtuse but f is below 90, so the drawn
    // angle is the supplement.
    const bool take_supplement = obtuse ? f < half : f > half;
    const bool is_angle = type == GEO_TYPE_ANGLE;
    // One comparison covers both types. With f at 60 for a drawn 120, the angle type gives 180 -
    // 60 = 120 and the supplement type gives 60; with f already at 120, the angle type gives 120
    // and the supplement type 60.
    return take_supplement == is_angle ? whole - f : f;
}

void SegmentAndSegmentGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    if (type != GEO_TYPE_CONGRUENCE) {
        LineAndLineGeometrySelection::value_text(out, type);
        return;
    }
    gobject* a = nullptr;
    gobject* b = nullptr;
    gobject* c = nullptr;
    gobject* d = nullptr;
    if (!both_defined() || !first_->segment_ends(a, b) || !second_->segment_ends(c, d)) {
        geo_sel_plain_text(out, "");
        return;
    }
    // The test gets the difference of the two lengths, so zero means congruent; where the segments
    // lie plays no part.
    geo_sel_test_text(out, geo_point_distance(a->point(), b->point()) -
                               geo_point_distance(c->point(), d->point()));
}

int SegmentAndSegmentGeometrySelection::add_measurement(GeometryDocument& document,
                                                        const char* text) {
    if (first_ == nullptr || second_ == nullptr) return GEO_FIX_NOT_FIXED;
    if (measurement_type == GEO_TYPE_CONGRUENCE) {
        gobject* mark = geo_doc_add_congruence(first_, second_, document);
        if (mark == nullptr) return GEO_FIX_NOT_FIXED;
        // The mark is added on trial: if the recompute step returns anything but 0, it is deleted
        // again and the fix is reported as not made.
        if (geo_doc_recompute_step(document) == 0) return GEO_FIX_DONE;
        geo_doc_delete_object(mark, document);
        return GEO_FIX_NOT_FIXED;
    }
    if (measurement_type != GEO_TYPE_ANGLE && measurement_type != GEO_TYPE_SUPPLEMENT) {
        return fix_by_relation(document, text);
    }
    gobject* e1 = nullptr;
    gobject* e2 = nullptr;
    gobject* s = common_end(&e1, &e2);
    // The common end is anchored before the fix. For segments without one, s is null and this does
    // nothing.
    anchor(document, s);
    const int result = fix_by_relation(document, text);
    // The second attempt needs a fix that succeeded and a full corner; in any other case the first
    // result stands.
    if (result != GEO_FIX_DONE || s == nullptr || e1 == nullptr || e2 == nullptr) return result;
    if (e1->is_defined() && e2->is_defined()) return GEO_FIX_DONE;
    // A far end was lost: the fix is made again with the figure anchored at the end that stayed.
    gobject* kept = e1->is_defined() ? e1 : e2;
    // If both far ends were lost, kept is the second segment's end and other the first's.
    gobject* other = kept == e1 ? e2 : e1;
    // The first fix has to be undone before the anchors are set again, so that the second attempt
    // starts from the figure as it was and not from the one with a lost point.
    geo_doc_undo(document);
    geo_doc_finish_edit(document);
    anchor(document, kept);
    anchor(document, other);
    anchor(document, s);
    // There is no third attempt; this result is returned whether or not the far ends stay defined.
    return fix_by_relation(document, text);
}

void SegmentAndSegmentGeometrySelection::remove_measurement(GeometryDocument& document) {
    if (measurement_type != GEO_TYPE_CONGRUENCE) {
        FixableGeometrySelection::remove_measurement(document);
        return;
    }
    // A congruence is held as a mark object and not as a relation, so it is looked up and deleted
    // here instead of in the base class. With no mark in the model nothing happens.
    if (gobject* mark = geo_doc_find_congruence(document.model, first_, second_)) {
        geo_doc_delete_object(mark, document);
    }
}

bool SegmentAndSegmentGeometrySelection::has_measurement(GeometryDocument& document) {
    if (measurement_type != GEO_TYPE_CONGRUENCE) {
        return FixableGeometrySelection::has_measurement(document);
    }
    const bool held = geo_doc_find_congruence(document.model, first_, second_) != nullptr;
    // The query also brings lock in line with the document, set while a mark is held and cleared
    // otherwise.
    lock = held ? 1 : 0;
    return held;
}

// --- Two points ----------------------------------------------------------------------------------

gobject* PointAndPointGeometrySelection::transform() const {
    // Finds the transform that links the two points by walking the relations of the first point
    // only, so a link recorded solely with the second point isn't found.
    if (first_ == nullptr || second_ == nullptr || first_->relations == nullptr) return nullptr;
    const sorted_by_ce_type_gob_list* list = first_->relations;
    for (gobject* r = list->first(); r != nullptr; r = list->next(r)) {
        if (r->class_id() != GEO_CLASS_IMAGE) continue;
        const auto* image = static_cast<const gimage*>(r);
        // An image relation matches when its partner's second object is the second point; its own
        // first object is then the transform. It comes back as a plain object, and callers check
        // its class before using it.
        if (image->partner != nullptr && image->partner->second == second_) return image->first;
    }
    return nullptr;
}

GeoNum PointAndPointGeometrySelection::compute_value(uint16_t) {
    if (!both_defined()) return GEO_ZERO;
    return geo_point_distance(first_->point(), second_->point());
}

void PointAndPointGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    // Blank text is written first so that each early return below leaves an empty value.
    geo_sel_plain_text(out, "");
    if (!both_defined()) return;
    if (type == GEO_TYPE_LENGTH) {
        geo_sel_number_text(out, compute_value(type));
        return;
    }
    auto* t = dynamic_cast<gcentral_transform*>(transform());
    // A dynamic_cast of null gives null, so this covers both a pair with no transform and one
    // whose transform isn't a central one.
    if (t == nullptr) return;
    if (type == GEO_TYPE_ROTATION_ANGLE) {
        // A rotation keeps its parameter in radians and is converted for display; a dilation
        // factor has no unit and is shown as stored.
        geo_sel_number_text(out, geo_sel_to_angle_unit(model, t->parameter));
    } else if (type == GEO_TYPE_DILATION_FACTOR) {
        geo_sel_number_text(out, t->parameter);
    }
}

const char* PointAndPointGeometrySelection::measurement_name(uint16_t type) {
    return distance_name(type);
}

gobject* PointAndPointGeometrySelection::create_measurement(int* error_flag, const char* text) {
    if (first_ == nullptr || second_ == nullptr || measurement_type != GEO_TYPE_LENGTH) {
        return nullptr;
    }
    return distance_relation(model, error_flag, text, false, second_, first_);
}

int PointAndPointGeometrySelection::add_measurement(GeometryDocument& document, const char* text) {
    const uint16_t type = measurement_type;
    // The other types are fixed by a relation. A rotation angle or dilation factor is instead
    // written straight into the transform that links the points.
    if (type != GEO_TYPE_ROTATION_ANGLE && type != GEO_TYPE_DILATION_FACTOR) {
        return fix_by_relation(document, text);
    }
    GeoNum v{};
    if (!geo_sel_evaluate(model, text, v)) return GEO_FIX_REFUSED;
    if (type == GEO_TYPE_ROTATION_ANGLE) {
        if (abs(v) > num(kFullTurnDegrees)) {
            geo_sel_show_error(model, CALC_ERR_DOMAIN);
            return GEO_FIX_REFUSED;
        }
        v = geo_sel_from_angle_unit(model, v);
    } else {
        const GeoNum least = geo_num_evaluate("0.1");
        const GeoNum most = geo_num_evaluate("10");
        // The limits apply to the magnitude, so -2 is accepted while 0.05, 0 and 12 are refused.
        if (abs(v) < least || abs(v) > most) {
            geo_sel_show_error(model, CALC_ERR_DOMAIN);
            return GEO_FIX_REFUSED;
        }
    }
    // This runs after the conversion, so for a rotation the value checked is in radians.
    if (!value_in_range(v)) return GEO_FIX_REFUSED;
    auto* t = dynamic_cast<gcentral_transform*>(transform());
    if (t == nullptr) return GEO_FIX_NOT_FIXED;
    // The parameter is set first, then the transform recomputed, then the plan marked as modified
    // and the document step run, so that step works with the new transform.
    t->parameter = v;
    t->recompute();
    document.model.plan.modified = 1;
    (void)geo_doc_recompute_step(document);
    return GEO_FIX_DONE;
}

bool PointAndPointGeometrySelection::special_action(GeometryAppState& state) {
    // False tells the caller that this type has no special action here.
    if (measurement_type != GEO_TYPE_TRANSFORM_REFRESH) return false;
    gobject* t = transform();
    GeometryDocument* document = state.document;
    if (t != nullptr && t->class_id() == GEO_CLASS_TRANSFORM && document != nullptr) {
        auto* plain_transform = static_cast<gtransform*>(t);
        // The transform record is copied before the commit and written back after it, so the
        // values from before the commit are the ones that stay. The flags then mark the transform
        // as defined and computed.
        const GeoTransform record = plain_transform->current;
        geo_doc_commit(*document);
        plain_transform->current = record;
        t->flags2 |= GEO_FLAG2_DEFINED;
        t->flags |= GEO_FLAG_COMPUTED;
        document->model.plan.modified = 1;
        (void)geo_doc_recompute_step(*document);
        geo_view_redraw_all(state);
    }
    // The refresh is a one-time action: the selection goes back to the length even when there was
    // no transform to refresh.
    select_measurement(GEO_TYPE_LENGTH);
    geo_measure_category_update(state);
    return true;
}

// --- Point and curve, line and conic -------------------------------------------------------------

void PointAndCurveGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    geo_sel_plain_text(out, "");
    if (type != GEO_TYPE_INCIDENCE || !both_defined()) return;
    // While the point is locked to the curve the answer is yes without measuring, so rounding in
    // the nearest point can't turn it into a no.
    if (lock != 0) {
        geo_sel_answer_text(out, true);
        return;
    }
    const GeoPoint p = first_->point();
    GeoPoint nearest = p;
    if (const auto* graph = dynamic_cast<const ggraph*>(second_)) {
        graph->project_point(nearest, p);
    } else if (const auto* ellipse = dynamic_cast<const gellipse*>(second_)) {
        nearest = ellipse->foot_point(p);
    }
    geo_sel_test_text(out, geo_point_distance(p, nearest));
}

gobject* PointAndCurveGeometrySelection::create_measurement(int* error_flag, const char*) {
    if (first_ == nullptr || second_ == nullptr) return nullptr;
    if (error_flag != nullptr) *error_flag = 0;
    // make_animation builds its search pattern with this same placement mode, so the two must stay
    // alike for the equal relation to be found.
    return new gon_curve(first_, second_, GEO_ON_CURVE_NEAREST);
}

void PointAndCurveGeometrySelection::remove_measurement(GeometryDocument& document) {
    // The touching point of a tangent of the curve, and a point that defines it, stay on it.
    if (second_ != nullptr &&
        (geo_is_tangent_at(first_, second_) || second_->has_defining_point(first_))) {
        // As with linear objects, only the flag is cleared and the base class removal is skipped.
        lock = 0;
        return;
    }
    FixableGeometrySelection::remove_measurement(document);
}

gobject* PointAndCurveGeometrySelection::make_animation(GeometryDocument& document) {
    if (first_ == nullptr || second_ == nullptr) return nullptr;
    const int32_t id = second_->class_id();
    // A plot of separate points is refused before release_equal, so its relation with the point is
    // kept.
    if (id == GEO_CLASS_POINT_PLOT) return nullptr;
    release_equal(document, new gon_curve(first_, second_, GEO_ON_CURVE_NEAREST));
    if (id == GEO_CLASS_FUNCTION) {
        auto* graph = static_cast<gfunction*>(second_);
        if (graph->renderer == nullptr) return nullptr;
        const GeoInterval range = graph->renderer->x_range();
        // A function graph takes its range from the renderer: for x from -10 to 10 the arguments
        // are -10, -10 and 10. Other curves go through geo_doc_new_animation.
        return new ganimation(first_, second_, range.lo, range.lo, range.hi);
    }
    return geo_doc_new_animation(first_, second_);
}

void LineAndConicGeometrySelection::value_text(GeoValueText& out, uint16_t type) {
    geo_sel_plain_text(out, "");
    if (type != GEO_TYPE_TANGENCY || !both_defined()) return;
    GeoConic* conic = second_->conic_record();
    // Without a conic record the value stays blank, which is different from the answer no.
    if (conic == nullptr) return;
    // Tangency is decided directly by the conic routine, so this is a yes or no answer and not a
    // distance tested against zero.
    geo_sel_answer_text(out, geo_conic_line_tangent(*conic, first_->line()) != 0);
}

gobject* LineAndConicGeometrySelection::create_measurement(int* error_flag, const char*) {
    if (first_ == nullptr || second_ == nullptr || measurement_type != GEO_TYPE_TANGENCY) {
        return nullptr;
    }
    return plain<gellipse_tangency>(error_flag, first_, second_);
}

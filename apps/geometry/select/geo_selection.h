// What a selection can do beyond measuring: fix the measured value in the document (build the
// relation that keeps it, or change the object), release and query that fix, make the relation
// that animates a point along the selected object, and the one-key actions of some kinds. The
// model's GeometrySelection measures; FixableGeometrySelection, its derived base here, is the base
// of every selection kind of the application (the kinds are in geo_selection_kinds.h).
//
// Fixing in the base: the kind's create_measurement makes the relation; an equal relation that
// the document already holds is kept instead; otherwise the relation is added and the document
// recomputed, and a relation the figure cannot satisfy is deleted again. The lock flag is the
// cached answer whether the document holds the fixing relation.
//
// Angles are in the angle unit of the selection's model (the document it measures), and boxes
// (a refused typed value, an evaluation error) are shown through that document: the
// application's document shows them. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/kernel/geo_records.h"
#include "apps/geometry/model/selection.h"

class GeometryDocument;
struct GeometryAppState;

// Measurement types (the model names 4, 7 and 12 itself).
enum GeoMeasureType : uint16_t {
    GEO_TYPE_NONE = 0,
    GEO_TYPE_COORDINATES = 1,
    GEO_TYPE_LENGTH = 2,  // also the distance of two objects
    GEO_TYPE_DIRECTION = 3,
    GEO_TYPE_SLOPE = 5,
    GEO_TYPE_RADIUS = 6,
    GEO_TYPE_CIRCUMFERENCE = 8,  // also a perimeter
    GEO_TYPE_TANGENCY = 9,
    GEO_TYPE_INCIDENCE = 10,
    GEO_TYPE_CONCENTRIC = 11,
    GEO_TYPE_CONGRUENCE = 13,
    GEO_TYPE_TRANSFORM_REFRESH = 14,
    GEO_TYPE_ROTATION_ANGLE = 15,
    GEO_TYPE_DILATION_FACTOR = 16,
    GEO_TYPE_FORMULA = 17,
    GEO_TYPE_SUPPLEMENT = 22,
    GEO_TYPE_TEXT = 23,
    GEO_TYPE_EXPRESSION = 24,
    GEO_TYPE_NAME = 25,
    GEO_TYPE_PERIMETER = 27,
};

// Selection kinds (the model names 2, 12, 16 and 17 itself).
enum GeoSelectionKind : int32_t {
    GEO_SELECTION_NONE = 0,
    GEO_SELECTION_SEGMENT = 1,
    GEO_SELECTION_LINE = 3,
    GEO_SELECTION_CIRCLE = 4,
    GEO_SELECTION_ELLIPSE = 5,
    GEO_SELECTION_POLYGON = 6,
    GEO_SELECTION_POINT = 7,
    GEO_SELECTION_FUNCTION = 8,
    GEO_SELECTION_POINT_AND_LINEAR = 13,
    GEO_SELECTION_LINE_AND_CIRCLE = 14,
    GEO_SELECTION_CIRCLE_AND_CIRCLE = 15,
    GEO_SELECTION_POINT_AND_POINT = 18,
    GEO_SELECTION_POINT_AND_CURVE = 19,
    GEO_SELECTION_POLYGONS = 21,
    GEO_SELECTION_MEASUREMENT = 22,
    GEO_SELECTION_EXPRESSION = 23,
    GEO_SELECTION_ANNOTATION = 24,
    GEO_SELECTION_LINE_AND_CONIC = 25,
};

// Answers of add_measurement.
constexpr int GEO_FIX_DONE = 0;
constexpr int GEO_FIX_REFUSED = 1;  // the typed text was refused (its box shown)
constexpr int GEO_FIX_NOT_FIXED = 2;

class FixableGeometrySelection : public GeometrySelection {
  public:
    // The relation that fixes the current type at the typed value (or, without a text, the
    // relation to look for). error_flag (may be null) becomes 1 when the text is refused and 0
    // when a relation is made; a kind that makes none for the type leaves it.
    virtual gobject* create_measurement(int* error_flag, const char* text);
    // Fixes the current type's value at the typed text: GEO_FIX_DONE, GEO_FIX_REFUSED (the
    // caller places the input cursor at geo_input_error_offset) or GEO_FIX_NOT_FIXED.
    virtual int add_measurement(GeometryDocument& document, const char* text);
    // The fix of the current type released; the lock flag 0.
    virtual void remove_measurement(GeometryDocument& document);
    // Whether the document holds the fix of the current type; the lock flag takes the answer.
    virtual bool has_measurement(GeometryDocument& document);
    // A new animation relation that runs the selected point along the selected object, or null.
    virtual gobject* make_animation(GeometryDocument&) { return nullptr; }
    // The one-key action of the current type; false when the type has none.
    virtual bool special_action(GeometryAppState&) { return false; }

  protected:
    // The base fix: the relation of create_measurement kept, added or taken back.
    int fix_by_relation(GeometryDocument& document, const char* text);
};

// The selection as one that can be fixed (null for none, or for a selection of another origin).
FixableGeometrySelection* geo_fixable(GeometrySelection* selection);

// --- What the kinds share ------------------------------------------------------------------------

// The measurement-box text of a number, code page -1.
void geo_sel_number_text(GeoValueText& out, const GeoNum& value);
// "Yes" (below 1e-5 in absolute value) or "No" in the current language, with its code page.
void geo_sel_test_text(GeoValueText& out, const GeoNum& tested);
void geo_sel_answer_text(GeoValueText& out, bool yes);
// A text of the selections (code page -1), cut to the record.
void geo_sel_plain_text(GeoValueText& out, const char* text);
// The document's angle unit (0 degrees, 1 radians; degrees without a document).
int geo_sel_angle_unit(const GeometryModel* document);
// Radians into the document's angle unit, and a typed angle back into radians.
GeoNum geo_sel_to_angle_unit(const GeometryModel* document, const GeoNum& radians);
GeoNum geo_sel_from_angle_unit(const GeometryModel* document, const GeoNum& angle);
// Shows the box of an error code through the document (none without a document).
void geo_sel_show_error(GeometryModel* document, int32_t code);
// The value of a typed text: false with the evaluation's box shown when it gives an error.
bool geo_sel_evaluate(GeometryModel* document, const char* text, GeoNum& out);
// A typed number in the display range: false with its box shown (the evaluation's, or message
// 16 outside the range or, with not_negative, below 0).
bool geo_sel_typed_value(GeometryModel* document, const char* text, bool not_negative, GeoNum& out);
// Two numbers separated by the first ",": GEO_FIX_DONE, or GEO_FIX_REFUSED with the box shown
// (error 2 without a comma) and geo_input_error_offset at the failure.
int geo_sel_typed_pair(GeometryModel* document, const char* text, GeoNum& x, GeoNum& y);
// Stores the typed text as the object's name; with show_name the name is shown too.
void geo_sel_set_name(gobject* object, const char* text, bool show_name);
// The object's name text (empty when it has none).
void geo_sel_name_text(GeoValueText& out, const gobject* object);
// The texts of measurement names (Geometry messages).
const char* geo_sel_message(int32_t number);

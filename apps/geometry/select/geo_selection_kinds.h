// The selection kinds: what the selected objects are, seen as something that can be measured and
// fixed. One-object kinds (a segment, vector, line or ray, circle or arc, ellipse or conic,
// polygon, point, function graph, point plot, measurement, expression, text), two-object kinds (a
// point and a linear object or a circle, a line and a circle, two circles, two lines, two
// segments, two points, a point and a curve, a line and a conic), all polygons of the figure, and
// the catch-all of sets nothing can be measured on.
//
// Each kind but the catch-all remembers the last measurement type chosen for it in a
// process-wide word (the remembered choices, geo_choice_word), which the next selection of the
// kind starts with; the application sets them to their defaults when it starts and after New,
// Open and Clear All. The function graph's and the line-and-conic choices are never reset.
//
// A selection names its objects (never owns them), except a polygon found from the selected sides
// or points, which no document holds: the polygon selection owns that polygon until the document
// takes it (release_polygon). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/select/geo_selection.h"

class gpolygon;
class ZRList;

// --- Remembered choices --------------------------------------------------------------------------

enum GeoChoiceIndex : int32_t {
    GEO_CHOICE_SEGMENT = 0,
    GEO_CHOICE_POINT = 1,
    GEO_CHOICE_LINE = 2,
    GEO_CHOICE_CIRCLE = 3,
    GEO_CHOICE_ELLIPSE = 4,
    GEO_CHOICE_MEASUREMENT = 5,
    GEO_CHOICE_EXPRESSION = 6,
    GEO_CHOICE_ANNOTATION = 7,
    GEO_CHOICE_POLYGON = 8,
    GEO_CHOICE_POINT_PLOT = 9,
    GEO_CHOICE_LINE_AND_CIRCLE = 10,
    GEO_CHOICE_POINT_AND_LINEAR = 11,
    GEO_CHOICE_CIRCLE_AND_CIRCLE = 12,
    GEO_CHOICE_LINE_AND_LINE = 13,
    GEO_CHOICE_SEGMENT_AND_SEGMENT = 14,
    GEO_CHOICE_POINT_AND_POINT = 15,
    GEO_CHOICE_POINT_AND_CURVE = 16,
    GEO_CHOICE_POLYGONS = 17,
    GEO_CHOICE_VECTOR = 18,
    GEO_CHOICE_COUNT = 19,
};

// Word n of the remembered choices (null beyond the last).
int16_t* geo_choice_word(int32_t index);
void geo_choice_word_set(int16_t value, int32_t index);
// Every word to its default (segment 2, point 1, line 4, circle 6, ...).
void geo_choice_defaults();
// The two choices the application never resets.
int16_t* geo_function_choice_word();
int16_t* geo_line_conic_choice_word();

// --- The catch-all and the bases -----------------------------------------------------------------

// A set of objects nothing can be measured on (kind 0): the figure list, nothing remembered.
class MultipleEntityGeometrySelection : public FixableGeometrySelection {
  public:
    explicit MultipleEntityGeometrySelection(ZRList* figures = nullptr) : list(figures) {}
    ZRList* list;
};

// One measured object, the kind's remembered choice.
class SingleEntityGeometrySelection : public FixableGeometrySelection {
  public:
    SingleEntityGeometrySelection(gobject* measured, int16_t* choice_word)
        : object_(measured), word_(choice_word) {}
    void store_choice() override { *word_ = static_cast<int16_t>(measurement_type); }
    uint16_t choice() override { return static_cast<uint16_t>(*word_); }
    gobject* object(int index) override { return index == 0 ? object_ : nullptr; }
    bool object_marked() override;
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;

  protected:
    bool defined() const { return object_ != nullptr && object_->is_defined(); }
    gobject* object_;
    int16_t* word_;
};

// Two measured objects in the selector's order, the kind's remembered choice.
class TwoEntityGeometrySelection : public FixableGeometrySelection {
  public:
    TwoEntityGeometrySelection(gobject* a, gobject* b, int16_t* choice_word)
        : first_(a), second_(b), word_(choice_word) {}
    void store_choice() override { *word_ = static_cast<int16_t>(measurement_type); }
    uint16_t choice() override { return static_cast<uint16_t>(*word_); }
    gobject* object(int index) override;
    bool object_marked() override;
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;

  protected:
    bool both_defined() const;
    gobject* first_;
    gobject* second_;
    int16_t* word_;
};

// --- One object ----------------------------------------------------------------------------------

class PointGeometrySelection : public SingleEntityGeometrySelection {
  public:
    explicit PointGeometrySelection(gobject* point = nullptr)
        : SingleEntityGeometrySelection(point, geo_choice_word(GEO_CHOICE_POINT)) {}
    void value_text(GeoValueText& out, uint16_t type) override;
    GeoPoint anchor_point(uint16_t) override;
    bool is_pair_value() override { return measurement_type != GEO_TYPE_NAME; }
    int add_measurement(GeometryDocument& document, const char* text) override;
    void remove_measurement(GeometryDocument& document) override;
    bool has_measurement(GeometryDocument& document) override;
    int32_t kind() const override { return GEO_SELECTION_POINT; }
    void display_text(char* out, size_t size) override;
};

// A line or ray.
class LineGeometrySelection : public SingleEntityGeometrySelection {
  public:
    explicit LineGeometrySelection(gobject* line = nullptr)
        : LineGeometrySelection(line, geo_choice_word(GEO_CHOICE_LINE)) {}
    GeoNum compute_value(uint16_t type) override;
    void value_text(GeoValueText& out, uint16_t type) override;
    const char* measurement_name(uint16_t type) override;
    bool is_single_value() override;
    gobject* create_measurement(int* error_flag, const char* text) override;
    int add_measurement(GeometryDocument& document, const char* text) override;
    void remove_measurement(GeometryDocument& document) override;
    bool has_measurement(GeometryDocument& document) override;
    int32_t kind() const override { return GEO_SELECTION_LINE; }

  protected:
    LineGeometrySelection(gobject* line, int16_t* word)
        : SingleEntityGeometrySelection(line, word) {}
    // The direction (b, -a) made unit; its angle and slope.
    GeoPoint unit_direction() const;
    GeoNum slope() const;
    void slope_text(GeoValueText& out) const;
    // The direction relation of a typed angle (type 3) or slope (type 5).
    gobject* direction_relation(int* error_flag, const char* text, uint16_t type);
    // The line's own types: 4 not fixable, 25 the name (shown, for the line-like kinds).
    bool fix_own_type(const char* text, int& result);
};

class SegmentGeometrySelection : public LineGeometrySelection {
  public:
    explicit SegmentGeometrySelection(gobject* segment = nullptr)
        : SegmentGeometrySelection(segment, geo_choice_word(GEO_CHOICE_SEGMENT)) {}
    GeoNum compute_value(uint16_t type) override;
    void value_text(GeoValueText& out, uint16_t type) override;
    const char* measurement_name(uint16_t type) override;
    bool is_single_value() override;
    gobject* create_measurement(int* error_flag, const char* text) override;
    int32_t kind() const override { return GEO_SELECTION_SEGMENT; }

  protected:
    SegmentGeometrySelection(gobject* segment, int16_t* word)
        : LineGeometrySelection(segment, word) {}
    // The two end point objects (false when they cannot be had).
    bool ends(gobject*& p, gobject*& q) const;
};

class VectorGeometrySelection : public SegmentGeometrySelection {
  public:
    explicit VectorGeometrySelection(gobject* vector = nullptr)
        : SegmentGeometrySelection(vector, geo_choice_word(GEO_CHOICE_VECTOR)) {}
    void value_text(GeoValueText& out, uint16_t type) override;
    GeoPoint anchor_point(uint16_t) override;
    bool is_pair_value() override { return measurement_type == GEO_TYPE_EQUATION; }
    gobject* create_measurement(int* error_flag, const char* text) override;
    int add_measurement(GeometryDocument& document, const char* text) override;
    void remove_measurement(GeometryDocument& document) override;
    bool has_measurement(GeometryDocument& document) override;
    int32_t kind() const override { return GEO_SELECTION_VECTOR; }
};

// A circle or an arc.
class CircleGeometrySelection : public SingleEntityGeometrySelection {
  public:
    explicit CircleGeometrySelection(gobject* circle = nullptr)
        : SingleEntityGeometrySelection(circle, geo_choice_word(GEO_CHOICE_CIRCLE)) {}
    GeoNum compute_value(uint16_t type) override;
    void value_text(GeoValueText& out, uint16_t type) override;
    const char* measurement_name(uint16_t type) override;
    bool is_single_value() override;
    gobject* create_measurement(int* error_flag, const char* text) override;
    int add_measurement(GeometryDocument& document, const char* text) override;
    void remove_measurement(GeometryDocument& document) override;
    bool has_measurement(GeometryDocument& document) override;
    int32_t kind() const override { return GEO_SELECTION_CIRCLE; }

  private:
    bool is_arc() const;
    // The share of the full circle: 1, or an arc's sweep over 2 pi.
    GeoNum fraction() const;
    // The radius of a typed radius, area or circumference; false with its box shown.
    bool typed_radius(const char* text, uint16_t type, GeoNum& radius) const;
};

// An ellipse or a conic: the area and perimeter are measured, only the name fixed.
class EllipseGeometrySelection : public LineGeometrySelection {
  public:
    explicit EllipseGeometrySelection(gobject* conic = nullptr)
        : LineGeometrySelection(conic, geo_choice_word(GEO_CHOICE_ELLIPSE)) {}
    GeoNum compute_value(uint16_t type) override;
    void value_text(GeoValueText& out, uint16_t type) override;
    const char* measurement_name(uint16_t type) override;
    bool is_single_value() override;
    gobject* create_measurement(int*, const char*) override { return nullptr; }
    int32_t kind() const override { return GEO_SELECTION_ELLIPSE; }
};

class PolygonGeometrySelection : public SingleEntityGeometrySelection {
  public:
    // A polygon of the document (found = false) or one found from the selected objects, which
    // the selection owns.
    explicit PolygonGeometrySelection(gobject* polygon = nullptr, uint8_t flag = 0,
                                      bool found = false)
        : SingleEntityGeometrySelection(polygon, geo_choice_word(GEO_CHOICE_POLYGON)),
          polygon_flag(flag),
          owns_(found) {}
    ~PolygonGeometrySelection() override;
    GeoNum compute_value(uint16_t type) override;
    void value_text(GeoValueText& out, uint16_t type) override;
    const char* measurement_name(uint16_t type) override;
    bool is_single_value() override;
    int add_measurement(GeometryDocument& document, const char* text) override;
    bool has_measurement(GeometryDocument& document) override;
    int32_t kind() const override { return GEO_SELECTION_POLYGON; }
    bool object_marked() override;
    // The found polygon is the document's from now on.
    void release_polygon() { owns_ = false; }
    gobject* hand_polygon_to_document() override {
        release_polygon();
        polygon_flag = 1;
        return object_;
    }
    bool owns_polygon() const { return owns_; }

    // 1 when the document holds the polygon as a filling object (the fill command keeps it).
    uint8_t polygon_flag;

  private:
    bool owns_;
};

// All polygons of the figure list.
class MultiPolygonGeometrySelection : public FixableGeometrySelection {
  public:
    explicit MultiPolygonGeometrySelection(ZRList* figures = nullptr) : list(figures) {}
    GeoNum compute_value(uint16_t type) override;
    void value_text(GeoValueText& out, uint16_t type) override;
    const char* measurement_name(uint16_t type) override;
    bool is_single_value() override;
    void store_choice() override;
    uint16_t choice() override;
    int32_t kind() const override { return GEO_SELECTION_POLYGONS; }
    void offer_list(ZRList& figures) override {
        if (list == nullptr) list = &figures;
    }
    ZRList* list;
};

class MeasurementGeometrySelection : public SingleEntityGeometrySelection {
  public:
    explicit MeasurementGeometrySelection(gobject* measurement = nullptr)
        : SingleEntityGeometrySelection(measurement, geo_choice_word(GEO_CHOICE_MEASUREMENT)) {}
    void value_text(GeoValueText& out, uint16_t type) override;
    int add_measurement(GeometryDocument& document, const char* text) override;
    bool has_measurement(GeometryDocument& document) override;
    int32_t kind() const override { return GEO_SELECTION_MEASUREMENT; }
};

class ExpressionGeometrySelection : public SingleEntityGeometrySelection {
  public:
    explicit ExpressionGeometrySelection(gobject* expression = nullptr)
        : SingleEntityGeometrySelection(expression, geo_choice_word(GEO_CHOICE_EXPRESSION)) {}
    GeoNum compute_value(uint16_t type) override;
    void value_text(GeoValueText& out, uint16_t type) override;
    const char* measurement_name(uint16_t type) override;
    bool is_single_value() override { return measurement_type != GEO_TYPE_NAME; }
    int add_measurement(GeometryDocument& document, const char* text) override;
    bool has_measurement(GeometryDocument& document) override;
    int32_t kind() const override { return GEO_SELECTION_EXPRESSION; }
};

class FunctionGeometrySelection : public SingleEntityGeometrySelection {
  public:
    explicit FunctionGeometrySelection(gobject* graph = nullptr)
        : SingleEntityGeometrySelection(graph, geo_function_choice_word()) {}
    void value_text(GeoValueText& out, uint16_t type) override;
    int add_measurement(GeometryDocument& document, const char* text) override;
    bool has_measurement(GeometryDocument& document) override;
    int32_t kind() const override { return GEO_SELECTION_FUNCTION; }
};

class AnnotationGeometrySelection : public SingleEntityGeometrySelection {
  public:
    explicit AnnotationGeometrySelection(gobject* annotation = nullptr)
        : SingleEntityGeometrySelection(annotation, geo_choice_word(GEO_CHOICE_ANNOTATION)) {}
    void value_text(GeoValueText& out, uint16_t type) override;
    int add_measurement(GeometryDocument& document, const char* text) override;
    bool has_measurement(GeometryDocument& document) override;
    int32_t kind() const override { return GEO_SELECTION_ANNOTATION; }
    bool special_action(GeometryAppState& state) override;
};

class PointPlotGeometrySelection : public SingleEntityGeometrySelection {
  public:
    explicit PointPlotGeometrySelection(gobject* plot = nullptr)
        : SingleEntityGeometrySelection(plot, geo_choice_word(GEO_CHOICE_POINT_PLOT)) {}
    void value_text(GeoValueText& out, uint16_t) override { geo_sel_plain_text(out, ""); }
    int add_measurement(GeometryDocument& document, const char* text) override;
    bool has_measurement(GeometryDocument& document) override;
    int32_t kind() const override { return GEO_SELECTION_POINT_PLOT; }
};

// --- Two objects ---------------------------------------------------------------------------------

// A point (first) and a line, ray, segment, vector, circle or arc.
class PointAndLinearGeometrySelection : public TwoEntityGeometrySelection {
  public:
    explicit PointAndLinearGeometrySelection(gobject* point = nullptr, gobject* other = nullptr)
        : TwoEntityGeometrySelection(point, other, geo_choice_word(GEO_CHOICE_POINT_AND_LINEAR)) {}
    GeoNum compute_value(uint16_t type) override;
    void value_text(GeoValueText& out, uint16_t type) override;
    const char* measurement_name(uint16_t type) override;
    bool is_single_value() override { return measurement_type == GEO_TYPE_LENGTH; }
    gobject* create_measurement(int* error_flag, const char* text) override;
    void remove_measurement(GeometryDocument& document) override;
    gobject* make_animation(GeometryDocument& document) override;
    int32_t kind() const override { return GEO_SELECTION_POINT_AND_LINEAR; }
};

// A linear object (first) and a circle or arc.
class LineAndCircleGeometrySelection : public TwoEntityGeometrySelection {
  public:
    explicit LineAndCircleGeometrySelection(gobject* line = nullptr, gobject* circle = nullptr)
        : TwoEntityGeometrySelection(line, circle, geo_choice_word(GEO_CHOICE_LINE_AND_CIRCLE)) {}
    GeoNum compute_value(uint16_t type) override;
    void value_text(GeoValueText& out, uint16_t type) override;
    const char* measurement_name(uint16_t type) override;
    bool is_single_value() override { return measurement_type == GEO_TYPE_LENGTH; }
    gobject* create_measurement(int* error_flag, const char* text) override;
    int32_t kind() const override { return GEO_SELECTION_LINE_AND_CIRCLE; }
};

class CircleAndCircleGeometrySelection : public TwoEntityGeometrySelection {
  public:
    explicit CircleAndCircleGeometrySelection(gobject* a = nullptr, gobject* b = nullptr)
        : TwoEntityGeometrySelection(a, b, geo_choice_word(GEO_CHOICE_CIRCLE_AND_CIRCLE)) {}
    GeoNum compute_value(uint16_t type) override;
    void value_text(GeoValueText& out, uint16_t type) override;
    const char* measurement_name(uint16_t type) override;
    bool is_single_value() override { return measurement_type == GEO_TYPE_LENGTH; }
    gobject* create_measurement(int* error_flag, const char* text) override;
    int32_t kind() const override { return GEO_SELECTION_CIRCLE_AND_CIRCLE; }
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;

    // Both objects are circles (set by each distance computation).
    uint8_t fold = 0;
};

// Two linear objects.
class LineAndLineGeometrySelection : public TwoEntityGeometrySelection {
  public:
    explicit LineAndLineGeometrySelection(gobject* a = nullptr, gobject* b = nullptr)
        : LineAndLineGeometrySelection(a, b, geo_choice_word(GEO_CHOICE_LINE_AND_LINE)) {}
    GeoNum compute_value(uint16_t type) override;
    void value_text(GeoValueText& out, uint16_t type) override;
    const char* measurement_name(uint16_t type) override;
    bool is_single_value() override;
    gobject* create_measurement(int* error_flag, const char* text) override;
    int32_t kind() const override { return GEO_SELECTION_LINE_AND_LINE; }
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;

    // Angles folded into 0 .. 90 degrees; the last angle was replaced by its supplement.
    uint8_t fold = 0;
    uint8_t supplement = 0;

  protected:
    LineAndLineGeometrySelection(gobject* a, gobject* b, int16_t* word)
        : TwoEntityGeometrySelection(a, b, word) {}
    // The angle of the two lines for type 12 or 22, in the angle unit (the error value 14 for a
    // degenerate segment).
    GeoNum line_angle(uint16_t type);
};

// Two segments: the angle at a common end point as drawn, and their congruence.
class SegmentAndSegmentGeometrySelection : public LineAndLineGeometrySelection {
  public:
    explicit SegmentAndSegmentGeometrySelection(gobject* a = nullptr, gobject* b = nullptr)
        : LineAndLineGeometrySelection(a, b, geo_choice_word(GEO_CHOICE_SEGMENT_AND_SEGMENT)) {}
    GeoNum compute_value(uint16_t type) override;
    void value_text(GeoValueText& out, uint16_t type) override;
    int add_measurement(GeometryDocument& document, const char* text) override;
    void remove_measurement(GeometryDocument& document) override;
    bool has_measurement(GeometryDocument& document) override;
    int32_t kind() const override { return GEO_SELECTION_SEGMENT_AND_SEGMENT; }
    // The end point both segments share (null when none), with their far ends.
    gobject* common_end(gobject** far_first = nullptr, gobject** far_second = nullptr) const;
};

class PointAndPointGeometrySelection : public TwoEntityGeometrySelection {
  public:
    explicit PointAndPointGeometrySelection(gobject* p = nullptr, gobject* q = nullptr)
        : TwoEntityGeometrySelection(p, q, geo_choice_word(GEO_CHOICE_POINT_AND_POINT)) {}
    GeoNum compute_value(uint16_t type) override;
    void value_text(GeoValueText& out, uint16_t type) override;
    const char* measurement_name(uint16_t type) override;
    bool is_single_value() override { return measurement_type == GEO_TYPE_LENGTH; }
    gobject* create_measurement(int* error_flag, const char* text) override;
    int add_measurement(GeometryDocument& document, const char* text) override;
    bool special_action(GeometryAppState& state) override;
    int32_t kind() const override { return GEO_SELECTION_POINT_AND_POINT; }
    // The transform of which one point is the image of the other, or null.
    gobject* transform() const;
};

// A point (first) and an ellipse, conic, function graph or point plot.
class PointAndCurveGeometrySelection : public TwoEntityGeometrySelection {
  public:
    explicit PointAndCurveGeometrySelection(gobject* point = nullptr, gobject* curve = nullptr)
        : TwoEntityGeometrySelection(point, curve, geo_choice_word(GEO_CHOICE_POINT_AND_CURVE)) {}
    void value_text(GeoValueText& out, uint16_t type) override;
    gobject* create_measurement(int* error_flag, const char* text) override;
    void remove_measurement(GeometryDocument& document) override;
    gobject* make_animation(GeometryDocument& document) override;
    int32_t kind() const override { return GEO_SELECTION_POINT_AND_CURVE; }
};

// A linear object (first) and an ellipse or conic.
class LineAndConicGeometrySelection : public TwoEntityGeometrySelection {
  public:
    explicit LineAndConicGeometrySelection(gobject* line = nullptr, gobject* conic = nullptr)
        : TwoEntityGeometrySelection(line, conic, geo_line_conic_choice_word()) {}
    void value_text(GeoValueText& out, uint16_t type) override;
    gobject* create_measurement(int* error_flag, const char* text) override;
    int32_t kind() const override { return GEO_SELECTION_LINE_AND_CONIC; }
};

// --- Making them ---------------------------------------------------------------------------------

class GeometryObjectSelector;
struct GeoSelectionServices;

// The selection of the selector's selected objects, measuring in the document (its model;
// reference count 0; null when nothing is selected and the figure shows no polygon, or when it
// cannot be had).
GeometrySelection* geo_selection_build(GeometryObjectSelector& selector,
                                       GeometryDocument& document);
// An empty selection of a kind, for reading (null for a kind of no class; the measurement that
// reads it gives it its document).
GeometrySelection* geo_selection_make(int32_t kind);
// The two together, for the documents the application makes.
GeoSelectionServices geo_selection_services();

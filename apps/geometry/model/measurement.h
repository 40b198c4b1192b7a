// Measurements and angle marks. A gmeasurement is a measured value placed on the figure as a
// label: it holds a selection (what is measured and the measurement type), asks it for the value
// each time it is drawn and formats it with its own number format (the column and row of the
// annotation: Norm, Fix or Sci with digits), after its caption. An attached angle is two
// measurements of the same two lines: the first draws an arc symbol at the vertex inside one of
// the four angles (AttachedAngleSymbol), the second the size of that angle next to it
// (AttachedAngleLabel); each measurement gets its role from an attachment behaviour that it owns
// and asks before it draws, highlights, is dragged, is hit or reports its text. What a value
// asks of its document (the angle unit, whether it is shown, the units of measured values) it
// asks of its selection's model: a measurement without a selection or model measures in
// degrees and shows no unit.
//
// Display texts never run past their 64 bytes: a longer text is cut at 63 bytes without
// splitting a two-byte character. The system's display format is changed only for one text
// update and always put back. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/model/annotation.h"
#include "apps/geometry/model/selection.h"

constexpr size_t GEO_DISPLAY_TEXT_SIZE = 64;  // 63 bytes and a terminator

// Attachment kinds.
constexpr int32_t GEO_ATTACH_NONE = 0;
constexpr int32_t GEO_ATTACH_ANGLE_ARC = 1;
constexpr int32_t GEO_ATTACH_ANGLE_LABEL = 2;

// A drag of the selection: the start and end world points of the cursor and the world length of
// half a pixel.
struct GeoDragRecord {
    GeoPoint start;
    GeoPoint end;
    GeoNum half_pixel;
};

// The working record of an attached angle's arc (never stored).
struct GeoArcRecord {
    GeoPoint vertex;
    GeoPoint start;
    GeoPoint middle;
    GeoPoint end;
    GeoNum radius;
    GeoNum start_angle;
    GeoNum middle_angle;
    GeoNum end_angle;
};

class gmeasurement : public gannotation {
  public:
    class AttachmentBehavior;
    class AttachedAngleBase;
    class AttachedAngleSymbol;
    class AttachedAngleLabel;

    // For reading; the maker gives the selections of the kinds read, which measure in the
    // document they are read into (may be null).
    explicit gmeasurement(GeoSelectionMaker maker = nullptr, GeometryModel* document = nullptr);
    // At a world point with a selection (one reference taken) and an attachment kind; named "0".
    gmeasurement(const GeoPoint& at, GeometrySelection* selection, int32_t attachment);
    ~gmeasurement() override;
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    int32_t class_id() const override { return GEO_CLASS_MEASUREMENT; }
    int32_t ce_type() const override { return GEO_CE_MEASUREMENT; }
    void mark_from_parents() override;
    // A copy is a plain text label showing the value at the time of copying.
    const char* copied_text() override { return shown_text(); }
    bool bounding_box(GeoBox& out, int flag) const override;
    int draw(GeoPlane& plane, int mode) override;
    int meets_rect(const GeoBox& box) const override;
    int draw_highlighted(GeoPlane& plane, int mode) override;
    void copy_geometry(gobject* other) override;
    void clear_copy() override;
    bool is_numeric() const override;
    void save_geometry() override;
    void swap_geometry() override;
    const char* get_text() override;
    void set_text(const char* text) override;
    void update_text(GeoPlane& plane) override;
    const char* display_text() override { return display; }
    bool edit_text(char* out, size_t limit) override;
    int reference_values() override;

    // The display text (the behaviour may give its partner's).
    const char* shown_text();
    void set_display_text(const char* text);
    bool has_angle_arc();
    // The behaviour of the attachment kind, made on the first call.
    AttachmentBehavior* angle_symbol();
    GeometrySelection* acquire_value() { return geo_value_acquire(selection); }
    // The value as plain text: the attached angle's, one number, a pair "(x,y)", or the
    // selection's value text.
    void value_text(char* out, size_t size);
    // The label follows the cursor (angle marks move their own way).
    void drag(const GeoDragRecord& drag, GeometryModel* document);

    GeometrySelection* selection = nullptr;
    char display[GEO_DISPLAY_TEXT_SIZE] = {};
    int32_t attachment_kind = GEO_ATTACH_NONE;
    AttachmentBehavior* behaviour = nullptr;
    GeoSelectionMaker selection_maker = nullptr;
    GeometryModel* reading_document = nullptr;

  private:
    void write_selection(ZRWriteMCSFile& file);
    void read_selection(ZRReadMCSFile& file);
};

class gmeasurement::AttachmentBehavior : public HeapObject {
  public:
    virtual ~AttachmentBehavior() = default;
    virtual void save_state() {}
    virtual void swap_state() {}
    virtual bool caption_text(gmeasurement*, char*, size_t) { return false; }
    virtual bool set_caption(gmeasurement*, const char*) { return false; }
    virtual bool shown_text(gmeasurement*, char*, size_t) { return false; }
    virtual bool is_standalone() { return true; }
    virtual bool draw(gmeasurement*, GeoPlane&, bool, int, int) { return false; }
    virtual bool draw_highlighted(gmeasurement*, GeoPlane&, int) { return false; }
    virtual void attach(gmeasurement*) {}
    virtual bool drag(gmeasurement*, const GeoDragRecord&) { return false; }
    virtual bool hit_box(GeoBox&) { return false; }
    virtual bool bounding_box() { return false; }
    virtual bool has_arc() { return false; }
    // flags2's moves-with-the-selection bit on the partner and on the arc measurement.
    void mark_partners();
    virtual bool value_text(gmeasurement*, int, char*, size_t) { return false; }
    virtual bool shows_value() { return true; }
    // The partner and the arc measurement references.
    virtual void write(ZRWriteMCSFile& file);
    virtual void read(ZRReadMCSFile& file);

    gmeasurement* partner = nullptr;
    gmeasurement* arc_measurement = nullptr;
};

class gmeasurement::AttachedAngleBase : public AttachmentBehavior {};

class gmeasurement::AttachedAngleSymbol : public AttachedAngleBase {
  public:
    AttachedAngleSymbol() = default;
    void save_state() override { saved_side = side; }
    void swap_state() override;
    bool caption_text(gmeasurement* m, char* out, size_t size) override;
    bool set_caption(gmeasurement* m, const char* text) override;
    bool shown_text(gmeasurement* m, char* out, size_t size) override;
    bool draw(gmeasurement* m, GeoPlane& plane, bool highlighted, int colour, int request) override;
    bool draw_highlighted(gmeasurement* m, GeoPlane& plane, int flag) override;
    // The side whose arc lies inside the corner of two segments meeting at an end point.
    void attach(gmeasurement* m) override;
    bool drag(gmeasurement* m, const GeoDragRecord& drag) override;
    bool hit_box(GeoBox& out) override;
    bool has_arc() override { return true; }
    bool value_text(gmeasurement* m, int digits, char* out, size_t size) override;
    bool shows_value() override { return false; }
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;

    // The arc record, with the plane (radius 24 pixels) or without (radius 1); false without two
    // meeting lines.
    static bool geometry(const GeoPlane* plane, gmeasurement* m, const AttachedAngleSymbol* symbol,
                         GeoArcRecord& out);
    // The side of a world point (b0 + 2 b1), -1 without both lines.
    static int32_t side_of_point(gmeasurement* m, const GeoPoint& p);
    // Side 0; true when both objects are segments with a common point.
    static bool reset_side(gmeasurement* m, AttachedAngleSymbol* symbol);

    int32_t side = 0;
    GeoBox box{};
    int32_t saved_side = 0;
};

class gmeasurement::AttachedAngleLabel : public AttachedAngleBase {
  public:
    AttachedAngleLabel();
    void save_state() override;
    void swap_state() override;
    bool shown_text(gmeasurement* m, char* out, size_t size) override;
    bool is_standalone() override;
    bool draw(gmeasurement* m, GeoPlane& plane, bool highlighted, int colour, int request) override;
    bool draw_highlighted(gmeasurement* m, GeoPlane& plane, int flag) override;
    bool drag(gmeasurement* m, const GeoDragRecord& drag) override;
    bool hit_box(GeoBox& out) override;
    bool value_text(gmeasurement* m, int digits, char* out, size_t size) override;
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    // The caption and the angle by the measurement's number format.
    static void format_text(gmeasurement* m, const GeoArcRecord& arc, char* out, size_t size);

    GeoNum offset;
    GeoNum distance;
    GeoNum scale;
    GeoNum saved_offset;
    GeoNum saved_distance;

  private:
    // The arc record of the arc measurement (with the plane or without).
    bool arc_of(const GeoPlane* plane, GeoArcRecord& out) const;
};

// The next side with the cursor keys: flag 1 0 -> 1 -> 3 -> 2 -> 0, flag 0 the other way; 0
// for a side outside 0..3.
int32_t geo_arc_next_side(int flag, int32_t side);
// The angle from the start leg to the end leg, counter-clockwise, in the document's angle unit
// (degrees for unit 0).
GeoNum geo_arc_angle(const GeoArcRecord& arc, int angle_unit);
// The angle rounded to the digits (significant) and written as text.
void geo_arc_angle_text(const GeoArcRecord& arc, char* out, size_t size, int digits,
                        int angle_unit);
// An arc measurement on the same two objects and the same side.
bool geo_attached_angle_matches(gmeasurement* arc, gmeasurement* other, int32_t side);
// Whether the measurement is the area measurement of the object.
bool geo_measurement_is_of(gmeasurement* measurement, const gobject* object);
// The position snapped: to the grid when the document shows one and the precision is below the
// grid spacing, else each coordinate to the simplest number within the precision.
GeoPoint geo_doc_snap_position(const GeoNum& precision, GeometryModel& document,
                               const GeoPoint& position);

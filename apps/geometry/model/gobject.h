// The object base of the Geometry model: gobject (every object of a document, figures and
// relations alike: flag words, name, relation list, virtual operations), the list of an
// object's relations, gbasic_geomobj (the objects whose shape is one 40-byte geometry record,
// with the setters every construction writes through), and GeometryModel, the document as the
// model sees it (the document of the application implements it).
//
// Flag bits (flags / flags2 / style, 16 bits each) are named below; a new object is computed
// with freedom 2, defined, radius-fixed and shown, movable, fill colour 3.
//
// Ownership: the document owns every object; an object owns its relation list (not the
// relations in it); relations own nothing. Calculator thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/geo_records.h"
#include "apps/geometry/model/persist/zr_stream.h"
#include "apps/geometry/model/zr_list.h"

class construction;
class edge;
class gobject;
struct GeoPlanState;

// Persistent class ids (the numbers are fixed by the document format).
enum GeoClassId : int32_t {
    GEO_CLASS_ARC = 1,
    GEO_CLASS_ELLIPSE = 2,
    GEO_CLASS_ELLIPSE3POINTS = 3,
    GEO_CLASS_BASIC_CIRCLE = 4,
    GEO_CLASS_CIRCLE = 5,
    GEO_CLASS_LINE = 6,
    GEO_CLASS_POINT = 7,
    GEO_CLASS_POLYGON = 8,
    GEO_CLASS_SEGMENT = 10,
    GEO_CLASS_HALF_LINE = 11,
    GEO_CLASS_VECTOR = 13,
    GEO_CLASS_EXPRESSION = 15,
    GEO_CLASS_GRAPH = 16,
    GEO_CLASS_FUNCTION = 17,
    GEO_CLASS_POINT_PLOT = 18,
    GEO_CLASS_TRANSFORM = 21,
    GEO_CLASS_TRANSLATION = 22,
    GEO_CLASS_REFLECTION = 23,
    GEO_CLASS_ROTATION = 24,
    GEO_CLASS_DILATATION = 25,
    GEO_CLASS_INCIDENCE = 27,
    GEO_CLASS_TANGENCY = 28,
    GEO_CLASS_DISTANCE = 29,
    GEO_CLASS_CONGRUENCE3 = 31,
    GEO_CLASS_CONGRUENCE4 = 32,
    GEO_CLASS_ANGLE = 33,
    GEO_CLASS_DIRECTION = 34,
    GEO_CLASS_RADIUS = 36,
    GEO_CLASS_CONCENTRIC = 37,
    GEO_CLASS_ELLIPSE_CENTER = 38,
    GEO_CLASS_ELLIPSE_AXIS_POINT = 39,
    GEO_CLASS_IMAGE = 40,
    GEO_CLASS_TRANSFORM_DEFINITION = 41,
    GEO_CLASS_PERPENDICULAR_BISECTOR = 42,
    GEO_CLASS_ANGLE_BISECTOR = 43,
    GEO_CLASS_MIDPOINT = 44,
    GEO_CLASS_DEPENDENCY = 46,
    GEO_CLASS_VECTOR_DIFFERENCE = 48,
    GEO_CLASS_ON_CURVE = 49,
    GEO_CLASS_OPPOSITE = 50,
    GEO_CLASS_CURVE_TANGENT = 51,
    GEO_CLASS_ANIMATION = 53,
    GEO_CLASS_NGON = 54,
    GEO_CLASS_NGON_CENTER = 55,
    GEO_CLASS_NGON_POINT = 56,
    GEO_CLASS_MEASUREMENT = 57,
    GEO_CLASS_ANNOTATION = 58,
    GEO_CLASS_ELLIPSE_TANGENCY = 63,
};

// Construction-element kinds (GeoCeType): the order of relation lists and the planner's choice.
enum GeoCeType : int32_t {
    GEO_CE_NONE = 0,
    GEO_CE_CONGRUENCE = 1,
    GEO_CE_LINE_FAMILY = 9,
    GEO_CE_CIRCLE_FAMILY = 10,
    GEO_CE_ELLIPSE = 11,
    GEO_CE_POINT = 12,
    GEO_CE_GRAPH = 13,
    GEO_CE_NGON = 14,
    GEO_CE_MEASUREMENT = 15,
    GEO_CE_ANNOTATION = 16,
    GEO_CE_CONCENTRIC = 18,
    GEO_CE_ELLIPSE_CENTER = 19,
    GEO_CE_ELLIPSE_AXIS_POINT = 20,
    GEO_CE_METRIC = 21,  // incidence, tangency, distance
    GEO_CE_ANGLE = 22,
    GEO_CE_DIRECTION = 23,
    GEO_CE_DEPENDENCY = 24,
    GEO_CE_IMAGE = 25,
    GEO_CE_TRANSFORM_DEFINITION = 26,
    GEO_CE_RADIUS = 27,
    GEO_CE_DEFINITION = 28,
    GEO_CE_VECTOR_DIFFERENCE = 29,
    GEO_CE_ON_CURVE = 30,
    GEO_CE_ANIMATION = 31,
    GEO_CE_OPPOSITE = 32,
    GEO_CE_NGON_CENTER = 33,
    GEO_CE_NGON_VERTEX = 34,
    GEO_CE_FOCUS = 35,
    GEO_CE_DIRECTRIX = 36,
    GEO_CE_CONIC_TANGENCY = 37,
};

// flags
constexpr uint16_t GEO_FLAG_COMPUTED = 0x0001;
constexpr uint16_t GEO_FLAG_TAKEN = 0x0002;  // placed: planning has given the object its place
constexpr uint16_t GEO_FLAG_FREEDOM_MASK = 0x003C;
constexpr int GEO_FLAG_FREEDOM_SHIFT = 2;
constexpr uint16_t GEO_FLAG_QUEUED = 0x0100;
constexpr uint16_t GEO_FLAG_MARK = 0x0400;
constexpr uint16_t GEO_FLAG_DEPENDENT = 0x0800;
constexpr int GEO_FLAG_UNDO_SHIFT = 13;
constexpr uint16_t GEO_UNDO_REMOVED = 1;
constexpr uint16_t GEO_UNDO_ADDED = 2;
// flags2
constexpr uint16_t GEO_FLAG2_CIRCLE_KIND_10 = 0x0002;  // stored only: a circle reports kind 10
constexpr uint16_t GEO_FLAG2_DEFINED = 0x0004;
constexpr uint16_t GEO_FLAG2_HIGHLIGHT = 0x0008;
constexpr uint16_t GEO_FLAG2_NAME_SHOWN = 0x0020;
constexpr uint16_t GEO_FLAG2_RADIUS_FIXED = 0x0040;
constexpr uint16_t GEO_FLAG2_SELECTED = 0x0400;
constexpr uint16_t GEO_FLAG2_MOVES_WITH = 0x0800;
constexpr uint16_t GEO_FLAG2_WIDTH_MASK = 0x7000;
constexpr int GEO_FLAG2_WIDTH_SHIFT = 12;
constexpr uint16_t GEO_FLAG2_SHOWN = 0x8000;
// style
constexpr uint16_t GEO_STYLE_FIXED = 0x0001;
constexpr uint16_t GEO_STYLE_ANCHORED = 0x0002;
constexpr uint16_t GEO_STYLE_PINNED = GEO_STYLE_FIXED | GEO_STYLE_ANCHORED;
constexpr uint16_t GEO_STYLE_MOVABLE = 0x0004;
constexpr uint16_t GEO_STYLE_FILLED = 0x0008;
constexpr uint16_t GEO_STYLE_AUXILIARY = 0x8000;  // stored only: hidden helper points
constexpr int GEO_STYLE_LABEL_SHIFT = 4;
constexpr int GEO_STYLE_COLOUR_SHIFT = 7;
constexpr int GEO_STYLE_FILL_SHIFT = 10;
constexpr int GEO_STYLE_PATTERN_SHIFT = 13;
// state byte
constexpr uint8_t GEO_STATE_CHANGED = 0x02;

constexpr size_t GEO_NAME_SIZE = 15;  // 14 bytes of text and a terminator

// The document as the model sees it. The application's document implements it; the model calls
// it to add the relations an object makes, to find objects by name, and to show the few boxes
// an expression annotation shows (through the application's screens, never from the model).
class GeometryModel {
  public:
    virtual ~GeometryModel() = default;
    // Adds a new object (for example a relation) with its relations to the document's lists.
    virtual void add_object(gobject* object) = 0;
    // The document's objects in list order (removed ones skipped): the first, and the one
    // after an object (null at the end).
    virtual gobject* first_object() = 0;
    virtual gobject* next_object(gobject* object) = 0;
    // 0 degrees, 1 radians.
    virtual int angle_unit() const { return 0; }
    // The message box "Invalid" / "      Measurement".
    virtual void show_invalid_measurement() {}
    // The system error box of a code (4 Memory ERROR, 67 Non-Real ERROR, ...).
    virtual void show_error(int32_t) {}
    // The object being edited, which its own updates leave alone.
    virtual gobject* edited_object() { return nullptr; }
    // True while the view is in the mode in which expression values are not updated.
    virtual bool updates_suspended() { return false; }
    // A measured value's text by its kind (length, area, angle ...), formatted in place.
    virtual void value_text_by_kind(char*, size_t, int32_t) {}

    // Planning: the construction list, the planning queue and the two flags (geo_plan.h).
    virtual GeoPlanState& plan_state() = 0;
    // Moves an object to the end of the object list.
    virtual void move_to_end(gobject*) {}
    // The application's measure category (5: the selection may move points on tangent pairs).
    virtual int measure_category() const { return 0; }
    // The figure list: whether it holds the object, and appending to it.
    virtual bool figures_contain(const gobject*) { return false; }
    virtual void append_to_figures(gobject*) {}
    // Withdraws the object and everything that depends on it from the document.
    virtual void delete_with_dependants(gobject*) {}
    // Whether the document shows the angle unit after angle values, and its text ("°", "rad").
    virtual bool angle_unit_shown() const { return false; }
    virtual const char* angle_unit_text() const { return ""; }
    // The grid spacing when the document shows a grid (dots or lines); false without a grid.
    virtual bool grid_spacing(GeoNum&) const { return false; }
};

// geo_doc_add_object: the document's add_object.
inline void geo_doc_add_object(GeometryModel& document, gobject* object) {
    document.add_object(object);
}

// The relation list of an object: relations in construction-element order. Iteration skips
// removed objects (undo state 1).
class sorted_by_ce_type_gob_list : public ZRList {
  public:
    // Places the object before the first one of its own or a greater construction-element
    // kind, so that of equal kinds the newest comes first (this order decides which relations
    // planning takes first and the order of the planning queue); a null object is ignored.
    void insert_sorted(gobject* object);
    // Whether a new object goes before an existing one: its kind is not greater.
    static bool in_order(const gobject* object, const gobject* existing);
    // Unlinks the object.
    void remove(gobject* object);
    gobject* first() const;
    gobject* next(const gobject* object) const;
};

class gobject : public ZRSequenceableObject {
  public:
    gobject();
    // Destroys the relation list object (not the relations in it).
    ~gobject() override;
    gobject(const gobject&) = delete;
    gobject& operator=(const gobject&) = delete;

    // Class id first (a count), the flag bits in three groups of 2 bytes, then the name.
    void write(ZRWriteMCSFile& file) override;
    // What write wrote after the class id (the older two-group layout below stream version 2).
    void read(ZRReadMCSFile& file) override;

    virtual int32_t geom_kind() const { return class_id(); }
    virtual int32_t class_id() const { return 0; }
    virtual bool is_defined() const { return (flags2 & GEO_FLAG2_DEFINED) != 0; }
    virtual bool is_selected() const { return (flags2 & GEO_FLAG2_SELECTED) != 0; }
    virtual int32_t ce_type() const { return GEO_CE_NONE; }
    virtual int32_t ce_family() const { return ce_type(); }
    virtual bool is_valued() const { return false; }
    virtual void mark_from_parents() {}
    virtual void select_from_parents() {}
    virtual void mark_parents() {}
    virtual void unmark_parents() {}
    // Undo: save_state keeps the committed state (geometry, flags2, style, name), swap_state
    // exchanges it with the current one (twice restores); empty in the base. Answers 0.
    virtual void save_state() {}
    virtual int swap_state() { return 0; }
    virtual void set_value(const GeoNum&) {}
    virtual void unlink_relations() {}
    virtual void mark_dependent() {}
    virtual void unmark_relations() {}
    virtual void relation_bound(gobject*) {}
    // A new object: the image of this one under the transform object's record (null in the
    // base).
    virtual gobject* transformed_copy(const gobject*) const { return nullptr; }
    // The object's copy in a copy pass (made once; the copies list collects the new objects).
    virtual gobject* copy_into(ZRList&) { return nullptr; }
    // A copy just made in a copy pass takes this object's flags, flags2 and style, joins the
    // copies and is remembered as this object's copy; null stays null.
    gobject* keep_copy(gobject* made, ZRList& copies);
    // The copy in a copy pass of an object made over others (its parents), the one copy_into of
    // the classes: made once, the parents copied in the order given, then make over their copies
    // and the result kept (keep_copy). A figure needs every parent and every parent's copy (null
    // otherwise, nothing copied when a parent is missing); a relation's missing parent, or one
    // without a copy, stays missing in its copy. Without parents make builds the copy alone.
    template <typename Make, typename... Parents>
    gobject* copy_over(ZRList& copies, Make make, Parents*... parents) {
        if (copy != nullptr) return copy;
        if ((... || (parents == nullptr))) return nullptr;
        const std::array<gobject*, sizeof...(Parents)> copied{{parents->copy_into(copies)...}};
        for (gobject* c : copied) {
            if (c == nullptr) return nullptr;
        }
        return keep_copy(std::apply(make, copied), copies);
    }
    template <typename Make, typename... Parents>
    gobject* copy_relation_over(ZRList& copies, Make make, Parents*... parents) {
        if (copy != nullptr) return copy;
        const std::array<gobject*, sizeof...(Parents)> copied{
            {(parents != nullptr ? parents->copy_into(copies) : nullptr)...}};
        return keep_copy(std::apply(make, copied), copies);
    }
    virtual void create_relations(GeometryModel&) {}
    virtual void attach_relations() {}
    // True when the object has a construction; with build set it is made into out (null on a
    // failed allocation).
    virtual bool make_construction(construction*& out, bool build);
    virtual bool equals(const gobject*) const { return false; }
    virtual GeoNum radius() const;
    virtual GeoNum value() const;
    virtual GeoPoint direction() const;
    virtual GeoPoint point() const;
    virtual GeoLine line() const;
    virtual GeoCircle circle() const;
    // Where an area label of the object is placed (its direction in the base: a point's
    // coordinates, a circle's centre, a line's direction).
    virtual GeoPoint area_label_point() const { return direction(); }
    // The object moved by the transform record in place.
    virtual void apply_transform(const GeoTransform&) {}
    // Makes the image of this object under the transform object in the document (images of its
    // defining points through geo_doc_add_transform_image, the fixed point used as it is), with
    // the three colours.
    virtual void create_image(GeometryModel&, gobject* /*transform*/, gobject* /*fixed*/,
                              int /*label*/, int /*colour*/, int /*fill*/) {}
    // Writes the image of this object's shape under the record into the target.
    virtual void move_by(gobject*, const GeoTransform&, int, int) {}
    // The world box of the object; false when it has none (flag: an annotation's anchor alone).
    virtual bool bounding_box(GeoBox&, int /*flag*/) const { return false; }
    // Draws the object into the plane (mode non-zero: highlighted colours); a hidden object
    // answers 0x8000 where its class says so.
    virtual int draw(GeoPlane&, int /*mode*/) { return 0; }
    // The selection pass: 0 undefined, 0x8000 hidden, else the highlight when selected.
    virtual int draw_selection(GeoPlane& plane);
    // Whether the object passes through the (picking) box.
    virtual int meets_rect(const GeoBox&) const { return 0; }
    virtual void select_parents() {}
    virtual bool always_true() const { return true; }
    // The handles of a selected object (mode non-zero: the small marks).
    virtual int draw_highlighted(GeoPlane&, int /*mode*/) { return 0; }
    virtual int draw_area(GeoPlane&) { return 0; }
    virtual void redraw(GeoPlane& plane) { (void)draw(plane, 1); }
    // The texts of the status line: the object's kind and name, and the snapping hint.
    virtual void display_name(char* out, size_t size) const;
    virtual void snap_text(char* out, size_t size) const;
    virtual bool same_geometry(const gobject*) const { return false; }
    virtual void copy_geometry(gobject*) {}
    // The other object has this one's construction-element kind and this one is not fixed.
    virtual bool same_kind(const gobject* other) const;
    virtual void clear_copy() { copy = nullptr; }
    // Annotations: the two-number setting (a measurement's number format) and the anchoring.
    virtual void get_attachment(int32_t& column, int32_t& row, int flag) const {
        (void)column;
        (void)row;
        (void)flag;
    }
    virtual bool set_attachment(int32_t, int32_t) { return false; }
    virtual void clear_attachment() {}
    virtual bool is_screen_anchored() const { return false; }
    virtual void sync_position(GeoPlane&, int) {}
    virtual void move_label(int32_t, int32_t) {}
    virtual bool has_defining_point(const gobject*) const { return false; }
    // Curves: the point of a parameter; the nearest point to a point searched from a parameter
    // (both updated); the tangent at a point and parameter.
    virtual void anchor_point(GeoPoint& out, const GeoNum&) const { out = point(); }
    virtual void nearest_point(GeoPoint& out, const GeoPoint& from, GeoNum&) const { out = from; }
    virtual void tangent_at(GeoLine& out, const GeoPoint&, const GeoNum&) const { out = line(); }
    // Transforms: rebuild both transform records from the parameters (defined and computed set).
    virtual void rebuild_transform() {}
    // Lines: the foot of the origin's perpendicular; segments: their midpoint.
    virtual GeoPoint base_point() const;
    virtual bool is_relation() const { return false; }
    virtual bool is_numeric() const { return false; }

    // What the constructions and marks read of particular object classes; the classes override
    // the ones that describe them (the defaults say "not this kind").
    // Ellipse objects: their conic record and conic kind (0 ellipse, 1 hyperbola, 2 parabola).
    virtual GeoConic* conic_record() { return nullptr; }
    virtual int32_t conic_kind() const { return 0; }
    // Regular polygons: centre point object, first-vertex point object, number of sides.
    virtual bool ngon_parts(gobject*& centre, gobject*& first_vertex, int32_t& sides) const {
        (void)centre;
        (void)first_vertex;
        (void)sides;
        return false;
    }
    // Segments, rays and vectors: their two end point objects (null when they have none).
    virtual bool segment_ends(gobject*& first, gobject*& second) const {
        (void)first;
        (void)second;
        return false;
    }
    // Segments: the congruence tick count drawn on them.
    virtual int32_t tick_count() const { return 0; }
    // Segments: the congruence ticks drawn across them.
    virtual void draw_ticks(GeoPlane&) {}
    // Transforms: the current record, and the parameters their definitions set before
    // rebuild_transform (a centre, a mirror line, a vector).
    virtual const GeoTransform* transform_record() const { return nullptr; }
    virtual void set_transform_centre(const GeoPoint&) {}
    virtual void set_transform_mirror(const GeoLine&) {}
    virtual void set_transform_vector(const GeoPoint&) {}
    virtual GeoLine transform_mirror() const { return line(); }
    // The 40-byte record a definition relation stores (construct_ob_definition).
    virtual const GeoRecord* definition_record() const { return nullptr; }

    // Clears the placed and queued bits and recounts the constraint count.
    void count_constraints();
    // The constraint count: the freedom of every relation (removed ones skipped), plus 2 when
    // fixed or anchored. Answers the style word.
    uint16_t count_relation_constraints();
    // The first relation whose placed bit is clear, or null.
    gobject* first_unplaced_relation() const;
    // The next relation after one whose placed bit is clear, or null.
    gobject* next_unplaced_relation(const gobject* after) const;
    // Names the object after the source: its name and "'" (a 14-byte name without the mark);
    // an empty source name leaves the name.
    void set_prime_name(const gobject* source);
    // Takes the name-shown bit, line width and shown bit of flags2 and the fill, colours and
    // pattern of style from the source.
    void copy_style(const gobject* source);
    // flags2, style and the name into their saved copies, and the exchange of the two.
    void save_common_state();
    void swap_common_state();
    // Before the object is drawn: the angle marks of its angle relations, a segment's ticks.
    void draw_relation_marks(GeoPlane& plane);
    // The line width of flags2 (1 when 0).
    int line_width() const;
    int label_colour() const { return (style >> GEO_STYLE_LABEL_SHIFT) & 7; }
    int line_colour() const { return (style >> GEO_STYLE_COLOUR_SHIFT) & 7; }
    int fill_colour() const { return (style >> GEO_STYLE_FILL_SHIFT) & 7; }
    int fill_pattern() const { return (style >> GEO_STYLE_PATTERN_SHIFT) & 3; }
    // The three colours into style.
    void set_colours(int label, int colour, int fill);
    bool shown() const { return (flags2 & GEO_FLAG2_SHOWN) != 0; }
    int undo_state() const { return (flags >> GEO_FLAG_UNDO_SHIFT) & 7; }
    void set_undo_state(int state);
    int freedom() const { return (flags & GEO_FLAG_FREEDOM_MASK) >> GEO_FLAG_FREEDOM_SHIFT; }
    void set_freedom_value(int freedom);
    bool computed() const { return (flags & GEO_FLAG_COMPUTED) != 0; }
    bool pinned() const { return (style & GEO_STYLE_PINNED) != 0; }
    bool removed() const { return ((flags >> GEO_FLAG_UNDO_SHIFT) & 7) == GEO_UNDO_REMOVED; }
    void set_computed_defined();
    void clear_computed_defined();
    void mark_changed() { state |= GEO_STATE_CHANGED; }
    // The relation list, made on demand (null when it cannot be had).
    sorted_by_ce_type_gob_list* relation_list();
    void set_name(const char* text);

    int32_t constraints = 0;
    sorted_by_ce_type_gob_list* relations = nullptr;
    uint16_t flags;
    uint16_t flags2;
    uint16_t style;
    uint16_t saved_flags2 = 0;
    uint16_t saved_style = 0;
    char name[GEO_NAME_SIZE] = {};
    char saved_name[GEO_NAME_SIZE] = {};
    gobject* copy = nullptr;
    uint8_t state = 0;
};

// Whether a relation of the object whose placed bit is clear joins it to the other object.
bool geo_has_unplaced_relation_to(const gobject* object, const gobject* other);
// Whether a relation of the class joins the object to the other object.
bool geo_has_relation_to(int32_t class_id, const gobject* object, const gobject* other);
// The object at the partner's end of the object's image relation that belongs to the transform
// (for an image its source, for a source its image), or null.
gobject* geo_find_image_source(const gobject* transform, const gobject* object);
// The colour an object is drawn in: its line colour, highlighted when the mode asks for it.
int geo_object_colour(const gobject* object, int colour, int mode);

// An object whose shape is one geometry record: current, previous (kept before the last change)
// and saved (for undo).
class gbasic_geomobj : public gobject {
  public:
    gbasic_geomobj();

    // The gobject part, then the current record.
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;

    int32_t geom_kind() const override { return current.kind; }
    void save_state() override;
    int swap_state() override;
    GeoNum radius() const override;
    GeoPoint point() const override;
    GeoLine line() const override;
    GeoCircle circle() const override;
    GeoPoint direction() const override;
    // The record moved by the transform (inverted first when asked) into the target: a line
    // with negated coefficients for orientation -1, else the whole record, defined and computed.
    void move_by(gobject* target, const GeoTransform& t, int inverse, int orientation) override;
    void apply_transform(const GeoTransform& t) override;
    bool same_geometry(const gobject* other) const override;
    void copy_geometry(gobject* other) override;
    // saved := current; the exchange of the two.
    virtual void save_geometry();
    virtual void swap_geometry();

    GeoRecord current{};
    GeoRecord previous{};
    GeoRecord saved{};
};

// The geometry setters: each writes the object's record and sets its changed mark.
// First two numbers, previous kept, computed and defined set.
void geo_obj_set_point(gobject* object, const GeoPoint& point);
// Kind 6 and the three numbers, previous kept, computed and defined set.
void geo_obj_set_line(const GeoLine& line, gobject* object);
// Kind 5 and the three numbers, previous kept; computed and defined set for a radius that is not
// negative, cleared otherwise; answers that validity.
bool geo_obj_set_circle(const GeoCircle& circle, gobject* object);
// The third number, previous kept; a negative value clears computed and defined.
void geo_obj_set_radius(const GeoNum& radius, gobject* object);
// The third number, previous kept, flags untouched.
void geo_obj_set_third(gobject* object, const GeoNum& value);
// The whole record, previous kept, flags untouched.
void geo_obj_set_record(const GeoRecord& record, gobject* object);
// Kind 7, the point, third number 0, computed and defined set; the previous record is not kept.
void geo_obj_set_point_record(gobject* object, const GeoPoint& point);
// The numbers of an object's previous record.
GeoLine geo_prev_record_numbers(const gobject* object);

// The geometry record on a stream: (wide files only: an 8-byte header) the kind as a count, then
// the three numbers. 38 bytes in an ordinary file.
void geo_record_write(const GeoRecord& record, ZRWriteMCSFile& file);
void geo_record_read(GeoRecord& record, ZRReadMCSFile& file);

// The object's geometry kind classes the constructions ask about.
inline bool geo_is_circle_or_point(int32_t kind) {
    return kind == GEO_KIND_CIRCLE || kind == GEO_KIND_POINT;
}
inline bool geo_is_line_kind(int32_t kind) {
    return kind == GEO_KIND_LINE || kind == GEO_KIND_SEGMENT;
}

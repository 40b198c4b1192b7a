// Relation objects: a relation ties one or two objects of a document (a point lies on a line, a
// line touches a circle, two circles share a centre, a point is a vertex of an n-gon, a point is
// animated along a curve). Relations are document objects too, never drawn as shapes: the
// constructions read them, their freedom value (how many degrees of freedom they take from
// their first vertex) feeds the planner, and they are written and read with the other objects.
// The valued relations (distance, angle, radius, direction) carry a number or a vector of their
// own. edge is the base of all of them.
#pragma once

#include <cstdint>

#include "apps/geometry/model/gobject.h"

class edge : public gobject {
  public:
    edge(gobject* first, gobject* second, int freedom);

    // gobject's part, references to both vertices, then the class's own fields.
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    void mark_from_parents() override;
    void select_from_parents() override;
    void unmark_parents() override;
    void unlink_relations() override;
    void mark_dependent() override { flags |= GEO_FLAG_DEPENDENT; }
    gobject* copy_into(ZRList& copies) override;
    void create_relations(GeometryModel&) override { register_with_vertices(); }
    void attach_relations() override { register_with_vertices(); }
    bool is_relation() const override { return true; }

    // A new relation of the same class between the two objects, with this one's own data;
    // null for classes that are never copied.
    virtual edge* new_relation(gobject*, gobject*) { return nullptr; }
    virtual GeoNum relation_value() const;
    virtual int answers_distance() const { return 0; }

    // Adds the relation to the relation lists of its vertices.
    void register_with_vertices();
    // |relation_value| >= 1e-10 and no vertex a congruence mark.
    bool has_value() const;
    // The vertex that is not the given object (the first vertex unless that is it).
    gobject* other_vertex(const gobject* object) const;

    gobject* first = nullptr;
    gobject* second = nullptr;

  protected:
    virtual void write_fields(ZRWriteMCSFile&) {}
    virtual void read_fields(ZRReadMCSFile&) {}
};

// A relation class with no data of its own: class id, construction-element kind, freedom.
template <int32_t ClassId, int32_t CeType, int Freedom, bool MarksDependent>
class plain_relation : public edge {
  public:
    plain_relation(gobject* a = nullptr, gobject* b = nullptr) : edge(a, b, Freedom) {}
    int32_t class_id() const override { return ClassId; }
    int32_t ce_type() const override { return CeType; }
    void mark_dependent() override {
        if (MarksDependent) edge::mark_dependent();
    }
    edge* new_relation(gobject* a, gobject* b) override { return new plain_relation(a, b); }
};

using gincidence = plain_relation<GEO_CLASS_INCIDENCE, GEO_CE_METRIC, 1, true>;
using gtangency = plain_relation<GEO_CLASS_TANGENCY, GEO_CE_METRIC, 1, true>;
using gellipse_tangency =
    plain_relation<GEO_CLASS_ELLIPSE_TANGENCY, GEO_CE_CONIC_TANGENCY, 1, true>;
using gconcentric = plain_relation<GEO_CLASS_CONCENTRIC, GEO_CE_CONCENTRIC, 2, false>;
using gellipse_center = plain_relation<GEO_CLASS_ELLIPSE_CENTER, GEO_CE_ELLIPSE_CENTER, 2, false>;
using gellipse_axis_point =
    plain_relation<GEO_CLASS_ELLIPSE_AXIS_POINT, GEO_CE_ELLIPSE_AXIS_POINT, 1, false>;
using gngon_center = plain_relation<GEO_CLASS_NGON_CENTER, GEO_CE_NGON_CENTER, 2, false>;
using gdependency = plain_relation<GEO_CLASS_DEPENDENCY, GEO_CE_DEPENDENCY, 2, false>;
using gopposite = plain_relation<GEO_CLASS_OPPOSITE, GEO_CE_OPPOSITE, 0, true>;
// A transform (first vertex) and its defining object (the centre, mirror line or vector).
using gtransform_definition =
    plain_relation<GEO_CLASS_TRANSFORM_DEFINITION, GEO_CE_TRANSFORM_DEFINITION, 2, true>;

// A point that is vertex k of a regular polygon.
class gngon_point : public edge {
  public:
    gngon_point(gobject* point = nullptr, gobject* ngon = nullptr, int32_t index = 0)
        : edge(point, ngon, 2), vertex_index(index) {}
    int32_t class_id() const override { return GEO_CLASS_NGON_POINT; }
    int32_t ce_type() const override { return GEO_CE_NGON_VERTEX; }
    void mark_dependent() override {}
    edge* new_relation(gobject* a, gobject* b) override {
        return new gngon_point(a, b, vertex_index);
    }
    int32_t vertex_index;

  protected:
    void write_fields(ZRWriteMCSFile& file) override;
    void read_fields(ZRReadMCSFile& file) override;
};

// The first vertex lies at a fixed vector from the second (or the vector of a vector object).
class gvector_difference : public edge {
  public:
    gvector_difference(gobject* vector = nullptr, gobject* other = nullptr,
                       const GeoPoint& v = GeoPoint{})
        : edge(vector, other, 2), difference(v) {}
    int32_t class_id() const override { return GEO_CLASS_VECTOR_DIFFERENCE; }
    int32_t ce_type() const override { return GEO_CE_VECTOR_DIFFERENCE; }
    GeoPoint direction() const override { return difference; }
    edge* new_relation(gobject* a, gobject* b) override {
        return new gvector_difference(a, b, difference);
    }
    GeoPoint difference;

  protected:
    void write_fields(ZRWriteMCSFile& file) override;
    void read_fields(ZRReadMCSFile& file) override;
};

constexpr int32_t GEO_ON_CURVE_NEAREST = 66;  // the mode of every on-curve relation

// A point on a curve.
class gon_curve : public edge {
  public:
    gon_curve(gobject* point = nullptr, gobject* curve = nullptr,
              int32_t mode_word = GEO_ON_CURVE_NEAREST)
        : edge(point, curve, 1), mode(mode_word) {}
    int32_t class_id() const override { return GEO_CLASS_ON_CURVE; }
    int32_t ce_type() const override { return GEO_CE_ON_CURVE; }
    edge* new_relation(gobject* a, gobject* b) override { return new gon_curve(a, b, mode); }
    int32_t mode;

  protected:
    void write_fields(ZRWriteMCSFile& file) override;
    void read_fields(ZRReadMCSFile& file) override;
};

// A point animated along a curve: current and home parameter, the range, a fifth number.
class ganimation : public gon_curve {
  public:
    ganimation() = default;
    // The home parameter is the curve parameter of the point now, and the current one with it.
    ganimation(gobject* point, gobject* curve, const GeoNum& current, const GeoNum& start,
               const GeoNum& end);
    int32_t class_id() const override { return GEO_CLASS_ANIMATION; }
    int32_t ce_type() const override { return GEO_CE_ANIMATION; }
    gobject* copy_into(ZRList&) override { return nullptr; }
    edge* new_relation(gobject* a, gobject* b) override;
    // (x - start) / (end - start); 0 for an empty range.
    GeoNum fraction(const GeoNum& x) const;
    // The point's curve parameter now becomes the home and the current parameter.
    void reanchor();

    GeoNum current{};
    GeoNum home{};
    GeoNum range_start{};
    GeoNum range_end{};
    GeoNum fifth{};

  protected:
    void write_fields(ZRWriteMCSFile& file) override;
    void read_fields(ZRReadMCSFile& file) override;
};

// One relation of an image pair: first vertex the transform, second the source or the image.
class gimage : public edge {
  public:
    gimage(gobject* transform = nullptr, gobject* object = nullptr, int32_t side = 0)
        : edge(transform, object, 2), inverse(side) {}
    int32_t class_id() const override { return GEO_CLASS_IMAGE; }
    int32_t ce_type() const override { return GEO_CE_IMAGE; }
    void unlink_relations() override;
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    gimage* partner = nullptr;
    int32_t inverse;
};

// --- Valued relations
// ------------------------------------------------------------------------------

class gdistance : public edge {
  public:
    gdistance(gobject* a = nullptr, gobject* b = nullptr, const GeoNum& v = GeoNum{});
    int32_t class_id() const override { return GEO_CLASS_DISTANCE; }
    int32_t ce_type() const override { return GEO_CE_METRIC; }
    bool is_defined() const override;
    bool is_valued() const override { return true; }
    void set_value(const GeoNum& v) override;
    edge* new_relation(gobject* a, gobject* b) override { return new gdistance(a, b, distance); }
    GeoNum relation_value() const override { return distance; }
    int answers_distance() const override { return 1; }
    // The distance between the two objects as they are now.
    GeoNum current_distance() const;
    GeoNum distance;
    GeoBox box{};

  protected:
    void write_fields(ZRWriteMCSFile& file) override;
    void read_fields(ZRReadMCSFile& file) override;
};

constexpr int32_t GEO_ANGLE_MAX_MARK_GROUP = 20;
constexpr int32_t GEO_ANGLE_GROUP_KEEP = 19;

class gangle : public edge {
  public:
    gangle() : edge(nullptr, nullptr, 1) {}
    // Computes the orientation bits of the two lines; mark group, mark point and making
    // command cleared.
    gangle(gobject* first_line, gobject* second_line, const GeoNum& v);
    int32_t class_id() const override { return GEO_CLASS_ANGLE; }
    int32_t ce_type() const override { return GEO_CE_ANGLE; }
    bool is_defined() const override;
    bool is_valued() const override { return true; }
    void set_value(const GeoNum& v) override;
    edge* new_relation(gobject* a, gobject* b) override { return new gangle(a, b, angle); }
    GeoNum relation_value() const override { return angle; }
    bool lines_shown() const;
    // The two orientation bits (bit 0, bit 1) of a pair of lines.
    static uint8_t orientation(const gobject* first_line, const gobject* second_line);
    // Whether the relation gets a parallel mark in a view showing the window box.
    bool can_mark(const GeoBox& window, int angle_unit) const;
    // A marked angle relation reached through the vertices' relation lists, or null.
    gangle* find_marked_neighbour(const gobject* coming_from) const;
    // The arrowheads of the parallel mark on one of the two lines, as world segments clipped to
    // the window (pixel: the world length of one pixel): tip to one wing, then tip to the other,
    // for each arrowhead of the mark group. The first line drawn places the mark point. Answers
    // the number of segments written (at most capacity); the view draws them in the line's
    // colour.
    int mark_strokes(const GeoBox& window, const GeoNum& pixel, const gobject* line,
                     GeoSegment out[], int capacity);
    // Draws the mark's arrowheads on the line into the plane in the line's colour.
    void draw_mark(GeoPlane& plane, const gobject* line);

    GeoNum angle{};
    uint8_t orientation_bits = 0;
    int32_t mark_group = 0;
    GeoPoint mark_point{};
    int32_t making_command = 0;

  protected:
    void write_fields(ZRWriteMCSFile& file) override;
    void read_fields(ZRReadMCSFile& file) override;
};

class gradius : public edge {
  public:
    gradius(const GeoNum& v = GeoNum{}, gobject* circle = nullptr)
        : edge(circle, nullptr, 1), r(v) {}
    int32_t class_id() const override { return GEO_CLASS_RADIUS; }
    int32_t ce_type() const override { return GEO_CE_RADIUS; }
    bool is_defined() const override;
    bool is_valued() const override { return true; }
    void set_value(const GeoNum& v) override { r = v; }
    GeoNum value() const override { return r; }
    GeoNum relation_value() const override { return r; }
    GeoNum r;

  protected:
    void write_fields(ZRWriteMCSFile& file) override;
    void read_fields(ZRReadMCSFile& file) override;
};

class gdirection : public edge {
  public:
    gdirection(const GeoPoint& v = GeoPoint{}, gobject* object = nullptr)
        : edge(object, nullptr, 1), vector(v) {}
    int32_t class_id() const override { return GEO_CLASS_DIRECTION; }
    int32_t ce_type() const override { return GEO_CE_DIRECTION; }
    bool is_defined() const override;
    bool is_valued() const override { return true; }
    GeoPoint direction() const override { return vector; }
    edge* new_relation(gobject* a, gobject*) override { return new gdirection(vector, a); }
    GeoPoint vector;

  protected:
    void write_fields(ZRWriteMCSFile& file) override;
    void read_fields(ZRReadMCSFile& file) override;
};

// Makes an incidence of the point on the object when the object has the point as one of its
// defining points, and adds it to the document (a circle records it).
void geo_attach_incidence(gobject* point, gobject* object, GeometryModel& document);

// The drawing pass of a view over the angle relations of a document, in document order: clears
// the mark group and mark point of every relation outside the figure list, gives each relation
// that can_mark the group of a marked neighbour or the next free group (none beyond 20; a
// relation left without one keeps what it had), then keeps the first 19 of each group.
void geo_assign_parallel_marks(GeometryModel& document, const GeoBox& window, int angle_unit);

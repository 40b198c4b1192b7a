// Points and plain circles, the two vertex classes whose record is a point (kind 7) or a circle
// (kind 5), and the chooser they share: by its constraint count and the kinds of its unplaced
// relations an object answers which construction computes it (geo_circ_make_construction).
// Circles through points and arcs (gcircle, garc) derive from gbasic_circle (arcs.h).
//
// Ownership: the document owns the objects; a copy or image made here is new and is handed to
// the caller or to the document. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/model/gobject.h"

// The base of points and circles; no fields of its own.
class gcirc : public gbasic_geomobj {};

class gpoint : public gcirc {
  public:
    // At (0, 0): anchored, line width 1, name shown.
    gpoint();
    explicit gpoint(const GeoPoint& at);
    int32_t class_id() const override { return GEO_CLASS_POINT; }
    int32_t ce_type() const override { return GEO_CE_POINT; }
    int32_t ce_family() const override { return GEO_CE_CIRCLE_FAMILY; }
    gobject* transformed_copy(const gobject* transform) const override;
    gobject* copy_into(ZRList& copies) override;
    bool make_construction(construction*& out, bool build) override;
    GeoNum radius() const override;
    void create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                      int colour, int fill) override;
    bool bounding_box(GeoBox& out, int flag) const override;
    int draw(GeoPlane& plane, int mode) override;
    int meets_rect(const GeoBox& box) const override;
    int draw_highlighted(GeoPlane& plane, int mode) override;
    void display_name(char* out, size_t size) const override;
    void snap_text(char* out, size_t size) const override;
    // A new point at the same position, in no list.
    gpoint* duplicate() const;
    // The point moves by the vector (kind 7, third number 0; the previous record is not kept).
    void translate(const GeoPoint& v);
    // The first animation relation of the point, or null.
    gobject* animation_relation() const;
};

class gbasic_circle : public gcirc {
  public:
    // Centre (0, 0), radius 1; radius not given, name shown.
    gbasic_circle();
    // The given circle; radius not given (the name-shown bit as the object base sets it).
    explicit gbasic_circle(const GeoCircle& circle);
    int32_t geom_kind() const override;
    int32_t class_id() const override { return GEO_CLASS_BASIC_CIRCLE; }
    int32_t ce_type() const override { return GEO_CE_CIRCLE_FAMILY; }
    int32_t ce_family() const override { return GEO_CE_CIRCLE_FAMILY; }
    gobject* transformed_copy(const gobject* transform) const override;
    gobject* copy_into(ZRList& copies) override;
    bool make_construction(construction*& out, bool build) override;
    GeoNum radius() const override;
    void create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                      int colour, int fill) override;
    void move_by(gobject* target, const GeoTransform& t, int inverse, int orientation) override;
    bool bounding_box(GeoBox& out, int flag) const override;
    int draw(GeoPlane& plane, int mode) override;
    int meets_rect(const GeoBox& box) const override;
    int draw_highlighted(GeoPlane& plane, int mode) override;
    int draw_area(GeoPlane& plane) override;
    void display_name(char* out, size_t size) const override;
    void snap_text(char* out, size_t size) const override;
    // The point at the angle 2 pi t.
    void anchor_point(GeoPoint& out, const GeoNum& t) const override;
    // The nearest point of the circle, its parameter (fraction of a turn from the positive x
    // direction) in t.
    void nearest_point(GeoPoint& out, const GeoPoint& from, GeoNum& t) const override;
    // The tangent at the circle's point nearest to the given one.
    void tangent_at(GeoLine& out, const GeoPoint& at, const GeoNum& t) const override;
    gbasic_circle* duplicate() const;

  protected:
    // The outline and the name label (gcircle and garc draw their names the same way).
    void draw_name(GeoPlane& plane);
};

// The construction chooser of points and circles (arcs too).
bool geo_circ_make_construction(gobject* object, construction*& out, bool build);
// The construction of an object through its image relation: the transform, the source at the
// partner's end and the relation's side flag (construct_transformation_image).
bool geo_image_construction(gobject* object, edge* relation, construction*& out, bool build);
// A single-point object's draw colour by the highlight rule.
int geo_draw_colour(const gobject* object, int mode);
// The outline width of an object: its line width, 2 more when selected outside picture mode.
int geo_outline_width(const gobject* object, const GeoPlane& plane);

// Whether the object has an incidence whose second vertex is the vertex.
bool geo_has_incidence_with(const gobject* object, const gobject* vertex);
// The curve through both points, found through the point's incidences (an arc by its end
// points, a line, segment, ray or vector that carries both); through a midpoint object the
// search goes on between its two points.
gobject* geo_find_curve_through(const gobject* point, const gobject* other);
// The segment or vector on which both points lie, or null.
gobject* geo_find_segment_joining(const gobject* point, const gobject* other);
// Appends text to a bounded buffer (cut at its end, always terminated).
void geo_text_join(char* out, size_t size, const char* first, const char* second);

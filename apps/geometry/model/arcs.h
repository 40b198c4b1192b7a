// Circles through points and arcs. gcircle is the circle of a centre point and a point on it;
// garc an arc of such a circle running counter-clockwise from a start point (the circle's point)
// to an end point, either made from its centre, start and end (kind 0) or a semicircle over a
// diameter (kind 1), whose centre a midpoint object keeps between the two end points and whose
// end is followed by a hidden auxiliary point. Angles are radians; the start angle is brought
// below the end angle so that the sweep lies in [0, 2 pi).
//
// The document owns the points, relations and helper objects an arc refers to. Calculator thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/model/points_circles.h"

class gmidpoint;
class gsegment;

class gcircle : public gbasic_circle {
  public:
    gcircle() = default;
    // Centre and radius |point - centre|; the radius not given.
    gcircle(gobject* centre_point, gobject* on_circle);
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    int32_t class_id() const override { return GEO_CLASS_CIRCLE; }
    void mark_from_parents() override;
    void mark_parents() override;
    void unmark_parents() override;
    void unlink_relations() override;
    void unmark_relations() override;
    gobject* copy_into(ZRList& copies) override;
    void create_relations(GeometryModel& document) override;
    void create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                      int colour, int fill) override;
    void select_parents() override;
    bool has_defining_point(const gobject* p) const override { return p != nullptr && p == point_; }
    void clear_copy() override;
    virtual gcircle* new_from(gobject* centre_point, gobject* on_circle) const;

    gobject* centre = nullptr;
    gobject* point_ = nullptr;
    gobject* concentric = nullptr;
    gobject* incidence = nullptr;
};

class garc : public gcircle {
  public:
    enum Kind : int32_t { BY_CENTRE = 0, SEMICIRCLE = 1 };

    garc() = default;
    // The circle part from centre and start; all other references null.
    garc(gobject* start, gobject* centre_point, gobject* end, int32_t kind, int32_t flag);
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    int32_t class_id() const override { return GEO_CLASS_ARC; }
    bool is_defined() const override;
    void mark_from_parents() override;
    void mark_parents() override;
    void unmark_parents() override;
    void unlink_relations() override;
    void unmark_relations() override;
    gobject* copy_into(ZRList& copies) override;
    void create_relations(GeometryModel& document) override;
    bool make_construction(construction*& out, bool build) override;
    bool equals(const gobject* other) const override;
    GeoPoint area_label_point() const override;
    void create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                      int colour, int fill) override;
    bool bounding_box(GeoBox& out, int flag) const override;
    int draw(GeoPlane& plane, int mode) override;
    int draw_highlighted(GeoPlane& plane, int mode) override;
    int draw_area(GeoPlane& plane) override;
    int meets_rect(const GeoBox& box) const override;
    void select_parents() override;
    void display_name(char* out, size_t size) const override;
    void snap_text(char* out, size_t size) const override;
    bool has_defining_point(const gobject* p) const override;
    void clear_copy() override;
    // The point of the circle at the circle parameter of arc parameter u.
    void anchor_point(GeoPoint& out, const GeoNum& u) const override;
    // The circle's nearest point; its parameter as an arc parameter.
    void nearest_point(GeoPoint& out, const GeoPoint& from, GeoNum& t) const override;
    bool segment_ends(gobject*& first, gobject*& second) const override;
    gcircle* new_from(gobject* centre_point, gobject* on_circle) const override;
    garc* new_arc(gobject* start, gobject* end, gobject* centre_point) const;

    // The chord from start to end, made on the first call (null when it cannot be had).
    gsegment* chord();
    // The start and end angles (start below end), the sweep, the arc length and the area between
    // the arc and its chord.
    void end_angles(GeoNum& start_angle, GeoNum& end_angle) const;
    GeoNum sweep() const;
    GeoNum length() const;
    GeoNum segment_area() const;
    GeoNum to_circle_param(const GeoNum& u) const;
    GeoNum to_arc_param(const GeoNum& t) const;
    // The start point turned about the centre by half the sweep.
    GeoPoint middle_point() const;
    // 2 when start and end coincide; else the sweep in degrees / 5 + 1 (drawing, flag set) or
    // / 10 + 1.
    int32_t sample_count(int flag) const;
    // n points from the start, each turned by sweep / (n - 1); stored backwards with the reverse
    // flag. Nothing for n < 2.
    void sample_points(GeoPoint* out, int32_t n, bool reverse) const;
    // Whether the segment, vector or arc ends in one of this arc's end points (the auxiliary
    // point standing for the end of a semicircle), p being one of this arc's points.
    bool shares_end_with(const gobject* other, const gobject* p) const;
    // The arc emphasised with its radii (a semicircle: with its chord); the radii are the
    // document's segments or vectors joining the centre to the start and the end.
    void draw_with_radii(GeometryModel& document, GeoPlane& plane);

    gobject* end = nullptr;
    gobject* end_relation = nullptr;
    gsegment* chord_ = nullptr;
    int32_t kind = BY_CENTRE;
    int32_t semicircle_flag = 0;
    gmidpoint* midpoint_object = nullptr;
    gobject* auxiliary_point = nullptr;
    gobject* distance_relation = nullptr;
    gsegment* auxiliary_segment = nullptr;

  private:
    // The arc's point list for drawing: centre, the n arc points, centre.
    int32_t outline(GeoPoint* out, int32_t capacity, int32_t n) const;
};

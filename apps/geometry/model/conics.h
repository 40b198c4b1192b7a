// Conics: gellipse is the general conic of the model (one record describes an ellipse, a
// hyperbola, a parabola or a pair of lines); it draws, moves, transforms, compares and stores
// its record and picks the construction that recomputes it from its relations. A plain gellipse
// arises as the image of an ellipse (defined by its image relation alone). gellipse3points is
// the ellipse the user draws: a centre and the ends of two perpendicular semi-axes, three point
// objects tied to it by relations, with two hidden axis segments at a right angle.
//
// The document owns the points, segments and relations an ellipse refers to. Calculator thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/model/gobject.h"

class gsegment;

// The common base of conics and function graphs; nothing of its own.
class gcurve : public gobject {};

class gellipse : public gcurve {
  public:
    // The unit circle.
    gellipse();
    explicit gellipse(const GeoConic& record);
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    int32_t class_id() const override { return GEO_CLASS_ELLIPSE; }
    int32_t ce_type() const override { return GEO_CE_ELLIPSE; }
    void save_state() override;
    int swap_state() override;
    gobject* copy_into(ZRList& copies) override;
    bool make_construction(construction*& out, bool build) override;
    GeoPoint area_label_point() const override { return current.p1; }
    void apply_transform(const GeoTransform& t) override;
    void create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                      int colour, int fill) override;
    // The record through its equation, moved by the transform (or its inverse), into the
    // target's record.
    void move_by(gobject* target, const GeoTransform& t, int inverse, int orientation) override;
    bool bounding_box(GeoBox& out, int flag) const override;
    // draw_curve with label mode 1 and colour 0.
    int draw(GeoPlane& plane, int mode) override;
    int meets_rect(const GeoBox& box) const override;
    int draw_highlighted(GeoPlane& plane, int mode) override;
    int draw_area(GeoPlane& plane) override;
    void display_name(char* out, size_t size) const override;
    void snap_text(char* out, size_t size) const override;
    bool same_geometry(const gobject* other) const override;
    void copy_geometry(gobject* other) override;
    bool same_kind(const gobject* other) const override;
    void anchor_point(GeoPoint& out, const GeoNum& t) const override;
    void nearest_point(GeoPoint& out, const GeoPoint& from, GeoNum& t) const override;
    // The tangent at the foot of the point on the curve.
    void tangent_at(GeoLine& out, const GeoPoint& at, const GeoNum& t) const override;
    GeoConic* conic_record() override { return &current; }
    int32_t conic_kind() const override { return current.kind; }
    GeoPoint foot_point(const GeoPoint& p) const;
    gellipse* duplicate() const;

    // The ends T(1, 0) and T(0, 1) of the principal semi-axes, their lengths (larger first), and
    // the area and perimeter of an ellipse.
    void principal_axes(GeoPoint& first, GeoPoint& second) const;
    void semi_axes(GeoNum& a, GeoNum& b) const;
    GeoNum area() const;
    GeoNum perimeter() const;

    // The curve in the colour, line width from flags2; label mode 1 the name above P1, 0 above
    // the middle of P1 and the end of the shorter semi-axis.
    void draw_curve(GeoPlane& plane, int label_mode, int colour);

    GeoConic current;
    GeoConic saved_record;
};

class gellipse3points : public gellipse {
  public:
    gellipse3points() = default;
    // P1 the centre, P2 the first axis point, P3 the second; an ellipse.
    gellipse3points(gobject* first_axis, gobject* centre_point, gobject* second_axis);
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    int32_t class_id() const override { return GEO_CLASS_ELLIPSE3POINTS; }
    void mark_from_parents() override;
    void mark_parents() override;
    void unmark_parents() override;
    void unlink_relations() override;
    void unmark_relations() override;
    gobject* copy_into(ZRList& copies) override;
    // The centre and axis relations, two hidden axis segments and the right angle between them.
    void create_relations(GeometryModel& document) override;
    void create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                      int colour, int fill) override;
    // An axis point on the centre: the segment through the other axis point and its mirror image
    // in the centre; else the curve with label mode 0.
    int draw(GeoPlane& plane, int mode) override;
    void select_parents() override;
    int draw_area(GeoPlane& plane) override;
    // The record taken over, then the centre and axis points moved onto it.
    void copy_geometry(gobject* other) override;
    bool has_defining_point(const gobject* p) const override;
    void clear_copy() override;
    gellipse3points* new_from(gobject* centre_point, gobject* first_axis,
                              gobject* second_axis) const;

    gobject* centre = nullptr;
    gobject* axis1 = nullptr;
    gobject* axis2 = nullptr;
    gsegment* segment1 = nullptr;
    gsegment* segment2 = nullptr;
    gobject* centre_relation = nullptr;
    gobject* axis_relation1 = nullptr;
    gobject* axis_relation2 = nullptr;
    gobject* right_angle = nullptr;
};

// Lines and the line-like figures: gline (the infinite line a x + b y + c = 0, kind 6), gsegment
// (the line through two end points, restricted to the part between them, with its two
// incidences and its congruence tick count), gvector (a segment with a direction, drawn with an
// arrow head) and gsemi_infinite_line (a ray from its first point through its second). Lines
// choose their construction from their relations as points do, with line constructions.
//
// A segment refers to its end points and incidences; it owns none of them (the document owns
// every object). Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/model/gobject.h"

class gline : public gbasic_geomobj {
  public:
    // The line y = 0: (0, 1, 0).
    gline();
    explicit gline(const GeoLine& line);
    int32_t class_id() const override { return GEO_CLASS_LINE; }
    int32_t ce_type() const override { return GEO_CE_LINE_FAMILY; }
    gobject* transformed_copy(const gobject* transform) const override;
    gobject* copy_into(ZRList& copies) override;
    bool make_construction(construction*& out, bool build) override;
    // The unit vector (b, -a) / |(a, b)|.
    GeoPoint direction() const override;
    void create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                      int colour, int fill) override;
    int draw(GeoPlane& plane, int mode) override;
    int meets_rect(const GeoBox& box) const override;
    void select_parents() override;
    int draw_highlighted(GeoPlane& plane, int mode) override;
    void display_name(char* out, size_t size) const override;
    void snap_text(char* out, size_t size) const override;
    // The point of the line nearest the origin (a segment: its midpoint).
    GeoPoint base_point() const override;
    gline* duplicate() const;
    // a, b and c exactly equal to the record's.
    bool equals_record(const GeoLine& line) const;

  protected:
    // The name label at the middle of the visible piece P1 P2 (upper left when the piece rises).
    void draw_label(GeoPlane& plane, const GeoPoint& p1, const GeoPoint& p2);
    // The two handles at the thirds of P1 P2.
    void draw_thirds(GeoPlane& plane, const GeoPoint& p1, const GeoPoint& p2, int mode);
};

class gsegment : public gline {
  public:
    gsegment() = default;
    // The line through the two end points ((1, 0, 0) derived when they coincide); no incidences.
    gsegment(gobject* first, gobject* second);
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    int32_t class_id() const override { return GEO_CLASS_SEGMENT; }
    bool is_defined() const override;
    void mark_from_parents() override;
    void mark_parents() override;
    void unmark_parents() override;
    void unlink_relations() override;
    void unmark_relations() override;
    gobject* copy_into(ZRList& copies) override;
    void create_relations(GeometryModel& document) override;
    bool equals(const gobject* other) const override;
    // The vector from the first end point to the second (not normalised).
    GeoPoint direction() const override;
    void create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                      int colour, int fill) override;
    bool bounding_box(GeoBox& out, int flag) const override;
    int draw(GeoPlane& plane, int mode) override;
    int meets_rect(const GeoBox& box) const override;
    void select_parents() override;
    int draw_highlighted(GeoPlane& plane, int mode) override;
    bool has_defining_point(const gobject* vertex) const override;
    void clear_copy() override;
    // (1 - t) P1 + t P2.
    void anchor_point(GeoPoint& out, const GeoNum& t) const override;
    // The foot on the segment's line and its parameter along P1 P2 (not held to 0..1).
    void nearest_point(GeoPoint& out, const GeoPoint& from, GeoNum& t) const override;
    void tangent_at(GeoLine& out, const GeoPoint&, const GeoNum&) const override { out = line(); }
    void save_geometry() override;
    void swap_geometry() override;
    bool segment_ends(gobject*& first, gobject*& second) const override;
    int32_t tick_count() const override { return ticks; }
    void draw_ticks(GeoPlane& plane) override;
    GeoPoint base_point() const override { return midpoint(); }
    GeoPoint midpoint() const;
    // A new object of the segment's class between two points.
    virtual gsegment* new_between(gobject* first, gobject* second) const;

    int32_t ticks = 0;
    int32_t saved_ticks = 0;
    gobject* end1 = nullptr;
    gobject* end2 = nullptr;
    gobject* incidence1 = nullptr;
    gobject* incidence2 = nullptr;

  protected:
    bool ends_defined() const;
};

class gvector : public gsegment {
  public:
    gvector() = default;
    // Name shown.
    gvector(gobject* tail, gobject* head);
    int32_t class_id() const override { return GEO_CLASS_VECTOR; }
    // The same class and the same first and second point (the order counts).
    bool equals(const gobject* other) const override;
    void create_image(GeometryModel& document, gobject* transform, gobject* fixed, int label,
                      int colour, int fill) override;
    int draw(GeoPlane& plane, int mode) override;
    void display_name(char* out, size_t size) const override;
    void snap_text(char* out, size_t size) const override;
    gsegment* new_between(gobject* first, gobject* second) const override;
};

class gsemi_infinite_line : public gvector {
  public:
    gsemi_infinite_line() = default;
    gsemi_infinite_line(gobject* origin, gobject* through);
    int32_t class_id() const override { return GEO_CLASS_HALF_LINE; }
    bool bounding_box(GeoBox& out, int flag) const override;
    int draw(GeoPlane& plane, int mode) override;
    // The line meets the box and the box's centre lies ahead of the origin.
    int meets_rect(const GeoBox& box) const override;
    void display_name(char* out, size_t size) const override;
    void snap_text(char* out, size_t size) const override;
    gsegment* new_between(gobject* first, gobject* second) const override;
};

// The arrow-head size factor of a line width: 1 for 1, 1.5 for 3, 2 for 5, the width otherwise.
GeoNum geo_arrow_factor(int width);
// Among the object's incidences, the first whose point also has an incidence with the other
// object; null otherwise.
gobject* geo_find_common_point(const gobject* object, const gobject* other);
// The end point two segments share (the other's first end tried first), or null.
gobject* geo_segment_common_end_point(const gobject* segment, const gobject* other);
// The point is an end point of both (arcs count their two ends) and the two share an end point.
bool geo_shares_end_point(const gobject* segment, const gobject* other, const gobject* point);

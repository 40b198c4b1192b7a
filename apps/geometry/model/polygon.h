// Polygons: a closed figure given by its vertices (points) in order, consecutive vertices joined
// by straight sides or by arcs from its side list; or, as an arc polygon, bounded by its arcs
// alone (a lens). A polygon holds no coordinates: its outline, area, perimeter and whether it
// crosses itself come from its vertices and arcs whenever asked. The self-intersection answer is
// kept together with the outline it was computed for and tested again once the outline has
// changed (a drag), never kept stale.
//
// The lists hold references only: the vertices and arcs are objects of the document.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/model/gobject.h"

class garc;

class gpolygon : public gobject {
  public:
    gpolygon() = default;
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    int32_t class_id() const override { return GEO_CLASS_POLYGON; }
    int32_t ce_family() const override { return GEO_CE_NGON; }
    void mark_from_parents() override;
    void select_from_parents() override;
    void unmark_parents() override;
    void save_state() override { save_common_state(); }
    // The saved flags2, style and name come back; the polygon is left unselected.
    int swap_state() override;
    gobject* copy_into(ZRList& copies) override;
    bool make_construction(construction*& out, bool build) override;
    bool equals(const gobject* other) const override;
    GeoPoint area_label_point() const override;
    bool bounding_box(GeoBox& out, int flag) const override;
    void select_parents() override;
    int draw_area(GeoPlane& plane) override;

    // Defined, shown, and every vertex shown.
    bool is_drawable() const;
    int32_t outline_count() const;
    // The outline, at most capacity points; the number written.
    int32_t outline_points(GeoPoint* out, int32_t capacity) const;
    GeoNum area() const;
    GeoNum perimeter() const;
    bool is_self_intersecting();
    // The first arc of the side list from V to W (or, with more than two vertices, from W to V).
    garc* side_between(const gobject* v, const gobject* w) const;
    // The arc of a circular sector (one arc, three vertices: its centre, start and end), or null.
    garc* sector_arc() const;
    // The sides, each drawn selected for the moment with its handles.
    void draw_sides_highlighted(GeoPlane& plane);
    // After the lists are filled: two vertices joined by two arcs make an arc polygon unless one
    // arc runs from the second vertex to the first.
    void update_arc_polygon();

    ZRList vertices;
    ZRList sides;
    int32_t intersection_state = 2;  // 2 not tested, 1 the outline crosses itself, 0 not
    int32_t arc_polygon = 0;

  private:
    uint32_t tested_outline_ = 0;  // a digest of the outline the state belongs to
    int32_t tested_count_ = 0;
};

// A polygon made from the selected objects of the list: sides (segments, vectors, arcs) first,
// else points joined by curves; null when they make none. The polygon is new and in no list.
gpolygon* geo_polygon_from_selection(const ZRList& objects);
gpolygon* geo_polygon_from_sides(const ZRList& objects);
gpolygon* geo_polygon_from_points(const ZRList& objects);
// Whether the object has a dependency on a curve-tangent object whose point is the point.
bool geo_is_tangent_at(const gobject* point, const gobject* object);
// The sum of the areas (perimeters) of the defined and shown polygons of the list.
GeoNum geo_polygon_area_sum(const ZRList& objects);
GeoNum geo_polygon_perimeter_sum(const ZRList& objects);

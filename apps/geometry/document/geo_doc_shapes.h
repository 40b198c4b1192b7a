// The special shapes of Draw Spec: a triangle, an isosceles triangle, a rectangle, a square or a
// regular n-gon built in one step inside a box. Each generator places its corners, described in
// a 10 x 10 design square, onto the box, makes the points (new ones, or points of the grid when
// the grid is on and fine enough) and the closing chain of segments, and adds the relations that
// keep the shape's kind: equal sides, right angles, the vertices of a regular polygon.
//
// Generators make and add objects only; recomputing, redrawing and saving are the caller's.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/kernel/heap_object.h"

// The tools of the shapes (the Draw Spec item codes).
enum GeoShapeTool : int32_t {
    GEO_SHAPE_TRIANGLE = 20,
    GEO_SHAPE_ISOSCELES = 21,
    GEO_SHAPE_RECTANGLE = 26,
    GEO_SHAPE_SQUARE = 27,
    GEO_SHAPE_REGULAR_NGON = 29,
};

class SpecialShape : public HeapObject {
  public:
    virtual ~SpecialShape() = default;
    // Makes the shape in the box (world coordinates) and adds it to the document.
    virtual void generate(GeometryDocument& document, const GeoBox& box) = 0;
    // Whether the shape is made in the largest square centred in the box.
    virtual bool keeps_square() const { return false; }
};

// A shape of count corners joined in order by segments, the last to the first.
class PolygonGenerator : public SpecialShape {
  public:
    explicit PolygonGenerator(int32_t corner_count);
    ~PolygonGenerator() override;
    PolygonGenerator(const PolygonGenerator&) = delete;
    PolygonGenerator& operator=(const PolygonGenerator&) = delete;
    void generate(GeometryDocument& document, const GeoBox& box) override;
    // The corners in the design square, count of them.
    virtual void corner_points(GeoPoint* out) const = 0;

    int32_t count;
    gobject** sides;    // count segments: corner i to i + 1, then the last to the first
    gobject** corners;  // count points
};

class ScaleneTriangleGenerator : public PolygonGenerator {
  public:
    ScaleneTriangleGenerator() : PolygonGenerator(3) {}
    void corner_points(GeoPoint* out) const override;
};

class IsoscelesGenerator : public PolygonGenerator {
  public:
    IsoscelesGenerator() : PolygonGenerator(3) {}
    void generate(GeometryDocument& document, const GeoBox& box) override;
    void corner_points(GeoPoint* out) const override;
};

class RectangleGenerator : public PolygonGenerator {
  public:
    RectangleGenerator() : PolygonGenerator(4) {}
    void generate(GeometryDocument& document, const GeoBox& box) override;
    void corner_points(GeoPoint* out) const override;
};

class SquareGenerator : public RectangleGenerator {
  public:
    void generate(GeometryDocument& document, const GeoBox& box) override;
    bool keeps_square() const override { return true; }
};

class RegularNGonGenerator : public SpecialShape {
  public:
    explicit RegularNGonGenerator(int32_t n) : sides(n) {}
    // Nothing for fewer than 3 sides.
    void generate(GeometryDocument& document, const GeoBox& box) override;
    int32_t sides;
};

// The map of the design square (0, 0)-(10, 10) onto the box (for a generator that keeps a square,
// onto the largest square centred in it): design (0, 0) to the box's lower left corner.
GeoTransform geo_shape_box_transform(const GeoBox& box, const SpecialShape& generator);
// The generator of a shape tool (counter: the sides of a regular n-gon); null for another tool.
SpecialShape* geo_shape_for_tool(int32_t tool, int32_t counter);
// The shape of the tool in the box, as one edit: the edit ended first, the shape made, the
// constructions recomputed. 1 when a generator ran.
int geo_doc_place_shape(GeometryDocument& document, int32_t tool, int32_t counter,
                        const GeoBox& box);

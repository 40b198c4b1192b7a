// Objects that a command derives from objects that exist and that keep a lasting link to them:
// the midpoint of two points, the perpendicular bisector of two points, the bisector of the
// angle of two lines, the tangent to a curve at a point (each a small object, never drawn,
// holding its three member objects and three dependency relations through which the planner
// finds it and chooses which member to compute from the other two), and the regular n-gon given
// by its centre and a vertex.
//
// The document owns the members and the dependencies; these objects only point at them.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/model/gobject.h"

class edge;

// The common part of the four three-member objects: the members, the dependencies, and what
// the four share (marks, links, copies, the constraint count of 4 that makes one member
// computable).
class gmidpoint : public gobject {
  public:
    gmidpoint() = default;
    // The first, second and third member (for the midpoint: the two points and the midpoint).
    gmidpoint(gobject* first, gobject* second, gobject* third);
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    int32_t class_id() const override { return GEO_CLASS_MIDPOINT; }
    int32_t ce_family() const override { return 2; }
    void mark_from_parents() override;
    void select_from_parents() override;
    void unlink_relations() override;
    void mark_dependent() override { flags |= GEO_FLAG_MARK; }
    gobject* copy_into(ZRList& copies) override;
    void create_relations(GeometryModel& document) override;
    bool make_construction(construction*& out, bool build) override;
    // A new object of the class over three members, without relations.
    virtual gmidpoint* new_over(gobject* first, gobject* second, gobject* third) const;
    // The construction of the member whose dependency is placed.
    virtual construction* new_construction();

    gobject* objects[3] = {};
    edge* dependencies[3] = {};

  protected:
    // The three dependencies (this, member) added to the document.
    void add_dependencies(GeometryModel& document);
};

class gperpendicular_bisector : public gmidpoint {
  public:
    using gmidpoint::gmidpoint;
    int32_t class_id() const override { return GEO_CLASS_PERPENDICULAR_BISECTOR; }
    // A bisector line (the fallback (0, 0, 1) for coinciding points) when there is none yet,
    // added to the document and the figure list, then the dependencies.
    void create_relations(GeometryModel& document) override;
    gmidpoint* new_over(gobject* first, gobject* second, gobject* third) const override;
    construction* new_construction() override;
};

class gangle_bisector : public gmidpoint {
  public:
    gangle_bisector() = default;
    // The two lines; the signs from their reference points, the second times the factor.
    gangle_bisector(gobject* first_line, gobject* second_line, int32_t factor);
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    int32_t class_id() const override { return GEO_CLASS_ANGLE_BISECTOR; }
    // A bisector line when there is none yet (not defined for parallel lines), then the
    // dependencies.
    void create_relations(GeometryModel& document) override;
    gmidpoint* new_over(gobject* first, gobject* second, gobject* third) const override;
    construction* new_construction() override;
    // The side signs from the lines' equations at the middle of their reference points.
    void compute_signs();

    int32_t sign1 = 1;
    int32_t sign2 = 1;
};

class gcurve_tangent : public gmidpoint {
  public:
    using gmidpoint::gmidpoint;
    int32_t class_id() const override { return GEO_CLASS_CURVE_TANGENT; }
    void mark_from_parents() override;
    void select_from_parents() override;
    // (curve, this), (point, this), (this, tangent line).
    void create_relations(GeometryModel& document) override;
    gmidpoint* new_over(gobject* first, gobject* second, gobject* third) const override;
    construction* new_construction() override;
};

// The regular polygon of a centre, a first vertex and its number of sides.
class gngon : public gobject {
  public:
    gngon() = default;
    gngon(gobject* centre, gobject* first_vertex, int32_t sides);
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    int32_t class_id() const override { return GEO_CLASS_NGON; }
    int32_t ce_type() const override { return GEO_CE_NGON; }
    void mark_from_parents() override;
    void select_from_parents() override;
    void mark_parents() override;
    void unmark_parents() override;
    gobject* copy_into(ZRList& copies) override;
    bool make_construction(construction*& out, bool build) override;
    void select_parents() override;
    void copy_geometry(gobject* other) override;
    bool ngon_parts(gobject*& centre_out, gobject*& first_out, int32_t& sides_out) const override;
    gngon* new_over(gobject* centre_point, gobject* vertex) const;

    gobject* centre = nullptr;
    gobject* first_vertex = nullptr;
    int32_t sides = 0;
};

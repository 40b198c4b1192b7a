// Constructions and the construction list. Every object whose position follows from relations
// is recomputed by exactly one construction: a small object that knows its output, the
// relations that define it and the inputs at their other ends, and computes the output's
// geometry with the kernel. The document keeps all of them in one construction_list in the
// order they must run (a newly inserted construction runs first: the planner inserts in reverse
// order of dependency), and runs the list after every edit, move and animation step.
//
// Sides, cases and orientations are taken once, at attach, from the positions when the list is
// built, so that recomputation keeps the figure in the same configuration. A construction whose
// inputs are not computed invalidates its output; a kernel call that finds no solution does the
// same. Nothing here fails: failures are states of the figure.
//
// This header also holds the relation sides and locus offsets that the circle, point and line
// constructions share. Calculator thread only; a pass over a list never starts another pass.
#pragma once

#include <cstdint>

#include "apps/geometry/kernel/geo_records.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/zr_list.h"

class construction : public HeapObject {
  public:
    virtual ~construction() = default;
    // True puts a still unplanned object at the front of the planning queue.
    virtual bool plan_first() { return false; }
    // Whether every object the construction reads is computed.
    virtual bool inputs_valid() { return true; }
    // The output neither computed nor defined.
    virtual void invalidate() {}
    virtual void compute() {}
    // Whether compute would succeed with the inputs as they are now (writes nothing).
    virtual bool has_solution() { return true; }
    // Writes the output's freedom value.
    virtual void set_freedom() {}
    // Binds the construction to its inputs and records the configuration it keeps.
    virtual void attach() {}
};

// The construction of a free object: it keeps the geometry the user gave it.
class null_construction : public construction {
  public:
    explicit null_construction(gobject* output) : output_(output) {}
    void set_freedom() override { output_->set_freedom_value(2); }
    void attach() override { output_->set_computed_defined(); }

  private:
    gobject* output_;
};

// The document's constructions in pass order; owns them.
class construction_list : public ZRList {
  public:
    ~construction_list() override;
    // One pass front to back: compute when the inputs are valid, else invalidate.
    void recompute();
    void attach_all();
    void set_freedom_all();
    // Destroys every construction and empties the list.
    void clear();
    construction* at_position(int32_t index) const { return static_cast<construction*>(at(index)); }
};

// --- Relation sides and locus offsets ------------------------------------------------------------

// The side of the relation's first vertex against its second (+1 or -1), from their geometry.
int relation_side(const edge* relation);
// 1 when the centres are at least each radius apart (the outside configuration), else 0.
int geo_circles_apart(const GeoCircle& a, const GeoCircle& b);
// The radius of the locus circle about the input's centre, or the signed offset of the locus
// line from the input line, for the relation's kind, the radii, its value and the side.
GeoNum relation_offset(const edge* relation, int side);
// With the output's radius to be solved: distance of the output's centre from the input = the
// free offset + the radius sign x the output's radius.
GeoNum relation_offset_free(const gobject* output, const edge* relation, const gobject* input,
                            int side);
int relation_radius_sign(const edge* relation, const gobject* output, int side);

// The circle of a circle or point object (a point has radius 0).
GeoCircle geo_object_circle(const gobject* object);
// Whether the object is a circle or point (kind 5 or 7), a line (kind 6 or 10).
bool geo_circle_or_point(const gobject* object);
bool geo_line_like(const gobject* object);

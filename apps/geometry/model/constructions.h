// The construction classes, family by family: circles and points with one relation or a
// concentric partner, with two or three relations; lines; conics; special points and regular
// polygons; transforms and images; points on curves, midpoints, bisectors and congruence marks.
// Each is made with its relations and output (the planner's make_construction), binds its
// inputs in attach (the other vertex of each relation), and writes its output through the
// geometry setters of gobject.h. See construction.h for the conventions.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "apps/geometry/model/construction.h"

// The common part of the constructions with one output.
class output_construction : public construction {
  public:
    // The output is held by plain pointer and not owned: nothing in this class frees it.
    explicit output_construction(gobject* output) : output(output) {}
    // The compute methods call this when they find no solution, so the output loses its computed
    // state and is not left looking valid with old numbers. A construction that lists this output
    // in geo_all_computed then has no valid inputs either.
    void invalidate() override { output->clear_computed_defined(); }
    gobject* output;
};

// Whether every object given is computed (null counts as not).
bool geo_all_computed(std::initializer_list<const gobject*> objects);

// --- Circles and points with one relation or a concentric partner ------------------------------

class construct_c_d : public output_construction {
  public:
    // The relation leaves the output's centre on a locus: a circle about a circle or point input,
    // a parallel line beside a line input. compute starts from the centre's present place to
    // choose the spot on that locus, so the result depends on where the output was before.
    construct_c_d(edge* relation, gobject* output)
        : output_construction(output), relation(relation) {}
    bool inputs_valid() override { return geo_all_computed({input, relation}); }
    void attach() override;
    // A centre has two coordinates and one relation settles one of them, so 1 is left.
    // construct_c_radius, which places no centre, has 2, and construct_c_d_d, with two relations,
    // has 0.
    void set_freedom() override { output->set_freedom_value(1); }
    void compute() override;
    // Holds a placeholder until attach reads it from the relation. compute passes it on unchanged,
    // so attach has to run first.
    int side = -1;
    edge* relation;
    gobject* input = nullptr;
};

// Adds a given radius to construct_c_d. The radius says nothing about the centre, so the inherited
// freedom of 1 still holds, and the inherited attach binds the metric relation alone.
class construct_c_d_radius : public construct_c_d {
  public:
    // The two edges have the same type, so the compiler does not notice if they are swapped: the
    // metric relation comes first and the radius second.
    construct_c_d_radius(edge* relation, edge* radius, gobject* output)
        : construct_c_d(relation, output), radius_relation(radius) {}
    void compute() override;
    edge* radius_relation;
};

// Only the radius is given. There is no second object to bind, which is why neither attach nor
// inputs_valid is overridden here, and the centre stays where it is.
class construct_c_radius : public output_construction {
  public:
    construct_c_radius(edge* radius, gobject* output)
        : output_construction(output), radius_relation(radius) {}
    void set_freedom() override { output->set_freedom_value(2); }
    void compute() override;
    edge* radius_relation;
};

// The output takes its centre from the partner and keeps its own radius. No offset is involved, so
// unlike construct_c_d there is no side to remember.
class construct_c_concentric : public output_construction {
  public:
    construct_c_concentric(edge* relation, gobject* output)
        : output_construction(output), relation(relation) {}
    // The relation is not listed because compute reads no value from it; it serves attach alone,
    // to find the partner.
    bool inputs_valid() override { return geo_all_computed({partner}); }
    void attach() override;
    void set_freedom() override { output->set_freedom_value(0); }
    void compute() override;
    edge* relation;
    gobject* partner = nullptr;
};

// Centre from the partner, radius from a second edge. compute writes the radius first and leaves
// the centre alone when the radius is negative, the same order as in construct_c_d_radius.
class construct_c_concentric_radius : public construct_c_concentric {
  public:
    construct_c_concentric_radius(edge* relation, edge* radius, gobject* output)
        : construct_c_concentric(relation, output), radius_relation(radius) {}
    void compute() override;
    edge* radius_relation;
};

// The centre is settled by the concentric partner, so the metric relation has the radius as its
// one unknown. This is the reverse of construct_c_d, where the radius is known and the centre is
// sought.
class construct_c_concentric_d : public output_construction {
  public:
    construct_c_concentric_d(edge* concentric, edge* metric, gobject* output)
        : output_construction(output), concentric(concentric), metric(metric) {}
    // The metric edge is tested because its value enters the radius. The concentric edge is not,
    // since it only leads to the partner.
    bool inputs_valid() override { return geo_all_computed({partner, input, metric}); }
    void attach() override;
    void set_freedom() override { output->set_freedom_value(0); }
    void compute() override;
    // Belongs to the metric relation; the concentric relation has no side.
    int side = -1;
    edge* concentric;
    edge* metric;
    // The partner supplies the centre and the input is what the radius is measured against. They
    // may be of different kinds: the partner has to be a circle or point, while the input can also
    // be a line.
    gobject* partner = nullptr;
    gobject* input = nullptr;
};

// --- Circles and points with two or three relations ---------------------------------------------

class construct_c_d_d : public output_construction {
  public:
    // The last edge may be null. When it is there, it joins two outputs built from the same pair
    // of loci, and attach gives this one the case opposite to its partner's: if the partner stands
    // at case 1, this output gets -1.
    construct_c_d_d(edge* r1, edge* r2, edge* opposite, gobject* output)
        : output_construction(output), relation1(r1), relation2(r2), opposite(opposite) {}
    // The opposite edge and its partner are left out on purpose: they help attach to choose the
    // case and play no part in compute, so the output does not wait for them.
    bool inputs_valid() override {
        return geo_all_computed({input1, input2, relation1, relation2});
    }
    void attach() override;
    void set_freedom() override { output->set_freedom_value(0); }
    void compute() override;
    // Runs the same solve as compute, but into a scratch point, so asking the question does not
    // move the output.
    bool has_solution() override;
    // The case (+1 or -1) of the solution the subject's centre stands for; stored and answered.
    virtual int select_case(const gobject* subject);
    // The intersection of the two loci into out; the kernel's status (0 found).
    int solve(GeoPoint& out);

    // Chosen in attach and left alone by compute, so the output keeps to the same one of two
    // intersection points while the inputs move. Choosing it anew on each compute could make the
    // point jump to the other one where the two come close.
    int case_ = 1;
    // Sides, relations and inputs go together by number: side1 is read from relation1 and is used
    // with input1. Exchanging two inputs means exchanging all three, and choosing the case again.
    int side1 = -1;
    int side2 = -1;
    edge* relation1;
    edge* relation2;
    edge* opposite;
    gobject* input1 = nullptr;
    gobject* input2 = nullptr;
};

// A circle with two relations and no given radius. It tries the radius it had when attached, and
// changes it just enough to make the two loci touch when they would otherwise miss each other.
class construct_c_d_d_free_radius : public construct_c_d_d {
  public:
    using construct_c_d_d::construct_c_d_d;
    void attach() override;
    void compute() override;
    bool has_solution() override;
    // The centre and the adjusted radius; the status (0 found).
    int solve_free(GeoPoint& centre, GeoNum& radius);
    // The radius the output had at attach. compute does not overwrite it with an adjusted radius,
    // so once the inputs allow it again the circle returns to this size and small adjustments do
    // not add up.
    GeoNum remembered{};
};

// Three conditions settle centre and radius together. With a radius relation among them the
// problem is really one of two relations, and it is handed to an inner construct_c_d_d.
class construct_c_d_d_d : public output_construction {
  public:
    construct_c_d_d_d(edge* r1, edge* r2, edge* r3, gobject* output)
        : output_construction(output), relation{r1, r2, r3} {}
    // Cannot use geo_all_computed on the three inputs, because the slot of a radius relation is
    // null by design and would make the answer false.
    bool inputs_valid() override;
    void attach() override;
    void set_freedom() override { output->set_freedom_value(0); }
    void compute() override;
    bool has_solution() override;
    // The status is 0 when a circle was found, as in construct_c_d_d. This serves the case without
    // a radius relation; with one, the inner pair does the solving.
    int solve(GeoCircle& out);

    // Tells which of the possible circles is meant. attach works it out from the place of the
    // output's centre, and it is not changed afterwards, so it is valid only for the inputs in the
    // order they had then.
    int solution = 1;
    int side[3] = {-1, -1, -1};
    edge* relation[3];
    // Slot i matches relation[i] and side[i]. The slot of a radius relation stays null.
    gobject* input[3] = {};

    // Needed because attach allocates pair_ and this object owns it.
    ~construct_c_d_d_d() override;

  private:
    // A radius relation among the three (it has no second vertex): the circle takes its radius
    // and the other two relations place the centre as construct_c_d_d does.
    int radius_index() const;
    // Made by attach when one of the relations is a radius, and null otherwise. It works on the
    // same output as its owner, so its compute writes the final centre directly.
    construct_c_d_d* pair_ = nullptr;
};

// --- Lines
// -----------------------------------------------------------------------------------------

class construct_l_d : public output_construction {
  public:
    // One relation does not settle a line, so compute has to take the rest from the output's
    // present state. The line constructions leave set_freedom to the base class, except for the
    // two that are tangent to a conic.
    construct_l_d(edge* relation, gobject* output)
        : output_construction(output), relation(relation) {}
    bool inputs_valid() override { return geo_all_computed({input, relation}); }
    void attach() override;
    void compute() override;
    int side = -1;
    edge* relation;
    gobject* input = nullptr;
};

class construct_l_d_d : public output_construction {
  public:
    // The line counterpart of construct_c_d_d: two relations, a side for each, and a case for
    // choosing between several solutions. A common tangent of two separate circles shows why all
    // three are needed, as there are four of them.
    construct_l_d_d(edge* r1, edge* r2, gobject* output)
        : output_construction(output), relation1(r1), relation2(r2) {}
    bool inputs_valid() override {
        return geo_all_computed({input1, input2, relation1, relation2});
    }
    void attach() override;
    void compute() override;
    bool has_solution() override;
    int solve(GeoLine& out);
    int case_ = 1;
    int side1 = -1;
    int side2 = -1;
    edge* relation1;
    edge* relation2;
    gobject* input1 = nullptr;
    gobject* input2 = nullptr;
};

class construct_l_parallel_d : public output_construction {
  public:
    // One edge and one input are all that is held here, unlike construct_l_dir_d, which has one
    // edge for the direction and another for the metric relation.
    construct_l_parallel_d(edge* relation, gobject* output)
        : output_construction(output), relation(relation) {}
    bool inputs_valid() override { return geo_all_computed({input, relation}); }
    void attach() override;
    void compute() override;
    int orientation = 1;
    int side = -1;
    edge* relation;
    gobject* input = nullptr;
};

class construct_l_a : public output_construction {
  public:
    // Both the angle relation and the other line are inputs, so the output waits until the two are
    // computed.
    construct_l_a(gangle* relation, gobject* output)
        : output_construction(output), relation(relation) {}
    bool inputs_valid() override { return geo_all_computed({other, relation}); }
    void attach() override;
    void compute() override;
    int flip = 0;
    gangle* relation;
    gobject* other = nullptr;
};

class construct_l_a_d : public output_construction {
  public:
    // An angle to one object and a metric relation to another. The two inputs are kept apart:
    // other goes with the angle, input with the metric edge.
    construct_l_a_d(gangle* angle, edge* metric, gobject* output)
        : output_construction(output), angle(angle), metric(metric) {}
    // The one class here that overrides this, so it answers true whatever default the base class
    // has.
    bool plan_first() override { return true; }
    bool inputs_valid() override { return geo_all_computed({other, input, angle, metric}); }
    void attach() override;
    void compute() override;
    int side = -1;
    int flip = 0;
    gangle* angle;
    edge* metric;
    gobject* other = nullptr;
    gobject* input = nullptr;
};

class construct_l_dir : public output_construction {
  public:
    // The direction edge has no object at its far end that matters here: it is the sole input, and
    // there is nothing to bind in attach.
    construct_l_dir(edge* relation, gobject* output)
        : output_construction(output), relation(relation) {}
    bool inputs_valid() override { return geo_all_computed({relation}); }
    void compute() override;
    edge* relation;
};

class construct_l_dir_d : public output_construction {
  public:
    // Adds a metric relation to construct_l_dir. Both edges must be computed, but input belongs to
    // the metric edge alone, so the order of the two edge arguments matters.
    construct_l_dir_d(edge* direction, edge* metric, gobject* output)
        : output_construction(output), direction(direction), metric(metric) {}
    bool inputs_valid() override { return geo_all_computed({input, direction, metric}); }
    void attach() override;
    void compute() override;
    int side = -1;
    edge* direction;
    edge* metric;
    gobject* input = nullptr;
};

class construct_l_tangent_to_conic : public output_construction {
  public:
    // The conic is found in attach without being told of the binding, since other_vertex is called
    // directly here.
    construct_l_tangent_to_conic(edge* relation, gobject* output)
        : output_construction(output), relation(relation) {}
    bool inputs_valid() override { return geo_all_computed({conic, relation}); }
    void attach() override { conic = relation->other_vertex(output); }
    // A tangent can roll around the conic, so one number is left free.
    void set_freedom() override { output->set_freedom_value(1); }
    void compute() override;
    edge* relation;
    gobject* conic = nullptr;
};

class construct_l_tp_tangent_to_conic : public output_construction {
  public:
    // From a point outside a conic two tangents can be drawn, so the point and the conic alone do
    // not settle the line. That is what case_ is for.
    construct_l_tp_tangent_to_conic(edge* incidence, edge* tangency, gobject* output)
        : output_construction(output), incidence(incidence), tangency(tangency) {}
    bool inputs_valid() override { return geo_all_computed({point, conic, incidence, tangency}); }
    void attach() override;
    void set_freedom() override { output->set_freedom_value(1); }
    void compute() override;
    // The tangent case of a line with the given normal.
    int tangent_case(const GeoLine& line) const;
    edge* incidence;
    edge* tangency;
    gobject* point = nullptr;
    gobject* conic = nullptr;
    int case_ = 1;
};

// --- Conics
// ----------------------------------------------------------------------------------------

// The common part: compute builds a new record from a copy of the output's and writes it back.
class conic_construction : public output_construction {
  public:
    using output_construction::output_construction;
    // The default for the whole conic family; construct_parabola_focus_directrix is the one that
    // replaces it, because its focus may be missing.
    void set_freedom() override { output->set_freedom_value(0); }
    // Since build receives a copy of the present record, a subclass has to change only what its
    // relations settle, and the rest carries over. A build that returns false has touched that
    // copy and not the output.
    void compute() override;
    bool has_solution() override;
    // The new record from the current one; false when nothing can be computed.
    virtual bool build(GeoConic& record) = 0;
};

class construct_ellipse_c : public conic_construction {
  public:
    // The ellipse classes differ in which points are given. An ellipse has five numbers: two for
    // the centre, two for one semi-axis end and one for the length of the other semi-axis. Here
    // the centre gives two of them, and the other three have to come from the record.
    construct_ellipse_c(edge* relation, gobject* output)
        : conic_construction(output), relation(relation) {}
    bool inputs_valid() override { return geo_all_computed({centre}); }
    void attach() override { centre = relation->other_vertex(output); }
    bool build(GeoConic& record) override;
    edge* relation;
    gobject* centre = nullptr;
};

class construct_ellipse_ax : public conic_construction {
  public:
    // One axis point gives two of the five numbers. Either semi-axis could take it, so a selector
    // is kept.
    construct_ellipse_ax(edge* relation, gobject* output)
        : conic_construction(output), relation(relation) {}
    bool inputs_valid() override { return geo_all_computed({axis_point}); }
    // The axis point and the selector: the semi-axis end the point lies nearer to now.
    void attach() override;
    bool build(GeoConic& record) override;
    edge* relation;
    gobject* axis_point = nullptr;
    int32_t axis_selector = 1;  // not 0: the first semi-axis end; 0: the second
};

class construct_ellipse_c_ax : public conic_construction {
  public:
    // Centre and one axis point give four of the five numbers, which leaves the length of the
    // other semi-axis to the record.
    construct_ellipse_c_ax(edge* centre_relation, edge* axis_relation, gobject* output)
        : conic_construction(output),
          centre_relation(centre_relation),
          axis_relation(axis_relation) {}
    bool inputs_valid() override { return geo_all_computed({centre, axis_point}); }
    void attach() override;
    bool build(GeoConic& record) override;
    edge* centre_relation;
    edge* axis_relation;
    gobject* centre = nullptr;
    gobject* axis_point = nullptr;
};

class construct_ellipse_ax_ax : public conic_construction {
  public:
    // Two axis points again give four numbers, this time without the centre, which must be found
    // from them and the record.
    construct_ellipse_ax_ax(edge* r1, edge* r2, gobject* output)
        : conic_construction(output), relation1(r1), relation2(r2) {}
    bool inputs_valid() override { return geo_all_computed({axis1, axis2}); }
    void attach() override;
    bool build(GeoConic& record) override;
    edge* relation1;
    edge* relation2;
    gobject* axis1 = nullptr;
    gobject* axis2 = nullptr;
};

class construct_ellipse_c_ax_ax : public conic_construction {
  public:
    // Three points give six numbers for an ellipse that has five, so they cannot all be chosen
    // freely: the two semi-axes have to stay at right angles.
    construct_ellipse_c_ax_ax(edge* centre_relation, edge* r1, edge* r2, gobject* output)
        : conic_construction(output),
          centre_relation(centre_relation),
          relation1(r1),
          relation2(r2) {}
    bool inputs_valid() override { return geo_all_computed({centre, axis1, axis2}); }
    void attach() override;
    bool build(GeoConic& record) override;
    edge* centre_relation;
    edge* relation1;
    edge* relation2;
    gobject* centre = nullptr;
    gobject* axis1 = nullptr;
    gobject* axis2 = nullptr;
};

// The central conic through a point, with foci from focus relations or the current record.
class construct_central_conic_oncurve : public conic_construction {
  public:
    // The aliases after the class name this same type, so one, two or no focus relations are told
    // apart by which entries of focus_relation are set and not by the type.
    construct_central_conic_oncurve(edge* on_curve, edge* focus1, edge* focus2, gobject* output);
    bool inputs_valid() override;
    void attach() override;
    bool build(GeoConic& record) override;
    edge* on_curve;
    edge* focus_relation[2];
    gobject* point = nullptr;
    // Entry i goes with focus_relation[i] and starts out null.
    gobject* focus[2] = {};
    // Has no initial value here, so the constructor has to set it before build can read it.
    int32_t kind;
    // Which of the record's foci a single focus point replaces (0 the first, 1 the second).
    int32_t focus_index = 0;
};
using construct_central_conic_oncurve_focus = construct_central_conic_oncurve;
using construct_central_conic_oncurve_focus_focus = construct_central_conic_oncurve;

// The central conic with foci at focus points, keeping its second semi-axis.
class construct_central_conic_focus : public conic_construction {
  public:
    // Takes no point on the curve, which is why the second semi-axis is kept from the record: two
    // foci give four of the five numbers of a central conic, and that length is the fifth.
    construct_central_conic_focus(edge* focus1, edge* focus2, gobject* output);
    bool inputs_valid() override;
    void attach() override;
    bool build(GeoConic& record) override;
    edge* focus_relation[2];
    gobject* focus[2] = {};
    // As in the class above there is no initial value, so setting it is the constructor's duty.
    int32_t kind;
    // Starts at 1, while the same field of construct_central_conic_oncurve starts at 0. The two
    // defaults must be kept apart if the classes are ever merged.
    int32_t focus_index = 1;
};
using construct_central_conic_focus_focus = construct_central_conic_focus;

class construct_parabola_focus_directrix : public conic_construction {
  public:
    // A null focus relation keeps the record's focus.
    construct_parabola_focus_directrix(edge* focus_relation, edge* directrix_relation,
                                       gobject* output)
        : conic_construction(output),
          focus_relation(focus_relation),
          directrix_relation(directrix_relation) {}
    bool inputs_valid() override;
    void attach() override;
    // Without a focus relation the two coordinates of the focus are free, hence 2. With one, focus
    // and directrix together settle the parabola completely, hence 0.
    void set_freedom() override { output->set_freedom_value(focus_relation == nullptr ? 2 : 0); }
    bool build(GeoConic& record) override;
    // May be null, and then focus has no relation to be bound from; test it before use.
    edge* focus_relation;
    edge* directrix_relation;
    gobject* focus = nullptr;
    gobject* directrix = nullptr;
};
// Passes a null focus relation and changes nothing else, so it gets a freedom of 2 and keeps the
// focus of the record.
class construct_parabola_directrix : public construct_parabola_focus_directrix {
  public:
    construct_parabola_directrix(edge* directrix_relation, gobject* output)
        : construct_parabola_focus_directrix(nullptr, directrix_relation, output) {}
};

// --- Special points and regular polygons ------------------------------------------------------

class construct_c_ellipse_special_point : public output_construction {
  public:
    // The relation ties the output to the ellipse; the flag asks for the centre.
    construct_c_ellipse_special_point(gobject* output, edge* relation, uint8_t centre);
    bool inputs_valid() override { return geo_all_computed({ellipse}); }
    void attach() override;
    void set_freedom() override { output->set_freedom_value(0); }
    void compute() override;
    int32_t kind = 0;  // 0 centre, 1 end of the first semi-axis, 2 of the second
    int side = 1;
    edge* relation;
    // Has no initial value, unlike the input pointers of the other classes around it. The
    // constructor must set it, because inputs_valid reads it.
    gobject* ellipse;
};

class construct_c_ngon_special_point : public output_construction {
  public:
    // The polygon is the input and the point is the output. construct_ngon_p uses the same type of
    // relation in the other direction.
    construct_c_ngon_special_point(gngon_point* relation, gobject* output)
        : output_construction(output), relation(relation) {}
    bool inputs_valid() override { return geo_all_computed({polygon}); }
    void attach() override;
    void set_freedom() override { output->set_freedom_value(0); }
    void compute() override;
    gngon_point* relation;
    gobject* polygon = nullptr;
};

class construct_ngon_p : public output_construction {
  public:
    // Here the polygon is the output and is passed on to the base class as such, so inherited
    // methods such as invalidate act on the polygon and not on the vertex.
    construct_ngon_p(gngon_point* relation, gobject* polygon)
        : output_construction(polygon), relation(relation) {}
    bool inputs_valid() override { return geo_all_computed({vertex}); }
    void attach() override;
    void set_freedom() override { output->set_freedom_value(0); }
    void compute() override;
    gngon_point* relation;
    gobject* vertex = nullptr;
    // Which vertex of the polygon the input stands for; the point alone does not tell.
    int32_t index = 0;
};

class construct_ngon_p_p : public output_construction {
  public:
    // Two vertices fix a regular polygon only together with their indices. In a square, vertices 0
    // and 1 that are one unit apart give a side of 1, while vertices 0 and 2 at the same distance
    // span a diagonal and give a side of about 0.707.
    construct_ngon_p_p(gngon_point* r1, gngon_point* r2, gobject* polygon)
        : output_construction(polygon), relation1(r1), relation2(r2) {}
    bool inputs_valid() override { return geo_all_computed({vertex_a, vertex_b}); }
    void attach() override;
    void set_freedom() override { output->set_freedom_value(0); }
    void compute() override;
    gngon_point* relation1;
    gngon_point* relation2;
    gobject* vertex_a = nullptr;
    gobject* vertex_b = nullptr;
    // index_a goes with vertex_a and index_b with vertex_b; exchanging one pair without the other
    // describes a different polygon.
    int32_t index_a = 0;
    int32_t index_b = 0;
};

// --- Transforms and images ----------------------------------------------------------------------

// A transform rebuilt from a defining object: the centre (rotations, dilations), the mirror
// line (reflections) or the vector (translations).
class construct_transform_from : public output_construction {
  public:
    // Tells compute how to read the defining object, as the pointer has the same type for all
    // three.
    enum Kind { CENTRE, MIRROR, VECTOR };
    construct_transform_from(Kind kind, gobject* defining, gobject* transform)
        : output_construction(transform), kind(kind), defining(defining) {}
    // Asks is_defined() where most constructions here ask computed(), so it has its own null test
    // and does not go through geo_all_computed.
    bool inputs_valid() override { return defining != nullptr && defining->is_defined(); }
    void compute() override;
    Kind kind;
    gobject* defining;
};

// This class and the next two only choose the kind and put the names of the arguments in order.
// All the work is in the base, so a change to compute there reaches all three.
class construct_central_transform_p : public construct_transform_from {
  public:
    construct_central_transform_p(gobject* centre, gobject* transform)
        : construct_transform_from(CENTRE, centre, transform) {}
};
class construct_reflection_l : public construct_transform_from {
  public:
    construct_reflection_l(gobject* line, gobject* reflection)
        : construct_transform_from(MIRROR, line, reflection) {}
};
class construct_translation_v : public construct_transform_from {
  public:
    construct_translation_v(gobject* vector, gobject* translation)
        : construct_transform_from(VECTOR, vector, translation) {}
};

class construct_reflection_p_p : public output_construction {
  public:
    // The transform itself is the output here, with two points as inputs. In construct_reflection
    // the output is the mirrored object.
    construct_reflection_p_p(gobject* p, gobject* q, gobject* reflection)
        : output_construction(reflection), p(p), q(q) {}
    bool inputs_valid() override { return geo_all_computed({p, q}); }
    void compute() override;
    gobject* p;
    gobject* q;
};

class construct_p_central_transform : public output_construction {
  public:
    // The reverse of construct_central_transform_p: there a point defines the transform, here the
    // transform places the point.
    construct_p_central_transform(gobject* transform, gobject* point)
        : output_construction(point), transform(transform) {}
    bool inputs_valid() override { return transform != nullptr && transform->is_defined(); }
    void compute() override;
    gobject* transform;
};

class construct_transformation_image : public output_construction {
  public:
    construct_transformation_image(gobject* transform, gobject* source, gobject* image,
                                   int32_t inverse)
        : output_construction(image), transform(transform), source(source), inverse(inverse) {}
    // The transform must be computed here, not merely defined as in construct_p_central_transform,
    // because it is tested in one list with the source.
    bool inputs_valid() override { return geo_all_computed({source, transform}); }
    void attach() override;
    void compute() override;
    gobject* transform;
    gobject* source;
    int32_t inverse;
    int orientation = 1;
};

class construct_p_vector_difference : public output_construction {
  public:
    // There is no attach in this class, and other and reversed have no initial values, so both
    // must be set here.
    construct_p_vector_difference(edge* relation, gobject* output);
    bool inputs_valid() override { return geo_all_computed({other}); }
    void compute() override;
    edge* relation;
    gobject* other;
    int reversed;
};

class construct_ob_definition : public output_construction {
  public:
    // No object is bound and inputs_valid is left to the base class, so the edge is all that
    // compute has to work from.
    construct_ob_definition(edge* relation, gobject* output)
        : output_construction(output), relation(relation) {}
    void compute() override;
    edge* relation;
};

// --- Points on curves, midpoints, bisectors, congruence marks ----------------------------------

class construct_p_on_curve : public output_construction {
  public:
    construct_p_on_curve(gon_curve* relation, gobject* output)
        : output_construction(output), relation(relation) {}
    bool inputs_valid() override { return geo_all_computed({curve, relation}); }
    void attach() override { curve = relation->other_vertex(output); }
    // The curve settles one of the point's two coordinates; the place along the curve stays free.
    void set_freedom() override { output->set_freedom_value(1); }
    void compute() override;
    gon_curve* relation;
    gobject* curve = nullptr;
};

class construct_p_animation : public output_construction {
  public:
    // Has the same shape as construct_p_on_curve, with an animation relation in place of the
    // incidence one. Like there, the relation itself must be computed as well as the curve.
    construct_p_animation(ganimation* relation, gobject* output)
        : output_construction(output), relation(relation) {}
    bool inputs_valid() override { return geo_all_computed({curve, relation}); }
    void attach() override { curve = relation->other_vertex(output); }
    void set_freedom() override { output->set_freedom_value(1); }
    void compute() override;
    ganimation* relation;
    gobject* curve = nullptr;
};

class construct_curve_tangent : public output_construction {
  public:
    // Both inputs come through the constructor, so there is no relation to look up and no attach.
    construct_curve_tangent(gobject* curve, gobject* point, gobject* output)
        : output_construction(output), curve(curve), point(point) {}
    bool inputs_valid() override { return geo_all_computed({curve, point}); }
    void compute() override;
    gobject* curve;
    gobject* point;
};

class construct_mid_point : public output_construction {
  public:
    // Flag 1: the output is the midpoint of the inputs; 0: input 1 is the midpoint.
    construct_mid_point(gobject* input1, gobject* input2, gobject* output, uint8_t flag)
        : output_construction(output), input1(input1), input2(input2), midpoint(flag) {}
    bool inputs_valid() override { return geo_all_computed({input1, input2}); }
    // The order of the inputs matters when the flag is 0. With flag 1 and inputs (0,0) and (4,2)
    // the midpoint is (2,1). With flag 0, input 1 being the midpoint (2,1) and input 2 the end
    // (0,0), the output is the other end, (4,2).
    void compute() override;
    gobject* input1;
    gobject* input2;
    uint8_t midpoint;
};

class construct_perpendicular_bisector : public output_construction {
  public:
    // Serves when the line is the output. When one of the points is the output instead, the same
    // object is built with construct_reflection.
    construct_perpendicular_bisector(gobject* a, gobject* b, gobject* output)
        : output_construction(output), a(a), b(b) {}
    bool inputs_valid() override { return geo_all_computed({a, b}); }
    void compute() override;
    gobject* a;
    gobject* b;
};

class construct_reflection : public output_construction {
  public:
    // The mirror comes first and the object to be mirrored second. Both are plain gobject
    // pointers, so a swapped call still compiles.
    construct_reflection(gobject* mirror, gobject* input, gobject* output)
        : output_construction(output), mirror(mirror), input(input) {}
    bool inputs_valid() override { return geo_all_computed({input, mirror}); }
    void attach() override;
    void compute() override;
    gobject* mirror;
    gobject* input;
    int orientation = 1;
};

class construct_angle_bisector_mid_line : public output_construction {
  public:
    // Two crossing lines have two bisectors at right angles to each other: for the coordinate axes
    // these are y = x and y = -x. The lines alone cannot tell them apart, which is why the two
    // choice words are passed in.
    construct_angle_bisector_mid_line(gobject* l1, gobject* l2, gobject* output, int32_t w1,
                                      int32_t w2)
        : output_construction(output), line1(l1), line2(l2), choice1(w1), choice2(w2) {}
    bool inputs_valid() override { return geo_all_computed({line1, line2}); }
    void compute() override;
    gobject* line1;
    gobject* line2;
    int32_t choice1;
    int32_t choice2;
};

class construct_congruence_midpoint : public output_construction {
  public:
    construct_congruence_midpoint(gobject* b, gobject* c, gobject* mark)
        : output_construction(mark), b(b), c(c) {}
    bool inputs_valid() override { return geo_all_computed({b, c}); }
    // There is nothing to bind, as b and c come through the constructor. Computing at once gives
    // the mark its value already at attach.
    void attach() override { compute(); }
    void compute() override;
    gobject* b;
    gobject* c;
};

// Derives from construction directly, because it has an edge as holder besides the mark and so
// does not fit the pattern of one output. It therefore has no output member and must supply its
// own invalidate.
class construct_congruence_endpoint : public construction {
  public:
    construct_congruence_endpoint(gobject* x, gobject* y, gobject* z, edge* holder, gobject* mark)
        : x(x), y(y), z(z), holder(holder), mark(mark) {}
    // Tests the three points alone; the holder and the mark are not inputs.
    bool inputs_valid() override { return geo_all_computed({x, y, z}); }
    void invalidate() override;
    void attach() override { compute(); }
    void compute() override;
    gobject* x;
    gobject* y;
    gobject* z;
    edge* holder;
    gobject* mark;
};

// The constructions of the three-member objects, built for the member whose dependency relation
// the planner has taken (its taken mark): that member is the output, the other two the inputs.
// The midpoint object (points A, B, midpoint M).
construction* geo_midpoint_construction(gobject* a, gobject* b, gobject* m,
                                        const edge* dependency_b, const edge* dependency_m);
// The perpendicular bisector object (points A, B, line L): L from A and B, else the point that
// is taken reflected from the other in L.
construction* geo_perpendicular_bisector_construction(gobject* a, gobject* b, gobject* line,
                                                      const edge* dependency_b,
                                                      const edge* dependency_line);
// The angle bisector object (lines 1 and 2, bisector L, the object's two choice words).
construction* geo_angle_bisector_construction(gobject* line1, gobject* line2, gobject* bisector,
                                              int32_t choice1, int32_t choice2,
                                              const edge* dependency_line2,
                                              const edge* dependency_bisector);

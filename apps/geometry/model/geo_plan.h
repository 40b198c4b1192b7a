// Construction planning: which construction computes each object of a figure, and in which
// order. Planning peels off, one after the other, the objects whose degrees of freedom their
// relations take up completely, lets each consume its relations, and records a construction for
// it; the construction list grows at the front, so it runs in the reverse order of peeling and
// every object is computed after the objects it needs. Free points the user did not fix are
// anchored where they are unless a constraint needs them to move; when planning gets stuck it
// releases such anchors one at a time (never the anchor of a fixed object).
//
// Planning runs only inside the recompute step and only when the document's modified flag is
// set. When it leaves an object unplaced, the construction list in force before stays and is
// not run, and the planning-failed flag is set; the operation that changed the figure reads it
// and takes its change back. Constructions made only to test (queueing, releasing anchors) are
// destroyed at once. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/model/construction.h"
#include "apps/geometry/model/gobject.h"

// The document's planning data: its construction list (owned by the document, replaced by
// planning), the planning queue, and the two flags.
struct GeoPlanState {
    construction_list* constructions = nullptr;
    sorted_by_ce_type_gob_list queue;
    uint8_t modified = 0;
    uint8_t planning_failed = 0;
};

// When modified: anchors the free points, plans again, clears the flag; then, unless planning
// failed, runs the construction list. Answers the planning-failed flag.
int geo_doc_recompute(GeometryModel& model);
// Plans into a new list: on success it replaces the old one (set_freedom, then attach, of every
// construction in order); on failure the old one stays. Answers and stores the failed flag.
int geo_plan_rebuild(GeometryModel& model);
// Every movable point (class 7, style movable, not fixed) gets the anchored bit.
void geo_plan_anchor_free_points(GeometryModel& model);
// Before a drag: the figure's anchors are released, the object goes to the end of the object
// list and is anchored unless fixed; modified.
void geo_plan_anchor_moved(GeometryModel& model, gobject* object);
// Clears the anchored bit of every object that is not a point; modified when there is one.
void geo_plan_release_figure_anchors(GeometryModel& model);

// The steps of planning, for the planner itself and for tests.
// 1 when some object stays unplaced, else 0.
int geo_plan_run(GeometryModel& model);
void geo_plan_prepare(GeometryModel& model);
void geo_plan_queue_all(GeometryModel& model);
bool geo_plan_queue_if_constructible(GeometryModel& model, gobject* object, bool skip_check);
void geo_plan_place(GeometryModel& model, gobject* object);
gobject* geo_plan_release_some_anchor(GeometryModel& model, bool allow_unsolved,
                                      bool tangent_pairs_only);
gobject* geo_plan_try_release_anchor(gobject* object, bool allow_unsolved);
bool geo_plan_point_on_tangent_pair(GeometryModel& model, const gobject* point);

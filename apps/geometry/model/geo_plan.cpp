/*
 * Plans the order in which a figure's objects are computed by simulating their removal.
 * Geo_doc_recompute calls geo_plan_rebuild, which gives geo_plan_run a fresh list to fill. The run
 * takes objects from the queue, records a construction for each and places it; placing lowers the
 * constraint counts of its neighbours, which may then enter the queue. When the queue runs dry, an
 * anchor is released or the remaining objects are queued under looser conditions. These steps
 * communicate through the placed and queued flag bits, the constraints counts, the anchored style
 * bit and the shared GeoPlanState.
 */
#include "apps/geometry/model/geo_plan.h"

#include <initializer_list>

#include "apps/geometry/model/relations.h"

namespace {

constexpr int32_t kMeasureCategoryTangentPair = 5;

bool placed(const gobject* object) {
    return (object->flags & GEO_FLAG_TAKEN) != 0;
}

bool queued(const gobject* object) {
    return (object->flags & GEO_FLAG_QUEUED) != 0;
}

// Front entries go ahead of the sort order, so the next take_first returns them. The queued bit is
// set here for both kinds, and geo_plan_place relies on it to avoid a second entry for the same
// object.
void enqueue(GeoPlanState& plan, gobject* object, bool front) {
    if (front) {
        plan.queue.add_front(object);
    } else {
        plan.queue.insert_sorted(object);
    }
    object->flags |= GEO_FLAG_QUEUED;
}

gobject* take_first(GeoPlanState& plan) {
    ZRList::Cell* cell = plan.queue.first_cell();
    if (cell == nullptr) return nullptr;
    auto* object = static_cast<gobject*>(cell->data);
    plan.queue.remove_cell(object);
    return object;
}

void empty_queue(GeoPlanState& plan) {
    while (take_first(plan) != nullptr) {
    }
}

// The first object of the list without the placed bit, and the next one after an object.
gobject* first_unplaced(GeometryModel& model) {
    gobject* o = model.first_object();
    while (o != nullptr && placed(o)) o = model.next_object(o);
    return o;
}

gobject* next_unplaced(GeometryModel& model, gobject* after) {
    gobject* o = model.next_object(after);
    while (o != nullptr && placed(o)) o = model.next_object(o);
    return o;
}

// Tells whether giving up the anchor is worth a trial. Release takes 2 off the count, so the
// limits leave at most 3 for the circle family (5 - 2) and 2 for everything else (4 - 2). A count
// of -1 becomes 4294967295 and is refused.
bool pinned_candidate(const gobject* object, bool tangent_pairs_only, GeometryModel& model) {
    if ((object->style & GEO_STYLE_ANCHORED) == 0 || (object->style & GEO_STYLE_FIXED) != 0) {
        return false;
    }
    // Compared unsigned: a count driven below zero never qualifies.
    const auto count = static_cast<uint32_t>(object->constraints);
    const uint32_t limit = object->ce_type() == GEO_CE_CIRCLE_FAMILY ? 5 : 4;
    if (count > limit) return false;
    if (!tangent_pairs_only) return true;
    return object->class_id() == GEO_CLASS_POINT && geo_plan_point_on_tangent_pair(model, object);
}

// Stops at the first object that can be released, so one call gives up at most one anchor. Objects
// near the front of the model's list are tried first.
gobject* release_pass(GeometryModel& model, bool allow_unsolved, bool tangent_pairs_only) {
    for (gobject* o = first_unplaced(model); o != nullptr; o = next_unplaced(model, o)) {
        if (!pinned_candidate(o, tangent_pairs_only, model)) continue;
        if (geo_plan_try_release_anchor(o, allow_unsolved) != nullptr) return o;
    }
    return nullptr;
}

}  // namespace

// Looks at the point's first two relations only. With relations to A and B, the answer is true
// when A and B are themselves joined by a tangency.
bool geo_plan_point_on_tangent_pair(GeometryModel& model, const gobject* point) {
    if (!point->is_selected() || model.measure_category() != kMeasureCategoryTangentPair) {
        return false;
    }
    if (point->relations == nullptr) return false;
    gobject* r1 = point->relations->first();
    gobject* r2 = r1 != nullptr ? point->relations->next(r1) : nullptr;
    // When r1 is null, r2 is null too, so this test covers both. The is_relation checks must come
    // before the casts to edge.
    if (r2 == nullptr || !r1->is_relation() || !r2->is_relation()) return false;
    const gobject* a = static_cast<edge*>(r1)->other_vertex(point);
    const gobject* b = static_cast<edge*>(r2)->other_vertex(point);
    return a != nullptr && b != nullptr && geo_has_relation_to(GEO_CLASS_TANGENCY, a, b);
}

// Tries the release on the object itself, since make_construction has to see the lowered count and
// the cleared bit. Success leaves both changes in place; failure restores both, so a refused
// object is exactly as before.
gobject* geo_plan_try_release_anchor(gobject* object, bool allow_unsolved) {
    object->constraints -= 2;
    object->style &= static_cast<uint16_t>(~GEO_STYLE_ANCHORED);
    construction* made = nullptr;
    if (object->make_construction(made, true) && made != nullptr) {
        made->attach();
        const bool usable = allow_unsolved || !object->computed() || made->has_solution();
        delete made;
        if (usable) return object;
    } else {
        delete made;
    }
    object->style |= GEO_STYLE_ANCHORED;
    object->constraints += 2;
    return nullptr;
}

// Works from strict to loose. Called with (false, true), it tries solvable tangent-pair points,
// then solvable objects of every kind, then repeats both passes accepting constructions without a
// solution. The recursion passes allow_unsolved as true, so it goes one level deep at most.
gobject* geo_plan_release_some_anchor(GeometryModel& model, bool allow_unsolved,
                                      bool tangent_pairs_only) {
    gobject* found = release_pass(model, allow_unsolved, tangent_pairs_only);
    if (found == nullptr && tangent_pairs_only) found = release_pass(model, allow_unsolved, false);
    if (found == nullptr && !allow_unsolved) {
        found = geo_plan_release_some_anchor(model, true, true);
    }
    return found;
}

// The construction made here only answers the question and supplies plan_first, which must be read
// before the delete. The run makes another one when the object's turn comes.
bool geo_plan_queue_if_constructible(GeometryModel& model, gobject* object, bool skip_check) {
    construction* made = nullptr;
    if (!object->make_construction(made, true) || made == nullptr) {
        delete made;
        return false;
    }
    made->attach();
    if (!skip_check && object->computed() && !made->has_solution()) {
        delete made;
        return false;
    }
    enqueue(model.plan_state(), object, made->plan_first());
    delete made;
    return true;
}

void geo_plan_place(GeometryModel& model, gobject* object) {
    // Marked before any recursion, so when this object's relations are placed below, it is skipped
    // as an endpoint and its own count is left alone.
    object->flags |= GEO_FLAG_TAKEN;
    if (object->is_relation()) {
        auto* relation = static_cast<edge*>(object);
        for (gobject* vertex : {relation->first, relation->second}) {
            if (vertex == nullptr || placed(vertex)) continue;
            // The relation is used up, so the endpoint still to be placed no longer has to satisfy
            // it: with a count of 3 and a freedom() of 1 it drops to 2. It is lowered even for a
            // queued vertex; only the queueing is skipped.
            vertex->constraints -= relation->freedom();
            if (!queued(vertex)) (void)geo_plan_queue_if_constructible(model, vertex, false);
        }
    }
    for (gobject* r = object->first_unplaced_relation(); r != nullptr;
         r = object->next_unplaced_relation(r)) {
        // The recursive call marks r as placed before the loop asks for the relation after it.
        geo_plan_place(model, r);
    }
}

void geo_plan_prepare(GeometryModel& model) {
    empty_queue(model.plan_state());
    // All counts are taken before any is lowered, because an animation may stand before its point
    // in the list.
    for (gobject* o = model.first_object(); o != nullptr; o = model.next_object(o)) {
        o->count_constraints();
    }
    // An animated point is driven by its animation, not held where it is.
    for (gobject* o = model.first_object(); o != nullptr; o = model.next_object(o)) {
        if (o->class_id() != GEO_CLASS_ANIMATION) continue;
        gobject* point = static_cast<edge*>(o)->first;
        if (point == nullptr || (point->style & GEO_STYLE_ANCHORED) == 0 ||
            (point->style & GEO_STYLE_FIXED) != 0) {
            continue;
        }
        point->constraints -= 2;
        // Clearing the bit also makes a second animation of the same point skip it, so the 2 is
        // subtracted once.
        point->style &= static_cast<uint16_t>(~GEO_STYLE_ANCHORED);
    }
}

void geo_plan_queue_all(GeometryModel& model) {
    for (gobject* o = model.first_object(); o != nullptr; o = model.next_object(o)) {
        if (!placed(o)) (void)geo_plan_queue_if_constructible(model, o, false);
    }
}

int geo_plan_run(GeometryModel& model) {
    GeoPlanState& plan = model.plan_state();
    geo_plan_prepare(model);
    geo_plan_queue_all(model);
    gobject* q = take_first(plan);
    // Each round places at least one object that was not placed, so the loop ends.
    for (;;) {
        while (q != nullptr) {
            construction* made = nullptr;
            if (q->make_construction(made, true) && made != nullptr) {
                // The list owns the construction once its count has grown. An unchanged count
                // means it was not taken in, and it is deleted here.
                const int32_t before = plan.constructions->count();
                (void)plan.constructions->add_front(made);
                if (plan.constructions->count() == before) delete made;
            } else {
                delete made;
            }
            geo_plan_place(model, q);
            q = take_first(plan);
        }
        // Reached only with an empty queue. The released object becomes q directly, without
        // passing through the queue, and what its placing makes constructible is handled before
        // another anchor is given up.
        q = geo_plan_release_some_anchor(model, false, true);
        if (q != nullptr) continue;
        // Last resort, when no anchor can be released: whatever yields a construction is queued,
        // even if that construction has no solution at present. If this adds nothing, planning is
        // stuck and the loop ends.
        for (gobject* o = first_unplaced(model); o != nullptr; o = next_unplaced(model, o)) {
            construction* made = nullptr;
            if (!o->make_construction(made, true) || made == nullptr) {
                delete made;
                continue;
            }
            made->attach();
            if (!queued(o)) enqueue(plan, o, made->plan_first());
            delete made;
        }
        q = take_first(plan);
        if (q == nullptr) break;
    }
    return first_unplaced(model) != nullptr ? 1 : 0;
}

int geo_plan_rebuild(GeometryModel& model) {
    GeoPlanState& plan = model.plan_state();
    construction_list* old = plan.constructions;
    auto* fresh = new construction_list;
    if (fresh == nullptr) {
        plan.planning_failed = 1;
        return 1;
    }
    // Installed before the run because geo_plan_run adds to plan.constructions. The old list is
    // kept until the result is known, so a failure can put it back.
    plan.constructions = fresh;
    const int failed = geo_plan_run(model);
    if (failed != 0) {
        delete fresh;
        plan.constructions = old;
    } else {
        delete old;
        fresh->set_freedom_all();
        fresh->attach_all();
    }
    plan.planning_failed = static_cast<uint8_t>(failed);
    return failed;
}

// Also restores the anchors of movable points that an earlier plan released, so each new plan
// starts with all of them held.
void geo_plan_anchor_free_points(GeometryModel& model) {
    for (gobject* o = model.first_object(); o != nullptr; o = model.next_object(o)) {
        if (o->class_id() == GEO_CLASS_POINT && (o->style & GEO_STYLE_MOVABLE) != 0 &&
            (o->style & GEO_STYLE_FIXED) == 0) {
            o->style |= GEO_STYLE_ANCHORED;
        }
    }
}

void geo_plan_release_figure_anchors(GeometryModel& model) {
    bool any = false;
    for (gobject* o = model.first_object(); o != nullptr; o = model.next_object(o)) {
        if (o->class_id() == GEO_CLASS_POINT) continue;
        o->style &= static_cast<uint16_t>(~GEO_STYLE_ANCHORED);
        // Set for each object that is not a point, whether or not its anchored bit was on.
        any = true;
    }
    if (any) model.plan_state().modified = 1;
}

// The figure's anchors go first, otherwise the one set here would be cleared again for an object
// that is not a point. At the end of the list, the moved object is the last one release_pass
// tries, so its anchor is given up only after the others have been tried in that pass.
void geo_plan_anchor_moved(GeometryModel& model, gobject* object) {
    geo_plan_release_figure_anchors(model);
    model.move_to_end(object);
    if ((object->style & GEO_STYLE_FIXED) == 0) object->style |= GEO_STYLE_ANCHORED;
    model.plan_state().modified = 1;
}

int geo_doc_recompute(GeometryModel& model) {
    GeoPlanState& plan = model.plan_state();
    if (plan.modified != 0) {
        geo_plan_anchor_free_points(model);
        (void)geo_plan_rebuild(model);
        // Cleared after a failed plan as well, so planning is not repeated until something sets
        // the flag again. Until then planning_failed keeps its value, and further calls return it
        // without running the list.
        plan.modified = 0;
    }
    if (plan.planning_failed == 0 && plan.constructions != nullptr) {
        plan.constructions->recompute();
    }
    return plan.planning_failed;
}

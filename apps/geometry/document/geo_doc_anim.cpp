/*
 * Manages the animations and traces of a geometry document and runs an animation to collect
 * values. Removal works through mark bits: old marks are cleared, the doomed objects are marked,
 * and one call then deletes them with their dependants. A run goes from geo_doc_anim_begin, which
 * resets the animation and empties the trace plots, through repeated advance and recompute steps
 * to geo_doc_anim_end, which synchronises the record and stops the recording. The two recording
 * functions at the end use this path and read the selection at each position. Edits set the change
 * flags of the shared GeoAnimRecord.
 */
#include "apps/geometry/document/geo_doc_anim.h"

#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/model/annotation.h"
#include "apps/geometry/model/relations.h"

namespace {

// States of a trace entry. Removing a trace leaves its entry in the list with the removed state,
// so code that walks the traces has to test for it.
constexpr int32_t kTraceRemoved = 1;
constexpr int32_t kTraceAdded = 2;
constexpr uint16_t kTraceStyle = 0x7FF0;  // the colours, the line style and the mark bits
constexpr uint16_t kTraceFlags2 = GEO_FLAG2_WIDTH_MASK;  // the line width

// Decides by class id which relation keep_on_curve builds: a plain incidence for these classes, a
// gon_curve for everything else.
bool is_line_or_circle(const gobject* curve) {
    switch (curve->class_id()) {
        case GEO_CLASS_LINE:
        case GEO_CLASS_SEGMENT:
        case GEO_CLASS_HALF_LINE:
        case GEO_CLASS_VECTOR:
        case GEO_CLASS_ARC:
        case GEO_CLASS_BASIC_CIRCLE:
        case GEO_CLASS_CIRCLE:
            return true;
        default:
            return false;
    }
}

// The relation that keeps the animated point on its curve once the animation goes: an incidence
// (which a circle defined by the point records), or a point on a curve.
void keep_on_curve(GeometryDocument& document, ganimation* a) {
    gobject* point = a->first;
    gobject* curve = a->second;
    if (point == nullptr || curve == nullptr) return;
    // The point already helps to define this curve, so the incidence is attached to the two
    // objects and no new relation is built.
    if (curve->has_defining_point(point)) {
        geo_attach_incidence(point, curve, document);
        return;
    }
    gobject* relation = is_line_or_circle(curve)
                            ? static_cast<gobject*>(new gincidence(point, curve))
                            : new gon_curve(point, curve, GEO_ON_CURVE_NEAREST);
    if (relation == nullptr) return;
    // The new relation is not in the document yet and still belongs to this function, so a
    // duplicate has to be deleted here.
    if (geo_doc_find_equal_relation(document, relation) != nullptr) {
        delete relation;
        return;
    }
    geo_doc_add_object(document, relation);
}

void mark_steps_changed(GeoAnimRecord& record) {
    record.changed = 1;
    record.steps_changed = 1;
}

// The marked objects and what depends on them removed.
void remove_marked(GeometryDocument& document) {
    geo_doc_delete_marked_dependants(document);
}

gpointplot* new_plot(GeometryDocument& document) {
    // One place more than there are steps, because the starting position is recorded too: 10 steps
    // need 11 places.
    auto* plot = new gpointplot(document.animation.steps + 1);
    if (plot == nullptr) return nullptr;
    geo_doc_apply_style(document, plot);
    return plot;
}

// The figure computed again, planning included.
void recompute(GeometryDocument& document) {
    document.model.plan.modified = 1;
    (void)geo_doc_recompute_step(document);
}

// One run from the start: each step recomputed, then told to the caller, until the record stops.
template <typename Record>
void record_run(GeometryDocument& document, Record record) {
    geo_doc_anim_begin(document, GEO_ANIM_MODE_ONCE);
    // The caller records before the first advance, so the start counts: if the advance succeeds
    // twice and then returns 0, there are three records. The recompute must stand between advance
    // and record, or the old positions would be read again.
    for (;;) {
        record();
        if (geo_anim_advance(document.animation) == 0) break;
        recompute(document);
    }
    geo_doc_anim_end(document);
}

}  // namespace

int geo_doc_anim_add(GeometryDocument& document, gobject* relation) {
    if (relation == nullptr) return 0;
    geo_doc_add_object(document, relation);
    // A nonzero result means that the figure cannot be computed with the new relation. It is then
    // deleted with its dependants and the figure computed again without it, so after a return of 0
    // the caller must not use the relation.
    if (geo_doc_recompute_step(document) != 0) {
        geo_doc_delete_dependants(relation, document);
        (void)geo_doc_recompute_step(document);
        return 0;
    }
    document.animation.animations.append(relation);
    // The step count does not change; it is passed again because the list now holds one more
    // animation.
    geo_anim_set_steps(document.animation, document.animation.steps);
    geo_anim_synchronise(document.animation);
    mark_steps_changed(document.animation);
    recompute(document);
    return 1;
}

void geo_doc_anim_remove(GeometryDocument& document, int32_t k) {
    ganimation* a = geo_anim_at(document.animation, k);
    if (a == nullptr) return;
    geo_doc_finish_edit(document);
    // A mark left over from earlier work would get its object deleted along with the animation.
    geo_doc_clear_marks(document.model);
    // Must come before the deletion, since it reads the point and the curve from the animation.
    keep_on_curve(document, a);
    a->flags |= GEO_FLAG_MARK;
    remove_marked(document);
    mark_steps_changed(document.animation);
}

void geo_doc_anim_remove_all(GeometryDocument& document) {
    GeoAnimRecord& record = document.animation;
    const int32_t n = geo_anim_count(record);
    for (int32_t i = 0; i < n; ++i) {
        if (ganimation* a = geo_anim_at(record, i)) keep_on_curve(document, a);
    }
    geo_doc_clear_marks(document.model);
    // Marking is a loop of its own and the deletion comes after it, so the indexes up to n stay
    // valid throughout.
    for (int32_t i = 0; i < n; ++i) {
        if (ganimation* a = geo_anim_at(record, i)) a->flags |= GEO_FLAG_MARK;
    }
    remove_marked(document);
    mark_steps_changed(record);
}

bool geo_doc_anim_add_trace(GeometryDocument& document, gobject* point) {
    gpointplot* plot = new_plot(document);
    if (plot == nullptr) return false;
    (void)geo_doc_add_unless_equal(plot, document);
    if (!document.animation.add_trace(point, plot, kTraceAdded)) return false;
    mark_steps_changed(document.animation);
    return true;
}

void geo_doc_anim_remove_trace(GeometryDocument& document, int32_t k) {
    GeoTraceEntry* e = geo_anim_live_trace(document.animation, k);
    if (e == nullptr) return;
    geo_doc_clear_marks(document.model);
    if (e->plot != nullptr) e->plot->flags |= GEO_FLAG_MARK;
    remove_marked(document);
    // The entry stays in the list after its plot is gone; this state makes
    // geo_doc_anim_prepare_traces pass over it.
    e->state = kTraceRemoved;
    mark_steps_changed(document.animation);
}

void geo_doc_anim_remove_traces(GeometryDocument& document) {
    GeoAnimRecord& record = document.animation;
    geo_doc_clear_marks(document.model);
    for (ZRList::Cell* c = record.traces.first_cell(); c != nullptr;
         c = record.traces.next_cell(c)) {
        auto* e = static_cast<GeoTraceEntry*>(c->data);
        if (e->plot != nullptr) e->plot->flags |= GEO_FLAG_MARK;
        e->state = kTraceRemoved;
    }
    remove_marked(document);
    mark_steps_changed(record);
}

void geo_doc_anim_prepare_traces(GeometryDocument& document) {
    GeoAnimRecord& record = document.animation;
    const int32_t places = record.steps + 1;
    for (ZRList::Cell* c = record.traces.first_cell(); c != nullptr;
         c = record.traces.next_cell(c)) {
        auto* e = static_cast<GeoTraceEntry*>(c->data);
        // The state is tested first, so the point of a removed entry is not looked at.
        if (e->state == kTraceRemoved || e->point == nullptr || e->point->removed()) continue;
        // True as well when another object refers to the plot through a relation. Such a plot
        // keeps its data and the trace gets a new one, while a plot of its own is emptied and used
        // again.
        const bool shared =
            e->plot == nullptr || e->plot->removed() ||
            (e->plot->relations != nullptr && e->plot->relations->first() != nullptr);
        if (shared) {
            gpointplot* plot = new_plot(document);
            if (plot == nullptr) continue;
            (void)geo_doc_add_unless_equal(plot, document);
            e->plot = plot;
        }
        auto* plot = static_cast<gpointplot*>(e->plot);
        plot->resize(places);
        if (DataPlot* d = plot->plot()) {
            // The arrays keep the room made by resize, but their counts start at zero, so points
            // of an earlier run do not mix with the new ones.
            d->xs()->set_count(0);
            d->ys()->set_count(0);
            d->parameters()->set_count(0);
        }
        plot->forget_plot();
        // Only the masked bits come from the point. A plot style of 0x8003 and a point style of
        // 0x1235 give 0x8003 | 0x1230 = 0x9233.
        plot->style =
            static_cast<uint16_t>((plot->style & ~kTraceStyle) | (e->point->style & kTraceStyle));
        plot->flags2 = static_cast<uint16_t>((plot->flags2 & ~kTraceFlags2) |
                                             (e->point->flags2 & kTraceFlags2));
    }
}

void geo_doc_anim_set_range(GeometryDocument& document, int32_t k, const GeoNum& start,
                            const GeoNum& end) {
    ganimation* a = geo_anim_at(document.animation, k);
    if (a == nullptr) return;
    // Has to be read before the range is overwritten, so that home keeps its relative place. If
    // the fraction is 0.4, a new range from 20 to 30 puts home at 30 * 0.4 + 20 * 0.6 = 24.
    const GeoNum fraction = a->fraction(a->home);
    a->range_start = start;
    a->range_end = end;
    a->home =
        geo_num_add(geo_num_mul(end, fraction), geo_num_mul(start, geo_num_sub(GEO_ONE, fraction)));
    geo_anim_set_steps(document.animation, document.animation.steps);
    geo_anim_synchronise(document.animation);
    document.animation.changed = 1;
    recompute(document);
}

void geo_doc_anim_begin(GeometryDocument& document, int32_t mode) {
    GeoAnimRecord& a = document.animation;
    geo_anim_reset(a);
    // The plots are emptied and sized before recording is switched on, and the recompute at the
    // end then works out the starting position with recording active.
    geo_doc_anim_prepare_traces(document);
    a.recording_traces = 1;
    geo_anim_set_trace_recording(a, 1);
    a.mode = mode;
    a.repetitions = 0;
    recompute(document);
}

void geo_doc_anim_end(GeometryDocument& document) {
    GeoAnimRecord& a = document.animation;
    geo_anim_synchronise(a);
    // Recording goes off before the last recompute, so that the figure at rest is not computed as
    // one more step of the run.
    a.recording_traces = 0;
    geo_anim_set_trace_recording(a, 0);
    geo_anim_end_traces(a);
    recompute(document);
}

void geo_anim_record_values(GeometryDocument& document, GeometrySelection& selection,
                            SimpleDataSet& values) {
    // Read once before the run, so the values and the name below belong to the same type. Values
    // are appended to whatever the set already holds, and a failed append does not stop the run.
    const uint16_t type = selection.measurement_type;
    record_run(document, [&] { (void)values.append(selection.compute_value(type)); });
    geo_copy_text_bounded(values.name, sizeof values.name, selection.measurement_name(type));
}

void geo_anim_record_pairs(GeometryDocument& document, GeometrySelection& selection,
                           SimpleDataSet& xs, SimpleDataSet& ys) {
    const uint16_t type = selection.measurement_type;
    record_run(document, [&] {
        // Both coordinates come from one anchor point per step, so sets that start with equal
        // counts stay paired by index.
        const GeoPoint p = selection.anchor_point(type);
        (void)xs.append(p.x);
        (void)ys.append(p.y);
    });
    geo_copy_text_bounded(xs.name, sizeof xs.name, "X");
    geo_copy_text_bounded(ys.name, sizeof ys.name, "Y");
}

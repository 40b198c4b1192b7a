/*
 * Keeps the animation list and trace entries of a document through edits, undo, saving and
 * loading. Trace entries carry a small state: an edit marks them added or removed, undo exchanges
 * the two marks, and commit settles them by freeing the removed and clearing the added. Writing
 * leaves out removed entries, and reading checks the classes of what it gets before it
 * synchronises the animations to a common position.
 */
#include "apps/geometry/document/geo_anim_record.h"

#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/model/relations.h"
#include "base/heap.h"

using namespace geo_ops;

namespace {

constexpr int32_t kTraceRemoved = 1;
constexpr int32_t kTraceAdded = 2;
// The settings screen accepts 2 .. 100 steps and 0 .. 20 runs; a stored value outside them is a
// damaged item's and goes back to the default.
constexpr int32_t kMinSteps = 2;
constexpr int32_t kMaxSteps = 100;
constexpr int32_t kMaxRepeatLimit = 20;

GeoTraceEntry* entry_of(const ZRList::Cell* cell) {
    return static_cast<GeoTraceEntry*>(cell->data);
}

// Checks the class id before the cast and gives null for a null or foreign object, so callers can
// walk a list whose contents came from a damaged item.
ganimation* animation_of(gobject* object) {
    return object != nullptr && object->class_id() == GEO_CLASS_ANIMATION
               ? static_cast<ganimation*>(object)
               : nullptr;
}

}  // namespace

// Frees only the entry in each cell during the walk; the cells stay intact for next_cell until
// destruct releases them.
GeoAnimRecord::~GeoAnimRecord() {
    for (ZRList::Cell* c = traces.first_cell(); c != nullptr; c = traces.next_cell(c)) {
        heap_free(c->data);
    }
    traces.destruct();
}

bool GeoAnimRecord::add_trace(gobject* point, gobject* plot, int32_t state) {
    auto* entry = static_cast<GeoTraceEntry*>(heap_alloc(sizeof(GeoTraceEntry)));
    if (entry == nullptr) return false;
    *entry = GeoTraceEntry{point, plot, state};
    // Failure of the append is detected by an unchanged count. The entry is then freed here, since
    // no list holds it.
    const int32_t before = traces.count();
    (void)traces.append(entry);
    if (traces.count() == before) {
        heap_free(entry);
        return false;
    }
    changed = 1;
    return true;
}

// The test must match the skip condition in geo_anim_write, which stores this count ahead of the
// pairs; a difference would make the reader take too many or too few objects.
int32_t GeoAnimRecord::live_traces() const {
    int32_t n = 0;
    for (ZRList::Cell* c = traces.first_cell(); c != nullptr; c = traces.next_cell(c)) {
        const GeoTraceEntry* e = entry_of(c);
        if (e->state != kTraceRemoved && e->point != nullptr && !e->point->removed()) ++n;
    }
    return n;
}

void geo_anim_commit(GeoAnimRecord& record) {
    (void)geo_list_purge_removed(nullptr, record.animations);
    ZRList::Cell* c = record.traces.first_cell();
    while (c != nullptr) {
        // The successor is fetched first, because removing the entry takes its cell out of the
        // list.
        ZRList::Cell* next = record.traces.next_cell(c);
        GeoTraceEntry* e = entry_of(c);
        if (e->state == kTraceRemoved) {
            record.traces.remove_cell(e);
            heap_free(e);
        } else if (e->state == kTraceAdded) {
            e->state = 0;
        }
        c = next;
    }
}

// The exchange is its own inverse, so a second call restores the states as they were. Entries in
// state 0 are untouched.
void geo_anim_undo_swap(GeoAnimRecord& record) {
    for (ZRList::Cell* c = record.traces.first_cell(); c != nullptr;
         c = record.traces.next_cell(c)) {
        GeoTraceEntry* e = entry_of(c);
        if (e->state == kTraceRemoved) {
            e->state = kTraceAdded;
        } else if (e->state == kTraceAdded) {
            e->state = kTraceRemoved;
        }
    }
    record.changed = 1;
}

// Works in two passes: the first averages the homes' fractions, the second applies the mean to
// every animation. Homes 4 and 6 in ranges 0 to 10 give 0.4 and 0.6, mean 0.5; both move to 5, and
// with 20 steps the counter becomes floor(0.5 * 19) = 9.
void geo_anim_synchronise(GeoAnimRecord& record) {
    record.direction = 1;
    GeoNum sum = GEO_ZERO;
    int32_t n = 0;
    for (gobject* o = record.animations.first(); o != nullptr; o = record.animations.next()) {
        ganimation* a = animation_of(o);
        if (a == nullptr) continue;
        ++n;
        const GeoNum range = a->range_end - a->range_start;
        // Avoids dividing by a range near zero. Such an animation is already counted in n, so it
        // weighs in the mean as fraction 0.
        if (abs(range) < GEO_TOLERANCE) continue;
        sum = sum + (a->home - a->range_start) / range;
    }
    const GeoNum r = n > 0 ? sum / num(n) : GEO_ZERO;
    for (gobject* o = record.animations.first(); o != nullptr; o = record.animations.next()) {
        ganimation* a = animation_of(o);
        if (a != nullptr) a->current = a->range_end * r + a->range_start * (GEO_ONE - r);
    }
    const GeoNum step = geo_num_floor(r * num(record.steps - 1));
    // A home outside its range can push the mean below 0 or above 1, so the step is clamped. Home
    // 30 in 0 to 10 gives 3, hence step 57, which is cut to 20 when there are 20 steps.
    int32_t current = geo_num_is_finite(step) ? geo_num_to_int_clamped(step) : 0;
    if (current < 0) current = 0;
    if (current > record.steps) current = record.steps;
    record.current_step = current;
}

void geo_anim_write(ZRWriteMCSFile& file, GeoAnimRecord& record) {
    file.write_u16(static_cast<uint16_t>(record.steps));
    file.write_u16(static_cast<uint16_t>(record.repeat_limit));
    geo_list_write(file, record.animations);
    file.write_u16(static_cast<uint16_t>(record.live_traces()));
    for (ZRList::Cell* c = record.traces.first_cell(); c != nullptr;
         c = record.traces.next_cell(c)) {
        const GeoTraceEntry* e = entry_of(c);
        if (e->state == kTraceRemoved || e->point == nullptr || e->point->removed()) continue;
        file.write_object(e->point);
        file.write_object(e->plot);
    }
}

// Must take the fields in the order geo_anim_write puts them. Both settings are read unsigned, so
// the repeat limit needs only an upper check.
void geo_anim_read(GeoAnimRecord& record, ZRReadMCSFile& file) {
    record.steps = file.read_u16();
    record.repeat_limit = file.read_u16();
    if (record.steps < kMinSteps || record.steps > kMaxSteps) record.steps = GEO_ANIM_STEPS;
    if (record.repeat_limit > kMaxRepeatLimit) record.repeat_limit = GEO_ANIM_REPEAT_LIMIT;
    geo_list_read(record.animations, file, false);
    for (gobject* o = record.animations.first_any(); o != nullptr;
         o = record.animations.next_any()) {
        if (animation_of(o) == nullptr) file.fail(ZR_ERR_BAD_FIELD);
    }
    const uint16_t pairs = file.read_u16();
    // The failure test stops the loop early when a damaged count promises more pairs than the
    // stream can give.
    for (uint16_t i = 0; i < pairs && !file.failed(); ++i) {
        auto* point = zr_read_as<gobject>(file);
        auto* plot = zr_read_as<gobject>(file);
        if (file.failed()) break;
        if (point == nullptr || point->class_id() != GEO_CLASS_POINT || plot == nullptr ||
            plot->class_id() != GEO_CLASS_POINT_PLOT) {
            file.fail(ZR_ERR_BAD_FIELD);
            break;
        }
        if (!record.add_trace(point, plot, 0)) file.fail(ZR_ERR_NO_ROOM);
    }
    record.changed = 1;
    // Runs after a failed read too; objects that are not animations are passed over there.
    geo_anim_synchronise(record);
}

// The animation record of a Geometry document: the animation relations (points moving along
// curves), the trace entries (a point and the point plot that records its path), the step
// counter and the run settings, and the record's part of a document item. The commands and the
// timer-driven stepping that play an animation are built on this record with the application.
//
// The record holds pointers only: the document owns the relations and the plots. Calculator
// thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/document/gob_list.h"
#include "apps/geometry/model/persist/zr_stream.h"
#include "apps/geometry/model/zr_list.h"

// A traced point and the plot that receives its positions, with an undo state (0 unchanged,
// 1 removed, 2 added by the current edit).
struct GeoTraceEntry {
    gobject* point;
    gobject* plot;
    int32_t state;
};

constexpr int32_t GEO_ANIM_STEPS = 20;
constexpr int32_t GEO_ANIM_REPEAT_LIMIT = 10;
constexpr int32_t GEO_ANIM_MODE_ONCE = 0;
constexpr int32_t GEO_ANIM_MODE_REPEAT = 1;

class GeoAnimRecord {
  public:
    GeoAnimRecord() = default;
    // Frees the trace entries (not their objects).
    ~GeoAnimRecord();
    GeoAnimRecord(const GeoAnimRecord&) = delete;
    GeoAnimRecord& operator=(const GeoAnimRecord&) = delete;

    // A new entry (state 2) at the end; false when it cannot be had.
    bool add_trace(gobject* point, gobject* plot, int32_t state);
    GeoTraceEntry* trace_at(int32_t index) const {
        return static_cast<GeoTraceEntry*>(traces.at(index));
    }
    // Entries not removed whose point is not removed.
    int32_t live_traces() const;

    gob_list animations;
    ZRList traces;  // of GeoTraceEntry, from the calculator heap
    int32_t mode = GEO_ANIM_MODE_REPEAT;
    int32_t direction = 1;
    int32_t steps = GEO_ANIM_STEPS;
    int32_t current_step = 0;
    int32_t repeat_limit = GEO_ANIM_REPEAT_LIMIT;
    int32_t repetitions = 0;
    uint8_t recording_traces = 0;
    uint8_t changed = 0;
    uint8_t steps_changed = 0;
};

// The end of an edit: removed animations leave the list, removed entries are freed, added ones
// become unchanged.
void geo_anim_commit(GeoAnimRecord& record);
// Undo: entries exchange the added and removed states; the record is marked changed.
void geo_anim_undo_swap(GeoAnimRecord& record);
// Every animation's current parameter at the same fraction of its range, the mean fraction of
// the homes; the step counter with it; direction 1.
void geo_anim_synchronise(GeoAnimRecord& record);
// The steps, the repeat limit, the animation list, the live trace entries (point, plot).
void geo_anim_write(ZRWriteMCSFile& file, GeoAnimRecord& record);
// What geo_anim_write wrote; entries appended with state 0; the record marked changed and
// synchronised. Objects of the wrong class fail the stream.
void geo_anim_read(GeoAnimRecord& record, ZRReadMCSFile& file);

// The computing part of Manual sampling: the run's state (the used graph slots, the live ranges,
// the last readings, the count of values taken), a reading of every slot, the keeping of an
// entered value with the readings that go with it, the headers written back, the time limit,
// and the reading of the typed value text. What a person sees and presses is in
// screens/run/dlog_manual.cpp, which shows the boxes. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/model/dlog_done.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_run.h"
#include "storage/dlog/dlog_records.h"

inline constexpr int32_t DLOG_MANUAL_MAX = 100;

struct DlogManualRun {
    int slots = 0;    // the used graph slots
    int32_t n = 0;    // the values kept so far
    int32_t raw = 0;  // the simulated device's reading count, over all slots
    bool incremental = false;
    DlogLiveRange ranges[DLOG_GRAPHS];
    uint16_t readings[DLOG_GRAPHS] = {};
    uint16_t held[DLOG_GRAPHS] = {};
    uint8_t kept_hidden[4] = {};  // the graphs' hidden flags while the run hides them
};

// Keeps the setup's hidden flags in the run and hides every graph while it samples.
void dlog_manual_hide_graphs(DlogManualRun& run, DlogSetupRecord& setup);
// The run over the acquired channels: the slots of the view's live graphs, each slot's header
// read into headers and the margin of its sensor's range. Not done (no box) when a header cannot
// be read; the slots are set first even so, so that the run's end writes them back.
[[nodiscard]] DlogDone dlog_manual_begin(DlogManualRun& run, const DlogSetupRecord& setup,
                                         const DlogAnalysisState& view, DlogHeaders& headers,
                                         int32_t drawing_kind);
// One reading of slot i from the device, stored as the slot's sample n. Not done (Memory ERROR)
// when it cannot be stored.
[[nodiscard]] DlogDone dlog_manual_read(DlogManualRun& run, int i, const DlogSetupRecord& setup,
                                        DlogHeaders& headers);
// Keeps the entered value with the last readings as value n of every slot: the ranges widened,
// the counts, the values stored, a gap after every second value, the X fit of the graphs, the
// hidden flags back, the Y scales (or none while drawing incrementally) and the ranges written.
// Not done when a value cannot be stored (Memory ERROR) or a gap inserted (no box); *unfitted
// counts the graphs whose X fit found no room (a Memory ERROR each).
[[nodiscard]] DlogDone dlog_manual_keep(DlogManualRun& run, const BcdNumber& value,
                                        DlogSetupRecord& setup, DlogAnalysisState& view,
                                        DlogHeaders& headers, int* unfitted);
// Writes the slots' headers back: false at the first that cannot be written (Memory ERROR).
[[nodiscard]] bool dlog_manual_headers_write(const DlogManualRun& run, const DlogSetupRecord& setup,
                                             const DlogHeaders& headers);
// The seconds of the tick count, by which the time limit is measured.
uint32_t dlog_manual_now_s();
// Whether a run with a time limit has waited longer than 90 minutes since since_s.
bool dlog_manual_timed_out(const DlogSetupRecord& setup, uint32_t since_s);
// Whether no minus sign (0x99) or negation sign (0x87) stands after the first character.
bool dlog_value_text_valid(const uint8_t* text);
// The number of a typed value text of at most chars characters, the negation read as a minus.
BcdNumber dlog_manual_value_number(const uint8_t* text, int32_t chars);

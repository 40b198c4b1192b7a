// The computing part of Manual sampling (see dlog_run_manual.h).
#include "apps/datalogger/model/dlog_run_manual.h"

#include <cstring>

#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_store.h"
#include "base/timers.h"
#include "base/token_text.h"
#include "number/number_utils.h"
#include "storage/dlog/dlog_byte_order.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/mcs_items.h"

namespace {

// Takes a manual sampling run through its steps, with the progress held in DlogManualRun. Hiding
// keeps the graphs' flags and beginning loads the headers; then, for each value, every slot is
// read and dlog_manual_keep joins the typed number to those readings. The count n moves on in the
// keep alone, so a reading repeated before it overwrites the same sample place. Headers change in
// memory during the run and reach the items through dlog_manual_headers_write.
constexpr uint8_t kFullRedraw = 0x5D;
constexpr uint32_t kTimeLimitSeconds = 5400;
constexpr uint8_t kMinus = 0x99;
constexpr uint8_t kNegative = 0x87;
// Two sample places of two bytes stand between the header and the first value, so values start on
// a multiple of four.
constexpr uint32_t kFirstValueOffset = DLOG_HEADER_SIZE + 4;
// A text of the value popup's length at most, with room for its characters' texts.
constexpr int32_t kValueRoom = 16;
constexpr uint8_t kWriteFailed = 3;  // mcs_write_in_folder: 3 and above failed

// The entered value n of a slot's item: the first at byte 140, the others appended.
bool store_value(DlogItemId item, int32_t n, const BcdNumber& value) {
    // A manual item made for one sample already has room for its first value, so that one is
    // written in place. Later values go at the item's end.
    if (n == 0) {
        char name[DLOG_NAME_BUFFER];
        dlog_item_stored_name(item, name);
        return mcs_write_in_folder(sizeof value.bytes, FOLDER_TRAX4, name, value.bytes,
                                   kFirstValueOffset) < kWriteFailed;
    }
    return dlog_sample_append_number(item, value) == 0;
}

constexpr DlogDone kNoRoom{false, CALC_ERR_MEMORY};
constexpr DlogDone kQuietFailure{false, CALC_OK};

}  // namespace

void dlog_manual_hide_graphs(DlogManualRun& run, DlogSetupRecord& setup) {
    // The flags must be kept before they are overwritten. A second call before dlog_manual_keep
    // would keep the all-hidden state instead.
    std::memcpy(run.kept_hidden, setup.graph_hidden, sizeof run.kept_hidden);
    std::memset(setup.graph_hidden, 1, sizeof setup.graph_hidden);
}

DlogDone dlog_manual_begin(DlogManualRun& run, const DlogSetupRecord& setup,
                           const DlogAnalysisState& view, DlogHeaders& headers,
                           int32_t drawing_kind) {
    // A last live graph of -1 gives no slots, and the run then begins without reading a header.
    run.slots = view.last_live_graph + 1;
    if (run.slots > DLOG_GRAPHS) run.slots = DLOG_GRAPHS;
    run.incremental = drawing_kind == DLOG_DEPTH_LIVE;
    for (int i = 0; i < run.slots; ++i) {
        if (dlog_sample_header_read(headers.graph[i], setup.graph_source[i]) == 0) {
            return kQuietFailure;
        }
        run.ranges[i].margin = dlog_live_margin(headers.graph[i].sensor, drawing_kind);
    }
    return DLOG_DONE;
}

DlogDone dlog_manual_read(DlogManualRun& run, int i, const DlogSetupRecord& setup,
                          DlogHeaders& headers) {
    // The counter runs over all slots: with two slots read in turn, slot 0 gets readings 0, 2, 4
    // and slot 1 gets 1, 3, 5.
    const int16_t raw = dlog_manual_raw(i, run.raw++);
    const DlogSampleHeader& h = headers.graph[i];
    run.readings[i] =
        dlog_sensor_sample(h.sensor, raw, h.direction, setup.sonic_option, run.held[i]);
    uint8_t bytes[2];
    dlog_put_be16(bytes, run.readings[i]);
    // Sample n lies 2 * n bytes after the header, so the third reading (n = 2) goes to offset 4.
    // The store answers nonzero on success, unlike the append of a value, which answers 0.
    const bool stored =
        dlog_sample_store(bytes, setup.graph_source[i], 2, static_cast<uint16_t>(2 * run.n)) != 0;
    return stored ? DLOG_DONE : kNoRoom;
}

DlogDone dlog_manual_keep(DlogManualRun& run, const BcdNumber& value, DlogSetupRecord& setup,
                          DlogAnalysisState& view, DlogHeaders& headers, int* unfitted) {
    *unfitted = 0;
    for (int i = 0; i < run.slots; ++i) {
        DlogSampleHeader& h = headers.graph[i];
        if (dlog_live_take(run.ranges[i], h, run.readings[i])) {
            setup.pending_autoscale = kFullRedraw;
        }
        h.count = static_cast<uint32_t>(run.n + 1);
        if (!store_value(setup.graph_source[i], run.n, value)) return kNoRoom;
    }
    // The values follow the samples directly, so after values 2, 4, 6 and so on four bytes are
    // inserted before the values for the next two samples. With n = 1 the gap is made for count 2,
    // at byte 140. Without it the third sample would overwrite the first value.
    if (run.n % 2 == 1) {
        for (int i = 0; i < run.slots; ++i) {
            if (dlog_sample_insert_gap(setup.graph_source[i], static_cast<uint32_t>(run.n + 1)) !=
                0) {
                return kQuietFailure;
            }
        }
    }
    ++run.n;
    // The setup counts one sample more than the values kept: after the first value, n is 1 and
    // sample_count is 2.
    setup.sample_count = run.n + 1;
    for (int i = 0; i < run.slots; ++i) {
        if (!dlog_fit_x_live(view.area_right, i, setup, view.area_left)) ++*unfitted;
    }
    std::memcpy(setup.graph_hidden, run.kept_hidden, sizeof run.kept_hidden);
    if (!run.incremental) {
        for (int i = 0; i < run.slots; ++i) dlog_live_scale(run.ranges[i], view, i, setup);
    } else {
        // Incremental drawing drops the redraw that a widened range asked for above.
        setup.pending_autoscale = 0;
    }
    setup.coord_off = 1;
    for (int i = 0; i < run.slots; ++i) {
        BcdNumber low{};
        BcdNumber high{};
        if (dlog_sample_min_max(low, setup.graph_source[i], high, headers.graph[i]) == 1) {
            (void)dlog_range_write_pair(high, setup.graph_source[i], low);
        }
    }
    return DLOG_DONE;
}

bool dlog_manual_headers_write(const DlogManualRun& run, const DlogSetupRecord& setup,
                               const DlogHeaders& headers) {
    for (int i = 0; i < run.slots; ++i) {
        if (dlog_sample_header_write(headers.graph[i], setup.graph_source[i]) == 0) return false;
    }
    return true;
}

uint32_t dlog_manual_now_s() {
    return tick_count_ms() / 1000;
}

bool dlog_manual_timed_out(const DlogSetupRecord& setup, uint32_t since_s) {
    // Exactly 5400 seconds is still within the limit; a time_limit of 0 turns the check off.
    return setup.time_limit != 0 && dlog_manual_now_s() - since_s > kTimeLimitSeconds;
}

bool dlog_value_text_valid(const uint8_t* text) {
    // The scan starts at the second character, so a leading sign passes. An empty text is valid
    // too.
    for (size_t i = 1; text[0] != 0 && text[i] != 0; ++i) {
        if (text[i] == kMinus || text[i] == kNegative) return false;
    }
    return true;
}

BcdNumber dlog_manual_value_number(const uint8_t* text, int32_t chars) {
    uint8_t copy[kValueRoom] = {};
    // At most 15 characters are copied, which leaves the last byte of the copy as its terminator.
    for (int32_t i = 0; i < chars && i + 1 < kValueRoom && text[i] != 0; ++i) {
        copy[i] = text[i] == kNegative ? kMinus : text[i];
    }
    uint8_t plain[4 * kValueRoom] = {};
    (void)tok_string_to_text(plain, copy, chars);
    return number_stored_from_text(reinterpret_cast<const char*>(plain));
}

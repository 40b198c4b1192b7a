// The real-time sampling loop.
#include "apps/datalogger/screens/run/dlog_realtime.h"

#include <cstring>

#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/run/dlog_acquire.h"
#include "apps/datalogger/screens/run/dlog_start.h"
#include "base/busy.h"
#include "base/heap.h"
#include "base/timers.h"
#include "storage/dlog/dlog_byte_order.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"

namespace {

// Paces, converts, stores and draws one sample per live graph on each pass of a single loop. The
// slots' headers are read into a heap work block once the channels are acquired; their counts grow
// there and go back to the store only when the loop completes or AC breaks it off. Each raw value
// passes the sensor conversion, then the slot's live range, then the store, and the redraw follows
// when all slots have theirs. The setup's pending_autoscale carries a full redraw request to the
// drawing call and is cleared after it.
constexpr int32_t kScrollStep = 20;
constexpr uint8_t kFullRedraw = 0x5D;
constexpr uint8_t kLiveSubmode = DLOG_SUB_LIVE;
constexpr int32_t kIncremental = DLOG_DEPTH_LIVE;

// The interval in milliseconds of the host's clock (at least 1).
uint32_t interval_ms(const DlogSetupRecord& setup) {
    // An interval of 0.25 gives 250. A result of zero or less becomes 1, so that the due times
    // still advance.
    const int32_t ms = dlog_number_int(gnum_mul(setup.interval, gnum_int(1000)));
    return ms > 0 ? static_cast<uint32_t>(ms) : 1;
}

int slots_of(const DlogAnalysisState& view) {
    // last_live_graph is an index, not a count: -1 gives 0 slots and 1 gives 2. The upper limit
    // keeps the loops inside the arrays of DLOG_GRAPHS entries.
    const int last = view.last_live_graph;
    return last < 0 ? 0 : (last >= DLOG_GRAPHS ? DLOG_GRAPHS : last + 1);
}

// Writes each slot's header back: true when all were written.
bool write_headers(const DlogSetupRecord& setup, const DlogAnalysisWork& work, int slots) {
    for (int i = 0; i < slots; ++i) {
        if (dlog_sample_header_write(work.headers.graph[i], setup.graph_source[i]) == 0)
            return false;
    }
    return true;
}

}  // namespace

// The caller owns the block and must release it with heap_free. The zeroing comes first, or it
// would wipe out what dlog_layer_clear sets.
DlogAnalysisWork* dlog_live_work_new() {
    auto* work = static_cast<DlogAnalysisWork*>(heap_alloc(sizeof(DlogAnalysisWork)));
    if (work == nullptr) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return nullptr;
    }
    std::memset(work, 0, sizeof(DlogAnalysisWork));
    for (DlogLayer& layer : work->layers) dlog_layer_clear(layer);
    return work;
}

int dlog_sample_realtime(DlogSetupRecord& setup, DlogAnalysisState& view, int32_t drawing_kind,
                         int16_t device_version) {
    (void)device_version;
    if (dlog_done(dlog_acquire_channels(setup, view)) != 1) return 0;
    DlogAnalysisWork* work = dlog_live_work_new();
    if (work == nullptr) return 0;
    const int slots = slots_of(view);
    int result = 0;
    DlogLiveRange ranges[DLOG_GRAPHS];
    uint16_t held[DLOG_GRAPHS] = {};
    for (int i = 0; i < slots; ++i) {
        if (dlog_sample_header_read(work->headers.graph[i], setup.graph_source[i]) == 0) {
            heap_free(work);
            return 0;
        }
        work->headers.graph[i].count = 0;
        ranges[i].margin = dlog_live_margin(work->headers.graph[i].sensor, drawing_kind);
    }
    view.command = DLOG_CMD_DRAW_ONLY2;
    view.submode = kLiveSubmode;
    setup.pending_autoscale = kFullRedraw;
    dlog_graph_area_set(view, setup);
    const int32_t width = view.area_right - view.area_left;
    const bool incremental = drawing_kind == kIncremental;
    if (dlog_wait_trigger_start(setup, incremental ? &view : nullptr,
                                incremental ? work : nullptr) != 1) {
        heap_free(work);
        return 0;
    }
    (void)busy_arm_break();
    const uint32_t period = interval_ms(setup);
    const uint32_t start = tick_count_ms();
    int32_t m = 0;
    for (; m < setup.sample_count; ++m) {
        // Each sample waits for its time on the host's clock, as the device delivers one an
        // interval (on a PC the drawing alone would race through the run); AC breaks it off.
        const uint32_t due = start + static_cast<uint32_t>(m) * period;
        const uint32_t now = tick_count_ms();
        if (static_cast<int32_t>(due - now) > 0 && dlog_sleep_breakable(due - now) != 0) break;
        int32_t& scroll = setup.zoom[DLOG_ZOOM_XSHIFT];
        // With a width of 300 and scroll 0, sample 301 moves scroll to -20 and so lands at 281;
        // the next shift comes at sample 321.
        if (setup.real_scroll_off == 0 && scroll + m > width) {
            scroll -= kScrollStep;
            setup.pending_autoscale = kFullRedraw;
        }
        view.trace_index = m;
        bool broken = false;
        for (int i = 0; i < slots; ++i) {
            DlogSampleHeader& h = work->headers.graph[i];
            const int16_t raw = dlog_realtime_raw(i, m);
            // A break here can leave the counts uneven: at m = 5, before the second slot, they are
            // 6 and 5.
            if (busy_tick_check_break() != 0) {
                broken = true;
                break;
            }
            const uint16_t value =
                dlog_sensor_sample(h.sensor, raw, h.direction, setup.sonic_option, held[i]);
            if (dlog_live_take(ranges[i], h, value)) setup.pending_autoscale = kFullRedraw;
            uint8_t bytes[2];
            dlog_put_be16(bytes, value);
            if (dlog_sample_store(bytes, setup.graph_source[i], 2, static_cast<uint16_t>(2 * m)) ==
                0) {
                (void)err_raise(CALC_ERR_MEMORY);
                heap_free(work);
                return 0;
            }
            h.count = static_cast<uint32_t>(m + 1);
        }
        if (broken) break;
        // An incremental run is scaled at its first sample only. Later the redraw request is
        // dropped, even when a sample has widened the range.
        if (!incremental || m == 0) {
            for (int i = 0; i < slots; ++i) dlog_live_scale(ranges[i], view, i, setup);
        } else {
            setup.pending_autoscale = 0;
        }
        const int code = dlog_analysis_redraw(drawing_kind, view, *work, setup, 0);
        if (code != 0) {
            (void)err_raise(code);
            heap_free(work);
            return 0;
        }
        setup.pending_autoscale = 0;
    }
    // Both breaks out of the loop leave m below sample_count, which tells AC from a complete run.
    if (m < setup.sample_count) {
        // AC: the samples taken stay, and the headers say how many.
        (void)err_box(CALC_ERR_BREAK, 1);
        result = write_headers(setup, *work, slots) ? DLOG_RUN_KEPT : 0;
    } else if (write_headers(setup, *work, slots)) {
        result = 1;
    } else {
        (void)err_box(CALC_ERR_MEMORY, 1);
    }
    heap_free(work);
    return result;
}

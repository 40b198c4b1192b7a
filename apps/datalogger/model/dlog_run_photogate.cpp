// The computing part of the photogate modes (see dlog_run_photogate.h).
#include "apps/datalogger/model/dlog_run_photogate.h"

#include "apps/datalogger/model/dlog_process.h"
#include "engines/sgraph/stat_calc.h"
#include "storage/graph/graph_numbers.h"
#include "storage/stat_conditions.h"

namespace {

// Turns the gate times of a photogate run into two lists and sets up the statistical graph that
// shows them. The sensor codes of CH1 and SONIC decide whether the second list counts events or
// measures distance. The graph set-up works on stored condition records: it reads them, changes
// the needed fields and writes them back.
constexpr char kPulleyStep[] = "0.01570796327";
constexpr char kWidePulleyStep[] = "0.0205";
constexpr int32_t kPulley = 89;
constexpr int32_t kWidePulley = 344;
constexpr uint16_t kLineGraph = 2;
constexpr uint16_t kMarkDot = 2;
constexpr int kGraphSlot = 1;
constexpr int kStatGraphs = 5;
// The calculation type the photogate's graphs are shown with.
constexpr int16_t kGraphCalcType = 2;

bool is_pulley(int32_t code) {
    return code == kPulley || code == kWidePulley;
}

uint16_t* record(uint8_t* graphs, int g) {
    // Record g starts g record lengths into the buffer and is used as 16-bit words.
    return reinterpret_cast<uint16_t*>(graphs + STATGRAPH_RECORD_BYTES * g);
}

constexpr DlogDone kNoRoom{false, CALC_ERR_MEMORY};

}  // namespace

bool dlog_photogate_pulley(const DlogSetupRecord& setup) {
    return is_pulley(setup.sensor[DLOG_POS_CH1]) || is_pulley(setup.sensor[DLOG_POS_SONIC]);
}

BcdNumber dlog_photogate_step(const DlogSetupRecord& setup) {
    // One wide pulley on either channel is enough for the wide step. Without any pulley the answer
    // is still the ordinary step, so dlog_photogate_lists asks dlog_photogate_pulley first.
    const bool wide =
        setup.sensor[DLOG_POS_CH1] == kWidePulley || setup.sensor[DLOG_POS_SONIC] == kWidePulley;
    return gnum_text(wide ? kWidePulleyStep : kPulleyStep);
}

DlogDone dlog_photogate_lists(const DlogSetupRecord& setup, int time_list, int second_list,
                              int32_t count) {
    const auto n = static_cast<int16_t>(count);
    const DlogDone times = setup.sample_mode == DLOG_MODE_CLOCK
                               ? dlog_time_list_from_intervals(time_list, n)
                               : dlog_copy_interval_list(time_list, n);
    // When the Time list fails, the second list is not touched.
    if (!times.done) return times;
    // A step of 1 makes the second list plain counts; a pulley's step makes it distances, 0.0205
    // apart for the wide one.
    const BcdNumber step = dlog_photogate_pulley(setup) ? dlog_photogate_step(setup) : gnum_int(1);
    return dlog_fill_arithmetic_list(step, second_list, n, 1, 1);
}

DlogDone dlog_photogate_graph_conditions(int x_list, int y_list) {
    uint8_t graphs[STATGRAPH_BYTES] = {};
    // An unreadable record is replaced by the default and read again, since the code below changes
    // single fields and needs the rest filled.
    if (item_statgraph_cond_read(graphs) != 0) {
        (void)item_statgraph_cond_default();
        if (item_statgraph_cond_read(graphs) != 0) return kNoRoom;
    }
    // Word 0 of each record switches its graph on. All five are cleared first, so that the one set
    // below is shown alone.
    for (int g = 0; g < kStatGraphs; ++g) record(graphs, g)[0] = 0;
    uint16_t* shown = record(graphs, kGraphSlot);
    shown[0] = 1;
    shown[1] = kLineGraph;
    shown[2] = static_cast<uint16_t>(x_list);
    shown[3] = static_cast<uint16_t>(y_list);
    shown[4] = 0;
    shown[5] = kMarkDot;
    if (item_statgraph_cond_write(graphs, nullptr) != 0) return kNoRoom;
    StatCalcRecord calc{};
    // The calculation record gets the same second chance: a default is written and read back
    // before its type is changed.
    if (item_calc_cond_read(reinterpret_cast<uint8_t*>(&calc)) != 0) {
        calc = StatCalcRecord{STAT_CALC_ONE_VARIABLE, 1, 0, 1, 2, 0};
        (void)item_calc_cond_write(reinterpret_cast<const uint8_t*>(&calc));
        if (item_calc_cond_read(reinterpret_cast<uint8_t*>(&calc)) != 0) return kNoRoom;
    }
    calc.type = kGraphCalcType;
    (void)item_calc_cond_write(reinterpret_cast<const uint8_t*>(&calc));
    return DLOG_DONE;
}

// The Normal, Fast and Extended modes as the user sees them: the start, the sampling screen and
// the parts viewed while Extended mode runs; the data come from model/dlog_run.h.
#include "apps/datalogger/screens/run/dlog_acquire.h"

#include "apps/datalogger/model/dlog_commands.h"
#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_process.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/model/dlog_run.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_status.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/run/dlog_start.h"
#include "base/display.h"
#include "base/host.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "sysui/error_box.h"
#include "sysui/text.h"

namespace {

constexpr uint8_t kExtendedKind = 13;

}  // namespace

int dlog_sample_batch(DlogSetupRecord& setup, DlogAnalysisState& view) {
    if (dlog_wait_trigger_start(setup, nullptr, nullptr) != 1) return 0;
    // AC while the device measures cancels the run: the items of an earlier run stay as they are.
    if (dlog_sampling_screen(setup) != 1) return 0;
    return dlog_done(dlog_acquire_channels(setup, view));
}

int dlog_sample_fast(DlogSetupRecord& setup, DlogAnalysisState& view) {
    if (dlog_wait_trigger_start(setup, nullptr, nullptr) != 1) return 0;
    if (dlog_sampling_screen(setup) != 1) return 0;
    dlog_status_screen(DLOG_STATUS_RECEIVING);
    return dlog_done(dlog_fast_data(setup, view));
}

namespace {

// The next part of Extended mode: DLOG_RUN_PART when it was taken, else the run's end (1 when
// every used channel holds a sample).
int extended_part(DlogSetupRecord& setup, DlogAnalysisState& view, int used) {
    const int answer = dlog_sampling_progress();
    if (answer != DLOG_YES) return dlog_channels_hold(setup, used, 1) ? 1 : 0;
    if (dlog_done(dlog_acquire_channels(setup, view)) != 1) return 0;
    view.command = DLOG_CMD_NORMAL;
    return DLOG_RUN_PART;
}

}  // namespace

int dlog_sample_extended(DlogSetupRecord& setup, DlogAnalysisState& view, int& used) {
    if (dlog_wait_trigger_start(setup, nullptr, nullptr) != 1) return 0;
    dlog_title_line();
    dlog_clear_lines(2, 8);
    dlog_text_at(7, 3, "Sampling...");
    dlog_text_at(6, 6, "Cancel:[AC]");
    lcd_request_full_update();
    view.entry = kExtendedKind;
    used = dlog_used_channels(setup);
    return extended_part(setup, view, used);
}

int dlog_extended_go_on(DlogSetupRecord& setup, DlogAnalysisState& view, int used) {
    if (dlog_channels_hold(setup, used, setup.sample_count)) {
        view.entry = 0;
        return 1;
    }
    return extended_part(setup, view, used);
}

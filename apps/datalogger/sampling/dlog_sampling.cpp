// The plain sampling run: channel items, the device's samples, the graph analysis.
#include "apps/datalogger/sampling/dlog_sampling.h"

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/model/dlog_channels.h"
#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_analysis.h"
#include "sysui/error_box.h"

// Runs one plain measurement: it loads the setup, checks memory, waits for the start, fills one
// item per used sensor and opens the graph analysis. All items are created before the first is
// filled, because the filling finds its target through the graph slots. The changed setup is saved
// before the analysis starts.
int dlog_sampling() {
    DlogSetupRecord setup{};
    if (dlog_setup_load(setup) == 0) return CALC_ERR_MEMORY;
    if (dlog_check_sampling_memory(setup) == 0) return CALC_ERR_MEMORY_FULL;
    if (dlog_wait_start() != 0) {
        (void)err_box(CALC_ERR_BREAK, 1);
        return CALC_ERR_BREAK;
    }
    int used = 0;
    for (int p = DLOG_POS_CH1; p <= DLOG_POS_MIC && used < DLOG_GRAPHS; ++p) {
        if (setup.sensor[p] == 0) continue;
        const int channel = dlog_channel_number(p);
        if (dlog_channel_data_create(setup, channel) != 1) return CALC_ERR_MEMORY;
        setup.graph_source[used] = static_cast<uint16_t>(DLOG_ID_CURRENT + channel);
        setup.graph_hidden[used] = 0;
        ++used;
    }
    // Slots left from an earlier run are cleared and hidden, so the analysis does not show their
    // old items.
    for (int g = used; g < 4; ++g) {
        setup.graph_source[g] = 0;
        setup.graph_hidden[g] = 1;
    }
    DlogSynthCounts counts{};
    for (int c = 0; c < used; ++c) {
        const int r = dlog_synth_samples(c, counts, setup);
        if (r != 0) {
            (void)err_box(r == 1 ? CALC_ERR_BREAK : CALC_ERR_MEMORY, 1);
            // The answer is the sample routine's own code, not the error code shown in the box.
            return r;
        }
    }
    setup.analysis_mode = 1;
    setup.compare_flag = 0;
    setup.pending_autoscale = DLOG_AUTO;
    if (dlog_setup_save(setup) == 0) return CALC_ERR_MEMORY;
    // Without a used sensor the run still counts as done and the setup is saved, but no analysis
    // opens.
    if (used == 0) return 0;
    DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_NORMAL_SAMPLING);
    (void)dlog_graph_analysis(setup, state);
    return 0;
}

void dlog_after_sampling(DlogSetupRecord& setup) {
    (void)setup;
}

// The data logger's two speed goals. A real-time run on the simulated device: each sample is
// taken and the live graph redrawn, to be held under one 60 Hz frame a sample (the host's clock
// is simulated, so the waits between samples cost nothing; the figure is the run's time divided
// by its samples). Storing a channel of 10,000 samples as a Time list and a value list (every
// 10th sample, as a list holds at most 999 elements), to be held under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "apps/datalogger/model/dlog_process.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/setup/dlog_app.h"
#include "base/headless_host.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "storage/app_folders.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/mcs_folders.h"
#include "testsupport/headless_calc.h"
#include "testsupport/key_script.h"

namespace {

void folders_make() {
    int index = 0;
    (void)mcs_folder_create(FOLDER_TRAX4, &index);
    (void)mcs_folder_create(FOLDER_APLWORK, &index);
    dlog_set_current_slot(1);
}

void BM_DlogRealtimeSample(benchmark::State& state) {
    const auto samples = static_cast<int32_t>(state.range(0));
    calc_reset_all_state();
    HeadlessHost host;
    host.attach();
    host.set_key_sink(key_queue_host_put);
    folders_make();
    for (auto _ : state) {
        DlogSetupRecord s = dlog_setup_default(1);
        s.sensor[DLOG_POS_CH1] = 2;
        s.sample_mode = DLOG_MODE_NORMAL;
        s.interval = gnum_text("0.2");
        s.sample_count = samples;
        s.trigger_source = DLOG_TRIGGER_EXE;
        s.warm_up = -1;
        if (dlog_setup_save(s) != 1) std::abort();
        // The connection question, the start, and EXIT out of graph analysis.
        host.script_keys(key_script({KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXIT}));
        if (dlog_sampling() != 1) std::abort();
    }
    // Seconds a sample (taken and drawn).
    state.counters["s_per_sample"] = benchmark::Counter(
        static_cast<double>(samples),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    host.detach();
}
BENCHMARK(BM_DlogRealtimeSample)->Arg(301)->Unit(benchmark::kMillisecond);

void BM_DlogStoreTenThousandSamplesAsLists(benchmark::State& state) {
    constexpr uint32_t kSamples = 10000;
    constexpr int32_t kListed = 999;
    constexpr int32_t kStep = 10;
    calc_reset_all_state();
    folders_make();
    DlogSampleHeader h{};
    h.channel = 1;
    std::strcpy(h.title, "CH1");
    h.interval = gnum_text("0.01");
    h.interval_unit = DLOG_UNIT_SEC;
    h.count = kSamples;
    h.raw_min = 0;
    h.raw_max = 4095;
    std::strcpy(h.sensor_name, "Voltage");
    std::strcpy(h.unit, "V");
    h.version = DLOG_HEADER_VERSION;
    h.direction = 1;
    h.slope = gnum_text("0.00488");
    h.intercept = gnum_text("-10");
    h.first_index = -1;
    h.kind = 3;
    h.kind2 = 1;
    h.slot = 1;
    char name[DLOG_NAME_BUFFER];
    dlog_item_number_text(3901, name);
    if (dlog_sample_create(name, 2 * kSamples, h).result != 0) std::abort();
    std::vector<uint8_t> bytes(2 * kSamples);
    for (uint32_t j = 0; j < kSamples; ++j) {
        const uint16_t raw = static_cast<uint16_t>((j * 37) % 4096);
        bytes[2 * j] = static_cast<uint8_t>(raw >> 8);
        bytes[2 * j + 1] = static_cast<uint8_t>(raw);
    }
    for (uint32_t at = 0; at < bytes.size(); at += 1000) {
        if (dlog_sample_store(bytes.data() + at, 3901, 1000, static_cast<uint16_t>(at)) != 1)
            std::abort();
    }
    for (auto _ : state) {
        // A list holds at most 999 elements: the 10,000 samples go in as every 10th.
        if (!dlog_store_source_lists(3901, 1, 2, 0, kListed, kStep).done) std::abort();
        benchmark::DoNotOptimize(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 2));
    }
}
BENCHMARK(BM_DlogStoreTenThousandSamplesAsLists)->Unit(benchmark::kMillisecond);

}  // namespace

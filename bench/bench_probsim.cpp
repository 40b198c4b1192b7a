// The probability simulation: a run of 1,500 dice rolls without animation, the table and graph
// drawn at its end (it should take less than 100 ms; the fixed pause of 250 ms that closes a run
// of several trials is left out by a counter that has always waited long enough), the same run
// redrawn after every trial, and one frame of each animation with the display shown through the
// headless host (less than one 60 Hz frame).
#include <benchmark/benchmark.h>

#include "apps/probsim/model/probsim_random.h"
#include "apps/probsim/screens/probsim_anim.h"
#include "apps/probsim/screens/probsim_pictures.h"
#include "apps/probsim/screens/probsim_screen.h"
#include "base/headless_host.h"
#include "base/timers.h"
#include "testsupport/clock_host.h"
#include "testsupport/headless_calc.h"

namespace {

ProbSimState record;
ClockHost host;

// Each read is a second further: every busy wait is over at once.
uint64_t counter_seconds = 0;
uint64_t leaping_counter() {
    return counter_seconds += 1000000000;
}

void prepare(int experiment, uint8_t refresh) {
    calc_reset_all_state();
    host.attach();
    host.use(nullptr, leaping_counter);
    probsim_defaults(record);
    probsim_reseed(1);
    record.screen = static_cast<uint16_t>(experiment);
    record.view = PROB_VIEW_SPLIT;
    record.settings[experiment].refresh = refresh;
    record.settings[experiment].animation = 0;
}

void run(benchmark::State& state, uint8_t refresh) {
    prepare(PROB_DICE, refresh);
    record.settings[PROB_DICE].count = 3;
    for (auto _ : state) {
        state.PauseTiming();
        probsim_experiment_reset(record);
        state.ResumeTiming();
        ProbOutcome outcome{};
        int16_t last = -1;
        benchmark::DoNotOptimize(probsim_run_trials(record, 1500, outcome, &last));
    }
    state.counters["trials"] = static_cast<double>(record.trials);
    host.detach();
}

void BM_Run1500Trials(benchmark::State& state) {
    run(state, 0);
}
BENCHMARK(BM_Run1500Trials)->Unit(benchmark::kMillisecond);

void BM_Run1500TrialsRedrawnEach(benchmark::State& state) {
    run(state, 1);
}
BENCHMARK(BM_Run1500TrialsRedrawnEach)->Unit(benchmark::kMillisecond);

// One frame of an animation: the stage cleared, its pictures drawn, rows 24..215 shown.
void BM_AnimationFrame(benchmark::State& state) {
    prepare(PROB_COIN, 1);
    const ProbFrame coins[3] = {{PIC_COIN_SPIN_FIRST + 1, 125, 40},
                                {PIC_COIN_SPIN_FIRST + 2, 171, 40},
                                {PIC_COIN_SPIN_FIRST + 3, 217, 40}};
    const ProbFrame card[5] = {{PIC_CARD_BACK, 120, 10},
                               {PIC_CARD_FACE, 155, 80},
                               {PIC_SUIT_FIRST + 3, 162, 87},
                               {PIC_VALUE_FIRST + 11, 200, 93},
                               {PIC_VALUE_FIRST + 11, 168, 137}};
    int n = 0;
    for (auto _ : state) {
        if (n++ % 2 == 0) {
            probsim_frame_draw(coins, 3);
        } else {
            probsim_frame_draw(card, 5);
        }
    }
    host.detach();
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMicrosecond);

// A whole animation of three dice, frames and waits (the waits left out as above).
void BM_DiceAnimation(benchmark::State& state) {
    prepare(PROB_DICE, 1);
    record.settings[PROB_DICE].count = 3;
    record.settings[PROB_DICE].size = 20;
    ProbOutcome outcome{};
    outcome.v[0] = 3;
    outcome.v[1] = 11;
    outcome.v[2] = 19;
    for (auto _ : state) probsim_animate(record, outcome, -1);
    host.detach();
}
BENCHMARK(BM_DiceAnimation)->Unit(benchmark::kMillisecond);

}  // namespace

// What the test, interval and distribution screens share: the values of a form's number lines,
// the start of a computation, the exact-results guard around it and the screens' response to
// the outcome of a result graph. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/stat/stat_form.h"
#include "apps/stat/stat_result_screen.h"
#include "base/system_state.h"
#include "engines/sgraph/stat_ap.h"
#include "number/number_forms.h"

// A result record and its kinds filled in display order.
struct StatResultList {
    StatResultRecord results{};
    int32_t kinds[STAT_RESULT_MAX] = {};
    void add(const BcdNumber& value, int32_t kind) {
        results.values[results.count] = value;
        kinds[results.count] = kind;
        ++results.count;
    }
};

// values[k] := the number line k + 1 of the form shows (number lines only); values holds
// STAT_FORM_MAX_LINES numbers.
void stat_form_values(const StatApRecord& settings, const StatApXRecord& settings_x,
                      const StatFormLines& lines, BcdNumber* values);
// The first busy frame and the AC break check armed.
void stat_calc_start();

// The exact-results setting off for the life of the guard.
class StatExactOff {
  public:
    StatExactOff() : guard_(&SystemState::exact_results, 0) {}

  private:
    SetupOverride guard_;
};

// The screen's graph flag after a graph of the mode ended with outcome: false when the screen
// returns -1 (QUIT).
bool stat_graph_outcome(int outcome, int mode, int32_t& graph_flag);

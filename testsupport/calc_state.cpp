// The test-side reset: the application manager's reset of every layer.
#include "testsupport/calc_state.h"

#include "testsupport/headless_calc.h"

void reset_calculator_state() {
    calc_reset_all_state();
}

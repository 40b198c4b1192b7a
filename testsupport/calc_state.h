// The whole calculator state for tests: fixtures at every layer call reset_calculator_state in
// their set-up so that no test sees what another left behind. Test-only (testsupport/ is never
// linked into the product).
#pragma once

// Installs every layer's hooks (appmgr/layer_hooks.h) and puts every state block of the
// calculator side back as at program start, layer by layer from the bottom
// (calc_reset_all_state, testsupport/headless_calc.h). The test programs' main calls it once before
// the first test.
void reset_calculator_state();

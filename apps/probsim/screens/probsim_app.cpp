// The probability simulation's entry and screen loop (see probsim_app.h).
#include "apps/probsim/screens/probsim_app.h"

#include "apps/probsim/screens/probsim_menu.h"
#include "apps/probsim/screens/probsim_popups.h"
#include "apps/probsim/screens/probsim_screen.h"
#include "apps/probsim/screens/probsim_text.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "number/number_forms.h"
#include "sysui/error_box.h"
#include "sysui/status_bar.h"

namespace {

// Some 14 KB: kept here, not on the calculator's stack.
ProbSimState state;
// Set by probsim_init and read by probsim_restore_key_mask. A second init with no restore between
// would save PROB_KEY_MASK itself and lose the mask of the system.
KeyMask saved_key_mask = 0;

}  // namespace

ProbSimState& probsim_state() {
    return state;
}

void probsim_init() {
    saved_key_mask = key_mask;
    key_mask = PROB_KEY_MASK;
    disp_vram_fill(2, RGB565_WHITE);
    status_dirty = 1;
    lcd_request_full_update();
    probsim_popup_set(0);
}

void probsim_restore_key_mask() {
    key_mask = saved_key_mask;
}

void probsim_app_entry() {
    probsim_init();
    // A damaged settings record raises a data error, yet the loop below still starts.
    if (probsim_settings_load(state) == PROB_LOAD_DAMAGED) (void)err_raise(CALC_ERR_DATA);
    for (;;) {
        // The screen is read again on every pass, so a change of state.screen takes effect when
        // the called screen returns; the loop has no exit of its own.
        if (state.screen == PROB_MENU) {
            (void)probsim_experiment_menu(state);
        } else if (probsim_experiment_screen(state) == PROB_ANSWER_QUIT) {
            state.previous_screen = PROB_COIN;
        }
    }
}

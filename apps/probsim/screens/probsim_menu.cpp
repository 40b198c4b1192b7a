// The experiment menu (see probsim_menu.h).
#include "apps/probsim/screens/probsim_menu.h"

#include "apps/probsim/screens/probsim_labels.h"
#include "apps/probsim/screens/probsim_pictures.h"
#include "apps/probsim/screens/probsim_text.h"
#include "base/display.h"
#include "base/host.h"
#include "sysui/capture.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"

namespace {

// Shows the six experiments on the function keys and turns the chosen key into the screen and view
// that run next. The menu level is opened first and the data reset; then the picture, the names
// and the bar are drawn, and keys are read until one of the six menu codes arrives. kChoices
// (labels and names) and kByKey (screens) are both indexed by key position, so the two tables must
// keep the same order.
constexpr int32_t NAME_COLUMN = 4;

// Has static storage because the menu table keeps pointing at it while the level is open.
FkeyMenu choice_menu;

// The experiments in the order of the function keys, with their labels.
struct Choice {
    int16_t label;
    int32_t name;
};
constexpr Choice kChoices[6] = {
    {PL_MENU_TOSS, PM_COIN_TOSS},   {PL_MENU_ROLL, PM_DICE_ROLL}, {PL_MENU_SPIN, PM_SPINNER},
    {PL_MENU_GRAB, PM_MARBLE_GRAB}, {PL_MENU_DRAW, PM_CARD_DRAW}, {PL_MENU_RAND, PM_RANDOM_NUMBERS},
};

// The experiment whose menu code this is (F1 coin toss, F2 dice roll, F3 spinner, F4 marble
// grab, F5 card draw, F6 random numbers), 0 for any other code.
int experiment_of(int32_t code) {
    static constexpr int kByKey[6] = {PROB_COIN,   PROB_DICE, PROB_SPINNER,
                                      PROB_MARBLE, PROB_CARD, PROB_RANDOM};
    // Codes 47..52 become 0..5: code 49 gives k = 2, the spinner. The range test keeps other codes
    // from indexing the table.
    const int32_t k = code - PROB_CODE_CHOOSE_FIRST;
    return k >= 0 && k < 6 ? kByKey[k] : 0;
}

}  // namespace

void probsim_menu_draw() {
    const PictureRecord background = probsim_background_picture();
    uint8_t* content = Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS;
    if (capture_decode_picture(&background, content, 1) == 0) {
        status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    }
    disp_dirty_add(0, DISP_STATUS_ROWS, DISP_WIDTH, DISP_CONTENT_HEIGHT);
    probsim_print_msg_flags(1, 1, PM_TITLE, 1);
    for (int k = 0; k < 6; ++k) {
        const uint8_t key[4] = {'F', static_cast<uint8_t>('1' + k), ':', 0};
        (void)text_draw_at(0, key, COLOR_BLACK, TEXT_CELL_HEIGHT * (k + 1), TEXT_TRANSPARENT);
        probsim_print_msg_flags(k + 2, NAME_COLUMN, kChoices[k].name, 1);
    }
    lcd_request_full_update();
}

int probsim_experiment_menu(ProbSimState& s) {
    FkeyMenu menu{};
    for (int k = 0; k < 6; ++k) {
        menu.items[k] = probsim_item(kChoices[k].label, PROB_CODE_CHOOSE_FIRST + k);
    }
    ProbMenuLevel level{};
    probsim_menu_level_open(level, menu, PROB_LABELS_EXPERIMENT, choice_menu);
    probsim_experiment_reset(s);
    probsim_menu_draw();
    fkey_draw_bar();
    for (;;) {
        KeyCode key = 0;
        // A nonzero answer marks a character key. Without this test the digits 0..4, whose
        // character codes are 48..52, would choose experiments.
        if (key_wait(&key) != 0) continue;
        const int chosen = experiment_of(key);
        if (chosen == 0) continue;
        s.previous_screen = s.screen;
        s.previous_view = s.view;
        s.screen = static_cast<uint16_t>(chosen);
        s.view = PROB_VIEW_SPLIT;
        break;
    }
    probsim_menu_level_close(level);
    return 1;
}

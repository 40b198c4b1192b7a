// The STAT application's entry (see stat_app.h).
#include "apps/stat/stat_app.h"

#include "apps/stat/stat_form.h"
#include "apps/stat/stat_graph_calc.h"
#include "apps/stat/stat_screens.h"
#include "storage/stat_temps.h"

namespace {

// The test, interval and distribution screens: true when one was left with QUIT.
bool test_screen(int32_t menu_char) {
    return stat_test_dispatch(menu_char) == STAT_SCREEN_QUIT;
}

}  // namespace

void stat_app_exit() {
    sgraph_temp_clear_all();
}

int stat_list_editor(int32_t mode) {
    static const StatListEditorScreens kScreens{stat_graph_calc_command, test_screen};
    return stat_list_editor_run(mode, kScreens);
}

void stat_app_entry(int flag, uint16_t option) {
    stat_lower_list_zero_set(false);
    int32_t mode = STAT_MODE_GRAPHS_FIRST;
    if (flag != 0 || option == 1) {
        mode = STAT_MODE_PLAIN;
    } else if (option != 0) {
        mode = STAT_MODE_PAGE2;
    }
    (void)stat_list_editor(mode);
}

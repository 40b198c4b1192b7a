// The dispatch of the TEST, INTR and DIST menu characters to their screens (see stat_screens.h).
#include "apps/stat/stat_screens.h"
#include "storage/stat_temps.h"

namespace {

using TestScreen = int (*)(StatApRecord&, StatApXRecord&);

struct TestEntry {
    int32_t id;
    TestScreen screen;
};

// Each id is the menu character that opens the screen beside it. The ids are distinct, so at most
// one row runs in stat_test_dispatch.
constexpr TestEntry kTests[] = {
    {'5', stat_test_z1_screen},       {'6', stat_test_z2_screen},
    {'7', stat_test_zp1_screen},      {'8', stat_test_zp2_screen},
    {'9', stat_test_t1_screen},       {':', stat_test_t2_screen},
    {';', stat_test_linreg_t_screen}, {'2', stat_test_chi_twoway_screen},
    {'R', stat_test_chi_gof_screen},  {'3', stat_test_f2_screen},
    {'4', stat_test_anova_screen},
};

// The interval ids are six neighbouring ASCII codes: = > ? @ A B.
bool is_interval(int32_t c) {
    return c >= '=' && c <= 'B';
}

// C to Q gives fifteen ids and Z to b nine more, punctuation included: the twenty-four rows that
// stat_dist_screen looks up.
bool is_distribution(int32_t c) {
    return (c >= 'C' && c <= 'Q') || (c >= 'Z' && c <= 'b');
}

}  // namespace

int stat_test_dispatch(int32_t menu_char) {
    StatApRecord ap{};
    StatApXRecord apx{};
    // If the settings cannot be read, the screen works on defaults, and a failed write of them is
    // ignored.
    if (stat_ap_read(ap, apx) != 0) {
        stat_apx_defaults(apx, ap);
        (void)stat_apx_write(ap, &apx);
    }
    sgraph_result_temps_delete();
    ap.screen_id = static_cast<int16_t>(menu_char);
    ap.graph_valid = 0;
    // The answer for a character that belongs to no group.
    int result = STAT_SCREEN_EXIT;
    bool found = false;
    for (const TestEntry& t : kTests) {
        if (t.id == menu_char) {
            result = t.screen(ap, apx);
            found = true;
        }
    }
    if (!found && is_interval(menu_char)) {
        result = stat_interval_screen(menu_char, ap, apx);
    } else if (!found && is_distribution(menu_char)) {
        result = stat_dist_screen(menu_char, ap, apx);
    }
    sgraph_result_temps_delete();
    return result;
}

// What the statistics screens share (see stat_screen_common.h).
#include "apps/stat/stat_screen_common.h"

#include "apps/stat/stat_form.h"
#include "base/busy.h"
#include "engines/sgraph/stat_result_graph.h"
#include "sysui/busy_indicator.h"

// Gives the statistics screens their shared steps: the numbers for a form's lines, the start of a
// computation, and the response to a graph that has ended. The graph flag set here decides whether
// the form may show that graph again.
void stat_form_values(const StatApRecord& settings, const StatApXRecord& settings_x,
                      const StatFormLines& lines, BcdNumber* values) {
    for (int32_t k = 0; k < lines.count; ++k) {
        values[k] = BcdNumber{};
        (void)stat_form_value_of(settings, lines.kinds[k], settings_x, values[k]);
    }
}

void stat_calc_start() {
    busy_draw_first_frame();
    (void)busy_arm_break();
}

bool stat_graph_outcome(int outcome, int mode, int32_t& graph_flag) {
    switch (outcome) {
        case STAT_GRAPH_QUIT:
            return false;
        case STAT_GRAPH_LEFT:
            graph_flag = 1;
            break;
        case STAT_GRAPH_WINDOW_CHANGED:
            graph_flag = 0;
            break;
        case STAT_GRAPH_REFUSED:
        case STAT_GRAPH_FAILED:
        case 0:
            // Neither draws nor quits: after AGAIN the flag stays 1, since a graph already
            // existed, while after a first draw it becomes 0.
            graph_flag = mode == STAT_GRAPH_AGAIN ? 1 : 0;
            break;
        default:
            break;
    }
    return true;
}

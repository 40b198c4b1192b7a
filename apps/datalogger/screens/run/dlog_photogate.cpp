// Period and Clock sampling with photogates.
#include "apps/datalogger/screens/run/dlog_photogate.h"

#include <cstring>

#include "apps/datalogger/model/dlog_process.h"
#include "apps/datalogger/model/dlog_run_photogate.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_messages.h"
#include "apps/datalogger/screens/dlog_overlay.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/run/dlog_start.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/sgraph/sgraph_screen.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"

namespace {

constexpr int kPickerTimeCount = 4;
constexpr int kPickerTimeDist = 3;
constexpr int kPickerVelAcc = 5;
// The statistical-graph screen draws and enters on the graph-table key.
constexpr int32_t kStartKey = KEY_CTRL_GRAPH_TABLE;
constexpr int32_t kMsgSec = 2984;
constexpr uint8_t kWhitePlane = 0x77;
// The popup texts of the velocity and acceleration computations: columns on the popup's third
// line.
constexpr int kVelocityColumn = 6;
constexpr int kAccelerationColumn = 3;
constexpr int kPopupTextLine = 3;

// A list computation under the 3-line popup that names it on its third line; the popup goes
// when the computation ends (its error box, if any, over the popup).
template <typename Compute>
int under_popup(int32_t message, int column, Compute compute) {
    if (popup_open(3) == 0) return 0;
    dlog_message_at(message, column, kPopupTextLine);
    const int done = compute();
    dlog_popup_close();
    return done;
}

// The single gate time of a one-sample run in a popup, followed by "sec".
int show_single_time() {
    BcdNumber t{};
    if (!dlog_list_element(0, 1, t)) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return 0;
    }
    if (popup_open(3) == 0) return 0;
    char text[DLOG_NUMBER_ROOM] = {};
    dlog_number_cell6(text, t);
    dlog_text_at(6, 4, text);
    (void)text_print_msg(4, 0, 6 + static_cast<int32_t>(std::strlen(text)) + 6, kMsgSec);
    (void)dlog_wait_any_key();
    dlog_popup_close();
    return 1;
}

}  // namespace

int dlog_photogate_graph(int x_list, int y_list) {
    GraphContext ctx{};
    if (!dlog_stat_graph_context(ctx, kWhitePlane)) return 0;
    if (dlog_done(dlog_photogate_graph_conditions(x_list, y_list)) == 0) return 0;
    (void)busy_arm_break();
    if (busy_state.frame == 0) busy_draw_first_frame();
    // The graph screens may show a full-colour picture: the screen behind them asks for the
    // colour mode the display had before.
    const uint8_t full_colour = status_full_colour_mode;
    if (const int code = graph_screen_setup(ctx)) {
        (void)err_raise(code);
        return 0;
    }
    uint8_t error[2] = {};
    int32_t result = kStartKey;
    (void)sgraph_screen(kDlogGraphProfile, SGRAPH_SCREEN_DRAW, error, result);
    result = 0;
    (void)sgraph_screen(kDlogGraphProfile, SGRAPH_SCREEN_KEYS, error, result);
    status_display_mode = static_cast<uint16_t>(
        STATUS_DISPLAY_MODE_PENDING | (full_colour != 0 ? STATUS_DISPLAY_MODE_FULL_COLOUR : 0));
    return 1;
}

int dlog_sample_photogate(DlogSetupRecord& setup) {
    const bool pulley = dlog_photogate_pulley(setup);
    if (dlog_wait_trigger_start(setup, nullptr, nullptr) != 1) return 0;
    if (dlog_sampling_screen(setup) != 1) return 0;
    const auto n = static_cast<int16_t>(setup.sample_count);
    if (dlog_done(dlog_gate_times_receive(n)) == 0) return 0;
    int32_t time_list = 1;
    int32_t second_list = 2;
    if (dlog_store_list_picker(time_list, second_list,
                               pulley ? kPickerTimeDist : kPickerTimeCount) != DLOG_ACCEPTED)
        return 0;
    int32_t vel_list = 3;
    int32_t acc_list = 4;
    if (pulley && dlog_store_list_picker(vel_list, acc_list, kPickerVelAcc) != DLOG_ACCEPTED)
        return 0;
    if (dlog_done(dlog_photogate_lists(setup, time_list, second_list, n)) == 0) return 0;
    if (n == 1) return show_single_time();
    if (!pulley) return dlog_photogate_graph(second_list, time_list);
    if (dlog_photogate_graph(time_list, second_list) == 0) return 0;
    if (under_popup(DLOG_MSG_VELOCITY, kVelocityColumn,
                    [&] { return dlog_done(dlog_velocity_list(setup, vel_list, n)); }) == 0)
        return 0;
    if (dlog_photogate_graph(time_list, vel_list) == 0) return 0;
    if (under_popup(DLOG_MSG_ACCELERATION, kAccelerationColumn, [&] {
            return dlog_done(dlog_acceleration_list(setup, vel_list, acc_list, n));
        }) == 0)
        return 0;
    return dlog_photogate_graph(time_list, acc_list);
}

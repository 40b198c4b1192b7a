// Z-Cal: the point of a graph at typed values.
#include "apps/graph3d/screens/graph3d_zcal.h"

#include "apps/graph3d/model/graph3d_numbers.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_text.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr Graph3dMessageId kMsgEnterValue = 901;
constexpr int32_t kMsgShowCoordinates = 1913;
constexpr PopupSize kPopupSize = 4;
constexpr int32_t kLine1 = 4, kLine2 = 5;  // text lines of the two values
constexpr int32_t kStatusColour = 0x0F;
constexpr int32_t kPromptX = 2 * TEXT_CELL_WIDTH;  // where the (narrow) entry line starts

// The cell index of v in a grid of `count` points from low by step, clamped to the grid.
int32_t cell_of(const BcdNumber& v, const BcdNumber& low, const BcdNumber& high,
                const BcdNumber& step, int count) {
    // Needs low <= high. With low -3, high 3 and count 25, a v of 7 gives cell 24 and a v of -9
    // gives cell 0; the caller can't tell from the index that v was off the grid.
    if (gnum_gt(v, high)) return count - 1;
    if (gnum_lt(v, low)) return 0;
    uint16_t error = 0;
    // For v 1.5, low -3 and step 0.25 this is 4.5 / 0.25, cell 18.
    return graph3d_num_to_i32(&error, gnum_div(gnum_sub(v, low), step));
}

// A copy of graph n's text out of main memory: false when the item is missing.
bool graph_text(int n, uint8_t* text) {
    // The item is looked up before it is read, so text is untouched on false. The callers pass
    // buffers of G3D_EXPR_MAX + 1 bytes.
    if (graph3d_expr_data(n) == nullptr) return false;
    graph3d_expr_read(text, n);
    return true;
}

// The screen position of the point and the hidden rule shared by both cases.
void place(Graph3dPoint& p, const Graph3dVWindow& vwin, bool hidden) {
    // Must run before the next line, which tests p.sx and p.sy. It is called even when hidden is
    // already true, so such a point goes through the same positioning.
    const int outside = graph3d_locate_point(p.x, p.y, p, vwin, p.z);
    p.hidden = hidden || outside != 0 || graph3d_screen_point_outside(p.sx, p.sy) ? 1 : 0;
}

// Evaluates with the exact-result flag off, as the render does.
int evaluate_xy(const uint8_t* text, const BcdNumber& y, const BcdNumber& x, BcdNumber& out) {
    // The override object lives until the return value is computed, so the whole evaluation runs
    // under it. Y comes before X here, and T before S below; both are BcdNumber, so the compiler
    // won't notice a swap.
    const SetupOverride exact_off(&SystemState::exact_results, 0);
    return graph3d_eval_at_xy(text, y, x, out);
}
int evaluate_st(const uint8_t* text, const BcdNumber& t, const BcdNumber& s, BcdNumber& out) {
    const SetupOverride exact_off(&SystemState::exact_results, 0);
    return graph3d_eval_at_st(text, t, s, out);
}

}  // namespace

int32_t graph3d_zcal_input(BcdNumber& value2, BcdNumber& value1, KeyCode first_key,
                           int parametric) {
    TextPrintState print{};
    text_state_save_full(&print);
    GraphCursorState cursor{};
    popup_graph_cursor_take(&cursor);
    const int opened = graph3d_popup_open(kPopupSize, &kMsgEnterValue, 1);
    const uint8_t* prompt1 = reinterpret_cast<const uint8_t*>(parametric != 0 ? "   S:" : "   X:");
    const uint8_t* prompt2 = reinterpret_cast<const uint8_t*>(parametric != 0 ? "   T:" : "   Y:");
    // The second prompt shows below the first line from the start, where its entry will draw it.
    (void)text_draw(kPromptX, TEXT_CELL_HEIGHT * (kLine2 - 1), prompt2, 0, -1,
                    disp_palette_color(COLOR_BLACK), disp_palette_color(COLOR_WHITE), 1);
    int32_t result = KEY_CTRL_EXIT;
    BcdNumber* values[2] = {&value1, &value2};
    const uint8_t* prompts[2] = {prompt1, prompt2};
    const int32_t lines[2] = {kLine1, kLine2};
    // No step in the header: v advances only on an accepted entry, so a line that ends in another
    // way is asked again.
    for (int v = 0; v < 2;) {
        const bool first = v == 0 && first_key != 0;
        KeyCode key = first ? first_key : static_cast<KeyCode>(KEY_CTRL_AC);
        // The entry works on a copy, so a line that is given up leaves the caller's number as it
        // was.
        BcdNumber number = *values[v];
        const int r = input_expr_at_line(prompts[v], &number, first ? 1 : 0, &key, lines[v]);
        first_key = 0;  // a line read again starts empty
        if (r == INPUT_ACCEPTED) {
            *values[v] = number;
            ++v;
            result = KEY_CTRL_EXE;
            continue;
        }
        // Also resets the KEY_CTRL_EXE set by the first value. When the second line is left,
        // value1 already holds the new entry while value2 is unchanged.
        if (r == INPUT_QUIT || r == INPUT_EXIT || r == INPUT_REFUSED) {
            result = KEY_CTRL_EXIT;
            break;
        }
        // Any other end reads the same line again.
    }
    // Every way out of the loop passes here, so the saved text state and graph cursor are put back
    // whether or not the values were accepted.
    if (opened != 0) (void)popup_close();
    text_state_restore(&print);
    popup_graph_cursor_put_back(&cursor);
    return result;
}

int32_t graph3d_zcal_xy(const Graph3dVWindow& vwin, Graph3dPoint& point, int n) {
    fkey_back_to_level_root();
    uint8_t text[G3D_EXPR_MAX + 1] = {};
    if (!graph_text(n, text)) {
        err_box(CALC_ERR_MEMORY, 1);
        return KEY_CTRL_EXIT;
    }
    Graph3dScales s{};
    graph3d_scale_xyz(vwin, graph3d_view.x_grid, graph3d_view.y_grid, s);
    // point.x and point.y are inputs and stay as typed. An evaluation error returns before the
    // cell, screen position and hidden mark are updated.
    if (const int e = evaluate_xy(text, point.y, point.x, point.z); e != 0) {
        err_raise(e);
        return KEY_CTRL_EXIT;
    }
    point.z = gnum_clean(point.z);
    // step[0] belongs to X and step[1] to Y, each paired with its own grid size.
    point.i = cell_of(point.x, vwin.v[G3D_XMIN], vwin.v[G3D_XMAX], s.step[0], graph3d_view.x_grid);
    point.j = cell_of(point.y, vwin.v[G3D_YMIN], vwin.v[G3D_YMAX], s.step[1], graph3d_view.y_grid);
    // No extra reason to hide: X and Y are themselves coordinates of the point, so place() judges
    // them along with Z.
    place(point, vwin, false);
    return KEY_CTRL_EXE;
}

int32_t graph3d_zcal_st(Graph3dPoint& point, const Graph3dVWindow& vwin, int n, int rows,
                        int columns) {
    uint8_t colour1 = 0, colour2 = 0;
    const uint32_t saved_flags = status_flags_op(0, &colour1, &colour2, 2);
    status_set_text_style(kMsgShowCoordinates, STATUS_ALIGN_AFTER, kStatusColour, 0);
    status_flags_op(STATUS_FLAGS_DEFAULT, nullptr, nullptr, 3);
    // Once the status bar has been changed, each return must go through leave, or the saved flags
    // and two colours would not be put back.
    auto leave = [&](int32_t code) {
        // The hint goes with the computation: trace's status bar shows no text of it.
        (void)status_area_state(0, nullptr, nullptr);
        status_flags_op(saved_flags, &colour1, &colour2, 3);
        status_dirty = 1;
        return code;
    };
    uint8_t text[G3D_EXPR_MAX + 1] = {};
    uint8_t* parts[3] = {};
    // The order matters: parts is read only after a successful split, since its pointers start as
    // null. An empty part is handled like a missing graph.
    if (!graph_text(n, text) || !graph3d_text_split3(text, parts, true) || parts[0][0] == 0 ||
        parts[1][0] == 0 || parts[2][0] == 0) {
        err_box(CALC_ERR_MEMORY, 1);
        return leave(KEY_CTRL_EXIT);
    }
    Graph3dScales s{};
    graph3d_scale_params(vwin, rows, columns, s);
    // A range may run downwards, but cell_of and the beyond test need low <= high. With Smin 3 and
    // Smax -1, s_low is -1 and s_high is 3. These are references into vwin, which keeps its own
    // order.
    const bool s_swapped = gnum_lt(vwin.v[G3D_SMAX], vwin.v[G3D_SMIN]);
    const bool t_swapped = gnum_lt(vwin.v[G3D_TMAX], vwin.v[G3D_TMIN]);
    const BcdNumber& s_low = vwin.v[s_swapped ? G3D_SMAX : G3D_SMIN];
    const BcdNumber& s_high = vwin.v[s_swapped ? G3D_SMIN : G3D_SMAX];
    const BcdNumber& t_low = vwin.v[t_swapped ? G3D_TMAX : G3D_TMIN];
    const BcdNumber& t_high = vwin.v[t_swapped ? G3D_TMIN : G3D_TMAX];
    BcdNumber* out[3] = {&point.x, &point.y, &point.z};
    for (int a = 0; a < 3; ++a) {
        // X, Y and Z are evaluated in turn, so an error in Y leaves the new X in point; the result
        // is complete only with KEY_CTRL_EXE.
        if (const int e = evaluate_st(parts[a], point.t, point.s, *out[a]); e != 0) {
            err_raise(e);
            return leave(KEY_CTRL_EXIT);
        }
        *out[a] = gnum_clean(*out[a]);
    }
    point.i = cell_of(point.s, s_low, s_high, s.step[0], rows);
    point.j = cell_of(point.t, t_low, t_high, s.step[1], columns);
    // cell_of clamps silently and place() sees only X, Y and Z, so S and T are checked here. For S
    // from -1 to 3, a typed 4 gets the last row but is hidden. Values carrying an error code are
    // hidden too, independently of the comparisons.
    const bool beyond = gnum_lt(point.s, s_low) || gnum_gt(point.s, s_high) ||
                        gnum_lt(point.t, t_low) || gnum_gt(point.t, t_high) ||
                        gnum_error_code(point.s) != 0 || gnum_error_code(point.t) != 0;
    place(point, vwin, beyond);
    return leave(KEY_CTRL_EXE);
}

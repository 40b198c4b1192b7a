// The 3D graph screen's sketch tools (Plot, Text) and its rotation animation.
#include <algorithm>

#include "apps/graph3d/model/graph3d_picture.h"
#include "apps/graph3d/model/graph3d_raster.h"
#include "apps/graph3d/model/graph3d_render.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "apps/graph3d/screens/graph3d_picture_store.h"
#include "apps/graph3d/screens/graph3d_setup_screen.h"
#include "apps/graph3d/screens/graph3d_view.h"
#include "apps/graph3d/screens/graph3d_vwin_screen.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "engines/graph/graph_cursor.h"
#include "sysui/busy_indicator.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kAngleStep = 10;

// The shared part of the Plot and Text tools.
struct SketchTool {
    int32_t title;  // mode-title code
    bool plot;
};

// The pointer of a sketch tool and the pen's colour.
struct SketchPen {
    int32_t x = 192;
    int32_t y = 96;
    uint8_t colour = 0;
};

// A character key: Plot jumps to the key's ninth of the screen, Text writes the character.
void sketch_character(uint8_t* frame, const SketchTool& tool, SketchPen& pen, KeyCode k) {
    if (tool.plot && k >= '1' && k <= '9') {
        static constexpr int32_t kX[3] = {72, 192, 312};
        static constexpr int32_t kY[3] = {156, 96, 36};
        pen.x = kX[(k - '1') % 3];
        pen.y = kY[(k - '1') / 3];
    } else if (!tool.plot) {
        uint8_t text[16] = {};
        tok_text(text, static_cast<uint32_t>(k));
        pen.x = graph3d_text_mini(text, pen.x, pen.y, disp_palette_color(pen.colour),
                                  G3D_TRANSPARENT, frame);
    }
}

// X,θ,T in the Text tool: the variable of the graph screen's function type.
void sketch_variable(uint8_t* frame, SketchPen& pen) {
    static constexpr uint8_t kTheta[] = {0xCE, 0}, kT[] = "T", kY[] = "Y", kX[] = {0x90, 0};
    const uint8_t mode = system_state.func_type;
    const uint8_t* t = mode == 1 ? kTheta : mode == 2 ? kT : mode == 3 ? kY : kX;
    pen.x =
        graph3d_text_mini(t, pen.x, pen.y, disp_palette_color(pen.colour), G3D_TRANSPARENT, frame);
}

bool is_arrow(KeyCode k) {
    return k == KEY_CTRL_UP || k == KEY_CTRL_DOWN || k == KEY_CTRL_LEFT || k == KEY_CTRL_RIGHT;
}

void move_pen(SketchPen& pen, KeyCode k, int32_t step) {
    if (k == KEY_CTRL_UP) pen.y = std::max(pen.y - step, G3D_DRAW_Y_MIN);
    if (k == KEY_CTRL_DOWN) pen.y = std::min(pen.y + step, G3D_DRAW_Y_MAX);
    if (k == KEY_CTRL_LEFT) pen.x = std::max(pen.x - step, G3D_DRAW_X_MIN);
    if (k == KEY_CTRL_RIGHT) pen.x = std::min(pen.x + step, G3D_DRAW_X_MAX);
}

// Plot's dot: three pixels by three about the pointer.
void plot_dot(uint8_t* frame, const SketchPen& pen) {
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx)
            graph3d_pixel_set(pen.x + dx, pen.y + dy, frame, 0, disp_palette_color(pen.colour));
    }
}

// The status line and menu bar of a sketch tool, given back when it ends.
class SketchStatus {
  public:
    SketchStatus() {
        constexpr int32_t kMsgSelectPlot = 1918;
        saved_flags_ = status_flags_op(0, &colour1_, &colour2_, 2);
        status_flags_op(STATUS_FLAGS_DEFAULT, nullptr, nullptr, 3);
        status_set_text_style(kMsgSelectPlot, 1, 0, 0);
        status_dirty = 1;
    }
    ~SketchStatus() {
        status_area_state(0, nullptr, nullptr);
        status_flags_op(saved_flags_, &colour1_, &colour2_, 3);
        status_dirty = 1;
        fkey_set_bar_hidden(0);
    }
    SketchStatus(const SketchStatus&) = delete;
    SketchStatus& operator=(const SketchStatus&) = delete;

  private:
    uint8_t colour1_ = 0;
    uint8_t colour2_ = 0;
    uint32_t saved_flags_ = 0;
};

// A key without a function of its own, or one that ends the tool: the code that ends it, or 0
// to go on. optn is whether the OPTN menu is open.
int32_t sketch_control(uint8_t* frame, KeyCode k, bool& optn) {
    if (k == KEY_CMD_PICTURE_STORE_MEMORY) {
        (void)graph3d_ask_picture(frame);
    } else if (k == KEY_CMD_PICTURE_SAVE_AS) {
        (void)graph3d_picture_file_name(frame);
    } else if (k == KEY_CTRL_SETUP || k == G3D_CMD_VWIN) {
        const int changed = k == KEY_CTRL_SETUP ? graph3d_setup_screen() : graph3d_vwin_command();
        if (changed != 0) {
            graph3d_render_discard();
            return KEY_CTRL_GRAPH_TABLE;
        }
    } else if (k == KEY_CTRL_OPTN) {
        fkey_close_level();
        fkey_open_level(G3D_VIEW_MENU_OPTN);
        optn = true;
        fkey_set_bar_hidden(0);
        fkey_draw_bar();
    } else if (k == KEY_CTRL_EXIT) {
        if (!optn) return KEY_CTRL_EXIT;
        optn = false;
        fkey_set_bar_hidden(1);
        fkey_close_level();
        fkey_open_level(0);
    } else if (k == KEY_CTRL_AC || k == KEY_CTRL_QUIT || k == KEY_CTRL_GRAPH_TABLE) {
        return k;
    } else if (k == 0 || (k >= KEY_CTRL_FIRST && k < KEY_CMD_FIRST)) {
        return 0;
    } else {
        return k;
    }
    return 0;
}

int32_t sketch(uint8_t* frame, const SketchTool& tool) {
    fkey_reset_to_base();
    fkey_back_to_level_root();
    fkey_set_bar_hidden(1);
    const SketchStatus status;
    SketchPen pen;
    const int c = system_state.sketch_colour;
    pen.colour = static_cast<uint8_t>(c >= 1 && c <= 7 ? c : 0);
    bool optn = false;
    for (;;) {
        graph3d_screen_restore(frame);
        (void)graph3d_draw_mode_title(tool.title);
        graph_cursor_show(pen.x, pen.y);
        KeyCode k = 0;
        uint8_t fast = 0;
        const int kind = key_wait_ex(&k, 0, &fast, 0, 0);
        graph_cursor_hide();
        const int32_t step = fast != 0 ? (status_full_colour_mode != 0 ? 9 : 6) : 3;
        if (kind == 1) {
            sketch_character(frame, tool, pen, k);
        } else if (k == KEY_CTRL_XTT && !tool.plot) {
            sketch_variable(frame, pen);
        } else if (is_arrow(k)) {
            move_pen(pen, k, step);
        } else if (k == KEY_CTRL_EXE && tool.plot) {
            plot_dot(frame, pen);
        } else if (k == KEY_CTRL_FORMAT) {
            const uint8_t chosen = popup_choose_color_10(0, pen.colour);
            if (chosen != COLOR_NONE) pen.colour = chosen;
        } else if (const int32_t end = sketch_control(frame, k, optn); end != 0) {
            return end;
        }
    }
}

}  // namespace

void graph3d_rotate_step(int32_t command, int32_t* theta, int32_t* phi) {
    switch (command) {
        case G3D_CMD_L_TO_R:
            *theta -= kAngleStep;
            if (*theta <= -180) *theta += 360;
            break;
        case G3D_CMD_R_TO_L:
            *theta += kAngleStep;
            if (*theta > 180) *theta -= 360;
            break;
        case G3D_CMD_T_TO_B:
            *phi -= kAngleStep;
            if (*phi < 0) *phi += 360;
            break;
        case G3D_CMD_B_TO_T:
            *phi += kAngleStep;
            if (*phi >= 360) *phi -= 360;
            break;
        default:
            break;
    }
}

void graph3d_rotate_animation(int32_t command, uint8_t* frame, const Graph3dRecord* graphs) {
    fkey_back_to_level_root();
    (void)busy_arm_break();
    uint32_t next = host_tick_count_ms();
    for (int steps = 0;; ++steps) {
        // The busy indicator's frame each second, and AC.
        if (busy_tick_check_break() != 0) {
            err_box(CALC_ERR_BREAK, 1);
            return;
        }
        if (steps == G3D_ROTATE_STEPS) return;
        graph3d_rotate_step(command, &graph3d_view.theta, &graph3d_view.phi);
        graph3d_draw_all(frame, graphs, nullptr);
        graph3d_screen_restore(frame);
        lcd_request_full_update();
        graph3d_vwin_set_view_angles(graph3d_view.theta, graph3d_view.phi);
        // The next step at its frame time: a step is one composition and one display transfer,
        // which on the desktop take a fraction of the time they take on the handheld, so the
        // turn is paced by the clock (72 steps in about three seconds) to be seen as a spin.
        // The thread sleeps meanwhile rather than spinning.
        next += G3D_ROTATE_FRAME_MS;
        const uint32_t now = host_tick_count_ms();
        if (static_cast<int32_t>(next - now) > 0) {
            host_sleep_ms(next - now);
        } else {
            next = now;
        }
    }
}

int32_t graph3d_sketch_plot(uint8_t* frame) {
    return sketch(frame, SketchTool{KEY_CMD_PLOT, true});
}

int32_t graph3d_sketch_text(uint8_t* frame) {
    return sketch(frame, SketchTool{KEY_CMD_TEXT, false});
}

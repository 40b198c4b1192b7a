// The 3D graph screen, its sketch tools and the rotation animation.
#include "apps/graph3d/screens/graph3d_view.h"

#include <algorithm>
#include <cstring>

#include "apps/graph3d/model/graph3d_picture.h"
#include "apps/graph3d/model/graph3d_raster.h"
#include "apps/graph3d/model/graph3d_render.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "apps/graph3d/screens/graph3d_gsolve.h"
#include "apps/graph3d/screens/graph3d_intsect.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "apps/graph3d/screens/graph3d_list.h"
#include "apps/graph3d/screens/graph3d_mode_keys.h"
#include "apps/graph3d/screens/graph3d_picture_store.h"
#include "apps/graph3d/screens/graph3d_setup_screen.h"
#include "apps/graph3d/screens/graph3d_trace.h"
#include "apps/graph3d/screens/graph3d_vwin_screen.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/heap.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "engines/graph/graph_cursor.h"
#include "sysui/busy_indicator.h"
#include "sysui/choice_popup.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// The render's progress popup: opened by the first count, closed when the render ends.
void render_progress_show(int32_t total, int32_t count) {
    popup_progress(total, nullptr, 0, nullptr, count);
}
void render_progress_close() {
    popup_close();
}
constexpr Graph3dProgress kRenderProgress{render_progress_show, render_progress_close};

// A render from the function-key root, with the popup of its progress and the box of the error
// that stops it: 1, or 0 after the box.
int render_shown(Graph3dVWindow& vwin, const Graph3dRecord* graphs) {
    fkey_back_to_level_root();
    if (const int e = graph3d_render(vwin, graphs, &kRenderProgress); e != 0) {
        err_raise(e);
        return 0;
    }
    return 1;
}

constexpr KeyMask kScreenMask = 0xD6;
constexpr int kMenus = 14;
constexpr int kOptnMenu = 5;
constexpr int32_t kAngleStep = 10;
constexpr uint16_t kDisplayModeFull = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;

// Label codes of the system label set.
constexpr int16_t kLabelTrace = 558, kLabelZoom = 559, kLabelVwin = 560, kLabelSketch = 561,
                  kLabelGsolve = 562, kLabelGt = 563, kLabelIn = 566, kLabelOut = 567,
                  kLabelOriginal = 568, kLabelCls = 635, kLabelPlot = 358, kLabelText = 703,
                  kLabelPicture = 183, kLabelStore = 69, kLabelSaveAs = 946, kLabelX = 580,
                  kLabelY = 906, kLabelZ = 907;

constexpr FkeyMenuItem control(int16_t label, int32_t code) {
    return FkeyMenuItem{label, FKEY_KIND_CONTROL, code};
}
constexpr FkeyMenuItem opens(int16_t label, int32_t menu) {
    return FkeyMenuItem{label, FKEY_KIND_OPEN_MENU, menu};
}

constexpr FkeyMenu kBase = {
    {control(kLabelTrace, G3D_CMD_TRACE), control(kLabelZoom, G3D_CMD_ZOOM),
     control(kLabelVwin, G3D_CMD_VWIN), control(kLabelSketch, G3D_CMD_SKETCH),
     control(kLabelGsolve, G3D_CMD_GSOLVE), control(kLabelGt, KEY_CTRL_GRAPH_TABLE)}};
constexpr FkeyMenu kZoom = {{control(kLabelIn, G3D_CMD_ZOOM_IN),
                             control(kLabelOut, G3D_CMD_ZOOM_OUT),
                             control(g3d_user(G3D_LABEL_VIEW_X), G3D_CMD_VIEW_X),
                             control(g3d_user(G3D_LABEL_VIEW_Y), G3D_CMD_VIEW_Y),
                             control(g3d_user(G3D_LABEL_VIEW_Z), G3D_CMD_VIEW_Z),
                             control(kLabelOriginal, G3D_CMD_ORIGINAL)}};
constexpr FkeyMenu kMenuTable[kMenus] = {
    kBase,
    kBase,
    kZoom,
    {{control(kLabelCls, G3D_CMD_CLS), control(kLabelPlot, G3D_CMD_PLOT),
      control(kLabelText, G3D_CMD_TEXT)}},
    {{opens(g3d_user(G3D_LABEL_CROSS), 9), control(g3d_user(G3D_LABEL_INTSECT), G3D_CMD_INTSECT),
      control(g3d_user(G3D_LABEL_RELATION), G3D_CMD_RELATION)}},
    {{opens(kLabelPicture, 6), opens(g3d_user(G3D_LABEL_ROTATE_VIEW), 8)}},
    {{opens(kLabelStore, 7)}},
    {{control(g3d_user(G3D_LABEL_PICT_1_20), KEY_CMD_PICTURE_STORE_MEMORY),
      control(kLabelSaveAs, KEY_CMD_PICTURE_SAVE_AS)}},
    {{control(g3d_user(G3D_LABEL_L_TO_R), G3D_CMD_L_TO_R),
      control(g3d_user(G3D_LABEL_R_TO_L), G3D_CMD_R_TO_L),
      control(g3d_user(G3D_LABEL_T_TO_B), G3D_CMD_T_TO_B),
      control(g3d_user(G3D_LABEL_B_TO_T), G3D_CMD_B_TO_T)}},
    {{control(kLabelX, G3D_CMD_CROSS_X), control(kLabelY, G3D_CMD_CROSS_Y),
      control(kLabelZ, G3D_CMD_CROSS_Z)}},
    {{control(g3d_user(G3D_LABEL_UP), G3D_CMD_UP), control(g3d_user(G3D_LABEL_DOWN), G3D_CMD_DOWN),
      control(g3d_user(G3D_LABEL_VIEW_X), G3D_CMD_VIEW_X),
      control(g3d_user(G3D_LABEL_VIEW_Y), G3D_CMD_VIEW_Y),
      control(g3d_user(G3D_LABEL_VIEW_Z), G3D_CMD_VIEW_Z),
      control(kLabelOriginal, G3D_CMD_ORIGINAL)}},
    {{control(g3d_user(G3D_LABEL_NEXT), G3D_CMD_NEXT),
      control(g3d_user(G3D_LABEL_BACK), G3D_CMD_BACK)}},
    {{opens(g3d_user(G3D_LABEL_CROSS), 9)}},
    {},
};

FkeyMenu menu_storage[kMenus] = {};

// What a mode's code means to the screen.
bool ends_screen(int32_t code) {
    return code == KEY_CTRL_FIRST || code == KEY_CTRL_XTT ||
           (code >= KEY_CTRL_MENU && code < KEY_CMD_FIRST);
}

void set_view(int32_t theta, int32_t phi) {
    graph3d_view.theta = theta;
    graph3d_view.phi = phi;
}

void compose(uint8_t* frame, const Graph3dRecord* graphs) {
    graph3d_draw_all(frame, graphs, nullptr);
    text_cursor_hide();
}

// After a view change: the picture again, and the angles kept in VWIN2.
void recompose(uint8_t* frame, const Graph3dRecord* graphs) {
    compose(frame, graphs);
    graph3d_vwin_set_view_angles(graph3d_view.theta, graph3d_view.phi);
}

// The picture's frame on the calculator heap for the screen's life.
class Frame {
  public:
    Frame() : p_(static_cast<uint8_t*>(heap_alloc(G3D_FRAME_BYTES))) {}
    ~Frame() {
        if (p_ != nullptr) heap_free(p_);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    uint8_t* get() const { return p_; }

  private:
    uint8_t* p_;
};

// The shared part of the Plot and Text tools.
struct SketchTool {
    int32_t title;  // mode-title code
    bool plot;
};

int32_t sketch(uint8_t* frame, const SketchTool& tool) {
    fkey_reset_to_base();
    fkey_back_to_level_root();
    fkey_set_bar_hidden(1);
    constexpr int32_t kMsgSelectPlot = 1918;
    uint8_t colour1 = 0, colour2 = 0;
    const uint32_t saved_flags = status_flags_op(0, &colour1, &colour2, 2);
    status_flags_op(STATUS_FLAGS_DEFAULT, nullptr, nullptr, 3);
    status_set_text_style(kMsgSelectPlot, 1, 0, 0);
    status_dirty = 1;
    const int c = system_state.sketch_colour;
    uint8_t colour = static_cast<uint8_t>(c >= 1 && c <= 7 ? c : 0);
    int32_t x = 192, y = 96;
    int32_t result = KEY_CTRL_EXIT;
    bool optn = false;
    for (;;) {
        graph3d_screen_restore(frame);
        (void)graph3d_draw_mode_title(tool.title);
        graph_cursor_show(x, y);
        KeyCode k = 0;
        uint8_t fast = 0;
        const int kind = key_wait_ex(&k, 0, &fast, 0, 0);
        graph_cursor_hide();
        const int32_t step = fast != 0 ? (status_full_colour_mode != 0 ? 9 : 6) : 3;
        if (kind == 1) {
            if (tool.plot && k >= '1' && k <= '9') {
                static constexpr int32_t kX[3] = {72, 192, 312};
                static constexpr int32_t kY[3] = {156, 96, 36};
                x = kX[(k - '1') % 3];
                y = kY[(k - '1') / 3];
            } else if (!tool.plot) {
                uint8_t text[16] = {};
                tok_text(text, static_cast<uint32_t>(k));
                x = graph3d_text_mini(text, x, y, disp_palette_color(colour), G3D_TRANSPARENT,
                                      frame);
            }
            continue;
        }
        if (k == KEY_CTRL_XTT && !tool.plot) {
            static constexpr uint8_t kTheta[] = {0xCE, 0}, kT[] = "T", kY[] = "Y", kX[] = {0x90, 0};
            const uint8_t mode = system_state.func_type;
            const uint8_t* t = mode == 1 ? kTheta : mode == 2 ? kT : mode == 3 ? kY : kX;
            x = graph3d_text_mini(t, x, y, disp_palette_color(colour), G3D_TRANSPARENT, frame);
        } else if (k == KEY_CTRL_UP || k == KEY_CTRL_DOWN || k == KEY_CTRL_LEFT ||
                   k == KEY_CTRL_RIGHT) {
            if (k == KEY_CTRL_UP) y = std::max(y - step, G3D_DRAW_Y_MIN);
            if (k == KEY_CTRL_DOWN) y = std::min(y + step, G3D_DRAW_Y_MAX);
            if (k == KEY_CTRL_LEFT) x = std::max(x - step, G3D_DRAW_X_MIN);
            if (k == KEY_CTRL_RIGHT) x = std::min(x + step, G3D_DRAW_X_MAX);
        } else if (k == KEY_CTRL_EXE && tool.plot) {
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx)
                    graph3d_pixel_set(x + dx, y + dy, frame, 0, disp_palette_color(colour));
            }
        } else if (k == KEY_CTRL_FORMAT) {
            const uint8_t chosen = popup_choose_color_10(0, colour);
            if (chosen != COLOR_NONE) colour = chosen;
        } else if (k == KEY_CMD_PICTURE_STORE_MEMORY) {
            (void)graph3d_ask_picture(frame);
        } else if (k == KEY_CMD_PICTURE_SAVE_AS) {
            (void)graph3d_picture_file_name(frame);
        } else if (k == KEY_CTRL_SETUP || k == G3D_CMD_VWIN) {
            const int changed =
                k == KEY_CTRL_SETUP ? graph3d_setup_screen() : graph3d_vwin_command();
            if (changed != 0) {
                graph3d_render_discard();
                result = KEY_CTRL_GRAPH_TABLE;
                break;
            }
        } else if (k == KEY_CTRL_OPTN) {
            fkey_close_level();
            fkey_open_level(kOptnMenu);
            optn = true;
            fkey_set_bar_hidden(0);
            fkey_draw_bar();
        } else if (k == KEY_CTRL_EXIT) {
            if (optn) {
                optn = false;
                fkey_set_bar_hidden(1);
                fkey_close_level();
                fkey_open_level(0);
                continue;
            }
            result = KEY_CTRL_EXIT;
            break;
        } else if (k == KEY_CTRL_AC || k == KEY_CTRL_QUIT || k == KEY_CTRL_GRAPH_TABLE) {
            result = k;
            break;
        } else if (k == 0 || (k >= KEY_CTRL_FIRST && k < KEY_CMD_FIRST)) {
            continue;
        } else {
            result = k;
            break;
        }
    }
    status_area_state(0, nullptr, nullptr);
    status_flags_op(saved_flags, &colour1, &colour2, 3);
    status_dirty = 1;
    fkey_set_bar_hidden(0);
    return result;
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
        // The next step at its frame time: the thread sleeps meanwhile rather than spinning.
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

int32_t graph3d_view_screen(Graph3dRecord* graphs) {
    graph3d_view_labels();
    const KeyMask saved_mask = key_mask;
    key_mask = kScreenMask;
    const FkeyMenu* saved[kMenus] = {};
    fkey_save_app_menus(0, kMenus - 1, saved);
    memmgr_fkeys_install(menu_storage, kMenuTable, kMenus);
    fkey_open_level(0);
    const uint8_t full_colour = status_full_colour_mode;
    status_display_mode = kDisplayModeFull;
    Frame frame_block;
    uint8_t* frame = frame_block.get();
    int32_t result = KEY_CTRL_EXIT;
    auto leave = [&]() {
        graph3d_background_free();
        fkey_set_bar_hidden(0);
        status_display_mode = full_colour != 0 ? kDisplayModeFull : STATUS_DISPLAY_MODE_PENDING;
        fkey_close_level();
        fkey_restore_app_menus(0, kMenus - 1, saved);
        key_mask = saved_mask;
        return result;
    };
    if (frame == nullptr || graph3d_setup_ensure() == 0) {
        err_box(CALC_ERR_MEMORY, 1);
        return leave();
    }
    // The V-Window before the records: making VWIN2 moves main memory, into which the records
    // point.
    Graph3dVWindow vwin{};
    const bool have_vwin = graph3d_vwin_load(vwin) != 0;
    for (int n = 1; n <= G3D_GRAPHS; ++n) graph3d_record_load(graphs[n - 1], n);
    if (graph3d_selected_count() == 0) {
        err_box(CALC_ERR_NO_ITEM_SELECTED, 1);
        return leave();
    }
    if (!have_vwin) {
        err_box(CALC_ERR_MEMORY, 1);
        return leave();
    }
    if (graph3d_render_empty() != 0 && render_shown(vwin, graphs) == 0) {
        graph3d_render_discard();
        return leave();
    }
    err_raise(graph3d_background_load(graph3d_view.setup.background));
    compose(frame, graphs);

    bool optn = false;
    bool pending = false;
    KeyCode k = 0;
    int kind = 0;
    for (;;) {
        graph3d_screen_restore(frame);
        if (!pending) {
            if (fkey_current_menu() == 0) {
                fkey_set_bar_hidden(1);
                optn = false;
            } else {
                fkey_set_bar_hidden(0);
                if (fkey_current_menu() > 0) fkey_draw_bar();
            }
            kind = key_wait_ex(&k, 0, nullptr, 0, 0);
        }
        pending = false;
        const bool shift_on = (system_state.shift_state & KEY_STATE_SHIFT) != 0;
        if (!optn && !shift_on) {
            const bool keep = kind == 0 && (k == 0 || k == KEY_CTRL_SHIFT ||
                                            (k >= KEY_CTRL_F1 && k <= KEY_CTRL_F6) ||
                                            (k >= G3D_CMD_ORIGINAL && k <= G3D_CMD_VIEW_Z));
            if (!keep) fkey_back_to_level_root();
        }
        bool view_changed = false;
        int32_t handed = 0;  // a code a mode or tool handed back
        if (kind == 1) {
            switch (k) {
                case ',':
                    graph3d_view.setup.label = graph3d_view.setup.label == 1 ? 0 : 1;
                    (void)graph3d_setup_write();
                    view_changed = true;
                    break;
                case '.': {
                    Graph3dSetup& s = graph3d_view.setup;
                    const int pair = s.axes * 2 + s.box;
                    // (0,0) -> (1,1) -> (1,0) -> (0,1) -> (0,0)
                    const int next = pair == 0 ? 3 : pair == 3 ? 2 : pair == 2 ? 1 : 0;
                    s.axes = static_cast<uint8_t>(next / 2);
                    s.box = static_cast<uint8_t>(next % 2);
                    (void)graph3d_setup_write();
                    view_changed = true;
                    break;
                }
                case 'X':
                    set_view(0, 90);
                    view_changed = true;
                    break;
                case 'Y':
                    set_view(90, 90);
                    view_changed = true;
                    break;
                case 'Z':
                    set_view(-90, 0);
                    view_changed = true;
                    break;
                case 0x89:
                    handed = G3D_CMD_ZOOM_IN;
                    break;
                case 0x99:
                    handed = G3D_CMD_ZOOM_OUT;
                    break;
                default:
                    break;
            }
        } else {
            switch (k) {
                case KEY_CTRL_EXIT:
                    if (optn) {
                        optn = false;
                        fkey_close_level();
                        fkey_open_level(0);
                    } else {
                        result = KEY_CTRL_EXIT;
                        return leave();
                    }
                    break;
                case KEY_CTRL_SHIFT:
                    if ((system_state.shift_state & KEY_STATE_SHIFT) != 0) {
                        optn = false;
                        fkey_back_to_level_root();
                        fkey_push_menu(1);
                    } else {
                        fkey_back_to_level_root();
                    }
                    break;
                case KEY_CTRL_OPTN:
                case KEY_CTRL_SHIFT_OPTN:
                    fkey_close_level();
                    fkey_open_level(kOptnMenu);
                    optn = true;
                    break;
                case KEY_CTRL_AC:
                case KEY_CTRL_QUIT:
                case KEY_CTRL_GRAPH_TABLE:
                    result = k;
                    return leave();
                case KEY_CTRL_UP:
                case KEY_CTRL_DOWN:
                case KEY_CTRL_LEFT:
                case KEY_CTRL_RIGHT:
                    graph3d_rotate_step(graph3d_arrow_rotation(k), &graph3d_view.theta,
                                        &graph3d_view.phi);
                    view_changed = true;
                    break;
                case KEY_CTRL_SETUP:
                    if (graph3d_setup_screen() != 0) {
                        graph3d_render_discard();
                        result = KEY_CTRL_SETUP;
                        return leave();
                    }
                    break;
                case G3D_CMD_VWIN:
                    if (graph3d_vwin_command() != 0) {
                        graph3d_render_discard();
                        result = G3D_CMD_VWIN;
                        return leave();
                    }
                    break;
                case KEY_CMD_PICTURE_STORE_MEMORY:
                case KEY_CMD_PICTURE_SAVE_AS:
                    if (k == KEY_CMD_PICTURE_STORE_MEMORY) {
                        (void)graph3d_ask_picture(frame);
                    } else {
                        (void)graph3d_picture_file_name(frame);
                    }
                    optn = false;
                    fkey_close_level();
                    fkey_open_level(0);
                    view_changed = true;
                    break;
                case G3D_CMD_ZOOM:
                case G3D_CMD_SKETCH:
                case G3D_CMD_GSOLVE:
                    graph3d_open_command_menu(k);
                    optn = false;
                    break;
                case G3D_CMD_ORIGINAL:
                    set_view(G3D_THETA_DEFAULT, G3D_PHI_DEFAULT);
                    graph3d_view.zoom = G3D_ZOOM_DEFAULT;
                    view_changed = true;
                    break;
                case G3D_CMD_ZOOM_IN:
                case G3D_CMD_ZOOM_OUT:
                    handed = k;
                    break;
                case G3D_CMD_VIEW_X:
                    set_view(0, 90);
                    view_changed = true;
                    break;
                case G3D_CMD_VIEW_Y:
                    set_view(90, 90);
                    view_changed = true;
                    break;
                case G3D_CMD_VIEW_Z:
                    set_view(-90, 0);
                    view_changed = true;
                    break;
                case G3D_CMD_CLS:
                    if (graph3d_render_empty() != 0 && render_shown(vwin, graphs) == 0) {
                        result = KEY_CTRL_EXIT;
                        return leave();
                    }
                    compose(frame, graphs);
                    fkey_reset_to_base();
                    break;
                case G3D_CMD_PLOT:
                case G3D_CMD_TEXT: {
                    const int32_t b =
                        k == G3D_CMD_PLOT ? graph3d_sketch_plot(frame) : graph3d_sketch_text(frame);
                    if (ends_screen(b)) {
                        result = b;
                        return leave();
                    }
                    if (b != KEY_CTRL_EXIT) {
                        k = b;
                        kind = 0;
                        pending = true;
                    }
                    break;
                }
                case G3D_CMD_TRACE:
                case G3D_CMD_CROSS_X:
                case G3D_CMD_CROSS_Y:
                case G3D_CMD_CROSS_Z:
                case G3D_CMD_INTSECT:
                case G3D_CMD_RELATION: {
                    int32_t b = KEY_CTRL_EXIT;
                    if (k == G3D_CMD_TRACE) {
                        b = graph3d_trace(vwin, graphs, frame);
                    } else if (k == G3D_CMD_INTSECT || k == G3D_CMD_RELATION) {
                        b = graph3d_intsect_relation_loop(graphs, frame, vwin, k);
                    } else {
                        b = graph3d_gsolve(vwin, graphs, frame, k - G3D_CMD_CROSS_X);
                    }
                    optn = false;
                    if (ends_screen(b)) {
                        result = b;
                        return leave();
                    }
                    // What a mode drew over the picture (sections, lines) goes with it.
                    if (graph3d_render_empty() == 0) compose(frame, graphs);
                    if (b != KEY_CTRL_EXIT) {
                        k = b;
                        kind = 0;
                        pending = true;
                    }
                    break;
                }
                case G3D_CMD_L_TO_R:
                case G3D_CMD_R_TO_L:
                case G3D_CMD_T_TO_B:
                case G3D_CMD_B_TO_T:
                    graph3d_rotate_animation(k, frame, graphs);
                    fkey_reset_to_base();
                    fkey_back_to_level_root();
                    optn = false;
                    break;
                default:
                    break;
            }
        }
        if (handed == G3D_CMD_ZOOM_IN || handed == G3D_CMD_ZOOM_OUT)
            view_changed = graph3d_zoom_step(handed);
        if (view_changed) recompose(frame, graphs);
    }
}

// The 3D graph screen: its menus, and its keys through one table of commands.
#include "apps/graph3d/screens/graph3d_view.h"

#include "apps/graph3d/model/graph3d_picture.h"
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
#include "base/calc_string.h"
#include "base/display.h"
#include "base/heap.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "sysui/choice_popup.h"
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
constexpr int kMenus = G3D_VIEW_MENUS;
constexpr int kOptnMenu = G3D_VIEW_MENU_OPTN;
constexpr int kShiftMenu = G3D_VIEW_MENU_SHIFT;
// The character keys + and - zoom like IN and OUT.
constexpr KeyCode kKeyZoomIn = CALC_PLUS;
constexpr KeyCode kKeyZoomOut = CALC_MINUS;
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
// Row n is menu n of Graph3dViewMenu.
constexpr FkeyMenu kMenuTable[kMenus] = {
    kBase,  // base
    kBase,  // SHIFT
    kZoom,
    // SKETCH
    {{control(kLabelCls, G3D_CMD_CLS), control(kLabelPlot, G3D_CMD_PLOT),
      control(kLabelText, G3D_CMD_TEXT)}},
    // G-SOLV
    {{opens(g3d_user(G3D_LABEL_CROSS), G3D_VIEW_MENU_CROSS_AXES),
      control(g3d_user(G3D_LABEL_INTSECT), G3D_CMD_INTSECT),
      control(g3d_user(G3D_LABEL_RELATION), G3D_CMD_RELATION)}},
    // OPTN
    {{opens(kLabelPicture, G3D_VIEW_MENU_PICTURE),
      opens(g3d_user(G3D_LABEL_ROTATE_VIEW), G3D_VIEW_MENU_ROTATE)}},
    {{opens(kLabelStore, G3D_VIEW_MENU_STORE)}},
    {{control(g3d_user(G3D_LABEL_PICT_1_20), KEY_CMD_PICTURE_STORE_MEMORY),
      control(kLabelSaveAs, KEY_CMD_PICTURE_SAVE_AS)}},
    // ROTATE
    {{control(g3d_user(G3D_LABEL_L_TO_R), G3D_CMD_L_TO_R),
      control(g3d_user(G3D_LABEL_R_TO_L), G3D_CMD_R_TO_L),
      control(g3d_user(G3D_LABEL_T_TO_B), G3D_CMD_T_TO_B),
      control(g3d_user(G3D_LABEL_B_TO_T), G3D_CMD_B_TO_T)}},
    // CROSS's axes
    {{control(kLabelX, G3D_CMD_CROSS_X), control(kLabelY, G3D_CMD_CROSS_Y),
      control(kLabelZ, G3D_CMD_CROSS_Z)}},
    // the cross-section mode
    {{control(g3d_user(G3D_LABEL_UP), G3D_CMD_UP), control(g3d_user(G3D_LABEL_DOWN), G3D_CMD_DOWN),
      control(g3d_user(G3D_LABEL_VIEW_X), G3D_CMD_VIEW_X),
      control(g3d_user(G3D_LABEL_VIEW_Y), G3D_CMD_VIEW_Y),
      control(g3d_user(G3D_LABEL_VIEW_Z), G3D_CMD_VIEW_Z),
      control(kLabelOriginal, G3D_CMD_ORIGINAL)}},
    // NEXT, BACK
    {{control(g3d_user(G3D_LABEL_NEXT), G3D_CMD_NEXT),
      control(g3d_user(G3D_LABEL_BACK), G3D_CMD_BACK)}},
    {{opens(g3d_user(G3D_LABEL_CROSS), G3D_VIEW_MENU_CROSS_AXES)}},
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

// The picture's frame on the calculator heap for the screen's life. MENU and another
// application unwind the screen only after that start has emptied the heap: the frame went
// with it then, and nothing is given back.
class Frame {
  public:
    Frame()
        : p_(static_cast<uint8_t*>(heap_alloc(G3D_FRAME_BYTES))), generation_(heap_generation()) {}
    ~Frame() { heap_free_taken_in(p_, generation_); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    uint8_t* get() const { return p_; }

  private:
    uint8_t* p_;
    uint32_t generation_;
};

// What the screen keeps from key to key.
struct ViewRun {
    Graph3dRecord* graphs;
    uint8_t* frame;
    Graph3dVWindow vwin{};
    bool optn = false;     // the OPTN menu is open
    bool pending = false;  // k is a code a mode or tool handed back, to be taken without a wait
    KeyCode k = 0;
    int kind = 0;  // 1 for a character key
};

// What a key asks of the loop: to leave with a code, to compose the changed view, or to step
// the zoom.
struct ViewStep {
    bool leave = false;
    int32_t result = KEY_CTRL_EXIT;
    bool view_changed = false;
    int32_t zoom = 0;  // G3D_CMD_ZOOM_IN or G3D_CMD_ZOOM_OUT
};

constexpr ViewStep kStay{};
constexpr ViewStep kViewChanged{false, KEY_CTRL_EXIT, true, 0};

constexpr ViewStep leave_with(int32_t result) {
    return ViewStep{true, result, false, 0};
}

// A code a mode or tool ended with: the screen ends with it, or takes it as the next key.
ViewStep hand_on(ViewRun& run, int32_t code) {
    if (ends_screen(code)) return leave_with(code);
    if (code != KEY_CTRL_EXIT) {
        run.k = code;
        run.kind = 0;
        run.pending = true;
    }
    return kStay;
}

void close_optn(ViewRun& run) {
    run.optn = false;
    fkey_close_level();
    fkey_open_level(0);
}

// ---- The keys, one function a command ---------------------------------------------------------

using ViewKey = ViewStep (*)(ViewRun& run, KeyCode k);

struct ViewCommand {
    KeyCode key;
    ViewKey run;
};

// ',' shows or hides the labels.
ViewStep toggle_labels(ViewRun&, KeyCode) {
    graph3d_view.setup.label = graph3d_view.setup.label == 1 ? 0 : 1;
    (void)graph3d_setup_write();
    return kViewChanged;
}

// '.' steps the axes and the box through (0,0) -> (1,1) -> (1,0) -> (0,1) -> (0,0).
ViewStep cycle_axes_and_box(ViewRun&, KeyCode) {
    Graph3dSetup& s = graph3d_view.setup;
    const int pair = s.axes * 2 + s.box;
    const int next = pair == 0 ? 3 : pair == 3 ? 2 : pair == 2 ? 1 : 0;
    s.axes = static_cast<uint8_t>(next / 2);
    s.box = static_cast<uint8_t>(next % 2);
    (void)graph3d_setup_write();
    return kViewChanged;
}

ViewStep view_x(ViewRun&, KeyCode) {
    set_view(0, 90);
    return kViewChanged;
}

ViewStep view_y(ViewRun&, KeyCode) {
    set_view(90, 90);
    return kViewChanged;
}

ViewStep view_z(ViewRun&, KeyCode) {
    set_view(-90, 0);
    return kViewChanged;
}

ViewStep view_original(ViewRun&, KeyCode) {
    set_view(G3D_THETA_DEFAULT, G3D_PHI_DEFAULT);
    graph3d_view.zoom = G3D_ZOOM_DEFAULT;
    return kViewChanged;
}

ViewStep zoom_in(ViewRun&, KeyCode) {
    return ViewStep{false, KEY_CTRL_EXIT, false, G3D_CMD_ZOOM_IN};
}

ViewStep zoom_out(ViewRun&, KeyCode) {
    return ViewStep{false, KEY_CTRL_EXIT, false, G3D_CMD_ZOOM_OUT};
}

ViewStep exit_key(ViewRun& run, KeyCode) {
    if (!run.optn) return leave_with(KEY_CTRL_EXIT);
    close_optn(run);
    return kStay;
}

// SHIFT: the SHIFT menu over the root while SHIFT is on, the root again when it goes off.
ViewStep shift_key(ViewRun& run, KeyCode) {
    if ((system_state.shift_state & KEY_STATE_SHIFT) != 0) {
        run.optn = false;
        fkey_back_to_level_root();
        fkey_push_menu(kShiftMenu);
    } else {
        fkey_back_to_level_root();
    }
    return kStay;
}

ViewStep optn_key(ViewRun& run, KeyCode) {
    fkey_close_level();
    fkey_open_level(kOptnMenu);
    run.optn = true;
    return kStay;
}

// AC, QUIT and G<->T end the screen with their own code.
ViewStep leave_key(ViewRun&, KeyCode k) {
    return leave_with(k);
}

ViewStep arrow_key(ViewRun&, KeyCode k) {
    graph3d_rotate_step(graph3d_arrow_rotation(k), &graph3d_view.theta, &graph3d_view.phi);
    return kViewChanged;
}

// SETUP and V-Window: a change ends the screen with the key's code, which draws again.
ViewStep settings_key(ViewRun&, KeyCode k) {
    return graph3d_mode_settings_changed(k) ? leave_with(k) : kStay;
}

ViewStep picture_key(ViewRun& run, KeyCode k) {
    if (k == KEY_CMD_PICTURE_STORE_MEMORY) {
        (void)graph3d_ask_picture(run.frame);
    } else {
        (void)graph3d_picture_file_name(run.frame);
    }
    close_optn(run);
    return kViewChanged;
}

// ZOOM, SKETCH and G-SOLV open their menus.
ViewStep command_menu_key(ViewRun& run, KeyCode k) {
    graph3d_open_command_menu(k);
    run.optn = false;
    return kStay;
}

// Cls: the picture again from the held grids, rendered first when none are held.
ViewStep cls_key(ViewRun& run, KeyCode) {
    if (graph3d_render_empty() != 0 && render_shown(run.vwin, run.graphs) == 0)
        return leave_with(KEY_CTRL_EXIT);
    compose(run.frame, run.graphs);
    fkey_reset_to_base();
    return kStay;
}

ViewStep sketch_key(ViewRun& run, KeyCode k) {
    const int32_t b =
        k == G3D_CMD_PLOT ? graph3d_sketch_plot(run.frame) : graph3d_sketch_text(run.frame);
    return hand_on(run, b);
}

// Trace, CROSS, INTSECT and RELATION: the mode runs over the picture until it hands a code back.
ViewStep mode_key(ViewRun& run, KeyCode k) {
    int32_t b = KEY_CTRL_EXIT;
    if (k == G3D_CMD_TRACE) {
        b = graph3d_trace(run.vwin, run.graphs, run.frame);
    } else if (k == G3D_CMD_INTSECT || k == G3D_CMD_RELATION) {
        b = graph3d_intsect_relation_loop(run.graphs, run.frame, run.vwin, k);
    } else {
        b = graph3d_gsolve(run.vwin, run.graphs, run.frame, k - G3D_CMD_CROSS_X);
    }
    run.optn = false;
    if (ends_screen(b)) return leave_with(b);
    // What a mode drew over the picture (sections, lines) goes with it.
    if (graph3d_render_empty() == 0) compose(run.frame, run.graphs);
    return hand_on(run, b);
}

ViewStep rotate_key(ViewRun& run, KeyCode k) {
    graph3d_rotate_animation(k, run.frame, run.graphs);
    fkey_reset_to_base();
    fkey_back_to_level_root();
    run.optn = false;
    return kStay;
}

constexpr ViewCommand kCharacterKeys[] = {
    {',', toggle_labels}, {'.', cycle_axes_and_box}, {'X', view_x},           {'Y', view_y},
    {'Z', view_z},        {kKeyZoomIn, zoom_in},     {kKeyZoomOut, zoom_out},
};

constexpr ViewCommand kControlKeys[] = {
    {KEY_CTRL_EXIT, exit_key},
    {KEY_CTRL_SHIFT, shift_key},
    {KEY_CTRL_OPTN, optn_key},
    {KEY_CTRL_SHIFT_OPTN, optn_key},
    {KEY_CTRL_AC, leave_key},
    {KEY_CTRL_QUIT, leave_key},
    {KEY_CTRL_GRAPH_TABLE, leave_key},
    {KEY_CTRL_UP, arrow_key},
    {KEY_CTRL_DOWN, arrow_key},
    {KEY_CTRL_LEFT, arrow_key},
    {KEY_CTRL_RIGHT, arrow_key},
    {KEY_CTRL_SETUP, settings_key},
    {G3D_CMD_VWIN, settings_key},
    {KEY_CMD_PICTURE_STORE_MEMORY, picture_key},
    {KEY_CMD_PICTURE_SAVE_AS, picture_key},
    {G3D_CMD_ZOOM, command_menu_key},
    {G3D_CMD_SKETCH, command_menu_key},
    {G3D_CMD_GSOLVE, command_menu_key},
    {G3D_CMD_ORIGINAL, view_original},
    {G3D_CMD_ZOOM_IN, zoom_in},
    {G3D_CMD_ZOOM_OUT, zoom_out},
    {G3D_CMD_VIEW_X, view_x},
    {G3D_CMD_VIEW_Y, view_y},
    {G3D_CMD_VIEW_Z, view_z},
    {G3D_CMD_CLS, cls_key},
    {G3D_CMD_PLOT, sketch_key},
    {G3D_CMD_TEXT, sketch_key},
    {G3D_CMD_TRACE, mode_key},
    {G3D_CMD_CROSS_X, mode_key},
    {G3D_CMD_CROSS_Y, mode_key},
    {G3D_CMD_CROSS_Z, mode_key},
    {G3D_CMD_INTSECT, mode_key},
    {G3D_CMD_RELATION, mode_key},
    {G3D_CMD_L_TO_R, rotate_key},
    {G3D_CMD_R_TO_L, rotate_key},
    {G3D_CMD_T_TO_B, rotate_key},
    {G3D_CMD_B_TO_T, rotate_key},
};

template <size_t N>
ViewStep dispatch(const ViewCommand (&table)[N], ViewRun& run) {
    for (const ViewCommand& c : table) {
        if (c.key == run.k) return c.run(run, run.k);
    }
    return kStay;
}

// ---- The screen -------------------------------------------------------------------------------

// The menu bar before a key wait: hidden on the base menu, drawn over any other.
void show_menu_bar(ViewRun& run) {
    if (fkey_current_menu() == 0) {
        fkey_set_bar_hidden(1);
        run.optn = false;
    } else {
        fkey_set_bar_hidden(0);
        if (fkey_current_menu() > 0) fkey_draw_bar();
    }
}

int32_t view_loop(ViewRun& run) {
    for (;;) {
        graph3d_screen_restore(run.frame);
        if (!run.pending) {
            show_menu_bar(run);
            run.kind = key_wait_ex(&run.k, 0, nullptr, 0, 0);
        }
        run.pending = false;
        const bool shift_on = (system_state.shift_state & KEY_STATE_SHIFT) != 0;
        if (!run.optn && !shift_on && !(run.kind == 0 && graph3d_mode_keeps_menu(run.k)))
            fkey_back_to_level_root();
        const ViewStep step =
            run.kind == 1 ? dispatch(kCharacterKeys, run) : dispatch(kControlKeys, run);
        if (step.leave) return step.result;
        const bool changed = step.zoom != 0 ? graph3d_zoom_step(step.zoom) : step.view_changed;
        if (changed) recompose(run.frame, run.graphs);
    }
}

// The records and V-Window loaded, the graphs rendered when no grids are held, and the first
// picture composed; false after the box of what stopped it.
bool open_picture(ViewRun& run) {
    if (run.frame == nullptr || graph3d_setup_ensure() == 0) {
        err_box(CALC_ERR_MEMORY, 1);
        return false;
    }
    // The V-Window before the records: making VWIN2 moves main memory, into which the records
    // point.
    const bool have_vwin = graph3d_vwin_load(run.vwin) != 0;
    for (int n = 1; n <= G3D_GRAPHS; ++n) graph3d_record_load(run.graphs[n - 1], n);
    if (graph3d_selected_count() == 0) {
        err_box(CALC_ERR_NO_ITEM_SELECTED, 1);
        return false;
    }
    if (!have_vwin) {
        err_box(CALC_ERR_MEMORY, 1);
        return false;
    }
    if (graph3d_render_empty() != 0 && render_shown(run.vwin, run.graphs) == 0) {
        graph3d_render_discard();
        return false;
    }
    err_raise(graph3d_background_load(graph3d_view.setup.background));
    compose(run.frame, run.graphs);
    return true;
}

// What the screen changes while it is open: the key mask, the application menus, the display
// mode.
struct ViewSaved {
    FkeyScreenKeep keep{0, kMenus - 1};  // the caller's mask and menus, from where it is made
    uint8_t full_colour;
};

void enter_screen(ViewSaved& saved) {
    graph3d_view_labels();
    key_mask = kScreenMask;
    memmgr_fkeys_install(menu_storage, kMenuTable, kMenus);
    fkey_open_level(0);
    saved.full_colour = status_full_colour_mode;
    status_display_mode = kDisplayModeFull;
}

void leave_screen(ViewSaved& saved) {
    graph3d_background_free();
    fkey_set_bar_hidden(0);
    status_display_mode = saved.full_colour != 0 ? kDisplayModeFull : STATUS_DISPLAY_MODE_PENDING;
    fkey_close_level();
    saved.keep.give_back();
}

}  // namespace

int32_t graph3d_view_screen(Graph3dRecord* graphs) {
    ViewSaved saved{};
    enter_screen(saved);
    int32_t result = KEY_CTRL_EXIT;
    {
        Frame frame_block;
        ViewRun run{graphs, frame_block.get()};
        if (open_picture(run)) result = view_loop(run);
        leave_screen(saved);
    }
    return result;
}

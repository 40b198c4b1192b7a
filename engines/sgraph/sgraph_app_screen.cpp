// The statistical-graph screen of the applications (see sgraph_app_screen.h).
#include "engines/sgraph/sgraph_app_screen.h"

#include <cstring>

#include "base/busy.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/running_app.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_scroll.h"
#include "engines/graph/screen/graph_background.h"
#include "engines/graph/screen/graph_pictures.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_zoom.h"
#include "engines/sgraph/sgraph_bar.h"
#include "engines/sgraph/sgraph_calc_graph.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_format.h"
#include "engines/sgraph/sgraph_pie_trace.h"
#include "engines/sgraph/sgraph_prepare.h"
#include "engines/sgraph/sgraph_select.h"
#include "engines/sgraph/sgraph_settings.h"
#include "engines/sgraph/sgraph_trace.h"
#include "engines/sgraph/sgraph_view_cmds.h"
#include "engines/sgraph/sgraph_ycal.h"
#include "engines/sgraph/sgraph_yeq.h"
#include "storage/graph/graph_vwin.h"
#include "storage/list_attrs.h"
#include "storage/sheet/sheet_items.h"
#include "storage/stat_temps.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"

namespace {

constexpr KeyMask SCREEN_KEY_MASK = 0xC6;
constexpr int CLASS_ONE_VARIABLE = 1;

// Keys and commands of the screen beside the named control codes.
constexpr int32_t CODE_DEFG = 2;
constexpr int32_t SCROLL_DOTS = 36;

// The menu families by what is drawn.
constexpr int32_t OPTN_PIE = 15;
constexpr int32_t OPTN_PIE_BACKGROUND = 31;
constexpr int32_t OPTN_PIE_BACKGROUND_FULL = 32;
constexpr int32_t OPTN_PLAIN = 23;
constexpr int32_t OPTN_BACKGROUND = 25;
constexpr int32_t OPTN_BACKGROUND_FULL = 27;
constexpr int32_t SHIFT_PIE = 22;
constexpr int32_t SHIFT_ONE_VARIABLE = 18;
constexpr int32_t SHIFT_TWO_VARIABLE = 16;

constexpr int SAVED_MENUS = 27;
// The empty menu of the bar while tracing (the last of the saved application menus).
constexpr int32_t TRACE_MENU = SAVED_MENUS - 1;

// Menus of the screen: 0 the root (CALC, DefG), 1-3 the pages of CALC, 4 the one-variable root,
// 5 and 6 the sub-menus of ax+b and ae^bx.
constexpr FkeyMenuItem open(int16_t label, int32_t menu) {
    return {label, FKEY_KIND_OPEN_MENU, menu};
}
constexpr FkeyMenuItem page(int32_t menu) {
    return {6, FKEY_KIND_NEXT_PAGE, menu};
}
constexpr FkeyMenuItem cmd(int16_t label, int32_t code) {
    return {label, FKEY_KIND_CONTROL, code};
}
constexpr FkeyMenuItem none() {
    return {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
}
constexpr int MENU_COUNT = 7;
constexpr FkeyMenu kMenus[MENU_COUNT] = {
    {{open(2, 1), cmd(285, CODE_DEFG), none(), none(), none(), none()}},
    {{cmd(21, 39), open(580, 5), cmd(32, 41), cmd(33, 42), cmd(34, 43), page(2)}},
    {{cmd(35, 44), cmd(36, 45), open(1064, 6), cmd(38, 47), cmd(39, 48), page(3)}},
    {{cmd(40, 49), none(), none(), none(), none(), page(1)}},
    {{cmd(20, 37), none(), none(), none(), none(), none()}},
    {{cmd(1072, 40), cmd(1073, 61), none(), none(), none(), none()}},
    {{cmd(1074, 46), cmd(1075, 62), none(), none(), none(), none()}},
};
constexpr FkeyMenu kBarRoot = {{cmd(20, 37), none(), none(), none(), none(), none()}};

// The CALC codes 37..62 and their calculation types.
constexpr int32_t CALC_FIRST = 37;
constexpr int32_t CALC_LAST = 62;
constexpr int kCalcTypes[CALC_LAST - CALC_FIRST + 1] = {
    20, 19, 21, 9,  10, 11, 12, 13, 14, 15, 16, 17, 18,  // 37..49
    -2, -2, -2, -2, -2, -2, -2, -2, -2, -2,              // 50..59
    20, 25, 26,                                          // 60..62
};

bool any_on(const StatGraphListRecord* graph, int type) {
    return sgraph_slot_find_type(graph, type) >= 0;
}

// The colour-link indicator of the status bar: a 36 x 22 picture of four bits a pixel (code 15
// transparent), a small pie chart of four sectors beside three coloured squares.
constexpr int16_t LINK_ICON_WIDTH = 36;
constexpr int16_t LINK_ICON_HEIGHT = 22;
constexpr int16_t LINK_ICON_RIGHT = 2;  // placed ending x pixels left of the right edge
constexpr int16_t LINK_ICON_MARGIN = 1;
constexpr uint8_t TRANSPARENT = 15;
uint8_t link_picture[LINK_ICON_WIDTH / 2 * LINK_ICON_HEIGHT];

void link_picture_pixel(int x, int y, uint8_t code) {
    uint8_t& byte = link_picture[y * (LINK_ICON_WIDTH / 2) + x / 2];
    byte = (x % 2 == 0) ? static_cast<uint8_t>((byte & 0x0F) | (code << 4))
                        : static_cast<uint8_t>((byte & 0xF0) | code);
}

const uint8_t* link_picture_made() {
    static bool made = false;
    if (made) return link_picture;
    constexpr int cx = 10;
    constexpr int cy = 11;
    constexpr int r = 9;
    for (int y = 0; y < LINK_ICON_HEIGHT; ++y) {
        for (int x = 0; x < LINK_ICON_WIDTH; ++x) {
            uint8_t code = TRANSPARENT;
            const int dx = x - cx;
            const int dy = y - cy;
            if (dx * dx + dy * dy <= r * r) {
                // Quarters: blue, red, green, magenta clockwise from the top right.
                code = dy < 0 ? (dx >= 0 ? COLOR_BLUE : COLOR_MAGENTA)
                              : (dx >= 0 ? COLOR_RED : COLOR_GREEN);
            } else if (x >= 24 && x <= 33) {
                // Three squares of 5 rows, one above the other, a row apart.
                const int band = (y - 3) / 6;
                const int row = (y - 3) % 6;
                if (y >= 3 && band < 3 && row < 5) {
                    code = band == 0 ? COLOR_BLUE : band == 1 ? COLOR_RED : COLOR_GREEN;
                }
            }
            link_picture_pixel(x, y, code);
        }
    }
    made = true;
    return link_picture;
}

// A graph of slots 0-3 that is on, of a type that takes its colours from its data, with Color
// Link on.
bool link_shown(const StatGraphListRecord* graph, const StatGraphListExt* ext) {
    for (int s = 0; s < SGRAPH_DRAWN_SLOTS; ++s) {
        const int type = graph[s].type;
        const bool linkable = (type >= SGRAPH_SCATTER && type <= SGRAPH_HIST) ||
                              type == SGRAPH_BROKEN || type == SGRAPH_PIE || type == SGRAPH_BAR;
        if (graph[s].draw == 1 && linkable && (ext[s].style[SGRAPH_STYLE_LINK] & 0x0F) == 1) {
            return true;
        }
    }
    return false;
}

void link_indicator_update(const StatGraphListRecord* graph, const StatGraphListExt* ext) {
    status_user_icons[0] = StatusUserIcon{};
    if (link_shown(graph, ext)) sgraph_link_indicator_set();
}

// Zoom, sketch and Y-CAL run with the status bar's picture table cleared (their own status
// texts stand there); the key loop sets the colour-link indicator again on its next pass.
void link_indicator_hide() {
    status_user_icons[0] = StatusUserIcon{};
    status_dirty = 1;
}

// The state of one run of the screen.
struct Screen {
    StatGraphListExt* ext;
    StatGraphListRecord* graph;
    GraphContext& ctx;
    int graph_class;
    int base_menu = 0;
    bool pie = false;
    // The last calculation: its type, slot and whether its page can be shown again.
    int calc_type = 0;
    int calc_slot = 1;
    bool page_available = false;
};

// What the screen does after a command that answers as the trace does: read the next key, end
// with a result, or act on a key the command handed back.
enum class Tail { Next, End, Key };

// The graph/text switch: the last result page again when there is one. true when the screen
// ends with result.
bool graph_text(Screen& s, int32_t& result) {
    if (!s.page_available) {
        result = SGRAPH_APP_GRAPH_TEXT;
        return true;
    }
    const int32_t r =
        sgraph_calc_from_graph(s.ctx, s.calc_slot, 1, s.calc_type, s.graph, s.ext, 0, 0);
    if (r == SGRAPH_CALC_DRAW || r == SGRAPH_CALC_GRAPH_TEXT) return false;
    result = r;
    return true;
}

// A calculation from the CALC menu. true when the screen ends with result.
bool calculate(Screen& s, int32_t code, int32_t& result) {
    const int type = sgraph_calc_command_type(code);
    if (type <= 0) return false;
    int slot = 1;
    int data_set = 0;
    const int bar = sgraph_slot_find_type(s.graph, SGRAPH_BAR);
    if (bar >= 0) {
        slot = bar;
        uint16_t lists[3] = {};
        const int named = sgraph_bar_sets_count(lists, s.ext[bar]);
        data_set = 1;
        for (int d = 3; d >= 1; --d) {
            if (s.ext[bar].bar_data[d - 1] != 0) {
                data_set = d;
                break;
            }
        }
        if (named >= 2) {
            for (int d = 1; d <= 3; ++d) {
                if (s.ext[bar].bar_data[d - 1] != 0) {
                    data_set = d;
                    break;
                }
            }
            const int r = sgraph_calc_graph_select(&s.ext[bar], data_set, nullptr, s.ctx);
            if (r == SGRAPH_SELECT_QUIT) {
                result = SGRAPH_APP_QUIT;
                return true;
            }
            if (r != SGRAPH_SELECT_DONE) return false;
        }
    } else {
        int on = 0;
        slot = 0;
        for (int k = 1; k < SGRAPH_DRAWN_SLOTS; ++k) {
            if (s.graph[k].draw != 1) continue;
            if (slot == 0) slot = k;
            ++on;
        }
        if (slot == 0) return false;
        if (on >= 2) {
            const int r = sgraph_calc_graph_select(s.ext, slot, s.graph, s.ctx);
            if (r == SGRAPH_SELECT_QUIT) {
                result = SGRAPH_APP_QUIT;
                return true;
            }
            if (r != SGRAPH_SELECT_DONE) return false;
        }
    }
    const int32_t r = sgraph_calc_from_graph(s.ctx, slot, 0, type, s.graph, s.ext, data_set, 0);
    s.calc_type = type;
    s.calc_slot = slot;
    if (r == SGRAPH_CALC_DRAW || r == SGRAPH_CALC_GRAPH_TEXT) {
        s.page_available = true;
        return false;
    }
    if (r == SGRAPH_CALC_REFUSED) {
        s.page_available = false;
        return false;
    }
    if (r == SGRAPH_CALC_FAILED || r == SGRAPH_APP_WINDOW_CHANGED || r == SGRAPH_APP_QUIT ||
        r == SGRAPH_APP_BACK) {
        result = r;
        return true;
    }
    return false;
}

// Whether the graphs come from the Spreadsheet's cells: the data source of the first of slots
// 1-3 that is on (slot 4 when none is).
bool from_sheet(const Screen& s) {
    int slot = SGRAPH_SLOTS - 1;
    for (int k = 1; k < SGRAPH_DRAWN_SLOTS; ++k) {
        if (s.graph[k].draw == 1) {
            slot = k;
            break;
        }
    }
    return s.ext[slot].sheet_marker == 1;
}

// After zoom, trace and the other commands that answer as the trace does.
Tail common_tail(Screen& s, int32_t r, int32_t& result, int32_t& key) {
    fkey_set_level_menu_bottom(s.base_menu);
    // The commands' own status texts go (the sheet's name comes back for the sheet's graphs);
    // the colour-link indicator comes back on the next pass.
    status_clear_text(1);
    if (from_sheet(s)) {
        uint8_t name[sizeof sheet_current.name + 2] = {' '};
        std::memcpy(name + 1, sheet_current.name, sizeof sheet_current.name);
        (void)status_show_text_coloured(name, COLOR_BLACK);
    }
    if (r == SGRAPH_APP_WINDOW_CHANGED || r == SGRAPH_APP_QUIT || r == SGRAPH_APP_BACK) {
        result = r;
        return Tail::End;
    }
    if (r == SGRAPH_APP_GRAPH_TEXT) {
        return graph_text(s, result) ? Tail::End : Tail::Next;
    }
    if (r == 0 || (r >= -26 && r <= -24) || (r >= KEY_CTRL_FIRST && r < KEY_CMD_FIRST) ||
        r == SGRAPH_TRACE_AGAIN) {
        return Tail::Next;
    }
    if (r == KEY_CMD_AC_PATH) {
        result = SGRAPH_APP_BACK;
        return Tail::End;
    }
    key = r;
    return Tail::Key;
}

// The families and application menus of the screen by what is drawn.
void menus_set(Screen& s) {
    const bool background = system_state.background_picture != 0;
    const bool full = status_full_colour_mode != 0;
    static FkeyMenu shift_root[FKEY_SHIFT_MENU_COUNT];
    // The SHIFT menus are also application menus 7, 8, ...: Y-CAL shows the first as its base.
    const auto shift_menus = [](int32_t word) {
        fkey_set_shift_menus(word);
        const int32_t built = fkey_build_shift_menus(word, shift_root);
        for (int32_t i = 0; i < built && MENU_COUNT + i < TRACE_MENU; ++i) {
            fkey_register_menu(MENU_COUNT + i, &shift_root[i]);
        }
    };
    if (s.pie) {
        (void)fkey_set_optn_menus(!background ? OPTN_PIE
                                  : full      ? OPTN_PIE_BACKGROUND_FULL
                                              : OPTN_PIE_BACKGROUND);
        shift_menus(SHIFT_PIE);
        fkey_register_menu(0, &shift_root[0]);
        s.base_menu = 0;
        return;
    }
    (void)fkey_set_optn_menus(!background ? OPTN_PLAIN
                              : full      ? OPTN_BACKGROUND_FULL
                                          : OPTN_BACKGROUND);
    if (any_on(s.graph, SGRAPH_BAR)) {
        shift_menus(SHIFT_ONE_VARIABLE);
        fkey_register_menu(0, &kBarRoot);
        s.base_menu = 0;
        return;
    }
    shift_menus(s.graph_class == CLASS_ONE_VARIABLE ? SHIFT_ONE_VARIABLE : SHIFT_TWO_VARIABLE);
    for (int i = 0; i < MENU_COUNT; ++i) fkey_register_menu(i, &kMenus[i]);
    s.base_menu = s.graph_class == CLASS_ONE_VARIABLE ? 4 : 0;
}

// The graphs drawn anew for the view of "VWIN"; false after an error, which has been shown and
// has cleared the temporaries (the screen then ends).
bool redrawn(Screen& s, int& error) {
    if (const int code = sgraph_redraw_graphs(s.ctx, s.graph, s.ext)) {
        sgraph_temp_clear_all();
        err_raise(code);
        error = code;
        return false;
    }
    return true;
}

// The screen's key loop; result as sgraph_app_screen answers.
int32_t key_loop(Screen& s, int& error) {
    int32_t pending = 0;
    bool wait = true;
    for (;;) {
        link_indicator_update(s.graph, s.ext);
        (void)status_flags_op(STATUS_USER_ICONS, nullptr, nullptr, 4);
        status_dirty = 1;
        graph_redraw(s.ctx);
        if (!(s.pie && fkey_current_menu() == s.base_menu)) fkey_draw_bar();
        graph_display_flush();
        int32_t key = 0;
        if (wait) {
            KeyCode code = 0;
            const int kind = key_wait_ex(&code, 0, nullptr, 0, 0);
            key = static_cast<int32_t>(code);
            if (kind == 1 && key != GRAPH_ZOOM_KEY_IN && key != GRAPH_ZOOM_KEY_OUT) continue;
        } else {
            key = pending;
            wait = true;
        }
        int32_t result = 0;
        int32_t next = 0;
        Tail tail = Tail::Next;
        bool tail_used = false;
        switch (key) {
            case KEY_CTRL_EXIT:
            case KEY_CTRL_AC:
            case KEY_CMD_AC_PATH:
                return SGRAPH_APP_BACK;
            case KEY_CTRL_QUIT:
                return SGRAPH_APP_QUIT;
            case KEY_CTRL_GRAPH_TABLE:
                if (graph_text(s, result)) return result;
                break;
            case KEY_CTRL_VWINDOW:
                if (graph_vwindow_screen(s.ctx) != 0) return SGRAPH_APP_WINDOW_CHANGED;
                break;
            case KEY_CTRL_SETUP: {
                int changed = 0;
                (void)setup_app_screen(running_app_folder, &changed);
                if (changed != 0) return SGRAPH_APP_WINDOW_CHANGED;
                break;
            }
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                if (s.pie) break;
                if (graph_scroll_view(SCROLL_DOTS, key) != 0) break;
                if (!redrawn(s, error)) return SGRAPH_APP_ENDED;
                break;
            case KEY_CMD_TRACE: {
                // The readouts of the trace stand where the bar is: an empty bar meanwhile, as
                // under the graph engine's own trace (the first SHIFT menu as the base would show
                // its labels through the readouts; a Pie chart's legend reaches down there, and
                // its base menu shows no bar).
                fkey_back_to_level_root();
                if (!s.pie) fkey_set_level_menu_bottom(TRACE_MENU);
                const int32_t r = sgraph_trace_run(s.ext, s.graph, s.ctx);
                if (r == SGRAPH_TRACE_REDRAW_FAILED) return r;
                if (s.ext[0].sheet_marker == 1) {
                    // Colours changed during the trace belong to the sheet's cells: saved.
                    int code = sheet_attr_save();
                    if (code == 0) code = sheet_cond_save();
                    if (code != 0) err_raise(code);
                }
                tail = common_tail(s, r, result, next);
                tail_used = true;
                break;
            }
            case CODE_DEFG: {
                // The graph functions over the graphs: chosen in the function list, then drawn
                // with the graphs (slot 4 on and stored).
                disp_vram_fill(0, RGB565_WHITE);
                status_display_mode = STATUS_DISPLAY_MODE_PENDING;
                int changed = 0;
                const int32_t r = sgraph_yeq_edit(changed, s.ctx);
                if (r == -11) return SGRAPH_APP_ENDED;
                if (r == -1) return SGRAPH_APP_QUIT;
                status_dirty = 1;
                if (r != 0) break;
                if (const int code = sgraph_slot4_enable(graph_profile(s.ctx), s.graph)) {
                    err_raise(code);
                    break;
                }
                if (!redrawn(s, error)) return SGRAPH_APP_ENDED;
                break;
            }
            case KEY_CTRL_FORMAT: {
                const int32_t r = sgraph_format_command(s.ext, s.ctx, s.graph);
                fkey_back_to_level_root();
                fkey_set_level_menu_bottom(s.base_menu);
                if (r == SGRAPH_APP_WINDOW_CHANGED || r == SGRAPH_APP_QUIT || r == 101 ||
                    r == 102 || r == 103 || r == 0) {
                    return r;
                }
                break;
            }
            case KEY_CMD_Y_CAL:
                link_indicator_hide();
                tail = common_tail(s, sgraph_ycal_command(s.graph, s.ext, s.ctx), result, next);
                tail_used = true;
                break;
            case KEY_CMD_CLS:
            case KEY_CMD_PLOT:
            case KEY_CMD_PLOT + 1:
            case KEY_CMD_PLOT + 2:
            case KEY_CMD_PLOT + 3:
            case KEY_CMD_PLOT + 4:
            case KEY_CMD_PLOT + 5:
            case KEY_CMD_PLOT + 6:
            case KEY_CMD_PLOT + 7:
            case KEY_CMD_PLOT + 8:
            case KEY_CMD_PLOT + 9:
            case KEY_CMD_PLOT + 10:
                link_indicator_hide();
                tail =
                    common_tail(s, sgraph_sketch_command(s.ctx, key, s.ext, s.graph), result, next);
                tail_used = true;
                break;
            case KEY_CMD_PICTURE_STORE:
            case KEY_CMD_PICTURE_RECALL:
            case KEY_CMD_PICTURE_STORE_MEMORY:
                (void)graph_picture_memory_popup(key, s.ctx);
                break;
            case KEY_CMD_BACKGROUND_FADE:
                (void)graph_background_fade_adjust(s.ctx);
                break;
            case KEY_CMD_PICTURE_OPEN:
            case KEY_CMD_PICTURE_OPEN_FOLDER:
            case KEY_CMD_PICTURE_SAVE_AS:
                (void)graph_picture_file_command(s.ctx, key);
                break;
            case KEY_CMD_BACKGROUND_VWIN_STORE:
            case KEY_CMD_BACKGROUND_VWIN_LOAD: {
                fkey_set_level_menu_bottom(s.base_menu);
                const int code = graph_background_command(key);
                if (code > 0) err_raise(code);
                break;
            }
            case KEY_CMD_EXAM_REFUSED:
                err_raise(CALC_ERR_EXAM_MODE);
                break;
            case KEY_CMD_PIE_DISPLAY:
                // The legend between percentages and data: the records stored, the chart drawn
                // again with the new legend.
                if (!s.pie) break;
                busy_show_first_frame();
                if (const int code = sgraph_pie_display_toggle(s.graph, s.ext)) {
                    err_raise(code);
                    break;
                }
                if (!redrawn(s, error)) return SGRAPH_APP_ENDED;
                break;
            default:
                if ((key >= KEY_CMD_ZOOM_BOX && key <= KEY_CMD_ZOOM_PREVIOUS &&
                     key != KEY_CMD_ZOOM_AUTO) ||
                    key == GRAPH_ZOOM_KEY_IN || key == GRAPH_ZOOM_KEY_OUT) {
                    if (s.pie) break;
                    link_indicator_hide();
                    tail = common_tail(s, sgraph_zoom_command(s.ctx, key, s.graph, s.ext), result,
                                       next);
                    tail_used = true;
                    break;
                }
                if (key >= CALC_FIRST && key <= CALC_LAST) {
                    if (calculate(s, key, result)) return result;
                    fkey_back_to_level_root();
                    fkey_set_level_menu_bottom(s.base_menu);
                }
                break;
        }
        if (!tail_used) continue;
        if (tail == Tail::End) return result;
        if (tail == Tail::Key) {
            pending = next;
            wait = false;
        }
    }
}

}  // namespace

void sgraph_link_indicator_set() {
    status_user_icons[0] = StatusUserIcon{LINK_ICON_WIDTH, LINK_ICON_HEIGHT, link_picture_made(),
                                          LINK_ICON_RIGHT, LINK_ICON_MARGIN};
}

int sgraph_calc_command_type(int32_t code) {
    if (code < CALC_FIRST || code > CALC_LAST) return 0;
    return kCalcTypes[code - CALC_FIRST];
}

int32_t sgraph_app_screen(StatGraphListExt* ext, GraphContext& ctx, int& error,
                          StatGraphListRecord* graph, int graph_class) {
    int32_t result = 0;
    uint32_t saved_status = 0;
    {  // the caller's menus, families and mask come back before its status bar
        const FkeyScreenKeep screen_keep;
        const FkeyMenusKept menus_kept(0, SAVED_MENUS - 1);
        key_mask = SCREEN_KEY_MASK;
        saved_status = status_flags_op(0, nullptr, nullptr, 2);
        Screen s{ext, graph, ctx, graph_class};
        s.pie = sgraph_slot_any_pie(graph);
        menus_set(s);
        static const FkeyMenu kEmpty{};
        fkey_register_menu(TRACE_MENU, &kEmpty);
        fkey_open_level(s.base_menu);
        result = key_loop(s, error);
        fkey_close_level();
    }
    for (StatusUserIcon& icon : status_user_icons) icon = StatusUserIcon{};
    (void)status_flags_op(saved_status, nullptr, nullptr, 3);
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    status_dirty = 1;
    return result;
}

int32_t sgraph_draw_all(const GraphProfile& profile, StatGraphListExt* ext,
                        StatGraphListRecord* graph, int& error, int compute) {
    error = 0;
    GraphContext ctx{};
    ctx.profile = &profile;
    int graph_class = 0;
    if (compute == 0) {
        if (const int code = sgraph_context_ready(graph, ctx, false)) {
            err_raise(code);
            error = code;
            return SGRAPH_APP_ENDED;
        }
        graph_redraw(ctx);
        if (sgraph_graph_class_check(graph, graph_class) != 0) graph_class = 0;
        return sgraph_app_screen(ext, ctx, error, graph, graph_class);
    }
    if (const int code = sgraph_graph_class_check(graph, graph_class)) {
        sgraph_temp_clear_all();
        err_raise(code);
        error = code;
        return SGRAPH_APP_ENDED;
    }
    if (sgraph_pie_store_check(ext, graph) != 0) {
        (void)err_box(CALC_ERR_DATA_IN_USE, 1);
        return SGRAPH_APP_BACK;
    }
    VWindow vwin{};
    if (graph_vwin_read(vwin) != 0) {
        if (graph_vwin_reset(1) != 0 || graph_vwin_read(vwin) != 0) {
            sgraph_temp_clear_all();
            err_raise(CALC_ERR_MEMORY);
            error = CALC_ERR_MEMORY;
            return SGRAPH_APP_ENDED;
        }
    }
    int32_t outcome = 0;
    if (const int code = sgraph_prepare_graphs(profile, vwin, ext, 0, graph, outcome, 0)) {
        error = code;
        return SGRAPH_APP_ENDED;
    }
    if (outcome == -2) return SGRAPH_APP_BACK;
    if (outcome == -1) return SGRAPH_APP_QUIT;
    for (StatusUserIcon& icon : status_user_icons) icon = StatusUserIcon{};
    if (link_shown(graph, ext)) sgraph_link_indicator_set();
    status_redraw();
    int code = sgraph_context_ready(graph, ctx, true);
    if (code == 0) {
        graph_redraw(ctx);
        code = graph_origvwin_store();
    }
    if (code == 0) code = sgraph_draw_graphs(ctx, graph, ext);
    if (code != 0) {
        sgraph_temp_clear_all();
        err_raise(code);
        error = code;
        return SGRAPH_APP_ENDED;
    }
    return sgraph_app_screen(ext, ctx, error, graph, graph_class);
}

int32_t sgraph_draw_all_checked(const GraphProfile& profile, int compute, StatGraphListExt* ext,
                                StatGraphListRecord* graph) {
    int error = 0;
    const int32_t r = sgraph_draw_all(profile, ext, graph, error, compute);
    switch (r) {
        case SGRAPH_APP_WINDOW_CHANGED:
        case SGRAPH_APP_QUIT:
        case SGRAPH_APP_BACK:
        case 103:
            for (int s = 0; s < SGRAPH_DRAWN_SLOTS; ++s) sgraph_slot_temps_delete(s);
            sgraph_common_temps_delete();
            item_dclist_delete_all();
            return r;
        case SGRAPH_APP_GRAPH_TEXT:
            return r;
        case SGRAPH_APP_ENDED:
            sgraph_temp_clear_all();
            return SGRAPH_APP_BACK;
        default:
            return SGRAPH_APP_QUIT;
    }
}

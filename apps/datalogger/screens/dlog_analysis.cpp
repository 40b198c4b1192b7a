// The graph analysis: its menus, its redraws and its key loop.
#include "apps/datalogger/screens/dlog_analysis.h"

#include <cstring>

#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_csv.h"
#include "apps/datalogger/screens/dlog_menu_items.h"
#include "apps/datalogger/screens/dlog_overlay.h"
#include "apps/datalogger/screens/dlog_pictures.h"
#include "apps/datalogger/screens/dlog_range_cmds.h"
#include "apps/datalogger/screens/dlog_readouts.h"
#include "apps/datalogger/screens/dlog_sketch.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/busy.h"
#include "base/heap.h"
#include "base/host.h"
#include "engines/graph/screen/graph_pictures.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_plane_store.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/filesel/mated_csv.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"

namespace {

constexpr int kMenus = 23;
constexpr int32_t kShiftLimit = 30000;
constexpr int32_t kShiftY = 9;
constexpr int32_t kShiftX = 12;
constexpr int32_t kMoveStep = 3;
constexpr int32_t kMovePage = 15;
constexpr int32_t kCentreStep = 6;
constexpr int32_t kResultLeft = 0;
constexpr int32_t kSoundResult = 141;
constexpr int32_t kNextBlockResult = 140;
constexpr int16_t kLabelNext = 1393;
constexpr int32_t kMenuFull = 13;
constexpr int32_t kMenuReduced = 22;

FkeyMenuItem cmd(int16_t label, int32_t value) {
    return {label, FKEY_KIND_CONTROL, value};
}
FkeyMenuItem open(int16_t label, int32_t menu) {
    return {label, FKEY_KIND_OPEN_MENU, menu};
}
FkeyMenuItem page(int32_t menu) {
    return {6, FKEY_KIND_NEXT_PAGE, menu};
}

// The 23 menus of the analysis (label codes of our label set).
const FkeyMenu kMenuTable[kMenus] = {
    {{cmd(558, 104), cmd(559, 105), open(560, 13), open(561, 1), DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{cmd(635, 107), open(641, 3), cmd(665, 111), cmd(772, 112), cmd(704, 113), page(2)}},
    {{cmd(644, 114), cmd(645, 115), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, page(1)}},
    {{cmd(17, 108), cmd(18, 109), cmd(1320, 110), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{open(183, 5), open(1279, 16), open(42, 9), open(2, 10), cmd(1321, 118), cmd(1323, 127)}},
    {{open(69, 6), open(70, 7), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{cmd(1324, 120), cmd(946, 129), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{cmd(1324, 121), cmd(945, 130), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{cmd(920, 123), cmd(15, 122), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{cmd(559, 125), cmd(1325, 126), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{cmd(1326, 117), cmd(21, 21), cmd(580, 9), cmd(32, 10), cmd(33, 11), page(11)}},
    {{cmd(34, 12), cmd(35, 13), cmd(36, 14), cmd(1064, 15), cmd(1327, 16), page(12)}},
    {{cmd(39, 17), cmd(1328, 18), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, page(10)}},
    {{cmd(53, 91), cmd(1329, 92), cmd(581, 93), open(1330, 14), cmd(1320, 95), DLOG_KEY_NONE}},
    {{cmd(1331, 1), cmd(1332, 2), cmd(1333, 3), cmd(1334, 7), cmd(53, 132), DLOG_KEY_NONE}},
    {{DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{open(1335, 8), open(1125, 17), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{open(946, 18), cmd(16, 31), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{cmd(920, 32), cmd(15, 33), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{open(183, 5), open(1279, 16), DLOG_KEY_NONE, open(2, 10), cmd(1321, 118), cmd(1323, 127)}},
    {{DLOG_KEY_NONE, cmd(1325, 126), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{cmd(558, 104), cmd(559, 105), open(560, 22), open(561, 1), DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{DLOG_KEY_NONE, cmd(1329, 92), cmd(581, 93), DLOG_KEY_NONE, cmd(1320, 95), DLOG_KEY_NONE}},
};

FkeyMenu menus[kMenus];

bool slot8_current(const DlogAnalysisState& state, const DlogAnalysisWork& work) {
    const int g = state.current_graph;
    return g >= 0 && g < DLOG_GRAPHS && dlog_is_slot8(work.headers.graph[g]);
}

// The menus of the run, with V-WIN opening the reduced menu in manual sampling and NEXT on F6
// while a sound is viewed block by block.
void register_menus(const DlogSetupRecord& setup, const DlogAnalysisState& state) {
    for (int m = 0; m < kMenus; ++m) {
        menus[m] = kMenuTable[m];
        if (m == 0 && state.entry == DLOG_ENTRY_SOUND_SAMPLING)
            menus[m].items[5] = cmd(kLabelNext, kNextBlockResult);
        for (FkeyMenuItem& i : menus[m].items) {
            if (setup.slot == DLOG_MANUAL_SLOT && i.kind == FKEY_KIND_OPEN_MENU &&
                i.value == kMenuFull)
                i.value = kMenuReduced;
        }
        fkey_register_menu(m, &menus[m]);
    }
}

void set_menu(int32_t menu, const DlogAnalysisState& state, const DlogAnalysisWork& work) {
    if (slot8_current(state, work)) {
        if (menu == 0) menu = 21;
        if (menu == 4) menu = 19;
    }
    fkey_close_level();
    fkey_open_level(menu);
}

bool sketch_has_pixels(const DlogLayer& sketch) {
    for (uint8_t b : sketch.bytes) {
        if (b != 0xFF) return true;
    }
    return false;
}

// STORE 1~20 and SAVE-AS: the composed screen as a picture with the V-Window of the graph
// engine.
void store_picture(DlogAnalysisWork& work, bool by_name) {
    const DlogLayer& composite = work.layers[DLOG_LAYER_COMPOSITE];
    int r = 0;
    if (by_name) {
        r = dlog_picture_store_file(composite);
    } else {
        const int n = dlog_ask_picture_number();
        if (n == 0) return;
        r = dlog_picture_store_number(n, composite);
    }
    if (r != 0) (void)err_raise(r);
}

}  // namespace

DlogAnalysisState dlog_analysis_state_new(int entry) {
    DlogAnalysisState s{};
    s.entry = static_cast<uint8_t>(entry);
    return s;
}

int dlog_count_drawn_graphs(int first, const DlogSetupRecord& setup, int last) {
    int n = 0;
    for (int g = first; g <= last && g < DLOG_GRAPHS; ++g) {
        const int s = g >= 0 ? setup.graph_source[g] : 0;
        if (g < 0 || setup.graph_hidden[g] == 1 || s == 0) continue;
        if (s >= DLOG_ID_SOUND_FORM && s <= DLOG_ID_SECOND_DERIVATIVE) continue;
        ++n;
    }
    return n;
}

void dlog_next_graph(DlogAnalysisState& state, int32_t key, int current,
                     const DlogSetupRecord& setup) {
    int drawable[DLOG_GRAPHS];
    int n = 0;
    for (int g = state.first_graph; g <= state.last_graph && g < DLOG_GRAPHS; ++g) {
        const int s = g >= 0 ? setup.graph_source[g] : 0;
        if (g >= 0 && setup.graph_hidden[g] != 1 &&
            !(s >= DLOG_ID_SOUND_FORM && s <= DLOG_ID_SECOND_DERIVATIVE))
            drawable[n++] = g;
    }
    const int low = n > 0 ? drawable[0] : current;
    const int high = n > 0 ? drawable[n - 1] : current;
    const bool function = state.function_graph == 1 && state.command == DLOG_CMD_SPEAKER;
    if (current == DLOG_FUNCTION_GRAPH) {
        state.current_graph = static_cast<int8_t>(key == KEY_CTRL_DOWN ? low : high);
        return;
    }
    if (function &&
        ((key == KEY_CTRL_DOWN && current == high) || (key == KEY_CTRL_UP && current == low))) {
        state.current_graph = DLOG_FUNCTION_GRAPH;
        return;
    }
    if (setup.analysis_mode != 1 || n <= 1) return;
    int i = 0;
    while (i < n && drawable[i] != current) ++i;
    if (i == n) i = 0;
    if (n == 2) {
        state.current_graph = static_cast<int8_t>(drawable[1 - i]);
        return;
    }
    i = key == KEY_CTRL_UP ? (i == 0 ? n - 1 : i - 1) : (i == n - 1 ? 0 : i + 1);
    state.current_graph = static_cast<int8_t>(drawable[i]);
}

int dlog_analysis_redraw(int32_t depth, DlogAnalysisState& state, DlogAnalysisWork& work,
                         DlogSetupRecord& setup, int no_cursor) {
    if (depth == DLOG_DEPTH_LIVE) {
        dlog_graph_area_set(state, setup);
        dlog_plot_live_step(work.layers[DLOG_LAYER_COMPOSITE], work.headers, setup, state);
        return dlog_cursor_draw(work.headers, setup, 1, state);
    }
    if (depth == DLOG_DEPTH_ALL || depth == DLOG_DEPTH_ONE_GRAPH) {
        busy_draw_first_frame();
        dlog_graph_area_set(state, setup);
        for (int g = state.first_graph; g <= state.last_graph && g < DLOG_GRAPHS; ++g) {
            if (g < 0 || (depth == DLOG_DEPTH_ONE_GRAPH && g != state.current_graph)) continue;
            dlog_layer_clear(work.layers[g]);
            if (setup.graph_hidden[g] != 1)
                (void)dlog_graph_plot(setup, state, work.layers[g], work.headers.graph[g], g);
        }
    }
    if (depth == DLOG_DEPTH_ALL || depth == DLOG_DEPTH_SCALES) {
        const int code =
            dlog_draw_scales(work.layers[DLOG_LAYER_OVERLAY], setup, work.headers, state, 0);
        if (code != 0) return code;
    }
    DlogLayer& composite = work.layers[DLOG_LAYER_COMPOSITE];
    dlog_layer_clear(composite);
    if (state.submode == DLOG_SUB_GRAPH) {
        const int g =
            state.current_graph >= 0 && state.current_graph < DLOG_GRAPHS ? state.current_graph : 0;
        dlog_layer_overlay(composite, work.layers[g]);
        dlog_layer_overlay(composite, work.layers[DLOG_LAYER_OVERLAY]);
    } else {
        dlog_layer_overlay(composite, work.layers[DLOG_LAYER_OVERLAY]);
        for (int g = 0; g < DLOG_GRAPHS; ++g) {
            if (setup.graph_hidden[g] != 1) dlog_layer_overlay(composite, work.layers[g]);
        }
        dlog_layer_overlay(composite, work.layers[DLOG_LAYER_SKETCH]);
    }
    dlog_layer_show(composite);
    if (state.command == DLOG_CMD_ZOOM_CENTRE || state.command == DLOG_CMD_EDIT_ZOOM_CENTRE)
        dlog_draw_zoom_mark(state.cursor_x, state.cursor_y);
    if (state.submode >= DLOG_SUB_START && no_cursor == 0) {
        const int code = dlog_cursor_draw(work.headers, setup, 0, state);
        if (code != 0) return code;
    }
    dlog_status_prompt(state);
    lcd_request_full_update();
    return 0;
}

int dlog_graph_analysis(DlogSetupRecord& setup, DlogAnalysisState& state) {
    auto* work = static_cast<DlogAnalysisWork*>(heap_alloc(sizeof(DlogAnalysisWork)));
    if (work == nullptr) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return -1;
    }
    std::memset(work, 0, sizeof(DlogAnalysisWork));
    const KeyMask mask = key_mask;
    key_mask = 0xE7;
    FkeyFamilyState family{};
    fkey_save_family_state(&family);
    const FkeyMenu* saved[kMenus] = {};
    fkey_save_app_menus(0, kMenus - 1, saved);
    register_menus(setup, state);
    fkey_open_level(0);
    busy_draw_first_frame();
    dlog_graph_sources_check(setup, *work, state);
    for (const DlogSampleHeader& h : work->headers.graph) {
        if (dlog_is_slot8(h)) setup.axes_off = 0;
    }
    if (setup.pending_autoscale != 0) {
        dlog_graph_area_set(state, setup);
        if (setup.pending_autoscale != DLOG_AUTO_Y) dlog_scale_reset(setup);
        setup.zoom[DLOG_ZOOM_YSHIFT] = 0;
        dlog_memory_errors(dlog_autoscale(setup, work->headers, setup.pending_autoscale, state));
        setup.pending_autoscale = 0;
    }
    fkey_set_bar_hidden(1);
    state.bar_hidden = 1;
    int32_t depth = DLOG_DEPTH_ALL;
    int32_t pending_menu = -1;
    bool first_zoom_step = false;
    int result = 0;
    KeyCode carried = 0;
    for (;;) {
        if (pending_menu >= 0) {
            set_menu(pending_menu, state, *work);
            pending_menu = -1;
        }
        const int code = dlog_analysis_redraw(depth, state, *work, setup, 0);
        if (code != 0) {
            (void)err_raise(code);
            result = -1;
            break;
        }
        if (state.command == DLOG_CMD_DRAW_ONLY || state.command == DLOG_CMD_DRAW_ONLY2) {
            result = -2;
            break;
        }
        if (dlog_setup_save(setup) == 0) {
            result = -1;
            break;
        }
        depth = DLOG_DEPTH_COMPOSE;
        KeyCode key = carried;
        bool is_char = false;
        if (key == 0) {
            fkey_set_bar_hidden(state.bar_hidden);
            if (state.bar_hidden == 0) fkey_draw_bar();
            is_char = key_wait_ex(&key, 0, nullptr, 0, 0) != 0;
        }
        carried = 0;
        if (is_char) continue;
        const uint8_t command = state.command;
        // Leave or return: the pending command or mode ends first.
        auto leave_or_return = [&]() -> bool {
            if (state.current_graph == DLOG_FUNCTION_GRAPH)
                dlog_next_graph(state, KEY_CTRL_DOWN, DLOG_FUNCTION_GRAPH, setup);
            if (state.command != DLOG_CMD_NORMAL) {
                state.command = DLOG_CMD_NORMAL;
                state.submode = 0;
                depth = DLOG_DEPTH_SCALES;
                return false;
            }
            if (sketch_has_pixels(work->layers[DLOG_LAYER_SKETCH]) && dlog_confirm(12) == DLOG_EXIT)
                return false;
            return true;
        };
        auto back_to_normal = [&] {
            depth = DLOG_DEPTH_ALL;
            state.bar_hidden = 1;
            pending_menu = 0;
            if (state.current_graph == DLOG_FUNCTION_GRAPH)
                dlog_next_graph(state, KEY_CTRL_DOWN, DLOG_FUNCTION_GRAPH, setup);
            state.command = DLOG_CMD_NORMAL;
            state.submode = 0;
        };
        if (key == KEY_CTRL_QUIT) {
            result = -1;
            break;
        }
        DlogLoopRequest request;
        if (state.submode == DLOG_SUB_GRAPH) {
            if (key == KEY_CTRL_EXIT) {
                pending_menu = 0;
                state.bar_hidden = 1;
                if (leave_or_return()) break;
                continue;
            }
            if (key == KEY_CTRL_EXE || key == KEY_CTRL_F6) {
                const int r = dlog_range_command_all(setup, state, *work, request);
                if (r == DLOG_LOOP_LEAVE) {
                    result = -1;
                    break;
                }
                if (r == DLOG_LOOP_BACK) back_to_normal();
                if (request.depth != 0) depth = request.depth;
                if (request.key != 0) carried = request.key;
                continue;
            }
            if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) {
                dlog_next_graph(state, key, state.current_graph, setup);
                depth = DLOG_DEPTH_SCALES;
                continue;
            }
        } else if (state.submode == DLOG_SUB_START || state.submode == DLOG_SUB_END) {
            if (key == KEY_CTRL_EXIT) {
                pending_menu = 0;
                state.bar_hidden = 1;
                if (leave_or_return()) break;
                continue;
            }
            if (key == KEY_CTRL_EXE) {
                const int r = dlog_range_command_run(setup, state, *work, request);
                if (r == DLOG_LOOP_LEAVE) {
                    result = -1;
                    break;
                }
                if (r == DLOG_LOOP_SUB) {
                    work->regression_shown = false;
                    dlog_layer_clear(work->layers[DLOG_LAYER_SKETCH]);
                    back_to_normal();
                } else if (r == DLOG_LOOP_BACK) {
                    if (command == DLOG_CMD_REGRESSION) work->regression_shown = true;
                    back_to_normal();
                } else if (request.depth != 0) {
                    depth = request.depth;
                } else if (r != DLOG_LOOP_CURSOR) {
                    depth = DLOG_DEPTH_SCALES;
                }
                if (request.menu >= 0) pending_menu = request.menu;
                continue;
            }
            if (key == KEY_CTRL_F1 || key == KEY_CTRL_F6 || key == KEY_CTRL_LEFT ||
                key == KEY_CTRL_RIGHT || key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) {
                dlog_range_keys(key, 0, setup, state, *work, request);
                if (request.depth != 0) depth = request.depth;
                continue;
            }
            continue;
        }
        // Zoom-centre, zoom and move modes.
        if (command == DLOG_CMD_ZOOM_CENTRE || command == DLOG_CMD_EDIT_ZOOM_CENTRE) {
            if (key == KEY_CTRL_EXE || key == KEY_CTRL_F6) {
                state.command =
                    command == DLOG_CMD_ZOOM_CENTRE ? DLOG_CMD_ZOOM : DLOG_CMD_EDIT_ZOOM;
                first_zoom_step = true;
            } else if (key == KEY_CTRL_UP && state.cursor_y >= 27) {
                state.cursor_y -= kCentreStep;
            } else if (key == KEY_CTRL_DOWN && state.cursor_y <= 156) {
                state.cursor_y += kCentreStep;
            } else if (key == KEY_CTRL_LEFT && state.cursor_x >= 6) {
                state.cursor_x -= kCentreStep;
            } else if (key == KEY_CTRL_RIGHT && state.cursor_x <= 377) {
                state.cursor_x += kCentreStep;
            } else if (key == KEY_CTRL_EXIT) {
                back_to_normal();
            }
            continue;
        }
        if (command == DLOG_CMD_ZOOM || command == DLOG_CMD_EDIT_ZOOM) {
            if (key == KEY_CTRL_EXE || key == KEY_CTRL_EXIT) {
                back_to_normal();
                if (work->regression_shown)
                    (void)dlog_range_by_points(work->regression_range, 12, setup, state, *work);
                continue;
            }
            if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN || key == KEY_CTRL_LEFT ||
                key == KEY_CTRL_RIGHT) {
                int32_t step_depth = 0;
                if (command == DLOG_CMD_ZOOM) {
                    const int32_t zoom = dlog_zoom_number_read();
                    for (int g = state.first_graph; g <= state.last_graph && g < DLOG_GRAPHS; ++g) {
                        if (g < 0 || setup.graph_hidden[g] == 1 || setup.graph_source[g] == 0)
                            continue;
                        const bool slot_step =
                            first_zoom_step && ((key == KEY_CTRL_LEFT && zoom >= -7) ||
                                                (key == KEY_CTRL_RIGHT && zoom < 8));
                        if (slot_step)
                            (void)dlog_slot8_rescale(setup, work->headers.graph[g], g,
                                                     state.cursor_x, 1);
                        dlog_zoom_step(step_depth, g, key, work->headers, setup, state);
                    }
                    if (key == KEY_CTRL_LEFT && zoom >= -7) (void)dlog_zoom_number_write(zoom - 1);
                    if (key == KEY_CTRL_RIGHT && zoom < 8) (void)dlog_zoom_number_write(zoom + 1);
                    first_zoom_step = false;
                } else {
                    dlog_zoom_step(step_depth, state.current_graph, key, work->headers, setup,
                                   state);
                }
                if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT) state.cursor_x = DLOG_HOME_X;
                if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) state.cursor_y = DLOG_HOME_Y;
                if (step_depth != 0) depth = DLOG_DEPTH_ALL;
            }
            continue;
        }
        if (command == DLOG_CMD_MOVE) {
            const int g = state.current_graph >= 0 && state.current_graph < DLOG_GRAPHS
                              ? state.current_graph
                              : 0;
            int32_t& xo = setup.zoom[DLOG_ZOOM_XOFFSET + g];
            int32_t& yo = setup.zoom[DLOG_ZOOM_YOFFSET + g];
            bool moved = true;
            int32_t centre = 0;
            if (key == KEY_CTRL_F1 && xo > -kShiftLimit) {
                xo -= kMovePage;
            } else if (key == KEY_CTRL_F6 && xo < kShiftLimit) {
                xo += kMovePage;
            } else if (key == KEY_CTRL_UP && yo < kShiftLimit) {
                yo += kMoveStep;
            } else if (key == KEY_CTRL_DOWN && yo > -kShiftLimit) {
                yo -= kMoveStep;
            } else if (key == KEY_CTRL_LEFT && xo > -kShiftLimit) {
                xo -= kMoveStep;
                centre = 228;
            } else if (key == KEY_CTRL_RIGHT && xo < kShiftLimit) {
                xo += kMoveStep;
                centre = 234;
            } else {
                moved = false;
            }
            if (moved) {
                if (centre != 0 &&
                    dlog_slot8_rescale(setup, work->headers.graph[g], g, centre, 0) != 0) {
                    if (leave_or_return()) break;
                }
                depth = DLOG_DEPTH_ALL;
                continue;
            }
            if (key == KEY_CTRL_EXE || key == KEY_CTRL_EXIT) {
                back_to_normal();
                if (work->regression_shown)
                    (void)dlog_range_by_points(work->regression_range, 12, setup, state, *work);
            }
            continue;
        }
        // Normal mode.
        const bool slot8 = slot8_current(state, *work);
        const DlogSampleHeader& h =
            work->headers.graph[state.current_graph >= 0 && state.current_graph < DLOG_GRAPHS
                                    ? state.current_graph
                                    : 0];
        const bool flat_slot8 =
            slot8 &&
            (h.count < 2 || dlog_samples_flat(dlog_graph_item(setup, state.current_graph), h) == 1);
        switch (key) {
            case 1:
            case 2:
            case 3:
            case 7:
            case 132:
                state.time_unit = static_cast<uint32_t>(key);
                state.bar_hidden = 1;
                pending_menu = 0;
                depth = DLOG_DEPTH_SCALES;
                break;
            case 9:
            case 10:
            case 11:
            case 12:
            case 13:
            case 14:
            case 15:
            case 16:
            case 17:
            case 18:
            case 21:
            case 25:
            case 26:
                if (slot8) {
                    if (dlog_analysis_reset(setup, state, *work) != 0) {
                        result = -1;
                        goto leave;
                    }
                } else if (dlog_cursor_to_index(setup, state, h) == 0) {
                    break;
                }
                state.counts[3] = key;
                state.command = DLOG_CMD_REGRESSION;
                if (dlog_count_drawn_graphs(state.first_graph, setup, state.last_graph) == 1) {
                    state.submode = DLOG_SUB_START;
                } else {
                    state.submode = DLOG_SUB_GRAPH;
                    state.start_index = 1;
                }
                state.bar_hidden = 1;
                pending_menu = kMenuReduced;
                depth = DLOG_DEPTH_SCALES;
                break;
            case 31:
                (void)mated_csv_menu();
                break;
            case DLOG_CMD_CSV_ALL:
                if (slot8 ||
                    dlog_count_drawn_graphs(state.first_graph, setup, state.last_graph) == 1) {
                    fkey_set_bar_hidden(0);
                    (void)dlog_csv_save(setup, work->headers, state, 0,
                                        static_cast<int32_t>(h.count));
                    pending_menu = 0;
                    state.bar_hidden = 1;
                    depth = DLOG_DEPTH_SCALES;
                } else {
                    (void)dlog_range_command_start(key, setup, state, *work, request);
                    if (request.menu >= 0) pending_menu = request.menu;
                    depth = DLOG_DEPTH_SCALES;
                }
                break;
            case DLOG_CMD_MOVE:
                if (flat_slot8) break;
                [[fallthrough]];
            case DLOG_CMD_CSV_SELECT:
            case DLOG_CMD_FOURIER:
            case DLOG_CMD_LIST_SELECT:
                if (slot8 && dlog_analysis_reset(setup, state, *work) != 0) {
                    result = -1;
                    goto leave;
                }
                [[fallthrough]];
            case DLOG_CMD_LIST_ALL:
            case DLOG_CMD_EDIT_ZOOM_CENTRE:
            case DLOG_CMD_SPEAKER: {
                if (key == DLOG_CMD_MOVE || key == DLOG_CMD_EDIT_ZOOM_CENTRE) {
                    // EDIT MOVE and EDIT ZOOM act on the current graph at once.
                    state.command = static_cast<uint8_t>(key);
                    state.bar_hidden = 1;
                    pending_menu = 0;
                    depth = DLOG_DEPTH_SCALES;
                    break;
                }
                const int r = dlog_range_command_start(key, setup, state, *work, request);
                if (r == DLOG_LOOP_SUB && request.result == kSoundResult) {
                    result = kSoundResult;
                    goto leave;
                }
                if (r == DLOG_LOOP_BACK) back_to_normal();
                if (request.menu >= 0) pending_menu = request.menu;
                if (request.key != 0) carried = request.key;
                depth = request.depth != 0 ? request.depth : DLOG_DEPTH_SCALES;
                break;
            }
            case DLOG_AUTO:
            case DLOG_AUTO_FULL:
            case DLOG_AUTO_Y:
                if (key != DLOG_AUTO_Y) dlog_scale_reset(setup);
                setup.zoom[DLOG_ZOOM_YSHIFT] = 0;
                dlog_memory_errors(dlog_autoscale(setup, work->headers, key, state));
                if (work->regression_shown)
                    (void)dlog_range_by_points(work->regression_range, 12, setup, state, *work);
                depth = DLOG_DEPTH_ALL;
                break;
            case 95:
                dlog_next_graph(state, KEY_CTRL_DOWN, state.current_graph, setup);
                depth = DLOG_DEPTH_SCALES;
                break;
            case DLOG_CMD_TRACE:
                if (slot8) {
                    if (dlog_analysis_reset(setup, state, *work) != 0) {
                        result = -1;
                        goto leave;
                    }
                }
                if (dlog_cursor_to_index(setup, state, h) == 1) {
                    state.command = DLOG_CMD_TRACE;
                    state.submode = DLOG_SUB_START;
                    state.bar_hidden = 1;
                    pending_menu = kMenuReduced;
                    depth = DLOG_DEPTH_SCALES;
                }
                break;
            case DLOG_CMD_ZOOM:
                if (flat_slot8) break;
                state.command = DLOG_CMD_ZOOM_CENTRE;
                state.cursor_x = DLOG_HOME_X;
                state.cursor_y = DLOG_HOME_Y;
                state.bar_hidden = 1;
                pending_menu = kMenuReduced;
                depth = DLOG_DEPTH_SCALES;
                break;
            case 107:
            case 108:
            case 109:
            case 110:
            case 111:
            case 112:
            case 113:
            case 114:
            case 115: {
                if (key == 107) work->regression_shown = false;
                const int r = dlog_sketch(setup, work->layers, key, work->headers, state);
                if (r == DLOG_SKETCH_QUIT) {
                    result = -1;
                    goto leave;
                }
                pending_menu = 0;
                state.bar_hidden = 1;
                depth = DLOG_DEPTH_SCALES;
                break;
            }
            case 118: {
                const int r = dlog_function_overlay(state, setup, work->headers,
                                                    work->layers[DLOG_LAYER_SKETCH]);
                if (r == -1) {
                    result = -1;
                    goto leave;
                }
                if (r == 0 && gfunc_flag_test(1, GFUNC_SELECT_STAT) != 0) {
                    state.function_graph = 1;
                    (void)graph_vwin_read(state.view);
                }
                work->regression_shown = false;
                pending_menu = 0;
                state.bar_hidden = 1;
                depth = DLOG_DEPTH_SCALES;
                break;
            }
            case 120:
            case 129:
                store_picture(*work, key == 129);
                pending_menu = 0;
                state.bar_hidden = 1;
                break;
            case 121:
            case 130: {
                // The picture goes over the graphs in the sketch layer.
                int done = 0;
                const int r = dlog_picture_recall(done, work->layers[DLOG_LAYER_SKETCH],
                                                  static_cast<int>(key));
                if (r != 0) (void)err_raise(r);
                pending_menu = 0;
                state.bar_hidden = 1;
                depth = DLOG_DEPTH_SCALES;
                break;
            }
            case KEY_CTRL_SHIFT:
                if (state.bar_hidden == 1 || fkey_current_menu() == 4) {
                    pending_menu = 0;
                    state.bar_hidden = 0;
                } else {
                    state.bar_hidden = 1;
                    pending_menu = 0;
                }
                depth = DLOG_DEPTH_ALL;
                break;
            case KEY_CTRL_OPTN:
                if (fkey_current_menu() == 4 || fkey_current_menu() == 19) {
                    state.bar_hidden = 1;
                    pending_menu = 0;
                } else {
                    pending_menu = 4;
                    state.bar_hidden = 0;
                }
                depth = DLOG_DEPTH_ALL;
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN: {
                if (slot8 && h.count < 2) break;
                int32_t& shift = setup.zoom[DLOG_ZOOM_YSHIFT];
                if (key == KEY_CTRL_UP && shift > -kShiftLimit) shift -= kShiftY;
                if (key == KEY_CTRL_DOWN && shift < kShiftLimit) shift += kShiftY;
                if (work->regression_shown)
                    (void)dlog_range_by_points(work->regression_range, 0, setup, state, *work);
                depth = DLOG_DEPTH_ALL;
                break;
            }
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT: {
                if (flat_slot8) break;
                int32_t& shift = setup.zoom[DLOG_ZOOM_XSHIFT];
                const bool left = key == KEY_CTRL_LEFT;
                if (left && shift <= kShiftLimit - 1) shift += kShiftX;
                if (!left && shift >= -(kShiftLimit - 1)) shift -= kShiftX;
                bool failed = false;
                for (int g = 0; g < DLOG_GRAPHS && !failed; ++g) {
                    if (setup.graph_hidden[g] != 1 && dlog_is_slot8(work->headers.graph[g]))
                        failed = dlog_slot8_rescale(setup, work->headers.graph[g], g,
                                                    left ? 243 : 219, 0) != 0;
                }
                if (failed && leave_or_return()) goto leave;
                if (work->regression_shown)
                    (void)dlog_range_by_points(work->regression_range, left ? 12 : -12, setup,
                                               state, *work);
                depth = DLOG_DEPTH_ALL;
                break;
            }
            case KEY_CTRL_EXIT:
                if (state.bar_hidden == 0) {
                    state.bar_hidden = 1;
                    pending_menu = 0;
                } else if (leave_or_return()) {
                    goto leave;
                }
                break;
            case kNextBlockResult:
                if (state.entry == DLOG_ENTRY_SOUND_SAMPLING) {
                    result = kNextBlockResult;
                    goto leave;
                }
                break;
            case KEY_CTRL_EXE:
                if (state.entry == DLOG_ENTRY_SOUND_SAMPLING) {
                    result = kSoundResult;
                    goto leave;
                }
                if (state.entry == DLOG_ENTRY_EXTENDED_SAMPLING && leave_or_return()) goto leave;
                break;
            default:
                break;
        }
    }
leave:
    if (result == -1) {
        state.command = DLOG_CMD_NORMAL;
        state.submode = 0;
    }
    if (dlog_setup_save(setup) == 0 && result == kResultLeft) result = -1;
    fkey_set_bar_hidden(0);
    state.bar_hidden = 0;
    fkey_close_level();
    fkey_restore_family_state(&family);
    fkey_restore_app_menus(0, kMenus - 1, saved);
    key_mask = mask;
    heap_free(work);
    return result;
}

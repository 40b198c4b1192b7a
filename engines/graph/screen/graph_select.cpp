// The graph selection loop and the scan for a graph's defined points.
#include "engines/graph/screen/graph_select.h"

#include <cstring>
#include <utility>

#include "base/busy.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/screen/graph_blink.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/graph/screen/graph_value_entry.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"

namespace {

// The commands that work on two graphs, and the command of the second choice.
constexpr int32_t CMD_SECOND_GRAPH = 345;
// Trace (and trace with the derivative) and the sketch commands, Cls to Plot Change.
constexpr int32_t CMD_FREE_LINE_END = 301;
// Second steps of Circle, Tangent and Normal.
constexpr int32_t CMD_CIRCLE_POINT = 355;
constexpr int32_t CMD_NORMAL_POINT = 357;
// The column whose x the choice over the statistical graphs stores.
constexpr int32_t STAT_MIDDLE_COLUMN = 192;
// Prompt forms of the FORMAT prompt: "Select first graph", "Select second graph".
constexpr int PROMPT_FIRST = 1;
constexpr int PROMPT_SECOND = 2;
// The most T/θ steps a scan walks (a range of many pitches is cut short, not waited for).
constexpr int32_t SCAN_T_STEPS = 20000;

// The planes with the offered graph in its highlight colour.
uint8_t highlight_planes[2 * GRAPH_PLANE_BYTES];

// The entries' line styles, with broken and dotted graphs drawn solid while the choice runs.
class StylesKept {
  public:
    explicit StylesKept(GraphFuncTable& table) : table_(table) {
        for (int n = 0; n < GRAPH_TABLE_ENTRIES; ++n) {
            uint8_t& style = table_.entries[n].style;
            saved_[n] = style;
            if (style == GRAPH_STYLE_END) break;
            if (style == GRAPH_STYLE_BROKEN || style == GRAPH_STYLE_DOT) {
                style = GRAPH_STYLE_NORMAL;
            }
        }
    }
    ~StylesKept() {
        for (int n = 0; n < GRAPH_TABLE_ENTRIES; ++n) {
            table_.entries[n].style = saved_[n];
            if (saved_[n] == GRAPH_STYLE_END) break;
        }
    }
    StylesKept(const StylesKept&) = delete;
    StylesKept& operator=(const StylesKept&) = delete;

  private:
    GraphFuncTable& table_;
    uint8_t saved_[GRAPH_TABLE_ENTRIES] = {};
};

bool split(const GraphContext& ctx) {
    return (ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0;
}

// A point's pixel: 0 inside the view; else its range flags.
uint16_t pixel_of(const GraphContext& ctx, const BcdNumber& x, const BcdNumber& y, int32_t& column,
                  int32_t& row) {
    return graph_x_to_column(x, ctx.view, column, ctx.screen_flags) |
           graph_y_to_row(ctx.view, row, y);
}

// The columns (rows for an X= graph) of the scan of an entry with a domain part: from the
// column of its start to that of its end, a bound outside the view standing for the view's
// edge, the two exchanged when the end lies before the start. Without a domain part first and
// last stay as given.
void domain_span(const GraphContext& ctx, int index, bool columns, int32_t& first, int32_t& last) {
    BcdNumber start{};
    BcdNumber end{};
    if ((ctx.funcs->entries[index].flags & GRAPH_F_DOMAIN) == 0 ||
        graph_func_domain_bound(index, *ctx.funcs, start, 0) != 0 ||
        graph_func_domain_bound(index, *ctx.funcs, end, 1) != 0) {
        return;
    }
    const auto place = [&](const BcdNumber& v, int32_t edge) {
        int32_t at = 0;
        const uint16_t flags = columns ? graph_x_to_column(v, ctx.view, at, ctx.screen_flags)
                                       : graph_y_to_row(ctx.view, at, v);
        return flags == 0 ? at : edge;
    };
    int32_t a = place(start, first);
    int32_t b = place(end, last);
    if (b < a) std::swap(a, b);
    first = a;
    last = b;
}

// The next graph from (index, element) in the direction that qualifies and has a defined point,
// never the one at `skip_index`/`skip_element` (-1: none). 0 found; 1 none; -1 after an
// evaluation error (its box shown).
int next_accepted(GraphContext& ctx, int32_t command, int& index, int& element, bool down,
                  int skip_index, int skip_element) {
    const int start_index = index;
    const int start_element = element;
    for (int tries = 0; tries < GRAPH_MAX_GRAPHS + 1; ++tries) {
        if (!graph_trace_next_qualified(command, ctx, index, element, down)) return 1;
        if (index == skip_index && element == skip_element) {
            if (index == start_index && element == start_element) return 1;
            continue;
        }
        int32_t row = 0;
        int32_t column = 0;
        const int r = graph_func_on_screen(row, column, ctx, index, element, command);
        if (r < 0) return -1;
        if (r == 0) return 0;
        if (index == start_index && element == start_element) return 1;
    }
    return 1;
}

// The graphs whose labels the choice shows: the offered one, after the first of two is chosen
// that one above it.
struct Labelled {
    int offered;
    int first;
};

// Whether a blink tick draws the title again: not for the sketch commands (and the second steps
// of Free Line, Circle, Tangent and Normal) beside the table (graph kinds 2 and 3).
bool title_on_tick(int32_t title, const GraphContext& ctx) {
    const int kind = graph_context_kind(ctx);
    if (kind != GRAPH_KIND_GRAPH_TABLE && kind != GRAPH_KIND_TABLE_GRAPH) return true;
    const bool second_step =
        title == CMD_FREE_LINE_END || (title >= CMD_CIRCLE_POINT && title <= CMD_NORMAL_POINT);
    const bool sketch = title > KEY_CMD_CLS && title <= KEY_CMD_FLINE;
    return !second_step && !sketch;
}

// The screen with the offered graph in its highlight colour (or without it); tick: the swap of a
// blink tick.
void show(GraphContext& ctx, bool highlighted, int32_t title, const Labelled& labels, bool tick) {
    uint8_t* const planes = ctx.plane;
    if (highlighted) ctx.plane = highlight_planes;
    graph_redraw(ctx);
    ctx.plane = planes;
    if (graph_command_allowed(title, ctx) != 0 && (!tick || title_on_tick(title, ctx))) {
        (void)graph_command_title_draw(title);
    }
    if (labels.first >= 0) {
        graph_labels_redraw(ctx, labels.first, labels.offered);
    } else {
        graph_labels_redraw(ctx, labels.offered, -1);
    }
    graph_fkey_bar_refresh();
    graph_display_flush();
}

uint8_t own_colour(const GraphContext& ctx, int index, int element) {
    const GraphFuncEntry& e = ctx.funcs->entries[index];
    return graph_element_count(e) > 1 ? graph_element_colour(e, element) : e.colour;
}

// The highlight copy of the planes for the offered graph; while the second graph is chosen the
// first (first_index not -1) is drawn in the same colour, unless that is its own.
void highlight(GraphContext& ctx, int index, int element, int first_index, int first_element) {
    std::memcpy(highlight_planes, ctx.plane, sizeof highlight_planes);
    const uint8_t colour = graph_select_highlight(own_colour(ctx, index, element));
    uint8_t* const planes = ctx.plane;
    ctx.plane = highlight_planes;
    (void)graph_func_replay(ctx, index, element, colour);
    if (first_index >= 0) {
        uint8_t first = colour;
        if (first == ctx.funcs->entries[first_index].colour) {
            first = first == 6 || first == 1 || first == 0 ? 4 : 6;
        }
        (void)graph_func_replay(ctx, first_index, first_element, first);
    }
    ctx.plane = planes;
}

}  // namespace

void graph_select_blink_swap(GraphBlinkState& state) {
    state.highlighted = !state.highlighted;
    show(*state.ctx, state.highlighted, state.title, Labelled{state.offered, state.first}, true);
}

namespace {

// Waits for a key while the offered graph blinks. Answers the key.
KeyCode wait_blinking(GraphContext& ctx, int32_t title, const Labelled& labels) {
    GraphBlinkState blink{&ctx, true, title, labels.offered, labels.first};
    show(ctx, blink.highlighted, title, labels, false);
    for (;;) {
        // A blink tick is no key press: SHIFT pressed before it stays on, its menu with it.
        const uint8_t state = system_state.shift_state;
        graph_blink_timer_start();
        KeyCode key = 0;
        const int kind = key_wait(&key);
        graph_trace_timer_stop();
        if (kind == 0 && key == GRAPH_BLINK_KEY) {
            if (system_state.shift_state != state) {
                (void)status_set_shift_state(state);
                if (state == KEY_STATE_SHIFT) fkey_open_shift_menu();
            }
            graph_select_blink_swap(blink);
            continue;
        }
        if (kind == 1) continue;  // characters do nothing here
        return key;
    }
}

// Asks for the graph (pair: the first and then the second of two graphs).
// Whether (i, el) lies after (index, element) in the table's order.
bool after(int i, int el, int index, int element) {
    return i > index || (i == index && el > element);
}

int ask(GraphContext& ctx, GraphSelection& result, int32_t command, int32_t title, int index,
        int element, bool pair, bool leaves) {
    // After trace scrolled the view the point records belong to the old one.
    if (ctx.screen_state[GRAPH_STATE_VIEW_CHANGED] != 0) {
        ctx.screen_state[GRAPH_STATE_VIEW_CHANGED] = 0;
        const int code = graph_redraw_funcs_plain(ctx);
        if (code != 0) {
            err_raise(code);
            return GRAPH_NOTHING;
        }
    }
    graph_grppnt_load(*ctx.funcs);
    int first_index = -1;
    int first_element = 0;
    for (;;) {
        // "[up]/[down]:Select graph", or "Select first graph" and "Select second graph".
        const int prompt = !pair ? 0 : first_index < 0 ? PROMPT_FIRST : PROMPT_SECOND;
        (void)graph_status_command_text(ctx, prompt, KEY_CTRL_FORMAT);
        highlight(ctx, index, element, first_index, first_element);
        const KeyCode key = wait_blinking(ctx, title, Labelled{index, first_index});
        graph_redraw(ctx);
        if (graph_func_table_refresh(*ctx.funcs) != 0) return GRAPH_NOTHING;
        // SKETCH opened from the choice ends it: the screen's key loop takes the menu.
        if (graph_menu_id_test()) return GRAPH_NOTHING;
        switch (key) {
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN: {
                const bool down = key == KEY_CTRL_DOWN;
                int i = index;
                int el = element;
                const int r = next_accepted(ctx, command, i, el, down, -1, -1);
                if (r < 0) return GRAPH_EXIT;
                // Entered from the statistical graphs' choice: past the first or the last graph
                // the choice goes back to them.
                const bool wrapped =
                    r > 0 || (down ? !after(i, el, index, element) : !after(index, element, i, el));
                if (leaves && wrapped) {
                    return down ? GRAPH_SELECT_LEFT_BOTTOM : GRAPH_SELECT_LEFT_TOP;
                }
                if (r == 0) {
                    index = i;
                    element = el;
                }
                break;
            }
            case KEY_CTRL_EXE: {
                if (!pair) {
                    result.index1 = index;
                    result.element1 = element;
                    return 0;
                }
                if (first_index >= 0 && (index != first_index || element != first_element)) {
                    result.index1 = first_index;
                    result.element1 = first_element;
                    result.index2 = index;
                    result.element2 = element;
                    return 0;
                }
                if (first_index < 0) {
                    first_index = index;
                    first_element = element;
                    command = CMD_SECOND_GRAPH;
                }
                // The offer moves on to the next graph.
                int i = index;
                int el = element;
                const int r = next_accepted(ctx, command, i, el, true, first_index, first_element);
                if (r < 0) return GRAPH_EXIT;
                if (r == 0) {
                    index = i;
                    element = el;
                }
                break;
            }
            case KEY_CMD_STORE_LIST:
                break;
            default: {
                const int r = graph_cursor_common_key(ctx, key);
                if (r != 0) return r;
                break;
            }
        }
    }
}

int select_loop(GraphContext& ctx, GraphSelection& result, int32_t command, int32_t title,
                int32_t start_key) {
    graph_redraw(ctx);
    int index = 0;
    int element = 0;
    if (graph_trace_prepare(ctx, command, index, element) != 0) return GRAPH_NOTHING;
    // Over the statistical graphs the choice of the functions drawn on them is reached from the
    // graphs' own choice, which calls it with the start key; the trace of those functions
    // (command 369) starts from the stored x, the middle column's.
    if (graph_profile(ctx).functions_over_stat_graphs) {
        graph_column_to_x(ctx.view.ext_xmin, STAT_MIDDLE_COLUMN, ctx.view, ctx.screen_flags);
    }
    const int n = graph_func_table_count(*ctx.funcs);
    // The first graph that qualifies and is defined, from the top of the table: the first that
    // qualifies, or the next one down that has a defined point.
    int32_t row = 0;
    int32_t column = 0;
    int r = graph_func_on_screen(row, column, ctx, index, element, command);
    if (r < 0) return GRAPH_EXIT;
    if (r > 0) r = next_accepted(ctx, command, index, element, true, -1, -1);
    if (r < 0) return GRAPH_EXIT;
    if (r > 0) return GRAPH_NOTHING;
    // Entered from the statistical graphs' choice (the arrow that left them): the offer starts on
    // the last graph for UP, the first for DOWN, and stays even for a single graph, since the
    // arrows past the ends lead back to the statistical graphs.
    const bool leaves = start_key == KEY_CTRL_UP || start_key == KEY_CTRL_DOWN;
    if (start_key == KEY_CTRL_UP) {
        // Entered from below the graphs (the statistical graphs' choice left them upwards):
        // the offer starts one graph up.
        r = next_accepted(ctx, command, index, element, false, -1, -1);
        if (r < 0) return GRAPH_EXIT;
    }
    result.index1 = index;
    result.element1 = element;
    result.index2 = -1;
    result.element2 = 0;
    // The integral between intersections comes as INTSECT (its menu command is the title).
    const bool pair =
        command == KEY_CMD_SOLVE_INTSECT || (command == KEY_CMD_SOLVE_INTEGRAL_MIXED && n > 1);
    if (pair) {
        // The second graph: another one that qualifies; with exactly two the choice is made.
        int second = index;
        int second_element = element;
        r = next_accepted(ctx, command, second, second_element, true, index, element);
        if (r < 0) return GRAPH_EXIT;
        if (r > 0) return GRAPH_NOTHING;
        int third = second;
        int third_element = second_element;
        r = next_accepted(ctx, command, third, third_element, true, -1, -1);
        if (r < 0) return GRAPH_EXIT;
        if (r == 0 && third == index && third_element == element) {
            result.index2 = second;
            result.element2 = second_element;
            return 0;
        }
        return ask(ctx, result, command, title, index, element, true, false);
    }
    // Another one further down? Without one the choice is made.
    int other = index;
    int other_element = element;
    r = next_accepted(ctx, command, other, other_element, true, index, element);
    if (r < 0) return GRAPH_EXIT;
    if (r > 0 && !leaves) return 0;
    return ask(ctx, result, command, title, index, element, false, leaves);
}

}  // namespace

int graph_redraw_funcs_plain(GraphContext& ctx) {
    const uint8_t labels = ctx.mode & GRAPH_MODE_LABEL_MASK;
    const uint32_t no_display = ctx.screen_flags & GRAPH_SCREEN_NO_DISPLAY;
    ctx.mode = static_cast<uint8_t>(ctx.mode & ~GRAPH_MODE_LABEL_MASK);
    ctx.screen_flags |= GRAPH_SCREEN_NO_DISPLAY;
    const int code = graph_draw_all_funcs(ctx);
    ctx.mode = static_cast<uint8_t>(ctx.mode | labels);
    ctx.screen_flags = (ctx.screen_flags & ~GRAPH_SCREEN_NO_DISPLAY) | no_display;
    return code;
}

uint8_t graph_select_highlight(uint8_t colour) {
    return colour == 0 ? 6 : static_cast<uint8_t>((colour ^ 7) & 7);
}

int graph_func_on_screen(int32_t& row, int32_t& column, GraphContext& ctx, int index, int element,
                         int32_t command) {
    const GraphFuncEntry& e = ctx.funcs->entries[index];
    bool defined = false;
    BcdNumber x{};
    BcdNumber y{};
    // A point: true when it lies inside the view (its pixel kept).
    auto inside = [&](const BcdNumber& px, const BcdNumber& py) {
        int32_t c = 0;
        int32_t rw = 0;
        const uint16_t flags = pixel_of(ctx, px, py, c, rw);
        if ((flags & (GRAPH_RANGE_X_NAN | GRAPH_RANGE_Y_NAN)) == 0) defined = true;
        if (flags != 0) return false;
        column = c;
        row = rw;
        return true;
    };
    auto failed = [](int code) {
        err_raise(code);
        return -1;
    };
    // The scan evaluates the graph across the view: the indicator shows and AC/ON stops it.
    busy_draw_first_frame();
    (void)busy_arm_break();
    if ((e.flags & GRAPH_F_TABLE) != 0) {
        for (int32_t k = 1; k <= static_cast<int32_t>(e.aux); ++k) {
            graph_table_point_read(y, index, k, x, ctx);
            if (inside(x, y)) return 0;
        }
    } else if ((e.flags & GRAPH_F_OF_X) != 0) {
        const int32_t last = split(ctx) ? GRAPH_LAST_COLUMN_SPLIT : GRAPH_LAST_COLUMN;
        int32_t from = GRAPH_FIRST_COLUMN;
        int32_t to = last;
        domain_span(ctx, index, true, from, to);
        for (int32_t c = from; c <= to; ++c) {
            graph_column_to_x(x, c, ctx.view, ctx.screen_flags);
            const int code = graph_func_eval_at(x, y, ctx, index, element);
            if (code != 0) return failed(code);
            if (inside(x, y)) return 0;
        }
    } else if ((e.flags & GRAPH_F_OF_Y) != 0) {
        int32_t from = GRAPH_FIRST_ROW;
        int32_t to = GRAPH_LAST_ROW;
        domain_span(ctx, index, false, from, to);
        for (int32_t rw = from; rw <= to; ++rw) {
            graph_row_to_y(y, rw, ctx.view);
            const int code = graph_func_eval_at(y, x, ctx, index, element);
            if (code != 0) return failed(code);
            if (inside(x, y)) return 0;
        }
    } else if ((e.flags & GRAPH_F_OF_T) != 0) {
        BcdNumber pitch = ctx.view.tpitch;
        if (number_is_error(pitch) || gnum_is_zero(pitch)) return command == KEY_CMD_MODIFY ? 0 : 1;
        // The T range of the view, or the domain part from its start to its end.
        BcdNumber t{};
        BcdNumber end{};
        if (graph_func_domain_range(ctx, nullptr, t, end, index) != 0) {
            if (gnum_is_negative(pitch) != gnum_gt(t, end)) pitch = gnum_negate(pitch);
        }
        const bool up = !gnum_is_negative(pitch);
        BcdNumber r{};
        for (int32_t k = 0; k < SCAN_T_STEPS; ++k) {
            if (up ? gnum_gt(t, end) : gnum_lt(t, end)) break;
            const int code = graph_func_eval_t(t, y, ctx, x, r, index, element);
            if (code != 0) return failed(code);
            if (inside(x, y)) return 0;
            t = gnum_clean(gnum_add(t, pitch));
        }
    }
    if (defined || command == KEY_CMD_MODIFY) return 0;
    return 1;
}

int graph_select_loop(GraphContext& ctx, GraphSelection& result, int32_t command,
                      int32_t title_command, int32_t start_key) {
    const StylesKept kept(*ctx.funcs);
    const int r =
        select_loop(ctx, result, command, title_command < 0 ? command : title_command, start_key);
    graph_trace_timer_stop();
    graph_status_app_text(graph_profile(ctx));
    return r;
}

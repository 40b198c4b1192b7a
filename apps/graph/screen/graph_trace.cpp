// Trace on Y= graphs.
#include "apps/graph/screen/graph_trace.h"

#include "apps/graph/engine/graph_coords.h"
#include "apps/graph/engine/graph_display.h"
#include "apps/graph/engine/graph_draw.h"
#include "apps/graph/engine/graph_eval.h"
#include "apps/graph/engine/graph_table.h"
#include "apps/graph/engine/graph_table_prep.h"
#include "apps/graph/graph_app.h"
#include "apps/graph/graph_cursor.h"
#include "apps/graph/graph_numbers.h"
#include "apps/graph/screen/graph_coordval.h"
#include "apps/graph/screen/graph_pictures.h"
#include "apps/graph/screen/graph_readout.h"
#include "apps/graph/screen/graph_screen.h"
#include "apps/graph/screen/graph_texts.h"
#include "apps/graph/store/graph_work.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"

namespace {

constexpr int32_t STEP = 3;
constexpr int32_t CMD_TRACE = 30210;
constexpr int32_t CMD_AC_PATH = 31062;

// The cursor's state, passed by reference through the helpers. Moving sets column and x, or index
// and element; evaluate then derives y, row, row_flags and the readout from them, so it must run
// after each move and before show. index counts from 0, element from 1. The readout holds pointers
// to x and y of this same object, so a copy of a Trace would still point into the original.
struct Trace {
    GraphContext& ctx;
    int32_t command;
    int index = 0;
    int element = 1;
    int32_t column = 0;
    int32_t row = 0;
    uint16_t row_flags = 0;
    BcdNumber x{};
    BcdNumber y{};
    GraphReadout readout{};
};

bool qualifies(const GraphContext& ctx, int index, int32_t command) {
    uint32_t required = 0;
    uint32_t excluded = 0;
    graph_command_point_flags(command, required, excluded);
    const GraphFuncEntry& e = ctx.funcs->entries[index];
    // One of the required bits is enough, but a single excluded bit rejects the graph. With
    // required 0x500, either 0x100 or 0x400 will do.
    if ((e.flags & required) == 0 || (e.flags & excluded) != 0) return false;
    // Trace here walks Y= graphs; other kinds are skipped.
    return (e.flags & GRAPH_F_OF_X) != 0 && (e.flags & GRAPH_F_TABLE) == 0;
}

int count_entries(const GraphContext& ctx) {
    return graph_func_table_count(*ctx.funcs);
}

// The next (down) or previous (up) qualifying graph, element by element in list graphs.
// Answers false when none qualifies.
bool step_graph(Trace& t, bool down) {
    const int n = count_entries(t.ctx);
    // The bound ends the walk when nothing qualifies. The position moves before it is tested, so a
    // lone qualifying graph is found again by wrapping round to it, and after a false answer index
    // and element may have changed.
    for (int tries = 0; tries <= n * GRAPH_MAX_GRAPHS; ++tries) {
        const GraphFuncEntry& e = t.ctx.funcs->entries[t.index];
        const int elements = graph_element_count(e);
        if (down) {
            if (t.element < elements) {
                ++t.element;
            } else {
                t.element = 1;
                t.index = t.index + 1 < n ? t.index + 1 : 0;
            }
        } else {
            if (t.element > 1) {
                --t.element;
            } else {
                t.index = t.index > 0 ? t.index - 1 : n - 1;
                // Going up enters a graph at its last element, so UP visits the elements in
                // exactly the reverse order of DOWN. The count is read after index has changed
                // because it belongs to the new graph.
                t.element = graph_element_count(t.ctx.funcs->entries[t.index]);
            }
        }
        if (qualifies(t.ctx, t.index, t.command)) return true;
    }
    return false;
}

int right_edge(const GraphContext& ctx) {
    return (ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0 ? GRAPH_LAST_COLUMN_SPLIT
                                                        : GRAPH_LAST_COLUMN;
}

// y at the cursor's x and the readout values. 0 or a hard error.
int evaluate(Trace& t) {
    int code = graph_func_eval_at(t.x, t.y, t.ctx, t.index, t.element);
    if (code != 0) return code;
    // Nonzero flags mean that the point has no row in the view. show then leaves the cursor off,
    // and EXE stores nothing.
    t.row_flags = graph_y_to_row(t.ctx.view, t.row, t.y);
    // The low 16 bits carry the inequality bits from which the readout chooses ":" or "=".
    t.readout.type = static_cast<uint16_t>(t.ctx.funcs->entries[t.index].flags & 0xFFFF);
    if (t.readout.deriv != 0) {
        code = graph_deriv_y(t.readout, t.ctx, t.index, t.element);
        if (code != 0) return code;
    }
    return 0;
}

// The cursor goes before the error box appears. The caller receives the same GRAPH_EXIT as for the
// EXIT key.
int error_exit(int code) {
    graph_cursor_hide();
    err_raise(code);
    graph_work_reset();
    return GRAPH_EXIT;
}

void show(Trace& t, GraphReadoutBand& band) {
    graph_redraw(t.ctx);
    (void)graph_status_command_text(0, t.command);
    (void)graph_command_title_draw(t.command);
    // Saved after the redraw and before the readout is drawn, so that restoring the band takes the
    // readout off again.
    graph_band_save(band);
    // This setting decides whether there is a readout at all; whether it includes derivatives
    // depends on readout.deriv, which trace_loop sets from ctx.mode.
    if ((t.ctx.settings & GRAPH_SET_DERIVATIVE) != 0) graph_coord_readout(1, t.readout);
    if (t.row_flags == 0) {
        // t.column counts within the half being traced, so the right half needs the shift to reach
        // its place on the display.
        const int32_t column = (t.ctx.screen_flags & GRAPH_SCREEN_RIGHT_HALF) != 0
                                   ? t.column + GRAPH_SPLIT_SHIFT
                                   : t.column;
        graph_cursor_show(column, t.row);
    }
    // Drawn last, so an open menu's key bar lies over the readout in the band.
    if (fkey_current_menu() != FKEY_STACK_END) fkey_draw_bar();
    graph_display_flush();
}

// The value entry "X:" opened by a typed character; true when an x was accepted. The column
// follows the x, kept inside the area.
bool enter_x(Trace& t, KeyCode first) {
    static constexpr uint8_t kPrompt[] = "X:";
    // Works on a copy, so a cancelled entry or an error value leaves the cursor's x as it was.
    BcdNumber number = t.x;
    KeyCode key = first;
    GraphReadoutBand band{};
    graph_band_save(band);
    const int r = input_number_at_line(kPrompt, &number, 1, &key, 7, 0);
    graph_band_restore(band);
    if (r != INPUT_ACCEPTED || number_is_error(number)) return false;
    t.x = number;
    int32_t column = 0;
    const uint16_t flags = graph_x_to_column(t.x, t.ctx.view, column, t.ctx.screen_flags);
    // Only the column is clamped; t.x keeps the typed value and y is computed there, even outside
    // the view. With flags other than left or right the old column stays. The next LEFT or RIGHT
    // continues from this column and replaces the typed x by the column's own.
    if (flags == GRAPH_RANGE_LEFT) column = GRAPH_FIRST_COLUMN;
    if (flags == GRAPH_RANGE_RIGHT) column = right_edge(t.ctx);
    if (flags == 0 || flags == GRAPH_RANGE_LEFT || flags == GRAPH_RANGE_RIGHT) t.column = column;
    return true;
}

// EXE leaves a coordinate mark, except in the statistics-like applications and on a split
// screen.
bool store_allowed(const Trace& t) {
    if (graph_app_is("@PICTPLT") != 0 || graph_app_is("@SSHEET") != 0 ||
        graph_app_is("@STAT") != 0) {
        return false;
    }
    return (t.ctx.screen_flags & GRAPH_SCREEN_SPLIT) == 0;
}

// The cursor's point into "COORDVAL" with its marker style and label position. 0, or 4 after
// the Memory ERROR box.
int store_point(Trace& t) {
    CoordValEntry entry{};
    entry.x = t.x;
    entry.y = t.y;
    const uint32_t type = t.ctx.funcs->entries[t.index].flags;
    const bool strict = (type & GRAPH_F_INEQUALITY) != 0 && (type & GRAPH_F_OR_EQUAL) == 0;
    // Strict inequalities get the ring, everything else the filled disc.
    entry.marker = strict ? 0 : 1;
    char text[40] = {};
    // Beside a table, or when a coordinate formats as "ERROR", no position is chosen and
    // label_position stays 0 from the initialisation.
    if (graph_context_kind(t.ctx) != GRAPH_KIND_GRAPH_TABLE &&
        graph_point_label_text(t.x, t.y, text)) {
        const int32_t width = text_width(reinterpret_cast<const uint8_t*>(text), 0x300);
        entry.label_position = static_cast<uint8_t>(
            graph_point_label_choose(t.ctx.plane, t.column, t.row, width, t.ctx.screen_flags));
    }
    if (graph_coordval_append(entry) != 0) {
        graph_cursor_hide();
        err_raise(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    return 0;
}

}  // namespace

void graph_command_point_flags(int32_t command, uint32_t& required, uint32_t& excluded) {
    // The default accepts a graph with any of its low 16 flag bits set; commands without a branch
    // below, Trace (30210) among them, keep it. Some branches change only the excluded mask.
    required = 0xFFFF;
    excluded = 0;
    if (command == 345 || (command >= 30240 && command <= 30244)) {
        required = 0x100;
        excluded = 0x800;
    } else if (command == 30245) {
        required = 0x500;
        excluded = 0x800;
    } else if (command == 30246) {
        // Differs from 30245 only in also excluding bit 0x001: flags 0x101 pass there and fail
        // here.
        required = 0x500;
        excluded = 0x801;
    } else if (command == 30223) {
        required = 0x100;
        excluded = 0xE080;
    } else if (command == 30247 || (command >= 30262 && command <= 30264)) {
        required = 0x100;
        excluded = 0xA880;
    } else if (command == 30259) {
        // Reaches above bit 15, so the test needs the full 32-bit flags, not the 16-bit type of
        // the readout.
        required = 0x20703;
        excluded = 0xA880;
    } else if (command == 30101) {
        excluded = 0xA000;
    } else if (command == 30221 || command == 30222) {
        excluded = 0x200;
    }
}

namespace {
int trace_loop(GraphContext& ctx, int32_t command);
}  // namespace

int graph_trace(GraphContext& ctx, int32_t command) {
    // The loop has many exits; wrapping it here clears the prompt set by show on each of them.
    const int r = trace_loop(ctx, command);
    graph_status_app_text();
    return r;
}

namespace {

int trace_loop(GraphContext& ctx, int32_t command) {
    fkey_back_to_level_root();
    if (graph_func_table_refresh(*ctx.funcs) != 0) return GRAPH_NOTHING;
    int prepared = 0;
    if (graph_func_table_prepare(ctx, prepared) != 0) return GRAPH_NOTHING;
    Trace t{ctx, command};
    // Starts on the last element of the last graph, so that the first step down wraps to element 1
    // of graph 0 and tests it like any other. With three graphs index goes from 2 to 0.
    t.index = count_entries(ctx) - 1;
    t.element = graph_element_count(ctx.funcs->entries[t.index < 0 ? 0 : t.index]);
    // An empty table gives index -1, which must be caught before step_graph uses it as a
    // subscript.
    if (t.index < 0 || !step_graph(t, true)) return GRAPH_NOTHING;

    const bool split = (ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0;
    // 192 is half the 384-pixel display width; a split screen starts at half of that.
    t.column = split ? 96 : 192;
    graph_column_to_x(t.x, t.column, ctx.view, ctx.screen_flags);
    t.readout.kind = 1;
    t.readout.deriv = (ctx.mode & GRAPH_MODE_DERIV_COLS) != 0 ? 1 : 0;
    // Pointers, so later changes of x and y reach the readout without being copied.
    t.readout.px = &t.x;
    t.readout.py = &t.y;
    t.readout.command = command;
    int code = evaluate(t);
    if (code != 0) return error_exit(code);

    GraphReadoutBand band{};
    for (;;) {
        show(t, band);
        KeyCode key = 0;
        const int kind = key_wait(&key);
        graph_cursor_hide();
        // The readout is taken off before the key is handled, so the value entry saves a band
        // without it, and a screen or popup opened below does not start over it.
        graph_band_restore(band);
        if (kind == 1) {
            // A typed value: the cursor goes to the entered x.
            if (enter_x(t, key)) {
                code = evaluate(t);
                if (code != 0) return error_exit(code);
            }
            continue;
        }
        switch (key) {
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT: {
                const bool right = key == KEY_CTRL_RIGHT;
                int32_t column = t.column + (right ? STEP : -STEP);
                // A step that would pass the edge stops on it, so the last one may be shorter than
                // 3 columns.
                if (column < GRAPH_FIRST_COLUMN) column = GRAPH_FIRST_COLUMN;
                if (column > right_edge(ctx)) column = right_edge(ctx);
                t.column = column;
                graph_column_to_x(t.x, t.column, ctx.view, ctx.screen_flags);
                code = evaluate(t);
                if (code != 0) return error_exit(code);
                break;
            }
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
                // Column and x stay the same; only y and what follows from it are computed for the
                // new graph.
                if (step_graph(t, key == KEY_CTRL_DOWN)) {
                    code = evaluate(t);
                    if (code != 0) return error_exit(code);
                }
                break;
            case KEY_CTRL_EXIT:
                return GRAPH_EXIT;
            case KEY_CTRL_QUIT:
                return GRAPH_QUIT;
            case KEY_CTRL_AC:
                return CMD_AC_PATH;
            case KEY_CTRL_EXE:
                if (graph_app_is("@PROG") != 0 || graph_app_is("@RUNMAT") != 0) {
                    return GRAPH_EXE_RETURN;
                }
                // The checks run left to right, so a point is stored only while its row is valid.
                // After a successful store the trace goes on; a failed one has already shown its
                // error box and ends it.
                if (store_allowed(t) && t.row_flags == 0 && store_point(t) != 0) {
                    return GRAPH_EXIT;
                }
                break;
            case CMD_TRACE:
                return GRAPH_NOTHING;
            case 30030:
                if (graph_app_is("@PICTPLT") != 0) return key;
                // When the screen reports no change the trace resumes at the same point, and show
                // redraws the graph.
                if (graph_vwindow_screen(ctx) != 0) return GRAPH_CHANGED;
                break;
            case 30037:
                if (graph_app_is("@PICTPLT") != 0) return key;
                if (graph_setup_screen() != 0) return GRAPH_CHANGED;
                break;
            case 30260:
            case 30261:
            case 31085:
                (void)graph_picture_memory_popup(key, ctx);
                break;
            case 31089:
                err_raise(95);
                break;
            case 30039:
                return GRAPH_ERROR_SHOWN;
            default:
                // Keys from 30000 to 30199 without a case above are ignored and the trace goes on.
                // Others end it and go back to the caller as the result, for example 30223.
                if (key < 30000 || key >= 30200) return key;
                break;
        }
    }
}

}  // namespace

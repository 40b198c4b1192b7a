// Drawing all graphs: the pass around the dispatchers, the dispatchers and the labels.
#include "engines/graph/engine/graph_draw.h"

#include <cstdio>
#include <cstring>

#include "base/busy.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_curves.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_points.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/engine/graph_utils.h"
#include "eval/function_text.h"
#include "eval/token_cursor.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "sysui/busy_indicator.h"
#include "sysui/text.h"

namespace {

constexpr uint8_t DRAW_TYPE_PLOT = 1;
constexpr uint8_t INEQ_FILL_INTERSECTION = 0;
constexpr int32_t LABEL_BAND_ROWS = 20;
constexpr int32_t LABEL_COLUMNS = 21;
constexpr int32_t LABEL_COLUMNS_WIDE = 32;
constexpr uint32_t X_ROW_RECORDS = 376;
constexpr int MAX_GRAPHS = GRAPH_MAX_GRAPHS;

// The table flag outranks the variable flags here and in the next two tests, so a table-driven
// entry that also carries GRAPH_F_OF_X is left to the table drawer and not drawn twice.
bool of_x(const GraphFuncEntry& e) {
    return (e.flags & GRAPH_F_OF_X) != 0 && (e.flags & GRAPH_F_TABLE) == 0;
}
bool of_y(const GraphFuncEntry& e) {
    return (e.flags & GRAPH_F_OF_Y) != 0 && (e.flags & GRAPH_F_TABLE) == 0;
}
bool of_t(const GraphFuncEntry& e) {
    return (e.flags & GRAPH_F_OF_T) != 0 && (e.flags & GRAPH_F_TABLE) == 0;
}
bool table_graph(const GraphFuncEntry& e) {
    return (e.flags & GRAPH_F_TABLE) != 0;
}

int entry_count(const GraphContext& ctx) {
    return graph_func_table_count(*ctx.funcs);
}

// Polled by the simultaneous drawers once per sample step, before the graphs of that step are
// advanced. On Break the graphs therefore stop at the same sample.
bool must_stop() {
    graph_display_frame();
    return busy_tick_check_break() != 0;
}

// ---- Simultaneous drawing ----------------------------------------------------------------------

// One graph of a kind drawn together with the others.
struct SimulGraph {
    int n;
    // Counted from 1. An entry with a list or several curves fills one SimulGraph per element,
    // with the same n.
    int element;
    uint8_t colour;
    // For recorded graphs track.list points at the list member of this same struct, so the array
    // must stay in place once simul_begin has filled it.
    GraphCurveTrack track;
    GraphPointList list;
    // This graph's own value of the global graph_style_counter, swapped in and out by simul_step.
    uint32_t style_counter;
};

// The graphs of a kind, element by element; their tracks started and their point blocks taken
// from the store (capacity records per element, or an even share of what is left with shared).
// -1 when there are none; 0; 4 when the store has no room.
int simul_begin(GraphContext& ctx, bool (*kind)(const GraphFuncEntry&), uint32_t capacity,
                bool shared, SimulGraph* graphs, int& count) {
    // Works in two passes: first the graphs are counted, then started. The count has to be known
    // before the store can be shared out evenly.
    count = 0;
    const int entries = entry_count(ctx);
    for (int n = 0; n < entries; ++n) {
        const GraphFuncEntry& e = ctx.funcs->entries[n];
        if (!kind(e)) continue;
        // Elements beyond MAX_GRAPHS are left out, since the callers' array has just that many
        // places.
        for (int k = 1; k <= graph_element_count(e) && count < MAX_GRAPHS; ++k) {
            graphs[count++] = SimulGraph{n, k, graph_element_colour(e, k), {}, {}, 0};
        }
    }
    // A value below 0 keeps the callers' sample loops from running and makes them skip simul_end;
    // they turn it into 0 before returning.
    if (count == 0) return -1;
    // With capacity 103 and four graphs, 412 records are wanted. If only 300 are free, each graph
    // gets 300 / 4 = 75. Without the shared flag the capacity stays as it is and the reservation
    // below may fail instead.
    if (shared && graph_point_free() < capacity * static_cast<uint32_t>(count)) {
        capacity = graph_point_free() / static_cast<uint32_t>(count);
    }
    for (int g = 0; g < count; ++g) {
        SimulGraph& s = graphs[g];
        // Element 1 is passed for later elements too, because their points go into blocks of their
        // own and not behind a break record in a common run. After an early return the graphs not
        // yet started still have a zeroed track, whose recorded flag is false, so simul_end passes
        // over them.
        if (graph_curve_start(ctx, s.n, 1, s.track) != 0) return CALC_ERR_MEMORY;
        if (s.track.recorded) {
            if (graph_point_list_reserve(s.list, capacity) != 0) return CALC_ERR_MEMORY;
            s.track.list = &s.list;
        }
    }
    return 0;
}

// Each block's unused tail becomes break records; each entry's run covers its elements' blocks.
void simul_end(GraphContext& ctx, SimulGraph* graphs, int count) {
    // Must run after the last sample and before the array is freed, as the fill counts of the
    // blocks exist only there. The callers also run it after Break or an error, so that the part
    // already drawn gets a valid run.
    for (int g = 0; g < count; ++g) {
        SimulGraph& s = graphs[g];
        if (!s.track.recorded) continue;
        // The run written below spans whole blocks, so the records behind the last drawn point
        // must read as breaks and not as leftovers of an earlier graph.
        for (uint32_t i = s.list.run.count; i < s.list.capacity; ++i) {
            graph_point_store[s.list.run.first + i].word = GRAPH_POINT_BREAK;
            graph_point_store[s.list.run.first + i].tag = 0;
        }
        GraphPointRun& run = ctx.funcs->entries[s.n].run;
        // Element 1 sets the start of the entry's run and each later element only lengthens it.
        // This relies on the blocks of one entry lying one behind the other, in the order
        // simul_begin reserved them. Two elements with 383 records each give a run of 766 from the
        // first block's start.
        if (s.element == 1) {
            run = GraphPointRun{s.list.run.first, 0};
        }
        run.count += s.list.capacity;
    }
}

// Runs a step of graph g with its own style counter.
template <typename Step>
int simul_step(SimulGraph& g, Step step) {
    // The counter is global, and the graphs take turns at every sample. Without the swap each
    // graph would go on from the counter its neighbour left behind, and its line pattern would
    // depend on how many graphs are drawn.
    graph_style_counter = g.style_counter;
    const int code = step(g);
    g.style_counter = graph_style_counter;
    return code;
}

// The graphs array of a simultaneous drawer, from the heap.
SimulGraph* simul_graphs() {
    // The memory is not cleared: only the first count places, which simul_begin fills, may be
    // read. The caller checks for null and frees the array on every path after that.
    return static_cast<SimulGraph*>(heap_alloc(sizeof(SimulGraph) * MAX_GRAPHS));
}

// ---- Labels ----

// Forms of the recursion graphs: the terms a(n), a(n+1), a(n+2), and a phase plot of two terms.
constexpr uint8_t FORM_TERM_N = 9;
// The three term forms must stay consecutive, because form - FORM_TERM_N is used as the index into
// TERM_SUBSCRIPTS.
constexpr uint8_t FORM_TERM_N1 = 10;
constexpr uint8_t FORM_TERM_N2 = 11;
constexpr uint8_t FORM_PHASE = 14;
// The subscripts n, n+1 and n+2 in the calculator's subscript characters.
constexpr const char* TERM_SUBSCRIPTS[3] = {"\xE5\xDE", "\xE5\xDE\xE5\xDB\xE5\xD1",
                                            "\xE5\xDE\xE5\xDB\xE5\xD2"};

// The sequence letter a, b or c of a 0-based term index (by threes).
uint8_t term_letter(int index) {
    // Adding 3 before the second remainder keeps the result in 0 to 2 for negative indices as
    // well: -1 gives 2 and so 'c', while 4 gives 1 and so 'b'.
    return static_cast<uint8_t>('a' + (index % 3 + 3) % 3);
}

// The subscript of a phase plot's terms by the recursion type: n for an, n+2 for the two-step
// types, else n+1.
int phase_subscript() {
    const uint8_t type = system_state.recursion_type;
    if (type == 0) return 0;
    return type == 3 || type == 4 ? 2 : 1;
}

// There is no length check here or in append_byte. The buffer must already hold a terminated text
// and have room for the addition.
void append_text(uint8_t* out, const char* text) {
    std::strcat(reinterpret_cast<char*>(out), text);
}

void append_byte(uint8_t* out, uint8_t b) {
    const size_t n = std::strlen(reinterpret_cast<char*>(out));
    out[n] = b;
    out[n + 1] = 0;
}

}  // namespace

// ---- Elements ---------------------------------------------------------------------------------

int graph_element_count(const GraphFuncEntry& e) {
    // A list entry whose element count is still 0 falls through to 1, so each entry gets at least
    // one drawing pass.
    if ((e.flags & (GRAPH_F_LIST | GRAPH_F_MULTI)) != 0 && e.element_count > 0) {
        return static_cast<int>(e.element_count);
    }
    return 1;
}

uint8_t graph_element_colour(const GraphFuncEntry& e, int element) {
    if ((e.flags & (GRAPH_F_LIST | GRAPH_F_MULTI)) == 0) return e.colour;
    // The start colour depends on the entry's own colour and number, and the element, from 1,
    // picks the colour from there on.
    return graph_list_colour(graph_list_colour_start(e.colour, e.number), element);
}

int graph_expr_is_number(const uint8_t* text) {
    // A test of the bytes only, not of the syntax: 1+2 passes as well as -5, an empty text counts
    // as a number, and one variable or bracket makes the result 0.
    for (const uint8_t* p = text; *p != 0; ++p) {
        const uint8_t b = *p;
        const bool number = (b >= '0' && b <= '9') || b == TOK_POINT || b == TOK_EXP_MARK ||
                            b == TOK_NEGATE || b == TOK_PLUS || b == TOK_MINUS || b == 0xA9 ||
                            b == 0xB9 || b == TOK_FRAC;
        if (!number) return 0;
    }
    return 1;
}

// Single-graph drawing: both switch words set.
bool single_graph_only(const GraphContext& ctx) {
    return ctx.screen_state[GRAPH_STATE_MODIFY] != 0 &&
           ctx.screen_state[GRAPH_STATE_MODIFY_TRACE] != 0;
}

// The entry a single-graph pass draws: the first marked GRAPH_F_SINGLE; -1 none.
int single_graph_entry(const GraphContext& ctx) {
    const int entries = entry_count(ctx);
    for (int n = 0; n < entries; ++n) {
        if ((ctx.funcs->entries[n].flags & GRAPH_F_SINGLE) != 0) return n;
    }
    return -1;
}

// ---- Dispatchers ------------------------------------------------------------------------------

int graph_draw_sequential(GraphContext& ctx) {
    const int entries = entry_count(ctx);
    // Three cases: -2 draws all entries, 0 or more draws just that entry, and -1 means
    // single-graph drawing with no entry marked, which ends the pass with nothing drawn.
    const int only = single_graph_only(ctx) ? single_graph_entry(ctx) : -2;
    if (only == -1) return 0;
    for (int n = 0; n < entries; ++n) {
        if (only >= 0 && n != only) continue;
        GraphFuncEntry& e = ctx.funcs->entries[n];
        // The label band is composed again before each label, so the name of the preceding graph
        // does not stay underneath. The flush shows the label before its curve starts to grow.
        if (((ctx.mode & GRAPH_MODE_LABEL_MASK) >> GRAPH_MODE_LABEL_SHIFT) == 1) {
            graph_compose_rows(ctx.plane, 0, LABEL_BAND_ROWS);
            graph_draw_labels(n, ctx, 1, 0);
            graph_display_flush();
        }
        int code = 0;
        if (table_graph(e)) {
            code = graph_draw_table_graph(ctx, n, 1, e.colour);
        } else {
            // Drawing an element moves the domain and shading state along. Both are put back
            // before each element, so the second curve of a list starts from the prepared state
            // and not from where the first one ended.
            const uint8_t domain_state = e.domain_state;
            const uint8_t shade_state = e.shade_state;
            for (int k = 1; k <= graph_element_count(e) && code == 0; ++k) {
                e.domain_state = domain_state;
                e.shade_state = shade_state;
                const uint8_t colour = graph_element_colour(e, k);
                // The first matching kind wins, in the order X, T, Y. An entry with none of these
                // flags draws nothing and counts as success.
                if (of_x(e)) {
                    code = graph_draw_func_curve(ctx, n, k, colour);
                } else if (of_t(e)) {
                    code = graph_draw_func_t(ctx, n, k, colour);
                } else if (of_y(e)) {
                    code = graph_draw_func_x(ctx, n, k, colour);
                }
            }
        }
        // An error or Break ends the whole pass, so the later entries stay undrawn and, when
        // measuring, the corners below are not added for this entry.
        if (code != 0) return code;
        if ((ctx.screen_flags & GRAPH_SCREEN_MEASURING) != 0) {
            // The view's corners: the x extent of Y= graphs, the y extent of X= graphs.
            const GraphView corners = ctx.view;
            // The NAN flag names the coordinate to leave out: for Y= graphs only xmin and xmax go
            // into the extents, and the y extent still comes from the samples alone.
            if (of_x(e)) {
                graph_extent_update(corners.xmin, corners.ymin, GRAPH_RANGE_Y_NAN, ctx);
                graph_extent_update(corners.xmax, corners.ymax, GRAPH_RANGE_Y_NAN, ctx);
            }
            if (of_y(e)) {
                graph_extent_update(corners.xmin, corners.ymin, GRAPH_RANGE_X_NAN, ctx);
                graph_extent_update(corners.xmax, corners.ymax, GRAPH_RANGE_X_NAN, ctx);
            }
        }
    }
    return 0;
}

int graph_draw_simul_yfuncs(GraphContext& ctx) {
    SimulGraph* graphs = simul_graphs();
    if (graphs == nullptr) return CALC_ERR_MEMORY;
    int32_t first = 0;
    int32_t last = 0;
    int32_t step = 0;
    // Entry 0 decides the columns and the step for all Y= graphs of the pass, even when it is
    // itself of another kind, since they are sampled at common columns.
    const GraphFuncEntry& lead = ctx.funcs->entries[0];
    graph_y_columns(ctx, lead, first, last, step);
    // Integral shading works column by column, so no column may be skipped. The finer step then
    // applies to the other graphs too.
    if ((lead.flags & GRAPH_F_INTEGRAL) != 0) step = 1;
    // The division rounds up and the first column is added. With columns 1 to 378 and step 3 this
    // is (377 + 2) / 3 + 1 = 127 samples, so each block gets 127 * 3 + 2 = 383 records.
    const uint32_t samples = static_cast<uint32_t>((last - first + step - 1) / step + 1);
    // Each sample may be refined into three columns where the curve crosses the view's edge.
    int count = 0;
    int code = simul_begin(ctx, of_x, samples * 3 + 2, false, graphs, count);
    for (int32_t column = first; code == 0; column += step) {
        if (must_stop()) {
            code = CALC_ERR_BREAK;
            break;
        }
        // The inner loop advances every graph by one sample before the column moves on, which is
        // what makes the curves grow together. The first error ends both loops.
        for (int g = 0; g < count && code == 0; ++g) {
            code = simul_step(graphs[g], [&](SimulGraph& s) {
                return graph_curve_y_sample(ctx, s.n, s.element, column, column == first, step,
                                            s.track, s.colour);
            });
        }
        // Tested after the drawing, so the end of the range is covered even when the step does not
        // hit it: from 1 in steps of 3 towards 378 the last sample is at column 379.
        if (column >= last) break;
    }
    if (code >= 0) simul_end(ctx, graphs, count);
    heap_free(graphs);
    return code < 0 ? 0 : code;
}

int graph_draw_simul_xfuncs(GraphContext& ctx) {
    SimulGraph* graphs = simul_graphs();
    if (graphs == nullptr) return CALC_ERR_MEMORY;
    int count = 0;
    int code = simul_begin(ctx, of_y, X_ROW_RECORDS, false, graphs, count);
    // Runs from the bottom row upward. The row equal to GRAPH_LAST_ROW is passed as the first
    // sample, which has no predecessor to be joined to.
    for (int32_t row = GRAPH_LAST_ROW; code == 0 && row >= GRAPH_FIRST_ROW;
         row -= GRAPH_X_ROW_STEP) {
        if (must_stop()) {
            code = CALC_ERR_BREAK;
            break;
        }
        for (int g = 0; g < count && code == 0; ++g) {
            code = simul_step(graphs[g], [&](SimulGraph& s) {
                return graph_curve_x_sample(ctx, s.n, s.element, row, row == GRAPH_LAST_ROW,
                                            s.track, s.colour);
            });
        }
    }
    if (code >= 0) simul_end(ctx, graphs, count);
    heap_free(graphs);
    return code < 0 ? 0 : code;
}

int graph_draw_simul_table(GraphContext& ctx) {
    SimulGraph* graphs = simul_graphs();
    if (graphs == nullptr) return CALC_ERR_MEMORY;
    // For table-driven entries aux holds the number of data rows. The longest table sets the
    // length of the loop and the size of every block.
    uint32_t most = 0;
    for (int n = 0; n < entry_count(ctx); ++n) {
        const GraphFuncEntry& e = ctx.funcs->entries[n];
        if (table_graph(e) && e.aux > most) most = e.aux;
    }
    int count = 0;
    int code = simul_begin(ctx, table_graph, most + 1, false, graphs, count);
    for (uint32_t i = 1; code == 0 && i <= most; ++i) {
        if (must_stop()) {
            code = CALC_ERR_BREAK;
            break;
        }
        for (int g = 0; g < count && code == 0; ++g) {
            // Shorter tables drop out once their rows are used up: with 5 and 8 rows, only the
            // second graph advances from i = 6 on. The unused records are filled in by simul_end.
            if (i > ctx.funcs->entries[graphs[g].n].aux) continue;
            code = simul_step(graphs[g], [&](SimulGraph& s) {
                return graph_curve_table_point(ctx, s.n, static_cast<int>(i), i == 1, s.track,
                                               s.colour);
            });
        }
    }
    if (code >= 0) simul_end(ctx, graphs, count);
    heap_free(graphs);
    return code < 0 ? 0 : code;
}

int graph_draw_simul_tparam(GraphContext& ctx) {
    bool any = false;
    // Looked up before the range is computed, so that an unusable T/θ range cannot fail a pass
    // that has no such graph.
    for (int n = 0; n < entry_count(ctx) && !any; ++n) any = of_t(ctx.funcs->entries[n]);
    if (!any) return 0;
    GraphTRange range{};
    // With -1 the view's range applies. All graphs are evaluated at the same t, so the domains of
    // single entries do not set the steps here.
    const int ranged = graph_t_range(ctx, -1, range);
    if (ranged != 0) return ranged;
    // The count is cast to unsigned for the capacity below, where a negative value would turn into
    // a huge one.
    if (range.steps < 0) return CALC_ERR_RANGE;
    SimulGraph* graphs = simul_graphs();
    if (graphs == nullptr) return CALC_ERR_MEMORY;
    int count = 0;
    // For 100 steps graph_t_at yields 101 multiples and possibly t1 as well, 102 values in all,
    // and 103 records are asked for. Shared is true here, so a long range with many graphs gets
    // smaller blocks before it runs out of store.
    int code = simul_begin(ctx, of_t, static_cast<uint32_t>(range.steps) + 3, true, graphs, count);
    BcdNumber t{};
    for (int32_t h = 0; code == 0 && graph_t_at(range, h, t); ++h) {
        if (must_stop()) {
            code = CALC_ERR_BREAK;
            break;
        }
        for (int g = 0; g < count && code == 0; ++g) {
            code = simul_step(graphs[g], [&](SimulGraph& s) {
                return graph_curve_t_sample(ctx, s.n, s.element, t, h == 0, s.track, s.colour);
            });
        }
    }
    if (code >= 0) simul_end(ctx, graphs, count);
    heap_free(graphs);
    return code < 0 ? 0 : code;
}

int graph_draw_simul(GraphContext& ctx) {
    // The label bits are cleared while the simultaneous drawers run and set again at the end, also
    // after an error.
    const uint8_t label = ctx.mode & GRAPH_MODE_LABEL_MASK;
    ctx.mode = static_cast<uint8_t>(ctx.mode & ~GRAPH_MODE_LABEL_MASK);
    // A single-graph pass draws with a table that holds only the chosen entry (its texts and
    // numbers stay where its offsets point); the entry, with its point records, goes back after.
    static GraphFuncTable single;
    GraphFuncTable* const table = ctx.funcs;
    const int only = single_graph_only(ctx) ? single_graph_entry(ctx) : -2;
    if (only != -2) {
        single = *table;
        if (only >= 0) single.entries[0] = table->entries[only];
        // The end mark cuts the copy down to one entry, or to none when no entry is marked, and
        // the drawers then find nothing to draw.
        single.entries[only >= 0 ? 1 : 0].style = GRAPH_STYLE_END;
        ctx.funcs = &single;
    }
    // The kinds are drawn one after the other; only graphs of the same kind grow together. The
    // first code other than 0 keeps the remaining kinds from being drawn.
    int code = graph_draw_simul_yfuncs(ctx);
    if (code == 0) code = graph_draw_simul_xfuncs(ctx);
    if (code == 0) code = graph_draw_simul_table(ctx);
    if (code == 0) code = graph_draw_simul_tparam(ctx);
    if (ctx.funcs != table) {
        // Runs after Break and errors too. Without it the run that simul_end wrote would stay in
        // the copy and trace would not find the new points.
        if (only >= 0) table->entries[only] = single.entries[0];
        ctx.funcs = table;
    }
    ctx.mode = static_cast<uint8_t>(ctx.mode | label);
    return code;
}

// ---- Drawing all graphs -----------------------------------------------------------------------

int graph_draw_all_funcs(GraphContext& ctx) {
    if (busy_state.shown_frame == 0) busy_draw_first_frame();
    (void)busy_arm_break();
    int code = graph_func_table_refresh(*ctx.funcs);
    if (code != 0) return code;
    const GraphFuncEntry& lead = ctx.funcs->entries[0];
    // The point store is emptied only when the first entry records its points. A pass that records
    // nothing, or an empty table, leaves the points of the earlier drawing in place.
    if (lead.style != GRAPH_STYLE_END && lead.number >= 0 && graph_trace_records(0, ctx) != 0) {
        graph_point_store_rewind();
    }
    graph_union_layers_clear();
    ctx.ineq_count = 0;
    int graphs = 0;
    // Sets the number of graphs on which the size of the work array depends, so it has to come
    // before the allocation.
    code = graph_func_table_prepare(ctx, graphs);
    if (code != 0) return code;
    auto* work = static_cast<GraphSample*>(
        heap_alloc(sizeof(GraphSample) * (static_cast<size_t>(graphs) + 1)));
    if (work == nullptr) return CALC_ERR_MEMORY;
    std::memset(work, 0, sizeof(GraphSample) * (static_cast<size_t>(graphs) + 1));
    // The drawers use records 0 and 1. With one graph the heap block has exactly these two, but
    // with none it has a single record, so ctx.work then points at this pair on the stack. It is
    // valid only until the function returns.
    GraphSample fallback[2] = {};
    ctx.work = graphs >= 1 ? work : fallback;
    if ((lead.form & GRAPH_FORM_TEMPORARY) == 0) graph_display_flush();

    const int entries = entry_count(ctx);
    if ((ctx.screen_flags & GRAPH_SCREEN_MEASURING) != 0) {
        GraphView& v = ctx.view;
        // The extents start as an error number and not as 0, because a 0 would look like a point
        // that had been drawn.
        v.ext_xmin = v.ext_xmax = v.ext_ymin = v.ext_ymax = gnum_error(CALC_ERR_MATH);
        // Measuring draws without labels and one graph after the other, whatever the simultaneous
        // setting says, as only the extents are wanted.
        const uint8_t label = ctx.mode & GRAPH_MODE_LABEL_MASK;
        ctx.mode = static_cast<uint8_t>(ctx.mode & ~GRAPH_MODE_LABEL_MASK);
        code = graph_draw_sequential(ctx);
        ctx.mode = static_cast<uint8_t>(ctx.mode | label);
    } else {
        uint8_t saved_styles[GRAPH_TABLE_ENTRIES] = {};
        const bool intersection = system_state.ineq_fill == INEQ_FILL_INTERSECTION;
        // Only for the intersection fill: dotted inequalities whose right side is a plain number
        // get a style of their own during the pass. The loop after the drawing turns it back.
        for (int n = 0; n < entries && intersection; ++n) {
            GraphFuncEntry& e = ctx.funcs->entries[n];
            if ((e.flags & GRAPH_F_INEQUALITY) != 0 && e.style == GRAPH_STYLE_DOT &&
                graph_expr_is_number(graph_entry_text(ctx, n)) != 0) {
                e.style = GRAPH_STYLE_DOT_CONSTANT;
            }
        }
        const bool plot_all =
            system_state.draw_type == DRAW_TYPE_PLOT && graph_profile(ctx).plot_type_dots_all;
        for (int n = 0; n < entries && plot_all; ++n) {
            // Saved after the loop above, so a saved style may already be
            // GRAPH_STYLE_DOT_CONSTANT.
            saved_styles[n] = ctx.funcs->entries[n].style;
            ctx.funcs->entries[n].style = GRAPH_STYLE_DOT;
        }
        code = (ctx.settings & GRAPH_SET_SIMUL) != 0 ? graph_draw_simul(ctx)
                                                     : graph_draw_sequential(ctx);
        for (int n = 0; n < entries; ++n) {
            GraphFuncEntry& e = ctx.funcs->entries[n];
            // The order of these two lines matters. A dotted constant inequality was saved as
            // DOT_CONSTANT, so the saved style goes back first and is then turned into DOT; the
            // other way round, the temporary style would remain in the table.
            if (plot_all) e.style = saved_styles[n];
            if (e.style == GRAPH_STYLE_DOT_CONSTANT) e.style = GRAPH_STYLE_DOT;
        }
        // Also reached after Break or an error, so that the saved runs match the points now in the
        // store. A measuring pass leaves the saved runs alone.
        graph_point_runs_save(ctx);
    }
    heap_free(work);
    // The work array belongs to this pass alone; the pointer is cleared so that it does not
    // outlive the block or the fallback pair.
    ctx.work = nullptr;
    // Shows the pixels written since the last frame transfer, which may be less than 16 ms old.
    graph_display_flush();
    return code;
}

void graph_point_runs_save(GraphContext& ctx) {
    const int entries = entry_count(ctx);
    for (int n = 0; n < entries; ++n) {
        const GraphFuncEntry& e = ctx.funcs->entries[n];
        if (e.number < 0 || graph_trace_records(n, ctx) == 0) continue;
        (void)graph_grppnt_write(n, e.run);
    }
}

void graph_grppnt_load(GraphFuncTable& table) {
    const int entries = graph_func_table_count(table);
    for (int n = 0; n < entries && n < GRAPH_POINT_RUN_RECORDS; ++n) {
        GraphPointRun run = graph_grppnt_read(n + 1);
        // The record may come from a memory file: a run is only used inside the store.
        if (run.first > GRAPH_POINT_RECORDS || run.count > GRAPH_POINT_RECORDS - run.first) {
            // The start is tested first, so the subtraction cannot wrap, and no sum is formed that
            // could overflow. A run that fails becomes empty, and the entry then has no points to
            // trace.
            run = GraphPointRun{};
        }
        table.entries[n].run = run;
    }
}

// ---- Labels -----------------------------------------------------------------------------------

int graph_draw_labels(int n, GraphContext& ctx, int line, int wide) {
    const GraphFuncEntry& e = ctx.funcs->entries[n];
    // Native graphs are labelled by the handler in the context, whose result is returned
    // unchanged. Temporary entries do not take this way and get their label below.
    if (ctx.conic != nullptr && ctx.conic->label != nullptr && (e.flags & GRAPH_F_NATIVE) != 0 &&
        (e.form & GRAPH_FORM_TEMPORARY) == 0) {
        return ctx.conic->label(e.number, e.colour, 0, 0);
    }
    const uint8_t form = e.form & ~GRAPH_FORM_TEMPORARY;
    // Zeroed, because the append helpers look for the end of the text. The longest name is a phase
    // plot with two six-byte subscripts: 17 bytes, 18 with the sign after it.
    uint8_t name[32] = {};
    switch (form) {
        case 1:
        case 5:
            append_text(name, "Y");
            break;
        case 2:
        case 6:
            append_text(name, "X");
            break;
        case 3:
        case 7:
            append_text(name, "f");
            break;
        case 4:
        case 8:
            append_text(name, "r");
            break;
        case FORM_TERM_N:
        case FORM_TERM_N1:
        case FORM_TERM_N2:
            // The number counts from 1 and the letters repeat by threes: number 5 gives index 4
            // and so b.
            append_byte(name, term_letter(e.number - 1));
            append_text(name, TERM_SUBSCRIPTS[form - FORM_TERM_N]);
            break;
        case FORM_PHASE: {
            // "{" and the two terms of the phase plot, each with the subscript of the recursion
            // type, then "}".
            const char* subscript = TERM_SUBSCRIPTS[phase_subscript()];
            append_byte(name, '{');
            // One number encodes both terms: number 6 gives index 5, whose quotient 5 / 3 = 1 is b
            // and whose remainder 2 is c, so the name is built from b and c. The formulas further
            // down must be picked in the same way.
            append_byte(name, term_letter((e.number - 1) / 3));
            append_text(name, subscript);
            append_byte(name, ',');
            append_byte(name, term_letter(e.number - 1));
            append_text(name, subscript);
            append_byte(name, '}');
            break;
        }
        case GRAPH_FORM_LABELLED:
            if (e.label != GRAPH_NO_TEXT) {
                graph_draw_func_name_text(ctx.funcs->text + e.label,
                                          reinterpret_cast<const uint8_t*>(""), e.colour, e.colour,
                                          1);
            }
            return 0;
        default:
            return 0;
    }
    // Forms 5 to 8 share the letters of forms 1 to 4 but get no number: form 1 with number 3
    // becomes Y3, form 5 just Y.
    if (form >= 1 && form <= 4) {
        char number[8];
        std::snprintf(number, sizeof number, "%d", e.number);
        append_text(name, number);
    }
    if ((e.flags & GRAPH_F_INEQUALITY) != 0) {
        static constexpr uint8_t relations[4] = {'<', '>', 0x10, 0x12};
        // Bits 4 and 5 of the flags select the relation: 0x10 gives index 1, the sign >. The mask
        // keeps the index within the four entries.
        append_byte(name, relations[(e.flags & 0x30) >> 4]);
    } else {
        append_byte(name, '=');
    }

    uint8_t tokens[GFUNC_TEXT_MAX + 2] = {};
    if (form >= 1 && form <= 4) {
        (void)gfunc_expr_copy(e.number, tokens);
    } else if (form >= FORM_TERM_N && form <= FORM_TERM_N2) {
        (void)recur_formula_copy(term_letter(e.number - 1) - 'a' + 1, tokens);
    } else if (form == FORM_PHASE) {
        // The two formulas joined by ",".
        uint8_t second[GFUNC_TEXT_MAX + 2] = {};
        (void)recur_formula_copy(term_letter((e.number - 1) / 3) - 'a' + 1, tokens);
        (void)recur_formula_copy(term_letter(e.number - 1) - 'a' + 1, second);
        const size_t a = std::strlen(reinterpret_cast<char*>(tokens));
        const size_t b = std::strlen(reinterpret_cast<char*>(second));
        // When both formulas do not fit, only the first is shown. Otherwise b + 1 bytes are copied
        // to include the terminator: with lengths 10 and 7 the comma is at 10, the second formula
        // at 11 to 17 and the end at 18.
        if (a + 1 + b < GFUNC_TEXT_MAX) {
            tokens[a] = ',';
            std::memcpy(tokens + a + 1, second, b + 1);
        }
    } else {
        std::memcpy(tokens, graph_entry_text(ctx, n), GFUNC_TEXT_MAX);
        // Ends the text even when it fills all GFUNC_TEXT_MAX bytes.
        tokens[GFUNC_TEXT_MAX] = 0;
    }
    // Texts typed in natural display are shown in their linear form.
    gfunc_convert_text_mode(tokens);
    // The name and the formula share one line, so the formula gets what the name leaves: after Y3=
    // it has 21 - 3 = 18 columns, or 29 on a wide line.
    const int32_t columns = (wide != 0 ? LABEL_COLUMNS_WIDE : LABEL_COLUMNS) - str_char_count(name);
    uint8_t text[2 * LABEL_COLUMNS_WIDE + 2 * TOKEN_TEXT_BUFFER] = {};
    tok_string_to_text_fit(text, tokens, columns);

    // Lines count from 1 and text rows from 0. Any other line number leaves the text position
    // where the caller put it.
    if (line >= 1 && line <= 8) text_locate(0, line - 1);
    if ((e.form & GRAPH_FORM_TEMPORARY) != 0) {
        graph_draw_func_name_text(name, text, COLOR_BLUE, COLOR_RED, 1);
        return 0;
    }
    const bool full_screen = (ctx.screen_flags & GRAPH_SCREEN_SPLIT) == 0;
    const GraphProfile& profile = graph_profile(ctx);
    const bool printed =
        wide == 0 && ((profile.table_beside_graph && full_screen) || profile.program_screen);
    // In this case name and formula are joined and printed as ordinary text, padded to the full 21
    // columns so that a longer label from before is covered.
    if (printed) {
        uint8_t label[sizeof name + sizeof text] = {};
        append_text(label, reinterpret_cast<const char*>(name));
        append_text(label, reinterpret_cast<const char*>(text));
        text_print_padded(label, LABEL_COLUMNS, e.colour);
    } else {
        graph_draw_func_name_text(name, text, e.colour, e.colour, line == 2 ? 2 : 1);
    }
    return 0;
}

// The 3D graph's render: expressions into vertex grids.
#include "apps/graph3d/model/graph3d_render.h"

#include <cstring>

#include "apps/graph3d/model/graph3d_numbers.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_template.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "apps/graph3d/model/graph3d_text.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "base/busy.h"
#include "base/calc_string.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_prepared.h"
#include "eval/eval_core.h"
#include "eval/token_cursor.h"
#include "number/number_dispatch.h"
#include "storage/graph/graph_numbers.h"
#include "value/value.h"

namespace {

constexpr uint8_t kVarX = 'X';
constexpr uint8_t kVarY = 'Y';
constexpr uint8_t kVarS = 'S';
constexpr uint8_t kVarT = 'T';
constexpr uint8_t kVarZ = 'Z';
constexpr int kMaxGrid = 50;
constexpr uint32_t kOptions =
    EVAL_FLAG_SCALAR | EVAL_FLAG_LIST | EVAL_FLAG_COMPLEX | EVAL_FLAG_TO_DECIMAL;
// "sin T" and "cos T" of the sphere evaluator.
constexpr uint8_t kSinT[] = {0x81, 'T', 0};
constexpr uint8_t kCosT[] = {0x82, 'T', 0};
constexpr uint16_t kUndefined[3] = {VERTEX_X_UNDEFINED, VERTEX_Y_UNDEFINED, VERTEX_Z_UNDEFINED};
constexpr int kAxisMin[3] = {G3D_XMIN, G3D_YMIN, G3D_ZMIN};

// The progress of the render under way, as its caller shows it (none outside a render): opened
// by the first count of 0, closed by the driver.
const Graph3dProgress* current_progress = nullptr;
bool progress_open = false;

struct Progress {
    int32_t done;
    int32_t total;
    bool shown() const { return done >= 0 && total > 0 && current_progress != nullptr; }
    void show(int32_t count) const {
        if (shown()) current_progress->show(total, count);
    }
};

void progress_close() {
    if (progress_open && current_progress != nullptr) current_progress->close();
    progress_open = false;
}

void progress_show(const Progress& p, int32_t count) {
    if (!p.shown()) return;
    if (count == 0) progress_open = true;
    p.show(count);
}

// What one evaluation gave.
enum class Outcome { VALUE, UNDEFINED, STOP };

// How a point without a real value is taken. The surfaces of expressions leave it out; the
// sphere and cylinder evaluators have no undefined points: a Math or Non-Real error stops the
// render with that error, and a complex value is taken by its real part.
enum class Points { LEAVE_OUT, STOP };

// Evaluates the part at text into v: VALUE with a real number, UNDEFINED for a point the graph
// engine leaves out (a complex value included), STOP with *code set.
Outcome evaluate(const uint8_t* text, BcdNumber& v, int* code, Points points = Points::LEAVE_OUT) {
    const uint8_t* cursor = text;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    CalcValue result{};
    if (graph3d_eval_expr(cursor, token, result) == 0) {
        const uint16_t e = value_error_code(result);
        if (graph_eval_code_is_soft(e) && points == Points::LEAVE_OUT) return Outcome::UNDEFINED;
        *code = e;
        return Outcome::STOP;
    }
    const int kind = value_kind(result);
    if (kind == VALUE_KIND_LIST || kind == VALUE_KIND_MATRIX) {
        eval_value_release(result);
        *code = CALC_ERR_INVALID_TYPE;
        return Outcome::STOP;
    }
    if (value_is_complex(result) != 0 && points == Points::LEAVE_OUT) return Outcome::UNDEFINED;
    v = value_real_part(result);
    return Outcome::VALUE;
}

// Flags of a coordinate value v on axis a: outside the V-Window range, or past 16 bits. A
// scaling that fails leaves the point out, or with Points::STOP answers its code in *code.
uint16_t place(const BcdNumber& v, const Graph3dVWindow& w, const Graph3dScales& s, int a,
               int16_t& out, Points points = Points::LEAVE_OUT, int* code = nullptr) {
    uint16_t flags = 0;
    if (gnum_lt(v, w.v[kAxisMin[a]]) || gnum_gt(v, w.v[kAxisMin[a] + 1])) flags |= VERTEX_OUTSIDE;
    const uint16_t e = graph3d_model_coord16(v, s, a, out);
    if (e == CALC_ERR_DOMAIN) {
        flags |= VERTEX_OUTSIDE;
    } else if (e != 0 && points == Points::STOP) {
        *code = e;
    } else if (e != 0) {
        flags |= kUndefined[a];
    }
    return flags;
}

// The one-byte letter Z anywhere in the text: the graph's own variable.
bool holds_z(const uint8_t* text) {
    for (const uint8_t* p = text; *p != 0; p = str_next_char(p)) {
        if (*p == kVarZ) return true;
    }
    return false;
}

void store(uint8_t code, const BcdNumber& v) {
    graph_var_store(code, v);
}

// The three part starts of a parametric text; false when it lacks a separator.
bool parts_of(const uint8_t* text, const uint8_t** parts) {
    uint8_t* split[3] = {};
    if (!graph3d_text_split3(const_cast<uint8_t*>(text), split, false)) return false;
    for (int i = 0; i < 3; ++i) parts[i] = split[i];
    return true;
}

void fill_row_models(const BcdNumber* values, int count, const Graph3dScales& s, int axis,
                     int16_t* out, uint16_t* flags) {
    for (int i = 0; i < count; ++i) {
        flags[i] = graph3d_model_coord16(values[i], s, axis, out[i]) != 0 ? VERTEX_OUTSIDE : 0;
    }
}

// Whether a model point lies in the box of the view state.
bool inside_box(int16_t x, int16_t y) {
    return x >= graph3d_view.x0 && x <= graph3d_view.x1 && y >= graph3d_view.y0 &&
           y <= graph3d_view.y1;
}

// Coordinates first..2 of a parametric vertex from the parts, with the flags each sets. With
// t_bound, T is set to t_bound[a] before coordinates 0 and 1 (the sphere's cos t and sin t).
int eval_coordinates(const uint8_t* const* parts, int first, const Graph3dVWindow& w,
                     const Graph3dScales& s, Graph3dVertex& vx, const BcdNumber* t_bound,
                     Points points = Points::LEAVE_OUT) {
    int16_t* coordinate[3] = {&vx.x, &vx.y, &vx.z};
    for (int a = first; a < 3; ++a) {
        if (t_bound != nullptr && a < 2) store(kVarT, t_bound[a]);
        BcdNumber v{};
        int code = 0;
        const Outcome o = evaluate(parts[a], v, &code, points);
        if (o == Outcome::STOP) return code;
        if (o == Outcome::UNDEFINED) {
            vx.flags |= kUndefined[a];
            continue;
        }
        vx.flags |= place(v, w, s, a, *coordinate[a], points, &code);
        if (code != 0) return code;
    }
    return 0;
}

// What the three S-by-T evaluators share: the parts, the scales, the progress popup and the
// kept S and T; each row stores S, shows the progress and polls the break key.
class SurfaceSweep {
  public:
    SurfaceSweep(const uint8_t* text, const Graph3dVWindow& w, int rows, int columns, int32_t done,
                 int32_t total)
        : rows_(rows), columns_(columns), progress_{done, total}, kept_({kVarS, kVarT}) {
        ok_ = parts_of(text, parts_) ? (holds_z(text) ? CALC_ERR_SYNTAX : 0) : CALC_ERR_MEMORY;
        graph3d_scale_params(w, rows, columns, scales_);
        if (ok_ == 0) progress_show(progress_, done);
    }
    int status() const { return ok_; }
    const uint8_t* const* parts() const { return parts_; }
    const Graph3dScales& scales() const { return scales_; }
    // Row i at S = sv: 0, or the break.
    int row(int i, const BcdNumber& sv) const {
        store(kVarS, sv);
        if (i % 2 == 0) progress_show(progress_, progress_.done + (i + 1) * columns_);
        return busy_poll_break() != 0 ? CALC_ERR_BREAK : 0;
    }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

  private:
    const uint8_t* parts_[3] = {};
    int ok_ = 0;
    int rows_;
    int columns_;
    Progress progress_;
    Graph3dScales scales_{};
    const GraphVariablesKept kept_;
};

// How the graph's template kind is evaluated over its grid.
Graph3dKindEval eval_of(const Graph3dRecord& graph) {
    const Graph3dKindRow* row = graph3d_template_kind(graph.tmpl.kind);
    return row != nullptr ? row->eval : G3D_EVAL_BY_TYPE;
}

}  // namespace

int graph3d_eval_expr(const uint8_t*& cursor, uint8_t* token, CalcValue& result) {
    result = CalcValue{};
    const int ok = graph_prepared_eval(token, cursor, result, kOptions);
    if (ok == 0) return 0;
    const uint16_t stop = tok_code(token);
    if (stop != TOK_END && stop != G3D_SEPARATOR && stop != TOK_COMMA) {
        if (value_kind(result) == VALUE_KIND_LIST) eval_value_release(result);
        result = CalcValue{};
        value_set_error(result, CALC_ERR_SYNTAX);
        return 0;
    }
    return 1;
}

void graph3d_grid_size(const Graph3dRecord& graph, int* rows, int* columns) {
    if (graph.type == G3D_TYPE_PARAM) {
        *rows = graph3d_view.s_grid;
        *columns = graph3d_view.t_grid;
    } else {
        *rows = graph3d_view.x_grid;
        *columns = graph3d_view.y_grid;
    }
}

int graph3d_working_vwin(const Graph3dVWindow& stored, const Graph3dRecord& graph,
                         Graph3dVWindow& out) {
    graph3d_vwin_angle_units(stored, out, 0, system_state.angle_unit);
    if (const int e = graph3d_vwin_check(stored); e != 0) return e;
    // The graphs of a surface's own evaluation, and those of the types with S and T, sweep the
    // record's ranges.
    const bool ranges = eval_of(graph) != G3D_EVAL_BY_TYPE ||
                        (graph.type != G3D_TYPE_TEMPLATE_0 && graph.type != G3D_TYPE_Z);
    if (!ranges) return 0;
    Graph3dTemplate tmpl = graph.tmpl;
    return graph3d_template_draw_ranges(out, tmpl);
}

int graph3d_eval_function(const uint8_t* text, const Graph3dVWindow& w, Graph3dVertex* buffer,
                          int32_t done, int32_t total) {
    if (holds_z(text)) return CALC_ERR_SYNTAX;
    const int rows = graph3d_view.x_grid;
    const int columns = graph3d_view.y_grid;
    Graph3dScales s{};
    graph3d_scale_xyz(w, rows, columns, s);
    const Progress progress{done, total};
    progress_show(progress, done);
    const GraphVariablesKept kept({kVarX, kVarY});
    // Y and its model coordinate are the same on every row: worked out once.
    BcdNumber ys[kMaxGrid];
    int16_t y_model[kMaxGrid];
    uint16_t y_flags[kMaxGrid];
    BcdNumber y = s.start[1];
    for (int j = 0; j < columns; ++j, y = gnum_add(y, s.step[1])) ys[j] = y;
    fill_row_models(ys, columns, s, 1, y_model, y_flags);
    BcdNumber x = s.start[0];
    for (int i = 0; i < rows; ++i, x = gnum_add(x, s.step[0])) {
        store(kVarX, x);
        if (i % 2 == 0) progress_show(progress, done + (i + 1) * columns);
        if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
        int16_t x_model = 0;
        const uint16_t x_flag = graph3d_model_coord16(x, s, 0, x_model) != 0 ? VERTEX_OUTSIDE : 0;
        for (int j = 0; j < columns; ++j) {
            Graph3dVertex& vx = buffer[i * columns + j];
            vx = Graph3dVertex{x_model, y_model[j], 0,
                               0,       0,          static_cast<uint16_t>(x_flag | y_flags[j])};
            store(kVarY, ys[j]);
            BcdNumber z{};
            int code = 0;
            const Outcome o = evaluate(text, z, &code);
            if (o == Outcome::STOP) return code;
            if (o == Outcome::UNDEFINED) {
                vx.flags |= VERTEX_Z_UNDEFINED;
                continue;
            }
            vx.flags |= place(z, w, s, 2, vx.z);
        }
    }
    graph3d_box_corners(w);
    return 0;
}

int graph3d_eval_surface(const uint8_t* text, Graph3dVertex* buffer, const Graph3dVWindow& w,
                         int rows, int columns, int32_t done, int32_t total) {
    const SurfaceSweep sweep(text, w, rows, columns, done, total);
    if (sweep.status() != 0) return sweep.status();
    const Graph3dScales& s = sweep.scales();
    BcdNumber sv = s.start[0];
    for (int i = 0; i < rows; ++i, sv = gnum_add(sv, s.step[0])) {
        if (const int e = sweep.row(i, sv); e != 0) return e;
        BcdNumber tv = s.start[1];
        for (int j = 0; j < columns; ++j, tv = gnum_add(tv, s.step[1])) {
            Graph3dVertex& vx = buffer[i * columns + j];
            vx = Graph3dVertex{};
            store(kVarT, tv);
            if (const int e = eval_coordinates(sweep.parts(), 0, w, s, vx, nullptr); e != 0)
                return e;
        }
    }
    graph3d_box_corners(w);
    return 0;
}

int graph3d_eval_trig_surface(const uint8_t* text, const Graph3dVWindow& w, Graph3dVertex* buffer,
                              int32_t done, int32_t total) {
    const int rows = graph3d_view.x_grid;
    const int columns = graph3d_view.y_grid;
    const SurfaceSweep sweep(text, w, rows, columns, done, total);
    if (sweep.status() != 0) return sweep.status();
    const Graph3dScales& s = sweep.scales();
    // Cosine and sine of every T of the sweep, once: {cos, sin} per column.
    BcdNumber bound[kMaxGrid][2];
    BcdNumber tv = s.start[1];
    for (int j = 0; j < columns; ++j, tv = gnum_add(tv, s.step[1])) {
        store(kVarT, tv);
        int code = 0;
        if (evaluate(kCosT, bound[j][0], &code, Points::STOP) == Outcome::STOP) return code;
        if (evaluate(kSinT, bound[j][1], &code, Points::STOP) == Outcome::STOP) return code;
    }
    BcdNumber sv = s.start[0];
    for (int i = 0; i < rows; ++i, sv = gnum_add(sv, s.step[0])) {
        if (const int e = sweep.row(i, sv); e != 0) return e;
        for (int j = 0; j < columns; ++j) {
            Graph3dVertex& vx = buffer[i * columns + j];
            vx = Graph3dVertex{};
            if (const int e = eval_coordinates(sweep.parts(), 0, w, s, vx, bound[j], Points::STOP);
                e != 0)
                return e;
        }
    }
    graph3d_box_corners(w);
    return 0;
}

int graph3d_eval_prism_surface(const uint8_t* text, const Graph3dVWindow& w, Graph3dVertex* buffer,
                               int32_t done, int32_t total) {
    const int rows = graph3d_view.x_grid;
    const int columns = graph3d_view.y_grid;
    const SurfaceSweep sweep(text, w, rows, columns, done, total);
    if (sweep.status() != 0) return sweep.status();
    const Graph3dScales& s = sweep.scales();
    graph3d_box_corners(w);
    BcdNumber sv = s.start[0];
    for (int i = 0; i < rows; ++i, sv = gnum_add(sv, s.step[0])) {
        if (const int e = sweep.row(i, sv); e != 0) return e;
        BcdNumber tv = s.start[1];
        for (int j = 0; j < columns; ++j, tv = gnum_add(tv, s.step[1])) {
            Graph3dVertex& vx = buffer[i * columns + j];
            vx = Graph3dVertex{};
            store(kVarT, tv);
            if (i > 0) {
                // The walls stand upright: X and Y of the row above.
                const Graph3dVertex& above = buffer[(i - 1) * columns + j];
                vx.x = above.x;
                vx.y = above.y;
                if (!inside_box(vx.x, vx.y)) vx.flags |= VERTEX_OUTSIDE;
            }
            if (const int e = eval_coordinates(sweep.parts(), i == 0 ? 0 : 2, w, s, vx, nullptr,
                                               Points::STOP);
                e != 0)
                return e;
        }
    }
    return 0;
}

namespace {

int render(Graph3dVWindow& vwin, const Graph3dRecord* graphs) {
    if (graph3d_vwin_load(vwin) == 0) return CALC_ERR_MEMORY;
    if (const int e = graph3d_vwin_check(vwin); e != 0) return e;
    uint16_t ignored = 0;
    graph3d_view.x_grid = graph3d_num_to_i16(&ignored, vwin.v[G3D_XGRID]);
    graph3d_view.y_grid = graph3d_num_to_i16(&ignored, vwin.v[G3D_YGRID]);
    graph3d_view.s_grid = graph3d_num_to_i16(&ignored, vwin.v[G3D_SGRID]);
    graph3d_view.t_grid = graph3d_num_to_i16(&ignored, vwin.v[G3D_TGRID]);
    number_unop(vwin.v[G3D_THETA], NUMOP_ROUND_INT, vwin.v[G3D_THETA]);
    number_unop(vwin.v[G3D_PHI], NUMOP_ROUND_INT, vwin.v[G3D_PHI]);
    graph3d_view.theta = graph3d_num_to_i32(&ignored, vwin.v[G3D_THETA]);
    graph3d_view.phi = graph3d_num_to_i32(&ignored, vwin.v[G3D_PHI]);

    auto drawn = [](const Graph3dRecord& g) {
        return g.loaded != 0 && g.number != 0 && g.selected != 0 && g.expression != nullptr;
    };
    int32_t total = 0;
    for (int n = 0; n < G3D_GRAPHS; ++n) {
        if (!drawn(graphs[n])) continue;
        int rows = 0, columns = 0;
        graph3d_grid_size(graphs[n], &rows, &columns);
        total += rows * columns;
    }
    auto fail = [](int code) {
        progress_close();
        graph3d_render_discard();
        return code;
    };
    int32_t done = 0;
    for (int n = 0; n < G3D_GRAPHS; ++n) {
        const Graph3dRecord& g = graphs[n];
        Graph3dVWindow work{};
        if (const int e = graph3d_working_vwin(vwin, g, work); e != 0 && drawn(g)) return fail(e);
        Graph3dVertex*& buffer = graph3d_view.buffers[n];
        graph3d_block_free(&buffer);
        if (!drawn(g)) continue;
        int rows = 0, columns = 0;
        graph3d_grid_size(g, &rows, &columns);
        buffer = static_cast<Graph3dVertex*>(
            heap_alloc(static_cast<size_t>(rows) * columns * sizeof(Graph3dVertex)));
        if (buffer == nullptr) return fail(CALC_ERR_MEMORY);
        // The expression refers into main memory, which the evaluation may move (the variables
        // are stored into it): the text is worked on from a copy.
        uint8_t text[G3D_EXPR_MAX + 1] = {};
        const uint8_t* expression = graph3d_expr_data(g.number);
        if (expression == nullptr) expression = g.expression;
        std::strncpy(reinterpret_cast<char*>(text), reinterpret_cast<const char*>(expression),
                     G3D_EXPR_MAX);
        int e = 0;
        {
            const SetupOverride exact_off(&SystemState::exact_results, 0);
            const Graph3dKindEval eval = eval_of(g);
            if (eval == G3D_EVAL_TRIG) {
                e = graph3d_eval_trig_surface(text, work, buffer, done, total);
            } else if (eval == G3D_EVAL_PRISM) {
                e = graph3d_eval_prism_surface(text, work, buffer, done, total);
            } else if (g.type == G3D_TYPE_TEMPLATE_0 || g.type == G3D_TYPE_Z) {
                e = graph3d_eval_function(text, work, buffer, done, total);
            } else {
                e = graph3d_eval_surface(text, buffer, work, rows, columns, done, total);
            }
        }
        graph3d_view.zoom = G3D_ZOOM_DEFAULT;
        done += rows * columns;
        if (e != 0) return fail(e);
    }
    if (total > 0) progress_show(Progress{done, total}, total);
    progress_close();
    return 0;
}

}  // namespace

int graph3d_render(Graph3dVWindow& vwin, const Graph3dRecord* graphs,
                   const Graph3dProgress* progress) {
    current_progress = progress;
    progress_open = false;
    const int e = render(vwin, graphs);
    current_progress = nullptr;
    return e;
}

int graph3d_eval_one_graph(const Graph3dVWindow& vwin, const Graph3dRecord& graph) {
    Graph3dVWindow work = vwin;
    // A template graph without a template is G-Solve's section plane: its S and T sweep lengths
    // of the box, given as they are (converting them as angles would shrink the plane).
    const bool lengths = graph.type == G3D_TYPE_TEMPLATE && graph.tmpl.kind == TEMPLATE_NONE;
    if (const int e = lengths ? graph3d_vwin_check(vwin) : graph3d_working_vwin(vwin, graph, work);
        e != 0)
        return e;
    uint16_t ignored = 0;
    graph3d_view.x_grid = graph3d_num_to_i16(&ignored, work.v[G3D_XGRID]);
    graph3d_view.y_grid = graph3d_num_to_i16(&ignored, work.v[G3D_YGRID]);
    graph3d_view.s_grid = graph3d_num_to_i16(&ignored, work.v[G3D_SGRID]);
    graph3d_view.t_grid = graph3d_num_to_i16(&ignored, work.v[G3D_TGRID]);
    int rows = 0, columns = 0;
    graph3d_grid_size(graph, &rows, &columns);
    graph3d_block_free(&graph3d_view.gsolve);
    graph3d_view.gsolve = static_cast<Graph3dVertex*>(
        heap_alloc(static_cast<size_t>(rows) * columns * sizeof(Graph3dVertex)));
    if (graph3d_view.gsolve == nullptr || graph.expression == nullptr) {
        graph3d_block_free(&graph3d_view.gsolve);
        return CALC_ERR_MEMORY;
    }
    uint8_t text[G3D_EXPR_MAX + 1] = {};
    std::strncpy(reinterpret_cast<char*>(text), reinterpret_cast<const char*>(graph.expression),
                 G3D_EXPR_MAX);
    int e = 0;
    {
        const SetupOverride exact_off(&SystemState::exact_results, 0);
        if (graph.type == G3D_TYPE_TEMPLATE_0 || graph.type == G3D_TYPE_Z) {
            e = graph3d_eval_function(text, work, graph3d_view.gsolve, -1, 0);
        } else {
            e = graph3d_eval_surface(text, graph3d_view.gsolve, work, rows, columns, -1, 0);
        }
    }
    if (e != 0) graph3d_block_free(&graph3d_view.gsolve);
    return e;
}

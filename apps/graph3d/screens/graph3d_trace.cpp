// Trace over the grid of a drawn graph.
#include "apps/graph3d/screens/graph3d_trace.h"

#include <array>
#include <cstring>

#include "apps/graph3d/model/graph3d_messages.h"
#include "apps/graph3d/model/graph3d_numbers.h"
#include "apps/graph3d/model/graph3d_points.h"
#include "apps/graph3d/model/graph3d_raster.h"
#include "apps/graph3d/model/graph3d_render.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_template.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "apps/graph3d/model/graph3d_text.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "apps/graph3d/screens/graph3d_list.h"
#include "apps/graph3d/screens/graph3d_mode_keys.h"
#include "apps/graph3d/screens/graph3d_view.h"
#include "apps/graph3d/screens/graph3d_zcal.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_readout.h"
#include "eval/format_cells.h"
#include "number/number_dispatch.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

constexpr int kTraceMenu = G3D_VIEW_MENU_NEXT_BACK;
constexpr int kOptnMenu = G3D_VIEW_MENU_OPTN;
constexpr uint32_t kStyle = 0x8011;
constexpr int kReadoutWidth = 16;
constexpr int kLabelWidth = 32;
constexpr int32_t kNameX = 24;
constexpr int32_t kLineStep = 18;
constexpr int32_t kCmdNext = G3D_CMD_NEXT, kCmdBack = G3D_CMD_BACK;

const uint8_t* u8(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// A graph must pass all the tests: a number, selected equal to 1, an expression and a type that
// can be traced. The kind is written only on success, so the searches below leave the caller's
// kind alone when they find nothing.
bool traceable(const Graph3dRecord& r, int* kind) {
    const int k = graph3d_trace_kind_of_type(r.type);
    if (r.number == 0 || r.selected != 1 || r.expression == nullptr || k < 0) return false;
    *kind = k;
    return true;
}

// One read-out line: label, the value (or ERROR), padded to 16 characters.
void readout(const char* label, const BcdNumber& v, int32_t y) {
    std::array<char, 64> line{};
    std::strcpy(line.data(), label);
    const size_t at = std::strlen(line.data());
    // An error value is shown as the word ERROR only when its second byte is also nonzero; any
    // other value goes through the formatter.
    if (number_is_error(v) && v.bytes[1] != 0) {
        std::strcpy(line.data() + at, "ERROR");
    } else {
        CalcValue value{};
        // The number fills the start of a cleared CalcValue, because the formatter takes the wider
        // type.
        std::memcpy(value.bytes, v.bytes, sizeof v.bytes);
        std::array<char, 32> text{};
        fmt_value_cell6(value, text);
        const uint8_t* start = u8(text.data());
        while (*start == ' ') ++start;
        std::strcpy(line.data() + at, reinterpret_cast<const char*>(start));
    }
    // Padding gives short and long values the same white strip over the picture.
    graph_pad_text(kReadoutWidth, reinterpret_cast<uint8_t*>(line.data()));
    (void)text_draw_font(0, 0, y, u8(line.data()), COLOR_BLACK, COLOR_WHITE, 0, 0, kStyle, nullptr);
}

// r and θ of (X, Y) in the current angle unit, each step cleaned.
void polar(const BcdNumber& x, const BcdNumber& y, BcdNumber& r, BcdNumber& theta) {
    // The radius is the root of x² + y². Products, sum and results are each cleaned before the
    // next step uses them.
    const BcdNumber sum =
        gnum_clean(gnum_add(gnum_clean(gnum_mul(x, x)), gnum_clean(gnum_mul(y, y))));
    number_unop(r, NUMOP_SQRT, sum);
    r = gnum_clean(r);
    // The output stands between the two inputs here: y, then the result, then x.
    number_atan2_stored(y, theta, x, system_state.angle_unit);
    theta = gnum_clean(theta);
}

constexpr char kR[] = "\xCD=";
constexpr char kTheta[] = "\xE6\x47=";

// The expression line "label" + the display text of the tokens, 32 characters in all.
void expression_line(const char* label, const uint8_t* tokens, int32_t x, int32_t y, int colour) {
    // The label counts toward the 32 characters: "1:Z=" takes 4 and leaves 28 for the expression.
    // The buffer is larger than 32 bytes because one character can take two bytes, as the first
    // one of kTheta does.
    uint8_t line[2 * kLabelWidth + 8] = {};
    std::strcpy(reinterpret_cast<char*>(line), label);
    const int32_t used = static_cast<int32_t>(std::strlen(label));
    tok_string_to_text(line + used, tokens, kLabelWidth - used);
    graph_pad_text(kLabelWidth, line);
    (void)text_draw_font(0, x, y, line, colour, COLOR_WHITE, 0, 0, kStyle, nullptr);
}

void number_label(int number, int colour) {
    // The number becomes a single digit, so it must lie in 0..9; graph numbers do.
    char text[4] = {static_cast<char>('0' + number), ':', 0, 0};
    (void)text_draw_font(0, 0, 0, u8(text), colour, COLOR_WHITE, 0, 0, kStyle, nullptr);
}

void message_at(Graph3dMessageId n, int32_t x, int32_t y, int colour) {
    MessageText record{};
    graph3d_msg_text(&record, n);
    // The code page belongs to the message record and must be selected before the text is drawn,
    // then set back to 0.
    msg_select_codepage(record.code_page);
    (void)text_draw_msg_record_font(kStyle, y, &record, x, colour);
    msg_select_codepage(0);
}

// Two lines: the number and the name of the rotation on top, the expression below. It reads the
// expression with graph3d_expr_read_entered, unlike the other labels, which use graph3d_expr_read.
void rotation_label(int number, Graph3dMessageId name, const Graph3dRecord& record, int colour) {
    number_label(number, colour);
    message_at(name, kNameX, 0, colour);
    uint8_t entered[G3D_EXPR_MAX + 1] = {};
    graph3d_expr_read_entered(entered, record.number);
    expression_line("Y=", entered, kNameX, kLineStep, colour);
}

// The state of a running trace.
struct Trace {
    const Graph3dVWindow& screen_vwin;
    Graph3dRecord* graphs;
    uint8_t* picture;
    int graph = 0;
    // Kind 0 evaluates text at X and Y; kind 1 evaluates the three parts at S and T.
    int kind = 0;
    int colour = 0;
    uint8_t text[G3D_TEXT_ROOM + 4] = {};
    // Set for kind 1 only. Loading a graph of kind 0 leaves the old pointers here, and compute
    // does not read them for that kind.
    uint8_t* parts[3] = {};
    // A working V-Window derived from screen_vwin with the angle unit applied; for kind 1 it also
    // receives the S and T ranges of the template.
    Graph3dVWindow work{};
    // The grid vertices of the last drawing, row after row: cell (i, j) is at i * columns + j.
    // Null when there is no buffer, and then no cursor is shown.
    const Graph3dVertex* vertices = nullptr;
    int rows = 0, columns = 0;
    // Low limit and step of both grid directions. u is X or S and goes with i and rows; v is Y or
    // T and goes with j and columns.
    BcdNumber u_low{}, v_low{}, u_step{}, v_step{};
    int i = 0, j = 0;
    Graph3dPoint point{};
    // Set while the point shown came from Z-Cal and so need not lie on the grid.
    bool zcal_shown = false;
    bool optn = false;
    // Set when point no longer matches i and j and must be evaluated before the next display.
    bool due = false;
    int32_t result = KEY_CTRL_EXIT;
};

// Graph numbers count from 1, the array from 0.
const Graph3dRecord& record_of(const Trace& t) {
    return t.graphs[t.graph - 1];
}

// The graph's text, grid and ranges: 0, -1 when its text cannot be prepared, 1 when its ranges
// step failed.
int prepare(Trace& t) {
    // The loader requires a place for the frame colour; trace itself uses only the text colour.
    int frame = 0;
    if (graph3d_trace_load_graph(t.graph, t.kind, t.graphs, t.text, &t.parts[0], &t.parts[1],
                                 &t.parts[2], &frame, &t.colour) != 0)
        return -1;
    const Graph3dRecord& r = record_of(t);
    t.vertices = graph3d_view.buffers[t.graph - 1];
    graph3d_grid_size(r, &t.rows, &t.columns);
    graph3d_vwin_angle_units(t.screen_vwin, t.work, 0, system_state.angle_unit);
    BcdNumber u_high{}, v_high{};
    if (t.kind == 1) {
        // The ranges step gets a copy of the template, so the stored record stays as it was.
        Graph3dTemplate tmpl = r.tmpl;
        if (graph3d_template_draw_ranges(t.work, tmpl) != 0) return 1;
        // The smaller limit is the low one, whichever order they were entered in.
        const bool s_down = gnum_lt(t.work.v[G3D_SMAX], t.work.v[G3D_SMIN]);
        const bool t_down = gnum_lt(t.work.v[G3D_TMAX], t.work.v[G3D_TMIN]);
        t.u_low = t.work.v[s_down ? G3D_SMAX : G3D_SMIN];
        u_high = t.work.v[s_down ? G3D_SMIN : G3D_SMAX];
        t.v_low = t.work.v[t_down ? G3D_TMAX : G3D_TMIN];
        v_high = t.work.v[t_down ? G3D_TMIN : G3D_TMAX];
    } else {
        // X and Y limits are taken as they stand. If Xmin is the greater one, the step comes out
        // negative and the walk still runs from Xmin to Xmax.
        t.u_low = t.screen_vwin.v[G3D_XMIN];
        u_high = t.screen_vwin.v[G3D_XMAX];
        t.v_low = t.screen_vwin.v[G3D_YMIN];
        v_high = t.screen_vwin.v[G3D_YMAX];
    }
    // Both limits are grid points, so n points make n - 1 steps, and each direction needs at least
    // two points. For example, 5 rows over -2..2 give a step of 1, and the starting row 5 / 2 = 2
    // lies at 0.
    t.u_step = gnum_div(gnum_sub(u_high, t.u_low), gnum_int(t.rows - 1));
    t.v_step = gnum_div(gnum_sub(v_high, t.v_low), gnum_int(t.columns - 1));
    t.i = t.rows / 2;
    t.j = t.columns / 2;
    t.zcal_shown = false;
    // The caller need not evaluate anything: the flag makes the main loop compute the starting
    // point before it draws.
    t.due = true;
    return 0;
}

// The point of grid cell (i, j): false after an evaluation error (its box shown).
bool compute(Trace& t) {
    (void)busy_arm_break();
    // The coordinate is worked out from the index each time and not by adding a step to the last
    // value, so rounding errors do not build up along the walk.
    const BcdNumber u =
        gnum_clean(gnum_add(t.u_low, gnum_clean(gnum_mul(gnum_int(t.i), t.u_step))));
    const BcdNumber v =
        gnum_clean(gnum_add(t.v_low, gnum_clean(gnum_mul(gnum_int(t.j), t.v_step))));
    Graph3dPoint& p = t.point;
    // Exact results are turned off for the evaluations below.
    const SetupOverride exact_off(&SystemState::exact_results, 0);
    if (t.kind == 1) {
        p.s = u;
        p.t = v;
        BcdNumber* out[3] = {&p.x, &p.y, &p.z};
        for (int a = 0; a < 3; ++a) {
            // The second parameter goes first: v (T) before u (S). The call for kind 0 below has
            // the same order, Y before X. Swapping them would mirror the point across the grid.
            if (const int e = graph3d_eval_at_st(t.parts[a], v, u, *out[a]); e != 0) {
                err_raise(e);
                return false;
            }
            *out[a] = gnum_clean(*out[a]);
        }
    } else {
        p.x = u;
        p.y = v;
        if (const int e = graph3d_eval_at_xy(t.text, v, u, p.z); e != 0) {
            err_raise(e);
            return false;
        }
        p.z = gnum_clean(p.z);
    }
    p.i = t.i;
    p.j = t.j;
    // The cursor stands where the last drawing put the grid point.
    const Graph3dVertex* vx = t.vertices != nullptr ? &t.vertices[t.i * t.columns + t.j] : nullptr;
    // Hidden unless a vertex proves otherwise, so a graph without a buffer still gets its
    // read-out.
    p.hidden = 1;
    if (vx != nullptr) {
        p.sx = vx->sx;
        p.sy = vx->sy;
        p.hidden = graph3d_trace_cursor_hidden(*vx) ? 1 : 0;
    }
    // Reached only after a complete evaluation; on an error the flag stays set and graph3d_trace
    // ends.
    t.due = false;
    return true;
}

// Restores the saved picture first, which wipes the previous cursor, read-out and label, and then
// draws them anew for the current point.
void display(Trace& t) {
    graph3d_screen_restore(t.picture);
    (void)graph3d_draw_mode_title(G3D_CMD_TRACE);
    const Graph3dPoint& p = t.point;
    // Only parametric graphs show S and T. Templates and rotations are also walked by S and T but
    // read out as X, Y, Z.
    if (record_of(t).type == G3D_TYPE_PARAM) {
        graph3d_trace_show_xyzst(p.s, p.t, p.x, p.y, p.z);
    } else {
        graph3d_trace_show_xyz(p.x, p.y, p.z);
    }
    graph3d_graph_label_draw(t.graph, record_of(t), t.colour);
    if (p.hidden == 0) graph_cursor_show(p.sx, p.sy);
    // At menu 0 the bar is hidden, and OPTN counts as closed whichever way the menu got there. A
    // positive menu is drawn at once, because the restored picture has covered it.
    if (fkey_current_menu() == 0) {
        fkey_set_bar_hidden(1);
        t.optn = false;
    } else {
        fkey_set_bar_hidden(0);
        if (fkey_current_menu() > 0) fkey_draw_bar();
    }
}

// Z-Cal from a first key (0 for none): the typed point becomes the point shown.
void zcal(Trace& t, KeyCode first) {
    // Only Z= and parametric graphs take typed values. The entry goes into a local point, so
    // cancelling it or failing to evaluate it leaves the traced point as it was.
    const Graph3dRecord& r = record_of(t);
    if (r.type != G3D_TYPE_Z && r.type != G3D_TYPE_PARAM) return;
    const bool param = r.type == G3D_TYPE_PARAM;
    Graph3dPoint p{};
    // References into p: the values typed land directly in the fields that the Z-Cal step then
    // reads.
    BcdNumber& v1 = param ? p.s : p.x;
    BcdNumber& v2 = param ? p.t : p.y;
    graph_cursor_hide();
    // The second coordinate comes first here too: Y before X, T before S.
    if (graph3d_zcal_input(v2, v1, first, param ? 1 : 0) != KEY_CTRL_EXE) return;
    const int32_t done =
        param ? graph3d_zcal_st(p, t.work, t.graph, graph3d_view.s_grid, graph3d_view.t_grid)
              : graph3d_zcal_xy(t.screen_vwin, p, t.graph);
    if (done != KEY_CTRL_EXE) return;
    // The point arrives complete, with its grid cell, so due is cleared; evaluating again would
    // replace the typed coordinates with those of the cell. The cell becomes the start for the
    // next cursor key.
    t.point = p;
    t.i = p.i;
    t.j = p.j;
    t.zcal_shown = true;
    t.due = false;
}

// Next or Back: false when trace ends (t.result set).
bool change_graph(Trace& t, bool next, int32_t key) {
    int kind = 0;
    // A negative answer means no other graph can be traced: trace goes on with the present graph
    // and point.
    const int g = next ? graph3d_trace_next_graph(t.graphs, &kind, t.graph)
                       : graph3d_trace_prev_graph(t.graphs, &kind, t.graph);
    if (g < 0) return true;
    t.graph = g;
    t.kind = kind;
    const int r = prepare(t);
    if (r == 0) return true;
    // Text that cannot be prepared ends trace with the Next or Back key itself as the result; a
    // failed ranges step ends it with EXIT.
    t.result = r < 0 ? key : KEY_CTRL_EXIT;
    return false;
}

}  // namespace

bool graph3d_trace_cursor_hidden(const Graph3dVertex& vertex) {
    return vertex.flags != 0 || vertex.sx < G3D_DRAW_X_MIN + 1 || vertex.sx > G3D_DRAW_X_MAX - 1 ||
           vertex.sy < G3D_DRAW_Y_MIN + 1 || vertex.sy > G3D_DRAW_Y_MAX - 1;
}

int graph3d_trace_kind_of_type(int32_t type) {
    switch (type) {
        case G3D_TYPE_TEMPLATE_0:
        case G3D_TYPE_Z:
            return 0;
        case G3D_TYPE_TEMPLATE:
        case G3D_TYPE_PARAM:
        case G3D_TYPE_ROT_X:
        case G3D_TYPE_ROT_Y:
            return 1;
        default:
            return -1;
    }
}

int graph3d_trace_first_graph(const Graph3dRecord* graphs, int* kind) {
    for (int n = 1; n <= G3D_GRAPHS; ++n) {
        if (traceable(graphs[n - 1], kind)) return n;
    }
    return -1;
}

int graph3d_trace_next_graph(const Graph3dRecord* graphs, int* kind, int current) {
    for (int step = 1; step < G3D_GRAPHS; ++step) {
        // With three graphs and current 3, step 1 gives (2 + 1) % 3 + 1 = 1 and step 2 gives 2.
        // The loop stops before a full turn, so the current graph is not offered again.
        const int n = (current - 1 + step) % G3D_GRAPHS + 1;
        if (traceable(graphs[n - 1], kind)) return n;
    }
    return -1;
}

int graph3d_trace_prev_graph(const Graph3dRecord* graphs, int* kind, int current) {
    for (int step = 1; step < G3D_GRAPHS; ++step) {
        // The added 2 * G3D_GRAPHS keeps the dividend positive, since % of a negative number would
        // be negative in C++. With three graphs and current 1, step 1 gives (-1 + 6) % 3 + 1 = 3.
        const int n = (current - 1 - step + 2 * G3D_GRAPHS) % G3D_GRAPHS + 1;
        if (traceable(graphs[n - 1], kind)) return n;
    }
    return -1;
}

int graph3d_trace_load_graph(int graph, int kind, const Graph3dRecord* graphs, uint8_t* text,
                             uint8_t** x_part, uint8_t** y_part, uint8_t** z_part, int* frame,
                             int* text_colour) {
    graph3d_list_colour_code(graph, frame, text_colour);
    const Graph3dRecord& r = graphs[graph - 1];
    // Clears the full room the caller must supply, so nothing of the previously traced graph
    // remains behind a shorter text.
    std::memset(text, 0, G3D_TEXT_ROOM + 4);
    if (kind == 0) {
        graph3d_expr_read(text, graph);
        return 0;
    }
    Graph3dTemplate tmpl = r.tmpl;
    const Graph3dKindRow* row = graph3d_template_kind(tmpl.kind);
    // A template kind may build its own text for trace; without such a function the stored
    // expression is used. Either way the text must split into three parts.
    if (row != nullptr && row->trace_text != nullptr) {
        if (row->trace_text(tmpl, text) != 0) return -1;
    } else {
        graph3d_expr_read(text, graph);
    }
    uint8_t* parts[3] = {};
    if (!graph3d_text_split3(text, parts, true)) return -1;
    *x_part = parts[0];
    *y_part = parts[1];
    *z_part = parts[2];
    return 0;
}

void graph3d_trace_show_xyz(const BcdNumber& x, const BcdNumber& y, const BcdNumber& z) {
    // 0 turns the read-out off, 1 is rectangular, and any other value is polar.
    const int coord = graph3d_view.setup.coord;
    if (coord == 0) return;
    if (coord == 1) {
        readout("X=", x, 108);
        readout("Y=", y, 126);
    } else {
        BcdNumber r{}, theta{};
        polar(x, y, r, theta);
        readout(kR, r, 108);
        readout(kTheta, theta, 126);
    }
    readout("Z=", z, 144);
}

void graph3d_trace_show_xyzst(const BcdNumber& s, const BcdNumber& t, const BcdNumber& x,
                              const BcdNumber& y, const BcdNumber& z) {
    const int coord = graph3d_view.setup.coord;
    if (coord == 0) return;
    if (coord == 1) {
        readout("X=", x, 72);
        readout("Y=", y, 90);
        readout("Z=", z, 108);
        readout("S=", s, 126);
        readout("T=", t, 144);
        return;
    }
    // The polar form leaves S and T out, and Z comes first here, while graph3d_trace_show_xyz puts
    // it last.
    BcdNumber r{}, theta{};
    polar(x, y, r, theta);
    readout("Z=", z, 108);
    readout(kR, r, 126);
    readout(kTheta, theta, 144);
}

void graph3d_label_template(int number, const Graph3dRecord& record, int colour) {
    const int32_t name = graph3d_template_kind_name(record.tmpl.kind);
    // A kind without a name gets no label at all, not even its number.
    if (name == 0) return;
    number_label(number, colour);
    message_at(name, kNameX, 0, colour);
}

void graph3d_label_z(int number, const Graph3dRecord& record, int colour) {
    uint8_t text[G3D_EXPR_MAX + 1] = {};
    graph3d_expr_read(text, record.number);
    // The digit comes from the number argument, while the expression is read by the record's own
    // number.
    char label[8] = {static_cast<char>('0' + number), ':', 'Z', '=', 0};
    expression_line(label, text, 0, 0, colour);
}

void graph3d_label_xyz(int number, const Graph3dRecord& record, int colour) {
    uint8_t text[G3D_EXPR_MAX + 1] = {};
    graph3d_expr_read(text, record.number);
    uint8_t* parts[3] = {};
    // The split comes before any drawing, so a text that fails it leaves no half label. The three
    // lines then stand at y 0, 18 and 36.
    if (!graph3d_text_split3(text, parts, true)) return;
    number_label(number, colour);
    static constexpr const char* kLabels[3] = {"X=", "Y=", "Z="};
    for (int a = 0; a < 3; ++a)
        expression_line(kLabels[a], parts[a], kNameX, kLineStep * a, colour);
}

void graph3d_label_rot_x(int number, const Graph3dRecord& record, int colour) {
    rotation_label(number, G3D_MSG_X_AXIS_ROTATE, record, colour);
}

void graph3d_label_rot_y(int number, const Graph3dRecord& record, int colour) {
    rotation_label(number, G3D_MSG_Y_AXIS_ROTATE, record, colour);
}

// Chooses the label by the record's type; a type not listed draws nothing.
void graph3d_graph_label_draw(int number, const Graph3dRecord& record, int colour) {
    switch (record.type) {
        case G3D_TYPE_TEMPLATE_0:
        case G3D_TYPE_TEMPLATE:
            graph3d_label_template(number, record, colour);
            break;
        case G3D_TYPE_Z:
            graph3d_label_z(number, record, colour);
            break;
        case G3D_TYPE_PARAM:
            graph3d_label_xyz(number, record, colour);
            break;
        case G3D_TYPE_ROT_X:
            graph3d_label_rot_x(number, record, colour);
            break;
        case G3D_TYPE_ROT_Y:
            graph3d_label_rot_y(number, record, colour);
            break;
        default:
            break;
    }
}

int graph3d_is_value_key(KeyCode key) {
    // Digits and capital letters pass by range; any other key needs an exact match in the table.
    // In trace, a character key that fails both is ignored.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return 1;
    static constexpr KeyCode kTokens[] = {
        0x0F, 0x28, 0x29, 0x2E, 0x81, 0x82, 0x83, 0x85, 0x86, 0x87, 0x89, 0x8B, 0x90, 0x91, 0x92,
        0x93, 0x95, 0x96, 0x99, 0x9B, 0xA5, 0xA8, 0xA9, 0xB5, 0xB8, 0xB9, 0xCD, 0xCE, 0xD0, 0x7F50};
    for (const KeyCode t : kTokens) {
        if (t == key) return 1;
    }
    return 0;
}

// Runs one loop: evaluate if due, draw, wait for a key, act on it. Cursor keys change only i, j
// and the flags, and the next pass does the evaluation and the drawing. The graphs are read, and
// the picture serves as the clean background for each redraw.
int32_t graph3d_trace(const Graph3dVWindow& vwin, Graph3dRecord* graphs, uint8_t* picture) {
    graph3d_mode_base_menu(kTraceMenu);
    Trace t{vwin, graphs, picture};
    // All returns go through here, so the cursor is taken off and the base menu set back to 0
    // whichever key or failure ends trace.
    auto leave = [&]() {
        graph_cursor_hide();
        graph3d_mode_base_menu(0);
        return t.result;
    };
    t.graph = graph3d_trace_first_graph(graphs, &t.kind);
    // The result still has its initial EXIT here, which is the answer when no graph can be traced
    // or the first one cannot be prepared.
    if (t.graph < 0 || prepare(t) != 0) return leave();
    for (;;) {
        // Skipped after a Z-Cal or a menu key, so the point shown stays as it is.
        if (t.due && !compute(t)) {
            t.result = KEY_CTRL_EXIT;
            return leave();
        }
        display(t);
        KeyCode k = 0;
        const int kind = key_wait(&k);
        // The cursor goes before any key is handled, since menus, input lines and other screens
        // may draw over its place.
        graph_cursor_hide();
        const bool shift_on = (system_state.shift_state & KEY_STATE_SHIFT) != 0;
        if (fkey_current_menu() > 0 || (fkey_current_menu() == 0 && shift_on)) fkey_draw_bar();
        // A key that does not keep the menu returns the function keys to their root, except while
        // OPTN is open or SHIFT is on.
        if (!t.optn && !shift_on && (kind == 1 || !graph3d_mode_keeps_menu(k)))
            fkey_back_to_level_root();
        if (kind == 1) {
            if (graph3d_is_value_key(k) != 0) zcal(t, k);
            continue;
        }
        switch (k) {
            case KEY_CTRL_XTT:
                zcal(t, 0);
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_RIGHT:
                // From a Z-Cal point these keys step straight to the next grid line, because i and
                // j hold the lower corner of its cell. With X points at -2, -1, 0, 1, 2 and 0.5
                // typed, i is 2 and RIGHT gives i = 3, X = 1; Y drops back to its own grid line as
                // well.
                t.zcal_shown = false;
                if (k == KEY_CTRL_UP && t.j < t.columns - 1) ++t.j;
                if (k == KEY_CTRL_RIGHT && t.i < t.rows - 1) ++t.i;
                // Set even at the edge of the grid, where the index does not move: a Z-Cal point
                // must still give way to the grid point.
                t.due = true;
                break;
            case KEY_CTRL_DOWN:
            case KEY_CTRL_LEFT:
                // After a Z-Cal point the first step goes back to the lower corner of its cell.
                if (t.zcal_shown) {
                    t.zcal_shown = false;
                } else if (k == KEY_CTRL_DOWN && t.j > 0) {
                    --t.j;
                } else if (k == KEY_CTRL_LEFT && t.i > 0) {
                    --t.i;
                }
                t.due = true;
                break;
            case kCmdNext:
            case kCmdBack:
                if (!change_graph(t, k == kCmdNext, k)) return leave();
                break;
            case KEY_CTRL_EXIT:
                // With OPTN open, EXIT only swaps its menu for the trace menu; the next EXIT
                // leaves trace.
                if (!t.optn) {
                    t.result = KEY_CTRL_EXIT;
                    return leave();
                }
                t.optn = false;
                fkey_close_level();
                fkey_open_level(kTraceMenu);
                break;
            case KEY_CTRL_SHIFT:
                if (shift_on) t.optn = false;
                graph3d_mode_shift(shift_on, kTraceMenu);
                break;
            case KEY_CTRL_OPTN:
            case KEY_CTRL_SHIFT_OPTN:
                t.optn = true;
                fkey_close_level();
                fkey_open_level(kOptnMenu);
                break;
            case KEY_CTRL_AC:
            case KEY_CTRL_QUIT:
            case KEY_CTRL_GRAPH_TABLE:
                t.result = k;
                return leave();
            case KEY_CTRL_SETUP:
            case G3D_CMD_VWIN:
                // A change makes the drawn picture and its vertices out of date, so trace ends and
                // hands back the G↔T code; otherwise the current grid point is evaluated again.
                if (graph3d_mode_settings_changed(k)) {
                    t.result = KEY_CTRL_GRAPH_TABLE;
                    return leave();
                }
                t.due = true;
                break;
            case G3D_CMD_TRACE:
                t.result = KEY_CTRL_EXIT;
                return leave();
            case KEY_CMD_PICTURE_STORE_MEMORY:
            case KEY_CMD_PICTURE_SAVE_AS:
                graph3d_mode_store_picture(k, picture);
                graph3d_mode_after_picture(t.optn, kTraceMenu);
                t.optn = false;
                break;
            default:
                // A key outside the control range is a command for the caller and ends trace; 0
                // and unhandled keys within the range are ignored.
                if (k != 0 && (k < KEY_CTRL_FIRST || k > 30199)) {
                    t.result = k;
                    return leave();
                }
                break;
        }
    }
}

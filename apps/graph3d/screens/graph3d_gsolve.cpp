// The CROSS mode of G-Solve.
#include "apps/graph3d/screens/graph3d_gsolve.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "apps/graph3d/model/graph3d_messages.h"
#include "apps/graph3d/model/graph3d_numbers.h"
#include "apps/graph3d/model/graph3d_picture.h"
#include "apps/graph3d/model/graph3d_points.h"
#include "apps/graph3d/model/graph3d_raster.h"
#include "apps/graph3d/model/graph3d_render.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "apps/graph3d/model/graph3d_text.h"
#include "apps/graph3d/model/graph3d_text_out.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "apps/graph3d/screens/graph3d_list.h"
#include "apps/graph3d/screens/graph3d_mode_keys.h"
#include "apps/graph3d/screens/graph3d_trace.h"
#include "apps/graph3d/screens/graph3d_view.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/screen/graph_readout.h"
#include "eval/format_cells.h"
#include "number/number_dispatch.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// Runs a key loop around a drawing pass: graph3d_gsolve keeps the section value and its limits in
// a Cross, and draw_pass rebuilds the picture when a key has set redraw. A pass first evaluates
// the section plane as a template graph, then draws the graphs, then adds the section of each
// drawn graph through the function section_of picks. The point builders come from the model
// headers; the code here turns their points into screen positions and pen segments. The view
// angles and zoom are shared through graph3d_view, and leaving the mode does not put them back.
constexpr int kCrossMenu = G3D_VIEW_MENU_CROSS;
constexpr int kOptnMenu = G3D_VIEW_MENU_OPTN;
constexpr uint32_t kStyle = 0x8011;
constexpr int kPen = 2;  // the 3 x 3 block
constexpr int kSteps = 24;
constexpr int kPlaneGrid = 25;
constexpr int32_t kHeaderX = 12, kHeaderY = 144, kTitleRight = 379;
constexpr int kHeaderWidth = 16;
constexpr Graph3dMessageId kMsgMoveCross = G3D_MSG + 15;
constexpr Graph3dMessageId kMsgCrossX = G3D_MSG + 25;
constexpr PopupSize kEntrySize = 3;
constexpr int32_t kEntryLine = 5;
constexpr uint32_t kStatusColourWord = 0x0F00;
// Where each axis's minimum stands in the V-Window's values, by axis 0 X, 1 Y, 2 Z. The maximum is
// read from the next slot, so each MIN and MAX must stay neighbours in that order.
constexpr int kAxisMin[3] = {G3D_XMIN, G3D_YMIN, G3D_ZMIN};

const uint8_t* u8(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// The section of each shape through the plane of the mode's axis and value.
using SectionDraw = int (*)(const Graph3dRecord& graph, const Graph3dVWindow& vwin, int axis,
                            const BcdNumber& value, uint8_t* buffer, uint16_t colour);
SectionDraw section_of(Graph3dShape shape) {
    switch (shape) {
        case G3D_SHAPE_LINE:
            return graph3d_cross_line;
        case G3D_SHAPE_PLANE:
            return graph3d_cross_plane;
        case G3D_SHAPE_SPHERE:
            return graph3d_cross_sphere;
        case G3D_SHAPE_CYLINDER:
            return graph3d_cross_cylinder;
        case G3D_SHAPE_CONE:
            return graph3d_cross_cone;
        case G3D_SHAPE_NONE:  // no section of its own
        case G3D_SHAPE_REVOLUTION:
            break;
    }
    // Callers must test for null: draw_pass counts such a graph as having no section and no error.
    return nullptr;
}

bool drawn(const Graph3dRecord& g) {
    return g.number != 0 && g.selected == 1 && g.expression != nullptr;
}

// A located point's screen position, or false when it is not to be shown.
bool screen_of(const BcdNumber& x, const BcdNumber& y, const BcdNumber& z, const Graph3dVWindow& w,
               int32_t* sx, int32_t* sy, bool xy_form = false) {
    Graph3dPoint p{};
    const int hidden =
        xy_form ? graph3d_locate_point_xy(y, z, p, w, x) : graph3d_locate_point(x, y, p, w, z);
    *sx = p.sx;
    *sy = p.sy;
    return hidden == 0;
}

// One segment in the pen of the sections: a pen point at its first end.
void segment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, uint8_t* buffer) {
    const int32_t first[2] = {x1, y1};
    const int32_t second[2] = {x2, y2};
    graph3d_line_styled(colour, buffer, first, second, kPen);
}

void dot(const Graph3dSectionPoints& p, const Graph3dVWindow& w, uint16_t colour, uint8_t* buffer) {
    int32_t sx = 0, sy = 0;
    // graph3d_plot_dot3 takes the vertical position before the horizontal one.
    if (screen_of(p.x[0], p.y[0], p.z[0], w, &sx, &sy)) graph3d_plot_dot3(colour, sy, sx, buffer);
}

// One point or a run, as the builder made them.
void draw_points(const Graph3dSectionPoints& p, int n, const Graph3dVWindow& w, uint16_t colour,
                 uint8_t* buffer) {
    // A single point has no neighbour, so graph3d_draw_polyline would draw nothing for it; it gets
    // a dot instead. With n 0 nothing is drawn.
    if (n == 1) {
        dot(p, w, colour, buffer);
    } else if (n >= 2) {
        graph3d_draw_polyline(p, n, p.flags, w, colour, buffer);
    }
}

// A builder's result r for its points: its error code, or 0 with the points drawn when there
// are any (r 0) and the colour draws.
int draw_section(int r, const Graph3dSectionPoints& p, int n, const Graph3dVWindow& w,
                 uint16_t colour, uint8_t* buffer) {
    // Only a positive result is an error. A negative one means there is nothing to draw and counts
    // as success.
    if (r > 0) return r;
    if (r == 0 && colour != G3D_COLOUR_CLEAR) draw_points(p, n, w, colour, buffer);
    return 0;
}

// The state of a running CROSS mode.
struct Cross {
    const Graph3dVWindow& screen_vwin;
    Graph3dRecord* graphs;
    uint8_t* buffer;
    int axis;
    // The V-Window as graph3d_vwin_angle_units gives it for the system's angle unit when the mode
    // starts. Sections are computed from copies of it.
    Graph3dVWindow work{};
    // c stays within min..max: it starts in the middle, move stops at the limits and the typed
    // entry refuses values outside them.
    BcdNumber c{}, step{}, min{}, max{};
    // True from the start so that the first turn of the loop draws; draw_pass clears it only after
    // a complete pass.
    bool redraw = true;
    bool optn = false;
};

// The drawing pass: 0, or the code to leave with.
int32_t draw_pass(Cross& m) {
    (void)busy_arm_break();
    // The render has already shown its own error, so the pass only frees the plane's grid and ends
    // the mode.
    if (graph3d_cross_plane_render(m.axis, m.c) == 0) {
        graph3d_block_free(&graph3d_view.gsolve);
        return KEY_CTRL_GRAPH_TABLE;
    }
    // When a graph's own plane lies in the section plane, the section plane's grid is left out of
    // the picture; the graph and its section outline are still drawn.
    const bool coincides = graph3d_cross_plane_coincides(m.work, m.graphs, m.axis, m.c) != 0;
    graph3d_draw_all(m.buffer, m.graphs, coincides ? nullptr : graph3d_view.gsolve);
    graph3d_vwin_set_view_angles(graph3d_view.theta, graph3d_view.phi);
    for (int n = 0; n < G3D_GRAPHS; ++n) {
        const Graph3dRecord& g = m.graphs[n];
        if (!drawn(g)) continue;
        const uint16_t colour =
            graph3d_contrast_colour(graph3d_colour_get(G3D_ITEM_AREACOL, g.number));
        // The window and the template are copied for each graph, so nothing
        // graph3d_template_draw_ranges changes in them reaches m.work, the record or the next
        // graph.
        Graph3dVWindow w = m.work;
        Graph3dTemplate t = g.tmpl;
        (void)graph3d_template_draw_ranges(w, t);
        const SectionDraw section = section_of(graph3d_template_shape(g.tmpl.kind));
        const int e = section != nullptr ? section(g, w, m.axis, m.c, m.buffer, colour) : 0;
        // The first failing section ends the pass and the mode, and later graphs get no section.
        // The picture goes back on the display before the error is raised.
        if (e != 0) {
            graph3d_screen_restore(m.buffer);
            err_raise(e);
            return KEY_CTRL_GRAPH_TABLE;
        }
    }
    graph3d_draw_frame(m.buffer);
    m.redraw = false;
    return 0;
}

// F1 / F2: one step up or down, stopping at the limit.
void move(Cross& m, bool up) {
    const BcdNumber t = up ? gnum_add(m.c, m.step) : gnum_sub(m.c, m.step);
    const BcdNumber& limit = up ? m.max : m.min;
    // Landing exactly on the limit still counts as inside. With limits -3 and 3, a step of 0.25
    // and a typed c of 2.9, one step up gives 3.15, which is outside, so c becomes 3. A further
    // step up finds c equal to the limit and asks for no redraw.
    const bool inside = up ? gnum_le(t, limit) : gnum_ge(t, limit);
    if (inside) {
        m.c = gnum_clean(t);
        m.redraw = true;
    } else if (!gnum_eq(m.c, limit)) {
        m.c = limit;
        m.redraw = true;
    }
}

void set_view(int32_t theta, int32_t phi) {
    graph3d_view.theta = theta;
    graph3d_view.phi = phi;
}

}  // namespace

uint16_t graph3d_contrast_colour(uint16_t area) {
    if (area == 0) return 0xFFFF;
    // Clear needs its own case, since 0xFFDF would otherwise invert to 0x0020, a visible colour.
    if (area == G3D_COLOUR_CLEAR || area == 0xFFFF) return 0;
    // The complement is formed as an int, so the cast keeps its low 16 bits: 0xF800 gives 0x07FF.
    return static_cast<uint16_t>(~area);
}

void graph3d_cross_initial_value(const Graph3dVWindow& vwin, int axis, BcdNumber& c,
                                 BcdNumber& step, BcdNumber& min, BcdNumber& max) {
    min = vwin.v[kAxisMin[axis]];
    max = vwin.v[kAxisMin[axis] + 1];
    // For limits -1 and 5, c becomes 2 and step 6 / 24 = 0.25.
    c = gnum_clean(gnum_mul(gnum_add(min, max), gnum_text("0.5")));
    step = gnum_clean(gnum_div(gnum_sub(max, min), gnum_int(kSteps)));
}

void graph3d_cross_plane_text(int axis, const BcdNumber& value, uint8_t* text) {
    Graph3dTextOut out(text);
    // c on the section axis, S on the first other axis and T on the second.
    uint8_t parameter = G3D_TOK_S;
    for (int a = 0; a < 3; ++a) {
        if (a > 0) out.separator();
        if (a == axis) {
            out.number(value);
        } else {
            out.put(parameter);
            // The first free axis has taken S, so the next one gets T: axis 1 with value 2 gives
            // the parts S, 2, T. graph3d_cross_plane_render assigns the S and T ranges in the same
            // order, and the two must be changed together.
            parameter = G3D_TOK_T;
        }
    }
}

int graph3d_cross_plane_render(int axis, const BcdNumber& value) {
    Graph3dVWindow w{};
    // Works on a freshly loaded V-Window of its own, because the grid counts and the S and T
    // ranges are overwritten below.
    if (graph3d_vwin_load(w) == 0) {
        err_box(CALC_ERR_MEMORY, 1);
        return 0;
    }
    graph3d_vwin_angle_units(w, w, 0, system_state.angle_unit);
    if (const int e = graph3d_vwin_check(w); e != 0) {
        err_raise(e);
        return 0;
    }
    w.v[G3D_XGRID] = gnum_int(kPlaneGrid);
    w.v[G3D_YGRID] = gnum_int(kPlaneGrid);
    // S and T sweep the two other axes of the box.
    const int s_axis = axis == G3D_AXIS_X ? G3D_AXIS_Y : G3D_AXIS_X;
    // Section axis X leaves Y and Z for S and T, Y leaves X and Z, and Z leaves X and Y. With
    // these ranges the plane spans the whole box.
    const int t_axis = axis == G3D_AXIS_Z ? G3D_AXIS_Y : G3D_AXIS_Z;
    w.v[G3D_SMIN] = w.v[kAxisMin[s_axis]];
    w.v[G3D_SMAX] = w.v[kAxisMin[s_axis] + 1];
    w.v[G3D_TMIN] = w.v[kAxisMin[t_axis]];
    w.v[G3D_TMAX] = w.v[kAxisMin[t_axis] + 1];
    uint8_t text[G3D_TEXT_ROOM] = {};
    graph3d_cross_plane_text(axis, value, text);
    Graph3dRecord plane{};
    graph3d_record_clear(plane);
    plane.loaded = 1;
    // Number 0 is what drawn() treats as no graph, so this record cannot be taken for one of the
    // user's graphs.
    plane.number = 0;
    plane.selected = 1;
    // The record only points at the local text, so it must not be used after this function
    // returns.
    plane.expression = text;
    plane.type = G3D_TYPE_TEMPLATE;
    // The graphs' grids stay as their render left them.
    const Graph3dViewState kept = graph3d_view;
    const int e = graph3d_eval_one_graph(w, plane);
    if (e != 0) err_raise(e);
    const int ok = e == 0 ? 1 : 0;
    // Only the four grid counts go back, after a failure too. Copying all of kept would also
    // return gsolve and the other fields to their values from before the evaluation.
    graph3d_view.x_grid = kept.x_grid;
    graph3d_view.y_grid = kept.y_grid;
    graph3d_view.s_grid = kept.s_grid;
    graph3d_view.t_grid = kept.t_grid;
    return ok;
}

int graph3d_cross_plane_coincides(const Graph3dVWindow& vwin, const Graph3dRecord* graphs, int axis,
                                  const BcdNumber& value) {
    for (int n = 0; n < G3D_GRAPHS; ++n) {
        const Graph3dRecord& g = graphs[n];
        if (!drawn(g) || graph3d_template_shape(g.tmpl.kind) != G3D_SHAPE_PLANE) continue;
        Graph3dSectionPoints p{};
        int count = 0;
        // An error code is not equal to G3D_SECTION_COINCIDES and is passed over here;
        // graph3d_cross_plane calls the same builder later in the pass and returns the error. The
        // window goes in without the template's own draw ranges.
        if (graph3d_cross_plane_points(p.x, p.y, p.z, g, vwin, axis, value, &count, p.flags) ==
                G3D_SECTION_COINCIDES &&
            count == 4)
            return 1;
    }
    return 0;
}

void graph3d_draw_polyline(const Graph3dSectionPoints& p, int n, const int32_t* flags,
                           const Graph3dVWindow& vwin, uint16_t colour, uint8_t* buffer) {
    for (int i = 0; i + 1 < n; ++i) {
        // A flagged point breaks the run on both sides: of five points with only the third
        // flagged, the pieces 1-2 and 4-5 remain. A point hidden on the screen breaks it in the
        // same way.
        if (flags[i] != 0 || flags[i + 1] != 0) continue;
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!screen_of(p.x[i], p.y[i], p.z[i], vwin, &x1, &y1)) continue;
        if (!screen_of(p.x[i + 1], p.y[i + 1], p.z[i + 1], vwin, &x2, &y2)) continue;
        segment(x1, y1, x2, y2, colour, buffer);
    }
}

int graph3d_cross_line(const Graph3dRecord& graph, const Graph3dVWindow& vwin, int axis,
                       const BcdNumber& value, uint8_t* buffer, uint16_t colour) {
    // The line builder is given no flags, so they keep the zeros set here and no piece is dropped
    // on their account.
    Graph3dSectionPoints p{};
    int n = 0;
    const int r = graph3d_cross_line_points(p.x, p.y, p.z, graph, axis, value, &n, vwin);
    return draw_section(r, p, n, vwin, colour, buffer);
}

int graph3d_cross_plane(const Graph3dRecord& graph, const Graph3dVWindow& vwin, int axis,
                        const BcdNumber& value, uint8_t* buffer, uint16_t colour) {
    Graph3dSectionPoints p{};
    int n = 0;
    const int r = graph3d_cross_plane_points(p.x, p.y, p.z, graph, vwin, axis, value, &n, p.flags);
    if (r > 0) return r;
    if (colour == G3D_COLOUR_CLEAR || r == G3D_SECTION_NONE) return 0;
    // Room for four points, so the builder's count must not exceed 4. Entries beyond the count
    // stay false in shown.
    std::array<int32_t, 4> sx{}, sy{};
    std::array<bool, 4> shown{};
    for (int i = 0; i < n; ++i)
        shown[i] = screen_of(p.x[i], p.y[i], p.z[i], vwin, &sx[i], &sy[i], true);
    if (r == G3D_SECTION_COINCIDES) {
        // The outline of the box's section rectangle, only when all of it projects into view.
        if (!std::all_of(shown.begin(), shown.end(), [](bool s) { return s; })) return 0;
        // The remainder closes the outline: 0-1, 1-2, 2-3 and 3-0.
        for (int i = 0; i < 4; ++i)
            segment(sx[i], sy[i], sx[(i + 1) % 4], sy[(i + 1) % 4], colour, buffer);
        return 0;
    }
    // The points lie on one line: every pair inside the box is a piece of it.
    for (int i = 0; i < n; ++i) {
        // Joining neighbours alone would lose pieces: when points 0 and 2 are shown and 1 is
        // hidden, only the pair 0-2 draws the line.
        for (int j = i + 1; j < n; ++j) {
            if (shown[i] && shown[j]) segment(sx[i], sy[i], sx[j], sy[j], colour, buffer);
        }
    }
    return 0;
}

int graph3d_cross_sphere(const Graph3dRecord& graph, const Graph3dVWindow& vwin, int axis,
                         const BcdNumber& value, uint8_t* buffer, uint16_t colour) {
    Graph3dSectionPoints p{};
    int n = 0;
    // This builder takes the flags and y first and x and z last. The coordinate arrays have the
    // same type, so a swapped pair would still compile.
    const int r = graph3d_cross_sphere_points(p.flags, p.y, graph, axis, value, &n, p.x, p.z);
    return draw_section(r, p, n, vwin, colour, buffer);
}

int graph3d_cross_cylinder(const Graph3dRecord& graph, const Graph3dVWindow& vwin, int axis,
                           const BcdNumber& value, uint8_t* buffer, uint16_t colour) {
    Graph3dSectionPoints p{};
    int32_t codes[4] = {};
    int n = 0;
    const int r = graph3d_cross_cylinder_points(p.x, p.y, graph, axis, value, p.z, codes, &n);
    if (r > 0) return r;
    if (r != 0 || colour == G3D_COLOUR_CLEAR) return 0;
    // A Z section is a run of points like the other curves. For X and Y the four points are the
    // corners of a closed outline whose sides are chosen one by one.
    if (axis == G3D_AXIS_Z) {
        draw_points(p, n, vwin, colour, buffer);
        return 0;
    }
    int32_t sx[4] = {}, sy[4] = {};
    bool shown[4] = {};
    // All four corners are read without looking at n, so a builder result of 0 on these axes must
    // come with all four filled in.
    for (int i = 0; i < 4; ++i) shown[i] = screen_of(p.x[i], p.y[i], p.z[i], vwin, &sx[i], &sy[i]);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        // A side needs both its corners on the screen and the agreement of the corner codes, which
        // this builder returns in place of flags.
        if (shown[i] && shown[j] && graph3d_cylinder_edge_drawn(i, j, codes))
            segment(sx[i], sy[i], sx[j], sy[j], colour, buffer);
    }
    return 0;
}

int graph3d_cross_cone(const Graph3dRecord& graph, const Graph3dVWindow& vwin, int axis,
                       const BcdNumber& value, uint8_t* buffer, uint16_t colour) {
    Graph3dSectionPoints p{};
    int n = 0;
    const int r = graph3d_cross_cone_points(p.x, p.y, value, graph, axis, &n, p.z, p.flags);
    if (r > 0) return r;
    if (r != 0) return 0;
    if (colour != G3D_COLOUR_CLEAR) draw_points(p, n, vwin, colour, buffer);
    // The chord where the plane meets the base is added for X and Y sections only.
    if (axis == G3D_AXIS_Z) return 0;
    Graph3dSectionPoints chord{};
    int m = 0;
    // The chord is computed even in the clear colour, so that its error still reaches the caller.
    // By then the curve itself may already be in the buffer.
    if (const int e = graph3d_cone_base_chord(&m, chord.x, value, graph, vwin, axis, chord.y,
                                              chord.z, chord.flags);
        e != 0)
        return e;
    // Anything other than two end points leaves no chord to draw.
    if (m == 2 && colour != G3D_COLOUR_CLEAR) draw_points(chord, m, vwin, colour, buffer);
    return 0;
}

void graph3d_cross_header(const BcdNumber& value, int axis) {
    static constexpr const char* kLabels[3] = {"X=", "Y=", "Z="};
    // Long enough for the two label characters and the at most 31 characters that text can hold.
    std::array<char, 48> line{};
    std::strcpy(line.data(), kLabels[axis]);
    // An error value is shown as a word and never reaches the formatter.
    if (gnum_error_code(value) != 0) {
        std::strcat(line.data(), "ERROR");
    } else {
        CalcValue v{};
        std::memcpy(v.bytes, value.bytes, sizeof value.bytes);
        std::array<char, 32> text{};
        fmt_real_cell13(v, text);
        const char* start = text.data();
        while (*start == ' ') ++start;
        std::strcat(line.data(), start);
    }
    graph_pad_text(kHeaderWidth, reinterpret_cast<uint8_t*>(line.data()));
    (void)text_draw_font(0, kHeaderX, kHeaderY, u8(line.data()), COLOR_BLACK, COLOR_WHITE, 0, 0,
                         kStyle, nullptr);
    MessageText name{};
    // The names of the three modes are consecutive messages, picked by axis.
    graph3d_msg_text(&name, kMsgCrossX + axis);
    msg_select_codepage(name.code_page);
    // The name ends at kTitleRight, so its width is taken off: a name 60 dots wide starts at 379 -
    // 60 = 319. The code page is selected before measuring as well as drawing, and reset
    // afterwards.
    const int32_t width = text_width(name.text, FONT_MINI);
    (void)text_draw_msg_record_font(kStyle, kHeaderY, &name, kTitleRight - width, COLOR_BLACK);
    msg_select_codepage(0);
}

int32_t graph3d_cross_value_entry(BcdNumber& value, KeyCode first_key, int axis,
                                  const BcdNumber& min, const BcdNumber& max) {
    // Refused before any screen state is saved or a popup opened, so this return has nothing to
    // undo.
    if (first_key != 0 && first_key != KEY_CTRL_AC && graph3d_is_value_key(first_key) == 0)
        return INPUT_REFUSED;
    static constexpr Graph3dMessageId kLines[3][2] = {
        {444, 445}, {450, 451}, {G3D_MSG + 28, G3D_MSG + 29}};
    static constexpr const char* kPrompts[3] = {"   X:", "   Y:", "   Z:"};
    TextPrintState print{};
    // The text state and the graph cursor are taken before the popup opens and put back after it
    // closes, on either result.
    text_state_save_full(&print);
    GraphCursorState cursor{};
    popup_graph_cursor_take(&cursor);
    const int opened = graph3d_popup_open(kEntrySize, kLines[axis], 2);
    // A value key becomes the first character of the entry; 0 is treated as AC and opens it
    // without one.
    KeyCode key = first_key == 0 ? static_cast<KeyCode>(KEY_CTRL_AC) : first_key;
    int first_is_char = first_key != 0 && first_key != KEY_CTRL_AC ? 1 : 0;
    int32_t result = KEY_CTRL_EXIT;
    // The entry works on a copy, so the caller's value is unchanged when it is left.
    BcdNumber typed = value;
    for (;;) {
        const int r =
            input_expr_at_line(u8(kPrompts[axis]), &typed, first_is_char, &key, kEntryLine);
        if (r != INPUT_ACCEPTED) break;
        // Both limits are themselves accepted.
        if (gnum_lt(typed, min) || gnum_gt(typed, max)) {
            err_box(CALC_ERR_DOMAIN, 1);
            // The entry opens again on the value typed.
            key = KEY_CTRL_RIGHT;
            first_is_char = 0;
            continue;
        }
        value = typed;
        result = KEY_CTRL_EXE;
        break;
    }
    // The entry runs even when the popup did not open, and then there is none to close.
    if (opened != 0) (void)popup_close();
    text_state_restore(&print);
    popup_graph_cursor_put_back(&cursor);
    return result;
}

int32_t graph3d_gsolve(const Graph3dVWindow& vwin, Graph3dRecord* graphs, uint8_t* buffer,
                       int axis) {
    graph3d_mode_base_menu(kCrossMenu);
    uint8_t colour1 = 0, colour2 = 0;
    // The flags and both colours read here are what leave writes back.
    const uint32_t saved_flags = status_flags_op(0, &colour1, &colour2, 2);
    status_flags_op(STATUS_FLAGS_DEFAULT, nullptr, nullptr, 3);
    {
        StatusTextAttr attributes{};
        (void)status_area_state(1, nullptr, &attributes);
        attributes.words[0] = 1;
        attributes.words[2] = kStatusColourWord;
        MessageText hint{};
        graph3d_msg_text(&hint, kMsgMoveCross);
        (void)status_area_state(2, hint.text, &attributes);
        status_dirty = 1;
    }
    Cross m{vwin, graphs, buffer, axis};
    graph3d_vwin_angle_units(vwin, m.work, 0, system_state.angle_unit);
    graph3d_cross_initial_value(vwin, axis, m.c, m.step, m.min, m.max);
    int32_t result = KEY_CTRL_EXIT;
    // Each way out of the loop goes through here, so the menu, the status flags and the status
    // text are put back before the code is returned.
    auto leave = [&](int32_t code) {
        graph3d_mode_base_menu(0);
        status_flags_op(saved_flags, &colour1, &colour2, 3);
        status_clear_text(1);
        result = code;
    };
    for (;;) {
        // Without a change the finished picture in the buffer is reused, and only the value line
        // and the key bar are drawn again.
        if (m.redraw) {
            if (const int32_t e = draw_pass(m); e != 0) {
                leave(e);
                break;
            }
        }
        graph3d_screen_restore(buffer);
        graph3d_cross_header(m.c, axis);
        fkey_set_bar_hidden(0);
        fkey_draw_bar();
        KeyCode k = 0;
        const int kind = key_wait(&k);
        const bool shift_on = (system_state.shift_state & KEY_STATE_SHIFT) != 0;
        // A character key, or a control key that does not keep the menu, takes the key bar back to
        // its root, unless the OPTN menu is open or SHIFT is on.
        if (!m.optn && !shift_on && (kind == 1 || !graph3d_mode_keeps_menu(k)))
            fkey_back_to_level_root();
        // Keys of this kind do not reach the switch: a value key opens the entry with itself as
        // the first character, and the others are ignored.
        if (kind == 1) {
            if (graph3d_is_value_key(k) != 0 &&
                graph3d_cross_value_entry(m.c, k, axis, m.min, m.max) == KEY_CTRL_EXE)
                m.redraw = true;
            continue;
        }
        bool ends = false;
        switch (k) {
            case G3D_CMD_CROSS_UP:
            case G3D_CMD_CROSS_DOWN:
                move(m, k == G3D_CMD_CROSS_UP);
                break;
            case KEY_CTRL_XTT:
                if (graph3d_cross_value_entry(m.c, KEY_CTRL_AC, axis, m.min, m.max) == KEY_CTRL_EXE)
                    m.redraw = true;
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                graph3d_rotate_step(graph3d_arrow_rotation(k), &graph3d_view.theta,
                                    &graph3d_view.phi);
                m.redraw = true;
                break;
            case G3D_CMD_VIEW_X:
                set_view(0, 90);
                m.redraw = true;
                break;
            case G3D_CMD_VIEW_Y:
                set_view(90, 90);
                m.redraw = true;
                break;
            case G3D_CMD_VIEW_Z:
                set_view(-90, 0);
                m.redraw = true;
                break;
            case G3D_CMD_ORIGINAL:
                set_view(G3D_THETA_DEFAULT, G3D_PHI_DEFAULT);
                // Only this command resets the zoom; the three axis views keep it.
                graph3d_view.zoom = G3D_ZOOM_DEFAULT;
                m.redraw = true;
                break;
            case G3D_CMD_ZOOM_IN:
            case G3D_CMD_ZOOM_OUT:
                // No pending redraw can be lost by this assignment, because the pass above has
                // already cleared the flag.
                m.redraw = graph3d_zoom_step(k);
                break;
            case G3D_CMD_ZOOM:
            case G3D_CMD_SKETCH:
            case G3D_CMD_GSOLVE:
                graph3d_open_command_menu(k);
                m.optn = false;
                break;
            case KEY_CTRL_OPTN:
            case KEY_CTRL_SHIFT_OPTN:
                fkey_close_level();
                fkey_open_level(kOptnMenu);
                m.optn = true;
                break;
            case KEY_CTRL_EXIT:
                // With the OPTN menu open, EXIT only returns to the mode's own menu; the next EXIT
                // leaves the mode.
                if (m.optn) {
                    m.optn = false;
                    fkey_close_level();
                    fkey_open_level(kCrossMenu);
                } else {
                    ends = true;
                }
                break;
            case KEY_CTRL_SHIFT:
                if (shift_on) m.optn = false;
                graph3d_mode_shift(shift_on, kCrossMenu);
                break;
            case KEY_CMD_PICTURE_STORE_MEMORY:
            case KEY_CMD_PICTURE_SAVE_AS:
                graph3d_mode_store_picture(k, buffer);
                // Needs optn as it was when the key came, so it is cleared only afterwards.
                graph3d_mode_after_picture(m.optn, kCrossMenu);
                m.optn = false;
                break;
            case KEY_CTRL_SETUP:
            case G3D_CMD_VWIN:
                // A changed setting ends the mode with the code that also leaves the graph screen;
                // otherwise the picture is drawn afresh.
                if (graph3d_mode_settings_changed(k)) {
                    leave(KEY_CTRL_GRAPH_TABLE);
                    return result;
                }
                m.redraw = true;
                break;
            case KEY_CTRL_CAPTURE_RUN:
                fkey_back_to_level_root();
                break;
            case KEY_CTRL_AC:
            case KEY_CTRL_QUIT:
            case KEY_CTRL_GRAPH_TABLE:
                leave(k);
                return result;
            default:
                // Control codes up to 30199 without a case above are ignored. Any other non-zero
                // code, such as 30200, ends the mode and is handed to the caller to run.
                if (k != 0 && (k < KEY_CTRL_FIRST || k > 30199)) {
                    leave(k);
                    return result;
                }
                break;
        }
        // A break inside the switch leaves only the switch, so EXIT is carried out of the loop by
        // this flag.
        if (ends) {
            leave(KEY_CTRL_EXIT);
            break;
        }
    }
    return result;
}

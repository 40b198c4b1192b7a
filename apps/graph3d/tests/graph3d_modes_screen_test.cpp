// The modes of the 3D graph screen through the headless calculator, from the main menu: trace
// over a surface and Z-Cal at typed values (checked against the surface's formula), the CROSS
// mode over a sphere with its section value, and INTSECT and RELATION of two planes typed in the
// template editor. Every screen is saved as a PNG for review.
#include <gtest/gtest.h>

#include <string>

#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_view_state.h"
#include "apps/graph3d/screens/graph3d_intsect.h"
#include "apps/graph3d/screens/graph3d_trace.h"
#include "apps/graph3d/tests/graph3d_screen_fixture.h"
#include "base/display.h"
#include "base/system_state.h"
#include "sysui/popup.h"

namespace {

using graph3d_test::Graph3dScreen;

// The line drawn latest from (x, y): the small fonts draw a text character by character, so the
// characters are followed from one end to the next start.
std::string text_at(int16_t x, int16_t y) {
    std::string line;
    for (int guard = 0; guard < 64; ++guard) {
        const TextAuditNote* latest = nullptr;
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const TextAuditNote* n = text_audit_note(i);
            if (n->x == x && n->y == y) latest = n;
        }
        if (latest == nullptr || latest->end_x <= x) break;
        line += reinterpret_cast<const char*>(latest->text);
        x = latest->end_x;
    }
    return line;
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

constexpr char kNeg[] = "\x87";  // the formatter's minus sign

class Graph3dModes : public Graph3dScreen {
  protected:
    // The read-out lines of trace: X, Y, Z at y 108, 126, 144.
    std::string readout(int16_t y) { return trimmed(text_at(0, y)); }
    // Counts the display pixels of one colour in the content area.
    int pixels_of(uint16_t colour) const {
        int n = 0;
        for (int y = 24; y < 24 + 168; ++y) {
            for (int x = 0; x < 384; ++x) n += calc->pixel(x, y) == colour ? 1 : 0;
        }
        return n;
    }
};

TEST_F(Graph3dModes, TraceAndZCalOverASaddle) {
    open();
    type_saddle();  // Z1 = X² - Y² over the default box, a 25 x 25 grid
    ASSERT_TRUE(calc->type("F6"));
    text_audit_start();
    ASSERT_TRUE(calc->type("F1"));
    png("trace_start");
    // The middle point (12, 12) of the grid: X = Y = 0.
    EXPECT_EQ(readout(108), "X=0");
    EXPECT_EQ(readout(126), "Y=0");
    EXPECT_EQ(readout(144), "Z=0");
    // Twelve steps right reach the last row (X = 3); a thirteenth stays there.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(calc->type("RIGHT"));
    EXPECT_EQ(readout(108), "X=3");
    EXPECT_EQ(readout(144), "Z=9");
    ASSERT_TRUE(calc->type("RIGHT UP"));
    EXPECT_EQ(readout(108), "X=3");
    EXPECT_EQ(readout(126), "Y=0.25");
    EXPECT_EQ(readout(144), "Z=8.9375");
    png("trace_edge");
    // Z-Cal: typing a digit opens the popup with it; Z = 2.1² - 1² = 3.41.
    ASSERT_TRUE(calc->type("2"));
    png("zcal_popup");

    ASSERT_TRUE(calc->type(". 1 EXE 1 EXE"));
    png("zcal_point");
    EXPECT_EQ(readout(108), "X=2.1");
    EXPECT_EQ(readout(126), "Y=1");
    EXPECT_EQ(readout(144), "Z=3.41");
    // From a Z-Cal point LEFT goes to the lower grid point of its cell, RIGHT to the upper one.
    ASSERT_TRUE(calc->type("LEFT"));
    EXPECT_EQ(readout(108), "X=2");
    EXPECT_EQ(readout(144), "Z=3");
    ASSERT_TRUE(calc->type("XTT 2 . 1 EXE 1 EXE RIGHT"));
    EXPECT_EQ(readout(108), "X=2.25");
    // A point beyond the box is read out but has no cursor; X,θ,T opens an empty first line.
    ASSERT_TRUE(calc->type("XTT 5 EXE (-) 1 EXE"));
    EXPECT_EQ(readout(108), "X=5");
    EXPECT_EQ(readout(144), "Z=24");
    png("zcal_outside");
    // TRACE again ends trace; EXIT ends the graph screen.
    ASSERT_TRUE(calc->type("SHIFT F1"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(graph3d_render_empty(), 0);
    text_audit_stop();
}

TEST_F(Graph3dModes, CrossSectionOfASphere) {
    open();
    // A sphere of radius 2 about the origin through the editor: Sphere, FACTOR, r = 2.
    ASSERT_TRUE(calc->type("RIGHT DOWN DOWN EXE 0 EXE 0 EXE 0 EXE 2 EXE EXE"));
    ASSERT_TRUE(calc->type("F6"));
    text_audit_start();
    // G-SOLV, CROSS, Z: the plane at the middle of Z, c = 0.
    ASSERT_TRUE(calc->type("F5 F1 F3"));
    png("cross_z");
    EXPECT_EQ(trimmed(text_at(12, 144)), "Z=0");
    // The section circle in the contrast of the blue area (yellow).
    const int yellow = pixels_of(0xFFE0);
    EXPECT_GT(yellow, 100);
    // Eleven steps down reach -2.75, the twelfth -3, a thirteenth stays there.
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(calc->type("F2"));
    EXPECT_EQ(trimmed(text_at(12, 144)), std::string("Z=") + kNeg + "2.75");
    ASSERT_TRUE(calc->type("F2"));
    EXPECT_EQ(trimmed(text_at(12, 144)), std::string("Z=") + kNeg + "3");
    ASSERT_TRUE(calc->type("F2"));
    EXPECT_EQ(trimmed(text_at(12, 144)), std::string("Z=") + kNeg + "3");
    // 2.9 typed, then F1: 3, not 3.15; F1 again changes nothing.
    ASSERT_TRUE(calc->type("2 . 9 EXE"));
    EXPECT_EQ(trimmed(text_at(12, 144)), "Z=2.9");
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(trimmed(text_at(12, 144)), "Z=3");
    // A value above the range is refused and the section stays.
    ASSERT_TRUE(calc->type("3 . 5 EXE"));
    EXPECT_TRUE(drawn_text("Out of Domain"));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    EXPECT_EQ(trimmed(text_at(12, 144)), "Z=3");
    // At Z = 1: the circle of radius √3; then CROSS X from inside the mode: c at the middle.
    ASSERT_TRUE(calc->type("1 EXE"));
    png("cross_z_1");
    ASSERT_TRUE(calc->type("SHIFT F5 F1 F1"));
    png("cross_x");
    EXPECT_EQ(trimmed(text_at(12, 144)), "X=0");
    // An area colour of 0x0020 has the contrast 0xFFDF: no curve.
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_EQ(
        graph3d_colour_set(G3D_ITEM_AREACOL, 1, graph3d_colour_defaults(G3D_ITEM_AREACOL), 0x0020),
        0);
    ASSERT_TRUE(calc->type("F5 F1 F3"));
    EXPECT_EQ(pixels_of(0xFFE0), 0);
    png("cross_no_curve");
    text_audit_stop();
}

TEST_F(Graph3dModes, IntsectAndRelationOfTwoPlanes) {
    open();
    // X + Y = 0 and Z - 1 = 0, typed in the plane editor.
    ASSERT_TRUE(calc->type("RIGHT DOWN EXE 1 EXE 1 EXE 0 EXE 0 EXE EXE"));
    ASSERT_TRUE(calc->type("DOWN RIGHT DOWN EXE 0 EXE 0 EXE 1 EXE (-) 1 EXE EXE"));
    png("list_planes");
    ASSERT_TRUE(calc->type("F6"));
    text_audit_start();
    // G-SOLV, INTSECT: the line along (1, -1, 0) through (0, 0, 1).
    ASSERT_TRUE(calc->type("F5 F2"));
    png("intsect_planes");
    EXPECT_EQ(trimmed(text_at(0, 108)), "X=1T");
    EXPECT_EQ(trimmed(text_at(0, 126)), std::string("Y=") + kNeg + "1T");
    EXPECT_EQ(trimmed(text_at(0, 144)), "Z=1");
    // Turning the view draws the line again in the new view.
    ASSERT_TRUE(calc->type("LEFT"));
    EXPECT_EQ(graph3d_view.theta, 30);
    EXPECT_EQ(trimmed(text_at(0, 144)), "Z=1");
    png("intsect_turned");
    // RELATION: the planes are perpendicular.
    ASSERT_TRUE(calc->type("EXIT F5 F3"));
    png("relation_planes");
    EXPECT_TRUE(drawn_text("ORTHOGONAL"));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    // With one plane deselected only one takes part: the popup, and back to the graph screen.
    ASSERT_EQ(graph3d_select_set(0, 2), 0);
    ASSERT_TRUE(calc->type("F6 F5 F2"));
    png("intsect_needs_two");
    EXPECT_TRUE(drawn_text("INTSECT requires"));
    ASSERT_TRUE(calc->type("EXIT"));
    text_audit_stop();
}

// The cycles of trace's graphs and of the pairs of INTSECT and RELATION over records.
// Trace's cursor is shown only on a usable vertex at x 4..380, y 4..188.
TEST(Graph3dModeCycles, TraceCursorIsHiddenNearTheEdges) {
    const struct {
        int16_t sx, sy;
        uint16_t flags;
        bool hidden;
    } cases[] = {{4, 4, 0, false},    {380, 188, 0, false}, {192, 96, 0, false},
                 {3, 96, 0, true},    {381, 96, 0, true},   {192, 3, 0, true},
                 {192, 189, 0, true}, {192, 96, 1, true},   {192, 96, 0x4000, true}};
    for (const auto& c : cases) {
        const Graph3dVertex v{0, 0, 0, c.sx, c.sy, c.flags};
        EXPECT_EQ(graph3d_trace_cursor_hidden(v), c.hidden)
            << c.sx << "," << c.sy << " " << c.flags;
    }
}

TEST(Graph3dModeCycles, TracedGraphsAndPairs) {
    Graph3dRecord g[3] = {};
    static const uint8_t kText[] = "X";
    auto make = [&](int n, int32_t type, int kind) {
        g[n - 1] = Graph3dRecord{};
        g[n - 1].number = n;
        g[n - 1].selected = 1;
        g[n - 1].expression = kText;
        g[n - 1].type = type;
        g[n - 1].tmpl.kind = static_cast<uint8_t>(kind);
    };
    // Graphs 1 and 3 traceable: Next from 1 is 3, from 3 is 1; Back likewise.
    make(1, G3D_TYPE_Z, 0);
    make(3, G3D_TYPE_PARAM, 0);
    int kind = -1;
    EXPECT_EQ(graph3d_trace_first_graph(g, &kind), 1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(graph3d_trace_next_graph(g, &kind, 1), 3);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(graph3d_trace_next_graph(g, &kind, 3), 1);
    EXPECT_EQ(graph3d_trace_prev_graph(g, &kind, 1), 3);
    // A single traceable graph: Next finds nothing.
    g[2].selected = 0;
    EXPECT_EQ(graph3d_trace_next_graph(g, &kind, 1), -1);
    EXPECT_EQ(graph3d_trace_prev_graph(g, &kind, 1), -1);

    // A line, a sphere and a plane: two take part, the pair is (1, 3) and does not change.
    make(1, G3D_TYPE_TEMPLATE, TEMPLATE_LINE_VECTOR);
    make(2, G3D_TYPE_TEMPLATE, TEMPLATE_SPHERE_FACTORED);
    make(3, G3D_TYPE_TEMPLATE, TEMPLATE_PLANE_EQUATION);
    EXPECT_EQ(graph3d_count_lines_planes(g), 2);
    int p = 0, q = 0;
    ASSERT_EQ(graph3d_first_pair(g, &p, &q), 1);
    EXPECT_EQ(p * 10 + q, 13);
    EXPECT_EQ(graph3d_next_pair(g, &p, &q), 0);
    EXPECT_EQ(p * 10 + q, 13);
    // Three planes: (1, 2), (1, 3), (2, 3) and round again with F1; back with F2.
    make(1, G3D_TYPE_TEMPLATE, TEMPLATE_PLANE_EQUATION);
    make(2, G3D_TYPE_TEMPLATE, TEMPLATE_PLANE_VECTOR);
    ASSERT_EQ(graph3d_first_pair(g, &p, &q), 1);
    const int forth[4] = {13, 23, 12, 13};
    for (const int expected : forth) {
        ASSERT_EQ(graph3d_next_pair(g, &p, &q), 1);
        EXPECT_EQ(p * 10 + q, expected);
    }
    const int back[3] = {12, 23, 13};
    for (const int expected : back) {
        ASSERT_EQ(graph3d_prev_pair(g, &p, &q), 1);
        EXPECT_EQ(p * 10 + q, expected);
    }
    // One line only: no pair.
    g[1].selected = 0;
    g[2].selected = 0;
    EXPECT_EQ(graph3d_first_pair(g, &p, &q), 0);
}

TEST_F(Graph3dModes, RelationsAndMeetingsOfLines) {
    open();
    struct Case {
        const char* what;
        std::initializer_list<const char*> first, second;  // point and direction
        const char* relation;                              // RELATION's first line
        const char* intsect;                               // INTSECT's line at y 126
    };
    const Case cases[] = {
        {"parallel",
         {"0", "0", "0", "1", "0", "0"},
         {"0", "1", "0", "2", "0", "0"},
         "PARALLEL",
         "NOT FOUND"},
        {"same",
         {"0", "0", "0", "1", "1", "0"},
         {"1", "1", "0", "-1", "-1", "0"},
         "SAME LINE",
         "INFINITE"},
        {"skew",
         {"0", "0", "0", "1", "0", "0"},
         {"0", "1", "0", "0", "0", "1"},
         "SKEWED",
         "NOT FOUND"},
    };
    for (const Case& c : cases) {
        store_template(1, TEMPLATE_LINE_POINT_DIRECTION, c.first);
        store_template(2, TEMPLATE_LINE_POINT_DIRECTION, c.second);
        text_audit_start();
        ASSERT_TRUE(calc->type("UP F6 F5 F3"));
        EXPECT_EQ(trimmed(text_at(0, 126)), c.relation) << c.what;
        ASSERT_TRUE(calc->type("EXIT F5 F2"));
        EXPECT_EQ(trimmed(text_at(0, 126)), c.intsect) << c.what;
        png(std::string("lines_") + c.what);
        ASSERT_TRUE(calc->type("EXIT EXIT"));
        text_audit_stop();
    }
    // A line meeting the plane X = 10 outside the box: the coordinates, with no cursor.
    store_template(1, TEMPLATE_LINE_POINT_DIRECTION, {"0", "0", "1", "1", "0", "0"});
    store_template(2, TEMPLATE_PLANE_EQUATION, {"1", "0", "0", "-10"});
    text_audit_start();
    ASSERT_TRUE(calc->type("UP F6 F5 F2"));
    EXPECT_EQ(trimmed(text_at(0, 108)), "X=10");
    EXPECT_EQ(trimmed(text_at(0, 144)), "Z=1");
    png("line_meets_plane_outside");
    ASSERT_TRUE(calc->type("EXIT F5 F3"));
    EXPECT_EQ(trimmed(text_at(0, 126)), "ORTHOGONAL");  // the line runs along the normal
    text_audit_stop();
}

TEST_F(Graph3dModes, EquationsOfTheLineOfTwoPlanes) {
    open();
    // X + Y = 0 and Y + Z - 1 = 0 meet in the line through (-1, 1, 0) along (1, -1, 1): each
    // form of an equation, a point with its step, a step alone.
    store_template(1, TEMPLATE_PLANE_EQUATION, {"1", "1", "0", "0"});
    store_template(2, TEMPLATE_PLANE_EQUATION, {"0", "1", "1", "-1"});
    text_audit_start();
    ASSERT_TRUE(calc->type("UP F6 F5 F2"));
    png("intsect_oblique_line");
    EXPECT_EQ(trimmed(text_at(0, 108)), std::string("X=") + kNeg + "1+1T");
    EXPECT_EQ(trimmed(text_at(0, 126)), std::string("Y=1") + kNeg + "1T");
    EXPECT_EQ(trimmed(text_at(0, 144)), "Z=1T");
    ASSERT_TRUE(calc->type("EXIT F5 F3"));
    EXPECT_EQ(trimmed(text_at(0, 126)), "INTSECT");
    text_audit_stop();
}

TEST_F(Graph3dModes, IntsectOfALineAndAPlaneBesideASphere) {
    open();
    // Graph 1 a line up the Z axis, graph 2 a sphere, graph 3 the plane Z = 1: the pair is
    // (1, 3), the only one, so F1 keeps it; they meet at (0, 0, 1) at a right angle.
    store_template(1, TEMPLATE_LINE_POINT_DIRECTION, {"0", "0", "0", "0", "0", "1"});
    store_template(2, TEMPLATE_SPHERE_FACTORED, {"0", "0", "0", "1"});
    store_template(3, TEMPLATE_PLANE_EQUATION, {"0", "0", "1", "-1"});
    text_audit_start();
    ASSERT_TRUE(calc->type("UP F6 F5 F2"));
    png("intsect_line_plane");
    EXPECT_EQ(trimmed(text_at(0, 0)), "1:");
    EXPECT_EQ(trimmed(text_at(24, 0)), "Line");
    EXPECT_EQ(trimmed(text_at(0, 18)), "3:");
    EXPECT_EQ(trimmed(text_at(24, 18)), "Plane");
    EXPECT_EQ(readout(108), "X=0");
    EXPECT_EQ(readout(126), "Y=0");
    EXPECT_EQ(readout(144), "Z=1");
    EXPECT_EQ(graph_cursor_shown, 1);
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(trimmed(text_at(0, 18)), "3:");
    EXPECT_EQ(readout(144), "Z=1");
    ASSERT_TRUE(calc->type("EXIT F5 F3"));
    EXPECT_EQ(trimmed(text_at(0, 126)), "ORTHOGONAL");
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    // The plane deselected: RELATION's own popup.
    ASSERT_EQ(graph3d_select_set(0, 3), 0);
    ASSERT_TRUE(calc->type("F6 F5 F3"));
    EXPECT_TRUE(drawn_text("RELATION requires"));
    ASSERT_TRUE(calc->type("EXIT"));
    text_audit_stop();
}

TEST_F(Graph3dModes, CrossSectionInAPlaneGraph) {
    open();
    // The plane Z = 1 and a cylinder; CROSS Z at 1: no section plane drawn over the plane, its
    // outline in the contrasting colour instead.
    store_template(1, TEMPLATE_PLANE_EQUATION, {"0", "0", "1", "-1"});
    store_template(2, TEMPLATE_CYLINDER, {"1", "0", "2", "0", "0", "0"});
    ASSERT_TRUE(calc->type("UP F6 F5 F1 F3"));
    const int c = system_state.sketch_colour;
    const uint16_t wire = disp_palette_color(c >= 1 && c <= 7 ? c : 0);
    EXPECT_GT(pixels_of(wire), 50);
    ASSERT_TRUE(calc->type("1 EXE"));
    png("cross_in_plane");
    EXPECT_EQ(pixels_of(wire), 0);
    EXPECT_GT(pixels_of(0xFFE0), 100);  // the outline in the contrast of the blue area
    // CROSS Y through the cylinder: its rectangle.
    ASSERT_TRUE(calc->type("SHIFT F5 F1 F2"));
    png("cross_cylinder_y");
    text_audit_start();
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(trimmed(text_at(12, 144)), "Y=0.25");
    text_audit_stop();
}

TEST_F(Graph3dModes, CrossSectionThroughASurfaceOfXAndY) {
    open();
    type_saddle();
    ASSERT_TRUE(calc->type("F6 F5 F1 F3"));
    png("cross_saddle");
    // The section plane is drawn through the surface, but a surface given by its expression has
    // no section curve.
    const int c = system_state.sketch_colour;
    EXPECT_GT(pixels_of(disp_palette_color(c >= 1 && c <= 7 ? c : 0)), 50);
    EXPECT_EQ(pixels_of(0xFFE0), 0);
    // + begins a value entry with that character rather than zooming: +1 puts the plane at 1.
    const int zoom = graph3d_view.zoom;
    text_audit_start();
    ASSERT_TRUE(calc->type("+"));
    EXPECT_TRUE(drawn_text("Enter Z-Value"));
    ASSERT_TRUE(calc->type("1 EXE"));
    EXPECT_EQ(trimmed(text_at(12, 144)), "Z=1");
    EXPECT_EQ(graph3d_view.zoom, zoom);
    // The range's top itself is accepted.
    ASSERT_TRUE(calc->type("3 EXE"));
    EXPECT_EQ(trimmed(text_at(12, 144)), "Z=3");
    text_audit_stop();
}

TEST_F(Graph3dModes, TraceStepsToTheNextGraphAndHandsOnGSolve) {
    open();
    type_saddle();
    ASSERT_TRUE(calc->type("DOWN RIGHT F2 XTT EXE EXE"));  // Z2 = X
    ASSERT_TRUE(calc->type("F6"));
    text_audit_start();
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(text_at(0, 0).substr(0, 4), "1:Z=");
    // Next: graph 2 from its middle point; Back and Next again cycle between the two.
    ASSERT_TRUE(calc->type("F1 RIGHT"));
    png("trace_next_graph");
    EXPECT_EQ(trimmed(text_at(0, 0)), "2:Z=X");
    EXPECT_EQ(readout(144), "Z=0.25");
    ASSERT_TRUE(calc->type("F2"));
    EXPECT_EQ(text_at(0, 0).substr(0, 4), "1:Z=");
    ASSERT_TRUE(calc->type("F2"));
    EXPECT_EQ(trimmed(text_at(0, 0)), "2:Z=X");
    // G-SOLV through SHIFT ends trace; the graph screen opens its menu and CROSS Z starts.
    ASSERT_TRUE(calc->type("SHIFT F5 F1 F3"));
    EXPECT_EQ(trimmed(text_at(12, 144)), "Z=0");
    png("trace_to_cross");
    text_audit_stop();
}

TEST_F(Graph3dModes, TraceOfAnUndefinedPointAndCoordOff) {
    open();
    // Z1 = 1 / X: undefined on the middle row of the grid, where trace starts.
    ASSERT_TRUE(calc->type("RIGHT F2 1 / XTT EXE EXE"));
    ASSERT_TRUE(calc->type("F6"));
    text_audit_start();
    ASSERT_TRUE(calc->type("F1"));
    png("trace_undefined");
    EXPECT_EQ(readout(108), "X=0");
    EXPECT_EQ(readout(144), "Z=ERROR");
    // One step on the surface is defined again: X = 0.25, Z = 4, above the box, so no cursor;
    // one more, Z = 2, and the cursor is there.
    ASSERT_TRUE(calc->type("RIGHT"));
    EXPECT_EQ(readout(144), "Z=4");
    EXPECT_EQ(graph_cursor_shown, 0);
    ASSERT_TRUE(calc->type("RIGHT"));
    EXPECT_EQ(readout(144), "Z=2");
    EXPECT_EQ(graph_cursor_shown, 1);
    // Z-Cal at a typed point where Z is undefined: ERROR, and no cursor.
    ASSERT_TRUE(calc->type("0 EXE 1 EXE"));
    png("zcal_undefined");
    EXPECT_EQ(readout(126), "Y=1");
    EXPECT_EQ(readout(144), "Z=ERROR");
    EXPECT_EQ(graph_cursor_shown, 0);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    text_audit_stop();
    // With Coord Off only the title, the label and the cursor are drawn.
    graph3d_setup_read();
    graph3d_view.setup.coord = 0;
    ASSERT_EQ(graph3d_setup_write(), 1);
    ASSERT_TRUE(calc->type("F6"));
    text_audit_start();
    ASSERT_TRUE(calc->type("F1"));
    png("trace_coord_off");
    EXPECT_EQ(readout(108), "");
    EXPECT_EQ(readout(144), "");
    EXPECT_EQ(text_at(0, 0).substr(0, 4), "1:Z=");
    text_audit_stop();
}

TEST_F(Graph3dModes, TraceOfAParametricSurfaceInPolarReadOut) {
    open();
    // X = S, Y = T, Z = S + T with Coord Polar: Z, r and θ, no S and T.
    ASSERT_EQ(graph3d_template_reset(1), 0);
    ASSERT_EQ(graph3d_expr_store_param(reinterpret_cast<const uint8_t*>("S"),
                                       reinterpret_cast<const uint8_t*>("T"),
                                       reinterpret_cast<const uint8_t*>("S\x89T"), 1),
              0);
    ASSERT_EQ(graph3d_type_set(G3D_TYPE_PARAM, 1), 0);
    ASSERT_EQ(graph3d_select_set(1, 1), 0);
    graph3d_setup_read();
    graph3d_view.setup.coord = 2;
    ASSERT_EQ(graph3d_setup_write(), 1);
    ASSERT_TRUE(calc->type("UP F6"));
    text_audit_start();
    // The S and T ranges -180..180 degrees taken in radians, -pi..pi: the middle point (0, 0),
    // then one step up T to pi/12, read out in six characters; theta is pi/2.
    ASSERT_TRUE(calc->type("F1 UP"));
    png("trace_polar");
    EXPECT_EQ(trimmed(text_at(0, 108)), "Z=0.2617");
    EXPECT_EQ(trimmed(text_at(0, 126)), "\xCD=0.2617");
    EXPECT_EQ(trimmed(text_at(0, 144)), "\xE6\x47=1.5707");
    EXPECT_EQ(trimmed(text_at(0, 72)), "");
    text_audit_stop();
}

}  // namespace

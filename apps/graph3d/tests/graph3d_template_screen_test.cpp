// The template editors and the template summaries of the 3D graph through the headless
// calculator, from the main menu: values typed into the line, plane, sphere, cylinder and cone
// editors, what the analysis stores for them, their refusals, and the graph list showing them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_template.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "apps/graph3d/screens/graph3d_template_edit.h"
#include "apps/graph3d/tests/graph3d_screen_fixture.h"
#include "base/key_codes.h"
#include "storage/alpha.h"
#include "storage/graph/graph_numbers.h"
#include "testsupport/values.h"

namespace {

using graph3d_test::Graph3dScreen;

std::string expression(int n) {
    uint8_t text[1100] = {};
    graph3d_expr_read(text, n);
    return std::string(reinterpret_cast<const char*>(text));
}

Graph3dTemplate stored_template(int n) {
    Graph3dTemplate t{};
    graph3d_template_peek(n, t);
    return t;
}

TEST_F(Graph3dScreen, LineEditorForms) {
    open();
    text_audit_start();
    // The chooser (RIGHT on the empty graph), Line, EXE: the symmetric form. X0, Y0, Z0 in the
    // first row, a, b, c in the second; b = 0 has no symmetric equation.
    ASSERT_TRUE(calc->type("RIGHT EXE"));
    png("line_express_empty");
    ASSERT_TRUE(calc->type("5 EXE 6 EXE 7 EXE 1 EXE 0 EXE 2 EXE"));
    png("line_express");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(drawn_text("Invalid Setting"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(graph3d_type_get(1), 0);
    EXPECT_EQ(graph3d_expr_data(1), nullptr);
    // POINTS (F4): through (0,0,0) and (1,1,1); the S and T ranges are those of the box.
    ASSERT_TRUE(calc->type("F4 0 EXE 0 EXE 0 EXE 1 EXE 1 EXE 1 EXE"));
    png("line_points");
    // Back in EXPRESS the values left there show again.
    ASSERT_TRUE(calc->type("F1"));
    png("line_express_again");
    ASSERT_TRUE(calc->type("F4 EXE"));
    EXPECT_EQ(graph3d_type_get(1), G3D_TYPE_TEMPLATE);
    EXPECT_EQ(graph3d_select_get(1), 1);
    const Graph3dTemplate t = stored_template(1);
    EXPECT_EQ(t.kind, TEMPLATE_LINE_TWO_POINTS);
    EXPECT_TRUE(gnum_eq(t.s_min, gnum_int(-3)));
    EXPECT_TRUE(gnum_eq(t.t_max, gnum_int(3)));
    EXPECT_EQ(expression(1),
              "0\x89(1)T\xF6"
              "0\x89(1)T\xF6"
              "0\x89(1)T");
    png("list_line");
    text_audit_stop();
}

TEST_F(Graph3dScreen, VectorFormMovesDownTheColumns) {
    open();
    // DOWN to the second graph, the chooser, Line, VECTOR (F2): r0's Z row, then the top of v.
    ASSERT_TRUE(calc->type("DOWN RIGHT EXE F2 1 EXE 2 EXE 3 EXE 4 EXE"));
    png("line_vector");
    ASSERT_TRUE(calc->type("0 EXE 0 EXE EXE"));
    const Graph3dTemplate t = stored_template(2);
    EXPECT_EQ(t.kind, TEMPLATE_LINE_VECTOR);
    for (int k = 0; k < 6; ++k) {
        static constexpr int kValues[6] = {1, 2, 3, 4, 0, 0};
        EXPECT_TRUE(gnum_eq(t.slots[k].re, gnum_int(kValues[k]))) << k;
    }
}

TEST_F(Graph3dScreen, PlaneAndSphereEditors) {
    open();
    text_audit_start();
    // Plane (DOWN in the chooser), EXPRESS: 0X + 0Y + 2Z - 4 = 0 solved for Z.
    ASSERT_TRUE(calc->type("RIGHT DOWN EXE 0 EXE 0 EXE 2 EXE (-) 4 EXE"));
    png("plane_express");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(expression(1),
              "S\xF6T\xF6\x99(\x87"
              "2)\x99(0)S\x99(0)T");
    // Graph 2, a sphere in expanded form: X²+Y²+Z²-2X-4Y+1 = 0, centre (1, 2, 0), radius 2.
    ASSERT_TRUE(calc->type("DOWN RIGHT DOWN DOWN EXE F2 (-) 2 EXE (-) 4 EXE 0 EXE 1"));
    png("sphere_expand_typing");
    ASSERT_TRUE(calc->type("EXE EXE"));
    EXPECT_EQ(stored_template(2).kind, TEMPLATE_SPHERE_EXPANDED);
    EXPECT_EQ(expression(2),
              "2\x81S\xA9T\x89(1)\xF6"
              "2\x81S\xA9T\x89(2)\xF6"
              "2\x82S");
    png("list_plane_sphere");
    // TYPE on the plane, Line: the line editor shows EXPRESS with every cell zero, and storing
    // it at once is refused (no direction); the plane stays.
    ASSERT_TRUE(calc->type("UP F3 EXE"));
    png("line_editor_over_plane");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(drawn_text("Invalid Setting"));
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    EXPECT_EQ(stored_template(1).kind, TEMPLATE_PLANE_EQUATION);
    // Graph 3, a sphere in factored form: 1/3 stays a fraction in its cell; 1+i is refused.
    ASSERT_TRUE(calc->type("DOWN DOWN RIGHT DOWN DOWN EXE 1 / 3 EXE"));
    ASSERT_TRUE(calc->type("1 + SHIFT 0 EXE"));
    EXPECT_TRUE(drawn_text("real number"));
    png("sphere_complex_refused");
    // EXIT closes the box, then ends the edit with the cell as it was.
    ASSERT_TRUE(calc->type("EXIT EXIT 0 EXE 0 EXE 2 EXE EXE"));
    const Graph3dTemplate f = stored_template(3);
    EXPECT_EQ(f.kind, TEMPLATE_SPHERE_FACTORED);
    EXPECT_TRUE(valuetest::same_number(valuetest::real(f.slots[0].re), valuetest::frac("1", "3")));
    // The graph's text carries the decimal text of the fraction.
    EXPECT_EQ(expression(3),
              "2\x81S\xA9T\x89(0.333333333333333)\xF6"
              "2\x81S\xA9T\xF6"
              "2\x82S");
    png("list_three_templates");
    text_audit_stop();
}

TEST_F(Graph3dScreen, CylinderAndConeEditors) {
    open();
    text_audit_start();
    // The cylinder (UP from Line wraps to Cone, then UP once more): nothing typed is no shape.
    ASSERT_TRUE(calc->type("RIGHT UP UP EXE"));
    png("cylinder_new");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(drawn_text("Invalid Setting"));
    ASSERT_TRUE(calc->type("EXIT"));
    // 1/2 as the radius is stored as 0.5; then Zmin 0, Zmax 2; DOWN past X scrolls the window.
    ASSERT_TRUE(calc->type("1 / 2 EXE 0 EXE 2 EXE"));
    png("cylinder_typed");
    ASSERT_TRUE(calc->type("DOWN"));
    png("cylinder_scrolled");
    ASSERT_TRUE(calc->type("EXE"));
    const Graph3dTemplate c = stored_template(1);
    EXPECT_EQ(c.kind, TEMPLATE_CYLINDER);
    EXPECT_TRUE(valuetest::same_number(valuetest::real(c.slots[0].re), valuetest::num("0.5")));
    EXPECT_TRUE(gnum_eq(c.s_max, gnum_int(2)));
    // Graph 2, a cone with the same values: the same summary.
    ASSERT_TRUE(calc->type("DOWN RIGHT UP EXE 1 / 2 EXE 0 EXE 2 EXE EXE"));
    EXPECT_EQ(stored_template(2).kind, TEMPLATE_CONE);
    png("list_cylinder_cone");
    text_audit_stop();
}

// A cell of the grid editor takes any character: "2×Ans" (Ans a token outside the characters
// that begin a number) is evaluated as a number when EXE stores it.
TEST_F(Graph3dScreen, GridCellTakesAnyCharacter) {
    mcs_alpha_slot_set(mcs_alpha_slot(ALPHA_CODE_ANS), valuetest::num("7"));
    open();
    // The sphere's factored form: the centre 0, 0, 0 and the radius 2×Ans.
    ASSERT_TRUE(calc->type("RIGHT DOWN DOWN EXE 0 EXE 0 EXE 0 EXE 2 * SHIFT (-) EXE"));
    png("sphere_radius_ans");
    ASSERT_TRUE(calc->type("EXE"));
    const Graph3dTemplate t = stored_template(1);
    EXPECT_EQ(t.kind, TEMPLATE_SPHERE_FACTORED);
    EXPECT_TRUE(valuetest::same_number(valuetest::real(t.slots[3].re), valuetest::num("14")));
    // Ans is the answer of the calculation, not changed by the cell.
    EXPECT_TRUE(valuetest::same_number(mcs_alpha_slot_value(mcs_alpha_slot(ALPHA_CODE_ANS)),
                                       valuetest::num("7")));
}

// QUIT in a value's input of the cylinder editor only leaves the input: the cell keeps its
// value and the editor stays open; QUIT outside an input leaves the editor.
TEST_F(Graph3dScreen, QuitInACylinderValueKeepsTheEditor) {
    open();
    ASSERT_TRUE(calc->type("RIGHT UP UP EXE 2 EXE"));  // radius 2; the cursor on Zmin
    text_audit_start();
    ASSERT_TRUE(calc->type("5 SHIFT EXIT"));
    text_audit_stop();
    png("cylinder_quit_in_value");
    EXPECT_TRUE(drawn_text("Radius"));
    EXPECT_FALSE(drawn_text("3D Graph"));
    // Still the editor: the radius typed before is there, Zmin unchanged; QUIT now leaves it.
    ASSERT_TRUE(calc->type("1 EXE SHIFT EXIT"));
    EXPECT_EQ(graph3d_type_get(1), 0);  // nothing stored
    text_audit_start();
    ASSERT_TRUE(calc->type("RIGHT UP UP EXE"));
    text_audit_stop();
    EXPECT_TRUE(drawn_text("Cylinder"));
}

TEST_F(Graph3dScreen, SummaryFitsALongValueInItsField) {
    open();
    // A plane whose first coefficient needs more than six characters: the cell formatter writes
    // it in six, as a mantissa and its exponent; the other fields in full.
    store_template(1, TEMPLATE_PLANE_EQUATION, {"123456789", "-2", "0.5", "0"});
    text_audit_start();
    ASSERT_TRUE(calc->type("UP"));
    png("summary_long_value");
    // The mini font draws character by character, each twice for its halo: the characters in
    // the order drawn, once each.
    std::string drawn;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const TextAuditNote* n = text_audit_note(i);
        const TextAuditNote* before = i > 0 ? text_audit_note(i - 1) : nullptr;
        if (before != nullptr && std::abs(before->x - n->x) <= 1 &&
            std::abs(before->y - n->y) <= 1 &&
            std::string(reinterpret_cast<const char*>(before->text)) ==
                reinterpret_cast<const char*>(n->text))
            continue;
        drawn += reinterpret_cast<const char*>(n->text);
    }
    EXPECT_NE(drawn.find("1.23"), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("123456789"), std::string::npos);
    EXPECT_NE(drawn.find("0.5Z+"), std::string::npos);
    text_audit_stop();
}

TEST_F(Graph3dScreen, AcClearsEveryCellOfTheEditor) {
    open();
    text_audit_start();
    // The plane editor with 1, 2, 3, 4 typed; AC makes every cell zero and puts the cursor on
    // the first, so storing now is refused (no normal) and nothing is written.
    ASSERT_TRUE(calc->type("RIGHT DOWN EXE 1 EXE 2 EXE 3 EXE 4 EXE"));
    ASSERT_TRUE(calc->type("AC"));
    png("plane_editor_cleared");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(drawn_text("Invalid Setting"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(stored_template(1).kind, 0);
    // A value typed now goes into the first cell again.
    ASSERT_TRUE(calc->type("5 EXE 0 EXE 0 EXE 0 EXE EXE"));
    const Graph3dTemplate t = stored_template(1);
    EXPECT_EQ(t.kind, TEMPLATE_PLANE_EQUATION);
    EXPECT_TRUE(gnum_eq(t.slots[0].re, gnum_int(5)));
    text_audit_stop();
}

// The cursor of the grid editors: the row forms pass a row's end to the next row, the vector
// forms a column's end to the next column, and both wrap round.
TEST(Graph3dTemplateCursor, MovesOverTheForms) {
    struct Case {
        const char* what;
        int kind;
        int row, column;
        int32_t key;
        int to_row, to_column;
    };
    const Case cases[] = {
        {"P1 Z right to P2 X", TEMPLATE_PLANE_THREE_POINTS, 0, 2, KEY_CTRL_RIGHT, 1, 0},
        {"P3 Z right to P1 X", TEMPLATE_PLANE_THREE_POINTS, 2, 2, KEY_CTRL_RIGHT, 0, 0},
        {"P1 X left to P3 Z", TEMPLATE_PLANE_THREE_POINTS, 0, 0, KEY_CTRL_LEFT, 2, 2},
        {"P2 X up to P1 X", TEMPLATE_PLANE_THREE_POINTS, 1, 0, KEY_CTRL_UP, 0, 0},
        {"r0 Z down to v X", TEMPLATE_LINE_VECTOR, 2, 0, KEY_CTRL_DOWN, 0, 1},
        {"v Z down to r0 X", TEMPLATE_LINE_VECTOR, 2, 1, KEY_CTRL_DOWN, 0, 0},
        {"r0 X up to v Z", TEMPLATE_LINE_VECTOR, 0, 0, KEY_CTRL_UP, 2, 1},
        {"r0 X right to v X", TEMPLATE_LINE_VECTOR, 0, 0, KEY_CTRL_RIGHT, 0, 1},
        {"u Z down to v X", TEMPLATE_PLANE_VECTOR, 2, 1, KEY_CTRL_DOWN, 0, 2},
        {"d right to a", TEMPLATE_PLANE_EQUATION, 0, 3, KEY_CTRL_RIGHT, 0, 0},
        {"a up stays in the row", TEMPLATE_SPHERE_FACTORED, 0, 0, KEY_CTRL_UP, 0, 0},
        {"Z0 right to a", TEMPLATE_LINE_SYMMETRIC, 0, 2, KEY_CTRL_RIGHT, 1, 0},
    };
    for (const Case& c : cases) {
        Graph3dCellCursor cursor{};
        cursor.row = c.row;
        cursor.column = c.column;
        graph3d_template_cursor_move(cursor, c.kind, c.key);
        EXPECT_EQ(cursor.row, c.to_row) << c.what;
        EXPECT_EQ(cursor.column, c.to_column) << c.what;
    }
}

}  // namespace

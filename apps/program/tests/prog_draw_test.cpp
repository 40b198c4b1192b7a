// The drawing statements of programs: what they leave in the graph planes (read back through
// PxlTest( and the planes themselves), in the variables X and Y and in the graph mode, and the
// errors of their arguments. The graph screen that shows the drawing is tested through the
// headless calculator (apps/program/tests/prog_graph_screen_test.cpp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/program/tests/prog_test_support.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/table/gtable_compute.h"
#include "eval/token_cursor.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/matrix_items.h"
#include "testsupport/program_text.h"

namespace {

// A fresh calculator that sketches in black with the normal line.
void start_fresh() {
    reset_calculator_state();
    graph_planes_reset();
    system_state.sketch_colour = COLOR_BLACK;
    system_state.sketch_line = 0;
}

class ProgDraw : public ProgTest {
  protected:
    void SetUp() override {
        ProgTest::SetUp();
        fresh();
    }
    static void fresh() { start_fresh(); }
};

// The window every drawing test uses: one pixel is 20/378 wide and 10/186 high, so that x = 0
// is plane column 192 and y = 0 plane row 96.
constexpr const char* WINDOW = "ViewWindow -10,10,1,-5,5,1\n";

std::string with_window(const char* body) {
    return std::string(WINDOW) + body;
}

// A window of one unit a pixel: x is plane column x + 192, y plane row 96 - y.
std::string with_unit_window(const char* body) {
    return std::string("ViewWindow -189,189,1,-93,93,1\n") + body;
}

// The colour code of a plane pixel of the drawing plane (plane coordinates).
uint8_t plane_colour(int32_t column, int32_t row) {
    const uint8_t byte = graph_planes[row * GRAPH_PLANE_ROW_BYTES + column / 2];
    return (column & 1) == 0 ? byte >> 4 : byte & 0x0F;
}

// Graph function n := the expression (readable program text) of the type; a parametric one is
// given as its two parts.
void store_function(int n, const char* expression, uint16_t type, const char* second = nullptr) {
    std::string text = program_tokens(expression).c_str();
    if (second != nullptr)
        text += static_cast<char>(GFUNC_PARAM_SEPARATOR) + program_tokens(second);
    ASSERT_EQ(gfunc_expr_write(reinterpret_cast<const uint8_t*>(text.c_str()), n), 0);
    ASSERT_EQ(gfunc_type_write(n, type), 0);
}

// Graph function 1 := Y= the expression.
void store_y1(const char* expression) {
    store_function(1, expression, GFUNC_TYPE_Y);
}

int drawn_in(int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
    int n = 0;
    for (int32_t r = r1; r <= r2; ++r) {
        for (int32_t c = c1; c <= c2; ++c) n += plane_colour(c, r) != GRAPH_TRANSPARENT ? 1 : 0;
    }
    return n;
}

TEST_F(ProgDraw, ArgumentErrors) {
    expect_errors({
        {"PxlOn 0,1", CALC_ERR_DOMAIN},
        {"PxlOn 188,1", CALC_ERR_DOMAIN},
        {"PxlOn 1,380", CALC_ERR_DOMAIN},
        {"PxlOn 1.5,1", CALC_ERR_NOT_INTEGER},
        {"PxlOn 1", CALC_ERR_SYNTAX},
        {"PxlOn 1,1,1", CALC_ERR_SYNTAX},
        {"Plot 1", CALC_ERR_SYNTAX},
        {"Plot 1,2,3", CALC_ERR_SYNTAX},
        {"Line 1", CALC_ERR_SYNTAX},
        {"Cls 1", CALC_ERR_SYNTAX},
        {"SketchThick Cls", CALC_ERR_SYNTAX},
        {"Red PxlOff 1,1", CALC_ERR_SYNTAX},
        {"Red PlotOff 1,1", CALC_ERR_SYNTAX},
        {"Graph Y=", CALC_ERR_SYNTAX},
        {"F-Line 1,2,3", CALC_ERR_SYNTAX},
        {"Vertical 1/0", CALC_ERR_MATH},
        {"DrawGraph", CALC_ERR_NO_ITEM_SELECTED},
        {"DrawGraph 1", CALC_ERR_SYNTAX},
    });
}

// White (7) and the unset colour 0xFD are refused as colour prefixes of the sketch commands with
// Syntax ERROR before anything is set up or drawn.
TEST_F(ProgDraw, WhiteColourPrefixIsRefused) {
    const char* const statements[] = {"PxlOn 1,1",      "Plot 1,1",   "F-Line 1,1,2,2",
                                      "Text 1,1,\"A\"", "Vertical 1", "Circle 0,0,1"};
    for (const char* text : statements) {
        for (const int colour : {int{COLOR_WHITE}, 0xFD}) {
            SCOPED_TRACE(std::string(text) + " " + std::to_string(colour));
            fresh();
            const std::string tokens = program_tokens(text);
            const uint8_t* cursor = reinterpret_cast<const uint8_t*>(tokens.c_str());
            uint8_t token[TOKEN_BUFFER_SIZE] = {};
            tok_first(cursor, token);
            CalcValue result{};
            int32_t out = 0;
            EXPECT_EQ(graph_prog_draw_statement(result, cursor, token, out, colour, {}), 0);
            EXPECT_EQ(value_error_code(result), CALC_ERR_SYNTAX);
            EXPECT_EQ(graph_grpmode_read(), 0);
            EXPECT_EQ(drawn_in(0, 0, GRAPH_PLANE_WIDTH - 1, GRAPH_PLANE_HEIGHT - 1), 0);
        }
    }
}

TEST_F(ProgDraw, PixelsReadBackThroughPxlTest) {
    // PxlTest( before anything was drawn: nothing to test, the run stops with No Data.
    ProgRunResult r = run_program("PxlTest(1,1)->A");
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.error, CALC_ERR_NO_DATA);

    // A lit pixel reads 1 whatever its colour.
    r = run_program(with_window("Blue PxlOn 40,60:Green PxlOn 40,61:Red PxlOn 40,62\n"
                                "PxlTest(40,60)->A:PxlTest(40,61)->B:PxlTest(40,62)->C")
                        .c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('A', "1"));
    EXPECT_TRUE(variable_is('B', "1"));
    EXPECT_TRUE(variable_is('C', "1"));

    r = run_program(
        with_window("PxlOn 50,60\nBlue PxlOn 50,61\nPxlOn 51,60:PxlOff 51,60\nPxlChg 52,60:"
                    "PxlChg 50,61\nPxlTest(50,60)->A:PxlTest(50,61)->B:PxlTest(51,60)->C:"
                    "PxlTest(52,60)->D:PxlTest(60,150)->E")
            .c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('A', "1"));  // black
    EXPECT_TRUE(variable_is('B', "0"));  // blue, then changed back to nothing
    EXPECT_TRUE(variable_is('C', "0"));
    EXPECT_TRUE(variable_is('D', "1"));
    EXPECT_TRUE(variable_is('E', "0"));  // untouched
    // Program pixel (row 50, column 60) is plane pixel (column 62, row 52).
    EXPECT_EQ(plane_colour(62, 52), COLOR_BLACK);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PLAIN);
}

TEST_F(ProgDraw, PlotAndLine) {
    // Plot alone: the centre of the screen.
    ProgRunResult r = run_program(with_window("Plot").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('X', "0"));
    EXPECT_TRUE(variable_is('Y', "0"));
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PLOT_WAITING);

    // Two points joined by Line; the first stays as a 3 x 3 dot.
    fresh();
    // (The axes cross at plane column 192 and row 96.)
    r = run_program(with_unit_window("Plot -50,20\nPlot 50,20\nLine").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('X', "50"));
    EXPECT_EQ(drawn_in(141, 75, 143, 77), 9);   // the dot at x = -50
    EXPECT_EQ(drawn_in(143, 76, 241, 76), 99);  // the line along y = 20
    EXPECT_EQ(drawn_in(145, 60, 189, 73), 0);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PLAIN);

    // A point outside leaves the old one as a dot and Line joins nothing.
    fresh();
    r = run_program(with_unit_window("Plot -50,20\nPlot 500,20\nLine").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(drawn_in(141, 75, 143, 77), 9);
    EXPECT_EQ(drawn_in(145, 76, 189, 76), 0);

    // After the first Plot the point before it is the "none" mark (-1, -1): Line has only one
    // point and draws nothing (no line from outside the area to the point).
    fresh();
    r = run_program(with_unit_window("Plot -50,20\nLine").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(drawn_in(0, 0, 140, 74), 0);  // where a line from the corner would pass
}

TEST_F(ProgDraw, LinesAndDots) {
    const ProgRunResult r =
        run_program(with_unit_window("F-Line -189,-93,189,93\nF-Line 0,10,200,10\nVertical 95\n"
                                     "Horizontal -46\nPlotOn -96,46\nPlotOn 60,46:PlotOff 60,46\n"
                                     "PlotChg 0,-46:PlotChg 10,-30:PlotChg 10,-30")
                        .c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    // The diagonal from the lower left to the upper right corner.
    EXPECT_NE(plane_colour(3, 189), GRAPH_TRANSPARENT);
    EXPECT_NE(plane_colour(381, 3), GRAPH_TRANSPARENT);
    EXPECT_NE(plane_colour(192, 96), GRAPH_TRANSPARENT);
    // F-Line with an end outside the window draws nothing.
    EXPECT_EQ(drawn_in(220, 86, 280, 86), 0);
    // Vertical x = 95 at column 287 over the whole height; Horizontal y = -46 at row 142.
    EXPECT_EQ(drawn_in(287, 3, 287, 189), 187);
    // PlotChg on the horizontal line found its centre drawn: the dot's pixels were erased.
    EXPECT_EQ(drawn_in(3, 142, 381, 142), 376);
    EXPECT_EQ(drawn_in(191, 141, 193, 143), 0);
    EXPECT_EQ(drawn_in(95, 49, 97, 51), 9);      // PlotOn -96,46
    EXPECT_EQ(drawn_in(251, 49, 253, 51), 0);    // PlotOn, then PlotOff
    EXPECT_EQ(drawn_in(201, 125, 203, 127), 0);  // changed twice: nothing
    EXPECT_TRUE(variable_is('X', "10"));
    EXPECT_TRUE(variable_is('Y', "-30"));
}

TEST_F(ProgDraw, GraphCommandsAreRecordedAndDrawn) {
    const ProgRunResult r =
        run_program(with_unit_window("Graph Y=X\nRed Graph Y=-X\nPxlTest(94,190)->A").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PROGRAM);
    EXPECT_EQ(graph_comgraph_count(), 2);
    EXPECT_EQ(graph_comgraph_type(1), 268);
    EXPECT_TRUE(variable_is('A', "1"));             // red, drawn last over the origin: a lit pixel
    EXPECT_EQ(plane_colour(142, 146), COLOR_BLUE);  // Y=X at x = -50
    EXPECT_EQ(plane_colour(142, 46), COLOR_RED);    // Y=-X at x = -50
    GraphFuncTable table{};
    EXPECT_EQ(graph_comgraph_entries_build(table), 2);
    EXPECT_EQ(table.entries[0].colour, COLOR_RED);
    EXPECT_EQ(table.entries[1].colour, COLOR_BLUE);

    // Cls throws the drawing away.
    const ProgRunResult cleared = run_program("Cls\nPxlTest(1,1)->A");
    EXPECT_EQ(cleared.ok, 0);
    EXPECT_EQ(cleared.error, CALC_ERR_NO_DATA);
    EXPECT_EQ(graph_comgraph_count(), 0);
}

// The replay of recorded commands: a Graph command of a graph function's type carries no form
// (so no name label), a native curve neither, a pasted graph the command form; every one of
// them reads its text from the command ring, not from the graph function of the same number.
TEST_F(ProgDraw, ReplayedCommandsKeepTheirOwnTexts) {
    const std::string y1 = program_tokens("X^2");
    const auto* y1_text = reinterpret_cast<const uint8_t*>(y1.c_str());
    ASSERT_EQ(gfunc_expr_write(y1_text, 1), 0);  // Y1 and Y2 differ from the commands
    ASSERT_EQ(gfunc_expr_write(y1_text, 2), 0);
    ASSERT_EQ(run_program(with_unit_window("Graph Y=X").c_str()).ok, 1);
    // A density command as DrawDistNorm records it (type 4356: native, of X, recorded).
    const std::string density = program_tokens("X");
    ASSERT_EQ(graph_comgraph_record(reinterpret_cast<const uint8_t*>(density.c_str()), 4356, 2,
                                    COLOR_BLUE),
              0);
    const std::string pasted = program_tokens("2X");
    ASSERT_EQ(graph_comgraph_record(reinterpret_cast<const uint8_t*>(pasted.c_str()),
                                    GFUNC_TYPE_PASTED, 2, COLOR_BLUE),
              0);
    GraphFuncTable table{};
    const int count = graph_comgraph_entries_build(table);
    ASSERT_EQ(count, 3);
    ASSERT_EQ(graph_func_table_refresh(table), 0);
    int plain = 0, native = 0, command_form = 0;
    for (int k = 0; k < count; ++k) {
        const GraphFuncEntry& e = table.entries[k];
        const auto* text = reinterpret_cast<const char*>(table.text + e.expr);
        if ((e.flags & GRAPH_F_NATIVE) != 0) {
            EXPECT_EQ(e.form, 0);
            ++native;
        } else if (e.flags == GFUNC_TYPE_PASTED) {
            EXPECT_EQ(e.form, GRAPH_FORM_COMMAND);
            EXPECT_STREQ(text, "2X");
            ++command_form;
        } else {
            EXPECT_EQ(e.flags & 0xFFFF, 268u);
            EXPECT_EQ(e.form, 0);
            EXPECT_STREQ(text, "X");
            ++plain;
        }
    }
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(native, 1);
    EXPECT_EQ(command_form, 1);
}

// The border of a strict inequality is broken unless a style is given; examination kind 3
// refuses every inequality, other kinds none.
TEST_F(ProgDraw, InequalityStylesAndExamination) {
    struct StyleCase {
        const char* program;
        uint8_t style;
    };
    for (const StyleCase& c : std::initializer_list<StyleCase>{
             {"Graph Y>X", GRAPH_STYLE_BROKEN},
             {"Graph Y<X", GRAPH_STYLE_BROKEN},
             {"Graph X>Y", GRAPH_STYLE_BROKEN},
             {"Graph X<Y", GRAPH_STYLE_BROKEN},
             {"Graph Y>=X", GRAPH_STYLE_NORMAL},
             {"Graph X<=Y", GRAPH_STYLE_NORMAL},
             {"Graph Y=X", GRAPH_STYLE_NORMAL},
             {"SketchThick Graph Y>X", GRAPH_STYLE_THICK},
             {"SketchNormal Graph X<Y", GRAPH_STYLE_NORMAL},
             {"SketchDot Graph Y<=X", GRAPH_STYLE_DOT},
         }) {
        fresh();
        const ProgRunResult r = run_program(with_window(c.program));
        ASSERT_EQ(r.ok, 1) << c.program << " " << static_cast<int>(r.error);
        EXPECT_EQ(graph_comgraph_byte(1), c.style) << c.program;
    }

    struct ExamCase {
        uint32_t kind;
        uint8_t error;
    };
    for (const ExamCase& e : {ExamCase{3, CALC_ERR_EXAM_MODE}, ExamCase{2, 0}, ExamCase{0, 0}}) {
        for (const char* program : {"Graph Y>X", "Graph Y<X", "Graph Y>=X", "Graph Y<=X",
                                    "Graph X>Y", "Graph X<Y", "Graph X>=Y", "Graph X<=Y"}) {
            fresh();
            exam_state.store(1);
            exam_variant.store(e.kind);
            const ProgRunResult r = run_program(with_window(program));
            exam_state_reset();
            EXPECT_EQ(r.error, e.error) << program << " in examination kind " << e.kind;
            // A refused command records nothing.
            EXPECT_EQ(graph_comgraph_count(), e.error == 0 ? 1 : 0) << program;
        }
    }
    // Graph Y= is no inequality.
    fresh();
    exam_state.store(1);
    exam_variant.store(3);
    const ProgRunResult r = run_program(with_window("Graph Y=X"));
    exam_state_reset();
    EXPECT_EQ(r.ok, 1) << static_cast<int>(r.error);
}

TEST_F(ProgDraw, GraphOfABareFunctionUsesItsWindow) {
    const ProgRunResult r = run_program(with_window("Graph Y=sin").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    uint8_t text[GFUNC_TEXT_MAX] = {};
    graph_record_text_read(text, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text)), program_tokens("sin X").substr(0, 2));
    // The window of the function replaced the one the program set.
    CalcValue ten{};
    value_from_text("10", ten);
    EXPECT_NE(number_compare_tri(w.value[VWIN_XMAX], value_real_part(ten)), ORDER_EQUAL);
}

TEST_F(ProgDraw, DrawGraphDrawsTheSelectedFunctions) {
    const ProgRunResult r = run_program(with_window("\"X\"->GraphY 1\nDrawGraph").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_DRAWGRAPH);
    EXPECT_NE(plane_colour(192, 96), GRAPH_TRANSPARENT);
}

TEST_F(ProgDraw, TangentNormalAndInverseErrors) {
    expect_errors({
        {"Tangent GraphY 1,2", CALC_ERR_NO_DATA},
        {"Tangent GraphY 21,2", CALC_ERR_DOMAIN},
        {"Tangent GraphX 1,2", CALC_ERR_INVALID_GRAPH_TYPE},
        {"Inverse Graphr 1", CALC_ERR_INVALID_GRAPH_TYPE},
        {"Tangent 1,2", CALC_ERR_SYNTAX},
        {"\"X^2\"->GraphY 1\nTangent GraphY 1", CALC_ERR_SYNTAX},
        {"\"X^2\"->GraphY 1\nInverse GraphY 1,2", CALC_ERR_SYNTAX},
        {"\"X\"->GraphX 1\nInverse GraphX 1", CALC_ERR_INVALID_GRAPH_TYPE},
        // The function is checked before the rest of the statement is read.
        {"Tangent GraphY 3", CALC_ERR_NO_DATA},
        {"Normal GraphY 3,1/0", CALC_ERR_NO_DATA},
        {"Inverse GraphY 3,2", CALC_ERR_NO_DATA},
        {"\"X\"->GraphX 1\nNormal GraphY 1", CALC_ERR_INVALID_GRAPH_TYPE},
        {"\"X\"->GraphX 1\nInverse GraphY 1,2", CALC_ERR_INVALID_GRAPH_TYPE},
    });
}

// The function number after a graph token: evaluated as an expression, 1..20, and the token after
// it left in the buffer.
TEST_F(ProgDraw, GraphFunctionNumberArgument) {
    struct Case {
        const char* text;
        int code;
        int32_t number;
        uint8_t next;
    };
    const Case cases[] = {
        {"GraphY 1,2", 0, 1, ','},
        {"GraphY 20", 0, 20, 0},
        {"GraphY 4*5", 0, 20, 0},
        {"Graphr 7+3,1", 0, 10, ','},
        {"GraphY 21", CALC_ERR_DOMAIN, 0, 0},
        {"GraphY 0", CALC_ERR_DOMAIN, 0, 0},
        {"GraphY 1.5", CALC_ERR_NOT_INTEGER, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string text = program_tokens(c.text);
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(text.data());
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        tok_first(cursor, token);
        tok_next(cursor, token);  // the number's first token
        int32_t n = 0;
        EXPECT_EQ(graph_eval_arg_error(token, cursor, n), c.code) << c.text;
        if (c.code != 0) continue;
        EXPECT_EQ(n, c.number) << c.text;
        EXPECT_EQ(token[0], c.next) << c.text;
    }
}

TEST_F(ProgDraw, TangentAndNormalLines) {
    // y = x^2/100 at x = 50: the point (50, 25), the tangent y = x - 25, the normal y = 75 - x.
    store_y1("X^2/100");
    ProgRunResult r = run_program(with_unit_window("Tangent GraphY 1,50").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('X', "50"));
    EXPECT_TRUE(variable_is('Y', "25"));
    EXPECT_EQ(graph_grpmode_read(), 23);
    EXPECT_EQ(plane_colour(142, 171), COLOR_BLACK);  // (-50, -75) on the tangent
    EXPECT_EQ(plane_colour(212, 91), COLOR_BLUE);    // (20, 4) on the graph

    fresh();
    store_y1("X^2/100");
    r = run_program(with_unit_window("Normal GraphY 1,50").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(graph_grpmode_read(), 24);
    EXPECT_EQ(plane_colour(252, 81), COLOR_BLACK);  // (60, 15) on the normal

    fresh();
    store_y1("X/2");
    r = run_program(with_unit_window("Inverse GraphY 1").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(plane_colour(212, 56), COLOR_BLACK);  // (20, 40) on y = 2x
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PLAIN);
}

// The lines at a point of r= and parametric graphs: the argument is θ or T, the line goes
// through the point the graph has there.
TEST_F(ProgDraw, TangentAndNormalOfPolarAndParametricGraphs) {
    // The parametric twin of y = x^2/100 at T = 50: the tangent y = x - 25.
    store_function(1, "T", GFUNC_TYPE_PARAM, "T^2/100");
    ProgRunResult r =
        run_program("ViewWindow -189,189,1,-93,93,1,-100,100,1\nTangent GraphXt 1,50");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('X', "50"));
    EXPECT_TRUE(variable_is('Y', "25"));
    EXPECT_EQ(graph_grpmode_read(), 23);
    EXPECT_EQ(plane_colour(142, 171), COLOR_BLACK);  // (-50, -75) on the tangent

    // The circle r = 50 in degrees: at θ = 90 the tangent is y = 50, at θ = 45 the normal y = x.
    const char* polar_window = "Deg\nViewWindow -189,189,1,-93,93,1,0,360,1\n";
    fresh();
    store_function(1, "50", GFUNC_TYPE_R);
    r = run_program(std::string(polar_window) + "Tangent Graphr 1,90");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('Y', "50"));
    EXPECT_EQ(drawn_in(260, 46, 381, 46), 122);  // the line right of the circle, row 96 - 50
    EXPECT_EQ(graph_grpmode_read(), 23);

    fresh();
    store_function(1, "50", GFUNC_TYPE_R);
    r = run_program(std::string(polar_window) + "Normal Graphr 1,45");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(plane_colour(142, 146), COLOR_BLACK);  // (-50, -50)
    EXPECT_EQ(plane_colour(262, 26), COLOR_BLACK);   // (70, 70)
    EXPECT_EQ(graph_grpmode_read(), 24);

    // The token must name the function's kind.
    expect_errors({
        {"\"X\"->GraphY 1\nTangent Graphr 1,1", CALC_ERR_INVALID_GRAPH_TYPE},
        {"\"2\"->Graphr 1\nNormal GraphY 1,1", CALC_ERR_INVALID_GRAPH_TYPE},
        {"\"2\"->Graphr 1\nTangent GraphXt 1,1", CALC_ERR_INVALID_GRAPH_TYPE},
        {"Normal GraphYt 2,1", CALC_ERR_NO_DATA},
        {"\"2\"->Graphr 1\nTangent Graphr 1", CALC_ERR_SYNTAX},
    });
}

TEST_F(ProgDraw, TextWritesIntoTheGraph) {
    expect_errors({
        {"Text 1,1,{1,2}", CALC_ERR_INVALID_TYPE},
        {"Text 1,1", CALC_ERR_SYNTAX},
        {"Text 0,1,\"A\"", CALC_ERR_DOMAIN},
        {"Text 1,1,\"A\",2", CALC_ERR_SYNTAX},
    });
    fresh();
    const ProgRunResult r =
        run_program(with_unit_window("Text 10,10,\"ABC\"\nText 30,10,1+2\nText 183,10,\"A\"\n"
                                     "Text 150,370,\"WWWW\"\nText 100,340,\"WWWW\"")
                        .c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    // Program row 10, column 10 is plane pixel (12, 12): the letters lie right of and below it.
    EXPECT_GT(drawn_in(12, 12, 60, 29), 30);
    EXPECT_GT(drawn_in(12, 32, 30, 49), 10);  // "3"
    EXPECT_EQ(drawn_in(3, 185, 40, 189), 0);  // a text below row 182 is not drawn
    // The graph screen's text drawer stops before a character that would pass the right edge
    // of the area: no W fits in the ten columns from 372, some do from 342.
    EXPECT_EQ(drawn_in(372, 152, 381, 169), 0);
    EXPECT_GT(drawn_in(342, 102, 381, 119), 5);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PLAIN);
}

// The drawing plane after a program run from a fresh calculator.
std::vector<uint8_t> plane_after(const std::string& program) {
    start_fresh();
    const ProgRunResult r = run_program(program);
    EXPECT_EQ(r.ok, 1) << program << " " << static_cast<int>(r.error);
    return {graph_planes, graph_planes + GRAPH_PLANE_BYTES};
}

// A string variable, a string function, a join, a list's sub-name and a list element draw what
// the same text given directly draws; a text is cut at 32 characters.
TEST_F(ProgDraw, TextOfStringsAndListNames) {
    const std::vector<uint8_t> ab = plane_after("Text 10,10,\"AB\"");
    ASSERT_GT(std::count_if(ab.begin(), ab.end(), [](uint8_t b) { return b != 0xFF; }), 0);
    for (const char* program : {
             "\"AB\"->Str 1\nText 10,10,Str 1",
             "Text 10,10,StrJoin(\"A\",\"B\")",
             "\"A\"->Str 2\nText 10,10,Str 2+\"B\"",
             "Text 10,10,StrLeft(\"ABC\",2)",
             "{1,2}->List 1\n\"AB\"->List 1\nText 10,10,List 1",
         }) {
        EXPECT_EQ(plane_after(program), ab) << program;
    }
    EXPECT_EQ(plane_after("{7,8}->List 1\nText 10,10,List 1[2]"), plane_after("Text 10,10,8"));

    const std::string digits = "0123456789012345678901234567890123456789";
    const auto text_of = [&](size_t n) {
        return plane_after("Text 10,10,\"" + digits.substr(0, n) + "\"");
    };
    EXPECT_EQ(text_of(40), text_of(32));
    EXPECT_NE(text_of(32), text_of(31));
    EXPECT_EQ(plane_after("\"" + digits + "\"->Str 3\nText 10,10,Str 3"), text_of(32));

    expect_errors({
        {"Text 1,1,Str 4", CALC_ERR_NO_DATA},
        {"Text 1,1,List 3", CALC_ERR_NO_DATA},
        {"{1,2}->List 2\nText 1,1,List 2", CALC_ERR_NO_DATA},
        {"Text 1,1,\"A\"+1", CALC_ERR_SYNTAX},
        {"Text 1,1,StrLeft(\"A\")", CALC_ERR_SYNTAX},
    });
}

// Text draws with the graph screen's text drawer, the free cursor's Text drawer: the same
// pixels as that drawer gives on a blank pair of planes, in the drawing plane and in the plane
// behind it, so that a recomposition of the screen keeps the text.
TEST_F(ProgDraw, TextUsesTheGraphScreenTextDrawer) {
    const ProgRunResult r = run_program(with_unit_window("Red Text 10,10,\"AB=1\""));
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    static uint8_t blank[2 * GRAPH_PLANE_BYTES];
    std::fill(std::begin(blank), std::end(blank), uint8_t{0xFF});
    const uint8_t text[] = "AB=1";
    const int32_t end = graph_text_draw_wrapped(text, nullptr, 12, 12, blank, 0, COLOR_RED, 1);
    ASSERT_GT(end, 12 + 4 * 4);
    int red = 0;
    for (int plane = 0; plane < 2; ++plane) {
        const uint8_t* drawn = graph_planes + plane * GRAPH_PLANE_BYTES;
        const uint8_t* expected = blank + plane * GRAPH_PLANE_BYTES;
        // Rows 12..29 from column 12 to the drawer's end: away from the axes of the window.
        for (int32_t row = 12; row < 30; ++row) {
            for (int32_t column = 12; column < end; ++column) {
                const size_t at = static_cast<size_t>(row * GRAPH_PLANE_ROW_BYTES + column / 2);
                const int shift = (column & 1) == 0 ? 4 : 0;
                const int want = expected[at] >> shift & 0x0F;
                ASSERT_EQ(drawn[at] >> shift & 0x0F, want)
                    << "plane " << plane << " row " << row << " column " << column;
                red += want == COLOR_RED ? 1 : 0;
            }
        }
    }
    EXPECT_GT(red, 2 * 20);
}

// PlotChg with a picture in the background plane: a dot found on neither plane is drawn on both;
// found on either, it is erased from both, so that the next PlotChg draws it again.
TEST_F(ProgDraw, PlotChgChangesThePictureUnderTheGraphs) {
    ASSERT_EQ(run_program(with_unit_window("PxlOn 1,1")).ok, 1);
    std::fill(std::begin(graph_background_plane), std::end(graph_background_plane), uint8_t{0xFF});
    graph_background.flags |= GRAPH_BG_PRESENT;
    const auto background = [](int32_t column, int32_t row) {
        const uint8_t byte = graph_background_plane[row * GRAPH_PLANE_ROW_BYTES + column / 2];
        return (column & 1) == 0 ? byte >> 4 : byte & 0x0F;
    };
    // (10, 10) is plane pixel (202, 86).
    ASSERT_EQ(run_program("Blue PlotChg 10,10").ok, 1);
    for (int32_t row = 85; row <= 87; ++row) {
        for (int32_t column = 201; column <= 203; ++column) {
            EXPECT_EQ(plane_colour(column, row), COLOR_BLUE) << column << "," << row;
            EXPECT_EQ(background(column, row), COLOR_BLUE) << column << "," << row;
        }
    }
    ASSERT_EQ(run_program("PlotChg 10,10").ok, 1);
    EXPECT_EQ(plane_colour(202, 86), GRAPH_TRANSPARENT);
    EXPECT_EQ(background(202, 86), GRAPH_TRANSPARENT);
    // A dot of the picture alone counts as drawn: PlotChg erases it from the picture.
    graph_background_plane[86 * GRAPH_PLANE_ROW_BYTES + 202 / 2] = 0x0F;  // (202, 86) black
    ASSERT_EQ(run_program("PlotChg 10,10").ok, 1);
    EXPECT_EQ(background(202, 86), GRAPH_TRANSPARENT);
    EXPECT_EQ(plane_colour(202, 86), GRAPH_TRANSPARENT);
    graph_background.flags &= ~GRAPH_BG_PRESENT;
}

TEST_F(ProgDraw, CircleAboutAPoint) {
    expect_errors({
        {"Circle 0,0", CALC_ERR_SYNTAX},
        {"Circle 0,0,1,2", CALC_ERR_SYNTAX},
        {"Circle 0,0,{1}", CALC_ERR_INVALID_TYPE},
    });
    fresh();
    const ProgRunResult r = run_program(with_unit_window("Circle -50,20,30").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    // Centre (-50, 20) is plane pixel (142, 76); the circle passes 30 pixels from it each way
    // and 21 pixels along each diagonal; inside it nothing is drawn.
    for (const auto& [c, w] : {std::pair{172, 76}, std::pair{112, 76}, std::pair{142, 46},
                               std::pair{142, 106}, std::pair{163, 55}, std::pair{121, 97}}) {
        EXPECT_GT(drawn_in(c - 1, w - 1, c + 1, w + 1), 0) << c << "," << w;
    }
    EXPECT_EQ(drawn_in(127, 61, 157, 91), 0);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PLAIN);
}

// A picture memory keeps what was drawn; RclPict draws it back, a missing one draws nothing.
TEST_F(ProgDraw, PictureMemoriesStoreAndRecallTheDrawing) {
    expect_errors({
        {"StoPict 21", CALC_ERR_DOMAIN},
        {"SketchThick StoPict 1", CALC_ERR_SYNTAX},
        {"Red RclPict 1", CALC_ERR_SYNTAX},
        {"RclPict 1,2", CALC_ERR_SYNTAX},
    });
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qel_prog_pict_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // Each run from a fresh calculator, on the storage of the folder.
    const auto run_on_storage = [&](const std::string& program) {
        fresh();
        // Each run gets a fresh host on the folder's storage, so not the screen tests' fixture,
        // whose one host has no storage.
        HeadlessHost host(folder);
        host.attach();
        const ProgRunResult r = run_program(program.c_str());
        host.detach();
        return r;
    };
    ProgRunResult r = run_on_storage(with_window("PxlOn 50,60\nStoPict 3"));
    EXPECT_EQ(r.ok, 1) << static_cast<int>(r.error);
    r =
        run_on_storage(with_window("RclPict 4\nPxlTest(50,60)->A\nRclPict 3\n"
                                   "PxlTest(50,60)->B:PxlTest(50,62)->C"));
    EXPECT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('A', "0"));  // nothing recalled from a missing memory
    EXPECT_TRUE(variable_is('B', "1"));  // the black pixel came back
    EXPECT_TRUE(variable_is('C', "0"));
    exam_state.store(1);
    EXPECT_EQ(run_program("RclPict 3").error, CALC_ERR_EXAM_MODE);
    exam_state.store(0);
    std::filesystem::remove_all(folder);
}

// A picture named by a string is a file of that name in the storage memory (".jq3" added when
// missing, folders made on the way); RclPict draws it back, a missing one draws nothing.
TEST_F(ProgDraw, PictureFilesByName) {
    const std::string too_long(252, 'N');
    expect_errors({
        {"StoPict \"\"", CALC_ERR_BAD_NAME},
        {"StoPict \"PIC.jq3x\"", CALC_ERR_BAD_NAME},
        {("StoPict \"" + too_long + "\"").c_str(), CALC_ERR_BAD_NAME},
        {"RclPict \"A\\B\\C\\D\\PIC\"", CALC_ERR_TOO_MANY_LEVELS},
        {"StoPict \"PIC\",1", CALC_ERR_SYNTAX},
        {"Red StoPict \"PIC\"", CALC_ERR_SYNTAX},
    });
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("qel_prog_pictname_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const auto run_on_storage = [&](const std::string& program) {
        fresh();
        HeadlessHost host(folder);
        host.attach();
        const ProgRunResult r = run_program(program.c_str());
        host.detach();
        return r;
    };
    ProgRunResult r = run_on_storage(
        with_window("PxlOn 50,60\nStoPict \"MINE\"\nPxlOn 50,62\nStoPict \"P\\Q\\PIC.JQ3\""));
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    const std::filesystem::path root = folder / "FLASH_Folder";
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "MINE.jq3"));
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "P" / "Q" / "PIC.JQ3"));

    r = run_on_storage(
        with_window("RclPict \"NONE\"\nPxlTest(50,60)->A\nRclPict \"MINE\"\n"
                    "PxlTest(50,60)->B:PxlTest(50,62)->C\nRclPict \"P\\Q\\PIC.JQ3\"\n"
                    "PxlTest(50,62)->D"));
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('A', "0"));  // nothing recalled from a missing file
    EXPECT_TRUE(variable_is('B', "1"));
    EXPECT_TRUE(variable_is('C', "0"));  // drawn after the first picture was stored
    EXPECT_TRUE(variable_is('D', "1"));
    std::filesystem::remove_all(folder);
}

TEST_F(ProgDraw, FunctionTableIsComputedForTheDisplay) {
    expect_errors({{"DispF-Tbl", CALC_ERR_NO_ITEM_SELECTED}, {"Red DispF-Tbl", CALC_ERR_SYNTAX}});
    fresh();
    store_y1("X^2");
    ASSERT_EQ(gfunc_flag_set(1, 1, GFUNC_SELECT_TABLE), 0);
    const ProgRunResult r = run_program("DispF-Tbl");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    GraphContext ctx{};
    ctx.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    int rows = 0;
    int columns = 0;
    gtable_size(ctx, rows, columns);
    EXPECT_GT(rows, 0);
    EXPECT_EQ(columns, 2);  // X and Y1
}

// The tables of a display wait refuse before any screen shows: no function selected for the
// table (no recursion formula) is 71, a table matrix without rows 77; the key word is kept.
TEST_F(ProgDraw, TableDisplaysRefuseWithoutASelectionOrRows) {
    fresh();
    store_y1("X^2");  // selected for the graph only
    int32_t key = 0;
    EXPECT_EQ(graph_prog_table_display(test_running_app_profile(), key), CALC_ERR_NO_ITEM_SELECTED);
    EXPECT_EQ(recur_prog_table_display(test_running_app_profile(), key), CALC_ERR_NO_ITEM_SELECTED);
    ASSERT_EQ(gfunc_flag_set(1, 1, GFUNC_SELECT_TABLE), 0);
    EXPECT_EQ(graph_prog_table_display(test_running_app_profile(), key),
              CALC_ERR_NO_DATA);  // no table computed
    EXPECT_EQ(key, 0);
}

// With Y1 = X² (store_y1), the program head that selects it for the table over 0..3 in steps of
// 1, in a window of 0.05 a column and 0.1 a row from (-1, -1): x is plane column 23 + 20x, y
// plane row 179 - 10y, so the table's points (1, 1), (2, 4), (3, 9) are the plane pixels
// (43, 169), (63, 139), (83, 89).
constexpr const char* TABLE_OF_SQUARES =
    "ViewWindow -1,17.9,1,-1,17.6,1\nT SelOn 1\n0->F Start:3->F End:1->F pitch\n";

BcdNumber number_of(const char* text) {
    CalcValue v{};
    value_from_text(text, v);
    return value_real_part(v);
}

TEST_F(ProgDraw, TableGraphAndZoomAutoErrors) {
    expect_errors({
        {"DrawFTG-Con", CALC_ERR_NO_ITEM_SELECTED},
        {"DrawFTG-Plt", CALC_ERR_NO_ITEM_SELECTED},
        {"DrawFTG-Con 1", CALC_ERR_SYNTAX},
        {"Red DrawFTG-Plt", CALC_ERR_SYNTAX},
        {"ZoomAuto", CALC_ERR_NO_ITEM_SELECTED},             // nothing drawn: graph mode 0
        {"PxlOn 1,1\nZoomAuto", CALC_ERR_NO_ITEM_SELECTED},  // a plain graph screen
        {"ZoomAuto 1", CALC_ERR_SYNTAX},
    });
    // No function selected for the table: nothing is drawn.
    fresh();
    store_y1("X^2");
    EXPECT_EQ(run_program(with_window("DrawFTG-Con").c_str()).error, CALC_ERR_NO_ITEM_SELECTED);
    EXPECT_EQ(drawn_in(0, 0, 140, 74), 0);  // where a line from the corner would pass
}

// Connected, the points are joined: the middle of the segment from (1, 1) to (2, 4) is drawn;
// as points, only the marks are.
TEST_F(ProgDraw, TableGraphsDrawTheTablesPoints) {
    struct Case {
        const char* command;
        uint8_t mode;
        bool joined;
    };
    for (const Case& c : {Case{"DrawFTG-Con", GRPMODE_TABLE_CONNECT, true},
                          Case{"DrawFTG-Plt", GRPMODE_TABLE_PLOT, false}}) {
        fresh();
        store_y1("X^2");
        const ProgRunResult r = run_program((std::string(TABLE_OF_SQUARES) + c.command).c_str());
        ASSERT_EQ(r.ok, 1) << c.command << " " << static_cast<int>(r.error);
        EXPECT_EQ(graph_grpmode_read(), c.mode) << c.command;
        for (const auto& [column, row] :
             {std::pair{43, 169}, std::pair{63, 139}, std::pair{83, 89}}) {
            EXPECT_EQ(plane_colour(column, row), COLOR_BLUE) << c.command << " " << column;
        }
        EXPECT_EQ(plane_colour(53, 154) == COLOR_BLUE, c.joined) << c.command;
        EXPECT_EQ(plane_colour(73, 114) == COLOR_BLUE, c.joined) << c.command;
        EXPECT_EQ(drawn_in(90, 3, 381, 80), 0) << c.command;  // nothing beyond (3, 9)
        // The table was computed for the drawing: X and Y1 over 0..3.
        GraphContext ctx{};
        ctx.table_matrix = GRAPH_TABLE_MATRIX_CODE;
        int rows = 0;
        int columns = 0;
        gtable_size(ctx, rows, columns);
        EXPECT_EQ(rows, 4);
        EXPECT_EQ(columns, 2);
    }
}

TEST_F(ProgDraw, ZoomAutoFitsTheWindowToTheGraphs) {
    // y = x² over -2..2 reaches 0..4, the x range stays; a constant keeps the height of the
    // window, centred on it; the graph of the table fits its points.
    const std::string table = std::string(TABLE_OF_SQUARES) + "DrawFTG-Plt\nZoomAuto";
    struct Case {
        const char* y1;
        std::string program;
        const char* ymin;
        const char* ymax;
        uint8_t mode;
    };
    for (const Case& c : {
             Case{"X^2", "ViewWindow -2,2,1,-1,1,1\nG SelOn 1\nDrawGraph\nZoomAuto", "0", "4",
                  GRPMODE_DRAWGRAPH},
             Case{"3", "ViewWindow -2,2,1,-1,1,1\nG SelOn 1\nDrawGraph\nZoomAuto", "2", "4",
                  GRPMODE_DRAWGRAPH},
             Case{"X", "ViewWindow -2,2,1,-1,1,1\nGraph Y=X^2\nZoomAuto", "0", "4",
                  GRPMODE_PROGRAM},
             Case{"X^2", table, "0", "9", GRPMODE_TABLE_PLOT},
         }) {
        fresh();
        store_y1(c.y1);
        const ProgRunResult r = run_program(c.program.c_str());
        ASSERT_EQ(r.ok, 1) << c.program << " " << static_cast<int>(r.error);
        VWindow w{};
        ASSERT_EQ(graph_vwin_read(w), 0);
        EXPECT_EQ(number_compare_tri(w.value[VWIN_YMIN], number_of(c.ymin)), ORDER_EQUAL)
            << c.program;
        EXPECT_EQ(number_compare_tri(w.value[VWIN_YMAX], number_of(c.ymax)), ORDER_EQUAL)
            << c.program;
        EXPECT_EQ(graph_grpmode_read(), c.mode) << c.program;
    }

    // After the first case again: the x range stayed, the replaced window is kept for zoom
    // PREVIOUS, and the graph is drawn in the new window: y = 4 at x = 2 on the top row, y = 0
    // at x = 0 on the bottom one.
    fresh();
    store_y1("X^2");
    ASSERT_EQ(run_program("ViewWindow -2,2,1,-1,1,1\nG SelOn 1\nDrawGraph\nZoomAuto").ok, 1);
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_EQ(number_compare_tri(w.value[VWIN_XMIN], number_of("-2")), ORDER_EQUAL);
    EXPECT_EQ(number_compare_tri(w.value[VWIN_XMAX], number_of("2")), ORDER_EQUAL);
    VWindow previous{};
    ASSERT_EQ(graph_prevwin_read(previous), 0);
    EXPECT_EQ(number_compare_tri(previous.value[VWIN_YMAX], number_of("1")), ORDER_EQUAL);
    EXPECT_EQ(plane_colour(381, 3), COLOR_BLUE);
    EXPECT_EQ(plane_colour(192, 189), COLOR_BLUE);

    // Without the table the graph of the table cannot be measured.
    fresh();
    store_y1("X^2");
    ASSERT_EQ(run_program(table.c_str()).ok, 1);
    ASSERT_EQ(item_matrix_delete(GRAPH_TABLE_MATRIX_CODE), 0);
    EXPECT_EQ(run_program("ZoomAuto").error, CALC_ERR_SYNTAX);
}

}  // namespace

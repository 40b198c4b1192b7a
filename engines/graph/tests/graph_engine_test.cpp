// Pixel conversions, evaluation at a point and derivatives, the expression scan and the
// function-table preparation: tables of cases with the values the conversions must give.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/graph/screen/graph_value_entry.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/tests/graph_test_support.h"
#include "storage/alpha.h"
#include "storage/matrix_items.h"
#include "value/value.h"

namespace {

bool same(const BcdNumber& a, const BcdNumber& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// ---- Conversions ------------------------------------------------------------------------------

struct IntegerCase {
    const char* value;
    int result;
    int32_t integer;
};

// Each case through the conversion, and an error value, which leaves the integer alone.
template <size_t N>
void expect_integers(int (*convert)(const BcdNumber&, int32_t&), const IntegerCase (&cases)[N]) {
    for (const IntegerCase& c : cases) {
        int32_t n = 77;
        EXPECT_EQ(convert(gnum_text(c.value), n), c.result) << c.value;
        EXPECT_EQ(n, c.integer) << c.value;
    }
    int32_t n = 77;
    EXPECT_EQ(convert(gnum_error(3), n), 1);
    EXPECT_EQ(n, 77);
}

TEST(GraphCoords, NumberToIntegerRoundsHalvesUpward) {
    const IntegerCase cases[] = {
        {"2.5", 0, 3},       {"-2.5", 0, -2}, {"-2.53", 0, -3},  {"-2.503", 0, -3},
        {"0.5", 0, 1},       {"-0.5", 0, 0},  {"0.49", 0, 0},    {"-0.51", 0, -1},
        {"0.04", 0, 0},      {"-0.04", 0, 0}, {"0", 0, 0},       {"999.5", 0, 1000},
        {"-999.4", 0, -999}, {"1000", 1, 77}, {"-1000", -1, 77}, {"12.5000000000001", 0, 13},
    };
    expect_integers(graph_number_to_int, cases);
}

// The wide form agrees below 1000 and goes on to the 32-bit range: step numbers and table rows.
TEST(GraphCoords, WideNumberToIntegerGoesPastAThousand) {
    const IntegerCase cases[] = {
        {"2.5", 0, 3},          {"-2.5", 0, -2},         {"999.5", 0, 1000},
        {"1000", 0, 1000},      {"1000.5", 0, 1001},     {"-1000.5", 0, -1000},
        {"-1000.51", 0, -1001}, {"32767.4", 0, 32767},   {"2147483647", 0, 2147483647},
        {"2147483648", 1, 77},  {"-2147483649", -1, 77}, {"1E20", 1, 77},
    };
    expect_integers(graph_number_to_int_wide, cases);
}

class GraphConversions : public GraphDrawTest {
  protected:
    void SetUp() override {
        GraphDrawTest::SetUp();
        set_window("-10", "10", "-10", "10");
        ASSERT_EQ(build(), 0);
    }
};

TEST_F(GraphConversions, ColumnsToXAreExactAtBothEnds) {
    BcdNumber x{};
    graph_column_to_x(x, 3, ctx.view, 0);
    EXPECT_TRUE(same(x, gnum_int(-10)));
    graph_column_to_x(x, 381, ctx.view, 0);
    EXPECT_TRUE(same(x, gnum_int(10)));
    graph_column_to_x(x, 192, ctx.view, 0);
    const BcdNumber expected = gnum_clean(gnum_add(
        gnum_int(-10),
        gnum_clean(gnum_mul(gnum_int(189), gnum_clean(gnum_div(gnum_int(20), gnum_int(378)))))));
    EXPECT_TRUE(same(x, expected));
    graph_column_to_x(x, 189, ctx.view, GRAPH_SCREEN_SPLIT);
    EXPECT_TRUE(same(x, gnum_int(10)));
}

// The x of every column is Xmin + n dots whatever was asked before: views with another Xmin,
// another dot, the split screen's dot, and the first view again.
TEST_F(GraphConversions, ColumnsFollowEveryChangeOfTheView) {
    struct View {
        const char* xmin;
        const char* xmax;
        uint32_t flags;
    };
    const View views[] = {{"-10", "10", 0}, {"-5", "15", 0},
                          {"-10", "30", 0}, {"-10", "30", GRAPH_SCREEN_SPLIT},
                          {"-10", "10", 0}, {"0.1", "0.2", GRAPH_SCREEN_SPLIT}};
    for (int pass = 0; pass < 2; ++pass) {
        for (const View& v : views) {
            set_window(v.xmin, v.xmax, "-10", "10");
            ASSERT_EQ(build(), 0);
            const bool split = (v.flags & GRAPH_SCREEN_SPLIT) != 0;
            const BcdNumber& dot = split ? ctx.view.xdot_half : ctx.view.xdot;
            const int32_t last = split ? 189 : 381;
            int wrong = 0;
            for (int32_t column = GRAPH_FIRST_COLUMN; column <= last; ++column) {
                BcdNumber x{};
                graph_column_to_x(x, column, ctx.view, v.flags);
                const BcdNumber expected =
                    column == last
                        ? gnum_text(v.xmax)
                        : gnum_clean(gnum_add(gnum_text(v.xmin),
                                              gnum_clean(gnum_mul(gnum_int(column - 3), dot))));
                if (!same(x, expected)) ++wrong;
            }
            EXPECT_EQ(wrong, 0) << v.xmin << ".." << v.xmax << " flags " << v.flags;
        }
    }
}

TEST_F(GraphConversions, ValuesToPixelsWithRangeFlags) {
    struct Case {
        const char* x;
        uint16_t flag;
        int32_t column;
    };
    // One dot is 20/378 = 0.0529...
    const Case cases[] = {
        {"10", 0, 381},
        {"10.02", 0, 381},
        {"10.04", GRAPH_RANGE_RIGHT, 382},
        {"-10", 0, 3},
        {"-10.04", GRAPH_RANGE_LEFT, 2},
        {"0", 0, 192},
        {"1E50", GRAPH_RANGE_RIGHT, -1},
    };
    for (const Case& c : cases) {
        int32_t column = -1;
        EXPECT_EQ(graph_x_to_column(gnum_text(c.x), ctx.view, column, 0), c.flag) << c.x;
        EXPECT_EQ(column, c.column) << c.x;
    }
    int32_t column = -1;
    EXPECT_EQ(graph_x_to_column(gnum_error(3), ctx.view, column, 0), GRAPH_RANGE_X_NAN);
    EXPECT_EQ(graph_x_to_column_wide(gnum_text("30"), ctx.view, column, 0), GRAPH_RANGE_IN);
    EXPECT_EQ(column, 381 + 378);

    int32_t row = -1;
    EXPECT_EQ(graph_y_to_row(ctx.view, row, gnum_int(-10)), GRAPH_RANGE_IN);
    EXPECT_EQ(row, 189);
    EXPECT_EQ(graph_y_to_row(ctx.view, row, gnum_int(10)), GRAPH_RANGE_IN);
    EXPECT_EQ(row, 3);
    // A y a thousand rows away gives the flag without a row.
    row = -1;
    const BcdNumber far = gnum_mul(gnum_text("-1011"), ctx.view.ydot);
    EXPECT_EQ(graph_y_to_row(ctx.view, row, gnum_add(far, gnum_int(-10))), GRAPH_RANGE_BELOW);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(graph_y_to_row(ctx.view, row, gnum_error(17)), GRAPH_RANGE_Y_NAN);
    BcdNumber y{};
    graph_row_to_y(y, 189, ctx.view);
    EXPECT_TRUE(same(y, gnum_int(-10)));
}

TEST_F(GraphConversions, ReversedAxisKeepsTheFormulas) {
    set_window("10", "-10", "-10", "10");
    ASSERT_EQ(build(), 0);
    EXPECT_NE(ctx.screen_flags & GRAPH_SCREEN_X_REVERSED, 0u);
    int32_t column = -1;
    EXPECT_EQ(graph_x_to_column(gnum_int(5), ctx.view, column, 0), GRAPH_RANGE_IN);
    EXPECT_LT(column, 192);
}

TEST_F(GraphConversions, ViewSetUpRefusesViewsThatCannotBeDrawn) {
    ASSERT_EQ(graph_vwin_set_value(VWIN_XSCL, "VWIN", 1, gnum_int(-2)), 0);
    BcdNumber scale{};
    ASSERT_EQ(graph_named_vwin_read("VWIN", scale, VWIN_YSCL, 1), 0);
    ASSERT_EQ(build(), 0);
    EXPECT_TRUE(same(ctx.view.xscl, gnum_int(2)));
    set_window("1", "2", "3", "3");
    EXPECT_EQ(build(), CALC_ERR_INVALID_SETTING);
    set_window("1", "1.000000000001", "3", "4");
    EXPECT_EQ(build(), CALC_ERR_INVALID_SETTING);
    set_window("1", "1.00000000001", "3", "4");
    EXPECT_EQ(build(), 0);
    // A pitch against the direction of T is turned round in the record too.
    set_window("-1", "1", "-1", "1");
    set_t_range("0", "360", "3.6");
    ASSERT_EQ(graph_vwin_set_value(VWIN_TPITCH, "VWIN", 1, gnum_text("-3.6")), 0);
    ASSERT_EQ(build(), 0);
    EXPECT_TRUE(same(ctx.view.tpitch, gnum_text("3.6")));
    BcdNumber pitch{};
    ASSERT_EQ(graph_named_vwin_read("VWIN", pitch, VWIN_TPITCH, 1), 0);
    EXPECT_TRUE(same(pitch, gnum_text("3.6")));
}

// ---- Evaluation -------------------------------------------------------------------------------

class GraphEval : public GraphDrawTest {
  protected:
    void SetUp() override {
        GraphDrawTest::SetUp();
        set_window("-10", "10", "-10", "10");
    }
    int eval(int n, const char* x, BcdNumber& out, int element = 1) {
        return graph_func_eval_at(gnum_text(x), out, ctx, n, element);
    }
};

TEST_F(GraphEval, UndefinedPointsAreValuesAndHardErrorsStop) {
    store_selected(1, "1/x", GFUNC_TYPE_Y);
    store_selected(2, "x**2", GFUNC_TYPE_Y);
    store_selected(3, "x]", GFUNC_TYPE_Y);
    store_selected(4, "√x", GFUNC_TYPE_Y);
    ASSERT_EQ(build(), 0);
    int graphs = 0;
    BcdNumber y{};
    EXPECT_EQ(eval(0, "0", y), 0);
    EXPECT_EQ(gnum_error_code(y), CALC_ERR_MATH);
    EXPECT_EQ(eval(0, "4", y), 0);
    EXPECT_TRUE(same(y, gnum_text("0.25")));
    EXPECT_EQ(eval(2, "1", y), CALC_ERR_SYNTAX);
    EXPECT_EQ(eval(3, "-1", y), 0);
    EXPECT_EQ(gnum_error_code(y), CALC_ERR_NON_REAL);
    (void)graphs;
}

TEST_F(GraphEval, ListElementsAndVariables) {
    store_selected(1, "{1,2,3}x", GFUNC_TYPE_Y);
    ASSERT_EQ(build(), 0);
    int graphs = 0;
    ASSERT_EQ(graph_func_table_prepare(ctx, graphs), 0);
    EXPECT_EQ(graphs, 3);
    for (int k = 1; k <= 3; ++k) {
        BcdNumber y{};
        ASSERT_EQ(eval(0, "2", y, k), 0);
        EXPECT_TRUE(same(y, gnum_int(2 * k))) << k;
    }
    CalcValue x{};
    ASSERT_EQ(mcs_alpha_fetch(x, 'X'), MCS_OK);
    EXPECT_TRUE(same(value_real_part(x), gnum_int(2)));
    CalcValue yv{};
    ASSERT_EQ(mcs_alpha_fetch(yv, 'Y'), MCS_OK);
    EXPECT_TRUE(same(value_real_part(yv), gnum_int(6)));
}

// X, Y, r and θ come back after a drawing; a saved copy that is an error value leaves its
// variable as the drawing left it.
TEST_F(GraphEval, SavedVariablesComeBackExceptErrorValues) {
    const uint8_t codes[4] = {'X', 'Y', ALPHA_CODE_R, ALPHA_CODE_THETA};
    const auto put = [](uint8_t code, const BcdNumber& n) {
        CalcValue v{};
        std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
        ASSERT_EQ(mcs_alpha_store(v, code), 0);
    };
    const auto get = [](uint8_t code) {
        CalcValue v{};
        EXPECT_EQ(mcs_alpha_fetch(v, code), MCS_OK);
        return value_real_part(v);
    };
    for (int i = 0; i < 4; ++i) put(codes[i], gnum_int(i + 1));
    GraphXySaved saved{};
    graph_xy_save(saved);
    saved.y = gnum_error(CALC_ERR_MATH);
    for (int i = 0; i < 4; ++i) put(codes[i], gnum_int(10 * (i + 1)));
    graph_xy_restore(saved);
    const int expected[4] = {1, 20, 3, 4};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(same(get(codes[i]), gnum_int(expected[i]))) << i;
}

TEST_F(GraphEval, ParametricAndPolarPoints) {
    store_selected(1, "2T\\xF6T-1", GFUNC_TYPE_PARAM);
    store_selected(2, "2", GFUNC_TYPE_R);
    system_state.angle_unit = 0;
    ASSERT_EQ(build(), 0);
    BcdNumber x{};
    BcdNumber y{};
    BcdNumber r{};
    ASSERT_EQ(graph_func_eval_t_first(y, r, 1, gnum_int(3), x, ctx, 0), 0);
    EXPECT_TRUE(same(x, gnum_int(6)));
    EXPECT_TRUE(same(y, gnum_int(2)));
    ASSERT_EQ(graph_func_eval_t(gnum_int(90), y, ctx, x, r, 1, 1), 0);
    EXPECT_TRUE(same(r, gnum_int(2)));
    EXPECT_TRUE(gnum_is_zero(x));
    EXPECT_TRUE(same(y, gnum_int(2)));
}

TEST_F(GraphEval, DerivativeSteps) {
    struct Case {
        const char* x;
        int digits;
        const char* step;
    };
    const Case cases[] = {{"1000", 8, "1E-5"},
                          {"0", 8, "1E-8"},
                          {"0", 3, "1E-3"},
                          {"-2.5", 8, "1E-8"},
                          {"0.05", 8, "1E-10"}};
    for (const Case& c : cases) {
        BcdNumber h{};
        graph_deriv_step(gnum_text(c.x), c.digits, h);
        EXPECT_TRUE(same(h, gnum_text(c.step))) << c.x;
    }
    BcdNumber h{};
    graph_deriv_step(gnum_text("1E-95"), 8, h);
    EXPECT_EQ(gnum_error_code(h), CALC_ERR_MATH);
    EXPECT_EQ(graph_expr_is_rough(tokens("∫(x,0,1)+x").data()), 1);
    EXPECT_EQ(graph_expr_is_rough(tokens("sin x").data()), 0);
}

TEST_F(GraphEval, SlopesOfYAndParametricGraphs) {
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    store_selected(2, "T^2\\xF6T^3", GFUNC_TYPE_PARAM);
    ASSERT_EQ(build(), 0);
    BcdNumber at = gnum_int(3);
    BcdNumber y{};
    GraphReadout rec{};
    rec.px = &at;
    rec.py = &y;
    ASSERT_EQ(graph_deriv_y(rec, ctx, 0, 1), 0);
    EXPECT_TRUE(gnum_eq(gnum_clean(rec.d1), gnum_int(6)));
    BcdNumber t = gnum_int(2);
    rec.pt = &t;
    ASSERT_EQ(graph_deriv_param_xt(ctx, rec, 1, 1), 0);
    EXPECT_TRUE(gnum_eq(gnum_clean(rec.d2), gnum_int(4)));
    EXPECT_TRUE(gnum_eq(gnum_clean(rec.d1), gnum_int(3)));  // (3t^2) / (2t)
    ASSERT_EQ(graph_deriv_param_yt(ctx, rec, 1, 1), 0);
    EXPECT_TRUE(gnum_eq(gnum_clean(rec.d3), gnum_int(12)));
}

// The derivative readout picks the routine by the graph's type; the item form, which reads the
// graph from its function item, gives the same. Slopes by hand: Y=X² at 3 is 6; X=Y³ at
// y=1 is 3 (dX/dY); (T², T³) at T=2 has dX/dT 4, dY/dT 12, dY/dX 3; r=2θ at θ=1 has dr/dθ 2.
TEST_F(GraphEval, DerivativeReadoutByGraphType) {
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    store_selected(2, "Y^3", GFUNC_TYPE_X);
    store_selected(3, "T^2\\xF6T^3", GFUNC_TYPE_PARAM);
    store_selected(4, "2θ", GFUNC_TYPE_R);
    system_state.angle_unit = 1;
    ASSERT_EQ(build(), 0);
    const struct {
        int index;
        const char* at;
        const char* d1;
        const char* d2;
        const char* d3;
    } cases[] = {
        {0, "3", "6", nullptr, nullptr},
        {1, "1", "3", nullptr, nullptr},
        {2, "2", "3", "4", "12"},
        {3, "1", nullptr, "2", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        for (int item = 0; item < 2; ++item) {
            BcdNumber at = gnum_text(c.at);
            BcdNumber other{};
            BcdNumber r{};
            GraphReadout rec{};
            rec.type = static_cast<uint16_t>(ctx.funcs->entries[c.index].flags & 0xFFFF);
            const bool of_y = (rec.type & GRAPH_F_OF_Y) != 0;
            rec.px = of_y ? &other : &at;
            rec.py = of_y ? &at : &other;
            rec.pt = &at;
            rec.pr = &r;
            const int code = item == 0 ? graph_deriv_readout(rec, ctx, 1, c.index)
                                       : graph_deriv_readout_item(c.index, rec, ctx);
            ASSERT_EQ(code, 0) << item;
            if (c.d1 != nullptr) {
                EXPECT_TRUE(same(gnum_clean(rec.d1), gnum_text(c.d1))) << item;
            }
            if (c.d2 != nullptr) {
                EXPECT_TRUE(same(gnum_clean(rec.d2), gnum_text(c.d2))) << item;
            }
            if (c.d3 != nullptr) {
                EXPECT_TRUE(same(gnum_clean(rec.d3), gnum_text(c.d3))) << item;
            }
        }
    }
}

// The T range of a parametric graph without a domain part is the view's: a T is clamped into it
// either way round, and its step number is (T - Tmin) / pitch to the nearest integer.
TEST_F(GraphEval, TRangeClampAndStepNumbers) {
    store_selected(1, "T\\xF6T", GFUNC_TYPE_PARAM);
    ASSERT_EQ(build(), 0);
    const struct {
        const char* tmin;
        const char* tmax;
        const char* pitch;
        const char* t;
        const char* clamped;
        int32_t step;
    } cases[] = {
        {"0", "10", "0.5", "2.6", "2.6", 5},    // 5.2
        {"0", "10", "0.5", "2.75", "2.75", 6},  // 5.5 rounds up
        {"0", "10", "0.5", "12", "10", 24},     // the step of T as given
        {"0", "10", "0.5", "-1", "0", -2},
        {"0", "2000", "1", "1000", "1000", 1000},  // past 999
        {"0", "2000", "1", "1999.5", "1999.5", 2000},
        {"0", "40000", "1", "32800", "32800", 32800},
        {"10", "0", "-0.5", "12", "10", -4},  // a falling range
        {"10", "0", "-0.5", "4", "4", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tmin) + ".." + c.tmax + " at " + c.t);
        ctx.view.tmin = gnum_text(c.tmin);
        ctx.view.tmax = gnum_text(c.tmax);
        ctx.view.tpitch = gnum_text(c.pitch);
        BcdNumber t = gnum_text(c.t);
        EXPECT_EQ(graph_trace_step_index(0, ctx, t), c.step);
        BcdNumber start{};
        BcdNumber end{};
        EXPECT_EQ(graph_func_domain_range(ctx, &t, start, end, 0), 0);
        EXPECT_TRUE(same(start, gnum_text(c.tmin)));
        EXPECT_TRUE(same(t, gnum_text(c.clamped)));
    }
}

// ---- Scan and preparation ------------------------------------------------------------------

class GraphPrepare : public GraphDrawTest {
  protected:
    int prepare(const std::string& text, uint16_t type = GFUNC_TYPE_Y) {
        store_selected(1, text, type);
        const int built = build();
        if (built != 0) return built;
        int graphs = 0;
        const int code = graph_func_table_prepare(ctx, graphs);
        counted = graphs;
        return code;
    }
    int counted = 0;
};

TEST_F(GraphPrepare, ListsDomainsAndParameterLists) {
    set_window("-10", "10", "-10", "10");
    struct Case {
        const char* text;
        int result;
        int graphs;
    };
    const Case cases[] = {
        {"{1,2}x+{3,4}", 0, 2},
        {"{1,2}+{1,2,3}", CALC_ERR_DIMENSION, 1},
        {"x,[3,1]", CALC_ERR_WRONG_ARGUMENT_SIZE, 1},
        {"Ax,[A=1,2,3]", 0, 3},
        {"x,[X=1,2]", CALC_ERR_SYNTAX, 1},
        {"x,[-1,1]", 0, 1},
        {"x,[-1,1]5", CALC_ERR_SYNTAX, 1},
        {"x,[,]", 0, 1},
        {"x,1", CALC_ERR_SYNTAX, 1},
        {"\"x\"", CALC_ERR_SYNTAX, 1},
        {"List 1x", CALC_ERR_NO_DATA, 1},
        {"x)", 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prepare(c.text), c.result) << c.text;
        EXPECT_EQ(counted, c.graphs) << c.text;
    }
    std::string many = "{1";
    for (int i = 2; i <= 256; ++i) many += ",1";
    many += "}";
    uint16_t length = 0;
    const std::vector<uint8_t> t = tokens(many);
    const uint8_t* cursor = t.data();
    EXPECT_EQ(graph_expr_scan(length, cursor, 1), CALC_ERR_SYNTAX);
}

TEST_F(GraphPrepare, DomainVisibility) {
    set_window("-10", "10", "-10", "10");
    struct Case {
        const char* text;
        uint8_t state;
    };
    const Case cases[] = {
        {"x,[-20,-15]", GRAPH_DOMAIN_PAST},
        {"x,[15,20]", GRAPH_DOMAIN_PAST},
        {"x,[-5,5]", GRAPH_DOMAIN_BEFORE | GRAPH_DOMAIN_HAS_END},
        {"x,[-20,5]", GRAPH_DOMAIN_INSIDE},
        {"x,[-5,20]", GRAPH_DOMAIN_BEFORE},
        {"x,[,]", GRAPH_DOMAIN_COVERS},
        {"x,[2,2]", GRAPH_DOMAIN_BEFORE | GRAPH_DOMAIN_HAS_END | GRAPH_DOMAIN_EQUAL},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(prepare(c.text), 0) << c.text;
        EXPECT_EQ(table.entries[0].domain_state, c.state) << c.text;
        EXPECT_NE(table.entries[0].flags & GRAPH_F_DOMAIN, 0u) << c.text;
    }
}

TEST_F(GraphPrepare, ParametricDomainNarrowsTheTRange) {
    set_t_range("0", "10", "1");
    ASSERT_EQ(prepare("T\\xF6T,[2,5]", GFUNC_TYPE_PARAM), 0);
    EXPECT_TRUE(same(ctx.view.tmin_dom, gnum_int(2)));
    EXPECT_TRUE(same(ctx.view.tmax_dom, gnum_int(5)));
    EXPECT_EQ(graph_t_in_range(ctx, gnum_int(6), 0), GRAPH_T_OUTSIDE);
    EXPECT_EQ(graph_t_in_range(ctx, gnum_int(3), 0), 0);
    EXPECT_EQ(graph_t_in_domain(gnum_text("5.4"), ctx, 0), 0);
}

// An omitted start of a polar or parametric domain is the lowest number: every T up to the end
// lies inside, and the T range keeps its own start.
TEST_F(GraphPrepare, AnOmittedTStartIsTheLowestNumber) {
    set_t_range("0", "10", "1");
    for (const auto& [text, type] :
         {std::pair{"T\\xF6T,[,5]", GFUNC_TYPE_PARAM}, std::pair{"1,[,5]", GFUNC_TYPE_R}}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(prepare(text, type), 0);
        BcdNumber start{};
        ASSERT_EQ(graph_func_domain_bound(0, *ctx.funcs, start, 0), 0);
        EXPECT_TRUE(same(start, gnum_lowest()));
        EXPECT_TRUE(same(ctx.view.tmin_dom, gnum_int(0)));
        EXPECT_TRUE(same(ctx.view.tmax_dom, gnum_int(5)));
        EXPECT_EQ(graph_t_in_range(ctx, gnum_int(-3), 0), 0);
        EXPECT_EQ(graph_t_in_range(ctx, gnum_int(6), 0), GRAPH_T_OUTSIDE);
    }
}

}  // namespace

namespace {

// X= graphs keep the trace's y inside their domain part; at the top and bottom rows a y beyond
// the view keeps to it: the view's lower y bound below, the y of the edge row above.
TEST_F(GraphEval, XEqualsDomainClampKeepsYInsideTheDomainAndTheView) {
    ASSERT_EQ(build(), 0);  // y from -10 to 10
    GraphFuncTable table{};
    graph_func_table_clear(table);
    ctx.funcs = &table;
    const auto entry = [&](uint32_t flags, const char* a, const char* b) {
        table.entries[0].flags = flags;
        table.entries[0].bounds = 0;
        if (a == nullptr) return;
        table.entries[0].flags |= GRAPH_F_DOMAIN;
        table.numbers[0] = gnum_text(a);
        table.numbers[1] = gnum_text(b);
    };
    const auto row_of = [&](const char* y) {
        int32_t row = 0;
        (void)graph_y_to_row(ctx.view, row, gnum_text(y));
        return row;
    };
    BcdNumber top{};
    graph_row_to_y(top, GRAPH_FIRST_ROW, ctx.view);
    const struct {
        const char* y;
        const char* lo;
        const char* hi;
        const char* y_after;  // null: the y of the top row
        int32_t row;
    } cases[] = {
        {"0", "1", "2", "1", row_of("1")},            // into the domain
        {"5", "2", "8", "5", row_of("5")},            // inside it already
        {"20", "0", "30", nullptr, GRAPH_FIRST_ROW},  // above the view: the top row's y
        {"-20", "-30", "0", "-10", GRAPH_LAST_ROW},   // below it: the view's lower bound
        {"-4", "-9.99999999999999E+99", "-5", "-5", row_of("-5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.y) + " in " + c.lo + ".." + c.hi);
        entry(GRAPH_F_OF_Y, c.lo, c.hi);
        BcdNumber y = gnum_text(c.y);
        int32_t row = 0;
        EXPECT_EQ(graph_func_clamp_to_domain_x(y, row, ctx, 0), 0);
        EXPECT_TRUE(same(y, c.y_after != nullptr ? gnum_text(c.y_after) : top));
        EXPECT_EQ(row, c.row);
    }
    // A Y= graph and an X= graph without a domain part are left alone.
    for (const uint32_t flags : {GRAPH_F_OF_X, GRAPH_F_OF_Y}) {
        entry(flags, flags == GRAPH_F_OF_X ? "1" : nullptr, "2");
        BcdNumber y = gnum_text("7");
        int32_t row = 42;
        EXPECT_EQ(graph_func_clamp_to_domain_x(y, row, ctx, 0), -1);
        EXPECT_TRUE(same(y, gnum_text("7")));
        EXPECT_EQ(row, 42);
    }
}

// The readout of a point of a table graph from the table's row: for a polar table θ and r go
// to the variables and the record, and with the derivative columns dr/dθ and dY/dX come from
// them; a parametric table gives T and its three derivatives; a Y= table its slope.
TEST_F(GraphEval, TablePointValuesReadTheRowAndItsDerivativeColumns) {
    ASSERT_EQ(build(), 0);
    GraphFuncTable funcs{};
    graph_func_table_clear(funcs);
    ctx.funcs = &funcs;
    ctx.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    ctx.mode |= GRAPH_MODE_DERIV_COLS;
    // One row: the variable, then the entry's columns (entry 0 starts at column 2).
    const auto table = [&](std::vector<const char*> row) {
        ASSERT_EQ(
            item_matrix_recreate(GRAPH_TABLE_MATRIX_CODE, 1, static_cast<uint16_t>(row.size()), 1),
            0);
        for (size_t c = 0; c < row.size(); ++c) {
            ASSERT_EQ(graph_matrix_element_write(gnum_text(row[c]), GRAPH_TABLE_MATRIX_CODE, 1,
                                                 static_cast<int>(c) + 1),
                      0);
        }
    };
    BcdNumber x{}, y{}, t{}, r{};
    GraphReadout rec{};
    rec.px = &x;
    rec.py = &y;
    rec.pt = &t;
    rec.pr = &r;
    // Polar: θ 0.5, r 2, dr/dθ 0, dY/dX -cot 0.5 (the value as the table holds it).
    funcs.entries[0].flags = GRAPH_F_TABLE | GRAPH_F_GREATER | GRAPH_F_OF_T | GRAPH_F_POLAR;
    funcs.entries[0].aux = 1;
    table({"0.5", "2", "0", "-1.83048772171245"});
    graph_table_point_values(0, ctx, rec, 1);
    EXPECT_TRUE(same(t, gnum_text("0.5")));
    EXPECT_TRUE(same(r, gnum_text("2")));
    EXPECT_TRUE(same(rec.d2, gnum_text("0")));
    EXPECT_TRUE(same(rec.d1, gnum_text("-1.83048772171245")));
    CalcValue v{};
    ASSERT_EQ(mcs_alpha_fetch(v, ALPHA_CODE_THETA), 0);
    EXPECT_TRUE(same(value_real_part(v), gnum_text("0.5")));
    ASSERT_EQ(mcs_alpha_fetch(v, ALPHA_CODE_R), 0);
    EXPECT_TRUE(same(value_real_part(v), gnum_text("2")));
    // Parametric: T 3, X 1, Y 4, dX/dT 2, dY/dT 6, dY/dX 3.
    funcs.entries[0].flags = GRAPH_F_TABLE | GRAPH_F_GREATER | GRAPH_F_OF_T | GRAPH_F_PARAM_T;
    table({"3", "1", "4", "2", "6", "3"});
    graph_table_point_values(0, ctx, rec, 1);
    EXPECT_TRUE(same(t, gnum_text("3")));
    EXPECT_TRUE(same(x, gnum_text("1")));
    EXPECT_TRUE(same(y, gnum_text("4")));
    EXPECT_TRUE(same(rec.d2, gnum_text("2")));
    EXPECT_TRUE(same(rec.d3, gnum_text("6")));
    EXPECT_TRUE(same(rec.d1, gnum_text("3")));
    ASSERT_EQ(mcs_alpha_fetch(v, 'T'), 0);
    EXPECT_TRUE(same(value_real_part(v), gnum_text("3")));
    // Without the derivative columns a polar table reads r from the column after θ.
    ctx.mode = static_cast<uint8_t>(ctx.mode & ~GRAPH_MODE_DERIV_COLS);
    funcs.entries[0].flags = GRAPH_F_TABLE | GRAPH_F_GREATER | GRAPH_F_OF_T | GRAPH_F_POLAR;
    table({"1", "5"});
    graph_table_point_values(0, ctx, rec, 1);
    EXPECT_TRUE(same(r, gnum_text("5")));
    EXPECT_TRUE(same(t, gnum_text("1")));
}

}  // namespace

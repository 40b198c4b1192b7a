// Conics results against the geometry of each curve: the axis intercepts and the points of the
// polar forms (their (r, θ) and the (x, y) they stand for), the quarter turns of each angle unit
// and the slopes of the asymptotes; and, through the headless calculator, the screens that show
// them: the asymptotes drawn, a point kept with EXE, the guide lines switched by SHIFT+arrows,
// r and θ stored for a polar form, X,θ,T and G<->T on the coefficient screen, the list's arrows
// and icons. Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/conics/conics_analysis.h"
#include "apps/conics/conics_app.h"
#include "apps/conics/conics_forms.h"
#include "apps/conics/conics_graph.h"
#include "apps/conics/tests/conics_test_support.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/graph_coordval.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/screen/graph_modify.h"
#include "engines/graph/screen/graph_readout.h"
#include "storage/alpha.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/graph_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/screen.h"
#include "testsupport/screen_fixture.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/alpha_read.h"
#include "value/value.h"

// The icons of the Conics forms, made at build time.
extern const uint8_t conics_icon_bits[39][440];

namespace {

using conics_test::count;
using conics_test::kMsgConics;
using conics_test::set;

constexpr double kPi = 3.14159265358979323846;

double stored(uint8_t letter) {
    CalcValue v{};
    EXPECT_EQ(item_alpha_get(letter, v), 0);
    return valuetest::to_double(value_real_part(v));
}

struct Setting {
    char letter;
    const char* value;
};

// One command on one form: the coefficients, then every result in order ({} for Not Found).
struct PointCase {
    int command;
    int code;
    std::vector<Setting> values;
    std::vector<std::pair<double, double>> points;
};

void check_points(const PointCase& c) {
    for (const auto& [letter, value] : c.values) set(letter, value);
    const size_t results = c.points.empty() ? 1 : c.points.size();
    for (size_t k = 1; k <= results; ++k) {
        ConicPoint p{};
        int count = 0;
        const int answer = conics_point_at(c.command, c.code, static_cast<int>(k), p, count);
        if (c.points.empty()) {
            EXPECT_EQ(answer, CONIC_NOT_FOUND) << "command " << c.command << " form " << c.code;
            return;
        }
        ASSERT_EQ(answer, CONIC_OK) << "command " << c.command << " form " << c.code;
        EXPECT_EQ(count, static_cast<int>(c.points.size())) << c.command << "/" << c.code;
        const double x = valuetest::to_double(p.x);
        const double y = valuetest::to_double(p.y);
        EXPECT_NEAR(x, c.points[k - 1].first, 1e-9) << c.command << "/" << c.code << " k" << k;
        EXPECT_NEAR(y, c.points[k - 1].second, 1e-9) << c.command << "/" << c.code << " k" << k;
        if (p.polar) {
            // (r, θ) stands for the same point (θ in degrees here).
            const double r = valuetest::to_double(p.r);
            const double t = valuetest::to_double(p.theta) * kPi / 180;
            EXPECT_NEAR(r * std::cos(t), x, 1e-9) << c.code << " k" << k;
            EXPECT_NEAR(r * std::sin(t), y, 1e-9) << c.code << " k" << k;
        }
    }
}

class ConicsResults : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        system_state.angle_unit = 0;
    }
    void TearDown() override { calc.reset(); }
    std::unique_ptr<HeadlessCalculator> calc;
};

// The polar circles and the polar ellipses and hyperbolas meet the axes where their Cartesian
// equations say: R = 2A cos θ is the circle of centre (A, 0) through the pole; form 23 the circle
// of radius A about the point at distance B and angle C; R = EP ÷ (1 − E cos θ) with E = 0.5 and
// P = 3 the ellipse of centre (1, 0), semi-axes 2 and √3.
TEST_F(ConicsResults, PolarIntercepts) {
    const std::vector<Setting> ellipse = {{'E', "0.5"}, {'P', "3"}};
    const std::vector<Setting> hyperbola = {{'E', "2"}, {'P', "1"}};
    const PointCase cases[] = {
        {CONIC_X_ICEPT, 21, {{'A', "1.5"}}, {{0, 0}, {3, 0}}},
        {CONIC_Y_ICEPT, 21, {{'A', "1.5"}}, {{0, 0}}},
        {CONIC_X_ICEPT, 22, {{'A', "1.5"}}, {{0, 0}}},
        {CONIC_Y_ICEPT, 22, {{'A', "1.5"}}, {{0, 0}, {0, 3}}},
        // Touching the X axis at the pole, crossing the Y axis at the pole and at 4.
        {CONIC_X_ICEPT, 23, {{'A', "2"}, {'B', "2"}, {'C', "90"}}, {{0, 0}}},
        {CONIC_Y_ICEPT, 23, {{'A', "2"}, {'B', "2"}, {'C', "90"}}, {{0, 0}, {0, 4}}},
        // The circle about (3, 0) of radius 1 misses the Y axis; about (1, 0) of radius 2 it holds
        // the pole, and its nearer crossing turns round to 180°.
        {CONIC_X_ICEPT, 23, {{'A', "1"}, {'B', "3"}, {'C', "0"}}, {{2, 0}, {4, 0}}},
        {CONIC_Y_ICEPT, 23, {{'A', "1"}, {'B', "3"}, {'C', "0"}}, {}},
        {CONIC_X_ICEPT, 23, {{'A', "2"}, {'B', "1"}, {'C', "0"}}, {{-1, 0}, {3, 0}}},
        {CONIC_X_ICEPT, 24, ellipse, {{-1, 0}, {3, 0}}},
        {CONIC_Y_ICEPT, 24, ellipse, {{0, 1.5}, {0, -1.5}}},
        {CONIC_X_ICEPT, 25, ellipse, {{-3, 0}, {1, 0}}},
        {CONIC_X_ICEPT, 26, ellipse, {{1.5, 0}, {-1.5, 0}}},
        {CONIC_Y_ICEPT, 26, ellipse, {{0, -1}, {0, 3}}},
        {CONIC_Y_ICEPT, 27, ellipse, {{0, -3}, {0, 1}}},
        // R = 2 ÷ (1 − 2 cos θ): vertices −2/3 and −2 on the X axis, ±2 on the Y axis.
        {CONIC_X_ICEPT, 28, hyperbola, {{-2.0 / 3, 0}, {-2, 0}}},
        {CONIC_Y_ICEPT, 28, hyperbola, {{0, 2}, {0, -2}}},
        {CONIC_X_ICEPT, 29, hyperbola, {{2.0 / 3, 0}, {2, 0}}},
        {CONIC_X_ICEPT, 30, hyperbola, {{2, 0}, {-2, 0}}},
        {CONIC_Y_ICEPT, 30, hyperbola, {{0, -2.0 / 3}, {0, -2}}},
        {CONIC_Y_ICEPT, 31, hyperbola, {{0, 2.0 / 3}, {0, 2}}},
        // The polar parabolas: R = 2 ÷ (1 + sin θ) has its vertex at (0, 1).
        {CONIC_Y_ICEPT, 20, {{'E', "1"}, {'P', "2"}}, {{0, 1}}},
        {CONIC_X_ICEPT, 20, {{'E', "1"}, {'P', "2"}}, {{2, 0}, {-2, 0}}},
        {CONIC_X_ICEPT, 17, {{'E', "1"}, {'P', "2"}}, {{-1, 0}}},
    };
    for (const auto& c : cases) check_points(c);
}

// The four vertices of the polar ellipses: the ends of the major axis, then of the minor axis
// (centre ± the semi-minor axis √3 across), in the order of the arrows; the centres and second
// foci of the polar forms.
// The roots of a discriminant case are (−B ∓ √(B² − 4AC)) ÷ (2A), each step rounded: for
// Y = X² − 9X − 3 the root is added to 9 and the sum halved (19 digits: −0.3218253804964774 and
// 9.3218253804964774; the stored numbers are what that order of steps gives).
TEST_F(ConicsResults, DiscriminantRootsInTheirOrderOfSteps) {
    set('A', "1");
    set('B', "-9");
    set('C', "-3");
    const char* expected[2] = {"-0.321825380496475", "9.3218253804965"};
    auto same = [](const BcdNumber& n, const char* text) {
        const CalcValue e = valuetest::val(text);
        return std::memcmp(n.bytes, e.bytes, sizeof n.bytes) == 0;
    };
    for (int k = 1; k <= 2; ++k) {
        ConicPoint p{};
        int n = 0;
        ASSERT_EQ(conics_point_at(CONIC_X_ICEPT, 4, k, p, n), CONIC_OK);
        EXPECT_EQ(n, 2);
        EXPECT_TRUE(same(p.x, expected[k - 1])) << "k " << k << ": " << valuetest::to_double(p.x);
        // Form 2 is the same parabola on its side: its Y intercepts.
        set('A', "1");
        ASSERT_EQ(conics_point_at(CONIC_Y_ICEPT, 2, k, p, n), CONIC_OK);
        EXPECT_TRUE(same(p.y, expected[k - 1])) << "k " << k;
    }
}

TEST_F(ConicsResults, PolarEllipseVerticesAndCentres) {
    const std::vector<Setting> ellipse = {{'E', "0.5"}, {'P', "3"}};
    const double s3 = std::sqrt(3.0);
    const PointCase cases[] = {
        {CONIC_VERTEX, 24, ellipse, {{-1, 0}, {1, s3}, {3, 0}, {1, -s3}}},
        {CONIC_VERTEX, 25, ellipse, {{-3, 0}, {-1, s3}, {1, 0}, {-1, -s3}}},
        {CONIC_VERTEX, 26, ellipse, {{0, -1}, {-s3, 1}, {0, 3}, {s3, 1}}},
        {CONIC_VERTEX, 27, ellipse, {{0, -3}, {-s3, -1}, {0, 1}, {s3, -1}}},
        {CONIC_CENTER, 25, ellipse, {{-1, 0}}},
        {CONIC_FOCUS, 26, ellipse, {{0, 0}, {0, 2}}},
        {CONIC_CENTER, 21, {{'A', "1.5"}}, {{1.5, 0}}},
        {CONIC_CENTER, 23, {{'A', "1"}, {'B', "2"}, {'C', "90"}}, {{0, 2}}},
        {CONIC_CENTER, 31, {{'E', "2"}, {'P', "1"}}, {{0, 4.0 / 3}}},
        {CONIC_VERTEX, 18, {{'E', "1"}, {'P', "2"}}, {{1, 0}}},
    };
    for (const auto& c : cases) check_points(c);
}

TEST_F(ConicsResults, QuarterTurnsOfEachUnit) {
    struct Case {
        int unit;
        double quarter;
    };
    for (const Case c : {Case{0, 90}, Case{1, kPi / 2}, Case{2, 100}}) {
        system_state.angle_unit = static_cast<uint8_t>(c.unit);
        for (unsigned k = 0; k <= 4; ++k) {
            BcdNumber out{};
            (void)conics_angle_constant(&out, k);
            EXPECT_NEAR(valuetest::to_double(out), c.quarter * k, 1e-12)
                << "unit " << c.unit << " k " << k;
        }
        // Other k leave the number alone.
        BcdNumber out = value_real_part(valuetest::val("7"));
        EXPECT_EQ(conics_angle_constant(&out, 5), &out);
        EXPECT_NEAR(valuetest::to_double(out), 7, 0);
    }
}

// Pixels of display rows 192..215 (the lower readout line and the band under it).
std::vector<uint16_t> readout_band() {
    std::vector<uint16_t> band;
    for (int32_t y = 168; y < 192; ++y) {
        for (int32_t x = 0; x < 384; ++x) band.push_back(disp_get_pixel(y, x));
    }
    return band;
}

// The readout of a polar point, drawn as "r=" and "θ=" with the given texts.
std::vector<uint16_t> polar_readout(const char* r_text, const char* theta_text) {
    BcdNumber r = value_real_part(valuetest::val(r_text));
    BcdNumber theta = value_real_part(valuetest::val(theta_text));
    GraphReadout record{};
    record.kind = 5;
    record.pr = &r;
    record.pt = &theta;
    disp_fill_content(COLOR_WHITE);
    graph_coord_readout(0, record);
    return readout_band();
}

// The point (1, −1) read as r and θ (the readout of the conic 23): θ is −45° taken one full turn
// further, in each unit; the exact 2π of exact results gives the same decimal.
TEST_F(ConicsResults, PointReadAsPolarTurnsANegativeAngle) {
    struct Case {
        int unit;
        int exact;
        const char* theta;
    };
    const Case cases[] = {
        {0, 0, "315"}, {1, 0, "5.497787144"}, {1, 1, "5.497787144"}, {2, 0, "350"}};
    for (const Case& c : cases) {
        system_state.angle_unit = static_cast<uint8_t>(c.unit);
        system_state_byte(98) = static_cast<uint8_t>(c.exact);
        const std::vector<uint16_t> expected = polar_readout("1.414213562", c.theta);
        BcdNumber x = value_real_part(valuetest::val("1"));
        BcdNumber y = value_real_part(valuetest::val("-1"));
        GraphReadout record{};
        record.kind = 6;
        record.px = &x;
        record.py = &y;
        disp_fill_content(COLOR_WHITE);
        graph_coord_readout(0, record);
        EXPECT_EQ(readout_band(), expected) << "unit " << c.unit << " exact " << c.exact;
    }
    system_state_byte(98) = 0;
}

// A full turn in radians is the exact 2π while exact results are on, else the decimal.
TEST_F(ConicsResults, FullTurnFollowsExactResults) {
    system_state.angle_unit = 1;
    BcdNumber decimal{};
    system_state_byte(98) = 0;
    (void)conics_angle_constant(&decimal, 4);
    BcdNumber exact{};
    system_state_byte(98) = 1;
    (void)conics_angle_constant(&exact, 4);
    system_state_byte(98) = 0;
    EXPECT_NEAR(valuetest::to_double(decimal), 2 * kPi, 1e-12);
    EXPECT_NEAR(valuetest::to_double(exact), 2 * kPi, 1e-12);
    EXPECT_NE(std::memcmp(decimal.bytes, exact.bytes, sizeof decimal.bytes), 0);
}

// The slope of the asymptotes: B ÷ A and A ÷ B for the rectangular hyperbolas, the asymptote's
// angle for the polar ones (60° for E = 2 along the X axis, 30° along the Y axis).
TEST_F(ConicsResults, AsymptoteSlopes) {
    struct Case {
        int code;
        std::vector<Setting> values;
        double slope;
    };
    const Case cases[] = {
        {8, {{'A', "2"}, {'B', "1"}}, 0.5}, {37, {{'A', "2"}, {'B', "1"}}, 0.5},
        {9, {{'A', "2"}, {'B', "1"}}, 2},   {28, {{'E', "2"}, {'P', "1"}}, 60},
        {31, {{'E', "2"}, {'P', "1"}}, 30},
    };
    for (const auto& c : cases) {
        for (const auto& [letter, value] : c.values) set(letter, value);
        BcdNumber out{};
        ASSERT_EQ(conics_value_result(CONIC_ASYMPTOTE, c.code, out), CONIC_OK) << c.code;
        EXPECT_NEAR(valuetest::to_double(out), c.slope, 1e-9) << c.code;
    }
    BcdNumber out{};
    EXPECT_EQ(conics_value_result(CONIC_ASYMPTOTE, 7, out), CONIC_NO_RESULT);
}

// The fraction bars: two rows from the first x up to the end x (not included); nothing when the
// first x is not below the end x.
TEST_F(ConicsResults, FractionBars) {
    auto red_pixels = [] {
        int n = 0;
        for (int32_t y = 98; y <= 103; ++y) {
            for (int32_t x = 0; x <= 20; ++x) {
                if (disp_get_pixel(y, x) == disp_palette_color(COLOR_RED)) ++n;
            }
        }
        return n;
    };
    disp_fill_content(COLOR_WHITE);
    EXPECT_EQ(conics_fill_span(COLOR_RED, 100, 10, 10), 0);
    EXPECT_EQ(red_pixels(), 0);
    (void)conics_fill_span(COLOR_RED, 100, 12, 10);
    EXPECT_EQ(red_pixels(), 0);
    (void)conics_fill_span(COLOR_RED, 100, 0, 2);
    EXPECT_EQ(red_pixels(), 4);
    EXPECT_EQ(disp_get_pixel(101, 1), disp_palette_color(COLOR_RED));
    EXPECT_NE(disp_get_pixel(100, 2), disp_palette_color(COLOR_RED));
}

// The function table of each form: how many curves, of which kind, all in the form's colour and
// carrying its code.
TEST_F(ConicsResults, FunctionTableOfEachForm) {
    struct Case {
        int code;
        int curves;
        uint32_t kind;     // the flags of the variable and the form
        uint8_t category;  // the class byte: 4 rectangular, 5 polar, 6 form 23, 7 parametric
    };
    constexpr uint32_t x_of_y = 0x1200;
    constexpr uint32_t y_of_x = 0x1100;
    const Case cases[] = {
        {1, 1, x_of_y, 4},  {2, 1, x_of_y, 4},  {3, 1, y_of_x, 4},  {4, 1, y_of_x, 4},
        {5, 1, 0x1401, 7},  {6, 1, 0x1401, 7},  {7, 1, 0x1401, 7},  {8, 2, x_of_y, 4},
        {9, 2, y_of_x, 4},  {17, 1, 0x1402, 5}, {21, 1, 0x1402, 5}, {23, 1, 0x1401, 6},
        {24, 1, 0x1402, 5}, {31, 1, 0x1402, 5}, {33, 1, 0x1401, 7}, {38, 1, 0x1401, 7},
        {12, 0, 0, 0},      {32, 0, 0, 0},
    };
    static GraphFuncTable table{};
    for (const auto& c : cases) {
        ASSERT_EQ(conics_func_table_fill(c.code, table), c.curves) << c.code;
        for (int n = 0; n < c.curves; ++n) {
            EXPECT_EQ(table.entries[n].flags, c.kind) << c.code;
            EXPECT_EQ(table.entries[n].number, c.code);
            EXPECT_EQ(table.entries[n].colour, COLOR_BLUE);
            EXPECT_EQ(table.entries[n].style, 2) << c.code;
            EXPECT_EQ(table.entries[n].form, 12) << c.code;  // the draw byte
            EXPECT_EQ(table.entries[n].var_kind, c.category) << c.code;
        }
        EXPECT_EQ(table.entries[c.curves].style, 0) << c.code;
    }
}

// The curves at chosen values of their variable against the equations (degrees): the circle of
// form 5 starts at (H − R, K); the branches of form 9 are K ± A√(1 + (X − H)² ÷ B²); R = 2 ÷
// (1 + sin θ) is 1 at 90°; form 23 starts on the far side of its centre.
TEST_F(ConicsResults, CurvesAgainstTheirEquations) {
    static GraphFuncTable table{};
    GraphContext ctx{};
    ctx.funcs = &table;
    auto at = [](const char* t) { return value_real_part(valuetest::val(t)); };
    for (const auto& [letter, value] : std::vector<Setting>{{'H', "1"}, {'K', "-2"}, {'R', "3"}}) {
        set(letter, value);
    }
    (void)conics_func_table_fill(5, table);
    BcdNumber x{};
    BcdNumber y{};
    ASSERT_EQ(conics_draw_circle(at("0"), x, y, ctx, 0), 0);
    EXPECT_NEAR(valuetest::to_double(x), -2, 1e-12);
    EXPECT_NEAR(valuetest::to_double(y), -2, 1e-12);
    ASSERT_EQ(conics_draw_circle(at("90"), x, y, ctx, 0), 0);
    EXPECT_NEAR(valuetest::to_double(x), 1, 1e-12);
    EXPECT_NEAR(valuetest::to_double(y), -5, 1e-12);

    for (const auto& [letter, value] :
         std::vector<Setting>{{'A', "2"}, {'B', "3"}, {'H', "1"}, {'K', "0.5"}}) {
        set(letter, value);
    }
    (void)conics_func_table_fill(9, table);
    BcdNumber out{};
    ASSERT_EQ(conics_draw_hyperbola_y_upper(at("5"), out, ctx, 0), 0);
    EXPECT_NEAR(valuetest::to_double(out), 0.5 + 2 * std::sqrt(1 + 16.0 / 9), 1e-12);
    ASSERT_EQ(conics_draw_hyperbola_y_lower(at("5"), out, ctx, 1), 0);
    EXPECT_NEAR(valuetest::to_double(out), 0.5 - 2 * std::sqrt(1 + 16.0 / 9), 1e-12);

    set('E', "1");
    set('P', "2");
    (void)conics_func_table_fill(20, table);
    ASSERT_EQ(conics_draw_polar_ep(at("90"), out, ctx, 0), 0);
    EXPECT_NEAR(valuetest::to_double(out), 1, 1e-12);
    ASSERT_EQ(conics_draw_polar_ep(at("0"), out, ctx, 0), 0);
    EXPECT_NEAR(valuetest::to_double(out), 2, 1e-12);

    for (const auto& [letter, value] : std::vector<Setting>{{'A', "1"}, {'B', "2"}, {'C', "90"}}) {
        set(letter, value);
    }
    (void)conics_func_table_fill(23, table);
    ASSERT_EQ(conics_draw_polar_circle(at("270"), x, y, ctx, 0), 0);
    EXPECT_NEAR(valuetest::to_double(x), 0, 1e-12);
    EXPECT_NEAR(valuetest::to_double(y), 1, 1e-12);

    set('A', "0.5");
    set('H', "1");
    set('K', "1");
    (void)conics_func_table_fill(34, table);
    ASSERT_EQ(conics_draw_parametric(at("2"), x, y, ctx, 0), 0);
    EXPECT_NEAR(valuetest::to_double(x), 3, 1e-12);
    EXPECT_NEAR(valuetest::to_double(y), 3, 1e-12);
}

// ---- Screens ---------------------------------------------------------------------------------

class ConicsScreens : public conics_test::ConicsScreenTest {
  protected:
    ConicsScreens() : ConicsScreenTest("conics_results_") {}
};

// The scroll arrows of the list are 84 magenta pixels each in columns 372..382: the down arrow
// in content rows 144..162 on the first page, the up arrow in rows 27..45 once scrolled.
TEST_F(ConicsScreens, ListArrowsAndIcons) {
    png("list_first_page");
    EXPECT_EQ(count(*calc, 372, 24 + 144, 382, 24 + 162, COLOR_MAGENTA), 84);
    EXPECT_EQ(count(*calc, 360, 24, 383, 24 + 191, COLOR_MAGENTA), 84);
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN"));
    png("list_scrolled");
    // The cursor on the lowest entry turns the down arrow white; the up arrow stays magenta.
    EXPECT_EQ(count(*calc, 372, 24 + 27, 382, 24 + 45, COLOR_MAGENTA), 84);
    // Each entry's icon: a frame of 74 x 44 in the entry's colour at x 298 (the highlighted one
    // in white on the colour). The top entry, display rows 48..91, is not highlighted: its frame
    // is blue.
    EXPECT_EQ(count(*calc, 298, 48, 371, 48, COLOR_BLUE), 74);
    EXPECT_EQ(count(*calc, 298, 48, 298, 91, COLOR_BLUE), 44);
}

// The hyperbola X² − Y² = 1: ASYMPT draws the lines Y = ±X over the graph (the point (0.5, 0.5),
// display pixel (207, 105), lies on one of them, where the hyperbola has no points) and shows
// the slope.
TEST_F(ConicsScreens, AsymptotesOfTheHyperbola) {
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE 1 EXE 1 EXE 0 EXE 0 EXE F6"));
    png("hyperbola");
    const int before = count(*calc, 203, 101, 211, 109, COLOR_WHITE);
    ASSERT_TRUE(calc->type("SHIFT F5 F5"));
    png("hyperbola_asymptotes");
    EXPECT_LT(count(*calc, 203, 101, 211, 109, COLOR_WHITE), before - 5);
    // The mirror line Y = −X through (0.5, −0.5), display pixel (207, 135).
    EXPECT_LT(count(*calc, 203, 131, 211, 139, COLOR_WHITE), before - 5);
}

// EXE keeps the shown vertex as a stored coordinate once; the next vertex can be kept too.
// SHIFT+up and SHIFT+down switch the point's guide lines.
TEST_F(ConicsScreens, KeepsPointsAndSwitchesGuides) {
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN DOWN DOWN EXE 3 EXE 2 EXE 0 EXE 0 EXE F6"));
    ASSERT_TRUE(calc->type("SHIFT F5 F4"));
    EXPECT_EQ(graph_coordval_count(), 0);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(graph_coordval_count(), 1);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(graph_coordval_count(), 1);
    ASSERT_TRUE(calc->type("RIGHT EXE"));
    png("two_points_kept");
    EXPECT_EQ(graph_coordval_count(), 2);
    ASSERT_TRUE(calc->type("SHIFT DOWN"));
    EXPECT_EQ(graph_guide_switch, 0);
    png("guides_off");
    ASSERT_TRUE(calc->type("SHIFT UP"));
    EXPECT_EQ(graph_guide_switch, 1);
    png("guides_on");
}

// The polar ellipse R = 1.5 ÷ (1 − 0.5 cos θ) in degrees: VERTEX stores r and θ, first the near
// end of the major axis (r 1 at 180°), then an end of the minor axis (r 2 at 60°).
TEST_F(ConicsScreens, PolarVertexStoresRAndTheta) {
    system_state.angle_unit = 0;
    ASSERT_TRUE(calc->type("F2 DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE 0 . 5 EXE 3 EXE F6"));
    png("polar_ellipse");
    ASSERT_TRUE(calc->type("SHIFT F5 F4"));
    png("polar_ellipse_vertex_1");
    EXPECT_NEAR(stored(ALPHA_CODE_R), 1, 1e-9);
    EXPECT_NEAR(stored(ALPHA_CODE_THETA), 180, 1e-9);
    ASSERT_TRUE(calc->type("RIGHT"));
    png("polar_ellipse_vertex_2");
    EXPECT_NEAR(stored(ALPHA_CODE_R), 2, 1e-9);
    EXPECT_NEAR(stored(ALPHA_CODE_THETA), 60, 1e-9);
}

// ',' is ignored on the coefficient screen; X,θ,T types X as a coefficient's first character (X
// holds 7 here); SHIFT F6 (G<->T) shows the form's graph again once it is drawn.
TEST_F(ConicsScreens, CoefficientKeys) {
    set('X', "7");
    set('H', "1");
    // ',' starts no input.
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN EXE ,"));
    png("coef_comma");
    EXPECT_NEAR(stored('H'), 1, 1e-9);
    ASSERT_TRUE(calc->type("XTT EXE"));
    png("coef_xtt");
    EXPECT_NEAR(stored('H'), 7, 1e-9);
    ASSERT_TRUE(calc->type("UP 0 EXE 0 EXE 2 EXE F6"));
    const int graph = count(*calc, 0, 24, 383, 191, COLOR_BLUE);
    ASSERT_TRUE(calc->type("EXIT"));
    png("coef_after_graph");
    EXPECT_NE(count(*calc, 0, 24, 383, 191, COLOR_BLUE), graph);
    ASSERT_TRUE(calc->type("SHIFT F6"));
    png("graph_shown_again");
    EXPECT_EQ(count(*calc, 0, 24, 383, 191, COLOR_BLUE), graph);
}

// The graph screen's bar holds the family's root menu: F5 opens the circle's analysis menu
// without SHIFT, whose F1 is CENTER.
TEST_F(ConicsScreens, GraphBarOpensTheAnalysis) {
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN EXE 1 EXE 2 EXE 1 EXE F6"));
    png("circle_bar");
    // The bar's labels are drawn: black in the band of F1.
    EXPECT_GT(count(*calc, 2, 194, 60, 213, COLOR_BLACK), 60);
    ASSERT_TRUE(calc->type("F5"));
    png("circle_analysis_menu");
    ASSERT_TRUE(calc->type("F1"));
    png("circle_center");
    EXPECT_NEAR(stored('X'), 1, 1e-9);
    EXPECT_NEAR(stored('Y'), 2, 1e-9);
}

// While Conics runs, the label the graph screen draws for a conic curve is the form's equation as
// the form list shows it (before, the engine labelled it as graph function n, n the form code).
TEST_F(ConicsScreens, CurveLabelIsTheFormsEquation) {
    static GraphFuncTable table{};
    GraphContext ctx{};
    ctx.funcs = &table;
    ASSERT_EQ(conics_func_table_fill(3, table), 1);
    disp_fill_content(COLOR_WHITE);
    (void)conics_form_text(3, COLOR_BLUE, 0, 0);
    const Screen expected = snapshot();
    disp_fill_content(COLOR_WHITE);
    const GraphConicHandlers handlers = {nullptr, conics_form_text, nullptr, nullptr};
    ctx.conic = &handlers;
    (void)graph_draw_labels(0, ctx, 1, 0);
    EXPECT_EQ(count_diffs(expected), 0);
    int blue = 0;
    for (int32_t y = 0; y < 24; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            if (disp_get_pixel(y, x) == disp_palette_color(COLOR_BLUE)) ++blue;
        }
    }
    EXPECT_GT(blue, 50);
}

// TRACE on the shifted circle 23 (here the unit circle about the pole) reads its points as r and
// θ: at T = 0 the point (1, 0) is shown as r=1, θ=0, as a polar readout draws it; the circle 5
// through the same point is read as X and Y.
TEST_F(ConicsScreens, TraceReadsTheShiftedCircleAsPolar) {
    system_state.angle_unit = 0;
    ASSERT_TRUE(calc->type("F2 DOWN DOWN DOWN DOWN DOWN DOWN EXE 1 EXE 0 EXE 0 EXE F6 F1"));
    png("form23_trace");
    const std::vector<uint16_t> traced = readout_band();
    EXPECT_EQ(traced, polar_readout("1", "0"));
}

// Trace on a conic never scrolls the view: the parabola Y = 0.01X² (a graph of X) traced past the
// right edge of the window keeps the window, where a Y= graph would move it.
TEST_F(ConicsScreens, TraceOnAConicKeepsTheWindow) {
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN EXE 0 . 0 1 EXE 0 EXE 0 EXE F6"));
    VWindow before{};
    ASSERT_EQ(graph_vwin_read(before), 0);
    std::string keys = "F1";
    for (int i = 0; i < 200; ++i) keys += " RIGHT";
    ASSERT_TRUE(calc->type(keys));
    png("parabola_traced_to_the_edge");
    VWindow after{};
    ASSERT_EQ(graph_vwin_read(after), 0);
    EXPECT_NEAR(valuetest::to_double(after.value[VWIN_XMIN]),
                valuetest::to_double(before.value[VWIN_XMIN]), 0);
    EXPECT_NEAR(valuetest::to_double(after.value[VWIN_XMAX]),
                valuetest::to_double(before.value[VWIN_XMAX]), 0);
}

// The Conics graph leaves the status bar to its standard colours: a full-colour mode left on
// while the graph showed is gone once the coefficient screen waits for a key again.
TEST_F(ConicsScreens, GraphEndRequestsTheStandardStatusBar) {
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN EXE 1 EXE 2 EXE 1 EXE F6"));
    status_full_colour_mode = 1;
    ASSERT_TRUE(calc->type("EXIT"));
    png("coef_after_exit");
    EXPECT_EQ(status_full_colour_mode, 0);
}

// MODIFY refuses a radius of 0 for the circle: Invalid Setting, and R keeps its value.
TEST_F(ConicsScreens, ModifyRefusesAnUndrawableCoefficient) {
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN EXE 0 EXE 0 EXE 2 EXE F1 DOWN DOWN"));
    png("modify_radius");
    ASSERT_TRUE(calc->type("0 EXE"));
    png("modify_radius_refused");
    EXPECT_NEAR(stored('R'), 2, 1e-9);
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_TRUE(calc->type("RIGHT"));
    png("modify_radius_stepped");
    EXPECT_NEAR(stored('R'), 3, 1e-9);
}

// Form 33 runs T along the parabola's axis: drawn in degrees, T goes from −180 to 180 by 0.36,
// until Conics is left.
TEST_F(ConicsScreens, ParametricParabolaCentresT) {
    system_state.angle_unit = 0;
    ASSERT_TRUE(calc->type("F3 EXE 1 EXE 0 EXE 0 EXE F6"));
    png("parametric_parabola");
    VWindow window{};
    ASSERT_EQ(graph_vwin_read(window), 0);
    EXPECT_NEAR(valuetest::to_double(window.value[VWIN_TMIN]), -180, 1e-9);
    EXPECT_NEAR(valuetest::to_double(window.value[VWIN_TMAX]), 180, 1e-9);
    EXPECT_NEAR(valuetest::to_double(window.value[VWIN_TPITCH]), 0.36, 1e-12);
    // Leaving Conics for another application puts T back to 0..360 by 3.6.
    ASSERT_TRUE(calc->type("MENU LEFT EXE"));
    png("next_application");
    EXPECT_NE(launcher_app_message(), kMsgConics);
    ASSERT_EQ(graph_vwin_read(window), 0);
    EXPECT_NEAR(valuetest::to_double(window.value[VWIN_TMIN]), 0, 1e-9);
    EXPECT_NEAR(valuetest::to_double(window.value[VWIN_TMAX]), 360, 1e-9);
    EXPECT_NEAR(valuetest::to_double(window.value[VWIN_TPITCH]), 3.6, 1e-12);
}

// A graph mode left by another application (the Graph application records 7, the ellipse's code)
// is no Conics graph: started again on the ellipse, Conics draws it instead of showing the other
// application's planes (here emptied).
TEST(ConicsStart, ForeignGraphModeIsNotResumed) {
    HeadlessCalculator calc;
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc.start());
    ASSERT_TRUE(calc.type("DOWN DOWN EXE"));
    ASSERT_TRUE(calc.type("DOWN DOWN DOWN DOWN DOWN DOWN EXE 3 EXE 2 EXE 0 EXE 0 EXE F6 MENU"));
    // What another application leaves: its graph mode and its own planes.
    ASSERT_EQ(graph_grpmode_write(GRPMODE_GRAPH_APP), 0);
    std::memset(graph_planes, 0xFF, sizeof graph_planes);
    ASSERT_TRUE(calc.type("EXE"));
    calc.save_png(test_output_path("conics_results_foreign_grpmode.png"));
    EXPECT_GT(count(calc, 0, 24, 383, 191, COLOR_BLUE), 600);
    EXPECT_EQ(graph_grpmode_read(), 7);
}

// The redraw of MODIFY draws a conic only with coefficients its form accepts: a circle of radius
// 0 gives the Out of Domain box (which EXIT closes) and -2, and GRPMODE is not set; a radius of 3
// is drawn and GRPMODE names the circle.
class ConicsModifyRedraw : public ScreenKeyTest {};

TEST_F(ConicsModifyRedraw, DrawsOnlyAnAcceptedForm) {
    KeyWaitHooks hooks{};
    hooks.current_is = [](const char* name) { return std::strcmp(name, "@CONICS") == 0 ? 1 : 0; };
    key_queue_set_hooks(&hooks);
    static GraphFuncTable table{};
    GraphContext ctx{};
    ctx.plane = graph_planes;
    ctx.funcs = &table;
    graph_settings_load(ctx);
    set('H', "0");
    set('K', "0");
    set('R', "2");
    ASSERT_EQ(conics_func_table_fill(5, table), 1);
    const GraphConicHandlers handlers = {nullptr, nullptr, nullptr, conics_check_params};
    ctx.conic = &handlers;
    const BcdNumber zero = value_real_part(valuetest::val("0"));
    const BcdNumber two = value_real_part(valuetest::val("2"));
    const BcdNumber three = value_real_part(valuetest::val("3"));
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(graph_modify_redraw(ctx, 0, 'R', zero, two), -2);
    EXPECT_NE(graph_grpmode_read(), 5);
    EXPECT_EQ(graph_modify_redraw(ctx, 0, 'R', three, two), 0);
    EXPECT_EQ(graph_grpmode_read(), 5);
    EXPECT_NEAR(stored('R'), 3, 1e-9);
    key_queue_set_hooks(nullptr);
}

// The icons: forms 1 and 2 share a picture, every other form has its own, each with its frame;
// free codes have none.
TEST(ConicsIcons, EveryFormHasItsOwnPicture) {
    auto frame_row = [](int code, int row) {
        int bits = 0;
        for (int b = 0; b < 10; ++b)
            bits += __builtin_popcount(conics_icon_bits[code][row * 10 + b]);
        return bits;
    };
    for (int code = 0; code <= 38; ++code) {
        if (!conics_form_used(code)) {
            for (int i = 0; i < 440; ++i) ASSERT_EQ(conics_icon_bits[code][i], 0) << code;
            continue;
        }
        EXPECT_EQ(frame_row(code, 0), 74) << code;
        EXPECT_EQ(frame_row(code, 43), 74) << code;
        for (int other = 1; other < code; ++other) {
            if (!conics_form_used(other) || (other == 1 && code == 2)) continue;
            EXPECT_NE(std::memcmp(conics_icon_bits[code], conics_icon_bits[other], 440), 0)
                << code << " and " << other;
        }
    }
    EXPECT_EQ(std::memcmp(conics_icon_bits[1], conics_icon_bits[2], 440), 0);
}

}  // namespace

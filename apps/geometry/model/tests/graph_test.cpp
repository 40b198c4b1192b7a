// Graph functions through the evaluator, the graph walker's step control and breaks, plots
// into display memory, and the plot cache.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/model/graph_functions.h"
#include "apps/geometry/model/graph_walker.h"
#include "apps/geometry/model/tests/model_test_support.h"
#include "base/display.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "number/calc_value.h"
#include "storage/alpha.h"
#include "testsupport/test_output.h"

using namespace modeltest;
using namespace geo_ops;

namespace {

// y = f(x) of a typed expression, x the parameter.
class FunctionGraph : public GeoGraph {
  public:
    explicit FunctionGraph(const char* tokens) : f(reinterpret_cast<const uint8_t*>(tokens)) {}
    GeoNum y_at(const GeoNum& t) override { return f.evaluate(t); }
    CASExpressionFunction f;
};

// A curve by a lambda over doubles (NaN undefined), parametric when asked.
class LambdaGraph : public GeoGraph {
  public:
    LambdaGraph(std::function<double(double)> x, std::function<double(double)> y, bool curve)
        : x_(std::move(x)), y_(std::move(y)), curve_(curve) {}
    GeoNum x_at(const GeoNum& t) override { return of(x_(D(t))); }
    GeoNum y_at(const GeoNum& t) override { return of(y_(D(t))); }
    int32_t is_continuous() override { return curve_ ? 0 : 1; }

  private:
    static GeoNum of(double v) {
        if (std::isnan(v)) return GEO_UNDEF;
        if (std::isinf(v)) return v > 0 ? GEO_INFINITY : GEO_MINUS_INFINITY_VALUE;
        return N(v);
    }
    std::function<double(double)> x_;
    std::function<double(double)> y_;
    bool curve_;
};

GeoNum Variable(uint8_t letter) {
    CalcValue v{};
    (void)mcs_alpha_fetch(v, letter);
    BcdNumber n{};
    std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
    GeoNum w{};
    number_to_work_a(n, w);
    return w;
}

TEST(GraphFunctions, SineInRadiansWhateverTheSetup) {
    for (uint8_t unit : {uint8_t{0}, uint8_t{1}}) {
        system_state.angle_unit = unit;
        CASExpressionFunction sine(reinterpret_cast<const uint8_t*>("\x81X"));
        EXPECT_TRUE(Near(sine.evaluate(GEO_HALF_PI), 1, 1e-12)) << int{unit};
        EXPECT_EQ(system_state.angle_unit, unit);
        // X and Y hold the point evaluated last.
        EXPECT_TRUE(Near(Variable('X'), 1.5707963267949));
        EXPECT_TRUE(Near(Variable('Y'), 1, 1e-12));
    }
    // A failing evaluation leaves Y as it was.
    CASExpressionFunction reciprocal(reinterpret_cast<const uint8_t*>("1\xB9X"));
    EXPECT_EQ(geo_num_class(reciprocal.evaluate(GEO_ZERO)), GEO_UNDEFINED);
    EXPECT_TRUE(Near(Variable('Y'), 1, 1e-12));
    SCFunction* copy = reciprocal.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Near(copy->evaluate(N(4)), 0.25));
    delete copy;
}

TEST(GraphFunctions, DistanceToTheCurve) {
    LambdaGraph parabola([](double t) { return t; }, [](double t) { return t * t; }, false);
    SCGraphDist to_point(parabola, P(2, 4));
    EXPECT_TRUE(Near(to_point.evaluate(N(2)), 0));
    EXPECT_TRUE(Near(to_point.evaluate(N(0)), std::sqrt(20.0)));
}

// Ten pixels a unit: the bends of half a pixel and two and a half are 0.05 and 0.25.
GeoPlane TenPixels() {
    GeoPlane plane{};
    geo_plane_for_content(plane, GeoBox{N("-19.2"), N("19.1"), N("9.6"), N("-9.5"), 1});
    disp_fill_content(COLOR_WHITE);
    return plane;
}

TEST(GraphWalker, StepControlByTheBendOfTheMiddleSample) {
    GeoPlane plane = TenPixels();
    struct Case {
        double bend;
        int verdict;
    };
    for (const Case& c : {Case{0.04, 1}, Case{0.3, -1}, Case{0.1, 0}}) {
        LambdaGraph g([](double t) { return t; },
                      [&](double t) { return std::fabs(t - 1) < 1e-9 ? c.bend : 0.0; }, false);
        GraphWalker w(plane, N(1), g, GeoInterval{N(0), N(10)}, N("0.005"));
        for (int i = 0; i < 3; ++i) w.set_sample(i, N(i));
        EXPECT_EQ(w.classify(), c.verdict) << c.bend;
    }
    // Samples not all defined shrink the step; none defined lets it grow.
    LambdaGraph half([](double t) { return t; },
                     [](double t) { return t < 1.5 ? 1.0 : std::nan(""); }, false);
    GraphWalker w(plane, N(1), half, GeoInterval{N(0), N(10)}, N("0.005"));
    for (int i = 0; i < 3; ++i) w.set_sample(i, N(i));
    EXPECT_EQ(w.count_defined(), -1);
    EXPECT_EQ(w.classify(), -1);
    for (int i = 0; i < 3; ++i) w.set_sample(i, N(i + 5));
    EXPECT_EQ(w.classify(), 1);
}

TEST(GraphWalker, TurnBackAndSlopeTests) {
    const GeoNum x[3] = {N(0), N(1), N(0)};
    const GeoNum y[3] = {N(0), N("0.5"), N(1)};
    EXPECT_TRUE(geo_turn_back_test(x, y));
    const GeoNum ahead[3] = {N(0), N(1), N(2)};
    EXPECT_FALSE(geo_turn_back_test(ahead, y));
    const GeoNum t[3] = {N(0), N(1), N(2)};
    const GeoNum pole[3] = {N(-10), N(-40), N(30)};
    int32_t direction = 0;
    GeoNum measure;
    EXPECT_TRUE(geo_slope_change_test(t, pole, N(10), direction, measure));
    EXPECT_EQ(direction, -1);
    EXPECT_TRUE(Near(measure, 50));
    const GeoNum gentle[3] = {N(0), N(1), N(0)};
    EXPECT_FALSE(geo_slope_change_test(t, gentle, N(10), direction, measure));
}

// Plots the graph over the interval through the plane, with the cache when one is given.
void Plot(GeoGraph& g, GeoPlane& plane, const GeoInterval& interval, GeoPlotCache* cache) {
    const GeoNum delta = geo_num_reciprocal(plane.x_scale) / N(20);
    GraphWalker w(plane, (interval.hi - interval.lo) / N(100), g, interval, delta);
    int guard = 0;
    while (w.step() && ++guard < 100000) geo_plot_step(COLOR_BLUE, w, cache, plane);
}

int LitInColumn(int32_t x, int32_t from, int32_t to) {
    int n = 0;
    for (int32_t y = from; y <= to; ++y) n += disp_get_pixel(y, x) != RGB565_WHITE ? 1 : 0;
    return n;
}

TEST(GraphPlots, APoleIsNotCrossed) {
    GeoPlane plane{};
    // x = 0 falls on pixel column 192 exactly.
    geo_plane_for_content(plane, GeoBox{N("-1.92"), N("1.91"), N("0.96"), N("-0.95"), 1});
    disp_fill_content(COLOR_WHITE);
    FunctionGraph reciprocal("1\xB9X");
    Plot(reciprocal, plane, GeoInterval{N("-1.92"), N("1.91")}, nullptr);
    const int32_t column = GeoGraph::world_to_screen(plane, P(0, 0)).x;
    ASSERT_EQ(column, 192);
    // Only where the two branches leave the window (the top and bottom rows) may the column of
    // the pole be touched; no line runs along it.
    EXPECT_EQ(LitInColumn(column, 1, 190), 0);
    const GeoPixel on = GeoGraph::world_to_screen(plane, P(1.5, 1 / 1.5));
    EXPECT_GT(LitInColumn(on.x, 0, 191), 0);
    EXPECT_TRUE(save_display_picture(test_output_path("geometry_reciprocal_plot")));
}

TEST(GraphPlots, TheEndOfTheDomain) {
    GeoPlane plane{};
    geo_plane_for_content(plane, GeoBox{N("-1.92"), N("1.91"), N("0.96"), N("-0.95"), 1});
    disp_fill_content(COLOR_WHITE);
    FunctionGraph root("\x86X");
    Plot(root, plane, GeoInterval{N(-1), N(1)}, nullptr);
    for (int32_t x = 0; x < 191; ++x) EXPECT_EQ(LitInColumn(x, 0, 191), 0) << x;
    EXPECT_GT(LitInColumn(193, 0, 191), 0);
}

TEST(GraphPlots, APointPlotThatTurnsBack) {
    GeoPlane plane = TenPixels();
    // x runs out and back: a curve, tested for breaks by the turn back.
    LambdaGraph loop([](double t) { return 5 - std::fabs(t - 5); }, [](double t) { return t / 2; },
                     true);
    GeoPlotCache cache;
    Plot(loop, plane, GeoInterval{N(0), N(10)}, &cache);
    EXPECT_FALSE(cache.reset);
    const GeoPixel tip = GeoGraph::world_to_screen(plane, P(5, 2.5));
    // The chords may cut the corner by a bend of at most two and a half pixels.
    int near_tip = 0;
    for (int32_t x = tip.x - 3; x <= tip.x; ++x) near_tip += LitInColumn(x, tip.y - 1, tip.y + 1);
    EXPECT_GT(near_tip, 0);
    EXPECT_TRUE(save_display_picture(test_output_path("geometry_turning_plot")));
    geo_plot_cache_destroy(cache);
}

TEST(PlotCache, ConnectedLinesShareTheirEntries) {
    GeoPlotCache cache;
    ASSERT_EQ(geo_plot_cache_add_line(GeoPixel{1, 1}, cache, GeoPixel{2, 2}), 1);
    ASSERT_EQ(geo_plot_cache_add_line(GeoPixel{2, 2}, cache, GeoPixel{3, 1}), 1);
    EXPECT_EQ(cache.write_entry, 2);  // three entries
    ASSERT_EQ(geo_plot_cache_add_line(GeoPixel{7, 7}, cache, GeoPixel{8, 9}), 1);
    EXPECT_EQ(cache.write_entry, 4);
    EXPECT_NE(cache.segments[0]->entries[3] & (1u << 30), 0u);  // a move to d
    geo_plot_cache_compact(cache);
    geo_plot_cache_read_at(cache, 0, 0);
    GeoPixelLine line;
    int lines = 0;
    while (geo_plot_cache_next_line(cache, line) != 0) ++lines;
    EXPECT_EQ(lines, 3);
    // Pixel coordinates beyond +-16383 keep their low 15 bits.
    const GeoPixel wide =
        geo_plot_cache_unpack(geo_plot_cache_pack(GeoPixel{16384, -16385}, false));
    EXPECT_EQ(wide.x, -16384);
    EXPECT_EQ(wide.y, 16383);
    geo_plot_cache_destroy(cache);
}

TEST(PlotCache, AFullCacheSaysSoInsteadOfReplayingAPart) {
    GeoPlotCache cache;
    int stored = 0;
    for (int i = 0; i < GEO_PLOT_CACHE_SEGMENTS * GEO_PLOT_SEGMENT_ENTRIES + 10; ++i) {
        stored += geo_plot_cache_put(GeoPixel{i % 300, i % 150}, cache, false);
    }
    EXPECT_EQ(stored, GEO_PLOT_CACHE_SEGMENTS * GEO_PLOT_SEGMENT_ENTRIES);
    EXPECT_TRUE(cache.overflowed);
    EXPECT_FALSE(geo_plot_cache_usable(cache));
    geo_plot_cache_reset(cache);
    EXPECT_FALSE(cache.overflowed);
    EXPECT_EQ(geo_plot_cache_put(GeoPixel{1, 1}, cache, true), 1);
    EXPECT_TRUE(geo_plot_cache_usable(cache));
    geo_plot_cache_destroy(cache);
}

TEST(PlotCache, AReplayDrawsWhatThePlotDrew) {
    GeoPlane plane = TenPixels();
    FunctionGraph parabola("X\xA9X");
    GeoPlotCache cache;
    Plot(parabola, plane, GeoInterval{N(-3), N(3)}, &cache);
    geo_plot_cache_compact(cache);
    const std::vector<uint8_t> drawn(Vram, Vram + VRAM_BYTES);
    disp_fill_content(COLOR_WHITE);
    geo_plot_cache_draw(COLOR_BLUE, cache, plane);
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), Vram));
    geo_plot_cache_destroy(cache);
}

}  // namespace

// The Animate menu through the main loop: a point animated along a segment, Go played on the
// simulated clock's timer ticks (the loop blocked on its key queue between them), AC stopping it,
// Edit Animation's Times and Steps with their refused values, a repeated run with its traces, and
// the table of a run shown after Add Table.
#include <vector>

#include "apps/geometry/document/geo_anim_record.h"
#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_anim.h"
#include "apps/geometry/document/geo_doc_draw.h"
#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"
#include "apps/geometry/select/geo_measure_category.h"
#include "eval/tests/token_builder.h"
#include "sysui/evaltool_notes.h"

namespace geoscreen {
namespace {

using namespace geotest;

constexpr int32_t kAnimationWindowTimer = 1000 + GEO_TIMER_ANIMATION;

class AnimateLoop : public GeoScreen {
  protected:
    // While the loop waits for a key: a segment across the middle of the screen, a point on it at
    // a quarter of its length, the point and the segment selected (as picking them would).
    void Figure() {
        GeometryDocument& d = *geo_document;
        const GeoPlane& plane = *geo_app_state->holder->plane;
        start = GeoGraph::screen_to_world(plane, 66, 96);
        end = GeoGraph::screen_to_world(plane, 316, 96);
        gobject* a = geo_doc_add_point_at(d, start, true);
        gobject* b = geo_doc_add_point_at(d, end, true);
        segment = geo_doc_add_unless_equal(geo_doc_new_segment(d, a, b), d);
        point = geo_doc_add_point_at(d, At(0.25), true);
        geo_doc_bind_point(d, segment, point);
        d.model.plan.modified = 1;
        (void)geo_doc_recompute_step(d);
        Select({point, segment});
    }
    GeoPoint At(double fraction) const {
        return P(D(start.x) + fraction * (D(end.x) - D(start.x)), D(start.y));
    }
    void Select(std::initializer_list<gobject*> objects) {
        GeometryDocument& d = *geo_document;
        for (gobject* o = d.model.objects.first(); o != nullptr; o = d.model.objects.next()) {
            o->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
        }
        for (gobject* o : objects) o->flags2 |= GEO_FLAG2_SELECTED;
        d.update_selection();
        geo_measure_category_update(*geo_app_state);
    }
    // An animated figure: the point animated along the segment with Add Animation.
    void Animated() {
        open();
        Figure();
        ASSERT_TRUE(type("F6 1"));
        ASSERT_EQ(geo_anim_count(Record()), 1);
    }
    GeoAnimRecord& Record() { return geo_document->animation; }
    bool Running() const { return geo_app_state != nullptr && geo_app_state->animation_running; }
    // One tick of the animation timer, the loop idle again after it.
    bool Tick() {
        calc->host().advance_clock(GEO_ANIMATION_INTERVAL_MS);
        return calc->wait_idle();
    }
    double X() const { return D(point->point().x); }
    double Fraction() const { return (X() - D(start.x)) / (D(end.x) - D(start.x)); }

    GeoPoint start{};
    GeoPoint end{};
    gobject* segment = nullptr;
    gobject* point = nullptr;
};

TEST_F(AnimateLoop, GoStepsOnTheTimerOnlyAndACStopsIt) {
    Animated();
    ASSERT_TRUE(type("F6 6"));  // Go(repeat)
    ASSERT_TRUE(Running());
    EXPECT_TRUE(calc->host().timer_active(kAnimationWindowTimer));
    EXPECT_NEAR(Fraction(), 0, 1e-9);
    // One position a tick: 0, 1/19, ..., 1. Between the ticks the loop is blocked on its key
    // queue: the simulated clock, which every polling wait would move on (and with it the
    // timer), moves only by the ticks.
    const uint64_t clock = calc->host().clock_ms();
    for (int i = 1; i < 20; ++i) {
        ASSERT_TRUE(Tick());
        ASSERT_NEAR(Fraction(), i / 19.0, 1e-9) << i;
        ASSERT_EQ(calc->host().clock_ms(), clock + i * GEO_ANIMATION_INTERVAL_MS) << i;
    }
    png("at_the_end");
    // AC: stopped before the next tick, the timer gone, the point back home.
    ASSERT_TRUE(type("AC"));
    EXPECT_FALSE(Running());
    EXPECT_FALSE(calc->host().timer_active(kAnimationWindowTimer));
    EXPECT_NEAR(Fraction(), 0.25, 1e-9);
    // The clock moves on without a tick to take.
    calc->host().advance_clock(GEO_ANIMATION_INTERVAL_MS);
    ASSERT_TRUE(type("LEFT"));
    EXPECT_NEAR(Fraction(), 0.25, 1e-9);
}

TEST_F(AnimateLoop, TimesAndStepsRefuseValuesOutOfTheirRanges) {
    Animated();
    ASSERT_TRUE(type("F6 4"));  // Edit Animation, on its Times row
    png("editor");
    // Times 21: the error box, then the popup again; 3 is taken.
    ASSERT_TRUE(type("EXE 2 1 EXE"));
    png("times_refused");
    EXPECT_EQ(evaltool_last_result(), evaltool_error_text_of(CALC_ERR_DOMAIN));
    EXPECT_EQ(Record().repeat_limit, GEO_ANIM_REPEAT_LIMIT);
    ASSERT_TRUE(type("EXIT 3 EXE"));
    EXPECT_EQ(Record().repeat_limit, 3);
    // Steps 1 and 101 refused in turn, 100 taken; then 20 again.
    ASSERT_TRUE(type("DOWN EXE 1 EXE"));
    png("steps_refused");
    EXPECT_EQ(evaltool_last_result(), evaltool_error_text_of(CALC_ERR_DOMAIN));
    ASSERT_TRUE(type("EXIT 1 0 1 EXE"));
    EXPECT_EQ(evaltool_last_result(), evaltool_error_text_of(CALC_ERR_DOMAIN));
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(Record().steps, GEO_ANIM_STEPS);
    ASSERT_TRUE(type("1 0 0 EXE"));
    EXPECT_EQ(Record().steps, 100);
    ASSERT_TRUE(type("EXE 2 EXE"));
    EXPECT_EQ(Record().steps, 2);
    ASSERT_TRUE(type("EXE 2 0 EXE"));
    EXPECT_EQ(Record().steps, 20);
    // Times 0 (endless) is taken.
    ASSERT_TRUE(type("UP EXE 0 EXE"));
    EXPECT_EQ(Record().repeat_limit, 0);
    ASSERT_TRUE(type("EXE 3 EXE EXIT"));
    EXPECT_EQ(Record().repeat_limit, 3);
}

TEST_F(AnimateLoop, TheRangeOfAnAnimationAlongASegment) {
    Animated();
    ganimation* a = geo_anim_at(Record(), 0);
    ASSERT_NE(a, nullptr);
    // Times, Steps, the heading, the point's row, then t0 and t1.
    ASSERT_TRUE(type("F6 4 DOWN DOWN DOWN DOWN"));
    // t0 -10 taken, the row moves down to t1; t1 10 taken.
    ASSERT_TRUE(type("(-) 1 0 EXE"));
    EXPECT_NEAR(D(a->range_start), -10, 1e-12);
    ASSERT_TRUE(type("1 0 EXE"));
    EXPECT_NEAR(D(a->range_end), 10, 1e-12);
    png("range");
    // t0 -10.5 refused with its box, then asked again; EXIT leaves it at -10.
    ASSERT_TRUE(type("UP UP (-) 1 0 . 5 EXE"));
    png("range_refused");
    EXPECT_EQ(evaltool_last_result(), evaltool_error_text_of(CALC_ERR_DOMAIN));
    ASSERT_TRUE(type("EXIT EXIT"));
    EXPECT_NEAR(D(a->range_start), -10, 1e-12);
    ASSERT_TRUE(type("EXIT"));
    // The point keeps its fraction of the range: a quarter of -10 .. 10, the parameter -5 on the
    // segment's line.
    EXPECT_NEAR(Fraction(), -5, 1e-9);
}

// Along a function graph the range is not held to -10 .. 10.
TEST_F(AnimateLoop, TheRangeAlongAFunctionGraphIsFree) {
    open();
    GeometryDocument& d = *geo_document;
    std::vector<uint8_t> graph = tokens("x^2/10");
    graph.push_back(0);
    gobject* f = geo_doc_add_unless_equal(gfunction_new(d, graph.data()), d);
    ASSERT_NE(f, nullptr);
    gobject* p = geo_doc_add_point_at(d, P(1, 0.1), true);
    geo_doc_bind_point(d, f, p);
    d.model.plan.modified = 1;
    (void)geo_doc_recompute_step(d);
    Select({p, f});
    ASSERT_TRUE(type("F6 1"));
    ASSERT_EQ(geo_anim_count(Record()), 1);
    ganimation* a = geo_anim_at(Record(), 0);
    ASSERT_TRUE(type("F6 4 DOWN DOWN DOWN DOWN (-) 1 0 0 0 EXE"));
    EXPECT_NEAR(D(a->range_start), -1000, 1e-9);
    ASSERT_TRUE(type("EXIT"));
}

TEST_F(AnimateLoop, TheEditorDeletesATraceAndTheAnimations) {
    Animated();
    Select({point});
    ASSERT_TRUE(type("F6 3"));
    ASSERT_EQ(Record().live_traces(), 1);
    // Rows: Times, Steps, Animations, the point, t0, t1, Traces, the traced point.
    ASSERT_TRUE(type("F6 4 DOWN DOWN DOWN DOWN DOWN DOWN DOWN"));
    png("trace_row");
    ASSERT_TRUE(type("F1"));
    EXPECT_EQ(Record().live_traces(), 0);
    // UP from the Traces row (now the last) to the heading Animations: DEL clears them, the
    // point staying on its segment.
    ASSERT_TRUE(type("UP UP UP UP DEL"));
    EXPECT_EQ(geo_anim_count(Record()), 0);
    EXPECT_TRUE(geo_has_relation_to(GEO_CLASS_INCIDENCE, point, segment));
    png("cleared");
    ASSERT_TRUE(type("EXIT"));
    EXPECT_NEAR(Fraction(), 0.25, 1e-9);
}

TEST_F(AnimateLoop, ThreeRunsWithTracesInTheFirstOnly) {
    Animated();
    Record().repeat_limit = 3;
    Select({point});
    ASSERT_TRUE(type("F6 3"));  // Trace
    ASSERT_EQ(Record().live_traces(), 1);
    ASSERT_TRUE(type("F6 6"));
    auto* plot = static_cast<gpointplot*>(geo_anim_live_trace(Record(), 0)->plot);
    int ticks = 0;
    while (Running() && ticks < 100) {
        ASSERT_TRUE(Tick());
        ++ticks;
        // The twentieth tick records the run's last position and starts the second run.
        if (ticks == 10) png("first_run");
        if (ticks == 19) {
            EXPECT_EQ(plot->plot()->xs()->count(), 19);
        }
        if (ticks == 20) {
            EXPECT_EQ(plot->plot()->xs()->count(), 20);
        }
    }
    // Three runs of twenty positions, the sixtieth tick ending the third.
    EXPECT_EQ(ticks, 60);
    EXPECT_EQ(plot->plot()->xs()->count(), 20);
    png("after_three_runs");
}

TEST_F(AnimateLoop, AddTableShowsTheRunsValues) {
    Animated();
    Select({point});
    ASSERT_TRUE(type("F6 7"));  // Add Table: the point's X and Y
    png("table");
    ZRList* table = geo_app_state->animation_table;
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->count(), 2);
    DataSet* xs = static_cast<GeoTableEntry*>(table->at(0))->set;
    ASSERT_EQ(xs->count(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_NEAR(D(xs->value_at(i)), D(At(i / 19.0).x), 1e-9) << i;
    }
    EXPECT_STREQ(xs->name, "X");
    // The table opens on the columns just added: Y, the last, is the current one (its name
    // inverted).
    EXPECT_GT(ink(180, 0, 198, 23), ink(66, 0, 84, 23) + 200);
    // The table's ink: names and values in the first two columns, the third empty.
    EXPECT_GT(ink(19, 0, 131, 160), 0);
    EXPECT_GT(ink(133, 0, 245, 160), 0);
    EXPECT_EQ(ink(250, 24, 359, 160), 0);
    // Twenty rows: the scroll bar beside them; DOWN scrolls the values by one row.
    EXPECT_GT(ink(376, 24, 381, 167), 0);
    const int first_row_ink = ink(19, 25, 131, 48);
    ASSERT_TRUE(type("DOWN"));
    png("table_scrolled");
    EXPECT_NE(ink(19, 25, 131, 48), first_row_ink);
    ASSERT_TRUE(type("UP"));
    EXPECT_EQ(ink(19, 25, 131, 48), first_row_ink);
    // DEL deletes the current Y column; EXIT back to the figure with the point at home.
    ASSERT_TRUE(type("DEL"));
    EXPECT_EQ(table->count(), 1);
    ASSERT_TRUE(type("EXIT"));
    EXPECT_NEAR(Fraction(), 0.25, 1e-9);
}

// DEL in the select mode deletes the selected objects, then drops the run's table and writes the
// work item; with nothing selected it does neither: the table stays and the stored item is not
// written again, although the figure has changed since it was.
TEST_F(AnimateLoop, DelWithNothingSelectedKeepsTheTableAndWritesNothing) {
    Animated();
    Select({point});
    ASSERT_TRUE(type("F6 7 EXIT"));
    ASSERT_EQ(geo_mode_state.mode, GEO_MODE_SELECT);
    ZRList* table = geo_app_state->animation_table;
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->count(), 2);
    const auto stored = [] {
        uint32_t size = 0;
        uint32_t data = 0;
        if (mcs_item_find(FOLDER_GEOM, "@IMAGE", &size, nullptr, nullptr, &data) != 0) {
            return std::vector<uint8_t>{};
        }
        return std::vector<uint8_t>(mcs_at(data), mcs_at(data) + size);
    };
    const std::vector<uint8_t> before = stored();
    ASSERT_FALSE(before.empty());
    // Two points added while the loop waits: the item holds them only from its next write.
    gobject* extra = geo_doc_add_point_at(*geo_document, At(0.75), true);
    ASSERT_NE(geo_doc_add_point_at(*geo_document, At(0.5), true), nullptr);
    const int points = count_of(GEO_CLASS_POINT);
    Select({});
    ASSERT_TRUE(type("DEL"));
    EXPECT_EQ(count_of(GEO_CLASS_POINT), points);
    EXPECT_EQ(table->count(), 2) << "the table is kept";
    EXPECT_EQ(stored(), before) << "the item is not written";
    // One of them selected: DEL deletes it, drops the table and writes the item with the other.
    Select({extra});
    ASSERT_TRUE(type("DEL"));
    EXPECT_EQ(count_of(GEO_CLASS_POINT), points - 1);
    EXPECT_EQ(table->count(), 0);
    EXPECT_NE(stored(), before);
}

}  // namespace
}  // namespace geoscreen

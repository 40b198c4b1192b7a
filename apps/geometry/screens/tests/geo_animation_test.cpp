// The Animate commands without the main loop: an animation added from a point on a segment, the
// limit of ten, Go with the timer and the steps the loop would run, Stop, Add Table with its
// columns, a column stored in a List and the table written into a spreadsheet.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "apps/geometry/document/geo_doc_anim.h"
#include "apps/geometry/document/geo_doc_draw.h"
#include "apps/geometry/screens/geo_anim_screens.h"
#include "apps/geometry/screens/geo_animation.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/tests/geo_command_fixture.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "number/number_utils.h"
#include "storage/list_items.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"

namespace geocmd {
namespace {

class Animate : public CommandTest {
  protected:
    // A point on a new segment of length 1 from (x, y), the pair selected.
    gobject* PointOnSegment(double x, double y, double fraction) {
        segment = Segment(Point(x, y), Point(x + 1, y));
        gobject* p = Point(x + fraction, y);
        geo_doc_bind_point(*doc, segment, p);
        Recompute();
        Select({p, segment});
        return p;
    }
    // A key for the box the next command shows.
    static void Answer(KeyCode key) {
        const int32_t position = KEY_INJECT_CODE;
        ASSERT_EQ(key_queue_put(&position, &position, static_cast<int16_t>(key), 0), 1);
    }
    int32_t Animations() { return geo_anim_count(doc->animation); }
    gobject* segment = nullptr;
};

TEST_F(Animate, AnAnimationTakesThePlaceOfThePointsIncidence) {
    gobject* p = PointOnSegment(0, 0, 0.25);
    ASSERT_EQ(state->measure_category, GEO_CATEGORY_POINT_AND_LINEAR);
    geo_cmd_add_animation(0);
    EXPECT_EQ(Animations(), 1);
    EXPECT_FALSE(geo_has_relation_to(GEO_CLASS_INCIDENCE, p, segment));
    EXPECT_TRUE(NearPoint(p->point(), 0.25, 0, 1e-12));
    // Ten at the most: the eleventh is refused with its box, and the point keeps its incidence.
    for (int i = 1; i < GEO_ANIM_MAX_ANIMATIONS; ++i) {
        PointOnSegment(0, 2 * i, 0.5);
        geo_cmd_add_animation(0);
    }
    ASSERT_EQ(Animations(), 10);
    gobject* eleventh = PointOnSegment(0, 40, 0.5);
    Answer(KEY_CTRL_EXIT);
    geo_cmd_add_animation(0);
    EXPECT_EQ(Animations(), 10);
    EXPECT_TRUE(geo_has_relation_to(GEO_CLASS_INCIDENCE, eleventh, segment));
    // Replace: all ten go for the new one.
    geo_cmd_add_animation(1);
    EXPECT_EQ(Animations(), 1);
}

TEST_F(Animate, GoRunsOnTheTimerAndStopsAtTheEndOfTheRun) {
    gobject* p = PointOnSegment(0, 0, 0.25);
    geo_cmd_add_animation(0);
    doc->animation.repeat_limit = 0;
    geo_cmd_go(0);
    ASSERT_EQ(state->animation_running, 1);
    EXPECT_TRUE(timer_find(GEO_TIMER_ANIMATION, nullptr));
    EXPECT_TRUE(NearPoint(p->point(), 0, 0, 1e-12));
    // The ticks the loop would take: nineteen steps to the end, the twentieth stops.
    for (int i = 1; i < 20; ++i) {
        geo_anim_step(*state);
        ASSERT_EQ(state->animation_running, 1) << i;
        EXPECT_NEAR(D(p->point().x), i / 19.0, 1e-12) << i;
    }
    geo_anim_step(*state);
    EXPECT_EQ(state->animation_running, 0);
    EXPECT_FALSE(timer_find(GEO_TIMER_ANIMATION, nullptr));
    // Back at home.
    EXPECT_TRUE(NearPoint(p->point(), 0.25, 0, 1e-12));
    // A repeated run stops only when stopped.
    geo_cmd_go(1);
    for (int i = 0; i < 100; ++i) geo_anim_step(*state);
    EXPECT_EQ(state->animation_running, 1);
    geo_anim_stop(*state);
    EXPECT_EQ(state->animation_running, 0);
    EXPECT_FALSE(timer_find(GEO_TIMER_ANIMATION, nullptr));
    // A tick after the stop does nothing.
    geo_anim_step(*state);
    EXPECT_TRUE(NearPoint(p->point(), 0.25, 0, 1e-12));
}

// The animation timer's handler runs on the window thread while the calculator thread renews the
// document and its state: the handler's tick goes into the bytes beside the records, never into
// a state being freed (the address sanitizer would report a write into a freed state), and the
// tick with its key code arrive whole on the calculator side.
TEST_F(Animate, TheTimersTickIsHandedOverWhileTheStateIsRenewed) {
    key_queue_clear();
    geo_anim_tick_clear();
    std::atomic<bool> stop{false};
    std::atomic<int> fired{0};
    std::thread window([&] {
        while (!stop.load()) {
            geo_anim_timer_callback();
            fired.fetch_add(1);
        }
    });
    for (int i = 0; i < 40 || fired.load() == 0; ++i) {
        geo_app_destroy_document();
        ASSERT_NE(geo_app_create_document(), nullptr);
        // The step's hand-over: the tick taken and cleared on this side.
        if (geo_timer_bytes.animation_tick.load() != 0) geo_anim_tick_clear();
    }
    stop.store(true);
    window.join();
    // A tick from the window thread stands until it is taken, with its code in the queue.
    key_queue_clear();
    geo_anim_tick_clear();
    std::thread([] { geo_anim_timer_callback(); }).join();
    EXPECT_EQ(geo_timer_bytes.animation_tick.load(), 1);
    int32_t column = 0;
    int32_t row = 0;
    int16_t code = 0;
    ASSERT_EQ(key_queue_count(), 1);
    ASSERT_EQ(key_queue_get(&column, &row, &code), 0);
    EXPECT_EQ(code, GEO_KEY_ANIMATION_TICK);
    key_queue_clear();
    geo_anim_tick_clear();
    doc = geo_document;
    state = geo_app_state;
}

TEST_F(Animate, AddTableRecordsTheSelectedMeasurement) {
    gobject* p = PointOnSegment(0, 0, 0.25);
    gobject* origin = Point(-1, 0);
    // No animation yet.
    EXPECT_EQ(geo_anim_table_add(), GEO_TABLE_NO_ANIMATION);
    geo_cmd_add_animation(0);
    // A point and a curve, and no selection: no figure to measure.
    Select({});
    EXPECT_EQ(geo_anim_table_add(), GEO_TABLE_NO_FIGURE);
    // The distance of the two points over one run.
    Select({origin, p});
    ASSERT_EQ(geo_anim_table_add(), 1);
    ZRList* table = state->animation_table;
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->count(), 1);
    DataSet* set = static_cast<GeoTableEntry*>(table->at(0))->set;
    ASSERT_EQ(set->count(), 20);
    EXPECT_TRUE(Near(set->value_at(0), 1, 1e-12));
    EXPECT_TRUE(Near(set->value_at(19), 2, 1e-12));
    EXPECT_STREQ(set->name, "Distance");
    // The point's coordinates make two columns.
    Select({p});
    ASSERT_EQ(geo_anim_table_add(), 2);
    EXPECT_EQ(table->count(), 3);
    // The first column into List 3, named after it.
    ASSERT_EQ(geo_table_store_list(0, 3), 0);
    uint8_t name[8] = {};
    EXPECT_EQ(item_list_subname_get(name, ITEM_LIST_CODE_CURRENT_FILE, 3), 20);
    EXPECT_EQ(std::memcmp(name, "Distance", 8), 0);
}

// A List takes a column's values in row order without its error values; a column of errors
// only leaves the List empty.
TEST_F(Animate, AListTakesAColumnWithoutItsErrors) {
    GeometryAppState& s = *state;
    s.animation_table = new ZRList;
    GeoNum error{};
    (void)number_make_error(CALC_ERR_MATH, error);
    auto* mixed = new SimpleDataSet(4);
    std::strcpy(mixed->name, "M");
    for (const GeoNum& v : {N(1), error, N(3), error}) (void)mixed->append(v);
    auto* errors = new SimpleDataSet(2);
    std::strcpy(errors->name, "E");
    (void)errors->append(error);
    (void)errors->append(error);
    geo_list_add_set(*s.animation_table, mixed);
    geo_list_add_set(*s.animation_table, errors);
    ASSERT_EQ(geo_table_store_list(0, 4), 0);
    ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 4), 2);
    CalcValue v{};
    ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 4, 2), 0);
    const BcdNumber three = number_stored_from_int(3);
    EXPECT_EQ(std::memcmp(v.bytes, three.bytes, sizeof three.bytes), 0);
    // A List of five elements before: none left.
    ASSERT_EQ(item_list_ensure(5, ITEM_LIST_CODE_CURRENT_FILE, 5), 0);
    ASSERT_EQ(geo_table_store_list(1, 5), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 5), 0);
}

TEST_F(Animate, ANonRealValueStopsTheSheetAndAnOldSheetStays) {
    GeometryAppState& s = *state;
    s.animation_table = new ZRList;
    auto* first = new SimpleDataSet(3);
    std::strcpy(first->name, "A");
    for (int i = 1; i <= 3; ++i) (void)first->append(N(i));
    auto* second = new SimpleDataSet(3);
    std::strcpy(second->name, "B");
    (void)second->append(N(7));
    GeoNum non_real{};
    (void)number_make_error(CALC_ERR_NOT_REAL_NUMBER, non_real);
    (void)second->append(non_real);
    geo_list_add_set(*s.animation_table, first);
    geo_list_add_set(*s.animation_table, second);
    // An old sheet of the name with a value of its own.
    char name[9] = "OLD";
    ASSERT_EQ(sheet_item_create(name), 1);
    ASSERT_EQ(sheet_cell_store_value(5, name, 5, number_stored_from_int(99)), 0);
    // The writing stops with error 25 at the non-real value; the old sheet is kept whole.
    EXPECT_EQ(geo_table_write_cells("@GEOTBL"), 0 + CALC_ERR_COMPLEX_IN_LIST);
    Answer(KEY_CTRL_EXIT);
    EXPECT_EQ(geo_table_write_sheet("OLD"), 0);
    BcdNumber v{};
    EXPECT_EQ(sheet_cell_value_get("OLD", 5, v, 5), 1);
    EXPECT_EQ(sheet_cell_value_get("OLD", 2, v, 1), 0);
    // A new sheet keeps the columns written before the stop.
    Answer(KEY_CTRL_EXIT);
    EXPECT_EQ(geo_table_write_sheet("NEW"), 0);
    EXPECT_EQ(sheet_cell_value_get("NEW", 4, v, 1), 1);
    // A table that can be written replaces the old sheet whole.
    geo_list_delete_all(*s.animation_table);
    auto* good = new SimpleDataSet(2);
    std::strcpy(good->name, "C");
    (void)good->append(N(1));
    (void)good->append(N(2));
    geo_list_add_set(*s.animation_table, good);
    EXPECT_EQ(geo_table_write_sheet("OLD"), 1);
    EXPECT_EQ(sheet_cell_value_get("OLD", 5, v, 5), 0);
    EXPECT_EQ(sheet_cell_value_get("OLD", 3, v, 1), 1);
}

}  // namespace
}  // namespace geocmd

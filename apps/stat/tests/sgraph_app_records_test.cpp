// The graph records and calculation settings that the calculations from the statistical-graph
// screen write in Zurevoz Azod: its own "@SG_CND" takes slot 0's switch and
// type and its "@SC_CND" stays as it was, while the statistics application's "G_CND" and
// "C_CND" are left alone.
#include <gtest/gtest.h>

#include <cstring>

#include "base/key_queue.h"
#include "engines/sgraph/sgraph_calc_graph.h"
#include "engines/sgraph/sgraph_records.h"
#include "storage/app_folders.h"
#include "storage/graph/pictplot_items.h"
#include "storage/stat_conditions.h"
#include "testsupport/app_profiles.h"
#include "testsupport/calc_state.h"

namespace {

// Zurevoz Azod runs.
int point_plot_runs(const char* name) {
    return std::strcmp(name, FOLDER_PICTPLT) == 0 ? 1 : 0;
}

class PointPlotRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        hooks_ = key_queue_hooks();
        KeyWaitHooks hooks = hooks_;
        hooks.current_is = point_plot_runs;
        key_queue_set_hooks(&hooks);
        ASSERT_EQ(pictplot_sg_defaults_write(), 0);
        ASSERT_EQ(pictplot_sc_cnd_default(), 0);
    }
    void TearDown() override {
        key_queue_set_hooks(&hooks_);
        reset_calculator_state();
    }
    KeyWaitHooks hooks_{};
};

TEST_F(PointPlotRecords, SlotZeroGoesIntoTheApplicationsRecords) {
    StatGraphRecord before[PICTPLOT_STAT_GRAPHS] = {};
    ASSERT_EQ(pictplot_sg_cnd_read(before, nullptr), 0);
    uint8_t stat_before[SGRAPH_SLOTS * sizeof(StatGraphListRecord)] = {};
    const int stat_read = item_statgraph_cond_read(stat_before);
    // The engine's records name its temporary lists; slot 0 a linear regression that is on.
    StatGraphListRecord graph[SGRAPH_SLOTS] = {};
    graph[0] = StatGraphListRecord{1, SGRAPH_LINEAR, 152, 153, 0, 2, 1};
    graph[1] = StatGraphListRecord{1, SGRAPH_SCATTER, 152, 153, 0, 2, 1};
    ASSERT_EQ(sgraph_records_store_app(test_running_app_profile().stat_records, graph), 0);
    StatGraphRecord after[PICTPLOT_STAT_GRAPHS] = {};
    ASSERT_EQ(pictplot_sg_cnd_read(after, nullptr), 0);
    EXPECT_EQ(after[0].draw, 1);
    EXPECT_EQ(after[0].graph_type, SGRAPH_LINEAR);
    // The ranges over the point lists stay; the other records too.
    EXPECT_EQ(std::memcmp(&after[0].x_range, &before[0].x_range, sizeof before[0].x_range), 0);
    EXPECT_EQ(std::memcmp(&after[1], &before[1], sizeof before[1]), 0);
    // Nothing of the statistics application's was written.
    uint8_t stat[SGRAPH_SLOTS * sizeof(StatGraphListRecord)] = {};
    EXPECT_EQ(item_statgraph_cond_read(stat), stat_read);
    EXPECT_EQ(std::memcmp(stat, stat_before, sizeof stat), 0);
}

TEST_F(PointPlotRecords, CalculationSettingsStayOverThePointLists) {
    StatCalcCond before{};
    ASSERT_EQ(pictplot_sc_cnd_read(before), 0);
    StatCalcRecord record{};
    record.type = STAT_CALC_TWO_VARIABLE;
    record.x2 = 152;
    record.y2 = 153;
    for (const int kind : {SGRAPH_CALC_KIND_ONE, SGRAPH_CALC_KIND_TWO}) {
        ASSERT_EQ(sgraph_calc_cond_from_graph(test_running_app_profile().stat_records, record, 1, 0,
                                              kind, 0),
                  0)
            << kind;
        StatCalcCond after{};
        ASSERT_EQ(pictplot_sc_cnd_read(after), 0);
        EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0) << kind;
        uint8_t stat[64] = {};
        EXPECT_NE(item_calc_cond_read(stat), ITEM_STAT_COND_OK) << kind;
    }
}

}  // namespace

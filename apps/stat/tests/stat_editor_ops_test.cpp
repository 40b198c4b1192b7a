// The list lookup by name code and number, and the calculations as the list editor's CALC runs
// them: frequencies that leave data out, frequencies that sum to zero, and the modes a
// regression leaves in place for Mod(.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "engines/sgraph/sgraph_settings.h"
#include "engines/sgraph/stat_calc.h"
#include "engines/statlist/stat_list_colour.h"
#include "engines/statlist/stat_list_ops.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/item_elements.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/stat_conditions.h"
#include "storage/stat_results.h"
#include "testsupport/app_profiles.h"
#include "testsupport/calc_state.h"

namespace {

void make_list(int number, std::initializer_list<const char*> values) {
    ASSERT_EQ(
        item_list_create(ITEM_LIST_CODE_CURRENT_FILE, number, static_cast<uint16_t>(values.size())),
        0);
    uint32_t i = 1;
    for (const char* v : values) {
        CalcValue value{};
        const BcdNumber n = gnum_text(v);
        std::memcpy(value.bytes, n.bytes, sizeof n.bytes);
        ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, number, i++, value), 0);
    }
}

BcdNumber statv(int list, uint32_t k) {
    CalcValue v{};
    EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_STATV, list, k), 0);
    BcdNumber n{};
    std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
    return n;
}

class StatEditorOps : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

TEST_F(StatEditorOps, ListLookupByCodeAndNumber) {
    make_list(3, {"1", "2", "3"});
    struct Case {
        int code;
        int number;
        int found;
        uint16_t count;
    } cases[] = {{0, 3, 1, 3}, {0, 4, 0, 0}, {0, 1000, 0, 0}, {1000, 3, 0, 0}};
    for (const Case& c : cases) {
        StatListDesc d{};
        EXPECT_EQ(stat_item_find(d, c.code, c.number), c.found) << c.code << "," << c.number;
        if (c.found != 0) {
            EXPECT_EQ(d.kind, STAT_LIST_REAL);
            EXPECT_EQ(d.count, c.count);
        } else {
            // The error value of Memory ERROR.
            EXPECT_EQ(d.kind, 0xF0);
            EXPECT_EQ(d.reserved, 4);
        }
    }
}

TEST_F(StatEditorOps, FrequenciesThatLeaveDataOutOrSumToZero) {
    make_list(1, {"9", "1", "5"});
    make_list(2, {"0", "0", "3"});
    make_list(3, {"0", "0", "0"});
    // Data 9, 1, 5 with frequencies 0, 0, 3: both extremes are 5.
    StatCalcRecord one{STAT_CALC_ONE_VARIABLE, 1, 2, 1, 1, 2};
    ASSERT_EQ(sgraph_onevar_calc(one), 0);
    EXPECT_TRUE(gnum_eq(statv(0, 7), gnum_int(5)));  // minX
    EXPECT_TRUE(gnum_eq(statv(0, 8), gnum_int(5)));  // maxX
    EXPECT_TRUE(gnum_eq(statv(0, 1), gnum_int(3)));  // n = Σf
    // Every frequency 0: 79 for one variable, 16 for two.
    struct Case {
        int16_t type;
        int expected;
    } cases[] = {{STAT_CALC_ONE_VARIABLE, 79}, {STAT_CALC_TWO_VARIABLE, 16}};
    for (const Case& c : cases) {
        const StatCalcRecord record{c.type, 1, 3, 1, 2, 3};
        const int code = c.type == STAT_CALC_ONE_VARIABLE ? sgraph_onevar_calc(record)
                                                          : sgraph_twovar_calc(record);
        EXPECT_EQ(code, c.expected) << c.type;
    }
}

TEST_F(StatEditorOps, QuadraticWithThreeDataHasNoMseAndKeepsTheModes) {
    make_list(1, {"1", "2", "3"});
    make_list(2, {"1", "4", "10"});
    const StatCalcRecord one{STAT_CALC_ONE_VARIABLE, 2, 0, 1, 2, 0};
    ASSERT_EQ(sgraph_onevar_calc(one), 0);
    const StatCalcRecord quad{11, 1, 0, 1, 2, 0};
    ASSERT_EQ(sgraph_calc_run(quad), 0);
    // a, b, c, r², MSe: MSe divides by n − 3 = 0 and is the marker of code 16.
    const BcdNumber mse = statv(0, 5);
    EXPECT_EQ(mse.bytes[0], 0xF0);
    EXPECT_EQ(mse.bytes[1], 0x10);
    // The modes of the one-variable calculation stay for Mod(.
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STATV, 1), 3);
}

}  // namespace

namespace {

bool has_companion(int list) {
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(ITEM_LIST_CODE_CURRENT_FILE, list, name);
    int found = 0;
    EXPECT_EQ(item_list_attr_find(found, name), 0);
    return found != 0;
}

uint8_t colour_of(int list, uint32_t element) {
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(ITEM_LIST_CODE_CURRENT_FILE, list, name);
    uint8_t colour = 0xFF;
    EXPECT_EQ(item_list_attr_get(name, element, colour), 0);
    return colour;
}

TEST_F(StatEditorOps, ColourCompanionIsMadeOnlyWhenMissing) {
    make_list(3, {"1", "2"});
    make_list(5, {"7"});
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(ITEM_LIST_CODE_CURRENT_FILE, 5, name);
    ASSERT_EQ(item_list_attr_create(name, 1), 0);
    ASSERT_EQ(item_list_attr_set(name, 1, 5), 0);

    EXPECT_EQ(stat_list_colour_ensure(3), 0);
    EXPECT_TRUE(has_companion(3));
    EXPECT_EQ(colour_of(3, 1), 0);
    EXPECT_EQ(colour_of(3, 2), 0);
    EXPECT_EQ(stat_list_colour_ensure(5), 0);  // kept as it is
    EXPECT_EQ(colour_of(5, 1), 5);
    EXPECT_EQ(stat_list_colour_ensure(4), 0);  // an empty list gets none
    EXPECT_FALSE(has_companion(4));
    // Rows that name no element change nothing and ask nothing.
    for (const int32_t row : {-1, 3, 999}) EXPECT_EQ(stat_list_colour_set(3, row), 0);
    EXPECT_EQ(stat_list_colour_set(4, 0), 0);
    EXPECT_FALSE(has_companion(4));
}

}  // namespace

namespace {

TEST_F(StatEditorOps, SlotFourEnableTurnsOnTheFunctionsAndStoresTheRecords) {
    ASSERT_EQ(item_statgraph_cond_default(), 0);
    StatGraphListRecord graph[SGRAPH_SLOTS] = {};
    ASSERT_EQ(item_statgraph_cond_read(reinterpret_cast<uint8_t*>(graph)), 0);
    ASSERT_EQ(graph[4].draw, 0);
    graph[2].draw = 1;  // what the caller holds goes along
    EXPECT_EQ(sgraph_slot4_enable(test_app_profile(FOLDER_STAT), graph), 0);
    EXPECT_EQ(graph[4].draw, 1);
    StatGraphListRecord stored[SGRAPH_SLOTS] = {};
    ASSERT_EQ(item_statgraph_cond_read(reinterpret_cast<uint8_t*>(stored)), 0);
    EXPECT_EQ(stored[4].draw, 1);
    EXPECT_EQ(stored[2].draw, 1);
    EXPECT_EQ(stored[0].draw, graph[0].draw);
}

}  // namespace

namespace {

// The calculations on the lists of C_CND as stored, the record unchanged by them.
TEST_F(StatEditorOps, RunsOnTheStoredCalcListsAndTheirFailures) {
    make_list(1, {"9", "1", "5"});
    make_list(2, {"0", "0", "3"});
    make_list(3, {"0", "0", "0"});
    struct Case {
        StatCalcRecord record;
        int (*run)();
        int code;
        uint16_t statv0;  // its length afterwards, 0 for none
    };
    const Case cases[] = {
        {{STAT_CALC_ONE_VARIABLE, 1, 2, 1, 2, 0}, sgraph_onevar_run_stat, 0, 1},
        {{STAT_CALC_ONE_VARIABLE, 1, 3, 1, 2, 0}, sgraph_onevar_run_stat, 79, 0},
        {{STAT_CALC_TWO_VARIABLE, 1, 0, 1, 2, 3}, sgraph_twovar_run_stat, 16, 0},
        {{9, 1, 0, 1, 2, 0}, sgraph_regression_run_stat, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        item_stat_temp_delete();
        ASSERT_EQ(item_calc_cond_write(reinterpret_cast<const uint8_t*>(&c.record)), 0);
        EXPECT_EQ(c.run(), c.code);
        const uint16_t n = item_list_length(ITEM_LIST_CODE_STATV, 0);
        EXPECT_EQ(n != 0, c.statv0 != 0);
    }
    // The extremes of data 9, 1, 5 with frequencies 0, 0, 3 are both 5.
    item_stat_temp_delete();
    const StatCalcRecord one{STAT_CALC_ONE_VARIABLE, 1, 2, 1, 2, 0};
    ASSERT_EQ(item_calc_cond_write(reinterpret_cast<const uint8_t*>(&one)), 0);
    ASSERT_EQ(sgraph_onevar_run_stat(), 0);
    EXPECT_TRUE(gnum_eq(statv(0, 7), gnum_int(5)));
    EXPECT_TRUE(gnum_eq(statv(0, 8), gnum_int(5)));
}

}  // namespace

// The change of recursion type by form: the choice between starting at a0 and at a1 survives a
// change between the first- and second-order forms; the table and the graph records go.
#include <gtest/gtest.h>

#include <string>

#include "apps/recur/recur_settings.h"
#include "base/system_state.h"
#include "engines/graph/table/recur_table.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/graph/recur_values.h"
#include "testsupport/calc_state.h"
#include "testsupport/program_text.h"

namespace {

class RecurSettings : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

TEST_F(RecurSettings, SetTypeKeepsTheStartChoice) {
    // (type before, form asked) -> type after, as the type screen's F1..F3 give form + 1.
    const struct {
        int before;
        int form;
        int after;
    } cases[] = {
        {0, 1, 0}, {1, 1, 0}, {4, 1, 0},  // an: always type 0
        {0, 2, 1}, {1, 2, 1}, {3, 2, 1},  // an+1 from a0
        {2, 2, 2}, {4, 2, 2},             // an+1 from a1 when the type started at a1
        {0, 3, 3}, {1, 3, 3}, {3, 3, 3},  // an+2 from a0
        {2, 3, 4}, {4, 3, 4},             // an+2 from a1
    };
    for (const auto& c : cases) {
        system_state.recursion_type = static_cast<uint8_t>(c.before);
        EXPECT_EQ(recur_set_type(c.form), 0);
        EXPECT_EQ(system_state.recursion_type, c.after) << c.before << " form " << c.form;
        EXPECT_EQ(recur_current_form(), c.after == 0   ? RECUR_FORM_AN
                                        : c.after <= 2 ? RECUR_FORM_AN1
                                                       : RECUR_FORM_AN2);
    }
}

TEST_F(RecurSettings, SetTypeDeletesTheTable) {
    system_state.recursion_type = 1;
    const std::string text = program_tokens("an +1");
    ASSERT_EQ(recur_formula_write(1, reinterpret_cast<const uint8_t*>(text.c_str())), 0);
    ASSERT_EQ(recur_table_compute(), 0);
    ASSERT_EQ(recur_table_exists(), 1);
    ASSERT_EQ(graph_grpmode_write(GRPMODE_TABLE_CONNECT), 0);
    EXPECT_EQ(recur_set_type(3), 0);
    EXPECT_EQ(recur_table_exists(), 0);
    EXPECT_EQ(graph_grpmode_read(), 0);
}

}  // namespace

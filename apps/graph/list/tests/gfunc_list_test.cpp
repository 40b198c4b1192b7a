// The list model's text of the cursor row: the whole text, or the Xt or Yt part of a parametric
// text, for stored, empty and separator-only texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/graph/flist/gfunc_list.h"
#include "apps/graph/flist/gfunc_list_draw.h"
#include "apps/stat/sgraph/gfunc_stat_overlay.h"
#include "storage/graph/graph_funcs.h"
#include "testsupport/calc_state.h"

namespace {

class GfuncList : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

struct RowCase {
    const char* stored;  // nullptr: the function has no item
    int parametric;
    int first_part;
    const char* expected;
};

TEST_F(GfuncList, CursorTextTakesThePartOfTheRow) {
    const std::string sep(1, static_cast<char>(GFUNC_PARAM_SEPARATOR));
    const std::string both = "T+1" + sep + "T-2";
    const std::string only_yt = sep + "T";
    const std::string only_xt = "3T" + sep;
    const RowCase cases[] = {
        {nullptr, 0, 1, ""},
        {nullptr, 1, 1, ""},  // an empty parametric row: nothing stands before the text
        {nullptr, 1, 0, ""},
        {"X+1", 0, 1, "X+1"},
        {both.c_str(), 1, 1, "T+1"},
        {both.c_str(), 1, 0, "T-2"},
        {only_yt.c_str(), 1, 1, ""},
        {only_yt.c_str(), 1, 0, "T"},
        {only_xt.c_str(), 1, 1, "3T"},
        {only_xt.c_str(), 1, 0, ""},
        {"T+1", 1, 1, "T+1"},  // no separator: all of it is the Xt part
        {"T+1", 1, 0, ""},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(std::string(c.stored != nullptr ? c.stored : "(none)") + " part " +
                     std::to_string(c.first_part));
        reset_calculator_state();
        if (c.stored != nullptr) {
            std::vector<uint8_t> text(c.stored, c.stored + std::string(c.stored).size() + 1);
            ASSERT_EQ(gfunc_expr_write(text.data(), 3), 0);
        }
        const GfuncListCursor cursor{3, c.parametric, c.first_part, 24};
        // A buffer of its own, so that a read before its first byte is caught.
        uint8_t out[GFUNC_TEXT_MAX];
        const int has = gfunc_cursor_text(cursor, out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), c.expected);
        EXPECT_EQ(has, c.expected[0] != 0 ? 1 : 0);
    }
}

// The root menu of the list over the statistical graphs by application folder: the data
// logger's has a character key on F3 and no STYLE.
TEST_F(GfuncList, StatOverlayRootMenuByFolder) {
    struct Key {
        int16_t label;
        int32_t kind;
        int32_t value;
    };
    const Key plain[6] = {{55, FKEY_KIND_CONTROL, 1},
                          {56, FKEY_KIND_CONTROL, 2},
                          {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                          {305, FKEY_KIND_OPEN_MENU, 1},
                          {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                          {19, FKEY_KIND_CONTROL, 4}};
    const Key logger[6] = {{55, FKEY_KIND_CONTROL, 1},
                           {56, FKEY_KIND_CONTROL, 2},
                           {622, FKEY_KIND_CHAR, 0x7FF0},
                           {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                           {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                           {19, FKEY_KIND_CONTROL, 4}};
    const struct {
        const char* folder;
        const Key* keys;
    } cases[] = {{"@STAT", plain},
                 {"@SSHEET", plain},
                 {"@T-RAX4", logger},
                 {"@T-RAX5", logger},
                 {"@T-RAX6", plain}};
    for (const auto& c : cases) {
        const FkeyMenu& menu = gfunc_stat_overlay_root(c.folder);
        for (int f = 0; f < 6; ++f) {
            EXPECT_EQ(menu.items[f].label, c.keys[f].label) << c.folder << " F" << f + 1;
            EXPECT_EQ(static_cast<int32_t>(menu.items[f].kind), c.keys[f].kind)
                << c.folder << " F" << f + 1;
            EXPECT_EQ(static_cast<int32_t>(menu.items[f].value), c.keys[f].value)
                << c.folder << " F" << f + 1;
        }
    }
}

// Keeping the editing cursor in view, area top 24: each rule with the list top it leaves.
TEST(GfuncListKeepCursor, MovesTheListByTheRules) {
    struct Case {
        int32_t cursor_y, top, height, expected_top;
    };
    const Case cases[] = {
        {10, 0, 50, 14},       // above the area: down by the missing rows
        {150, 30, 200, 24},    // below row 144: up by the excess
        {30, -100, 300, -75},  // near the top with much hidden above: down by 25
        {30, 10, 100, 24},     // near the top with a little hidden: down to the area top
        {120, 24, 160, 8},     // low, the row 16 rows past the list bottom: up by 16
        {120, 24, 300, -2},    // low, far past the bottom: up by 26
        {100, 24, 100, 24},    // in view: no move
    };
    for (const Case& c : cases) {
        int32_t top = c.top;
        const int moved = gfunc_scroll_keep_cursor(24, top, c.height, c.cursor_y);
        EXPECT_EQ(top, c.expected_top) << "cursor y " << c.cursor_y << ", top " << c.top;
        EXPECT_EQ(moved, c.expected_top != c.top ? 1 : 0);
    }
}

// The last page of the linear list: six rows ending with function 20, a parametric function
// taking two rows.
TEST_F(GfuncList, BottomPageEndsWithFunction20) {
    struct Case {
        std::vector<int> parametric;
        GfuncLinearPage expected;
        int part;
    };
    const std::string both = "T" + std::string(1, static_cast<char>(GFUNC_PARAM_SEPARATOR)) + "T";
    const Case cases[] = {
        {{}, {15, 1}, 1},
        {{20}, {16, 1}, 0},
        {{19, 20}, {17, 1}, 0},
        {{17, 18, 19}, {17, 0}, 1},  // the page starts on function 17's Yt row
    };
    for (const Case& c : cases) {
        reset_calculator_state();
        for (const int n : c.parametric) {
            ASSERT_EQ(gfunc_expr_write(reinterpret_cast<const uint8_t*>(both.c_str()), n), 0);
            ASSERT_EQ(gfunc_type_write(n, GFUNC_TYPE_PARAM), 0);
        }
        GfuncLinearPage page{1, 1};
        EXPECT_EQ(gfunc_list_bottom_page(page), c.part);
        EXPECT_EQ(page.function, c.expected.function);
        EXPECT_EQ(page.first_part, c.expected.first_part);
    }
}

}  // namespace

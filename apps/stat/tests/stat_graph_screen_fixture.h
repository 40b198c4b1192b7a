// The statistical-graph screen of the STAT application opened in the headless calculator, shared
// by its screen tests: the lists and view windows set up, the graphs drawn and their pixels read
// back. The pixel positions follow from the view window alone (column 3 is Xmin and a column
// (Xmax - Xmin) / 378; row 189 is Ymin and a row (Ymax - Ymin) / 186; plane row r shows at
// display row r + 24). Every screen is saved as a PNG in the build folder.

#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/system_state.h"
#include "engines/sgraph/sgraph_dclist.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_records.h"
#include "engines/sgraph/stat_calc.h"
#include "statlib/stat_lists.h"
#include "storage/alpha.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/list_attrs.h"
#include "storage/stat_conditions.h"
#include "storage/stat_results.h"
#include "sysui/fkey_menu.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

constexpr int32_t kMsgStat = 1671;
constexpr int kSetupSubName = 81;
// The result variables of the coefficients a and b.
constexpr uint16_t kVarA = 17;
constexpr uint16_t kVarB = 18;

struct Window {
    double xmin, xmax, ymin, ymax;
    int column(double x) const {
        return 3 + static_cast<int>(std::floor((x - xmin) * 378 / (xmax - xmin) + 0.5));
    }
    int row(double y) const {
        return 24 + 189 - static_cast<int>(std::floor((y - ymin) * 186 / (ymax - ymin) + 0.5));
    }
};

// Elements 1..count of DCLIST(n), -1 for one that cannot be read.
inline std::vector<int> dclist_values(int n, uint32_t count) {
    std::vector<int> out;
    for (uint32_t k = 1; k <= count; ++k) {
        uint8_t colour = 0;
        out.push_back(item_dclist_attr_get(n, k, colour) == 0 ? colour : -1);
    }
    return out;
}

class StatGraphScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        system_state_byte(kSetupSubName) = 1;  // the sub-name row hidden
        system_state.keep_vwin = 0;            // "Stat Wind" "Auto"
        ASSERT_TRUE(calc->type("RIGHT EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgStat);
    }
    void TearDown() override { calc.reset(); }
    void png(const std::string& name) {
        calc->save_png(test_output_path("stat_graph_" + name + ".png"));
    }
    // Types the values into the list under the cursor, then moves to the next list.
    void fill(std::initializer_list<const char*> values) {
        std::string keys;
        for (const char* v : values) keys += std::string(v) + " EXE ";
        ASSERT_TRUE(calc->type(keys));
        for (size_t i = 0; i < values.size(); ++i) ASSERT_TRUE(calc->type("UP"));
        ASSERT_TRUE(calc->type("RIGHT"));
    }
    // The graph records and extended records of "G_CND" and "G_CNDEX".
    StatGraphSet records() {
        StatGraphSet set{};
        EXPECT_EQ(item_statgraph_condex_read(reinterpret_cast<uint8_t*>(set.graph),
                                             reinterpret_cast<uint8_t*>(set.ext)),
                  ITEM_STAT_COND_OK);
        return set;
    }
    void store(StatGraphSet& set) {
        ASSERT_EQ(item_statgraph_cond_write_both(reinterpret_cast<uint8_t*>(set.graph),
                                                 reinterpret_cast<uint8_t*>(set.ext)),
                  ITEM_STAT_COND_OK);
    }
    // StatGraph slot: on, type, x and y lists, frequency 1.
    void graph(int slot, uint16_t type, uint16_t x, uint16_t y, uint16_t on = 1) {
        StatGraphSet set = records();
        set.graph[slot].draw = on;
        set.graph[slot].type = type;
        set.graph[slot].x_list = x;
        set.graph[slot].y_list = y;
        set.graph[slot].frequency_list = 0;
        set.graph[slot].mark = 0;  // dots
        store(set);
    }
    // StatGraph1 of the type over 5, 15, 25 (classes from 0 by 10 where it has classes), traced
    // to its second point and given red by FORMAT: colour list `list` holds it alone.
    void own_point_trace_format(int type, int list, const std::string& name) {
        fill({"5", "1 5", "2 5"});
        graph(1, type, 1, 0);
        ASSERT_TRUE(calc->type("F1 F1"));
        if (type == SGRAPH_BROKEN) {
            ASSERT_TRUE(calc->type("0 EXE 1 0 EXE EXE"));  // Histogram Setting: 0, 10
        }
        ASSERT_TRUE(calc->type("SHIFT F1 RIGHT SHIFT 5"));  // TRACE, the second point, FORMAT
        ASSERT_TRUE(calc->type("3"));                       // Red
        png(name + "_trace_format_red");
        EXPECT_EQ(dclist_values(list, 3), (std::vector<int>{COLOR_BLUE, COLOR_RED, COLOR_BLUE}))
            << name;
        ASSERT_TRUE(calc->type("EXIT"));
    }
    // StatGraph1 a Bar chart of List 1 alone whose bars keep colours of their own.
    void bar_of_list1_own_colours() {
        StatGraphSet set = records();
        set.graph[1].draw = 1;
        set.graph[1].type = SGRAPH_BAR;
        set.ext[1].bar_data[0] = 1;
        set.ext[1].bar_data[1] = 0;
        set.ext[1].bar_data[2] = 0;
        set.ext[1].style[SGRAPH_STYLE_LINK] = 0x10;  // Color Link Off
        store(set);
    }
    // Red pixels within 3 of the point (x, y) of the Bar chart of 3, 5, 2 (its automatic window:
    // x -0.1 .. 12.5, y from -0.5 less a third of 5.5 to 5 and a third more).
    int red_near_bar(double x, double y) const {
        const Window w{-0.1, 12.5, -0.5 - 5.5 / 3, 5 + 5.5 / 3};
        return colour_in(w.column(x) - 3, w.row(y) - 3, w.column(x) + 3, w.row(y) + 3, COLOR_RED);
    }
    // StatGraph1 a Pie chart of List 1 showing percentages, stored nowhere.
    void pie_of_list1() {
        StatGraphSet set = records();
        set.graph[1].draw = 1;
        set.graph[1].type = SGRAPH_PIE;
        set.ext[1].pie_data = 1;
        set.ext[1].pie_display = 0;
        set.ext[1].pie_store = 0;
        store(set);
    }
    // "VWIN" against the window w (given as texts too, for an exact comparison).
    ::testing::AssertionResult window_is(const Window& w) {
        VWindow v{};
        if (graph_vwin_read(v) != 0) return ::testing::AssertionFailure() << "no VWIN";
        const double bounds[4] = {w.xmin, w.xmax, w.ymin, w.ymax};
        const int fields[4] = {VWIN_XMIN, VWIN_XMAX, VWIN_YMIN, VWIN_YMAX};
        for (int i = 0; i < 4; ++i) {
            const BcdNumber expected = gnum_text(std::to_string(bounds[i]));
            if (!gnum_eq(v.value[fields[i]], expected)) {
                return ::testing::AssertionFailure() << "bound " << i << " is not " << bounds[i];
            }
        }
        return ::testing::AssertionSuccess();
    }
    // Result variable code of the kept results as a number (kind -2 when none is kept).
    int32_t kept_kind() {
        int32_t kind = 0;
        uint8_t first = 0;
        uint8_t second = 0;
        (void)item_stat_results_kind(kind, first, second);
        return kind;
    }
    BcdNumber kept(uint16_t variable) {
        CalcValue v{};
        EXPECT_GE(item_stat_result_get(variable, v), 0);
        BcdNumber n{};
        static_assert(sizeof n.bytes <= sizeof v.bytes);
        for (size_t i = 0; i < sizeof n.bytes; ++i) n.bytes[i] = v.bytes[i];
        return n;
    }
    int colour_near(int x, int y, int code) const {
        return headless_count(*calc, x - 1, y - 1, x + 1, y + 1, disp_palette_color(code));
    }
    int colour_in(int x1, int y1, int x2, int y2, int code) const {
        return headless_count(*calc, x1, y1, x2, y2, disp_palette_color(code));
    }
    // An error box: the blue band of its frame down the left side.
    bool box_shown() const { return colour_in(26, 40, 34, 150, COLOR_BLUE) > 300; }
    std::unique_ptr<HeadlessCalculator> calc;
};

// Values of the alpha variable code as a number.
inline BcdNumber alpha(uint8_t code) {
    CalcValue v{};
    EXPECT_EQ(mcs_alpha_fetch(v, code), 0);
    BcdNumber n{};
    for (size_t i = 0; i < sizeof n.bytes; ++i) n.bytes[i] = v.bytes[i];
    return n;
}

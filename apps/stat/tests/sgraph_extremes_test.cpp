// The extreme searches of the statistical code as tables of cases (data, frequencies, the
// answer or its error code), and the pieces of the calculation pipeline under their own names:
// the fit statistics read back from STATV0, the residual list gathered in the scratch list, the
// modes of the settings' data, the quartile and Σxy bridges. The expected figures are worked by
// hand from the definitions (least squares of four points, the squared residuals over W − 2).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "engines/sgraph/sgraph_extremes.h"
#include "engines/sgraph/stat_calc.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/stat_conditions.h"
#include "storage/stat_results.h"
#include "testsupport/calc_state.h"

namespace {

// List n of the current list file from texts; "c" stands for a complex element.
void make_list(int number, const std::vector<std::string>& values) {
    (void)item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, number);
    if (values.empty()) return;
    ASSERT_EQ(
        item_list_create(ITEM_LIST_CODE_CURRENT_FILE, number, static_cast<uint16_t>(values.size())),
        0);
    uint32_t i = 1;
    for (const std::string& v : values) {
        CalcValue value{};
        const BcdNumber n = gnum_text(v == "c" ? "2" : v.c_str());
        std::memcpy(value.bytes, n.bytes, sizeof n.bytes);
        if (v == "c") {
            // 2 + i: the complex mark on the real part, the imaginary part behind it.
            value.bytes[0] |= 0x80;
            const BcdNumber i = gnum_int(1);
            std::memcpy(value.bytes + sizeof n.bytes, i.bytes, sizeof i.bytes);
        }
        ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, number, i++, value), 0);
    }
}

BcdNumber element(int code, int number, uint32_t k) {
    CalcValue v{};
    EXPECT_EQ(item_list_read_pair(v, code, number, k), 0) << number << " " << k;
    BcdNumber n{};
    std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
    return n;
}

class Extremes : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

TEST_F(Extremes, SearchesWithAndWithoutFrequencies) {
    enum Search { PLAIN, PAIRED, FREQ, FREQ3 };
    struct Case {
        const char* what;
        Search search;
        std::vector<std::string> data;   // List 1
        std::vector<std::string> other;  // List 2: the frequencies, or the paired list
        std::vector<std::string> y;      // List 3: the y list of the three-list search
        int code;
        const char* max;
        const char* min;
    } cases[] = {
        {"all equal", PLAIN, {"4", "4", "4"}, {}, {}, 0, "4", "4"},
        {"plain", PLAIN, {"3", "-7", "12", "0"}, {}, {}, 0, "12", "-7"},
        {"empty", PLAIN, {}, {}, {}, 77, nullptr, nullptr},
        {"complex", PLAIN, {"1", "c"}, {}, {}, 25, nullptr, nullptr},
        {"zero frequencies leave data out",
         FREQ,
         {"9", "1", "5"},
         {"0", "0", "3"},
         {},
         0,
         "5",
         "5"},
        {"all frequencies zero", FREQ, {"9", "1"}, {"0", "0"}, {}, 79, nullptr, nullptr},
        {"negative frequency", FREQ, {"9", "1", "5"}, {"1", "-1", "1"}, {}, 16, nullptr, nullptr},
        {"frequencies one shorter", FREQ, {"9", "1", "5"}, {"1", "1"}, {}, 9, nullptr, nullptr},
        {"no frequencies", FREQ, {"9", "1"}, {}, {}, 77, nullptr, nullptr},
        {"three lists cut to the shortest",
         FREQ3,
         {"9", "1", "50"},
         {"1", "1"},
         {"0", "0", "0"},
         0,
         "9",
         "1"},
        {"three lists, every frequency zero",
         FREQ3,
         {"9", "1"},
         {"0", "0"},
         {"0", "0"},
         77,
         nullptr,
         nullptr},
        {"paired over the shorter", PAIRED, {"2", "8", "-30"}, {"0", "0"}, {}, 0, "8", "2"},
        {"paired with an empty list", PAIRED, {"2", "8"}, {}, {}, 77, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        make_list(1, c.data);
        make_list(2, c.other);
        make_list(3, c.y);
        for (const int flag : {SGRAPH_EXTREME_MAX, SGRAPH_EXTREME_MIN}) {
            BcdNumber out = gnum_int(12345);
            int code = -1;
            switch (c.search) {
                case PLAIN:
                    code = sgraph_list_extreme(flag, ITEM_LIST_CODE_CURRENT_FILE, 1, out);
                    break;
                case PAIRED:
                    code = sgraph_list_extreme_paired(flag, 1, 2, out);
                    break;
                case FREQ:
                    code = sgraph_list_extreme_freq(flag, 1, 2, out);
                    break;
                case FREQ3:
                    code = sgraph_list_extreme_freq3(flag, 1, 3, 2, out);
                    break;
            }
            EXPECT_EQ(code, c.code) << c.what << " flag " << flag;
            if (c.code == 0) {
                const char* expected = flag == SGRAPH_EXTREME_MAX ? c.max : c.min;
                EXPECT_TRUE(gnum_eq(out, gnum_text(expected))) << c.what << " flag " << flag;
            }
        }
    }
}

TEST_F(Extremes, CheckedMinimumAndMaximumAndTheFinalCodes) {
    make_list(1, {"9", "1", "5"});
    make_list(2, {"0", "0", "3"});
    BcdNumber low{};
    BcdNumber high{};
    ASSERT_EQ(sgraph_list_min_checked(0, 1, low), 0);
    ASSERT_EQ(sgraph_list_max_checked(0, 1, high), 0);
    EXPECT_TRUE(gnum_eq(low, gnum_int(1)));
    EXPECT_TRUE(gnum_eq(high, gnum_int(9)));
    ASSERT_EQ(sgraph_list_min_checked(2, 1, low), 0);
    ASSERT_EQ(sgraph_list_max_checked(2, 1, high), 0);
    EXPECT_TRUE(gnum_eq(low, gnum_int(5)));
    EXPECT_TRUE(gnum_eq(high, gnum_int(5)));
    ASSERT_EQ(sgraph_list_max_min(high, low, 1), 0);
    EXPECT_TRUE(gnum_eq(high, gnum_int(9)));
    EXPECT_TRUE(gnum_eq(low, gnum_int(1)));
    EXPECT_EQ(sgraph_list_max_min(high, low, 0), 77) << "list 0 names none";
    for (int code = 0; code < 100; ++code) {
        const bool final =
            code == 1 || code == 4 || code == 16 || code == 77 || code == 78 || code == 79;
        EXPECT_EQ(sgraph_error_is_final(code), final ? 1 : 0) << code;
    }
}

TEST_F(Extremes, FitStatisticsResidualsAndModesUnderTheirNames) {
    // y = 0.8x + 1.5 by least squares; residuals -0.3, -0.1, 1.1, -0.7; SSE 1.8, MSe 1.8 / 2.
    make_list(1, {"1", "2", "3", "4"});
    make_list(2, {"2", "3", "5", "4"});
    system_state.resid_list = 5;
    const StatCalcRecord linear{9, 1, 0, 1, 2, 0};
    ASSERT_EQ(item_calc_cond_write(reinterpret_cast<const uint8_t*>(&linear)), ITEM_STAT_COND_OK);
    ASSERT_EQ(sgraph_calc_run(linear), 0);
    const char* const stored[] = {"0.8", "1.5"};
    for (uint32_t k = 1; k <= 2; ++k) {
        EXPECT_TRUE(gnum_eq(element(ITEM_LIST_CODE_STATV, 0, k), gnum_text(stored[k - 1]))) << k;
    }
    EXPECT_TRUE(gnum_eq(element(ITEM_LIST_CODE_STATV, 0, 5), gnum_text("0.9"))) << "MSe";
    BcdNumber mse{};
    BcdNumber r2{};
    ASSERT_EQ(sgraph_regression_fit_stats(mse, 9, 1, 2, 0, r2), 0);
    EXPECT_TRUE(gnum_eq(mse, gnum_text("0.9")));
    // The residual list and the scratch list that gathered it.
    const char* const residuals[] = {"-0.3", "-0.1", "1.1", "-0.7"};
    ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 5), 4);
    ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0), 4) << "0LIST0 stays";
    for (uint32_t k = 1; k <= 4; ++k) {
        EXPECT_TRUE(
            gnum_eq(element(ITEM_LIST_CODE_CURRENT_FILE, 5, k), gnum_text(residuals[k - 1])))
            << k;
    }
    // The fit statistics need the kept coefficients.
    item_statv0_delete();
    EXPECT_EQ(sgraph_regression_fit_stats(mse, 9, 1, 2, 0, r2), 4);
    make_list(3, {});
    EXPECT_EQ(sgraph_regression_fit_stats(mse, 9, 1, 3, 0, r2), 77) << "an empty y list";

    // The modes of the data that "C_CND" names: 3 twice and 7 twice.
    make_list(4, {"3", "7", "3", "1", "7"});
    const StatCalcRecord one{STAT_CALC_ONE_VARIABLE, 4, 0, 1, 2, 0};
    ASSERT_EQ(item_calc_cond_write(reinterpret_cast<const uint8_t*>(&one)), ITEM_STAT_COND_OK);
    BcdNumber mode_frequency{};
    ASSERT_EQ(sgraph_onevar_mode(mode_frequency, 0), 0);
    EXPECT_TRUE(gnum_eq(mode_frequency, gnum_int(2)));
    ASSERT_EQ(item_list_length(ITEM_LIST_CODE_STATV, 1), 2);
    EXPECT_TRUE(gnum_eq(element(ITEM_LIST_CODE_STATV, 1, 1), gnum_int(3)));
    EXPECT_TRUE(gnum_eq(element(ITEM_LIST_CODE_STATV, 1, 2), gnum_int(7)));

    // The bridges: Q1, Med, Q3 of 1, 3, 3, 7, 7 by either quartile rule (medians of the halves
    // without the middle element; the data at the sorted positions 2 and 4), and Σxy of the
    // first two lists.
    const struct {
        int (*bridge)(int32_t, BcdNumber&, int32_t);
        uint8_t rule;
        const char* value;
    } quartiles[] = {{sgraph_list_q1, 0, "2"},
                     {sgraph_list_q1, 1, "3"},
                     {sgraph_list_median, 0, "3"},
                     {sgraph_list_q3, 0, "7"},
                     {sgraph_list_q3, 1, "7"}};
    for (const auto& q : quartiles) {
        system_state.q1q3_type = q.rule;
        BcdNumber out{};
        ASSERT_EQ(q.bridge(4, out, 0), 0);
        EXPECT_TRUE(gnum_eq(out, gnum_text(q.value))) << q.value << " rule " << int{q.rule};
    }
    BcdNumber sum_xy{};
    ASSERT_EQ(sgraph_xy_product_sum(1, sum_xy, 0, 2), 0);
    EXPECT_TRUE(gnum_eq(sum_xy, gnum_int(2 + 6 + 15 + 16)));
}

}  // namespace

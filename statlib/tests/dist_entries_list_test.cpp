// The entry functions and their table, the record conversions, and the list-data mode with its
// data lists and result lists in main memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "statlib/dist_discrete_inv.h"
#include "statlib/dist_entries.h"
#include "statlib/tests/dist_test_support.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "testsupport/calc_state.h"

using namespace dist_test;

namespace {

constexpr int CURRENT_FILE = ITEM_LIST_CODE_CURRENT_FILE;

class DistLists : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        system_state.list_file = 1;
    }
    void TearDown() override { reset_calculator_state(); }

    // A list item of the numbers (code and number as item_list_name takes them).
    static void store(int code, int number, const std::vector<std::string>& numbers) {
        std::vector<uint8_t> bytes(16 + 12 * numbers.size(), 0);
        const uint16_t count = static_cast<uint16_t>(numbers.size());
        std::memcpy(bytes.data() + 8, &count, 2);
        for (size_t i = 0; i < numbers.size(); ++i) {
            const BcdNumber n = S(numbers[i]);
            std::memcpy(bytes.data() + 16 + 12 * i, n.bytes, 12);
        }
        char name[ITEM_NAME_ROOM] = {};
        item_list_name(code, number, name);
        ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, name, bytes.size(), bytes.data()), MCS_OK);
    }

    // The elements of a list as doubles; empty when it is absent.
    static std::vector<double> read(int code, int number) {
        uint16_t count = 0;
        bool complex = false;
        McsHandle handle = MCS_HANDLE_NONE;
        if (item_list_copy_to_block(code, number, count, complex, handle) != ITEM_COPIED) return {};
        std::vector<double> out;
        for (uint16_t i = 0; i < count; ++i) {
            BcdNumber n;
            std::memcpy(n.bytes, mcs_handle_data(handle) + 12 * i, 12);
            out.push_back(D(n));
        }
        mcs_block_free(handle);
        return out;
    }

    static std::vector<double> list_ans() { return read(CURRENT_FILE, 0); }
};

void expect_near_lists(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-12 * std::max(1.0, std::fabs(expected[i]))) << i;
    }
}

TEST(DistEntries, TableSlotsFollowTheTokens) {
    NormalDistRecord normal{};
    normal.sigma = S("1");
    normal.x = S("0");
    ASSERT_EQ(dist_entry_table[0](0, &normal), 0);  // 0xF980 NormPD(
    EXPECT_TRUE(same(normal.density, "0.398942280401433"));

    // Slot 14 (InvBinomialCD) searches the lower tail with the second result; the
    // application's variant the upper tail.
    BinomialDistRecord binomial{};
    binomial.numtrial = S("3");
    binomial.p = S("0.5");
    binomial.area = S("0.2");
    ASSERT_EQ(dist_entry_table[14](0, &binomial), 0);
    EXPECT_TRUE(same(binomial.result, "1"));
    EXPECT_EQ(dist_inv_second_result.valid, 1);
    ASSERT_EQ(dist_inv_binomial_app(binomial), 0);
    EXPECT_TRUE(same(binomial.result, "2"));

    HypergeoDistRecord hypergeo{};
    hypergeo.n = S("5");
    hypergeo.M = S("6");
    hypergeo.N = S("20");
    hypergeo.area = S("1");
    ASSERT_EQ(dist_entry_table[23](0, &hypergeo), 0);  // 0xF997 InvHypergeoCD(
    EXPECT_TRUE(same(hypergeo.result, "5"));

    PoissonDistRecord poisson{};
    poisson.mean = S("1");
    poisson.x = S("3");
    ASSERT_EQ(dist_entry_table[18](0, &poisson), 0);  // GeoPD( with p = 1 at 3 trials
    EXPECT_TRUE(same(poisson.result, "0"));
    ASSERT_EQ(dist_entry_table[15](0, &poisson), 0);  // PoissonPD( with λ = 1
    EXPECT_NEAR(D(poisson.result) / (std::exp(-1.0) / 6), 1, 1e-12);
}

TEST(DistEntries, RecordsComeBackWhateverTheCoreAnswers) {
    TDistRecord t{};
    t.header = 2;
    t.list1 = 4;
    t.x = S("1");
    t.df.bytes[0] = 0xF0;
    t.df.bytes[1] = 25;
    EXPECT_EQ(dist_t_pd(0, t), 25);  // the error value's own code
    EXPECT_TRUE(number_is_error(t.df));
    EXPECT_EQ(t.df.bytes[1], 25);
    EXPECT_EQ(t.header, 2);
    EXPECT_EQ(t.list1, 4);

    // Results written before a failure stay: tCD copies its bounds before the order check.
    TDistRecord cd{};
    cd.df = S("-1");
    cd.lower = S("1");
    cd.upper = S("2");
    EXPECT_EQ(dist_t_cd(0, cd), CALC_ERR_DOMAIN);

    // An exact fraction comes back as a plain decimal.
    ChiDistRecord chi{};
    chi.df = S("2");
    number_binop_b(S("1"), S("4"), chi.area, NUMOP_FRACTION);
    ASSERT_EQ(dist_inv_chi(0, chi), 0);
    EXPECT_TRUE(same(chi.area, "0.25"));
    EXPECT_NEAR(D(chi.inv), -2 * std::log(0.25), 1e-12);
}

TEST(DistEntries, HypergeometricRecordHoldsNBeforeM) {
    HypergeoDistRecord r{};
    r.x = S("2");
    r.n = S("5");
    r.M = S("6");
    r.N = S("20");
    HypergeoDistWork w{};
    dist_hypergeo_params_to_work(w, r);
    EXPECT_EQ(D(w.n), 5);
    EXPECT_EQ(D(w.M), 6);
    EXPECT_EQ(D(w.N), 20);
    // In the stored record N lies before M.
    EXPECT_LT(offsetof(HypergeoDistRecord, N), offsetof(HypergeoDistRecord, M));
    EXPECT_GT(offsetof(HypergeoDistWork, N), offsetof(HypergeoDistWork, M));
    ASSERT_EQ(dist_hypergeo_pd(0, r), 0);
    EXPECT_NEAR(D(r.result), 15.0 * 364 / 15504, 1e-13);
}

TEST(DistEntries, SmallServicesOfTheApplications) {
    EXPECT_EQ(dist_hypergeo_check_args(S("3")), 0);
    EXPECT_EQ(dist_hypergeo_check_args(S("-3")), 0);
    EXPECT_EQ(dist_hypergeo_check_args(S("2.5")), CALC_ERR_NOT_INTEGER);
    BcdNumber error = S("0");
    error.bytes[0] = 0xF0;
    error.bytes[1] = 17;
    EXPECT_EQ(dist_hypergeo_check_args(error), 17);
    BcdNumber top{};
    EXPECT_EQ(dist_store_limit_1e10(top), 0);
    EXPECT_TRUE(same(top, "1E10"));
}

TEST_F(DistLists, OneDataListToListAns) {
    store(CURRENT_FILE, 1, {"0", "1", "-2"});
    NormalDistRecord r{};
    r.sigma = S("1");
    r.list1 = 1;
    ASSERT_EQ(dist_normal_pd(1, r), 0);
    const double phi0 = 0.3989422804014327;
    expect_near_lists(list_ans(), {phi0, phi0 * std::exp(-0.5), phi0 * std::exp(-2.0)});

    // A temporary list k above 100 is "STAT" + (k - 100).
    store(ITEM_LIST_CODE_STAT, 3, {"0.5", "0.25"});
    BinomialDistRecord b{};
    b.numtrial = S("4");
    b.p = S("0.5");
    b.list1 = 103;
    ASSERT_EQ(dist_inv_binomial(1, b), 0);
    expect_near_lists(list_ans(), {2, 1});
}

TEST_F(DistLists, TwoDataListsToListAns) {
    store(CURRENT_FILE, 1, {"0", "1"});
    store(CURRENT_FILE, 2, {"2", "3"});
    BinomialDistRecord b{};
    b.numtrial = S("3");
    b.p = S("0.5");
    b.list1 = 1;
    b.list2 = 2;
    ASSERT_EQ(dist_binomial_cd(1, b), 0);
    expect_near_lists(list_ans(), {0.875, 0.875});
    HypergeoDistRecord h{};
    h.n = S("5");
    h.M = S("6");
    h.N = S("20");
    h.list1 = 1;
    h.list2 = 2;
    ASSERT_EQ(dist_hypergeo_cd(1, h), 0);
    expect_near_lists(list_ans(), {(2002.0 + 6 * 1001 + 15 * 364) / 15504,
                                   (6 * 1001.0 + 15 * 364 + 20 * 91) / 15504});
}

TEST_F(DistLists, CentralInverseFillsThreeResultLists) {
    store(CURRENT_FILE, 1, {"0.95"});
    NormalDistRecord r{};
    r.sigma = S("1");
    r.tail = DIST_TAIL_CENTRAL;
    r.list1 = 1;
    r.result_lists[0] = DistListName{1, 4};
    r.result_lists[1] = DistListName{1, 5};
    r.result_lists[2] = DistListName{1, 6};
    ASSERT_EQ(dist_inv_normal(1, r), 0);
    expect_near_lists(read(1, 4), {0.95});
    expect_near_lists(read(1, 5), {-1.959963984540054});
    expect_near_lists(read(1, 6), {1.959963984540054});

    // The left tail fills the upper bounds and leaves the lower ones 0; the right the reverse.
    r.tail = DIST_TAIL_LEFT;
    ASSERT_EQ(dist_inv_normal(1, r), 0);
    expect_near_lists(read(1, 5), {0});
    expect_near_lists(read(1, 6), {1.6448536269514722});
    r.tail = DIST_TAIL_RIGHT;
    ASSERT_EQ(dist_inv_normal(1, r), 0);
    expect_near_lists(read(1, 5), {-1.6448536269514722});
    expect_near_lists(read(1, 6), {0});
}

TEST_F(DistLists, ProbabilityWithItsStandardizedBounds) {
    store(CURRENT_FILE, 1, {"-1", "0"});
    store(CURRENT_FILE, 2, {"1", "3"});
    NormalDistRecord r{};
    r.sigma = S("2");
    r.mu = S("1");
    r.list1 = 1;
    r.list2 = 2;
    r.result_lists[0] = DistListName{1, 7};
    r.result_lists[1] = DistListName{1, 8};
    r.result_lists[2] = DistListName{1, 9};
    ASSERT_EQ(dist_normal_cd(1, r), 0);
    expect_near_lists(read(1, 8), {-1, -0.5});
    expect_near_lists(read(1, 9), {0, 1});
    expect_near_lists(read(1, 7), {0.3413447460685429, 0.5328072073425561});
    // The record holds the last element's results.
    EXPECT_TRUE(same(r.z_up, "1"));
}

TEST_F(DistLists, FailuresLeaveNoResultList) {
    store(CURRENT_FILE, 0, {"42"});  // an earlier List Ans
    expect_near_lists(list_ans(), {42});
    NormalDistRecord r{};
    r.sigma = S("1");
    r.list1 = 3;  // List 3 is missing: No Data, List Ans untouched
    EXPECT_EQ(dist_normal_pd(1, r), CALC_ERR_NO_DATA);
    expect_near_lists(list_ans(), {42});

    r.list1 = 50;  // no list has that number
    EXPECT_EQ(dist_normal_pd(1, r), CALC_ERR_SYSTEM);

    // Lengths that differ: Dimension ERROR before any result list is made.
    store(CURRENT_FILE, 1, {"0", "1"});
    store(CURRENT_FILE, 2, {"1", "2", "3"});
    store(1, 7, {"5"});
    r.list1 = 1;
    r.list2 = 2;
    r.result_lists[0] = DistListName{1, 7};
    EXPECT_EQ(dist_normal_cd(1, r), CALC_ERR_DIMENSION);
    expect_near_lists(read(1, 7), {5});

    // An error at the third of ten elements: no List Ans at all.
    store(CURRENT_FILE, 4, {"0.1", "0.2", "1.5", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "0.3"});
    ChiDistRecord chi{};
    chi.df = S("3");
    chi.list1 = 4;
    EXPECT_EQ(dist_inv_chi(1, chi), CALC_ERR_DOMAIN);
    EXPECT_TRUE(list_ans().empty());
    EXPECT_TRUE(same(chi.area, "1.5"));  // the record holds the failing element
}

// AC/ON between the elements: Break, and List Ans is gone rather than half written.
TEST_F(DistLists, BreakLeavesNoResultList) {
    store(CURRENT_FILE, 0, {"42"});
    store(CURRENT_FILE, 1, {"0", "1", "2"});
    NormalDistRecord r{};
    r.sigma = S("1");
    r.list1 = 1;
    busy_arm_break();
    break_requested = 1;
    EXPECT_EQ(dist_normal_pd(1, r), CALC_ERR_BREAK);
    break_requested = 0;
    break_check_enabled = 0;
    EXPECT_TRUE(list_ans().empty());
}

}  // namespace

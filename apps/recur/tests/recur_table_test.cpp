// The recursion table: the rows and columns of RECURTBL for each recursion type, range and
// start values, with the results worked out by hand; the errors that stop it; what it leaves
// behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/busy.h"
#include "base/system_state.h"
#include "engines/graph/table/recur_formula.h"
#include "engines/graph/table/recur_table.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/recur_values.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "testsupport/calc_state.h"
#include "testsupport/numbers.h"
#include "testsupport/program_text.h"

namespace {

using testnum::num;
using Rows = std::vector<std::vector<const char*>>;

// RECRG entries by name.
constexpr int A0 = 3, B0 = 4, C0 = 5, A1 = 6, B1 = 7, A2 = 9;

// Formulas are selected once they are written, so `selected` is acted on when it is false: the
// flag is then cleared. An unselected formula gets no column but is still computed if a selected
// one refers to it.
struct Formula {
    int index;  // 1 AN, 2 BN, 3 CN
    const char* text;
    bool selected;
};

// Numbers are kept as text and pass through num(), which lets a case give a fraction such as "0.5"
// or an error value such as "E3" as its range.
struct TableSetup {
    int type;
    const char* start;
    const char* end;
    bool sums;
    std::vector<std::pair<int, const char*>> values;  // RECRG entry, value
    std::vector<Formula> formulas;
};

// The function returns void because gtest's ASSERT macros need that. A failed ASSERT leaves this
// function alone, not the test that called it.
void apply(const TableSetup& s) {
    system_state.recursion_type = static_cast<uint8_t>(s.type);
    // The flag counts the other way round: 0 shows the sum columns and 1 hides them.
    system_state.sigma_display = s.sums ? 0 : 1;
    ASSERT_EQ(recur_values_write(RECUR_VALUE_R_START, num(s.start)), 0);
    ASSERT_EQ(recur_values_write(RECUR_VALUE_R_END, num(s.end)), 0);
    for (const auto& [entry, value] : s.values) ASSERT_EQ(recur_values_write(entry, num(value)), 0);
    for (const Formula& f : s.formulas) {
        const std::string text = program_tokens(f.text);
        ASSERT_EQ(recur_formula_write(f.index, reinterpret_cast<const uint8_t*>(text.c_str())), 0);
        // This has to follow the write, since a freshly written formula is selected and the flag
        // would otherwise be set again.
        if (!f.selected) {
            ASSERT_EQ(recur_formula_flag_set(f.index, 0), 0);
        }
    }
}

// The dimensions are thrown away; a return of 0 is what tells that the table item exists.
bool table_present() {
    uint16_t rows = 0, columns = 0;
    return item_matrix_dims(ITEM_MATRIX_RECURTBL, rows, columns, ITEM_MATRIX) == 0;
}

// Looks for the work item the computation uses. The tests expect it to be gone after a finished
// table as well as after an error or a break.
bool work_present() {
    uint32_t size = 0;
    return mcs_find_by_kind(MCS_KIND_APPL_WORK, "RECRW", size) == MCS_OK;
}

// The table as numbers (error values as "E<code>") beside the expected rows.
void expect_table(const Rows& expected, const std::string& label) {
    uint16_t rows = 0, columns = 0;
    ASSERT_EQ(item_matrix_dims(ITEM_MATRIX_RECURTBL, rows, columns, ITEM_MATRIX), 0) << label;
    // The sizes are asserted before the cells are read, because the loops index `expected` with
    // the stored row and column counts and would run past its end on a larger table.
    ASSERT_EQ(rows, expected.size()) << label;
    for (uint16_t r = 0; r < rows; ++r) {
        ASSERT_EQ(columns, expected[r].size()) << label << " row " << r;
        for (uint16_t c = 0; c < columns; ++c) {
            CalcValue v{};
            // Matrix elements are addressed from 1 and the expected rows from 0, so r = 0, c = 0
            // reads element (1, 1).
            ASSERT_EQ(
                item_matrix_read_element(ITEM_MATRIX_RECURTBL, v, r + 1u, c + 1u, ITEM_MATRIX), 0);
            BcdNumber got{};
            // A BcdNumber takes up the leading bytes of the stored value; just that many are
            // copied and compared.
            std::memcpy(got.bytes, v.bytes, sizeof got.bytes);
            const BcdNumber want = num(expected[r][c]);
            // Error values match when both are errors and byte 1, which holds the code, agrees.
            // The remaining bytes are not compared, so "E3" need not equal the stored cell byte
            // for byte.
            if (number_is_error(want)) {
                EXPECT_TRUE(number_is_error(got) && got.bytes[1] == want.bytes[1])
                    << label << " (" << r << ", " << c << ") "
                    << testnum::hex(got.bytes, sizeof got.bytes);
            } else {
                EXPECT_EQ(number_compare_stored(got, want), CMP_EQUAL)
                    << label << " (" << r << ", " << c << ") "
                    << testnum::hex(got.bytes, sizeof got.bytes) << " want " << expected[r][c];
            }
        }
    }
}

// The settings and stored items are global and outlive a test, so they are reset on both sides of
// it. No test may rely on what an earlier one stored.
class RecurTable : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override {
        // BreakStopsTheTable raises these flags. They are cleared before the reset so that a
        // pending break cannot reach it or the next test.
        break_requested = 0;
        break_check_enabled = 0;
        reset_calculator_state();
    }
};

// Columns are n, then for each selected formula its term, followed by its running sum when sums
// are on. With a0 = 1 and an+1 = an + 1 from Start 3, the terms 1, 2, 3, 4 are all added, so the
// first row is 3, 4, 10 although three of them have no row.
TEST_F(RecurTable, RowsFollowTheTypeRangeAndStartValues) {
    // Two cases pin down which terms a formula sees. With a0 = 5 and an+1 = an + n, rows 1 to 3
    // use n = 0, 1, 2 and give 5, 6, 8. With a and b swapping 1 and 10, row 1 must be 10, 1; if b
    // read the a just computed, it would be 10, 10.
    const struct {
        const char* label;
        TableSetup setup;
        Rows rows;
    } cases[] = {
        {"an+1 = an + 1 from a0 = 1, with sums",
         {1, "0", "5", true, {{A0, "1"}}, {{1, "an +1", true}}},
         {{"0", "1", "1"},
          {"1", "2", "3"},
          {"2", "3", "6"},
          {"3", "4", "10"},
          {"4", "5", "15"},
          {"5", "6", "21"}}},
        {"the same without sums",
         {1, "0", "5", false, {{A0, "1"}}, {{1, "an +1", true}}},
         {{"0", "1"}, {"1", "2"}, {"2", "3"}, {"3", "4"}, {"4", "5"}, {"5", "6"}}},
        {"from Start 3: a1, a2 are computed without rows, the sum starts at a0",
         {1, "3", "5", true, {{A0, "1"}}, {{1, "an +1", true}}},
         {{"3", "4", "10"}, {"4", "5", "15"}, {"5", "6", "21"}}},
        {"n seen by the formula is one below the row's n",
         {1, "0", "3", false, {{A0, "5"}}, {{1, "an +Subscriptn", true}}},
         {{"0", "5"}, {"1", "5"}, {"2", "6"}, {"3", "8"}}},
        {"type 2 starts at a1",
         {2, "1", "4", true, {{A1, "3"}, {A0, "100"}}, {{1, "2an ", true}}},
         {{"1", "3", "3"}, {"2", "6", "9"}, {"3", "12", "21"}, {"4", "24", "45"}}},
        {"type 2 from Start 3",
         {2, "3", "4", false, {{A1, "3"}}, {{1, "2an ", true}}},
         {{"3", "12"}, {"4", "24"}}},
        {"type 3: two start values",
         {3, "0", "6", true, {{A0, "1"}, {A1, "1"}}, {{1, "an+1+an ", true}}},
         {{"0", "1", "1"},
          {"1", "1", "2"},
          {"2", "2", "4"},
          {"3", "3", "7"},
          {"4", "5", "12"},
          {"5", "8", "20"},
          {"6", "13", "33"}}},
        {"type 3 with Start = End = 0: one row",
         {3, "0", "0", true, {{A0, "4"}, {A1, "7"}}, {{1, "an+1+an ", true}}},
         {{"0", "4", "4"}}},
        {"type 3 with End below Start + 1: one row",
         {3, "0", "0.5", false, {{A0, "4"}, {A1, "7"}}, {{1, "an+1+an ", true}}},
         {{"0", "4"}}},
        {"type 3 from Start 1: the row of a1 holds the sum a0 + a1",
         {3, "1", "3", true, {{A0, "1"}, {A1, "1"}}, {{1, "an+1+an ", true}}},
         {{"1", "1", "2"}, {"2", "2", "4"}, {"3", "3", "7"}}},
        {"type 3: n of an+2 = f(n) is two below the row's n",
         {3, "0", "4", false, {{A0, "0"}, {A1, "0"}}, {{1, "Subscriptn", true}}},
         {{"0", "0"}, {"1", "0"}, {"2", "0"}, {"3", "1"}, {"4", "2"}}},
        {"type 4: a1 and a2",
         {4, "1", "5", true, {{A1, "2"}, {A2, "1"}, {A0, "50"}}, {{1, "an+1+an ", true}}},
         {{"1", "2", "2"}, {"2", "1", "3"}, {"3", "3", "6"}, {"4", "4", "10"}, {"5", "7", "17"}}},
        {"type 4 from Start 2",
         {4, "2", "3", false, {{A1, "2"}, {A2, "1"}}, {{1, "an+1+an ", true}}},
         {{"2", "1"}, {"3", "3"}}},
        {"type 4 from Start 4",
         {4, "4", "5", true, {{A1, "2"}, {A2, "1"}}, {{1, "an+1+an ", true}}},
         {{"4", "4", "10"}, {"5", "7", "17"}}},
        {"type 0: an = n^2 from n = 2",
         {0, "2", "4", true, {}, {{1, "Subscriptn^<2>", true}}},
         {{"2", "4", "4"}, {"3", "9", "13"}, {"4", "16", "29"}}},
        {"a and c with sums: n, a, Σa, c, Σc",
         {1, "0", "2", true, {{C0, "1"}}, {{1, "an +1", true}, {3, "2cn ", true}}},
         {{"0", "0", "0", "1", "1"}, {"1", "1", "1", "2", "3"}, {"2", "2", "3", "4", "7"}}},
        {"a uses b, which is computed without a column",
         {1, "0", "3", false, {{B0, "1"}}, {{1, "an +bn ", true}, {2, "2bn ", false}}},
         {{"0", "0"}, {"1", "1"}, {"2", "3"}, {"3", "7"}}},
        {"all formulas of a step see the previous terms",
         {1, "0", "2", false, {{A0, "1"}, {B0, "10"}}, {{1, "bn ", true}, {2, "an ", true}}},
         {{"0", "1", "10"}, {"1", "10", "1"}, {"2", "1", "10"}}},
        {"type 3: b with a",
         {3,
          "0",
          "3",
          false,
          {{A0, "1"}, {A1, "2"}, {B0, "0"}, {B1, "1"}},
          {{1, "an+1", true}, {2, "bn+1+an ", true}}},
         {{"0", "1", "0"}, {"1", "2", "1"}, {"2", "2", "2"}, {"3", "2", "4"}}},
        {"a division by zero leaves an error value in its cell",
         {0, "0", "2", false, {}, {{1, "1/(Subscriptn-1)", true}}},
         {{"0", "-1"}, {"1", "E3"}, {"2", "1"}}},
    };
    for (const auto& c : cases) {
        // SetUp runs once for the whole test, so the loop resets by itself; otherwise the formulas
        // and start values of one case would leak into the next.
        reset_calculator_state();
        apply(c.setup);
        ASSERT_EQ(recur_table_compute(), 0) << c.label;
        expect_table(c.rows, c.label);
        // A finished table stays behind, but the work item must be gone.
        EXPECT_FALSE(work_present()) << c.label;
        EXPECT_EQ(recur_table_exists(), 1) << c.label;
    }
}

// Checks that a refused or failing computation returns its code and leaves neither the table nor
// the work item, also when the error comes from a formula that has no column of its own.
TEST_F(RecurTable, ErrorsStopTheTableAndLeaveNothing) {
    // The codes fall into groups: 69 for a bad range, 71 when no formula is selected, 77 when a
    // formula needs another that has no item, 2 for text that cannot be used. The row count
    // includes both ends, so 0 to 999 is 1000 rows and one too many; End 999.5 still reaches n =
    // 999 and is refused too.
    const struct {
        const char* label;
        TableSetup setup;
        int code;
    } cases[] = {
        {"End below Start", {1, "5", "2", false, {}, {{1, "an +1", true}}}, 69},
        {"type 2 from 0", {2, "0", "5", false, {}, {{1, "an +1", true}}}, 69},
        {"type 4 from 0", {4, "0", "5", false, {}, {{1, "an +1", true}}}, 69},
        {"type 4 to 0.5", {4, "0.5", "0.5", false, {}, {{1, "an +1", true}}}, 69},
        {"type 1 from -1", {1, "-1", "5", false, {}, {{1, "an +1", true}}}, 69},
        {"negative fraction", {0, "-0.5", "5", false, {}, {{1, "Subscriptn", true}}}, 69},
        {"End an error value", {0, "0", "E3", false, {}, {{1, "Subscriptn", true}}}, 69},
        {"Start above 1E14", {0, "2E14", "3E14", false, {}, {{1, "Subscriptn", true}}}, 69},
        {"1000 rows", {0, "0", "999", false, {}, {{1, "Subscriptn", true}}}, 69},
        {"1000 rows, End fractional", {0, "0", "999.5", false, {}, {{1, "Subscriptn", true}}}, 69},
        {"nothing selected", {1, "0", "5", false, {}, {{1, "an +1", false}}}, 71},
        {"no formula at all", {1, "0", "5", false, {}, {}}, 71},
        {"a needs b, which has no item", {1, "0", "5", false, {}, {{1, "an +bn ", true}}}, 77},
        {"a list result", {0, "0", "5", false, {}, {{1, "{1,2}", true}}}, 2},
        {"text behind the expression", {0, "0", "5", false, {}, {{1, "Subscriptn:2", true}}}, 2},
        {"a syntax error", {1, "0", "5", false, {}, {{1, "an +", true}}}, 2},
        {"an in an explicit formula", {0, "0", "5", false, {}, {{1, "an +1", true}}}, 2},
        {"an+1 in a type 1 formula", {1, "0", "5", false, {}, {{1, "an+1+1", true}}}, 2},
        {"a syntax error in an unselected formula a needs",
         {1, "0", "5", false, {}, {{1, "an +cn ", true}, {3, "cn *", false}}},
         2},
    };
    for (const auto& c : cases) {
        reset_calculator_state();
        // Even the faulty texts must be stored without complaint here, since apply() asserts that
        // the write returns 0. The syntax is judged when the table is computed.
        apply(c.setup);
        // EXPECT is used instead of ASSERT so that a wrong code does not hide the checks for
        // leftovers or the remaining cases.
        EXPECT_EQ(recur_table_compute(), c.code) << c.label;
        EXPECT_FALSE(table_present()) << c.label;
        EXPECT_FALSE(work_present()) << c.label;
        EXPECT_EQ(recur_table_exists(), 0) << c.label;
    }
}

// The largest table allowed: 2 to 1000 is 1000 - 2 + 1 = 999 rows. The limit is on the number of
// rows, not on End, which may exceed 999.
TEST_F(RecurTable, RangeOfAtMost999Rows) {
    apply({0, "2", "1000", false, {}, {{1, "Subscriptn", true}}});
    ASSERT_EQ(recur_table_compute(), 0);
    uint16_t rows = 0, columns = 0;
    ASSERT_EQ(item_matrix_dims(ITEM_MATRIX_RECURTBL, rows, columns, ITEM_MATRIX), 0);
    EXPECT_EQ(rows, 999);
    EXPECT_EQ(columns, 2);
    CalcValue last{};
    // Row 999, column 2 is the term of the last row. The formula is n itself, so it must equal
    // End, 1000.
    ASSERT_EQ(item_matrix_read_element(ITEM_MATRIX_RECURTBL, last, 999, 2, ITEM_MATRIX), 0);
    BcdNumber n{};
    std::memcpy(n.bytes, last.bytes, sizeof n.bytes);
    EXPECT_EQ(number_compare_stored(n, num("1000")), CMP_EQUAL);
}

// Start and End are not written here, unlike in apply(), so the defaults decide the rows. The
// formula adds a0, which was not stored either and must count as 0 for the terms to equal n.
TEST_F(RecurTable, MissingRangeReadsAsZeroToFive) {
    system_state.recursion_type = 0;
    system_state.sigma_display = 1;
    const std::string text = program_tokens("Subscriptn+a0");
    ASSERT_EQ(recur_formula_write(1, reinterpret_cast<const uint8_t*>(text.c_str())), 0);
    ASSERT_EQ(recur_table_compute(), 0);
    expect_table({{"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}},
                 "defaults");
}

// For n = 0 the formula takes the root of -1 and the cell gets error 67; for n = 1 it is the root
// of 0, a plain 0. The table itself still succeeds with return value 0.
TEST_F(RecurTable, ComplexResultIsAnErrorValue) {
    apply({0, "0", "1", true, {}, {{1, "Sqrt(Subscriptn-1)", true}}});
    // apply() does not touch this mode, so it is set separately, before the formula is evaluated.
    system_state.complex_mode = 1;
    ASSERT_EQ(recur_table_compute(), 0);
    // The sum takes the error value on from the first row.
    expect_table({{"0", "E67", "E67"}, {"1", "0", "E67"}}, "complex");
}

TEST_F(RecurTable, BreakStopsTheTable) {
    apply({1, "0", "50", false, {{A0, "1"}}, {{1, "an +1", true}}});
    (void)busy_arm_break();
    // The request is already pending when the computation starts, so the result does not depend on
    // timing.
    break_requested = 1;
    EXPECT_EQ(recur_table_compute(), CALC_ERR_BREAK);
    EXPECT_FALSE(table_present());
    EXPECT_FALSE(work_present());
}

// Prepare computes a table when none exists and otherwise leaves the present one alone. The second
// call therefore still shows the rows from a0 = 1, although a0 is 7 by then.
TEST_F(RecurTable, PrepareReusesAnExistingTable) {
    apply({1, "0", "2", false, {{A0, "1"}}, {{1, "an +1", true}}});
    ASSERT_EQ(recur_table_prepare(), 0);
    ASSERT_EQ(recur_values_write(A0, num("7")), 0);  // not a change the table hears of
    ASSERT_EQ(recur_table_prepare(), 0);
    expect_table({{"0", "1"}, {"1", "2"}, {"2", "3"}}, "reused");
    // Deleting the table is what makes the next prepare compute again, now from a0 = 7.
    recur_table_delete();
    EXPECT_EQ(recur_table_exists(), 0);
    ASSERT_EQ(recur_table_prepare(), 0);
    expect_table({{"0", "7"}, {"1", "8"}, {"2", "9"}}, "computed again");
}

// The low bits 1, 2 and 4 mark the formulas a, b and c that must be computed; the same bits
// shifted left by four mark the selected ones.
TEST_F(RecurTable, NeedMaskFollowsTheFormulasThatAreUsed) {
    // References are followed through several formulas: with a selected, a using b and b using c,
    // the mask is 0x10 + 1 + 2 + 4 = 0x17. In the case 0x27 they form a circle, b to c to a and
    // back to b, and the search must still end.
    const struct {
        const char* label;
        std::vector<Formula> formulas;
        int mask;
    } cases[] = {
        {"none selected", {{1, "an +1", false}}, 0},
        {"a alone", {{1, "an +1", true}}, 0x11},
        {"n only", {{2, "Subscriptn", true}}, 0x22},
        {"a uses b, b uses c", {{1, "an+1+bn+1", true}, {2, "cn+1", false}, {3, "1", false}}, 0x17},
        {"c uses a, a uses b", {{1, "bn ", false}, {2, "1", false}, {3, "an ", true}}, 0x47},
        {"b uses c, c uses a", {{1, "bn ", false}, {2, "cn ", true}, {3, "an ", false}}, 0x27},
        {"a and c selected", {{1, "an ", true}, {3, "cn ", true}}, 0x55},
    };
    for (const auto& c : cases) {
        reset_calculator_state();
        // Formulas are written without a range or start values, since no table is computed here.
        for (const Formula& f : c.formulas) {
            const std::string text = program_tokens(f.text);
            ASSERT_EQ(recur_formula_write(f.index, reinterpret_cast<const uint8_t*>(text.c_str())),
                      0);
            if (!f.selected) {
                ASSERT_EQ(recur_formula_flag_set(f.index, 0), 0);
            }
        }
        EXPECT_EQ(recur_table_need_mask(), c.mask) << c.label;
    }
}

// References have to be found token by token, because a byte that starts one token can be the
// second byte of another. A plain byte search would report a reference in the last two texts,
// where 0 is expected.
TEST_F(RecurTable, TermScanWalksWholeTokens) {
    const struct {
        std::vector<uint8_t> text;
        int refs;
    } cases[] = {
        {{0x7F, 0xA0, 0}, RECUR_NEED_A},
        {{0x7F, 0xA8, 0x89, 0xF9, 0x13, 0}, RECUR_NEED_B | RECUR_NEED_C},
        {{0x7F, 0xA3, 0x7F, 0xA4, 0}, 0},  // n and a0
        // 0x7F as the trail byte of a character, then a byte that would read as an.
        {{0xE5, 0x7F, 0xA0, 0}, 0},
        {{0xE6, 0xF9, 0x12, 0}, 0},
    };
    // The scan receives a bare pointer and no length, so the 0 that closes each text is what ends
    // it.
    for (const auto& c : cases) EXPECT_EQ(recur_text_refs(c.text.data()), c.refs);
}

}  // namespace

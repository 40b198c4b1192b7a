// The range commands of the sheet on a fresh calculator: which error a recall answers first,
// the order in which a range goes into a list, and the order a sort gives equal values (the
// statistics' index sort, whose order of equal keys shows in the colours that travel with
// them).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "apps/sheet/sheet_range.h"
#include "base/system_state.h"
#include "eval/tests/sheet_test_support.h"
#include "number/number_forms.h"
#include "statlib/list_sort.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_store.h"
#include "testsupport/values.h"
#include "value/value_apply_binary.h"

namespace {

using valuetest::cplx;
using valuetest::num;

class SheetRange : public sheet_eval_test::SheetTest {
  protected:
    // List n of the list code, element by element (a complex value makes it complex).
    static void list(int code, int n, const std::vector<CalcValue>& elements) {
        ASSERT_EQ(item_list_create(code, n, static_cast<uint16_t>(elements.size())), 0);
        for (size_t i = 0; i < elements.size(); ++i) {
            ASSERT_EQ(item_list_write_element(code, n, static_cast<uint32_t>(i + 1), elements[i]),
                      0);
        }
    }
    static bool holds(int column, int row) {
        BcdNumber v{};
        return sheet_cell_value_get("", row, v, column) != 0;
    }
};

TEST_F(SheetRange, ARecallAnswersTheSheetsEndFirst) {
    constexpr int kList = 2;
    constexpr int kFile = 3;
    constexpr int kMatrix = 4;
    constexpr int kVector = 6;
    // List 1: five elements, complex. List 2: real. List 3: complex, one element.
    list(ITEM_LIST_CODE_CURRENT_FILE, 1, {num("1"), cplx("1", "2"), num("3"), num("4"), num("5")});
    list(ITEM_LIST_CODE_CURRENT_FILE, 2, {num("1"), num("2"), num("3"), num("4"), num("5")});
    list(ITEM_LIST_CODE_CURRENT_FILE, 3, {cplx("0", "1")});
    // List file 2: list 1 of 999 elements (from row 2 it passes row 999), list 2 complex.
    ASSERT_EQ(item_list_create(2, 1, 999), 0);
    list(2, 2, {cplx("1", "1")});
    // Mat A: 1 x 2 with a complex element; Vct B likewise.
    ASSERT_EQ(item_matrix_create(1, 1, 2, ITEM_MATRIX), 0);
    ASSERT_EQ(item_matrix_write_element(1, 1, 2, cplx("1", "1"), ITEM_MATRIX), 0);
    ASSERT_EQ(item_matrix_create(2, 1, 2, ITEM_VECTOR), 0);
    ASSERT_EQ(item_matrix_write_element(2, 1, 2, cplx("1", "1"), ITEM_VECTOR), 0);
    struct Case {
        const char* what;
        int move;  // the Move setting: 1 along the row
        SheetCell first;
        int source;
        int kind;
        int expected;
    } cases[] = {
        {"a complex list past Z", 1, {26, 1}, 1, kList, SHEET_ERR_RANGE},
        {"a real list past Z", 1, {26, 1}, 2, kList, SHEET_ERR_RANGE},
        {"a complex list inside", 1, {1, 1}, 1, kList, CALC_ERR_COMPLEX_IN_LIST},
        {"a complex one-element list at Z", 1, {26, 1}, 3, kList, CALC_ERR_COMPLEX_IN_LIST},
        {"an absent list", 0, {1, 1}, 9, kList, CALC_ERR_NO_DATA},
        {"a complex list in a file that passes row 999",
         0,
         {1, 2},
         2,
         kFile,
         CALC_ERR_COMPLEX_IN_LIST},
        {"an empty file", 0, {1, 1}, 5, kFile, CALC_ERR_NO_DATA},
        {"a complex matrix past Z", 0, {26, 1}, 1, kMatrix, 26},
        {"a complex vector past Z", 0, {26, 1}, 2, kVector, CALC_ERR_COMPLEX_IN_MATRIX},
        {"an absent matrix", 0, {26, 1}, 3, kMatrix, CALC_ERR_NO_DATA},
    };
    for (const Case& c : cases) {
        system_state.sheet_move = static_cast<uint8_t>(c.move);
        EXPECT_EQ(sheet_recall_cells(c.first, c.source, c.kind), c.expected) << c.what;
    }
    EXPECT_FALSE(holds(1, 1)) << "no refused recall wrote a cell";
    EXPECT_FALSE(holds(26, 1));
}

TEST_F(SheetRange, ARecalledListTakesItsCellsWithDefaultColours) {
    list(ITEM_LIST_CODE_CURRENT_FILE, 1, {num("7"), num("8"), num("9")});
    sheet_attr_set(2, 3, 0x14);
    system_state.sheet_move = 1;
    ASSERT_EQ(sheet_recall_cells(SheetCell{1, 3}, 1, SHEET_TARGET_LIST), 0);
    for (int c = 1; c <= 3; ++c) {
        BcdNumber v{};
        ASSERT_EQ(sheet_cell_value_get("", 3, v, c), 1) << c;
        EXPECT_EQ(number_compare_stored(v, value_real_part(num(std::to_string(6 + c)))), CMP_EQUAL);
    }
    EXPECT_EQ(sheet_attr_get(2, 3), SHEET_ATTR_DEFAULT);
}

TEST_F(SheetRange, AListTakesTheCellsInTheDirectionAsked) {
    // B1 = 1, C1 = 2, B2 = 3, C2 = 4.
    number("B1", "1");
    number("C1", "2");
    number("B2", "3");
    number("C2", "4");
    const CellRange block{2, 1, 3, 2};
    struct Case {
        int direction;
        std::vector<int> expected;
    } cases[] = {{0, {1, 3, 2, 4}}, {1, {1, 2, 3, 4}}};
    for (const Case& c : cases) {
        ASSERT_EQ(sheet_cells_to_list(block, ITEM_LIST_CODE_CURRENT_FILE, 1, c.direction), 0);
        ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 4);
        for (uint32_t i = 0; i < 4; ++i) {
            CalcValue v{};
            ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 1, i + 1), 0);
            EXPECT_EQ(number_compare_stored(value_real_part(v),
                                            value_real_part(num(std::to_string(c.expected[i])))),
                      CMP_EQUAL)
                << "direction " << c.direction << " element " << i + 1;
        }
    }
}

// Equal values keep the colours of their cells in the order the statistics' index sort gives
// them (the order a list sort gives the same keys).
TEST_F(SheetRange, ASortOrdersEqualValuesAsTheListSortDoes) {
    const std::vector<int> keys = {5, 1, 5, 3, 5, 1, 5, 3, 5, 1, 5, 3};
    const int n = static_cast<int>(keys.size());
    for (int i = 0; i < n; ++i) {
        number(("A" + std::to_string(i + 1)).c_str(),
               std::to_string(keys[static_cast<size_t>(i)]).c_str());
        sheet_attr_set(1, i + 1, static_cast<uint8_t>(0x80 + i));  // a colour of its own
    }
    for (const int direction : {0, 1}) {
        // The oracle: the statistics' index sort over the same keys.
        std::vector<BcdNumber> numbers;
        std::vector<uint8_t> colours;
        for (int r = 1; r <= n; ++r) {
            BcdNumber v{};
            ASSERT_EQ(sheet_cell_value_get("", r, v, 1), 1);
            numbers.push_back(v);
            colours.push_back(sheet_attr_get(1, r));
        }
        CalcValue keys_list{};
        ASSERT_EQ(value_new_list(numbers.data(), numbers.size(), keys_list), 0);
        std::vector<uint16_t> order(numbers.size() + 1);
        ASSERT_EQ(direction == 0 ? lstat_sort_ascending(order.data(), n, 0, keys_list)
                                 : lstat_sort_descending(order.data(), n, 0, keys_list),
                  0);
        value_free(keys_list);
        ASSERT_EQ(sheet_sort_range(CellRange{1, 1, 1, static_cast<uint16_t>(n)}, direction), 0);
        for (int r = 1; r <= n; ++r) {
            EXPECT_EQ(sheet_attr_get(1, r), colours[order[static_cast<size_t>(r)] - 1u])
                << "direction " << direction << " row " << r;
        }
    }
}

}  // namespace

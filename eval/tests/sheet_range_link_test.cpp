// The ranges of the statistics link: transfers of one row or column into a list under each
// policy for special cells, the range length with its ordered corners, overlaps, and the pie
// chart's result range with its refusals.
#include <gtest/gtest.h>

#include "base/display.h"
#include "eval/sheet/sheet_range_link.h"
#include "eval/tests/sheet_test_support.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_attrs.h"

namespace {

using sheet_eval_test::SheetTest;

constexpr int kList = ITEM_LIST_CODE_SSHEET;

class SheetRangeLink : public SheetTest {
  protected:
    std::string list_text() {
        std::string out;
        const int n = item_list_length(kList, 0);
        for (int i = 1; i <= n; ++i) {
            CalcValue v{};
            if (item_list_read_pair(v, kList, 0, static_cast<uint32_t>(i)) != 0) return "?";
            BcdNumber b{};
            std::memcpy(b.bytes, v.bytes, sizeof b.bytes);
            char text[NUMBER_DEBUG_TEXT_LENGTH + 1] = {};
            BcdWorkNumber w{};
            number_to_work_a(b, w);
            number_debug_text(text, w);
            char cell[32];
            std::snprintf(cell, sizeof cell, "%s%.10g", out.empty() ? "" : ",",
                          std::strtod(text, nullptr));
            out += cell;
        }
        return out;
    }
};

CellRange range(int c0, int r0, int c1, int r1) {
    return CellRange{static_cast<uint16_t>(c0), static_cast<uint16_t>(r0),
                     static_cast<uint16_t>(c1), static_cast<uint16_t>(r1)};
}

TEST_F(SheetRangeLink, TransfersUnderEachPolicy) {
    // A1:A5 = 3, empty, "x", =A1*2, 5
    number("A1", "3");
    string("A3", "x");
    formula("A4", "A1*2");
    number("A4", "6");
    number("A5", "5");
    struct Case {
        RangePolicy policy;
        int result;
        const char* list;
    } cases[] = {
        {SHEET_POLICY_DATA, SHEET_ERR_NO_DATA, ""},  // the empty A2 stops
        {0x1201, CALC_ERR_SYNTAX, ""},               // the string A3 stops
        {0x1202, 0, "3,0,0,6,5"},                    // empty and string as 0
        {0x1312, CALC_ERR_SYNTAX, ""},               // the formula A4 stops
        {0x1302, 0, "3,0,6,5"},                      // the empty cell skipped
    };
    for (const Case& c : cases) {
        CellRange r = range(1, 5, 1, 1);
        EXPECT_EQ(sheet_range_list_transfer(r, kList, 0, c.policy, 0), c.result) << c.policy;
        EXPECT_EQ(list_text(), c.list) << c.policy;
        EXPECT_EQ(r.first_row, 1) << "the corners ascend";
        EXPECT_EQ(r.last_row, 5);
    }
    EXPECT_EQ(sheet_range_row_marks[1], 1);
    EXPECT_EQ(sheet_range_row_marks[2], 0);
    EXPECT_EQ(sheet_range_row_marks[5], 1);
    // Two rows and two columns: 33, and no list is made.
    ASSERT_EQ(item_list_delete(kList, 0), 0);
    CellRange square = range(1, 1, 2, 2);
    EXPECT_EQ(sheet_range_list_transfer(square, kList, 0, SHEET_POLICY_DATA, 0), SHEET_ERR_RANGE);
    EXPECT_EQ(item_list_length(kList, 0), 0);
}

TEST_F(SheetRangeLink, LengthOverlapAndEmptiness) {
    struct Case {
        CellRange in;
        int count;
        CellRange out;
    } cases[] = {
        {range(2, 7, 2, 3), 5, range(2, 3, 2, 7)},
        {range(4, 2, 1, 2), 4, range(1, 2, 4, 2)},
        {range(1, 1, 1, 1), 1, range(1, 1, 1, 1)},
    };
    for (const Case& c : cases) {
        CellRange out{};
        EXPECT_EQ(sheet_range_length(c.in, &out), c.count);
        EXPECT_EQ(std::memcmp(&out, &c.out, sizeof out), 0) << c.count;
    }
    EXPECT_EQ(sheet_ranges_overlap(range(1, 1, 1, 5), range(1, 5, 1, 9)), 1);
    EXPECT_EQ(sheet_ranges_overlap(range(1, 1, 1, 5), range(2, 1, 2, 5)), 0);
    EXPECT_EQ(sheet_ranges_overlap(range(2, 1, 2, 5), range(1, 3, 4, 3)), 1);  // crossing at B3
    EXPECT_EQ(sheet_ranges_overlap(range(2, 1, 2, 2), range(1, 3, 4, 3)), 0);
    EXPECT_EQ(sheet_range_is_empty(range(1, 1, 1, 0)), 1);
    EXPECT_EQ(sheet_range_is_empty(range(1, 1, 1, 2)), 0);
    number("C1", "1");
    EXPECT_EQ(sheet_range_has_empty_cell(range(3, 1, 3, 2)), 1);
    number("C2", "2");
    EXPECT_EQ(sheet_range_has_empty_cell(range(3, 1, 3, 2)), 0);
    EXPECT_EQ(sheet_range_has_empty_cell(range(0, 1, 3, 2)), 0);
}

TEST_F(SheetRangeLink, PieResultRange) {
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_STAT, 10, 3), 0);
    for (int i = 1; i <= 3; ++i) {
        CalcValue v{};
        const BcdNumber n = number_stored_from_text(std::to_string(10 * i).c_str());
        std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
        ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_STAT, 10, i, v), 0);
    }
    const CellRange data = range(2, 1, 2, 3);
    const CellRange category = range(1, 1, 1, 3);
    sheet_attr_set(3, 2, 0x14);
    struct Case {
        CellRange result;
        int code;
    } cases[] = {
        {range(0, 0, 0, 0), 0},                // unset: nothing written
        {range(3, 1, 4, 2), SHEET_ERR_RANGE},  // not one line
        {range(3, 1, 3, 4), CALC_ERR_DIMENSION},
        {range(1, 2, 1, 4), SHEET_ERR_OVERLAP},  // overlaps the categories
        {range(3, 1, 3, 3), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sheet_range_pair_check(c.result, data, category), c.code) << c.code;
        if (c.code != 0 || c.result.first_column == 0) {
            EXPECT_EQ(value_of("C1"), "-");
        }
    }
    EXPECT_EQ(value_of("C1"), "10");
    EXPECT_EQ(value_of("C2"), "20");
    EXPECT_EQ(value_of("C3"), "30");
    EXPECT_EQ(sheet_attr_get(3, 2), SHEET_ATTR_DEFAULT);
}

TEST_F(SheetRangeLink, MemoryNeedOfAResultRange) {
    // A1 a value (column A has a value record, the value table one slot), B2 the string "ab"
    // (text "\"ab": 4 bytes of room), C1 the formula =A1 (4 bytes).
    number("A1", "1");
    string("B2", "ab");
    formula("C1", "A1");
    struct Case {
        CellRange range;
        uint32_t adds;
        uint32_t frees;
    } cases[] = {
        {range(1, 1, 1, 2), 12 * 3, 12},                    // A1:A2: the value of A1
        {range(2, 2, 2, 1), 12 * 3 + 4 + 132, 4},           // B2:B1: a slot, B's record; "ab"
        {range(1, 1, 3, 1), 12 * 4 + 2 * 4 + 2 * 132, 16},  // A1:C1: A1's value, C1's formula
    };
    for (const Case& c : cases) {
        uint32_t adds = 0;
        uint32_t frees = 0;
        sheet_range_memory_need(c.range, &adds, &frees);
        EXPECT_EQ(adds, c.adds) << c.range.first_column << c.range.last_column;
        EXPECT_EQ(frees, c.frees) << c.range.first_column << c.range.last_column;
    }
    // Writing the row A1:C1 grows the sheet item by no more than the need says.
    uint32_t before = 0;
    ASSERT_EQ(mcs_find_in_folder(FOLDER_SSHEET, "SHEET", before), MCS_OK);
    uint32_t adds = 0;
    uint32_t frees = 0;
    sheet_range_memory_need(range(1, 1, 3, 1), &adds, &frees);
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_STAT, 10, 3), 0);
    ASSERT_EQ(sheet_range_write_list(ITEM_LIST_CODE_STAT, 10, 1, 3, 1, 1), 0);
    uint32_t after = 0;
    ASSERT_EQ(mcs_find_in_folder(FOLDER_SSHEET, "SHEET", after), MCS_OK);
    EXPECT_LE(int64_t{after} - int64_t{before}, int64_t{adds} - int64_t{frees});
    EXPECT_EQ(value_of("C1"), "0");
}

TEST_F(SheetRangeLink, TransferWithColoursFillsTheCompanion) {
    // A1:A3 = 1, 2, 3; A2 drawn with red text on blue (0x14), A3 with blue text (0xF1).
    number("A1", "1");
    number("A2", "2");
    number("A3", "3");
    sheet_attr_set(1, 2, 0x14);
    sheet_attr_set(1, 3, 0xF1);
    // Into "STAT10", whose companion "CSTAT10" has room for its name.
    CellRange r = range(1, 3, 1, 1);  // given bottom-up: the list still runs from A1
    ASSERT_EQ(sheet_range_list_transfer(r, ITEM_LIST_CODE_STAT, 10, SHEET_POLICY_DATA, 1), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, 10), 3);
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(ITEM_LIST_CODE_STAT, 10, name);
    const uint8_t expected[] = {COLOR_BLACK, COLOR_RED, COLOR_BLUE};
    for (uint32_t e = 1; e <= 3; ++e) {
        uint8_t colour = 0xFF;
        ASSERT_EQ(item_list_attr_get(name, e, colour), 0) << e;
        EXPECT_EQ(colour, expected[e - 1]) << e;
    }
    // Without the flag the companion goes with the old list.
    r = range(1, 1, 1, 3);
    ASSERT_EQ(sheet_range_list_transfer(r, ITEM_LIST_CODE_STAT, 10, SHEET_POLICY_DATA, 0), 0);
    int found = 1;
    ASSERT_EQ(item_list_attr_find(found, name), 0);
    EXPECT_EQ(found, 0);
    // "SSHEET00" leaves no room for a companion's name: the colours are left out, the list made.
    ASSERT_EQ(sheet_range_list_transfer(r, kList, 0, SHEET_POLICY_DATA, 1), 0);
    EXPECT_EQ(list_text(), "1,2,3");
}

}  // namespace

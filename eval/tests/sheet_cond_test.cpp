// Conditions and conditional formats: the special forms (text literals, ERROR, BLANK), the
// between and not-between comparisons, the colour a cell takes, the application of a set to a
// block, the evaluation of every condition in a recalculation, and conditions travelling with
// their cells under row deletion, insertion, moves and fills.
#include "base/stack_room.h"
#include "eval/eval_hooks.h"
#include "eval/sheet/sheet_cond_eval.h"
#include "eval/sheet/sheet_condfmt.h"
#include "eval/sheet/sheet_recalc.h"
#include "eval/sheet/sheet_rowcol.h"
#include "eval/sheet/sheet_transfer.h"
#include "eval/tests/sheet_test_support.h"
#include "number/number_dispatch.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "value/value.h"

using namespace sheet_eval_test;

namespace {

using SheetConditions = SheetTest;

// The copy keeps the terminating zero, which marks the end of the text for functions that receive
// only a pointer. A pointer from raw(...).data() lives as long as the temporary vector, to the end
// of the full expression, so use it inside the call and don't store it.
std::vector<uint8_t> raw(const std::string& readable) {
    const std::string b = bytes_of(readable);
    return std::vector<uint8_t>(b.begin(), b.end() + 1);
}

// Hands back only the return code and drops the computed value. Mode 2 is the default; a caller
// passes 1 to see how the same text fares as an Expression.
int special(const std::string& readable, int mode = 2) {
    BcdNumber out{};
    return sheet_cond_special_eval(out, raw(readable).data(), mode);
}

// The outcome of a Value Of Cell comparison of A1: 1 met, 0 not met, 2 syntax.
int compare(int kind, const std::string& v1, const std::string& v2) {
    BcdNumber out{};
    const int r = sheet_cond_text_eval(raw(v1).data(), raw(v2).data(), out, kind, raw("A1").data(),
                                       SheetCell{1, 1});
    // Any code but 1 goes straight through. A 0 from here therefore looks the same to the caller
    // as a comparison that was evaluated and came out as zero.
    if (r != 1) return r;
    // An evaluated comparison leaves a number: zero means not met, any other sign means met.
    return number_sign_stored(out) == CMP_EQUAL ? 0 : 1;
}

// Copies the encoded text with its terminating zero. The length is not checked against the field,
// so the text and its zero must fit.
void put(uint8_t* field, const std::string& readable) {
    const std::string b = bytes_of(readable);
    std::memcpy(field, b.c_str(), b.size() + 1);
}

// Fills condition 0 only; the other conditions keep what the preset gives them. The expression is
// written as seen from the first cell of the block it is later applied to.
SheetCondSet expression_set(const std::string& readable, uint8_t format) {
    SheetCondSet set{};
    sheet_cond_set_preset(set);
    put(set.cond_text[0], readable);
    set.cond_type[0][0] = SHEET_COND_EXPRESSION;
    set.format[0][0] = format;
    return set;
}

// Sets no condition text: the text read back later, such as B1=BLANK, is made per cell from the
// cell's own name, the comparison and v1. Kinds 1 and 2 use both values; the tests pass an empty
// v2 for the others.
SheetCondSet value_set(int kind, const std::string& v1, const std::string& v2, uint8_t format) {
    SheetCondSet set{};
    sheet_cond_set_preset(set);
    set.cond_type[0][0] = SHEET_COND_VALUE_OF_CELL;
    set.cmp_kind[0][0] = static_cast<uint8_t>(kind);
    put(set.value1[0], v1);
    put(set.value2[0], v2);
    set.format[0][0] = format;
    return set;
}

std::string text_of_condition(const char* at, int which = 0) {
    const SheetCell c = cell(at);
    SheetCondSet set{};
    if (sheet_cond_read(set, "", c.column, c.row) == 0) return "<none>";
    return reinterpret_cast<const char*>(set.cond_text[which]);
}

// Reads the stored result and evaluates nothing, so it is only as fresh as the last step that
// updated it. -1 stands for a cell without a record.
int result_of(const char* at, int which = 0) {
    const SheetCell c = cell(at);
    SheetCondSet set{};
    if (sheet_cond_read(set, "", c.column, c.row) == 0) return -1;
    return set.result[which][0];
}

// A failed ASSERT returns from this helper only, before the in-use flag is set, and the calling
// test goes on.
void apply(const SheetCondSet& set, const char* first, const char* last) {
    const SheetCell a = cell(first);
    const SheetCell b = cell(last);
    ASSERT_EQ(sheet_cond_apply_range(set, SheetCondTarget{a.column, a.row, b.column, b.row}), 0);
    sheet_current.conds_in_use = 1;
}

}  // namespace

TEST_F(SheetConditions, SpecialForms) {
    string("A1", "ABC");
    string("A2", "ABCD");
    number("A3", "5");
    number("A4", "0");
    BcdNumber error{};
    // A stored error has 0xF0 in its first byte and the error code in the second. The row comes
    // first in the store call, so this lands in A5.
    error.bytes[0] = 0xF0;
    error.bytes[1] = CALC_ERR_MATH;
    ASSERT_EQ(sheet_cell_store_value(5, "", 1, error), 0);
    struct Case {
        const char* text;
        // 1 is met, 0 is not met, and -1 means the function gives no verdict, as for A1=B1, which
        // has no literal, or A3<3, which compares a number cell with a number. A4 holds 0 and so
        // is not BLANK, while the untouched A9 is.
        int expected;
    } cases[] = {
        {"A1=\"ABC\"", 1},  {"A2=\"ABC\"", 0}, {"\"ABC\"=A1", 1}, {"A9<>\"ABC\"", 1},
        {"\"ABC\"<>A9", 1}, {"BLANK=A9", 1},   {"BLANK=A4", 0},   {"BLANK<>A4", 1},
        {"ERROR=A5", 1},    {"ERROR<>A3", 1},  {"ERROR=A1", 0},   {"A1<3", 0},
        {"A3<3", -1},       {"A1=B1", -1},     {"A5=A3", -1},     {"A1=7", 0},
        {"A1<>7", 1},       {"A3=BLANK", 0},   {"A9=BLANK", 1},   {"A3=<3", 0},
        {"\"ABC\"", 1},     {"\"ABC\"+", -1},  {"BLANK+A1", 0},   {"=A1=\"ABC\"", 1},
        {"A1+1", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(special(c.text), c.expected) << c.text;
    EXPECT_EQ(special("\"ABC\"", 1), 0) << "a literal alone in an Expression";
}

TEST_F(SheetConditions, BetweenAndNotBetween) {
    struct Case {
        const char* a1;
        // Both limits belong to the range: 1 and 5 are between, 0 and 6 are not, and not-between
        // is the exact opposite in each case.
        int between, not_between;
    } cases[] = {{"3", 1, 0}, {"0", 0, 1}, {"6", 0, 1}, {"1", 1, 0}, {"5", 1, 0}};
    for (const auto& c : cases) {
        number("A1", c.a1);
        EXPECT_EQ(compare(1, "1", "5"), c.between) << c.a1;
        EXPECT_EQ(compare(2, "1", "5"), c.not_between) << c.a1;
    }
    number("A1", "4");
    const struct {
        int kind;
        int expected;
    } kinds[] = {{3, 0}, {4, 1}, {5, 1}, {6, 0}, {7, 1}, {8, 0}};
    // A1 is 4 and the value is 3, so kind 3 (=) fails while kinds 4 (<>) and 5 (>) are met.
    for (const auto& k : kinds) EXPECT_EQ(compare(k.kind, "3", ""), k.expected) << k.kind;
    // 4 > 3 would be met, so the 0 comes from the broken value; it is not reported as syntax code
    // 2.
    EXPECT_EQ(compare(5, "3+", ""), 0) << "a value that does not parse is not met";
}

TEST_F(SheetConditions, TooLittleStackDefersTheCondition) {
    // One below the guard is the largest room that still counts as too little. The setting is
    // global, so it is put back to -1 before the checks, where an early return cannot leave it
    // behind.
    stack_room_state.fixed = SHEET_STACK_GUARD - 1;
    BcdNumber out{};
    const int r = sheet_cell_formula_eval(raw("A1>0").data(), out, SheetCell{3, 7});
    stack_room_state.fixed = -1;
    // Deferral still returns 1. Only the error value in out and the flag tell it from a finished
    // evaluation, and the cell passed in, column 3 and row 7, is recorded.
    EXPECT_EQ(r, 1);
    EXPECT_EQ(out.bytes[0], 0xF0);
    EXPECT_EQ(out.bytes[1], CALC_ERR_MEMORY);
    EXPECT_NE(sheet_eval_flags & SHEET_EVAL_DEFERRED, 0);
    EXPECT_EQ(sheet_deferred_cell.column, 3);
    EXPECT_EQ(sheet_deferred_cell.row, 7);
}

TEST_F(SheetConditions, TheFirstMetConditionColoursTheCell) {
    // The cell's own colour byte, distinct from the condition's 0x14, so that the checks show
    // which of the two was taken.
    sheet_attr_set(2, 2, 0x31);
    SheetCondSet set{};
    sheet_cond_set_preset(set);
    set.result[1][0] = SHEET_COND_MET;  // condition 1 unset, condition 2 met
    put(set.cond_text[1], "1");
    set.cond_type[1][0] = SHEET_COND_EXPRESSION;
    set.format[1][0] = 0x14;
    ASSERT_EQ(sheet_cond_record_write(set, 2, 2), 0);
    EXPECT_EQ(sheet_cell_colour(2, 2), 0x14);
    // A first met condition without a format: the cell's own byte, whatever follows.
    put(set.cond_text[0], "1");
    set.cond_type[0][0] = SHEET_COND_EXPRESSION;
    set.result[0][0] = SHEET_COND_MET;
    ASSERT_EQ(sheet_cond_record_write(set, 2, 2), 0);
    EXPECT_EQ(sheet_cell_colour(2, 2), 0x31);
    EXPECT_EQ(sheet_cell_colour(3, 3), 0xF0) << "no record";
}

TEST_F(SheetConditions, EqualBlankAndTheRecalculation) {
    number("B1", "5");
    apply(value_set(3, "BLANK", "", 0x14), "A1", "B1");
    apply(value_set(4, "BLANK", "", 0x27), "C1", "D1");
    // D1 gets its value after the conditions were applied, so its result has to come from the
    // recalculation.
    number("D1", "5");
    ASSERT_EQ(sheet_recalc_forced(), 0);
    EXPECT_EQ(result_of("A1"), SHEET_COND_MET) << "= BLANK, empty";
    EXPECT_EQ(result_of("B1"), SHEET_COND_NOT_MET) << "= BLANK, 5";
    EXPECT_EQ(result_of("C1"), SHEET_COND_NOT_MET) << "<> BLANK, empty";
    EXPECT_EQ(result_of("D1"), SHEET_COND_MET) << "<> BLANK, 5";
    EXPECT_EQ(sheet_cell_colour(1, 1), 0x14);
    EXPECT_EQ(text_of_condition("B1"), bytes_of("B1=BLANK"));
    // The pass packed the condition store into the sheet item.
    uint32_t size = 0;
    uint32_t data = 0;
    ASSERT_EQ(mcs_item_find(FOLDER_SSHEET, "SHEET", &size, nullptr, nullptr, &data), 0);
    EXPECT_EQ(mcs_at(data)[1], 1);
}

TEST_F(SheetConditions, AnExpressionAppliedToABlockFollowsEachCell) {
    // References shift by the distance from the first cell, B2: C3 is one column and one row away,
    // so A1 becomes B2 there.
    apply(expression_set("A1>0", 0x14), "B2", "C3");
    EXPECT_EQ(text_of_condition("B2"), bytes_of("A1>0"));
    EXPECT_EQ(text_of_condition("C2"), bytes_of("B1>0"));
    EXPECT_EQ(text_of_condition("B3"), bytes_of("A2>0"));
    EXPECT_EQ(text_of_condition("C3"), bytes_of("B2>0"));
    number("A1", "1");
    ASSERT_EQ(sheet_recalc_forced(), 0);
    EXPECT_EQ(result_of("B2"), SHEET_COND_MET);
    // C2 tests B1, which is empty and counts as 0, and 0 > 0 is not met.
    EXPECT_EQ(result_of("C2"), SHEET_COND_NOT_MET);
    // A whole column: rows 1 to 999.
    const SheetCondTarget column = sheet_cond_target(5, 0);
    ASSERT_EQ(sheet_cond_apply_range(value_set(5, "0", "", 0x14), column), 0);
    // A value condition names the cell it stands on, so the last row of the column reads E999 and
    // not a shifted reference.
    EXPECT_EQ(text_of_condition("E999"), bytes_of("E999>0"));
}

TEST_F(SheetConditions, DeletedRowsLeaveAConditionUnmet) {
    apply(expression_set("A3>0", 0x14), "B6", "B6");
    number("A3", "1");
    ASSERT_EQ(sheet_recalc_forced(), 0);
    ASSERT_EQ(result_of("B6"), SHEET_COND_MET);
    ASSERT_EQ(sheet_delete_rows(3, 2), 0);
    // Rows 3 and 4 go, so B6 becomes B4 and its reference to A3 is lost. The backslash keeps the
    // compiler from reading the two question marks and the > as a trigraph.
    EXPECT_EQ(text_of_condition("B4"), bytes_of("?\?>0"));
    // The result was met before the deletion, and it changes without a recalculation being called
    // here.
    EXPECT_EQ(result_of("B4"), SHEET_COND_NOT_MET);
    EXPECT_EQ(text_of_condition("B6"), "<none>");
}

TEST_F(SheetConditions, InsertedRowsTakeTheConditionAbove) {
    apply(expression_set("B2>0", 0x14), "B2", "B2");
    apply(expression_set("$A$1>0", 0x14), "C2", "C2");
    ASSERT_EQ(sheet_insert_rows(3, 2), 0);
    EXPECT_EQ(text_of_condition("B2"), bytes_of("B2>0"));
    // The new rows 3 and 4 copy the condition of row 2, with relative references moved down by one
    // and two rows; $A$1 stays as it is. Row 5 lies behind the two new rows and gets nothing.
    EXPECT_EQ(text_of_condition("B3"), bytes_of("B3>0"));
    EXPECT_EQ(text_of_condition("B4"), bytes_of("B4>0"));
    EXPECT_EQ(text_of_condition("C4"), bytes_of("$A$1>0"));
    EXPECT_EQ(text_of_condition("B5"), "<none>");
}

TEST_F(SheetConditions, AMovedValueConditionNamesItsNewCell) {
    apply(value_set(5, "3", "", 0x14), "B2", "B2");
    ASSERT_EQ(text_of_condition("B2"), bytes_of("B2>3"));
    ASSERT_EQ(sheet_block_transfer(cell("D5"), cell("B2"), cell("B2"), cell("B2"), 0,
                                   SHEET_TRANSFER_MOVE),
              0);
    EXPECT_EQ(text_of_condition("D5"), bytes_of("D5>3"));
    EXPECT_EQ(text_of_condition("B2"), "<none>");
}

TEST_F(SheetConditions, AFillFromACellWithoutFormatsRemovesThem) {
    apply(expression_set("1", 0x14), "A2", "A3");
    CellRange range{1, 1, 1, 3};
    const std::string fill = "=" + bytes_of("B1");
    // A1, the first cell of the range, has no condition, and that state spreads to A2 and A3 along
    // with the formula.
    ASSERT_EQ(sheet_fill_range(reinterpret_cast<const uint8_t*>(fill.c_str()), range), 0);
    EXPECT_EQ(text_of_condition("A2"), "<none>");
    EXPECT_EQ(text_of_condition("A3"), "<none>");
}

TEST_F(SheetConditions, TypedValuesAreChecked) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"5", 1},    // a value: use it
        {"0", 1},    // a value of 0 too
        {"2+", 1},   // no special form and no "?": taken as it is
        {"A?", 0},   // a reference that left the sheet: invalid
        {"1/0", 1},  // a Math ERROR is a value the condition can meet
    };
    for (const auto& c : cases) {
        BcdNumber out{};
        EXPECT_EQ(sheet_cond_value_check(raw(c.text).data(), out, SheetCell{1, 1}, 2), c.expected)
            << c.text;
    }
    // A special form is kept as typed (3), whichever side its cell stands on: the evaluator
    // stops at a string cell inside a comparison (31) but at a literal in front (2).
    string("A1", "ABC");
    for (const char* text : {"A1=\"ABC\"", "\"ABC\"=A1"}) {
        BcdNumber out{};
        EXPECT_EQ(sheet_cond_value_check(raw(text).data(), out, SheetCell{2, 2}, 2), 3) << text;
    }
    BcdNumber out{};
    ASSERT_EQ(sheet_cond_value_check(raw("2*3").data(), out, SheetCell{1, 1}, 2), 1);
    // The check also delivers the computed value: 2*3 comes back as a stored 6, compared over its
    // 12 bytes.
    EXPECT_EQ(std::memcmp(out.bytes, number_stored_from_text("6").bytes, 12), 0);
}

TEST_F(SheetConditions, ChangesBetweenTwoSets) {
    const SheetCondSet before = value_set(3, "1", "", 0x14);
    SheetCondSet after = before;
    after.cmp_kind[0][0] = 5;
    after.format[0][0] = 0x27;
    put(after.cond_text[1], "A1>0");
    after.cond_type[2][0] = SHEET_COND_EXPRESSION;  // the type alone is no change
    uint8_t masks[3] = {};
    sheet_cond_changes(before, after, masks);
    // Two changed fields, the comparison kind and the format, give two bits in one mask: 0x01 +
    // 0x10 = 0x11. A changed condition text alone gives 0x08.
    EXPECT_EQ(masks[0], 0x11);
    EXPECT_EQ(masks[1], 0x08);
    EXPECT_EQ(masks[2], 0x00);
}

TEST_F(SheetConditions, AConditionCarriedIntoMovedRowsFollowsThem) {
    apply(expression_set("A6+$A$6>0", 0x14), "B5", "B5");
    apply(expression_set("A6+$A$6>0", 0x14), "B7", "B7");
    apply(expression_set("A1>0", 0x14), "C7", "C7");
    const SheetCell first{1, 5};
    const SheetCell last{26, 999};
    // B5 and B7 hold equal records, so B7 is rewritten: row 6 is not before the insertion at 5,
    // and 6 + 2 = 8. C5 has no record to match C7.
    ASSERT_EQ(sheet_condfmt_moved_rows(5, 2, 7, first, last, 2), 0);
    // A relative row at or behind the insertion moves; an absolute one only for row 1.
    EXPECT_EQ(text_of_condition("B7"), bytes_of("A8+$A$6>0"));
    ASSERT_EQ(sheet_condfmt_moved_rows(5, 3, 7, first, last, 2), 0);
    EXPECT_EQ(text_of_condition("C7"), bytes_of("A1>0")) << "records that differ stay";
}

// Cell values for formulas and the recalculation: references through the evaluator, circular
// references, string cells, the range functions, Auto Calc off, complex results, a reference
// chain longer than the stack allows, and AC/ON during a pass.
#include <atomic>

#include "base/busy.h"
#include "base/stack_room.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/eval_hooks.h"
#include "eval/sheet/sheet_recalc.h"
#include "eval/tests/sheet_test_support.h"
#include "eval/token_cursor.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "value/value.h"

using namespace sheet_eval_test;

namespace {

using SheetEval = SheetTest;

int32_t recalc() {
    return sheet_recalc_forced();
}

// An expression evaluated as the evaluator does for any caller: its value text or "E<code>".
std::string evaluate(const std::string& readable) {
    const std::vector<uint8_t> t = tokens(readable);
    const uint8_t* cursor = t.data();
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    CalcValue out{};
    if (eval_at_cursor(token, out, cursor, 1) == 0) {
        return "E" + std::to_string(value_error_code(out));
    }
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1] = {};
    BcdWorkNumber w{};
    number_to_work_a(value_real_part(out), w);
    number_debug_text(text, w);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.10g", std::strtod(text, nullptr));
    return shown;
}

// A stack of limited room for the chain tests: the room left below a mark taken at the start.
uintptr_t stack_mark = 0;
constexpr uintptr_t STACK_ROOM = 200 * 1024;

}  // namespace

TEST_F(SheetEval, ReferencesAndRangeFunctionsInTheEvaluator) {
    number("A1", "2");
    number("A2", "3");
    number("B1", "4");
    number("B2", "5");
    struct Case {
        const char* expression;
        const char* value;
    } cases[] = {
        {"A1+B2", "7"},
        {"$A$2*B1", "12"},
        {"A$1+$B2", "7"},
        {"3A2", "9"},  // an implied product
        {"C9", "0"},   // an empty cell counts 0
        {"CellSum(A1:B2)", "14"},
        {"CellSum(B2:A1)", "14"},  // corners in any order
        {"CellProd(A1:B2)", "120"},
        {"CellMin($A$1:B2)", "2"},
        {"CellMax(A1:B$2)", "5"},
        {"CellMean(A1:B2)", "3.5"},
        {"CellMedian(A1:B2)", "3.5"},
        {"CellSum(D1:E9)", "0"},  // only empty cells
        {"CellIf(A1>3,10,20)", "20"},
        {"CellIf(1,5,6)", "5"},
        {"CellIf(0,1/0,2)", "E3"},  // both values are evaluated
        {"CellIf(1,5)", "E2"},
        {"A0", "E2"},     // A followed by 0 is no cell
        {"A1000", "E2"},  // nor a row of four digits
        {"CellSum(A1:B)", "E2"},
        {"A1:B2", "E2"},
    };
    for (const auto& c : cases) EXPECT_EQ(evaluate(c.expression), c.value) << c.expression;
}

TEST_F(SheetEval, OutsideTheSpreadsheetCellsAreNoOperands) {
    running_app_folder[0] = 0;  // no application runs
    number("A1", "2");
    EXPECT_EQ(evaluate("CellSum(A1:A1)"), "E2");
    EXPECT_EQ(evaluate("$A$1"), "E2");
    EXPECT_EQ(evaluate("CellIf(1,2,3)"), "E2");
}

TEST_F(SheetEval, FormulasRecalculateInOrder) {
    formula("A1", "B5+1");
    formula("B5", "3*2");
    number("C1", "10");
    formula("C2", "C1/4");
    EXPECT_EQ(recalc(), 0);
    EXPECT_EQ(value_of("A1"), "7");
    EXPECT_EQ(value_of("B5"), "6");
    EXPECT_EQ(value_of("C2"), "2.5");
    // Every mark is cleared after the pass.
    EXPECT_EQ(sheet_cell_flags(1, "", 1, 0, 3), 0);
}

TEST_F(SheetEval, ACircularReferenceIsError34) {
    formula("A1", "B1");
    formula("B1", "A1");
    EXPECT_EQ(recalc(), SHEET_ERR_CIRCULAR);
    EXPECT_EQ(value_of("A1"), "E34");
    EXPECT_EQ(value_of("B1"), "E34");
    BcdNumber v{};
    ASSERT_EQ(sheet_cell_value_get("", 1, v, 1), 1);
    EXPECT_EQ(v.bytes[0], 0xF0);
    EXPECT_EQ(v.bytes[1], 0x22);
}

TEST_F(SheetEval, ARangeOfAThousandCellsIsAMemoryError) {
    formula("Z1", "CellMean(A1:Y40)");  // 25 x 40 = 1,000 cells
    formula("Z2", "CellMean(A1:Y39)");  // 975 cells are accepted
    EXPECT_EQ(recalc(), CALC_ERR_MEMORY);
    EXPECT_EQ(value_of("Z1"), "E4");
    EXPECT_EQ(value_of("Z2"), "0");
}

TEST_F(SheetEval, StringCells) {
    string("A1", "ABC");
    formula("B1", "A1");
    formula("B2", "A1+1");
    formula("B3", "B1");
    EXPECT_EQ(recalc(), CALC_ERR_SYNTAX);
    EXPECT_EQ(value_of("B1"), "-") << "a string cell keeps no value";
    EXPECT_EQ(string_of("B1"), "\"ABC");
    EXPECT_EQ(string_of("B3"), "\"ABC") << "through another formula";
    EXPECT_EQ(value_of("B2"), "E2") << "a string inside a larger expression";
    EXPECT_EQ(evaluate("A1"), "E32");
    EXPECT_EQ(evaluate("A1+1"), "E31");
}

TEST_F(SheetEval, AutoCalcOffGivesStoredValues) {
    formula("A1", "5");
    formula("A2", "A1*2");
    formula("A3", "7");
    ASSERT_EQ(recalc(), 0);
    ASSERT_EQ(value_of("A2"), "10");
    formula("A1", "6");  // rewritten: the stored value stays
    {
        const SetupOverride off(&SystemState::sheet_auto_calc, 1);
        sheet_eval_reset();
        EXPECT_EQ(evaluate("A1+A2"), "15") << "stored values, nothing evaluated";
        sheet_cell_values_delete("", 1, 1, 3);
        EXPECT_EQ(evaluate("A3"), "E4") << "a formula cell without a stored value";
        EXPECT_EQ(sheet_calc_error, CALC_ERR_MEMORY);
    }
    EXPECT_EQ(recalc(), 0) << "the explicit pass forces Auto Calc on";
    EXPECT_EQ(value_of("A2"), "12");
}

TEST_F(SheetEval, AComplexResultIsError67) {
    const SetupOverride complex(&SystemState::complex_mode, 1);
    formula("A1", "1+i");
    EXPECT_EQ(recalc(), CALC_ERR_NOT_REAL_NUMBER);
    BcdNumber v{};
    ASSERT_EQ(sheet_cell_value_get("", 1, v, 1), 1);
    EXPECT_EQ(v.bytes[0], 0xF0);
    EXPECT_EQ(v.bytes[1], 0x43);
}

TEST_F(SheetEval, AChainLongerThanTheStackIsEvaluatedByDeferral) {
    // A1 = A2 + 1, A2 = A3 + 1, ..., A499 = A500 + 1, A500 = 1.
    for (int row = 1; row < 500; ++row) {
        const std::string at = "A" + std::to_string(row);
        formula(at.c_str(), "A" + std::to_string(row + 1) + "+1");
    }
    formula("A500", "1");
    volatile char here = 0;
    stack_mark = reinterpret_cast<uintptr_t>(&here);
    stack_room_state.low = stack_mark - STACK_ROOM;  // the stack ends STACK_ROOM below the mark
    const int32_t result = recalc();
    stack_room_state.low = 0;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(value_of("A500"), "1");
    EXPECT_EQ(value_of("A250"), "251");
    EXPECT_EQ(value_of("A1"), "500");
    // The same through a range function, whose cells defer on their own.
    formula("B1", "CellSum(A1:A1)");
    stack_mark = reinterpret_cast<uintptr_t>(&here);
    stack_room_state.low = stack_mark - STACK_ROOM;  // the stack ends STACK_ROOM below the mark
    sheet_eval_reset();
    sheet_states_clear(0, "");
    BcdNumber value{};
    EXPECT_EQ(sheet_cell_value_guarded(SheetCell{2, 1}, value), 1);
    stack_room_state.low = 0;
    EXPECT_EQ(value_of("B1"), "500");
}

TEST_F(SheetEval, BreakEndsThePassWithoutWritingBack) {
    for (int row = 1; row <= 20; ++row) {
        formula(("A" + std::to_string(row)).c_str(), std::to_string(row));
    }
    sheet_attr_set(1, 1, 0x25);
    sheet_current.attrs_in_use = 1;
    uint32_t size = 0;
    ASSERT_EQ(mcs_item_find(FOLDER_SSHEET, "SHEET", &size, nullptr, nullptr, nullptr), 0);
    break_check_enabled = 1;
    break_requested = 1;
    EXPECT_EQ(sheet_recalc(), CALC_ERR_BREAK);
    break_requested = 0;
    uint32_t after = 0;
    ASSERT_EQ(mcs_item_find(FOLDER_SSHEET, "SHEET", &after, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(after, size) << "no attribute part was written";
    EXPECT_EQ(value_of("A1"), "-");
}

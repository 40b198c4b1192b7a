// The operand tables and their dispatch: the row counts and kinds the tables are built from,
// the refusals of the default and operator rows, and the derivative-order wrappers.
#include "eval/eval_operands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string_view>

#include "base/system_state.h"
#include "eval/eval_core.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "testsupport/numbers.h"
#include "value/value.h"

namespace {

using testnum::stored;

// Compares by numeric value through number_compare_stored, not byte by byte, and accepts CMP_EQUAL
// alone.
bool same(const BcdNumber& a, const BcdNumber& b) {
    return number_compare_stored(a, b) == CMP_EQUAL;
}

// The code of a failed operand is the second byte of slot[0]. The result is 0 when slot[0] holds
// no error value, so a check for a code also fails if the operand gave a number.
uint8_t error_of(const EvalOperand& op) {
    return number_is_error(op.slot[0]) ? op.slot[0].bytes[1] : 0;
}

// Runs single operands through the dispatcher without the expression evaluator around them.
// dispatch() lays the bytes in text_, reads the first token as a caller would, and hands back the
// operand in op and the token that follows it in end_token_.
class OperandTables : public ::testing::Test {
  protected:
    void SetUp() override {
        mcs_reset();
        system_state_reset();
    }
    // RestrictedVariables changes graph_eval_mode, which is global and would otherwise reach later
    // tests. Storage is not cleared here; the next SetUp does that.
    void TearDown() override { system_state_reset(); }

    // Dispatches the token bytes (followed by the terminator) with the operand's tag.
    int dispatch(std::initializer_list<uint8_t> bytes, EvalOperand& op, uint8_t tag) {
        text_.assign(bytes);
        text_.push_back(0);
        // The first zero ends the text; the second keeps a read of one byte past that terminator
        // inside the vector.
        text_.push_back(0);
        // Taken only after the last push_back, which may move the buffer.
        const uint8_t* cursor = text_.data();
        uint8_t token[3] = {1, 0, 0};
        token[0] = *cursor++;
        // These three leads take a trail byte, so {0x7F, 0x50} gives the token 7F 50 and leaves
        // the cursor on the first zero. Other leads leave token[1] at 0.
        if (token[0] == 0x7F || token[0] == 0xF7 || token[0] == 0xF9) {
            token[1] = *cursor++;
        }
        // Tests reuse one op for several calls; clearing it keeps an error or derivative of the
        // previous call from passing for a new result.
        op = EvalOperand{};
        op.tag = tag;
        EvalContext context{};
        context.operators.capacity = 26;
        const int ok = eval_dispatch_operand(op, cursor, token, context, 0);
        end_token_ = token[0];
        return ok;
    }

    std::vector<uint8_t> text_;
    uint8_t end_token_ = 0;
};

// Tallies all 1024 rows of the four tables. A new operand row changes two expectations: the count
// of its kind and the 322 in the last line.
TEST_F(OperandTables, RowCountsByKind) {
    std::map<int, int> counts;
    for (const OperandTableEntry* table : {eval_operand_table_one_byte(), eval_operand_table_7f(),
                                           eval_operand_table_f9(), eval_operand_table_f7()}) {
        for (int i = 0; i < 256; ++i) {
            ++counts[table[i].kind];
        }
    }
    EXPECT_EQ(counts[OPERAND_KIND_TOKEN], 119);
    EXPECT_EQ(counts[OPERAND_KIND_CURSOR], 29);
    EXPECT_EQ(counts[OPERAND_KIND_CONTEXT], 143);
    EXPECT_EQ(counts[OPERAND_KIND_PLAIN], 7);
    EXPECT_EQ(counts[OPERAND_KIND_FLAGS], 21);
    EXPECT_EQ(counts[OPERAND_KIND_FULL], 3);
    EXPECT_EQ(counts[OPERAND_KIND_OPERATOR], 9);
    // 322 is the sum of the six operand kinds, 119 + 29 + 143 + 7 + 21 + 3. With the 9 operator
    // rows taken off as well, 693 of the 1024 rows are left without an operand.
    EXPECT_EQ(counts[OPERAND_KIND_NONE], 4 * 256 - 322 - 9);
}

// Only looks up entries and runs no operand. The lead byte chooses the table, so one trail can
// differ in kind: 0x21 is an operator row after 0x7F but a token row after 0xF9.
TEST_F(OperandTables, KindsOfSampleRows) {
    const struct {
        uint8_t lead;
        uint8_t trail;
        uint8_t kind;
    } rows[] = {
        {0x30, 0, OPERAND_KIND_CURSOR},      {0x94, 0, OPERAND_KIND_CURSOR},
        {0x41, 0, OPERAND_KIND_CONTEXT},     {0x90, 0, OPERAND_KIND_CONTEXT},
        {0xC0, 0, OPERAND_KIND_PLAIN},       {0xD0, 0, OPERAND_KIND_PLAIN},
        {0xC2, 0, OPERAND_KIND_TOKEN},       {0x14, 0, OPERAND_KIND_CONTEXT},
        {0xD8, 0, OPERAND_KIND_NONE},        {0x7F, 0x50, OPERAND_KIND_PLAIN},
        {0x7F, 0x00, OPERAND_KIND_TOKEN},    {0x7F, 0x26, OPERAND_KIND_FULL},
        {0x7F, 0xEF, OPERAND_KIND_FULL},     {0x7F, 0xE9, OPERAND_KIND_CURSOR},
        {0x7F, 0xA0, OPERAND_KIND_FLAGS},    {0x7F, 0x21, OPERAND_KIND_OPERATOR},
        {0x7F, 0xB3, OPERAND_KIND_OPERATOR}, {0x7F, 0x53, OPERAND_KIND_NONE},
        {0xF9, 0x1B, OPERAND_KIND_CONTEXT},  {0xF9, 0x21, OPERAND_KIND_TOKEN},
        {0xF9, 0x12, OPERAND_KIND_FLAGS},    {0xF9, 0x80, OPERAND_KIND_CONTEXT},
        {0xF7, 0xAF, OPERAND_KIND_CONTEXT},  {0xF7, 0x01, OPERAND_KIND_NONE},
        {0xE7, 0x01, OPERAND_KIND_NONE},
    };
    for (const auto& row : rows) {
        const uint8_t token[3] = {row.lead, row.trail, 0};
        EXPECT_EQ(eval_operand_entry(token).kind, row.kind)
            << std::hex << int(row.lead) << " " << int(row.trail);
    }
}

TEST_F(OperandTables, RowsWithoutAnOperandGiveSyntaxError) {
    EvalOperand op{};
    // Only the first entry spells out its type, because no type can be deduced from the nested
    // braces of the others.
    for (auto bytes : {std::initializer_list<uint8_t>{0xD8},
                       {0x7F, 0x53},
                       {0x7F, 0x21},
                       {0x7F, 0xB0},
                       {0xF7, 0x01}}) {
        EXPECT_EQ(dispatch(bytes, op, 0), 0);
        EXPECT_EQ(error_of(op), CALC_ERR_SYNTAX);
    }
}

// F Result and R Result copy the table of the graph functions and that of the recursion
// formulas, leaving out the rows where a function failed; a table of such rows only has no
// result. The stored table stays as it was.
TEST_F(OperandTables, TableResultsLeaveOutRowsWithErrorElements) {
    const struct {
        uint8_t token;
        int item;
    } tables[] = {{0x90, ITEM_MATRIX_GRAPHTBL}, {0x94, ITEM_MATRIX_RECURTBL}};
    // An element that holds an error value in place of a number, as the table has where f(x) could
    // not be computed.
    const CalcValue failed = [] {
        CalcValue v{};
        value_set_error(v, CALC_ERR_MATH);
        return v;
    }();
    // Results up to 2 are taken as a successful write; anything higher fails the assertion at the
    // call.
    auto write = [](int item, uint32_t row, uint32_t column, const CalcValue& v) {
        return item_matrix_write_element(item, row, column, v, ITEM_MATRIX) <= 2;
    };
    // A real number fills the first 12 bytes of the value; the rest stays zero.
    auto number = [](const char* text) {
        CalcValue v{};
        std::memcpy(v.bytes, stored(text).bytes, 12);
        return v;
    };
    for (const auto& t : tables) {
        EvalOperand op{};
        // The item does not exist yet, so this is No Data and not the element count error tested
        // further down.
        EXPECT_EQ(dispatch({0x7F, t.token}, op, 0), 0) << int(t.token);
        EXPECT_EQ(error_of(op), CALC_ERR_NO_DATA) << int(t.token);
        // x, f(x): the function fails at rows 2 and 4.
        ASSERT_EQ(item_matrix_create(t.item, 4, 2, ITEM_MATRIX), 0);
        const char* xs[4] = {"1", "2", "3", "4"};
        const char* ys[4] = {"-1", nullptr, "-3", nullptr};
        for (uint32_t r = 0; r < 4; ++r) {
            ASSERT_TRUE(write(t.item, r + 1, 1, number(xs[r])));
            ASSERT_TRUE(write(t.item, r + 1, 2, ys[r] != nullptr ? number(ys[r]) : failed));
        }
        ASSERT_EQ(dispatch({0x7F, t.token}, op, 0), 1) << int(t.token);
        // A matrix result spans two slots of 12 bytes each, so both halves are joined before
        // value_kind and value_ref can read it.
        CalcValue v{};
        std::memcpy(v.bytes, op.slot[0].bytes, 12);
        std::memcpy(v.bytes + 12, op.slot[1].bytes, 12);
        ASSERT_EQ(value_kind(v), VALUE_KIND_MATRIX) << int(t.token);
        const ValueRef ref = value_ref(v);
        EXPECT_EQ(ref.count, 2);
        EXPECT_EQ(ref.columns, 2);
        // Elements lie row by row, two to a row. e[2] and e[3] are therefore the second row of the
        // result, which was row 3 of the table.
        const auto* e = reinterpret_cast<const BcdNumber*>(mcs_handle_data(ref.handle));
        EXPECT_TRUE(same(e[0], stored("1")));
        EXPECT_TRUE(same(e[1], stored("-1")));
        EXPECT_TRUE(same(e[2], stored("3")));
        EXPECT_TRUE(same(e[3], stored("-3")));
        // The result is a block of its own that the test has to free; the stored item is not
        // touched by this.
        mcs_block_free(ref.handle);
        uint16_t rows = 0;
        uint16_t columns = 0;
        ASSERT_EQ(item_matrix_dims(t.item, rows, columns, ITEM_MATRIX), 0);
        EXPECT_EQ(rows, 4);
        // Every row failed: Improper Number of Elements, and no block is left behind.
        ASSERT_TRUE(write(t.item, 1, 2, failed));
        ASSERT_TRUE(write(t.item, 3, 1, failed));
        // Counted after the writes and just before the dispatch, so that a difference can come
        // only from the dispatch.
        const int blocks = mcs_block_count();
        EXPECT_EQ(dispatch({0x7F, t.token}, op, 0), 0) << int(t.token);
        EXPECT_EQ(error_of(op), CALC_ERR_ELEMENT_COUNT) << int(t.token);
        EXPECT_EQ(mcs_block_count(), blocks);
    }
}

TEST_F(OperandTables, EquationMatricesAreCopiesOfTheirItems) {
    EvalOperand op{};
    // Sim Coef, Ply Coef, Sim Result, Ply Result and their items; absent items are No Data.
    const struct {
        uint8_t token;
        int item;
    } cases[] = {{0x60, ITEM_MATRIX_SIMLCOEF},
                 {0x61, ITEM_MATRIX_POLYCOEF},
                 {0x62, ITEM_MATRIX_SIMLRSLT},
                 {0x63, ITEM_MATRIX_POLYRSLT}};
    for (const auto& c : cases) {
        EXPECT_EQ(dispatch({0x7F, c.token}, op, 0), 0) << int(c.token);
        EXPECT_EQ(error_of(op), CALC_ERR_NO_DATA) << int(c.token);
        ASSERT_EQ(item_matrix_create(c.item, 2, 3, ITEM_MATRIX), 0);
        CalcValue seven{};
        std::memcpy(seven.bytes, stored("7").bytes, 12);
        // Writes the last cell of the 2 x 3 matrix, so finding it in the result shows that the
        // copy reaches the end.
        ASSERT_LE(item_matrix_write_element(c.item, 2, 3, seven, ITEM_MATRIX), 2);
        ASSERT_EQ(dispatch({0x7F, c.token}, op, 0), 1) << int(c.token);
        CalcValue v{};
        std::memcpy(v.bytes, op.slot[0].bytes, 12);
        std::memcpy(v.bytes + 12, op.slot[1].bytes, 12);
        ASSERT_EQ(value_kind(v), VALUE_KIND_MATRIX) << int(c.token);
        const ValueRef ref = value_ref(v);
        // count is the number of rows, 2, and not the 6 elements.
        EXPECT_EQ(ref.count, 2);
        EXPECT_EQ(ref.columns, 3);
        EXPECT_NE(ref.handle, MCS_HANDLE_NONE);
        // Row 2, column 3 is index (2 - 1) * 3 + (3 - 1) = 5.
        EXPECT_TRUE(
            same(reinterpret_cast<const BcdNumber*>(mcs_handle_data(ref.handle))[5], stored("7")));
        mcs_block_free(ref.handle);
    }
}

// The tag of 1 asks for a first derivative. Operands that take an argument get a complete one, so
// the refusal comes from the tag and not from a text cut short.
TEST_F(OperandTables, PlainOnlyOperandsAreRefusedInsideDerivatives) {
    EvalOperand op{};
    for (auto bytes : {std::initializer_list<uint8_t>{0x8D, '1', ')'},
                       {0xF9, 0x80, '1', ')'},
                       {0x7F, 0x29},
                       {0x7F, 0x8F},
                       {0x7B, '1', 0x7D}}) {
        EXPECT_EQ(dispatch(bytes, op, 1), 0);
        EXPECT_EQ(error_of(op), CALC_ERR_SYNTAX);
    }
}

// The tag is the number of derivatives wanted: slot[1] takes the first and slot[2] the second. A
// constant gives 0 and 0, X gives 1 and 0.
TEST_F(OperandTables, ConstantsCarryZeroDerivativesAndXCarriesOne) {
    CalcValue x{};
    std::memcpy(x.bytes, stored("3").bytes, 12);
    ASSERT_EQ(item_alpha_set(x, 'X'), 0);
    EvalOperand op{};
    ASSERT_EQ(dispatch({0xD0}, op, 2), 1);  // pi
    EXPECT_TRUE(same(op.slot[1], stored("0")));
    EXPECT_TRUE(same(op.slot[2], stored("0")));
    ASSERT_EQ(dispatch({'X'}, op, 2), 1);
    EXPECT_TRUE(same(op.slot[0], stored("3")));
    EXPECT_TRUE(same(op.slot[1], stored("1")));
    EXPECT_TRUE(same(op.slot[2], stored("0")));
    ASSERT_EQ(dispatch({0x90}, op, 1), 1);
    EXPECT_TRUE(same(op.slot[1], stored("1")));
}

// The same token fails in two ways: tag 1 is a valid order but the value is complex, while at tag
// 3 the order itself is refused and that error wins.
TEST_F(OperandTables, ComplexConstantInsideDerivativeIsNotReal) {
    EvalOperand op{};
    EXPECT_EQ(dispatch({0x7F, 0x50}, op, 1), 0);
    EXPECT_EQ(error_of(op), CALC_ERR_NOT_REAL_NUMBER);
    EXPECT_EQ(dispatch({0x7F, 0x50}, op, 3), 0);
    EXPECT_EQ(error_of(op), CALC_ERR_SYNTAX);
}

// Pi works with tag 2 in the constants test, so the tag of 3 alone causes this refusal.
TEST_F(OperandTables, TagAboveTwoIsSyntaxError) {
    EvalOperand op{};
    EXPECT_EQ(dispatch({0xD0}, op, 3), 0);
    EXPECT_EQ(error_of(op), CALC_ERR_SYNTAX);
}

// A mask of 0 restricts nothing. Otherwise each bit admits its own graph variable: 0x01 X, 0x02 Y,
// 0x04 the token 0xCE, 0x08 T. A is no graph variable and passes under 0x01.
TEST_F(OperandTables, RestrictedVariables) {
    const struct {
        uint8_t mask;
        uint8_t token;
        int ok;
    } cases[] = {
        {0x01, 'X', 1},  {0x01, 'Y', 0},  {0x01, 'T', 0},  {0x02, 'Y', 1},
        {0x08, 'T', 1},  {0x08, 'X', 0},  {0x01, 'A', 1},  {0x00, 'Y', 1},
        {0x04, 0xCE, 1}, {0x01, 0xCE, 0}, {0x04, 0xCD, 0}, {0x00, 0xCD, 1},
    };
    for (const auto& c : cases) {
        system_state.graph_eval_mode = c.mask;
        EvalOperand op{};
        EXPECT_EQ(dispatch({c.token}, op, 0), c.ok) << std::hex << int(c.token);
        if (!c.ok) {
            EXPECT_EQ(error_of(op), CALC_ERR_SYNTAX);
        }
    }
}

// On success the dispatcher has already fetched the next token, so the caller goes on from
// token[0] and must not read it again.
TEST_F(OperandTables, DispatchStepsPastOneTokenOperands) {
    EvalOperand op{};
    ASSERT_EQ(dispatch({0xD0, 0x89}, op, 0), 1);  // pi +
    EXPECT_EQ(end_token_, 0x89);
    ASSERT_EQ(dispatch({'A', 0xA9}, op, 0), 1);  // A *
    EXPECT_EQ(end_token_, 0xA9);
}

}  // namespace

// The row operations on stored matrix items: the four operations in the order a user runs them,
// the checks before anything is computed, and the all-or-nothing writing (an arithmetic error or
// a write that runs out of room leaves the item as it was).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/busy.h"
#include "base/system_state.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "testsupport/calc_state.h"
#include "testsupport/values.h"
#include "value/matrix/mat_row_ops.h"

namespace {

using valuetest::cplx;
using valuetest::num;
using valuetest::same_number;

constexpr int kMatA = 1;

class MatRowOps : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }

    static void store(int code, uint16_t rows, uint16_t columns, std::vector<const char*> texts,
                      int matrix = ITEM_MATRIX) {
        ASSERT_EQ(item_matrix_create(code, rows, columns, matrix), 0);
        size_t i = 0;
        for (uint32_t r = 1; r <= rows; ++r) {
            for (uint32_t c = 1; c <= columns; ++c) {
                ASSERT_EQ(item_matrix_write_element(code, r, c, num(texts[i++]), matrix), 0);
            }
        }
    }
    static ::testing::AssertionResult holds(int code, std::vector<const char*> texts,
                                            int matrix = ITEM_MATRIX) {
        uint16_t rows = 0;
        uint16_t columns = 0;
        if (item_matrix_dims(code, rows, columns, matrix) != 0) {
            return ::testing::AssertionFailure() << "no item";
        }
        size_t i = 0;
        for (uint32_t r = 1; r <= rows; ++r) {
            for (uint32_t c = 1; c <= columns; ++c) {
                CalcValue v{};
                (void)item_matrix_read_element(code, v, r, c, matrix);
                ::testing::AssertionResult same = same_number(v, num(texts[i++]));
                if (!same) return same << " at (" << r << ", " << c << ")";
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(MatRowOps, TheFourOperationsInTurn) {
    store(kMatA, 2, 2, {"1", "2", "3", "4"});
    const CalcValue two = num("2");
    const CalcValue none{};
    EXPECT_EQ(mat_row_operation(MAT_ROW_SCALE, two, kMatA, ITEM_MATRIX, 2, 0), 0);
    EXPECT_TRUE(holds(kMatA, {"1", "2", "6", "8"}));
    ASSERT_EQ(item_matrix_write_element(kMatA, 2, 1, num("3"), ITEM_MATRIX), 0);
    ASSERT_EQ(item_matrix_write_element(kMatA, 2, 2, num("4"), ITEM_MATRIX), 0);
    // With [[1,2],[3,4]]: *Row 2 on row 1, *Row+ 2 from row 1 into row 2, Row+ 1 into 2, Swap.
    EXPECT_EQ(mat_row_operation(MAT_ROW_SCALE, two, kMatA, ITEM_MATRIX, 1, 0), 0);
    EXPECT_TRUE(holds(kMatA, {"2", "4", "3", "4"}));
    EXPECT_EQ(mat_row_operation(MAT_ROW_SCALE_ADD, two, kMatA, ITEM_MATRIX, 1, 2), 0);
    EXPECT_TRUE(holds(kMatA, {"2", "4", "7", "12"}));
    EXPECT_EQ(mat_row_operation(MAT_ROW_ADD, none, kMatA, ITEM_MATRIX, 1, 2), 0);
    EXPECT_TRUE(holds(kMatA, {"2", "4", "9", "16"}));
    EXPECT_EQ(mat_row_operation(MAT_ROW_SWAP, none, kMatA, ITEM_MATRIX, 1, 2), 0);
    EXPECT_TRUE(holds(kMatA, {"9", "16", "2", "4"}));
}

TEST_F(MatRowOps, VectorsAreAddressedByTheirOwnNames) {
    store(kMatA, 2, 1, {"5", "6"}, ITEM_VECTOR);
    EXPECT_EQ(mat_row_operation(MAT_ROW_SWAP, CalcValue{}, kMatA, ITEM_VECTOR, 1, 2), 0);
    EXPECT_TRUE(holds(kMatA, {"6", "5"}, ITEM_VECTOR));
    EXPECT_EQ(mat_row_operation(MAT_ROW_SWAP, CalcValue{}, kMatA, ITEM_MATRIX, 1, 2),
              CALC_ERR_NO_DATA)
        << "Mat A does not exist beside Vct A";
}

TEST_F(MatRowOps, RefusalsChangeNothing) {
    store(kMatA, 2, 2, {"1", "2", "3", "4"});
    struct Case {
        int op;
        int code;
        int32_t m, n;
        int32_t error;
    };
    const Case cases[] = {
        {MAT_ROW_SCALE, kMatA, 3, 0, CALC_ERR_DOMAIN},
        {MAT_ROW_SCALE, kMatA, 0, 0, CALC_ERR_DOMAIN},
        {MAT_ROW_SWAP, kMatA, 1, 3, CALC_ERR_DOMAIN},
        {MAT_ROW_ADD, kMatA, 3, 1, CALC_ERR_DOMAIN},
        {MAT_ROW_ADD, 2, 1, 2, CALC_ERR_NO_DATA},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mat_row_operation(c.op, num("2"), c.code, ITEM_MATRIX, c.m, c.n), c.error)
            << c.op << " " << c.m << " " << c.n;
    }
    EXPECT_TRUE(holds(kMatA, {"1", "2", "3", "4"}));
}

TEST_F(MatRowOps, AnOverflowInALaterColumnWritesNothing) {
    store(kMatA, 2, 2, {"1", "5E99", "1", "1"});
    EXPECT_EQ(mat_row_operation(MAT_ROW_SCALE_ADD, num("10"), kMatA, ITEM_MATRIX, 1, 2),
              CALC_ERR_MATH);
    EXPECT_TRUE(holds(kMatA, {"1", "5E99", "1", "1"})) << "the first column is not written";
}

TEST_F(MatRowOps, AWriteWithoutRoomLeavesTheItemAsItWas) {
    // Row 1 times i: the first element is 0 (stays real), the second needs the complex block,
    // for which there is no room once memory is filled.
    store(kMatA, 2, 2, {"0", "2", "3", "4"});
    system_state.complex_mode = 1;
    const CalcValue i = cplx("0", "1");
    for (int n = 0; mcs_free_room() > 40; ++n) {
        const std::string name = "FILL" + std::to_string(n);
        const uint32_t size = mcs_free_room() > 4000 ? 2000 : 16;
        if (mcs_create_in_folder("@APLWORK", name.c_str(), size, nullptr) != MCS_OK) break;
    }
    ASSERT_LT(mcs_free_room(), 48u) << "the imaginary block of 4 elements needs 48 bytes";
    EXPECT_EQ(mat_row_operation(MAT_ROW_SCALE, i, kMatA, ITEM_MATRIX, 1, 0), CALC_ERR_MEMORY);
    EXPECT_TRUE(holds(kMatA, {"0", "2", "3", "4"}));
}

// Each operation that gets past its checks shows the busy indicator at once and is done with it
// afterwards (the next start draws the first frame again, the frames start over); break
// checking, armed by a running program, stays armed. A refused operation shows nothing.
TEST_F(MatRowOps, TheIndicatorShowsAndItsFramesStartOver) {
    static int drawn = 0;
    drawn = 0;
    busy_set_draw_hook([](int frame) {
        if (frame == 1) busy_state.shown_frame = 1;
        return ++drawn;
    });
    store(kMatA, 2, 2, {"1", "2", "3", "4"});
    const CalcValue none{};
    EXPECT_EQ(mat_row_operation(MAT_ROW_SWAP, none, kMatA, ITEM_MATRIX, 1, 3), CALC_ERR_DOMAIN);
    EXPECT_EQ(drawn, 0) << "a refused operation is no work";
    for (const int op : {MAT_ROW_SWAP, MAT_ROW_SCALE, MAT_ROW_SCALE_ADD, MAT_ROW_ADD}) {
        drawn = 0;
        busy_state.shown_frame = 0;
        busy_state.frame = 3;
        busy_state.second_mark = 7;
        (void)busy_arm_break();
        EXPECT_EQ(mat_row_operation(op, num("2"), kMatA, ITEM_MATRIX, 1, 2), 0) << op;
        EXPECT_EQ(drawn, 1) << op << ": the first frame";
        EXPECT_EQ(busy_state.frame, 1) << op;
        EXPECT_EQ(busy_state.second_mark, 61) << op;
        EXPECT_EQ(busy_state.shown_frame, 0) << op;
        EXPECT_EQ(break_check_enabled.load(), 1) << op;
    }
    drawn = 0;
    busy_state.shown_frame = 2;
    (void)mat_row_operation(MAT_ROW_SWAP, none, kMatA, ITEM_MATRIX, 1, 2);
    EXPECT_EQ(drawn, 0) << "an indicator shown already is not drawn again";
    busy_set_draw_hook(nullptr);
}

}  // namespace

// The matrix editor's element line through the headless calculator: a token that the line
// cannot hold is refused, and typing goes on at the end of what the line holds. The screen ends
// as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <memory>

#include "base/system_state.h"
#include "engines/linedoc/tests/mated_test_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

constexpr int kA = 1;

// VARS V-WIN X min: Xmin, a token whose second byte is 0. Typed into a line that ends at its
// first 0 it left the cursor behind the end, and the next key wrote past the text.
TEST(MatrixCell, XminIsRefusedAndTypingGoesOn) {
    HeadlessCalculator calc;
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc.start());
    ASSERT_TRUE(calc.type("EXE F3"));           // RUN-MAT, the matrix list
    ASSERT_TRUE(calc.type("1 EXE 1 EXE EXE"));  // Mat A of 1 x 1
    ASSERT_TRUE(calc.type("1 + VARS F1 F1 F1 2"));
    EXPECT_TRUE(calc.save_png(test_output_path("mated_cell_xmin_refused.png")));
    ASSERT_TRUE(calc.type("EXE"));
    EXPECT_EQ(mated_test_dims(kA), "1x1");
    EXPECT_EQ(mated_test_element(kA, 1, 1), 3);
}

}  // namespace

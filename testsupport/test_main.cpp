// The main of the test programs above the number core: the calculator starts with every layer's
// hooks installed, as it does on its own thread, before GoogleTest runs the tests.
#include <gtest/gtest.h>

#include "testsupport/calc_state.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    reset_calculator_state();
    return RUN_ALL_TESTS();
}

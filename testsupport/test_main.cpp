// The main of the test programs above the number core: the calculator starts with every layer's
// hooks installed, as it does on its own thread, before GoogleTest runs the tests. ctest runs a
// whole suite in one process, so the state is put back as at program start before every case
// too: no case sees what an earlier one left behind.
#include <gtest/gtest.h>

#include <memory>

#include "testsupport/calc_state.h"

namespace {

class ResetBeforeEachCase : public ::testing::EmptyTestEventListener {
    // Before the fixture is made, so that its set-up starts from the program-start state.
    void OnTestStart(const ::testing::TestInfo&) override { reset_calculator_state(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The build lists every program's tests (--gtest_list_tests), which runs none: the listing
    // leaves out the set-up of the state, a fifth of its time.
    if (!GTEST_FLAG_GET(list_tests)) reset_calculator_state();
    // GoogleTest takes the listener and deletes it at the end.
    ::testing::UnitTest::GetInstance()->listeners().Append(
        std::make_unique<ResetBeforeEachCase>().release());
    return RUN_ALL_TESTS();
}

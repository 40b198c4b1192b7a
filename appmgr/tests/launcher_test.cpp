// Resume points on the two stack areas: jumps inside an area unwind with destructors, jumps
// between areas resume the suspended one, a point whose frame has gone stands at the top of its
// area, and stopping unwinds both areas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appmgr/launcher.h"
#include "appmgr/restart_points.h"

namespace {

std::vector<std::string> trace;
int destroyed = 0;

struct Guard {
    ~Guard() { ++destroyed; }
};

ResumePoint main_point{};
ResumePoint child_point{};
ResumePoint child_inner_point{};

void reset_trace() {
    trace.clear();
    destroyed = 0;
    main_point = child_point = child_inner_point = ResumePoint{};
}

// ---- Within one area ----------------------------------------------------------------------

void jump_within_main() {
    rp_save(main_point, [](int reason) {
        trace.push_back("main " + std::to_string(reason));
        if (reason == 0) {
            const Guard guard;
            rp_jump(main_point, 7);
        }
    });
}

TEST(RestartPoints, JumpWithinAnAreaUnwindsWithDestructors) {
    reset_trace();
    EXPECT_EQ(rp_run_areas(jump_within_main), AREA_EXIT_STOP);
    EXPECT_EQ(trace, (std::vector<std::string>{"main 0", "main 7"}));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(rp_current_area(), AREA_THREAD);
}

// ---- Between areas ------------------------------------------------------------------------

void child_entry() {
    rp_save(child_point, [](int reason) {
        trace.push_back("child " + std::to_string(reason));
        const Guard guard;  // destroyed by every jump that leaves this frame
        if (reason == 0) rp_jump(main_point, 4);
        if (reason == 5) rp_unwind_all(AREA_EXIT_RESTART);
    });
}

void main_with_child() {
    rp_save(main_point, [](int reason) {
        trace.push_back("main " + std::to_string(reason));
        if (reason == 0) rp_start_child(child_entry);
        if (reason == 4) rp_jump(child_point, 5);
    });
}

TEST(RestartPoints, JumpsBetweenAreasResumeTheSuspendedArea) {
    reset_trace();
    EXPECT_EQ(rp_run_areas(main_with_child), AREA_EXIT_RESTART);
    EXPECT_EQ(trace, (std::vector<std::string>{"main 0", "child 0", "main 4", "child 5"}));
    // The child's guard went twice: leaving for the main area is a suspension, not an unwind,
    // so it is destroyed when the jump with 5 unwinds to the point and when everything stops.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(rp_live_points(AREA_MAIN), 0u);
    EXPECT_EQ(rp_live_points(AREA_CHILD), 0u);
}

// ---- A point whose frame has returned -------------------------------------------------------

void child_with_inner_wait() {
    rp_save(child_point, [](int reason) {
        trace.push_back("child top " + std::to_string(reason));
        if (reason == 0) {
            // A key wait that saved a point and returned.
            rp_save(child_inner_point,
                    [](int inner) { trace.push_back("inner " + std::to_string(inner)); });
            rp_jump(main_point, 1);
        }
        if (reason == 10) rp_unwind_all(AREA_EXIT_STOP);
    });
}

void main_jumps_to_stale_point() {
    rp_save(main_point, [](int reason) {
        trace.push_back("main " + std::to_string(reason));
        if (reason == 0) rp_start_child(child_with_inner_wait);
        if (reason == 1) rp_jump(child_inner_point, 10);
    });
}

TEST(RestartPoints, AStalePointIsDeliveredToTheTopOfItsArea) {
    reset_trace();
    EXPECT_EQ(rp_run_areas(main_jumps_to_stale_point), AREA_EXIT_STOP);
    EXPECT_EQ(trace, (std::vector<std::string>{"main 0", "child top 0", "inner 0", "main 1",
                                               "child top 10"}));
}

// ---- Areas can be run again -----------------------------------------------------------------

TEST(RestartPoints, AreasRunAgainAfterAStop) {
    for (int round = 0; round < 3; ++round) {
        reset_trace();
        EXPECT_EQ(rp_run_areas(main_with_child), AREA_EXIT_RESTART);
        EXPECT_EQ(trace.size(), 4u);
    }
}

TEST(Launcher, StackDepthOutsideTheAreasIsUnlimited) {
    EXPECT_EQ(app_stack_depth(), 0x7FFFFFFF);
}

}  // namespace

// A setting that an application changes for its own use (Geometry's angle unit, TEST MODE's
// hexadecimal address row, the financial graphs' axes; the probability simulation, the 3D graph and
// the data logger, which keep the person's) never reaches the person's settings: not in the
// main-memory image written while the application waits, nor after the calculator is closed from
// inside it and started again, nor in the application started after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "appmgr/launcher.h"
#include "appmgr/tests/whole_calc_fixture.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/testmode_access.h"
#include "storage/memfile/mainmem_image.h"
#include "testsupport/test_output.h"

namespace {

namespace fs = std::filesystem;
using wholecalc::kPersonWaitMs;

constexpr uint8_t kDegrees = 0;
constexpr uint8_t kRadians = 1;
constexpr uint8_t kBaseNHexadecimal = 15;  // the Base-N byte holds the base minus 1
constexpr uint8_t kAxesOn = 0;
constexpr uint8_t kDualOff = 3;

class OwnSettings : public wholecalc::WholeCalcTest {
  protected:
    // The setup byte as the image in folder holds it (the calculator stopped).
    static uint8_t image_setup(const fs::path& folder, uint8_t SystemState::*field) {
        // Something the image must overwrite, so that the byte read is the image's.
        system_state.*field = 0xEE;
        EXPECT_EQ(memfile_image_load(image_in(folder)), 0);
        return system_state.*field;
    }
    struct Kept {
        uint8_t SystemState::*field;
        uint8_t person;  // the person's value, which the image must hold
    };
    // The two ways out that write the image with the screen's own setting in force: a wait
    // there and then a kill (the idle image), and a close from there (the closing image). open
    // starts the calculator on user_ and brings it to the screen.
    void expect_kept(const std::function<void()>& open, std::initializer_list<Kept> kept) {
        {
            SCOPED_TRACE("a wait inside, then a kill");
            fs::remove_all(user_);
            open();
            wait_without_keys(*calc_, kPersonWaitMs);
            keep_image_as_killed();
            calc_.reset();
            for (const Kept& k : kept) EXPECT_EQ(image_setup(copy_, k.field), k.person);
        }
        {
            SCOPED_TRACE("closed from inside");
            fs::remove_all(user_);
            open();
            calc_.reset();
            for (const Kept& k : kept) EXPECT_EQ(image_setup(user_, k.field), k.person);
        }
    }
    // A start with the person's angle unit radians, then the application of folder opened.
    HeadlessCalculator& open_with_radians(const char* folder) {
        HeadlessCalculator& calc = start(user_);
        system_state.angle_unit = kRadians;
        const std::string keys = open_keys(folder);
        EXPECT_FALSE(keys.empty()) << folder;
        EXPECT_TRUE(calc.type(keys));
        EXPECT_EQ(app_current_is(folder), 1) << folder;
        return calc;
    }
};

// Geometry's figure is in degrees while the person's setting is radians.
TEST_F(OwnSettings, GeometrysAngleUnitStaysInGeometry) {
    expect_kept(
        [this] {
            HeadlessCalculator& calc = open_with_radians(FOLDER_GEOM);
            EXPECT_EQ(system_state.angle_unit, kDegrees) << "the figure's unit is in force inside";
            EXPECT_TRUE(calc.type("F3 1 EXE EXIT"));
        },
        {{&SystemState::angle_unit, kRadians}});
    // The start after the close is in radians.
    HeadlessCalculator& again = start(user_);
    EXPECT_EQ(system_state.angle_unit, kRadians) << "after the start";
    EXPECT_TRUE(again.save_png(test_output_path("own_settings_after_geometry_close.png")));
    // MENU: the main menu's image, and the application started next, have radians.
    fs::remove_all(user_);
    HeadlessCalculator& calc = open_with_radians(FOLDER_GEOM);
    ASSERT_TRUE(calc.type("F3 1 EXE MENU"));
    ASSERT_EQ(launcher_state.in_menu, 1);
    keep_image_as_killed();
    ASSERT_TRUE(calc.type(open_keys(FOLDER_RUNMAT, menu_index_of(FOLDER_GEOM))));
    ASSERT_EQ(app_current_is(FOLDER_RUNMAT), 1);
    EXPECT_EQ(system_state.angle_unit, kRadians) << "in the next application";
    EXPECT_TRUE(calc.save_png(test_output_path("own_settings_runmat_after_geometry.png")));
    calc_.reset();
    EXPECT_EQ(image_setup(copy_, &SystemState::angle_unit), kRadians) << "the menu's image";
}

// TEST MODE's global address row reads hexadecimal digits: the Base-N byte is hexadecimal while
// the row waits for them.
TEST_F(OwnSettings, TestModesHexadecimalRowStaysInTestMode) {
    expect_kept(
        [this] {
            HeadlessCalculator& calc = start(user_);
            key_queue_post_work([] {
                (void)gfunc_expr_write(reinterpret_cast<const uint8_t*>(TESTMODE_ACCESS_NAME),
                                       TESTMODE_ACCESS_FUNCTION);
                (void)gfunc_flag_set(TESTMODE_ACCESS_FUNCTION, 1, 0x80);
            });
            EXPECT_TRUE(calc.wait_idle());
            // ALPHA lock and EXE: TEST MODE; 1 its variable manager; F4 a byte list's address.
            EXPECT_TRUE(calc.type("SHIFT ALPHA EXE 1 F4"));
            EXPECT_TRUE(calc.save_png(test_output_path("own_settings_testmode_address.png")));
            EXPECT_EQ(system_state.base_n_mode, kBaseNHexadecimal) << "the row reads hexadecimal";
        },
        {{&SystemState::base_n_mode, 0}});
}

// The financial graphs draw without axes on a single screen.
TEST_F(OwnSettings, FinancialGraphsAxesStayInTheGraph) {
    expect_kept(
        [this] {
            HeadlessCalculator& calc = start(user_);
            system_state.axes = kAxesOn;
            system_state.graph_dual_screen = 0;
            EXPECT_TRUE(calc.type(open_keys(FOLDER_FINANCE)));
            // Simple interest over 90 days at 7 % of 1000, its result, then its graph.
            EXPECT_TRUE(calc.type("F1 9 0 EXE 7 EXE 1 0 0 0 EXE F1 F6"));
            EXPECT_TRUE(calc.save_png(test_output_path("own_settings_finance_graph.png")));
            EXPECT_NE(system_state.axes, kAxesOn) << "the graph's own setting inside";
            EXPECT_EQ(system_state.graph_dual_screen, kDualOff);
        },
        {{&SystemState::axes, kAxesOn}, {&SystemState::graph_dual_screen, 0}});
}

// The applications that keep the person's settings throughout: closed from inside after some
// work, the person's angle unit is what the image holds.
TEST_F(OwnSettings, ClosingFromInsideKeepsThePersonsAngleUnit) {
    struct Case {
        const char* folder;
        const char* work;
    };
    const Case cases[] = {
        {FOLDER_PROBSIM, "F2 F1 F2 2 0 EXE"},                         // dice rolled
        {FOLDER_3DGRAPH, "RIGHT F2 XTT SQUARE - F2 SQUARE EXE EXE"},  // a surface typed
        {FOLDER_TRAX4, "F2"},                                         // a device chosen
        {FOLDER_GEOM, "F3 1 EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        fs::remove_all(user_);
        HeadlessCalculator& calc = open_with_radians(c.folder);
        ASSERT_TRUE(calc.type(c.work));
        calc_.reset();
        EXPECT_EQ(image_setup(user_, &SystemState::angle_unit), kRadians);
    }
}

}  // namespace

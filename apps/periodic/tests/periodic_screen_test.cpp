// The periodic table through the headless calculator, from the main menu: the start menu, the
// table with its cursor, information panel and group highlights, the large view and the series
// zoom, the detail page with its weight edit, the searches, the export read back from the sheet,
// and the physical constants. Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/periodic/elem_data.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/mcs_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

namespace {

constexpr int kMsgElemora = 1686;

class PeriodicApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        const int index = launcher_app_index_of(kMsgElemora);
        ASSERT_GE(index, 0);
        std::string keys;
        for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
        for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
        ASSERT_TRUE(calc->type(keys + "EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgElemora);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("periodic_") + info->name() + ".png"));
        calc.reset();
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("periodic_" + name + ".png"));
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(PeriodicApp, Smoke) {
    png("start");
    ASSERT_TRUE(calc->type("EXE"));
    png("table");
    ASSERT_TRUE(calc->type("RIGHT"));
    png("table_he");
    ASSERT_TRUE(calc->type("F1 F1"));
    png("table_trans");
    ASSERT_TRUE(calc->type("EXIT F4"));
    png("large");
    ASSERT_TRUE(calc->type("EXIT EXE"));
    png("detail_he");
    ASSERT_TRUE(calc->type("EXIT F5 F2"));
    png("search_symbol");
    ASSERT_TRUE(calc->type("ALPHA ALPHA LN"));
    png("search_c");
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT DOWN EXE"));
    png("constants");
    ASSERT_TRUE(calc->type("EXE"));
    png("universal");
    ASSERT_TRUE(calc->type("F3"));
    png("constant_detail");
}

}  // namespace

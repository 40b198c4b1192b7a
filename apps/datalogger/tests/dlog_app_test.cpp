// The data logger through the headless calculator: from the main menu to the device choice and
// the setup menu, a temperature sensor chosen on CH1, a sampling run on the simulated device, the
// graph analysis with its trace readout, the samples stored as lists, and those lists read in
// the STAT editor. Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/datalogger/model/dlog_store.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMsgDataLogger = 3077;
constexpr int kMsgStat = 1671;

class DlogApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc_ = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc_->start());
    }
    void TearDown() override { calc_.reset(); }
    void png(const std::string& name) {
        EXPECT_TRUE(calc_->save_png(test_output_path("dlog_" + name + ".png")));
    }
    // From the main menu's cursor on application from (0 at start) to the application whose
    // name is message, four icons a row.
    void open_app(int message, int from = 0) {
        const int index = launcher_app_index_of(message);
        ASSERT_GE(index, 0);
        std::string keys;
        for (int i = from / 4; i < index / 4; ++i) keys += "DOWN ";
        for (int i = index / 4; i < from / 4; ++i) keys += "UP ";
        for (int i = from % 4; i < index % 4; ++i) keys += "RIGHT ";
        for (int i = index % 4; i < from % 4; ++i) keys += "LEFT ";
        ASSERT_TRUE(calc_->type(keys + "EXE"));
    }
    uint32_t item_size(const char* stored) {
        uint32_t size = 0;
        return mcs_find_in_folder(FOLDER_TRAX4, stored, size) == MCS_OK ? size : 0;
    }
    BcdNumber list_element(int list, uint32_t element) {
        CalcValue v{};
        EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, list, element), 0);
        BcdNumber n{};
        std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
        return n;
    }
    std::unique_ptr<HeadlessCalculator> calc_;
};

TEST_F(DlogApp, DeviceChoiceThenTheSetupMenu) {
    open_app(kMsgDataLogger);
    EXPECT_EQ(launcher_app_is(FOLDER_TRAX4), 1);
    EXPECT_EQ(dlog_current_slot(), 0);
    png("device_choice");
    ASSERT_TRUE(calc_->type("EXIT"));  // does nothing: the device is not chosen yet
    EXPECT_EQ(dlog_current_slot(), 0);
    ASSERT_TRUE(calc_->type("F2"));
    EXPECT_EQ(dlog_current_slot(), 4);
    for (int n = 1; n <= 8; ++n) {
        const std::string name = "Trax4C" + std::to_string(n);
        EXPECT_EQ(item_size(name.c_str()), 400u) << name;
    }
    png("setup_menu_kq300");
    ASSERT_TRUE(calc_->type("EXIT"));  // nothing at the main level
    EXPECT_EQ(launcher_app_is(FOLDER_TRAX4), 1);
    ASSERT_TRUE(calc_->type("F4"));  // OTHER
    png("setup_menu_other");
    ASSERT_TRUE(calc_->type("EXIT"));
    png("setup_menu_back");
}

TEST_F(DlogApp, TemperatureSampledAndReadInStat) {
    open_app(kMsgDataLogger);
    ASSERT_TRUE(calc_->type("F1"));  // QENT: slot 1
    ASSERT_EQ(dlog_current_slot(), 1);
    png("setup_menu_qent");
    // SENSOR, KAVRO, then the Temperature group and its °C member.
    ASSERT_TRUE(calc_->type("F1"));
    png("select_sensor");
    ASSERT_TRUE(calc_->type("F2"));
    png("kavro_list");
    ASSERT_TRUE(calc_->type("DOWN EXE"));
    png("temperature_group");
    ASSERT_TRUE(calc_->type("EXE"));
    png("setup_menu_temperature");
    DlogSetupRecord s{};
    ASSERT_TRUE(dlog_setup_read_quiet(s));
    EXPECT_EQ(s.sensor[0], 7);
    EXPECT_EQ(s.selection_kind[0], 1);
    // START: the plain run samples 101 values on the simulated device.
    ASSERT_TRUE(calc_->type("F6"));
    png("analysis_graph");
    DlogSampleHeader h{};
    ASSERT_EQ(dlog_sample_header_read(h, 3901), 1);
    EXPECT_EQ(h.count, 101u);
    EXPECT_EQ(h.sensor, 7);
    // The trace readout: SHIFT shows the bar, F1 TRACE.
    ASSERT_TRUE(calc_->type("SHIFT F1"));
    png("analysis_trace");
    ASSERT_TRUE(calc_->type("EXIT"));
    // OPTN, MEMORY, LISTMEM, ALL: Time into List 1, Data into List 2.
    ASSERT_TRUE(calc_->type("OPTN F2 F1 F1"));
    png("list_picker");
    ASSERT_TRUE(calc_->type("EXE"));
    png("lists_stored");
    ASSERT_TRUE(calc_->type("EXIT"));
    // The values of the device's formula through the °C gain: raw 2000 is -10 degrees.
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 101);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 2), 101);
    EXPECT_TRUE(gnum_eq(list_element(2, 1), gnum_int(-10)));
    EXPECT_TRUE(gnum_eq(list_element(2, 2), gnum_text("-9.905")));
    EXPECT_TRUE(gnum_eq(list_element(1, 2), gnum_text("0.2")));
    for (uint32_t j = 0; j < 101; ++j) {
        const double raw = std::trunc((std::sin(2.0 * j / 100.0) + 2.0) * 1000.0);
        const double value = raw * 0.005 - 20;
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", value);
        EXPECT_TRUE(gnum_eq(list_element(2, j + 1), gnum_text(text))) << j;
    }
    ASSERT_TRUE(calc_->type("EXIT EXIT"));
    // The STAT editor shows the sampled list.
    const int logger = launcher_app_index();
    ASSERT_TRUE(calc_->type("MENU"));
    open_app(kMsgStat, logger);
    EXPECT_EQ(launcher_app_is(FOLDER_STAT), 1);
    png("stat_editor");
    uint8_t subname[8] = {};
    EXPECT_EQ(item_list_subname_get(subname, ITEM_LIST_CODE_CURRENT_FILE, 1), 101);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(subname), 4), "TIME");
    EXPECT_EQ(item_list_subname_get(subname, ITEM_LIST_CODE_CURRENT_FILE, 2), 101);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(subname), 8), "Temperat");
}

}  // namespace

// The data logger's tests through the whole headless calculator: started in the main menu,
// keys typed by name, screens saved as PNGs into the build folder, and the lists of the current
// file read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

inline constexpr int kMsgDataLogger = 3077;
inline constexpr int kMsgStat = 1671;

class DlogCalcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        calc_ = std::make_unique<HeadlessCalculator>(user_);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc_->start());
    }
    void TearDown() override {
        calc_->host().set_sleep_observer(nullptr);
        calc_.reset();
    }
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
    // The logger opened on the QENT's slot (the time-based slot 1) with setup written as the
    // slot's current setup: START reloads it.
    DlogSetupRecord open_with(int slot, void (*edit)(DlogSetupRecord&)) {
        open_app(kMsgDataLogger);
        EXPECT_TRUE(calc_->type("F1"));
        dlog_set_current_slot(slot);
        DlogSetupRecord s = dlog_setup_default(slot);
        edit(s);
        EXPECT_EQ(dlog_setup_save(s), 1);
        return s;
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
    // The folder standing for the user's folder, set by a test class before SetUp (empty: none).
    std::filesystem::path user_;
    std::unique_ptr<HeadlessCalculator> calc_;
};

// The data logger through the headless calculator: from the main menu to the device choice and
// the setup menu, a temperature sensor chosen on CH1, a real-time run on the simulated device, the
// graph analysis with its trace readout, the samples stored as lists, and those lists read in
// the STAT editor. Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_thermistor.h"
#include "apps/datalogger/tests/dlog_calc_fixture.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

namespace {

namespace fs = std::filesystem;

using DlogApp = DlogCalcTest;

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

// The device is chosen once: after a restart (main memory read back from the user folder, every
// other state as at program start) the application opens on the setup menu of the slot it was
// left in, not on "Select Data Logger" again.
TEST_F(DlogApp, TheChosenDeviceSurvivesARestart) {
    const fs::path user = test_output_path("dlog_user_device_restart");
    fs::remove_all(user);
    fs::create_directories(user / "FLASH_Folder");
    const auto start = [&] {
        calc_.reset();
        calc_ = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc_->start());
    };
    start();
    open_app(kMsgDataLogger);
    ASSERT_EQ(dlog_current_slot(), 0);
    ASSERT_TRUE(calc_->type("F2"));  // KQ-300
    ASSERT_EQ(dlog_current_slot(), 4);
    ASSERT_TRUE(calc_->type("MENU"));
    calc_->stop();
    start();
    EXPECT_EQ(dlog_current_slot(), 0) << "nothing of the last run but main memory";
    open_app(kMsgDataLogger);
    png("device_kept_after_restart");
    EXPECT_EQ(dlog_current_slot(), 4);
    // The setup menu answers at once: F4 opens OTHER, which the device choice ignores.
    ASSERT_TRUE(calc_->type("F4"));
    png("device_kept_other");
    EXPECT_EQ(dlog_current_slot(), 4);
    calc_->stop();
    fs::remove_all(user);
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
    // START: the connection question, the start of the [EXE] key, then 101 samples of the
    // simulated device in real time, one each 0.2 s of the simulated clock.
    ASSERT_TRUE(calc_->type("F6"));
    png("connection");
    ASSERT_TRUE(calc_->type("EXE"));
    png("start_sampling");
    const uint64_t before = calc_->host().clock_ms();
    ASSERT_TRUE(calc_->type("EXE"));
    EXPECT_GE(calc_->host().clock_ms() - before, 20000u) << "one sample each 0.2 s";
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
    // The values of the device's live wave through the first temperature input and the °C
    // gain: k = m + 900 as a 16-bit integer, raw = (sin(k / 100) + 1) x 1000, its 12 bits
    // read through the table, count x 0.005 - 20.
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 101);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 2), 101);
    EXPECT_TRUE(gnum_eq(list_element(1, 2), gnum_text("0.2")));
    for (uint32_t m = 0; m < 101; ++m) {
        const auto k = static_cast<int16_t>(static_cast<int32_t>(m) + 900);
        const auto raw = static_cast<int32_t>(std::trunc((std::sin(k / 100.0) + 1.0) * 1000.0));
        const int32_t count = dlog_thermistor_celsius(static_cast<uint16_t>(raw & 0xFFF));
        char text[32];
        std::snprintf(text, sizeof text, "%.7g", count * 0.005 - 20);
        EXPECT_TRUE(gnum_eq(list_element(2, m + 1), gnum_text(text))) << m;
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

// The sensor choice's title is one text in the banner, the channel behind the title: in every
// language the whole title shows, then ":CH1" (drawn at a fixed x, the channel covered the
// middle of the title: "Select Se:CH1", "Choisir ca:CH1r").
TEST_F(DlogApp, TheSensorTitleShowsWholeWithItsChannel) {
    open_app(kMsgDataLogger);
    ASSERT_TRUE(calc_->type("F1"));  // QENT
    for (int32_t language = 0; language < 7; ++language) {
        ASSERT_EQ(msg_select_language(language), 1);
        MessageText title{};
        msg_get_text(2964, &title);  // "Select Sensor"
        text_audit_start();
        ASSERT_TRUE(calc_->type("F1"));  // SENSOR
        text_audit_stop();
        png("sensor_title_" + std::to_string(language));
        std::vector<std::string> top;
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const TextAuditNote* n = text_audit_note(i);
            if (n->y != 0 || n->text[0] == 0) continue;
            top.emplace_back(reinterpret_cast<const char*>(n->text));
            EXPECT_EQ(n->end, TEXT_AUDIT_WHOLE) << top.back();
            EXPECT_EQ(n->blank_codes, 0) << top.back();
        }
        ASSERT_EQ(top.size(), 1u) << "language " << language << ": one text on the title row";
        EXPECT_EQ(top[0], reinterpret_cast<const char*>(title.text) + std::string(":CH1"))
            << "language " << language;
        ASSERT_TRUE(calc_->type("EXIT"));
    }
    ASSERT_EQ(msg_select_language(MSG_LANG_ENGLISH), 1);
}

// The setup memory of OTHER, MEMORY marks the setup under the cursor in its last column, the
// row's reverse video carried into it; a scroll arrow there is reversed only on the cursor's row.
TEST_F(DlogApp, SetupMemoryMarksTheCursorRowInItsLastColumn) {
    constexpr int32_t kMarkX = 360;  // column 21
    constexpr uint16_t kBlack565 = 0x0000;
    constexpr int32_t kStatusRows = 24;
    const auto black_in_row = [this](int text_row) {
        const int32_t top = kStatusRows + 24 * (text_row - 1);
        return headless_count(*calc_, kMarkX, top, kMarkX + 17, top + 23, kBlack565);
    };
    open_app(kMsgDataLogger);
    ASSERT_TRUE(calc_->type("F1"));  // QENT
    DlogSetupRecord setup = dlog_setup_default(1);
    for (int n = 1; n <= 8; ++n) ASSERT_EQ(dlog_setup_memory_write(1000 + n, setup), 0) << n;
    ASSERT_TRUE(calc_->type("F4 F2"));  // OTHER, MEMORY
    png("setup_memory_first_row");
    EXPECT_GT(black_in_row(2), 0) << "the mark on the cursor's row";
    EXPECT_EQ(black_in_row(3), 0);
    EXPECT_EQ(black_in_row(7), 0) << "the down arrow off the cursor's row";
    ASSERT_TRUE(calc_->type("DOWN"));
    EXPECT_EQ(black_in_row(2), 0);
    EXPECT_GT(black_in_row(3), 0) << "the mark follows the cursor";
    ASSERT_TRUE(calc_->type("DOWN DOWN DOWN DOWN"));
    png("setup_memory_arrow_row");
    EXPECT_GT(black_in_row(7), 18 * 24 / 2) << "the down arrow reversed on the cursor's row";
}

// The sensor list popup draws inside its frame: the columns left of the frame keep the setup
// menu beneath, and the frame's left border stays whole beside the highlighted row and the
// others, wherever the cursor is.
TEST_F(DlogApp, SensorListStaysInsideItsFrame) {
    constexpr int32_t kFrameLeft = 27;
    constexpr uint16_t kBlack565 = 0x0000;
    constexpr int32_t kStatusRows = 24;
    constexpr int32_t kFirstRowY = kStatusRows + 48;  // text line 3
    constexpr int32_t kLastRowY = kStatusRows + 167;  // text line 7
    open_app(kMsgDataLogger);
    ASSERT_TRUE(calc_->type("F1 F1"));  // QENT, SENSOR
    const std::vector<uint16_t> beneath = headless_snapshot(*calc_);
    for (const char* keys : {"F1", "DOWN", "DOWN DOWN DOWN DOWN DOWN", "UP"}) {
        ASSERT_TRUE(calc_->type(keys));
        png(std::string("cma_list_") + (keys[0] == 'F' ? "open" : keys[0] == 'U' ? "up" : "down"));
        const std::vector<uint16_t> now = headless_snapshot(*calc_);
        int changed = 0;
        for (int32_t y = 0; y < 216; ++y) {
            for (int32_t x = 0; x < kFrameLeft; ++x)
                changed += now[y * 384 + x] != beneath[y * 384 + x];
        }
        EXPECT_EQ(changed, 0) << "after " << keys;
        EXPECT_EQ(headless_count(*calc_, kFrameLeft, kFirstRowY, kFrameLeft, kLastRowY, kBlack565),
                  kLastRowY - kFirstRowY + 1)
            << "after " << keys;
    }
}

}  // namespace

// The fixture of Zurevoz Azod's tests through the headless calculator: a
// calculator started on a fresh user folder, the application launched from the main menu, a
// full-colour test picture opened, and readers of the point lists and the display.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/pictplot/pictplot_state.h"
#include "base/system_state.h"
#include "storage/files/picture_file.h"
#include "storage/list_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/numbers.h"
#include "testsupport/picture_files.h"
#include "testsupport/test_output.h"

namespace fs = std::filesystem;

namespace pictplot_test {

using testnum::num;

constexpr int32_t kMsgPictPlot = 1689;

inline int app_index() {
    return launcher_app_index_of(kMsgPictPlot);
}

inline BcdNumber element(int list, uint32_t n) {
    CalcValue v{};
    BcdNumber out{};
    if (item_list_read_pair(v, ITEM_LIST_CODE_PGRAPH, list, n) == 0) {
        std::memcpy(out.bytes, v.bytes, sizeof out.bytes);
    }
    return out;
}

inline bool same(const BcdNumber& a, const BcdNumber& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

inline std::string hex(const BcdNumber& n) {
    std::string s;
    char b[4];
    for (uint8_t byte : n.bytes) {
        std::snprintf(b, sizeof b, "%02X ", byte);
        s += b;
    }
    return s;
}

class PictPlotApp : public ::testing::Test {
  protected:
    void SetUp() override {
        user = fs::temp_directory_path() / ("qel_pictplot_" + std::to_string(::getpid()));
        fs::remove_all(user);
        fs::create_directories(user / "FLASH_Folder");
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        if (calc->running()) png(info->name());
        calc.reset();
        fs::remove_all(user);
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("pictplot_" + name + ".png"));
    }
    // From the main menu to the application.
    void launch() {
        const int index = app_index();
        ASSERT_GE(index, 0);
        std::string keys;
        for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
        for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
        keys += "EXE";
        ASSERT_TRUE(calc->type(keys));
        ASSERT_EQ(launcher_app_message(), kMsgPictPlot);
    }
    // A 384 x 192 full-colour picture in the storage root, opened from the file selection.
    void open_picture() {
        bool ok = false;
        (void)write_test_picture("PP.jq3", PICTURE_FORMAT_RGB565, 384, 192, &ok);
        ASSERT_TRUE(ok);
        launch();
        png("file_selection");
        ASSERT_TRUE(calc->type("EXE"));
        ASSERT_NE(pictplot_state, nullptr);
        ASSERT_EQ(pictplot_state->pict_kind, PICT_KIND_SINGLE);
    }
    // Three points on one line over the opened picture and their regression ax+b drawn over
    // them (REG, X, ax+b), the bar hidden again.
    void points_with_regression() {
        open_picture();
        ASSERT_TRUE(calc->type("OPTN F2 1 EXE 5 EXE 9 EXE EXIT"));
        ASSERT_TRUE(calc->type("OPTN F6 F2 F1 F1"));
        ASSERT_EQ(pictplot_state->reg_drawn, 1);
        ASSERT_TRUE(calc->type("EXIT"));
    }
    uint16_t length(int list) { return item_list_length(ITEM_LIST_CODE_PGRAPH, list); }
    int magenta(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) n += calc->pixel(x, y) == 0xF81F ? 1 : 0;
        }
        return n;
    }

    fs::path user;
    std::unique_ptr<HeadlessCalculator> calc;
};

}  // namespace pictplot_test

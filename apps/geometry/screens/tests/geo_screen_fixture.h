// The Geometry application through the headless calculator: a fresh user folder, the calculator
// started, Geometry chosen in the main menu, PNGs of the screens written for review, and small
// readers of what the application holds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/screens/geo_app.h"
#include "base/display.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "sysui/text.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

namespace geoscreen {

namespace fs = std::filesystem;

constexpr int kMsgGeometry = 1687;  // "Geometry" in the main menu

class GeoScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        user_ = fs::path(test_output_path("geo_user_" + std::string(name())));
        fs::remove_all(user_);
        fs::create_directories(user_ / "FLASH_Folder");
        calc = std::make_unique<HeadlessCalculator>(user_);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
    }
    void TearDown() override {
        png("end");
        calc.reset();
        fs::remove_all(user_);
    }
    // The test's name as a file-name part (a parameterised test's "/" becomes "_").
    static std::string name() {
        std::string n = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(n.begin(), n.end(), '/', '_');
        return n;
    }
    void png(const std::string& what) {
        EXPECT_TRUE(calc->save_png(test_output_path("geo_" + name() + "_" + what + ".png")));
    }
    // Geometry chosen in the main menu.
    void open() {
        const int index = launcher_app_index_of(kMsgGeometry);
        ASSERT_GE(index, 0);
        std::string keys;
        for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
        for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
        ASSERT_TRUE(calc->type(keys + "EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgGeometry);
        ASSERT_NE(geo_document, nullptr);
    }
    bool type(const std::string& keys) { return calc->type(keys); }
    // The number of objects of the class in the figure list.
    int count_of(int32_t class_id) const {
        int n = 0;
        if (geo_document == nullptr) return 0;
        gob_list& figures = geo_document->model.figures;
        for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
            if (o->class_id() == class_id) ++n;
        }
        return n;
    }
    int count_all_of(int32_t class_id) const {
        int n = 0;
        if (geo_document == nullptr) return 0;
        gob_list& objects = geo_document->model.objects;
        for (gobject* o = objects.first(); o != nullptr; o = objects.next()) {
            if (o->class_id() == class_id) ++n;
        }
        return n;
    }
    // The number of selected objects of the figure list.
    int selected_count() const {
        int n = 0;
        if (geo_document == nullptr) return 0;
        gob_list& figures = geo_document->model.figures;
        for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
            n += o->is_selected() ? 1 : 0;
        }
        return n;
    }
    bool item_exists(const char* item) const {
        return mcs_item_find(FOLDER_GEOM, item, nullptr, nullptr, nullptr, nullptr) == 0;
    }
    // Content pixels of the rectangle that are not white.
    int ink(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) n += calc->pixel(x, 24 + y) != 0xFFFF ? 1 : 0;
        }
        return n;
    }
    fs::path user_;
    std::unique_ptr<HeadlessCalculator> calc;
};

}  // namespace geoscreen

// The Equation application opened from the main menu of the headless calculator, shared by its
// screen tests: the coefficient columns and solutions read back, the function memory and the
// clipboard, and the fixture that opens the application. Every screen is saved as a PNG.

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/equation/equa_app.h"
#include "apps/equation/equa_screens.h"
#include "apps/equation/equa_solver.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "eval/clip_text.h"
#include "eval/format_math.h"
#include "storage/alpha.h"
#include "storage/clip.h"
#include "storage/fmem.h"
#include "storage/graph/graph_funcs.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/text_items.h"
#include "sysui/busy_indicator.h"
#include "sysui/evaltool_notes.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/alpha_read.h"
#include "value/value_convert.h"

constexpr int32_t kMsgEquation = 1679;

// Column 1 of a result matrix item as value texts compared with val().
inline ::testing::AssertionResult column_is(int code, std::vector<const char*> expected) {
    uint16_t rows = 0;
    uint16_t columns = 0;
    if (item_matrix_dims(code, rows, columns, ITEM_MATRIX) != 0) {
        return ::testing::AssertionFailure() << "no item " << code;
    }
    if (rows != expected.size()) return ::testing::AssertionFailure() << rows << " rows";
    for (uint32_t i = 0; i < rows; ++i) {
        CalcValue v{};
        if (item_matrix_read_element(code, v, i + 1, 1, ITEM_MATRIX) != 0) {
            return ::testing::AssertionFailure() << "unreadable row " << i + 1;
        }
        auto same = valuetest::same_number(v, valuetest::val(expected[i]));
        if (!same) return same << " at row " << i + 1;
    }
    return ::testing::AssertionSuccess();
}

// Every element of a matrix item, row after row, as value texts compared with val().
inline ::testing::AssertionResult elements_are(int code, std::vector<const char*> expected) {
    uint16_t rows = 0;
    uint16_t columns = 0;
    if (item_matrix_dims(code, rows, columns, ITEM_MATRIX) != 0) {
        return ::testing::AssertionFailure() << "no item " << code;
    }
    if (static_cast<size_t>(rows) * columns != expected.size()) {
        return ::testing::AssertionFailure() << rows << " x " << columns;
    }
    for (uint32_t i = 0; i < expected.size(); ++i) {
        CalcValue v{};
        const uint32_t row = i / columns + 1;
        const uint32_t column = i % columns + 1;
        if (item_matrix_read_element(code, v, row, column, ITEM_MATRIX) != 0) {
            return ::testing::AssertionFailure() << "unreadable " << row << "," << column;
        }
        auto same = valuetest::same_number(v, valuetest::val(expected[i]));
        if (!same) return same << " at " << row << "," << column;
    }
    return ::testing::AssertionSuccess();
}

inline bool command(HeadlessCalculator& calc, int16_t code) {
    EXPECT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, code), 1);
    return calc.wait_idle();
}

// Main memory filled with small items until fewer than 24 bytes are free.
inline void fill_main_memory() {
    for (int n = 0; mcs_free_room() > 24; ++n) {
        const std::string name = "FILL" + std::to_string(n);
        const uint32_t size = mcs_free_room() > 4000 ? 2000 : 4;
        if (mcs_create_in_folder("@APLWORK", name.c_str(), size, nullptr) != MCS_OK) break;
    }
}

inline std::string clip_text() {
    const uint8_t* t = item_clip_text();
    return t == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(t));
}

class EquationApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("DOWN DOWN RIGHT EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgEquation);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("equation_") + info->name() + ".png"));
        calc.reset();
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("equation_" + name + ".png"));
    }
    // Black pixels in the content rectangle x0..x1, y0..y1 (both ends included).
    int ink_in(int x0, int x1, int y0, int y1) const {
        int ink = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (calc->pixel(x, y + 24) == disp_palette_color(COLOR_BLACK)) ++ink;
            }
        }
        return ink;
    }
    // Every pixel of the content area below the status bar, row after row.
    std::vector<uint16_t> content_pixels() const {
        std::vector<uint16_t> pixels;
        for (int y = 24; y < 216; ++y) {
            for (int x = 0; x < 384; ++x) pixels.push_back(calc->pixel(x, y));
        }
        return pixels;
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

// The stored Solver equation as bytes.
inline std::vector<uint8_t> solver_equation() {
    uint32_t length = 0;
    const uint8_t* text = item_text_in_place(EQUA_SOLVER_EQUATION, length);
    if (text == nullptr) return {};
    return std::vector<uint8_t>(text, text + std::strlen(reinterpret_cast<const char*>(text)));
}

inline bool holds_structure_codes(const std::vector<uint8_t>& text) {
    for (uint8_t c : text) {
        if (c >= 0x1A && c <= 0x1F) return true;
    }
    return false;
}

inline double alpha_value(uint8_t name) {
    CalcValue x{};
    EXPECT_EQ(item_alpha_get(name, x), 0);
    return valuetest::to_double(value_real_part(x));
}

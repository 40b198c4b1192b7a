// The Spreadsheet opened from the main menu of the headless calculator, shared by its screen
// tests: the cells read back, the key texts typed into them, and the fixtures (one with a user
// folder of its own for the CSV files); every screen is saved as a PNG.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/sheet/sheet_app.h"
#include "apps/sheet/sheet_files.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_sheet.h"
#include "eval/sheet/sheet_condfmt.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_cond_record.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_stat_items.h"
#include "storage/sheet/sheet_store.h"
#include "storage/stat_conditions.h"
#include "storage/stat_results.h"
#include "sysui/fkey_menu.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"
#include "testsupport/text_files.h"

constexpr int32_t kMsgSpreadsheet = 1673;
constexpr uint16_t kHeader = 0x07FF;

// Keys of the texts typed into cells: "=" is SHIFT ".", the letters come with ALPHA.
const char* const kEquals = "SHIFT .";

// Whether the cell's stored number is n.
inline bool value_is(int column, int row, int n) {
    BcdNumber v{};
    if (sheet_cell_value_get(sheet_current.name, row, v, column) == 0) return false;
    return gnum_eq(v, gnum_int(n));
}

inline std::string formula(int column, int row) {
    const uint8_t* t = sheet_cell_formula_fetch(column, sheet_current.name, row);
    return t != nullptr ? reinterpret_cast<const char*>(t) : "<none>";
}

inline std::string string_text(int column, int row) {
    const uint8_t* t = sheet_cell_string_fetch(column, sheet_current.name, row);
    return t != nullptr ? reinterpret_cast<const char*>(t) : "<none>";
}

inline BcdNumber value_of(const CalcValue& v) {
    BcdNumber n{};
    std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
    return n;
}

inline bool has_value(int column, int row) {
    BcdNumber n{};
    return sheet_cell_value_get(sheet_current.name, row, n, column) != 0;
}

class SheetApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgSpreadsheet);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("sheet_") + info->name() + ".png"));
        calc.reset();
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("sheet_" + name + ".png"));
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

// The first condition of the cell as stored: comparison kind, value text and format byte.
struct FirstCondition {
    int kind;
    std::string value;
    int format;
};
inline FirstCondition first_condition(int column, int row) {
    SheetCondSet set{};
    if (sheet_cond_read(set, sheet_current.name, column, row) == 0) return {0, "<none>", 0};
    return {set.cmp_kind[0][0], reinterpret_cast<const char*>(set.value1[0]), set.format[0][0]};
}

// A block's range as "first column,first row:last column,last row".
inline std::string range_text(const CellRange& r) {
    return std::to_string(r.first_column) + "," + std::to_string(r.first_row) + ":" +
           std::to_string(r.last_column) + "," + std::to_string(r.last_row);
}

// Elements of the sheet's hidden list n (the graph data copied from the cells).
inline int hidden_list_length(int n) {
    return item_list_length(ITEM_LIST_CODE_STAT, 100 + n);
}

// The keys of a whole number: one digit key after the other.
inline std::string spaced(int n) {
    std::string out;
    for (const char d : std::to_string(n)) out += std::string(out.empty() ? "" : " ") + d;
    return out;
}

inline std::string repeat(const std::string& keys, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += keys + " ";
    return out;
}

// The sheet with a user folder of its own, where the CSV files are put and read back.
class SheetCsv : public SheetApp {
  protected:
    void SetUp() override {
        user = test_output_path(std::string("sheet_csv_user_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(user);
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        root = calc->host().storage_root();
        ASSERT_FALSE(root.empty());
        ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgSpreadsheet);
    }
    void put_file(const std::string& name, const std::string& bytes) {
        write_file(root / name, bytes);
    }
    std::string read_file(const std::string& name) { return ::read_file(root / name); }
    std::filesystem::path user;
    std::filesystem::path root;
};

// What the spreadsheet tests of the evaluator share: a fixture with a fresh calculator whose
// running application is the Spreadsheet and an empty current sheet "SHEET", and helpers that
// write cells from readable texts (token_builder.h) and read them back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/running_app.h"
#include "eval/sheet/sheet_eval.h"
#include "eval/tests/token_builder.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "storage/storage_hooks.h"
#include "testsupport/calc_state.h"

namespace sheet_eval_test {

inline SheetCell cell(const char* name) {
    int row = 0;
    for (const char* p = name + 1; *p != 0; ++p) row = row * 10 + (*p - '0');
    return SheetCell{static_cast<int16_t>(name[0] - 64), static_cast<int16_t>(row)};
}

// The token bytes of a readable text, without the trailing zeros.
inline std::string bytes_of(const std::string& readable) {
    const std::vector<uint8_t> t = tokens(readable);
    return std::string(t.begin(), std::find(t.begin(), t.end(), 0));
}

class SheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        std::strcpy(running_app_folder, FOLDER_SSHEET);
        char name[9] = "SHEET";
        ASSERT_EQ(sheet_item_create(name), 1);
        ASSERT_EQ(sheet_current_name_set(name), 1);
        sheet_current_select(name);
    }
    void TearDown() override { reset_calculator_state(); }

    void formula(const char* at, const std::string& readable) {
        const std::string t = "=" + bytes_of(readable);
        const SheetCell c = cell(at);
        ASSERT_EQ(sheet_cell_write(nullptr, "", c.column, c.row,
                                   reinterpret_cast<const uint8_t*>(t.c_str()), SHEET_FLAG_FORMULA),
                  0)
            << at;
    }
    void number(const char* at, const char* text) {
        const SheetCell c = cell(at);
        ASSERT_EQ(sheet_cell_store_value(c.row, "", c.column, number_stored_from_text(text)), 0);
    }
    void string(const char* at, const std::string& text) {
        const std::string t = "\"" + text;
        const SheetCell c = cell(at);
        ASSERT_EQ(sheet_cell_write(nullptr, "", c.column, c.row,
                                   reinterpret_cast<const uint8_t*>(t.c_str()), SHEET_FLAG_STRING),
                  0);
    }
    // The formula text as stored ("<none>" without one), its tokens as bytes.
    std::string formula_of(const char* at) {
        const SheetCell c = cell(at);
        const uint8_t* t = sheet_cell_formula_fetch(c.column, "", c.row);
        return t != nullptr ? reinterpret_cast<const char*>(t) : "<none>";
    }
    std::string expect_formula(const std::string& readable) { return "=" + bytes_of(readable); }
    // The stored value: its text, "E<code>" for an error value, "-" for none.
    std::string value_of(const char* at) {
        const SheetCell c = cell(at);
        BcdNumber v{};
        if (sheet_cell_value_get("", c.row, v, c.column) == 0) return "-";
        if (number_is_error(v)) return "E" + std::to_string(v.bytes[1]);
        BcdWorkNumber w{};
        number_to_work_a(v, w);
        char text[NUMBER_DEBUG_TEXT_LENGTH + 1] = {};
        number_debug_text(text, w);
        char out[32];
        std::snprintf(out, sizeof out, "%.10g", std::strtod(text, nullptr));
        return out;
    }
    std::string string_of(const char* at) {
        const SheetCell c = cell(at);
        const uint8_t* t = sheet_cell_string_fetch(c.column, "", c.row);
        return t != nullptr ? reinterpret_cast<const char*>(t) : "<none>";
    }
};

}  // namespace sheet_eval_test

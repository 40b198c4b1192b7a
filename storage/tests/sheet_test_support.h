// What the cell-store tests share: a fixture with an empty main memory and condition store,
// the raw bytes of a sheet item, and numbers and texts built for cells.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "storage/tests/item_test_support.h"

namespace sheet_test {

using Bytes = std::vector<uint8_t>;

class SheetFixture : public item_test::ItemFixture {
  protected:
    // A derived fixture with its own SetUp must call this one. The condition store, the cell
    // formats and sheet_current are globals and would carry over from one test to the next.
    void SetUp() override {
        item_test::ItemFixture::SetUp();
        sheet_cond_store_clear(sheet_cond_store());
        sheet_attrs_reset();
        sheet_current = SheetCurrent{};
    }
};

// Returns a copy, so a snapshot stays as it was while the store changes. A missing item gives an
// empty vector.
inline Bytes item_bytes(const char* name = "SHEET") {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(FOLDER_SSHEET, name, &size, nullptr, nullptr, &data) != 0) return {};
    const uint8_t* p = mcs_at(data);
    return Bytes(p, p + size);
}

// Reads in the host's byte order, at any alignment; at + 4 must not pass the end.
inline uint32_t u32_at(const Bytes& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

inline const uint8_t* text(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// The text is copied at once, so later edits cannot change the result.
inline std::string formula_of(int column, int row, const char* name = "SHEET") {
    const uint8_t* t = sheet_cell_formula_fetch(column, name, row);
    return t != nullptr ? reinterpret_cast<const char*>(t) : "<none>";
}

inline std::string string_of(int column, int row, const char* name = "SHEET") {
    const uint8_t* t = sheet_cell_string_fetch(column, name, row);
    return t != nullptr ? reinterpret_cast<const char*>(t) : "<none>";
}

// Compares all 12 bytes, not the numeric value, and is false for an empty cell.
inline bool value_is(int column, int row, uint16_t n, const char* name = "SHEET") {
    BcdNumber v{};
    if (sheet_cell_value_get(name, row, v, column) == 0) return false;
    const BcdNumber want = item_test::number(n);
    return std::memcmp(v.bytes, want.bytes, 12) == 0;
}

// A stored zero counts as a value.
inline bool has_value(int column, int row, const char* name = "SHEET") {
    BcdNumber v{};
    return sheet_cell_value_get(name, row, v, column) != 0;
}

}  // namespace sheet_test

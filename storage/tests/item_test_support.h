// What the typed-item tests share: a fixture that resets main memory, the heap and the settings,
// stored numbers built by the number core, and the raw bytes of an item.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/heap.h"
#include "base/system_state.h"
#include "number/calc_value.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "storage/block_slots.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "testsupport/memory_fill.h"

namespace item_test {

using Bytes = std::vector<uint8_t>;

class ItemFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        heap_reset();
        mcs_block_slots_reset();
        mcs_reset();
        system_state_reset();
    }
    void TearDown() override {
        EXPECT_EQ(mcs_check(nullptr), 0);
        mcs_reset();
        mcs_block_slots_reset();
        heap_reset();
    }
};

// The stored number of a small integer.
inline BcdNumber number(uint16_t n) {
    return number_stored_small_int(n);
}

// The real value n.
inline CalcValue real(uint16_t n) {
    CalcValue v{};
    const BcdNumber b = number(n);
    std::memcpy(v.bytes, b.bytes, 12);
    return v;
}

// The complex value re + im i: the real part carries the complex mark.
inline CalcValue complex(uint16_t re, uint16_t im) {
    CalcValue v = real(re);
    v.bytes[0] |= 0x80;
    const BcdNumber b = number(im);
    std::memcpy(v.bytes + 12, b.bytes, 12);
    return v;
}

inline Bytes bytes_of(const BcdNumber& n) {
    return Bytes(n.bytes, n.bytes + 12);
}

inline Bytes zero12() {
    return Bytes(12, 0);
}

// The whole item of folder main, empty when absent.
inline Bytes item_bytes(const char* name, const char* folder = "main") {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(folder, name, &size, nullptr, nullptr, &data) != 0) return {};
    const uint8_t* p = mcs_at(data);
    return Bytes(p, p + size);
}

inline bool item_exists(const char* name, const char* folder = "main") {
    return mcs_item_find(folder, name, nullptr, nullptr, nullptr, nullptr) == 0;
}

// 12 bytes at offset of an item image.
inline Bytes at(const Bytes& item, size_t offset) {
    if (offset + 12 > item.size()) return {};
    return Bytes(item.begin() + static_cast<long>(offset),
                 item.begin() + static_cast<long>(offset + 12));
}

// n bytes at offset of an item image.
inline Bytes slice_of(const Bytes& item, size_t offset, size_t n) {
    if (offset + n > item.size()) return {};
    return Bytes(item.begin() + static_cast<long>(offset),
                 item.begin() + static_cast<long>(offset + n));
}

inline uint16_t u16_at(const Bytes& item, size_t offset) {
    uint16_t v = 0;
    std::memcpy(&v, item.data() + offset, 2);
    return v;
}

// Takes free room down to `left` bytes with a filler item in @APLWORK.
inline void leave_free_room(uint32_t left) {
    leave_main_memory_free(left);
}

}  // namespace item_test

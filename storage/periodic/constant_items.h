// The stored items of the physical constants, in the folder "@ELEMORA" beside "Periodic": one
// item a category ("Univers", "Electro", "Atomic", "Physico", "Adopted") with the current value
// of every constant of the category, made when a value of the category is first changed, and
// "User", the constants the user keeps in "My Drawer". Numbers are stored big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number_forms.h"
#include "storage/periodic/periodic_item.h"

inline constexpr char CONSTANT_USER_ITEM_NAME[] = "User";
inline constexpr int CONSTANT_CATEGORY_COUNT = 5;

// A category item: the version text, then a 12-byte number a constant, in list order.
struct ConstantCategoryHead {
    char version[8];  // PERIODIC_VERSION
};
static_assert(sizeof(ConstantCategoryHead) == 8);
static_assert(sizeof(BcdNumber) == 12);

// Size of the item of a category of count constants, and the offset of constant i (1-based).
constexpr uint32_t constant_category_item_size(int count) {
    return static_cast<uint32_t>(sizeof(ConstantCategoryHead)) + 12u * static_cast<uint32_t>(count);
}
constexpr uint32_t constant_category_offset(int i) {
    return static_cast<uint32_t>(sizeof(ConstantCategoryHead)) + 12u * static_cast<uint32_t>(i - 1);
}
static_assert(constant_category_item_size(12) == 152);  // "Atomic"
static_assert(constant_category_item_size(10) == 128);  // "Univers"

// "User": the version text and the entry count (16-bit), then the entries.
struct ConstantUserHead {
    char version[8];   // PERIODIC_VERSION
    uint8_t count[2];  // big-endian
};
static_assert(sizeof(ConstantUserHead) == 10);

// An entry of "User": the category 1-5 and the constant's number within it (both 16-bit).
struct ConstantUserEntry {
    uint8_t category[2];  // big-endian
    uint8_t number[2];    // big-endian
};
static_assert(sizeof(ConstantUserEntry) == 4);

constexpr uint32_t constant_user_entry_offset(int k) {
    return static_cast<uint32_t>(sizeof(ConstantUserHead)) +
           static_cast<uint32_t>(sizeof(ConstantUserEntry)) * static_cast<uint32_t>(k - 1);
}

inline uint16_t constant_item_u16(const uint8_t* be) {
    return static_cast<uint16_t>(be[0] << 8 | be[1]);
}
inline void constant_item_put_u16(uint8_t* be, uint16_t v) {
    be[0] = static_cast<uint8_t>(v >> 8);
    be[1] = static_cast<uint8_t>(v);
}

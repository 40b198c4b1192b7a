// The periodic table's stored records: the element record of the built-in table and the item
// "Periodic" of folder "@ELEMORA", which keeps the user's atomic weights (and the way each weight
// is shown) as the last 20 bytes of each element's record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/app_folders.h"

inline constexpr char PERIODIC_ITEM_NAME[] = "Periodic";
inline constexpr int ELEMENT_COUNT = 118;

// Group flags (byte 32 of a record).
inline constexpr uint8_t ELEM_METAL = 0x01;
inline constexpr uint8_t ELEM_TRANSITION = 0x02;
inline constexpr uint8_t ELEM_HALOGEN = 0x04;
inline constexpr uint8_t ELEM_METALLOID = 0x08;
inline constexpr uint8_t ELEM_ALKALI = 0x10;
inline constexpr uint8_t ELEM_ALKALINE_EARTH = 0x20;
inline constexpr uint8_t ELEM_NOBLE_GAS = 0x40;
inline constexpr uint8_t ELEM_RARE_EARTH = 0x80;
// Kind flags (byte 33).
inline constexpr uint8_t ELEM_NON_METAL = 0x01;
inline constexpr uint8_t ELEM_BRACKETS = 0x02;  // mass number of the longest-lived isotope
inline constexpr uint8_t ELEM_ACTINOID = 0x10;
inline constexpr uint8_t ELEM_SERIES_ROW = 0x20;  // a member of the lanthanoid or actinoid row

// What the user may change of an element: bytes 32-51 of its ElementRecord.
struct ElementUserRecord {
    uint8_t group_flags;
    uint8_t kind_flags;
    uint8_t reserved[2];
    char weight[16];  // decimal text, zero-terminated, at most 15 characters
};
static_assert(sizeof(ElementUserRecord) == 20);

struct ElementRecord {
    char symbol[4];          // one to three letters, zero-padded
    char configuration[28];  // calculator text, zero-terminated; empty for 103-118
    ElementUserRecord user;
};
static_assert(sizeof(ElementRecord) == 52);
static_assert(offsetof(ElementRecord, user) == 32);
static_assert(offsetof(ElementRecord, user) + offsetof(ElementUserRecord, weight) == 36);

// The item: an 8-byte version text, then one user record an element.
inline constexpr char PERIODIC_VERSION[8] = {'V', 'e', 'r', '1', '.', '1', ' ', '\0'};
struct PeriodicItem {
    char version[8];
    ElementUserRecord elements[ELEMENT_COUNT];
};
static_assert(sizeof(PeriodicItem) == 2368);

// Byte offset of element n's user record in the item.
constexpr uint32_t periodic_item_offset(int n) {
    return static_cast<uint32_t>(sizeof(PeriodicItem::version)) +
           static_cast<uint32_t>(n - 1) * static_cast<uint32_t>(sizeof(ElementUserRecord));
}
static_assert(periodic_item_offset(118) + sizeof(ElementUserRecord) == sizeof(PeriodicItem));

// Main memory filled up for the tests of stores that must fail with Memory ERROR: work items
// of "@APLWORK" ("FILL0", "FILL1", ...) until fewer than 40 bytes are free, or one work item
// "FILLER" that leaves an exact number of free bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

inline void fill_main_memory() {
    for (int filler = 0; mcs_free_room() > 24; ++filler) {
        const std::string name = "FILL" + std::to_string(filler);
        const uint32_t size = mcs_free_room() > 4000 ? 2000 : 4;
        if (mcs_create_in_folder("@APLWORK", name.c_str(), size, nullptr) != MCS_OK) break;
    }
    ASSERT_LT(mcs_free_room(), 40u);
}

// Leaves exactly `left` bytes free (a multiple of 4) with the work item "FILLER" of "@APLWORK".
inline void leave_main_memory_free(uint32_t left) {
    const uint32_t free = mcs_free_room();
    ASSERT_GE(free, left + 24);
    const uint32_t size = (free - left - 20) & ~3u;
    ASSERT_EQ(mcs_item_write("@APLWORK", "FILLER", 0xD3, size, nullptr), 0);
    ASSERT_EQ(mcs_free_room(), left);
}

// Main memory filled up for the tests of stores that must fail with Memory ERROR: work items
// of "@APLWORK" ("FILL0", "FILL1", ...) until fewer than 40 bytes are free.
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

// The memory-file tests' fixture: a fresh flash folder (FlashFolderTest) and a fresh main
// memory, alpha slots, settings and heap, without the services of the layers above (the
// memory-file calls pass none of their own).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/heap.h"
#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/memfile/memfile_format.h"
#include "storage/tests/flash_folder_fixture.h"

class MemfileFolderTest : public FlashFolderTest {
  protected:
    void SetUp() override {
        FlashFolderTest::SetUp();
        heap_reset();
        mcs_block_slots_reset();
        mcs_reset();
        mcs_alpha_reset();
        system_state_reset();
    }
    void TearDown() override {
        EXPECT_EQ(mcs_check(nullptr), 0);
        mcs_reset();
        mcs_alpha_reset();
        system_state_reset();
        FlashFolderTest::TearDown();
    }
};

namespace memfile_test {

// Every item of main memory: (folder, item) → (type byte, bytes).
using MemoryContents =
    std::map<std::pair<std::string, std::string>, std::pair<uint8_t, std::vector<uint8_t>>>;

inline MemoryContents contents() {
    MemoryContents out;
    for (int index = MCS_FOLDER_SYSTEM; index >= 1; --index) {
        McsFolderEntry* folder = nullptr;
        if (mcs_folder_by_index(index, &folder) != 0 || folder->key.bytes[0] == 0) continue;
        char name[9];
        memfile_name_from_field(folder->key.bytes, 8, name);
        for (uint32_t i = 0; i < folder->count; ++i) {
            const McsDirEntry entry = mcs_dir_entry_read(mcs_dir_entry_pos(folder, i));
            char item[9];
            memfile_name_from_field(entry.key.bytes, 8, item);
            const uint8_t* data = mcs_at(folder->dir_pos + entry.data_offset);
            out[{name, item}] = {entry.type, std::vector<uint8_t>(data, data + entry.size)};
        }
    }
    return out;
}

}  // namespace memfile_test

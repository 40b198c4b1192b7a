// The memory-file tests' fixture: a fresh flash folder (FlashFolderTest) and a fresh main
// memory, alpha slots, settings and heap, without the services of the layers above (the
// memory-file calls pass none of their own).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/heap.h"
#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/memfile/memfile_format.h"
#include "storage/tests/flash_folder_fixture.h"
#include "storage/tests/item_test_support.h"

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

// A memory with one item of every kind the applications keep (a list, a matrix, a program, a
// string, an item of a folder of the person's own, of an application's folder and of the work
// folder), two alpha variables and a setup byte.
inline void fill_memory() {
    ASSERT_EQ(item_list_create_filled(item_test::real(7), 1, 3, 4), MCS_OK);  // List 3, file 1
    ASSERT_EQ(item_matrix_create('A', 2, 3, 1), MCS_OK);
    const uint8_t program[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '1', '+', '2', 0, 0, 0};
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_PROGRAM, "PROG", sizeof program, program), MCS_OK);
    const char text[] = "HELLO";
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_TEXT, "STR1", sizeof text, text), MCS_OK);
    ASSERT_EQ(mcs_folder_create("MYFOLDER", nullptr), 0);
    ASSERT_EQ(mcs_create_in_folder("MYFOLDER", "NOTES", 8, "ABCDEFGH"), MCS_OK);
    ASSERT_EQ(mcs_folder_find("@RUNMAT", nullptr, nullptr), 0);  // made by the reset
    ASSERT_EQ(mcs_item_write("@RUNMAT", "KEEP", 0xD4, 4, "\1\2\3\4"), 0);
    ASSERT_EQ(mcs_item_write("@APLWORK", "WORK", 0xD3, 4, "\1\2\3\4"), 0);
    mcs_alpha_slot_set(0, item_test::real(42));
    mcs_alpha_slot_set(28, item_test::real(9));
    system_state.list_file = 3;
}

// The record the memory groups hand out for an item of main memory: its names, data and size.
inline MemGroupItem group_item(const char* folder, const char* name) {
    MemGroupItem item{};
    std::snprintf(item.folder, sizeof item.folder, "%s", folder);
    std::snprintf(item.item, sizeof item.item, "%s", name);
    uint32_t size = 0;
    uint32_t data = 0;
    EXPECT_EQ(mcs_data_in_folder(folder, name, size, data), 0) << folder << "/" << name;
    item.size = size;
    item.data_pos = data;
    return item;
}

}  // namespace memfile_test

// The storage-memory area tests' shared parts: byte patterns and name keys, the folders and
// directory entries read straight from the area's image, and the fixture that formats a fresh
// area for each test.

#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "storage/block_slots.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"

// The helpers have names of their own, apart from those of the other test files linked
// with them.
namespace mcs_area_tests {

using Bytes = std::vector<uint8_t>;

inline Bytes pattern(uint32_t size, uint8_t seed) {
    Bytes b(size);
    for (uint32_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

inline std::string key_text(const McsKey& k) {
    return std::string(reinterpret_cast<const char*>(k.bytes),
                       strnlen(reinterpret_cast<const char*>(k.bytes), MCS_KEY_SIZE));
}

inline McsFolderEntry* folder(int index) {
    McsFolderEntry* f = nullptr;
    EXPECT_EQ(mcs_folder_by_index(index, &f), 0);
    return f;
}

// Names of a folder's directory in stored order.
inline std::vector<std::string> dir_names(int index) {
    std::vector<std::string> names;
    const McsFolderEntry* f = folder(index);
    for (uint32_t i = 0; i < f->count; ++i) {
        names.push_back(key_text(mcs_dir_entry_read(mcs_dir_entry_pos(f, i)).key));
    }
    return names;
}

inline Bytes item_bytes(const char* fold, const char* name) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(fold, name, &size, nullptr, nullptr, &data) != 0) return {};
    return Bytes(mcs_at(data), mcs_at(data) + size);
}

inline uint32_t data_pos(const char* fold, const char* name) {
    uint32_t data = 0;
    EXPECT_EQ(mcs_item_find(fold, name, nullptr, nullptr, nullptr, &data), 0) << name;
    return data;
}

inline Bytes area_image() {
    const uint8_t* a = mcs_at(0);
    return Bytes(a, a + MCS_AREA_SIZE);
}

inline void set_item_flags(const char* fold, const char* name, uint8_t flags, uint8_t type) {
    uint32_t pos = 0;
    ASSERT_EQ(mcs_item_find(fold, name, nullptr, &pos, nullptr, nullptr), 0);
    McsDirEntry e = mcs_dir_entry_read(pos);
    e.flags = flags;
    e.type = type;
    mcs_dir_entry_write(pos, e);
}

inline int check() {
    int failed = -1;
    return mcs_check(&failed);
}

class McsAreaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mcs_block_slots_reset();
        ASSERT_EQ(mcs_init(), 0);
    }
    void TearDown() override { mcs_block_slots_reset(); }
};

using McsAreaLayout = McsAreaTest;
using McsAreaItems = McsAreaTest;
using McsAreaErrors = McsAreaTest;
using McsAreaPages = McsAreaTest;
using McsAreaCheck = McsAreaTest;
using McsAreaRefs = McsAreaTest;
using McsAreaProperty = McsAreaTest;
using McsFolders = McsAreaTest;

}  // namespace mcs_area_tests

using namespace mcs_area_tests;

// The memory-file tests' fixture: a fresh flash folder (FlashFolderTest) and a fresh main
// memory, alpha slots, settings and heap, without the services of the layers above (the
// memory-file calls pass none of their own).
#pragma once

#include <gtest/gtest.h>

#include "base/heap.h"
#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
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

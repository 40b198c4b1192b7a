// Block slots: handles of temporary blocks, their sizes within the heap's budget, and the
// main-memory data references that must never be written, resized or freed through them.
#include "storage/block_slots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/heap.h"

namespace {

// Exercises the slot table, the heap budget behind it and the references to main-memory data,
// which share one handle type. Blocks are allocated, resized and freed through their handles, and
// the tests check the slot, the recorded size and the heap total together. The slots and the heap
// are both reset around each test, so the first block allocated gets handle 1.
class BlockSlotsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mcs_block_slots_reset();
        heap_reset();
    }
    void TearDown() override {
        mcs_block_slots_reset();
        heap_reset();
    }
};

TEST_F(BlockSlotsTest, HandlesAreSlotNumbersFromOne) {
    const McsHandle a = mcs_block_alloc(24);
    const McsHandle b = mcs_block_alloc(36);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_EQ(mcs_handle_size(b), 36u);
    EXPECT_EQ(mcs_pointer_where(a), MCS_WHERE_BLOCK);
    mcs_block_free(a);
    EXPECT_EQ(mcs_pointer_where(a), MCS_WHERE_ELSEWHERE);
    EXPECT_EQ(mcs_handle_data(a), nullptr);
    EXPECT_EQ(mcs_block_alloc(12), 1u) << "the first free slot is taken";
}

TEST_F(BlockSlotsTest, AllocationStopsAt256SlotsOrAtTheHeapBudget) {
    // 256 blocks of 12 bytes take just 3072 bytes, so the slots run out and not the heap.
    for (int i = 0; i < MCS_BLOCK_SLOTS; ++i) {
        ASSERT_NE(mcs_block_alloc(12), MCS_HANDLE_NONE) << i;
    }
    EXPECT_EQ(mcs_block_alloc(12), MCS_HANDLE_NONE);
    mcs_block_free_all();
    EXPECT_EQ(mcs_block_count(), 0);
    EXPECT_EQ(heap_total(), 0u);

    // The total must stay below HEAP_LIMIT: the limit itself is refused, one byte less is
    // accepted.
    EXPECT_EQ(mcs_block_alloc(HEAP_LIMIT), MCS_HANDLE_NONE);
    EXPECT_EQ(mcs_block_count(), 0) << "a refused size leaves the slot free";
    EXPECT_NE(mcs_block_alloc(HEAP_LIMIT - 1), MCS_HANDLE_NONE);
    EXPECT_EQ(mcs_block_alloc(2), MCS_HANDLE_NONE);
}

TEST_F(BlockSlotsTest, ResizeKeepsTheHandleAndTheFirstBytes) {
    const McsHandle h = mcs_block_alloc(12);
    std::memset(mcs_handle_data(h), 0x3C, 12);
    // Sizes past 16 bits are recorded whole.
    EXPECT_EQ(mcs_block_resize(0x200000, h), h);
    EXPECT_EQ(mcs_handle_size(h), 0x200000u);
    // Fetched again after the resize, because the block may have moved.
    const uint8_t* data = mcs_handle_data(h);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(data[i], 0x3C);
    }
    EXPECT_EQ(mcs_block_resize(6, h), h);
    EXPECT_EQ(mcs_handle_size(h), 6u);
    // Shrinking gives the bytes back to the budget.
    EXPECT_EQ(heap_total(), 6u);
}

TEST_F(BlockSlotsTest, RefusedResizeFreesTheBlock) {
    struct Case {
        size_t size;
        size_t other;  // bytes held elsewhere in the heap
    };
    // The last case holds 200,000 bytes in a second block, which must survive the refused resize.
    const Case cases[] = {{HEAP_LIMIT, 0}, {HEAP_LIMIT + 100, 0}, {3'000'000, 200'000}};
    for (const Case& c : cases) {
        const McsHandle other = c.other != 0 ? mcs_block_alloc(c.other) : MCS_HANDLE_NONE;
        const McsHandle h = mcs_block_alloc(100);
        ASSERT_NE(h, MCS_HANDLE_NONE);
        // Unlike realloc, a refusal also releases the old block, so the caller must give up the
        // handle and its data.
        EXPECT_EQ(mcs_block_resize(c.size, h), MCS_HANDLE_NONE) << c.size;
        EXPECT_EQ(mcs_pointer_where(h), MCS_WHERE_ELSEWHERE);
        EXPECT_EQ(heap_total(), c.other);
        // In the first two cases this is MCS_HANDLE_NONE, which the free ignores.
        mcs_block_free(other);
    }
}

TEST_F(BlockSlotsTest, FreeLeavesNoneAndMainMemoryDataAlone) {
    std::memset(mcs_main_area() + 100, 0x11, 24);
    const McsHandle main = mcs_main_ref_make(100, 24);
    ASSERT_NE(main, MCS_HANDLE_NONE);
    const McsHandle h = mcs_block_alloc(12);
    mcs_block_free(MCS_HANDLE_NONE);
    mcs_block_free(main);
    // 0x1234 is 4660, beyond the 256 slots, so it names no block.
    mcs_block_free(0x1234);
    EXPECT_EQ(mcs_pointer_where(h), MCS_WHERE_BLOCK);
    EXPECT_EQ(mcs_pointer_where(main), MCS_WHERE_MAIN);
    EXPECT_EQ(mcs_block_resize(48, main), MCS_HANDLE_NONE);
    mcs_block_free_all();
    EXPECT_EQ(mcs_pointer_where(main), MCS_WHERE_MAIN);
    EXPECT_EQ(mcs_handle_size(main), 24u);
    EXPECT_EQ(mcs_handle_data(main), mcs_main_area() + 100);
    // The last of the 24 referenced bytes: 100 + 23.
    EXPECT_EQ(mcs_main_area()[123], 0x11);
}

TEST_F(BlockSlotsTest, PointerWhereTellsMainMemoryBlocksAndNothing) {
    const McsHandle main = mcs_main_ref_make(0, 12);
    // An empty reference may stand at the very end of the area.
    const McsHandle end = mcs_main_ref_make(static_cast<uint32_t>(MCS_MAIN_AREA_SIZE), 0);
    const McsHandle block = mcs_block_alloc(12);
    const McsHandle released = mcs_main_ref_make(12, 12);
    // Released before the table is checked, so its handle must no longer count as main memory.
    mcs_main_ref_release(released);
    struct Case {
        McsHandle handle;
        int where;
    };
    const Case cases[] = {
        {main, MCS_WHERE_MAIN},
        {end, MCS_WHERE_MAIN},  // the area's end is included
        {block, MCS_WHERE_BLOCK},
        {MCS_HANDLE_NONE, MCS_WHERE_ELSEWHERE},
        {block + 1, MCS_WHERE_ELSEWHERE},  // a free slot
        {static_cast<McsHandle>(MCS_BLOCK_SLOTS + 1), MCS_WHERE_ELSEWHERE},
        {released, MCS_WHERE_ELSEWHERE},
        {MCS_HANDLE_MAIN | 0x7FFF, MCS_WHERE_ELSEWHERE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mcs_pointer_where(c.handle), c.where) << std::hex << c.handle;
    }
}

TEST_F(BlockSlotsTest, MainReferencesStayInsideTheArea) {
    // The area ends at 64,048: offset 64,000 with 49 bytes passes it by one, with 48 it just fits.
    EXPECT_EQ(mcs_main_ref_make(64'000, 49), MCS_HANDLE_NONE);
    // The start is checked even when the length is zero.
    EXPECT_EQ(mcs_main_ref_make(64'049, 0), MCS_HANDLE_NONE);
    const McsHandle h = mcs_main_ref_make(64'000, 48);
    ASSERT_NE(h, MCS_HANDLE_NONE);
    EXPECT_NE(h & MCS_HANDLE_MAIN, 0u);
    // 64,001 + 48 is one byte too far, so the move is refused with 1.
    EXPECT_EQ(mcs_main_ref_move(h, 64'001, 48), 1);
    EXPECT_EQ(mcs_main_ref_move(h, 10, 36), 0);
    EXPECT_EQ(mcs_handle_data(h), mcs_main_area() + 10);
    EXPECT_EQ(mcs_handle_size(h), 36u);

    std::vector<McsHandle> refs;
    // Starts at 1 because h already holds one entry of the table.
    for (int i = 1; i < MCS_MAIN_REFS; ++i) {
        refs.push_back(mcs_main_ref_make(0, 0));
        ASSERT_NE(refs.back(), MCS_HANDLE_NONE);
    }
    EXPECT_EQ(mcs_main_ref_make(0, 0), MCS_HANDLE_NONE);
    mcs_main_ref_release(refs[5]);
    // The released entry is used again, so its old handle now names the new reference.
    EXPECT_EQ(mcs_main_ref_make(0, 0), refs[5]);
}

// Every change of the reference table moves the generation on; reads leave it alone, so a
// caller may keep an address it read while the generation stays.
TEST_F(BlockSlotsTest, ReferenceChangesMoveTheGenerationOn) {
    const McsHandle ref = mcs_main_ref_make(100, 20);
    ASSERT_NE(ref, MCS_HANDLE_NONE);
    // The order matters: the changes work on one shared reference, so its release comes last.
    const struct {
        const char* what;
        void (*change)(McsHandle);
    } changes[] = {
        {"made", [](McsHandle) { mcs_main_ref_release(mcs_main_ref_make(300, 4)); }},
        {"moved to a new place", [](McsHandle r) { EXPECT_EQ(mcs_main_ref_move(r, 120, 20), 0); }},
        {"bytes opened below", [](McsHandle) { mcs_main_refs_opened(10, 8); }},
        {"bytes closed below", [](McsHandle) { mcs_main_refs_closed(10, 8); }},
        {"bytes moved", [](McsHandle) { mcs_main_refs_moved(0, 1000, 16); }},
        {"orphaned", [](McsHandle) { mcs_main_refs_orphan_all(); }},
        {"released", [](McsHandle r) { mcs_main_ref_release(r); }},
    };
    for (const auto& c : changes) {
        // Read again for each change, so the earlier ones do not count.
        const uint32_t before = mcs_main_refs_generation();
        (void)mcs_handle_data(ref);
        (void)mcs_pointer_where(ref);
        EXPECT_EQ(mcs_main_refs_generation(), before) << c.what;
        c.change(ref);
        EXPECT_NE(mcs_main_refs_generation(), before) << c.what;
    }
}

TEST_F(BlockSlotsTest, EmptyingTheHeapEmptiesTheSlots) {
    const McsHandle h = mcs_block_alloc(1000);
    // Empties the heap without going through the slots, whose handles must still go dead.
    heap_free_all();
    EXPECT_EQ(mcs_pointer_where(h), MCS_WHERE_ELSEWHERE);
    EXPECT_EQ(mcs_handle_data(h), nullptr);
    EXPECT_EQ(mcs_block_resize(10, h), MCS_HANDLE_NONE);
    mcs_block_free(h);  // must not reach the freed block
    EXPECT_EQ(mcs_block_count(), 0);
    // The slot is reused, so the stale handle becomes valid again and names the new block.
    EXPECT_EQ(mcs_block_alloc(10), h);
    EXPECT_EQ(heap_total(), 10u);
}

}  // namespace

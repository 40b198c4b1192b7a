// The calculator heap: the 3 MiB budget, the slot limit, resizing within the budget, and
// emptying.
#include "base/heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class HeapTest : public ::testing::Test {
  protected:
    void SetUp() override { heap_reset(); }
    void TearDown() override { heap_reset(); }
};

TEST_F(HeapTest, BudgetIsThreeMebibytes) {
    EXPECT_EQ(heap_alloc(3'145'728), nullptr);
    void* big = heap_alloc(3'145'727);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(heap_alloc(2), nullptr);
    void* last = heap_alloc(1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(heap_total(), HEAP_LIMIT);
    EXPECT_EQ(heap_alloc(0) != nullptr, true) << "an empty block fits a full budget";
    heap_free(big);
    EXPECT_EQ(heap_total(), 1u);
    EXPECT_NE(heap_alloc(3'145'727), nullptr);
}

TEST_F(HeapTest, BlocksAreUsableAndDistinct) {
    auto* a = static_cast<unsigned char*>(heap_alloc(100));
    auto* b = static_cast<unsigned char*>(heap_alloc(0));
    auto* c = static_cast<unsigned char*>(heap_alloc(0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(b, c);
    std::memset(a, 0x5A, 100);
    EXPECT_EQ(heap_block_count(), 3u);
    EXPECT_EQ(heap_total(), 100u);
    heap_free(b);
    heap_free(c);
    EXPECT_EQ(heap_block_count(), 1u);
}

TEST_F(HeapTest, FreeOfForeignOrFreedBlocksChangesNothing) {
    void* a = heap_alloc(64);
    int local = 0;
    const uint64_t strays = heap_stray_free_count();
    heap_free(&local);
    heap_free(nullptr);
    EXPECT_EQ(heap_total(), 64u);
    EXPECT_EQ(heap_block_count(), 1u);
    heap_free(a);
    heap_free(a);
    EXPECT_EQ(heap_total(), 0u);
    EXPECT_EQ(heap_block_count(), 0u);
    EXPECT_EQ(heap_stray_free_count(), strays + 2) << "the local and the second free of a";
}

TEST_F(HeapTest, ReallocKeepsContentsAndMovesTheTotal) {
    auto* a = static_cast<unsigned char*>(heap_alloc(16));
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 16; ++i) {
        a[i] = static_cast<unsigned char>(i + 1);
    }
    auto* grown = static_cast<unsigned char*>(heap_realloc(a, 100'000));
    ASSERT_NE(grown, nullptr);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(grown[i], i + 1);
    }
    EXPECT_EQ(heap_total(), 100'000u);
    auto* shrunk = static_cast<unsigned char*>(heap_realloc(grown, 4));
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(shrunk[3], 4);
    EXPECT_EQ(heap_total(), 4u);
    EXPECT_NE(heap_realloc(shrunk, 0), nullptr);
    EXPECT_EQ(heap_total(), 0u);
    EXPECT_EQ(heap_block_count(), 1u);
}

TEST_F(HeapTest, ReallocPastTheBudgetChangesNothing) {
    void* other = heap_alloc(3'000'000);
    auto* a = static_cast<unsigned char*>(heap_alloc(100));
    ASSERT_NE(other, nullptr);
    ASSERT_NE(a, nullptr);
    a[99] = 0x77;
    EXPECT_EQ(heap_realloc(a, 145'729), nullptr);
    EXPECT_EQ(heap_total(), 3'000'100u);
    EXPECT_EQ(a[99], 0x77);
    // Exactly up to the budget is allowed; the block's own old size does not count twice.
    EXPECT_NE(heap_realloc(a, 145'728), nullptr);
    EXPECT_EQ(heap_total(), HEAP_LIMIT);
}

TEST_F(HeapTest, ReallocOfABlockNotInTheHeapIsRefused) {
    int local = 0;
    EXPECT_EQ(heap_realloc(&local, 8), nullptr);
    EXPECT_EQ(heap_realloc(nullptr, 8), nullptr);
    void* a = heap_alloc(8);
    heap_free(a);
    EXPECT_EQ(heap_realloc(a, 8), nullptr);
    EXPECT_EQ(heap_block_count(), 0u);
}

TEST_F(HeapTest, SlotTableHoldsAtMost0x40000Blocks) {
    std::vector<void*> blocks;
    blocks.reserve(HEAP_SLOTS);
    for (size_t i = 0; i < HEAP_SLOTS; ++i) {
        void* b = heap_alloc(1);
        ASSERT_NE(b, nullptr) << i;
        blocks.push_back(b);
    }
    EXPECT_EQ(heap_alloc(1), nullptr);
    EXPECT_EQ(heap_alloc(0), nullptr);
    EXPECT_EQ(heap_total(), HEAP_SLOTS);
    heap_free(blocks[12345]);
    EXPECT_NE(heap_alloc(1), nullptr);
    EXPECT_EQ(heap_alloc(1), nullptr);
    // Emptied, the heap has every slot again.
    heap_free_all();
    for (size_t i = 0; i < HEAP_SLOTS; ++i) ASSERT_NE(heap_alloc(1), nullptr) << i;
    EXPECT_EQ(heap_alloc(1), nullptr);
}

// Slots freed one by one and slots never taken are handed out together, each to one block at a
// time, before and after the heap is emptied: the table still holds exactly 0x40000 blocks, and
// every block keeps its own size in the total.
TEST_F(HeapTest, FreedSlotsAreTakenAgainOnceEach) {
    struct Live {
        void* block;
        size_t size;
    };
    for (int round = 0; round < 2; ++round) {
        std::vector<Live> live;
        for (size_t i = 0; i < 1000; ++i) live.push_back({heap_alloc(i % 7), i % 7});
        // Every third freed: those slots lie on top of the ones never taken.
        std::vector<Live> kept;
        for (size_t i = 0; i < live.size(); ++i) {
            if (i % 3 == 0) {
                heap_free(live[i].block);
            } else {
                kept.push_back(live[i]);
            }
        }
        size_t taken = 0;
        for (size_t size = 1;; size = size % 5 + 1) {
            void* b = heap_alloc(size);
            if (b == nullptr) break;
            kept.push_back({b, size});
            ++taken;
        }
        EXPECT_EQ(heap_block_count(), HEAP_SLOTS) << "round " << round;
        EXPECT_EQ(taken, HEAP_SLOTS - 666) << "round " << round;
        size_t total = 0;
        for (const Live& l : kept) total += l.size;
        EXPECT_EQ(heap_total(), total) << "round " << round;
        // Half freed one by one, each taking its own size from the total; the rest emptied at
        // once with some slots freed (the next round starts from there).
        for (size_t i = 0; i < kept.size(); i += 2) {
            heap_free(kept[i].block);
            total -= kept[i].size;
        }
        EXPECT_EQ(heap_total(), total) << "round " << round;
        heap_free_all();
        EXPECT_EQ(heap_total(), 0u);
        EXPECT_EQ(heap_block_count(), 0u);
    }
}

TEST_F(HeapTest, FreeAllEmptiesEverySlotAndRaisesTheGeneration) {
    const uint32_t generation = heap_generation();
    void* a = heap_alloc(1000);
    EXPECT_NE(heap_alloc(2000), nullptr);
    heap_free_all();
    EXPECT_EQ(heap_total(), 0u);
    EXPECT_EQ(heap_block_count(), 0u);
    EXPECT_NE(heap_generation(), generation);
    // The freed block is no longer the heap's.
    EXPECT_EQ(heap_realloc(a, 10), nullptr);
    EXPECT_NE(heap_alloc(3'145'727), nullptr);
}

// A block given back with the generation it was taken in is left alone once the heap has been
// emptied since (its holder outlived an application start), even where a new block took its
// address; a block of the current generation is freed.
TEST_F(HeapTest, ABlockOfAnEmptiedHeapIsLeftAlone) {
    const uint32_t before = heap_generation();
    void* old_block = heap_alloc(48);
    ASSERT_NE(old_block, nullptr);
    heap_free_all();
    void* block = heap_alloc(48);
    ASSERT_NE(block, nullptr);
    heap_free_taken_in(old_block, before);
    EXPECT_EQ(heap_block_count(), 1u);
    heap_free_taken_in(block, heap_generation());
    EXPECT_EQ(heap_block_count(), 0u);
}

int far_from_the_stack = 0;  // a static: nowhere near any thread's stack

TEST_F(HeapTest, ContainsPointerCoversLiveBlocksToOnePastTheirEnd) {
    auto* a = static_cast<unsigned char*>(heap_alloc(100));
    auto* empty = static_cast<unsigned char*>(heap_alloc(0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(heap_contains_pointer(a), 1);
    EXPECT_EQ(heap_contains_pointer(a + 57), 1);
    EXPECT_EQ(heap_contains_pointer(a + 100), 1) << "one past the end counts";
    EXPECT_EQ(heap_contains_pointer(empty), 1);
    EXPECT_EQ(heap_contains_pointer(&far_from_the_stack), 0);
    EXPECT_EQ(heap_contains_pointer(nullptr), 0);
    heap_free(a);
    EXPECT_EQ(heap_contains_pointer(a + 57), 0);
    heap_free_all();
    EXPECT_EQ(heap_contains_pointer(empty), 0);
}

TEST_F(HeapTest, ContainsPointerAcceptsAddressesNearTheCallersStack) {
    int local = 0;
    EXPECT_EQ(heap_contains_pointer(&local), 1);
}

}  // namespace

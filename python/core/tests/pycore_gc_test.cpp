// The heap layout, allocation, freeing, resizing and the collector.
#include <cstring>
#include <random>
#include <vector>

#include "pycore_driver.h"

namespace {

using pytest::Interp;

class Heap : public Interp {
  protected:
    // A collection from the given roots only (no machine stack), so that tests can tell what
    // a collection frees.
    static void collect_from(const std::vector<PyVmObj>& roots) {
        ++pyvm_state->gc_lock_depth;
        pyvm_state->gc_mark_depth = 0;
        pyvm_state->gc_overflow = 0;
        pyvm_gc_collect_root(roots.data(), static_cast<uint32_t>(roots.size()));
        pyvm_gc_mark_overflow();
        pyvm_gc_sweep();
        --pyvm_state->gc_lock_depth;
    }
    static bool alive(const void* p) {
        return pyvm_gc_block_state(pyvm_gc_block_of(p)) == PYVM_BLOCK_HEAD;
    }
    static uint32_t blocks_of(const void* p) {
        uint32_t b = pyvm_gc_block_of(p), n = 1;
        while (pyvm_gc_block_state(b + n) == PYVM_BLOCK_TAIL) ++n;
        return n;
    }
};

// A weak word keeps nothing alive: the sweep that frees its allocation clears it, and so does a
// free; a word whose allocation survives stays.
TEST_F(Heap, WeakWordsAreClearedWithTheirAllocation) {
    PyVmObj* weak = pyvm_gc_weak_words();
    void* a = pyvm_gc_alloc(40);
    void* b = pyvm_gc_alloc(16);
    void* c = pyvm_gc_alloc(100);
    weak[0] = pyvm_heap_word(a);
    weak[1] = pyvm_heap_word(b);
    weak[2] = pyvm_heap_word(c);
    collect_from({pyvm_heap_word(b)});
    EXPECT_FALSE(alive(a));
    EXPECT_EQ(weak[0], PYVM_NULL);
    EXPECT_EQ(weak[1], pyvm_heap_word(b));
    EXPECT_EQ(weak[2], PYVM_NULL);
    pyvm_gc_free(b);
    EXPECT_EQ(weak[1], PYVM_NULL);
}

// An allocation from the free blocks alone answers null where a normal one would collect.
TEST_F(Heap, AllocationFromFreeBlocksDoesNotCollect) {
    for (int i = 0; i < 60; ++i) (void)pyvm_gc_alloc(16 * 1024);  // garbage: no word keeps it
    uint32_t used = pyvm_gc_used_blocks();
    EXPECT_EQ(pyvm_gc_alloc_if_free(200 * 1024), nullptr);
    EXPECT_EQ(pyvm_gc_used_blocks(), used);  // nothing collected
    EXPECT_NE(pyvm_gc_alloc(200 * 1024), nullptr);
    EXPECT_NE(pyvm_gc_alloc_if_free(16), nullptr);
}

TEST_F(Heap, LayoutOfOneMebibyte) {
    EXPECT_EQ(pyvm_state->gc_table_bytes, 16131u);
    EXPECT_EQ(pyvm_gc_block_count(), 64524u);
    EXPECT_EQ(pyvm_state->gc_pool_start - pyvm_state->gc_table, 16131 + 61);
    EXPECT_EQ(pyvm_state->gc_pool_end - pyvm_state->gc_table, 1024 * 1024);
    EXPECT_EQ(pyvm_state->gc_threshold, 0xFFFFFFFFu);
    EXPECT_EQ(pyvm_state->gc_auto, 1);
}

TEST_F(Heap, BlocksTakenBySize) {
    struct Case {
        uint32_t bytes, blocks;
    };
    for (Case c :
         {Case{1, 1}, Case{16, 1}, Case{17, 2}, Case{32, 2}, Case{33, 3}, Case{1000, 63}}) {
        void* p = pyvm_gc_alloc(c.bytes);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        EXPECT_EQ(blocks_of(p), c.blocks) << c.bytes << " bytes";
    }
    EXPECT_EQ(pyvm_gc_alloc(0), nullptr);
}

TEST_F(Heap, EveryAllocationPollsTheBreakRequest) {
    break_check_enabled = 1;
    for (uint32_t n : {0u, 16u}) {
        // Each interrupt takes the request, so each allocation gets one of its own.
        break_requested = 1;
        EXPECT_EQ(raises([&] { (void)pyvm_gc_alloc(n); }), "KeyboardInterrupt: ") << n;
        EXPECT_EQ(break_requested.load(), 0) << n;
    }
    break_requested = 0;
    break_check_enabled = 0;
    EXPECT_NE(pyvm_gc_alloc(16), nullptr);
}

TEST_F(Heap, NewBlocksAreZeroedAndFreedBlocksReused) {
    auto* p = static_cast<uint8_t*>(pyvm_gc_alloc(64));
    std::memset(p, 0xAB, 64);
    pyvm_gc_free(p);
    auto* q = static_cast<uint8_t*>(pyvm_gc_alloc(64));
    EXPECT_EQ(q, p);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(q[i], 0);
}

TEST_F(Heap, FreeingAnythingButAHeadRaisesAssertionError) {
    auto* p = static_cast<uint8_t*>(pyvm_gc_alloc(64));
    EXPECT_EQ(raises([&] { pyvm_gc_free(p + 16); }), "AssertionError: ");
    EXPECT_EQ(raises([&] { pyvm_gc_free(p + 4); }), "AssertionError: ");
    EXPECT_EQ(raises([&] { (void)pyvm_gc_realloc(p + 16, 8, true); }), "AssertionError: ");
    EXPECT_EQ(raises([&] { pyvm_gc_free(nullptr); }), "");
}

TEST_F(Heap, ResizeInPlaceKeepsContentsAndZeroesOnlyTheAddedBlocks) {
    auto* p = static_cast<uint8_t*>(pyvm_gc_alloc(32));
    std::memset(p, 0x5A, 32);
    // Make the block after the run dirty and free, so zeroing shows.
    auto* after = static_cast<uint8_t*>(pyvm_gc_alloc(16));
    ASSERT_EQ(after, p + 32);
    std::memset(after, 0xFF, 16);
    pyvm_gc_free(after);
    auto* grown = static_cast<uint8_t*>(pyvm_gc_realloc(p, 48, false));
    ASSERT_EQ(grown, p);
    EXPECT_EQ(blocks_of(p), 3u);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(p[i], 0x5A);
    for (int i = 32; i < 48; ++i) ASSERT_EQ(p[i], 0);
    // The same number of blocks: the same pointer, nothing changed.
    EXPECT_EQ(pyvm_gc_realloc(p, 40, false), p);
    EXPECT_EQ(blocks_of(p), 3u);
    // Shrinking frees the tail blocks.
    EXPECT_EQ(pyvm_gc_realloc(p, 10, false), p);
    EXPECT_EQ(blocks_of(p), 1u);
    EXPECT_EQ(pyvm_gc_block_state(pyvm_gc_block_of(p) + 1), PYVM_BLOCK_FREE);
    // n = 0 frees.
    EXPECT_EQ(pyvm_gc_realloc(p, 0, true), nullptr);
    EXPECT_EQ(pyvm_gc_block_state(pyvm_gc_block_of(p)), PYVM_BLOCK_FREE);
}

TEST_F(Heap, ResizeThatCannotGrowInPlaceMovesOnlyWhenAllowed) {
    auto* p = static_cast<uint8_t*>(pyvm_gc_alloc(16));
    auto* wall = pyvm_gc_alloc(16);
    ASSERT_EQ(static_cast<uint8_t*>(wall), p + 16);
    p[0] = 7;
    EXPECT_EQ(pyvm_gc_realloc(p, 64, false), nullptr);
    EXPECT_TRUE(alive(p));
    auto* moved = static_cast<uint8_t*>(pyvm_gc_realloc(p, 64, true));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, p);
    EXPECT_EQ(moved[0], 7);
    EXPECT_EQ(pyvm_gc_block_state(pyvm_gc_block_of(p)), PYVM_BLOCK_FREE);
}

TEST_F(Heap, OnlyAWordOfTheFirstBlockKeepsAnAllocationAlive) {
    void* a = pyvm_gc_alloc(64);
    void* b = pyvm_gc_alloc(64);
    void* c = pyvm_gc_alloc(64);
    collect_from({pyvm_heap_word(a), pyvm_heap_word(b) + 16, pyvm_heap_word(c) + 4});
    EXPECT_TRUE(alive(a));
    EXPECT_FALSE(alive(b));
    EXPECT_FALSE(alive(c));
}

TEST_F(Heap, DeepChainsSurviveThroughTheOverflowRescan) {
    for (uint32_t depth : {65u, 66u, 500u}) {
        std::vector<PyVmObj*> chain;
        for (uint32_t i = 0; i < depth; ++i)
            chain.push_back(static_cast<PyVmObj*>(pyvm_gc_alloc(16)));
        for (uint32_t i = 0; i + 1 < depth; ++i) chain[i][1] = pyvm_heap_word(chain[i + 1]);
        collect_from({pyvm_heap_word(chain[0])});
        for (uint32_t i = 0; i < depth; ++i)
            ASSERT_TRUE(alive(chain[i])) << depth << " deep, link " << i;
        collect_from({});
        for (uint32_t i = 0; i < depth; ++i) ASSERT_FALSE(alive(chain[i]));
    }
}

TEST_F(Heap, AllocationBeyondTheHeapRaisesMemoryErrorAndTheHeapStaysUsable) {
    EXPECT_EQ(raises([] { pyvm_alloc(2 * 1024 * 1024); }),
              "MemoryError: memory allocation failed, allocating 2097152 bytes");
    // While the heap is locked even the exception cannot be allocated: the emergency instance
    // of the state is raised, without its message.
    ++pyvm_state->gc_lock_depth;
    PyVmObj raised = pyvm_nlr_run([] { pyvm_alloc(16); });
    --pyvm_state->gc_lock_depth;
    EXPECT_EQ(raised, pyvm_word_of(&pyvm_state->roots.emergency));
    EXPECT_EQ(pytest::exc_text(raised), "MemoryError: ");
    EXPECT_EQ(
        eval([] { return pyvm_binary_op(PYVM_BINARY_ADD, pytest::str("a"), pytest::str("b")); }),
        "'ab'");
}

TEST_F(Heap, GarbageIsCollectedWhenTheHeapRunsOut) {
    // Five times the heap in 1000-byte pieces that nothing keeps.
    for (int i = 0; i < 5 * 1100; ++i) ASSERT_NE(pyvm_gc_alloc(1000), nullptr) << i;
}

// Random object graphs: every object reachable from the roots survives any number of
// collections triggered by allocation, with its contents intact.
TEST_F(Heap, CollectionsDuringAllocationKeepEveryReachableObject) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 10; ++round) {
        struct Node {
            PyVmObj word;
            uint32_t words;
        };
        std::vector<Node> nodes;
        uint32_t count = 50 + rng() % 300;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t words = 2 + rng() % 20;
            auto* p = static_cast<PyVmObj*>(pyvm_alloc(words * 4));
            p[0] = 0xA5000000u | i;  // a tag that is not a heap word
            nodes.push_back({pyvm_heap_word(p), words});
        }
        for (uint32_t i = 0; i < count; ++i) {
            auto* p = pyvm_ptr<PyVmObj>(nodes[i].word);
            for (uint32_t k = 1; k < nodes[i].words; ++k) {
                p[k] = rng() % 3 == 0 ? nodes[rng() % count].word : PYVM_NULL;
            }
        }
        // Roots in the state's spare root words; what they reach, by a walk of our own.
        PyVmRoots& roots = pyvm_state->roots;
        for (PyVmObj& r : roots.spare) r = nodes[rng() % count].word;
        std::vector<bool> reached(count, false);
        std::vector<uint32_t> todo;
        auto index_of = [&](PyVmObj w) { return pyvm_ptr<PyVmObj>(w)[0] & 0xFFFFFF; };
        for (PyVmObj r : roots.spare) todo.push_back(index_of(r));
        while (!todo.empty()) {
            uint32_t i = todo.back();
            todo.pop_back();
            if (reached[i]) continue;
            reached[i] = true;
            auto* p = pyvm_ptr<PyVmObj>(nodes[i].word);
            for (uint32_t k = 1; k < nodes[i].words; ++k) {
                if (p[k] != PYVM_NULL) todo.push_back(index_of(p[k]));
            }
        }
        // Allocate until at least two collections have run.
        pyvm_state->gc_threshold = 500;
        for (int i = 0; i < 4000; ++i) (void)pyvm_alloc(16 + rng() % 200);
        pyvm_state->gc_threshold = 0xFFFFFFFF;
        for (uint32_t i = 0; i < count; ++i) {
            if (!reached[i]) continue;
            auto* p = pyvm_ptr<PyVmObj>(nodes[i].word);
            ASSERT_EQ(pyvm_gc_block_state(pyvm_gc_block_of(p)), PYVM_BLOCK_HEAD)
                << round << "/" << i;
            ASSERT_EQ(p[0], 0xA5000000u | i);
        }
        for (PyVmObj& r : roots.spare) r = PYVM_NULL;
    }
}

// Every allocation takes the first run of free blocks at or after the last-free index, also
// while short runs are searched from where the last search of their length ended: random
// allocations of 1 to 9 blocks, frees, shrinks and sweeps over a heap with lone free blocks low
// down, each placement checked against a scan of the allocation table.
TEST_F(Heap, EveryAllocationTakesTheFirstFreeRunFromTheLastFreeIndex) {
    std::mt19937 rng(2026);
    const uint32_t blocks = pyvm_state->gc_table_bytes * 4;
    auto first_fit = [&](uint32_t n) -> int64_t {
        uint32_t run = 0;
        for (uint32_t b = pyvm_state->gc_last_free * 4; b < blocks; ++b) {
            run = pyvm_gc_block_state(b) == PYVM_BLOCK_FREE ? run + 1 : 0;
            if (run == n) return b - n + 1;
        }
        return -1;
    };
    std::vector<void*> live;
    for (int step = 0; step < 20000; ++step) {
        uint32_t what = rng() % 100;
        if (what < 60 || live.empty()) {
            uint32_t n = rng() % 4 == 0 ? 1 + rng() % 9 : 1 + rng() % 3;
            int64_t expected = first_fit(n);
            ASSERT_GE(expected, 0) << step;
            void* p = pyvm_gc_alloc_if_free(n * PYVM_BLOCK);
            ASSERT_NE(p, nullptr) << step;
            ASSERT_EQ(pyvm_gc_block_of(p), expected) << step << ": " << n << " blocks";
            live.push_back(p);
        } else {
            size_t k = rng() % live.size();
            if (what < 90) {
                pyvm_gc_free(live[k]);
                live[k] = live.back();
                live.pop_back();
            } else if (what < 97) {
                // A shrink to one block: where it frees the rest, a longer run may start.
                ASSERT_EQ(pyvm_gc_realloc(live[k], PYVM_BLOCK, false), live[k]);
            } else {
                // A sweep keeps the even half.
                std::vector<PyVmObj> roots;
                std::vector<void*> kept;
                for (size_t j = 0; j < live.size(); j += 2) {
                    roots.push_back(pyvm_heap_word(live[j]));
                    kept.push_back(live[j]);
                }
                collect_from(roots);
                live = kept;
            }
        }
    }
}

}  // namespace

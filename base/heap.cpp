// The calculator heap: a table of 0x40000 slots with a running total held under 3 MiB. Free
// slots are kept on a stack and live blocks in an address-ordered index, so taking, freeing and
// finding a block never scans the table. The blocks themselves come from the system allocator.
//
// The stack of free slots is held in two parts: the slots freed since the heap was last emptied
// (on top, last freed first) and, below them, the slots not taken since then, which are always
// fresh..HEAP_SLOTS-1 with fresh on top and need no room. Emptying the heap then costs nothing
// per slot: it runs at every application start.
#include "base/heap.h"

#include <cstdlib>
#include <map>
#include <vector>

namespace {

struct HeapSlot {
    size_t size;
    void* block;  // null when the slot is free
};

struct Heap {
    std::vector<HeapSlot> slots;
    std::vector<uint32_t> freed;            // slots freed since the heap was emptied, top last
    uint32_t fresh = 0;                     // the first slot not taken since then
    std::map<const void*, uint32_t> index;  // live block -> its slot, by address
    size_t total = 0;
    uint32_t generation = 0;

    Heap() : slots(HEAP_SLOTS, HeapSlot{0, nullptr}) { refill_free_slots(); }

    ~Heap() { release_all(); }

    // Every slot free, slot 0 on top.
    void refill_free_slots() {
        freed.clear();
        fresh = 0;
    }

    bool no_free_slot() const { return freed.empty() && fresh == HEAP_SLOTS; }

    uint32_t take_free_slot() {
        if (freed.empty()) return fresh++;
        const uint32_t slot = freed.back();
        freed.pop_back();
        return slot;
    }

    void release_all() {
        for (const auto& [block, slot] : index) {
            std::free(const_cast<void*>(block));
            slots[slot] = HeapSlot{0, nullptr};
        }
        index.clear();
        total = 0;
    }
};

Heap& heap() {
    static Heap h;
    return h;
}

// The system allocator may answer null for 0 bytes or free on a resize to 0; an empty block
// still takes one byte so that it stays distinct and live.
size_t host_size(size_t size) {
    return size == 0 ? 1 : size;
}

}  // namespace

void* heap_alloc(size_t size) {
    Heap& h = heap();
    if (size >= HEAP_LIMIT || size > HEAP_LIMIT - h.total || h.no_free_slot()) {
        return nullptr;
    }
    void* block = std::malloc(host_size(size));
    if (block == nullptr) {
        return nullptr;
    }
    const uint32_t slot = h.take_free_slot();
    h.slots[slot] = HeapSlot{size, block};
    h.index.emplace(block, slot);
    h.total += size;
    return block;
}

void* heap_realloc(void* block, size_t size) {
    Heap& h = heap();
    const auto it = h.index.find(block);
    if (it == h.index.end()) {
        return nullptr;
    }
    const uint32_t slot = it->second;
    const size_t old_size = h.slots[slot].size;
    const size_t others = h.total - old_size;
    if (size > HEAP_LIMIT - others) {
        return nullptr;
    }
    void* moved = std::realloc(block, host_size(size));
    if (moved == nullptr) {
        return nullptr;
    }
    h.index.erase(it);
    h.index.emplace(moved, slot);
    h.slots[slot] = HeapSlot{size, moved};
    h.total = others + size;
    return moved;
}

void heap_free(void* block) {
    Heap& h = heap();
    const auto it = h.index.find(block);
    if (block == nullptr || it == h.index.end()) {
        return;
    }
    const uint32_t slot = it->second;
    h.index.erase(it);
    h.total -= h.slots[slot].size;
    h.slots[slot] = HeapSlot{0, nullptr};
    std::free(block);
    h.freed.push_back(slot);
}

void heap_free_all() {
    Heap& h = heap();
    h.release_all();
    h.refill_free_slots();
    ++h.generation;
}

int heap_contains_pointer(const void* address) {
    const auto a = reinterpret_cast<uintptr_t>(address);
    const auto stack = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    const uintptr_t below = stack > HEAP_LIMIT ? stack - HEAP_LIMIT : 0;
    if (a >= below && (a <= stack || a - stack <= HEAP_LIMIT)) return 1;
    const Heap& h = heap();
    // Blocks do not overlap, so only the last one starting at or before the address can hold
    // it.
    auto it = h.index.upper_bound(address);
    if (it == h.index.begin()) return 0;
    --it;
    const auto block = reinterpret_cast<uintptr_t>(it->first);
    return a - block <= h.slots[it->second].size ? 1 : 0;
}

size_t heap_total() {
    return heap().total;
}

size_t heap_block_count() {
    return heap().index.size();
}

uint32_t heap_generation() {
    return heap().generation;
}

void heap_reset() {
    heap_free_all();
}

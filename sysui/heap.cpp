// The calculator heap: a table of 0x40000 slots with a running total held under 3 MiB. Free
// slots are kept on a stack and live blocks in an address index, so taking and freeing a block
// never scans the table. The blocks themselves come from the system allocator.
#include "sysui/heap.h"

#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

struct HeapSlot {
    size_t size;
    void* block;  // null when the slot is free
};

struct Heap {
    std::vector<HeapSlot> slots;
    std::vector<uint32_t> free_slots;                 // indices of free slots
    std::unordered_map<const void*, uint32_t> index;  // live block -> its slot
    size_t total = 0;
    uint32_t generation = 0;

    Heap() : slots(HEAP_SLOTS, HeapSlot{0, nullptr}) { refill_free_slots(); }

    ~Heap() { release_all(); }

    void refill_free_slots() {
        free_slots.clear();
        free_slots.reserve(HEAP_SLOTS);
        for (size_t i = HEAP_SLOTS; i > 0; --i) {
            free_slots.push_back(static_cast<uint32_t>(i - 1));
        }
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
    if (size >= HEAP_LIMIT || size > HEAP_LIMIT - h.total || h.free_slots.empty()) {
        return nullptr;
    }
    void* block = std::malloc(host_size(size));
    if (block == nullptr) {
        return nullptr;
    }
    const uint32_t slot = h.free_slots.back();
    h.free_slots.pop_back();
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
    h.free_slots.push_back(slot);
}

void heap_free_all() {
    Heap& h = heap();
    h.release_all();
    h.refill_free_slots();
    ++h.generation;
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

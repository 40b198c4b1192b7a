// The calculator heap: a table of up to 0x40000 slots with a running total held under 3 MiB.
// Freed slots are kept on a stack and live blocks in an address-ordered index, so taking,
// freeing and finding a block never scans the table. The blocks themselves come from the system
// allocator.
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
    // The slots taken since the heap was last emptied; every slot above them is free. The
    // table grows as slots are first taken instead of being laid out whole: its 4 MiB, filled
    // at every program start and scanned by the leak checker at every exit, cost more than a
    // small test itself in the sanitizer build.
    std::vector<HeapSlot> slots;
    std::vector<uint32_t> free_slots;       // taken slots freed since, the next one on top
    std::map<const void*, uint32_t> index;  // live block -> its slot, by address
    size_t total = 0;
    uint32_t generation = 0;
    uint64_t stray_frees = 0;  // survives release_all: it counts across generations

    ~Heap() { release_all(); }

    bool slot_left() const { return !free_slots.empty() || slots.size() < HEAP_SLOTS; }
    // The slot a new block takes (one must be left): the one freed last, else the lowest never
    // taken, the order of a stack that starts with every slot, slot 0 on top.
    uint32_t take_slot() {
        if (!free_slots.empty()) {
            const uint32_t slot = free_slots.back();
            free_slots.pop_back();
            return slot;
        }
        slots.push_back(HeapSlot{0, nullptr});
        return static_cast<uint32_t>(slots.size() - 1);
    }

    // Every block freed and every slot free again.
    void release_all() {
        for (const auto& [block, slot] : index) std::free(const_cast<void*>(block));
        index.clear();
        slots.clear();
        free_slots.clear();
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
    if (size >= HEAP_LIMIT || size > HEAP_LIMIT - h.total || !h.slot_left()) {
        return nullptr;
    }
    void* block = std::malloc(host_size(size));
    if (block == nullptr) {
        return nullptr;
    }
    const uint32_t slot = h.take_slot();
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
    if (block == nullptr) return;
    Heap& h = heap();
    const auto it = h.index.find(block);
    if (it == h.index.end()) {
        ++h.stray_frees;
        return;
    }
    const uint32_t slot = it->second;
    h.index.erase(it);
    h.total -= h.slots[slot].size;
    h.slots[slot] = HeapSlot{0, nullptr};
    std::free(block);
    h.free_slots.push_back(slot);
}

void heap_free_taken_in(void* block, uint32_t generation) {
    if (generation == heap().generation) heap_free(block);
}

void heap_free_all() {
    Heap& h = heap();
    h.release_all();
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

uint64_t heap_stray_free_count() {
    return heap().stray_frees;
}

void heap_reset() {
    heap_free_all();
}

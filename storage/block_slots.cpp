// Block slots and main-memory data references: the handles behind list and matrix values.
// Owns the 256 slots of temporary blocks (the blocks themselves are the calculator heap's) and
// the table of references into the main-memory area; it does not own the area or its items
// (storage/mcs_area.h), but carries the references along when the area's bytes move.
#include "storage/block_slots.h"

#include <array>
#include <cstring>

#include "base/heap.h"
#include "storage/mcs_area.h"

namespace {

struct BlockSlot {
    uint8_t* block;       // null when the slot is free
    size_t size;          // recorded size; blocks may reach HEAP_LIMIT - 1, past 16 bits
    uint32_t generation;  // heap generation the block was taken in
};

struct MainRef {
    bool live;
    bool orphaned;  // its bytes were removed; the slot stays taken until released
    uint32_t offset;
    size_t size;
};

std::array<BlockSlot, MCS_BLOCK_SLOTS> slots{};
std::array<MainRef, MCS_MAIN_REFS> main_refs{};
// Counts the changes of the reference table (see mcs_main_refs_generation).
uint32_t refs_generation = 0;

static_assert(MCS_MAIN_AREA_SIZE == MCS_AREA_SIZE);

// The slot of a block handle, or null. A slot whose block predates the last heap_free_all
// holds a freed address: it is cleared here, so no handle ever reaches freed memory.
BlockSlot* live_slot(McsHandle handle) {
    if (handle == MCS_HANDLE_NONE || (handle & MCS_HANDLE_MAIN) != 0 ||
        handle > static_cast<McsHandle>(MCS_BLOCK_SLOTS)) {
        return nullptr;
    }
    BlockSlot& s = slots[handle - 1];
    if (s.block != nullptr && s.generation != heap_generation()) {
        s = BlockSlot{nullptr, 0, 0};
    }
    return s.block != nullptr ? &s : nullptr;
}

// The reference slot of a handle while it is held (orphaned or not), or null.
MainRef* held_ref(McsHandle handle) {
    if ((handle & MCS_HANDLE_MAIN) == 0) {
        return nullptr;
    }
    const McsHandle index = handle & ~MCS_HANDLE_MAIN;
    if (index >= static_cast<McsHandle>(MCS_MAIN_REFS) || !main_refs[index].live) {
        return nullptr;
    }
    return &main_refs[index];
}

// A held reference that still names bytes, or null.
MainRef* live_ref(McsHandle handle) {
    MainRef* r = held_ref(handle);
    return r != nullptr && !r->orphaned ? r : nullptr;
}

bool fits_area(uint32_t offset, size_t size) {
    return offset <= MCS_MAIN_AREA_SIZE && size <= MCS_MAIN_AREA_SIZE - offset;
}

void release_slot(BlockSlot& s) {
    heap_free(s.block);
    s = BlockSlot{nullptr, 0, 0};
}

}  // namespace

McsHandle mcs_block_alloc(size_t size) {
    for (int i = 0; i < MCS_BLOCK_SLOTS; ++i) {
        const McsHandle handle = static_cast<McsHandle>(i + 1);
        if (live_slot(handle) != nullptr) {
            continue;
        }
        void* block = heap_alloc(size);
        if (block == nullptr) {
            return MCS_HANDLE_NONE;
        }
        slots[i] = BlockSlot{static_cast<uint8_t*>(block), size, heap_generation()};
        return handle;
    }
    return MCS_HANDLE_NONE;
}

McsHandle mcs_block_resize(size_t size, McsHandle handle) {
    BlockSlot* s = live_slot(handle);
    if (s == nullptr) {
        return MCS_HANDLE_NONE;
    }
    void* moved = size >= HEAP_LIMIT ? nullptr : heap_realloc(s->block, size);
    if (moved == nullptr) {
        release_slot(*s);
        return MCS_HANDLE_NONE;
    }
    s->block = static_cast<uint8_t*>(moved);
    s->size = size;
    return handle;
}

void mcs_block_free(McsHandle handle) {
    BlockSlot* s = live_slot(handle);
    if (s != nullptr) {
        release_slot(*s);
    }
}

void mcs_block_free_all() {
    for (int i = 0; i < MCS_BLOCK_SLOTS; ++i) {
        mcs_block_free(static_cast<McsHandle>(i + 1));
    }
}

int mcs_pointer_where(McsHandle handle) {
    if (live_ref(handle) != nullptr) {
        return MCS_WHERE_MAIN;
    }
    if (live_slot(handle) != nullptr) {
        return MCS_WHERE_BLOCK;
    }
    return MCS_WHERE_ELSEWHERE;
}

uint8_t* mcs_handle_data(McsHandle handle) {
    if (const MainRef* r = live_ref(handle)) {
        return mcs_main_area() + r->offset;
    }
    if (const BlockSlot* s = live_slot(handle)) {
        return s->block;
    }
    return nullptr;
}

size_t mcs_handle_size(McsHandle handle) {
    if (const MainRef* r = live_ref(handle)) {
        return r->size;
    }
    if (const BlockSlot* s = live_slot(handle)) {
        return s->size;
    }
    return 0;
}

int mcs_block_count() {
    int n = 0;
    for (int i = 0; i < MCS_BLOCK_SLOTS; ++i) {
        n += live_slot(static_cast<McsHandle>(i + 1)) != nullptr ? 1 : 0;
    }
    return n;
}

uint32_t mcs_main_refs_generation() {
    return refs_generation;
}

uint8_t* mcs_main_area() {
    return reinterpret_cast<uint8_t*>(&mcs_area());
}

McsHandle mcs_main_ref_make(uint32_t offset, size_t size) {
    ++refs_generation;
    if (!fits_area(offset, size)) {
        return MCS_HANDLE_NONE;
    }
    for (int i = 0; i < MCS_MAIN_REFS; ++i) {
        if (!main_refs[i].live) {
            main_refs[i] = MainRef{true, false, offset, size};
            return MCS_HANDLE_MAIN | static_cast<McsHandle>(i);
        }
    }
    return MCS_HANDLE_NONE;
}

int mcs_main_ref_move(McsHandle handle, uint32_t offset, size_t size) {
    ++refs_generation;
    MainRef* r = live_ref(handle);
    if (r == nullptr || !fits_area(offset, size)) {
        return 1;
    }
    r->offset = offset;
    r->size = size;
    return 0;
}

void mcs_main_ref_release(McsHandle handle) {
    ++refs_generation;
    if (MainRef* r = held_ref(handle)) {
        *r = MainRef{false, false, 0, 0};
    }
}

void mcs_main_refs_opened(uint32_t place, uint32_t count) {
    ++refs_generation;
    for (MainRef& r : main_refs) {
        if (!r.live || r.orphaned) {
            continue;
        }
        if (r.offset >= place) {
            r.offset += count;
        } else if (r.offset + r.size > place) {
            r.size += count;
        }
    }
}

void mcs_main_refs_closed(uint32_t place, uint32_t count) {
    ++refs_generation;
    const uint64_t cut_end = static_cast<uint64_t>(place) + count;
    // Where a byte position lands once [place, cut_end) is gone.
    const auto land = [&](uint64_t pos) -> uint64_t {
        if (pos < place) return pos;
        return pos < cut_end ? place : pos - count;
    };
    for (MainRef& r : main_refs) {
        if (!r.live || r.orphaned) {
            continue;
        }
        const uint64_t start = land(r.offset);
        const uint64_t end = land(static_cast<uint64_t>(r.offset) + r.size);
        if (r.size != 0 && end == start) {
            r = MainRef{true, true, 0, 0};
            continue;
        }
        r.offset = static_cast<uint32_t>(start);
        r.size = static_cast<size_t>(end - start);
    }
}

void mcs_main_refs_moved(uint32_t begin, uint32_t end, int64_t delta) {
    ++refs_generation;
    for (MainRef& r : main_refs) {
        if (r.live && !r.orphaned && r.offset >= begin && r.offset < end) {
            r.offset = static_cast<uint32_t>(static_cast<int64_t>(r.offset) + delta);
        }
    }
}

void mcs_main_refs_orphan_all() {
    ++refs_generation;
    for (MainRef& r : main_refs) {
        if (r.live) {
            r = MainRef{true, true, 0, 0};
        }
    }
}

void mcs_block_slots_reset() {
    ++refs_generation;
    mcs_block_free_all();
    slots.fill(BlockSlot{nullptr, 0, 0});
    main_refs.fill(MainRef{false, false, 0, 0});
    std::memset(mcs_main_area(), 0, MCS_MAIN_AREA_SIZE);
}

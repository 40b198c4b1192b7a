// The Python heap: allocation table, block runs and the mark-and-sweep collector.
#include "python/core/engine/pyvm_gc.h"

#include <pthread.h>

#include <csetjmp>
#include <cstring>

#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"

namespace {

PyVmState& st() {
    return *pyvm_state;
}

PyVmObj weak_words[PYVM_GC_WEAK_WORDS];

void forget_weak(PyVmObj word) {
    for (PyVmObj& w : weak_words) {
        if (w == word) w = PYVM_NULL;
    }
}

uint32_t block_count() {
    return st().gc_table_bytes * 4;
}

PyVmBlockState get_state(uint32_t b) {
    return static_cast<PyVmBlockState>((st().gc_table[b / 4] >> ((b % 4) * 2)) & 3);
}

void set_state(uint32_t b, PyVmBlockState s) {
    uint8_t& byte = st().gc_table[b / 4];
    int shift = (b % 4) * 2;
    byte = static_cast<uint8_t>((byte & ~(3 << shift)) | (s << shift));
}

uint8_t* block_address(uint32_t b) {
    return st().gc_pool_start + b * PYVM_BLOCK;
}

// The block of a heap word that is the start of a block in the block area, else -1.
int64_t block_of_word(PyVmObj w) {
    if ((w & (PYVM_BLOCK - 1)) != 0 || (w >> PYVM_SPACE_SHIFT) != PYVM_SPACE_HEAP) return -1;
    const uint8_t* p = pyvm_space_base[PYVM_SPACE_HEAP] + w;
    if (p < st().gc_pool_start || p >= st().gc_pool_end) return -1;
    return (p - st().gc_pool_start) / PYVM_BLOCK;
}

int64_t block_of_address(uintptr_t a) {
    auto start = reinterpret_cast<uintptr_t>(st().gc_pool_start);
    auto end = reinterpret_cast<uintptr_t>(st().gc_pool_end);
    if ((a & (PYVM_BLOCK - 1)) != 0 || a < start || a >= end) return -1;
    return (a - start) / PYVM_BLOCK;
}

// Marks a head block and queues it for scanning; an overflowing queue sets the flag instead.
void mark_block(int64_t b) {
    if (b < 0 || get_state(static_cast<uint32_t>(b)) != PYVM_BLOCK_HEAD) return;
    set_state(static_cast<uint32_t>(b), PYVM_BLOCK_MARK);
    if (st().gc_mark_depth < PYVM_MARK_STACK_SIZE) {
        st().gc_mark_stack[st().gc_mark_depth++] = static_cast<uint32_t>(b);
    } else {
        st().gc_overflow = 1;
    }
}

// Scans the children of every queued block until the queue is empty.
void drain_mark_stack() {
    while (st().gc_mark_depth > 0) {
        uint32_t b = st().gc_mark_stack[--st().gc_mark_depth];
        uint32_t end = b + 1;
        while (end < block_count() && get_state(end) == PYVM_BLOCK_TAIL) ++end;
        const auto* words = reinterpret_cast<const PyVmObj*>(block_address(b));
        uint32_t n = (end - b) * (PYVM_BLOCK / 4);
        for (uint32_t i = 0; i < n; ++i) mark_block(block_of_word(words[i]));
    }
}

// The machine stack from the current position to its end: 4-byte object words and 8-byte
// host addresses of heap blocks. Reads stack memory outside the frames the sanitizer knows.
__attribute__((no_sanitize_address, noinline)) void scan_machine_stack() {
    jmp_buf registers;  // spills the callee-saved registers into this frame
    setjmp(registers);
    volatile uintptr_t here = reinterpret_cast<uintptr_t>(&registers);
    uintptr_t from = here & ~uintptr_t{7};
    auto to = reinterpret_cast<uintptr_t>(st().gc_stack_end);
    for (uintptr_t a = from; a + 4 <= to; a += 4) {
        PyVmObj w = *reinterpret_cast<const PyVmObj*>(a);
        mark_block(block_of_word(w));
        if ((a & 7) == 0 && a + 8 <= to)
            mark_block(block_of_address(*reinterpret_cast<const uintptr_t*>(a)));
        drain_mark_stack();
    }
}

// The lowest address and the size of the thread's own stack.
void thread_stack(const uint8_t** low, size_t* size) {
    pthread_attr_t attr;
    void* addr = nullptr;
    *size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &addr, size);
        pthread_attr_destroy(&attr);
    }
    *low = static_cast<const uint8_t*>(addr);
}

const uint8_t* thread_stack_end() {
    const uint8_t* low = nullptr;
    size_t size = 0;
    thread_stack(&low, &size);
    return low + size;
}

// Per table byte: whether none of its four blocks is free, and whether all four are.
struct ByteKinds {
    bool none_free[256];
    bool all_free[256];
    constexpr ByteKinds() : none_free(), all_free() {
        for (uint32_t v = 0; v < 256; ++v) {
            bool none = true;
            for (uint32_t k = 0; k < 4; ++k) none = none && ((v >> (k * 2)) & 3) != 0;
            none_free[v] = none;
            all_free[v] = v == 0;
        }
    }
};
constexpr ByteKinds byte_kinds;

// The sweep of one table byte: for each of its 256 values, and whether the block before it left
// freeing on, the byte after the sweep and whether freeing is on after its fourth block. Blocks
// in order (bits 0-1 first): an unmarked head is freed and turns freeing on, a tail is freed
// while freeing is on, a marked head becomes a head and turns freeing off, a free block stays.
struct SweepTable {
    uint8_t after[2][256];
    bool freeing_after[2][256];
    constexpr SweepTable() : after(), freeing_after() {
        for (uint32_t f = 0; f < 2; ++f) {
            for (uint32_t v = 0; v < 256; ++v) {
                bool freeing = f != 0;
                uint32_t out = 0;
                for (uint32_t k = 0; k < 4; ++k) {
                    uint32_t state = (v >> (k * 2)) & 3, now = state;
                    if (state == PYVM_BLOCK_HEAD) {
                        now = PYVM_BLOCK_FREE;
                        freeing = true;
                    } else if (state == PYVM_BLOCK_TAIL) {
                        if (freeing) now = PYVM_BLOCK_FREE;
                    } else if (state == PYVM_BLOCK_MARK) {
                        now = PYVM_BLOCK_HEAD;
                        freeing = false;
                    }
                    out |= now << (k * 2);
                }
                after[f][v] = static_cast<uint8_t>(out);
                freeing_after[f][v] = freeing;
            }
        }
    }
};
constexpr SweepTable sweep_table;

// Searches a free run of blocks from table byte from, the four blocks of a table byte in
// order (bits 0-1 first); the index of the run's last block or -1. Bytes with no free block
// or with four are taken whole. *first_free: the first table byte of the search that has a
// free block (the table's length when none has).
int64_t find_run(uint32_t blocks, uint32_t from, uint32_t* first_free) {
    uint32_t run = 0;
    const uint8_t* table = st().gc_table;
    *first_free = st().gc_table_bytes;
    for (uint32_t i = from; i < st().gc_table_bytes; ++i) {
        uint8_t byte = table[i];
        if (byte_kinds.none_free[byte]) {
            run = 0;
            continue;
        }
        if (*first_free > i) *first_free = i;
        if (byte_kinds.all_free[byte] && run + 4 < blocks) {
            run += 4;
            continue;
        }
        for (uint32_t k = 0; k < 4; ++k) {
            if (((byte >> (k * 2)) & 3) == PYVM_BLOCK_FREE) {
                if (++run == blocks) return i * 4 + k;
            } else {
                run = 0;
            }
        }
    }
    return -1;
}

// Where the searches for short runs of several blocks may start: no run of k free blocks
// (2 <= k < 2 + RUN_HINTS) starts before block run_hint[k - 2]. A search that finds its run
// sets its own bound there; allocations only take free blocks, so the bounds hold until
// blocks are freed, which lowers them to the earliest run a freed block may now be part of,
// or a sweep, which clears them. The search from the last-free index finds the same run, but
// one free block low in the heap would make every such search read the heap up to the end of
// what is in use. Host bookkeeping, beside the state.
constexpr uint32_t RUN_HINTS = 7;
uint32_t run_hint[RUN_HINTS];

void clear_run_hints() {
    for (uint32_t& h : run_hint) h = 0;
}

// Block b became free.
void lower_run_hints(uint32_t b) {
    for (uint32_t i = 0; i < RUN_HINTS; ++i) {
        uint32_t reach = i + 1;  // the blocks before b that a run of i + 2 may take
        uint32_t start = b >= reach ? b - reach : 0;
        if (start < run_hint[i]) run_hint[i] = start;
    }
}

// The break poll at every allocation and resize (KeyboardInterrupt).
void alloc_break_poll() {
    if (pyvm_break_pending()) pyvm_raise_keyboard_interrupt();
}

uint32_t head_block_checked(void* p) {
    int64_t b = block_of_address(reinterpret_cast<uintptr_t>(p));
    if (b < 0 || get_state(static_cast<uint32_t>(b)) != PYVM_BLOCK_HEAD) pyvm_raise_assertion();
    return static_cast<uint32_t>(b);
}

void lower_last_free(uint32_t block) {
    if (block / 4 < st().gc_last_free) st().gc_last_free = block / 4;
    lower_run_hints(block);
}

}  // namespace

void pyvm_gc_init(void* buffer, uint32_t size) {
    auto* start = static_cast<uint8_t*>(buffer);
    std::memset(start, 0, size);
    auto end_address = reinterpret_cast<uintptr_t>(start + size) & ~uintptr_t{PYVM_BLOCK - 1};
    auto* end = reinterpret_cast<uint8_t*>(end_address);
    PyVmState& s = st();
    s.gc_table = start;
    s.gc_table_bytes = static_cast<uint32_t>((end - start) / 65);
    s.gc_pool_end = end;
    s.gc_pool_start = end - s.gc_table_bytes * 64;
    s.gc_overflow = 0;
    s.gc_mark_depth = 0;
    s.gc_lock_depth = 0;
    s.gc_auto = 1;
    s.gc_alloc_count = 0;
    s.gc_threshold = 0xFFFFFFFF;
    s.gc_last_free = 0;
    clear_run_hints();
    s.gc_stack_end = thread_stack_end();
    for (PyVmObj& w : weak_words) w = PYVM_NULL;
    pyvm_space_base[PYVM_SPACE_HEAP] = start;
    pyvm_space_size[PYVM_SPACE_HEAP] = size;
}

void pyvm_gc_set_stack_top(const void* top) {
    const uint8_t* low = nullptr;
    size_t size = 0;
    thread_stack(&low, &size);
    const auto* t = static_cast<const uint8_t*>(top);
    if (t == nullptr || (t >= low && t < low + size)) return;
    // Another stack: the thread's bounds say nothing about it, and scanning up to them would
    // leave this stack's mapping.
    st().gc_stack_end = t;
}

namespace {

void* alloc_blocks(uint32_t n, bool may_collect) {
    alloc_break_poll();
    uint32_t blocks = static_cast<uint32_t>((uint64_t{n} + PYVM_BLOCK - 1) / PYVM_BLOCK);
    if (blocks == 0 || st().gc_lock_depth != 0) return nullptr;
    bool collected = st().gc_auto == 0 || !may_collect;
    if (!collected && st().gc_alloc_count >= st().gc_threshold) {
        pyvm_gc_collect();
        collected = true;
    }
    // One block, the usual record: most often the table byte at the last-free index has a free
    // block, the one the search below would find first; taken here without the search.
    if (blocks == 1 && st().gc_last_free < st().gc_table_bytes) {
        uint32_t i = st().gc_last_free;
        uint8_t byte = st().gc_table[i];
        if (!byte_kinds.none_free[byte]) {
            uint32_t k = 0;
            while (((byte >> (k * 2)) & 3) != PYVM_BLOCK_FREE) ++k;
            uint32_t b = i * 4 + k;
            st().gc_last_free = (b + 1) / 4;
            st().gc_table[i] = static_cast<uint8_t>(byte | (PYVM_BLOCK_HEAD << (k * 2)));
            ++st().gc_alloc_count;
            std::memset(block_address(b), 0, PYVM_BLOCK);
            return block_address(b);
        }
    }
    int64_t end;
    uint32_t first_free;
    uint32_t* hint = blocks >= 2 && blocks < 2 + RUN_HINTS ? &run_hint[blocks - 2] : nullptr;
    uint32_t from;
    for (;;) {
        from = st().gc_last_free;
        if (hint != nullptr && *hint / 4 > from) from = *hint / 4;
        if ((end = find_run(blocks, from, &first_free)) >= 0) break;
        if (collected) return nullptr;
        pyvm_gc_collect();
        collected = true;
    }
    auto e = static_cast<uint32_t>(end);
    uint32_t first = e - blocks + 1;
    if (blocks == 1) {
        st().gc_last_free = (e + 1) / 4;
    } else if (from == st().gc_last_free) {
        // No byte before first_free has a free block, so a search from there finds what a
        // search from the old index would: multi-block searches skip the full front of the
        // heap instead of rescanning it each time.
        st().gc_last_free = first_free;
    }
    if (hint != nullptr) *hint = first;
    set_state(first, PYVM_BLOCK_HEAD);
    for (uint32_t b = first + 1; b <= e; ++b) set_state(b, PYVM_BLOCK_TAIL);
    st().gc_alloc_count += blocks;
    if (blocks == 1) {  // the usual records: a fixed size, zeroed without a library call
        std::memset(block_address(first), 0, PYVM_BLOCK);
    } else if (blocks == 2) {
        std::memset(block_address(first), 0, 2 * PYVM_BLOCK);
    } else {
        std::memset(block_address(first), 0, blocks * PYVM_BLOCK);
    }
    return block_address(first);
}

}  // namespace

void* pyvm_gc_alloc(uint32_t n) {
    return alloc_blocks(n, true);
}

void* pyvm_gc_alloc_if_free(uint32_t n) {
    return alloc_blocks(n, false);
}

void pyvm_gc_free(void* p) {
    if (st().gc_lock_depth != 0 || p == nullptr) return;
    uint32_t b = head_block_checked(p);
    forget_weak(pyvm_heap_word(p));
    lower_last_free(b);
    set_state(b, PYVM_BLOCK_FREE);
    for (++b; b < block_count() && get_state(b) == PYVM_BLOCK_TAIL; ++b) {
        set_state(b, PYVM_BLOCK_FREE);
    }
}

void* pyvm_gc_realloc(void* p, uint32_t n, bool may_move) {
    alloc_break_poll();
    if (p == nullptr) return pyvm_gc_alloc(n);
    if (n == 0) {
        pyvm_gc_free(p);
        return nullptr;
    }
    if (st().gc_lock_depth != 0) return nullptr;
    uint32_t head = head_block_checked(p);
    uint32_t wanted = static_cast<uint32_t>((uint64_t{n} + PYVM_BLOCK - 1) / PYVM_BLOCK);
    uint32_t current = 1, free = 0;
    uint32_t b = head + 1;
    for (; b < block_count() && get_state(b) == PYVM_BLOCK_TAIL; ++b) ++current;
    for (; b < block_count() && current + free < wanted && get_state(b) == PYVM_BLOCK_FREE; ++b) {
        ++free;
    }
    if (wanted == current) return p;
    if (wanted < current) {
        for (uint32_t k = head + wanted; k < head + current; ++k) set_state(k, PYVM_BLOCK_FREE);
        lower_last_free(head + wanted);
        return p;
    }
    if (current + free >= wanted) {
        for (uint32_t k = head + current; k < head + wanted; ++k) set_state(k, PYVM_BLOCK_TAIL);
        std::memset(block_address(head + current), 0, (wanted - current) * PYVM_BLOCK);
        st().gc_alloc_count += wanted - current;
        return p;
    }
    if (!may_move) return nullptr;
    void* moved = pyvm_gc_alloc(n);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, p, current * PYVM_BLOCK);
    pyvm_gc_free(p);
    return moved;
}

void* pyvm_gc_grow_in_place(void* p, uint32_t n) {
    if (pyvm_gc_realloc(p, n, false) != nullptr) return p;
    if (st().gc_auto == 0 || st().gc_lock_depth != 0) return nullptr;
    pyvm_gc_collect();
    return pyvm_gc_realloc(p, n, false);
}

void* pyvm_alloc(uint32_t n) {
    void* p = pyvm_gc_alloc(n);
    if (p == nullptr) pyvm_alloc_fail(n);
    return p;
}

void* pyvm_realloc(void* p, uint32_t n) {
    void* q = pyvm_gc_realloc(p, n, true);
    if (q == nullptr && n != 0) pyvm_alloc_fail(n);
    return q;
}

void pyvm_gc_collect_root(const PyVmObj* words, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        mark_block(block_of_word(words[i]));
        drain_mark_stack();
    }
}

void pyvm_gc_mark_overflow() {
    while (st().gc_overflow != 0) {
        st().gc_overflow = 0;
        for (uint32_t b = 0; b < block_count(); ++b) {
            if (get_state(b) != PYVM_BLOCK_MARK) continue;
            st().gc_mark_stack[0] = b;
            st().gc_mark_depth = 1;
            drain_mark_stack();
        }
    }
}

void pyvm_gc_sweep() {
    for (PyVmObj& w : weak_words) {
        int64_t b = block_of_word(w);
        if (b >= 0 && get_state(static_cast<uint32_t>(b)) != PYVM_BLOCK_MARK) w = PYVM_NULL;
    }
    // Four blocks at a time, by the table above.
    uint8_t* table = st().gc_table;
    uint32_t freeing = 0;
    for (uint32_t i = 0; i < st().gc_table_bytes; ++i) {
        uint8_t byte = table[i];
        table[i] = sweep_table.after[freeing][byte];
        freeing = sweep_table.freeing_after[freeing][byte] ? 1 : 0;
    }
    clear_run_hints();
}

void pyvm_gc_collect() {
    PyVmState& s = st();
    ++s.gc_lock_depth;
    s.gc_alloc_count = 0;
    s.gc_overflow = 0;
    s.gc_mark_depth = 0;
    pyvm_gc_collect_root(reinterpret_cast<const PyVmObj*>(&s.roots),
                         sizeof(PyVmRoots) / sizeof(PyVmObj));
    if (s.pystack_start != nullptr) {
        pyvm_gc_collect_root(reinterpret_cast<const PyVmObj*>(s.pystack_start),
                             static_cast<uint32_t>((s.pystack_cur - s.pystack_start) / 4));
    }
    scan_machine_stack();
    pyvm_gc_mark_overflow();
    pyvm_gc_sweep();
    --s.gc_lock_depth;
    s.gc_last_free = 0;
}

PyVmObj* pyvm_gc_weak_words() {
    return weak_words;
}

PyVmBlockState pyvm_gc_block_state(uint32_t block) {
    return get_state(block);
}
uint32_t pyvm_gc_block_count() {
    return block_count();
}

uint32_t pyvm_gc_used_blocks() {
    uint32_t used = 0;
    for (uint32_t b = 0; b < block_count(); ++b) used += get_state(b) != PYVM_BLOCK_FREE;
    return used;
}

uint32_t pyvm_gc_block_of(const void* p) {
    return static_cast<uint32_t>((static_cast<const uint8_t*>(p) - st().gc_pool_start) /
                                 PYVM_BLOCK);
}

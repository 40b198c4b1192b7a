// The Python heap and its collector. One block of memory (1 MiB, taken from the calculator
// heap by the interpreter start) is cut into 16-byte blocks described by an allocation table
// of 2 bits a block at the block's start; every object, table and buffer of the interpreter
// lives there and is addressed by a word of the heap space (pyvm_obj.h).
//
// Memory is reclaimed by a conservative mark-and-sweep collection that runs when an
// allocation finds no free run: it marks from the state block's roots, the used part of the
// Python stack and the machine stack (4-byte words, and 8-byte host addresses into the block
// area, after the callee-saved registers are spilled), then every 4-byte word of a marked
// allocation that is the word of a head block. Only a word of an allocation's first block
// keeps it alive. There are no finalisers and no per-block type information. New blocks are
// always zeroed. Every allocation first polls the break request (KeyboardInterrupt).
//
// Calculator thread only; the lock depth guards against re-entry from the collector.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

constexpr uint32_t PYVM_HEAP_SIZE = 1024 * 1024;
constexpr uint32_t PYVM_BLOCK = 16;

enum PyVmBlockState : uint8_t {
    PYVM_BLOCK_FREE = 0,
    PYVM_BLOCK_HEAD = 1,
    PYVM_BLOCK_TAIL = 2,
    PYVM_BLOCK_MARK = 3,
};

// Lays out the heap over buffer (16-byte aligned, size bytes; the buffer stays the caller's):
// zeroes it, places the table at its start and the blocks at its end; last-free index 0, lock
// depth 0, automatic collection on, threshold 0xFFFFFFFF, allocated count 0. Also records
// the end of the calling thread's machine stack for the collector.
void pyvm_gc_init(void* buffer, uint32_t size);
// The end of the machine stack the collector scans for roots: the end of the thread's stack,
// unless top (the interpreter's start frame) lies on another stack, such as an application's
// own stack that the thread switched to; then scanning stops at top.
void pyvm_gc_set_stack_top(const void* top);

// A zeroed allocation of ceil(n / 16) blocks (host address of its head block), or null for
// n = 0, while the heap is locked, or when no run is free even after a collection. Polls the
// break request first (may raise KeyboardInterrupt, even for n = 0).
[[nodiscard]] void* pyvm_gc_alloc(uint32_t n);
// The same from the free blocks as they are: null instead of a collection. For memory that is
// welcome but not needed.
[[nodiscard]] void* pyvm_gc_alloc_if_free(uint32_t n);
// Frees an allocation: null and calls while locked are ignored; anything but the head of an
// allocation raises AssertionError.
void pyvm_gc_free(void* p);
// Resizes an allocation in place when the blocks after it allow, else (may_move) moves it.
// Null p allocates; n = 0 frees and answers null; null when locked or when it cannot be done
// (p is then unchanged). Polls the break request first.
[[nodiscard]] void* pyvm_gc_realloc(void* p, uint32_t n, bool may_move);

// Grows an allocation in place to n bytes, with a collection first when the blocks after it
// are taken (automatic collection on): p, or null when it cannot be done (p unchanged). For a
// block that must not move because other objects point into it.
[[nodiscard]] void* pyvm_gc_grow_in_place(void* p, uint32_t n);

// pyvm_gc_alloc that raises MemoryError (pyvm_alloc_fail) instead of answering null; n > 0.
void* pyvm_alloc(uint32_t n);
// pyvm_gc_realloc with moving allowed that raises MemoryError when it fails and n is not 0.
void* pyvm_realloc(void* p, uint32_t n);
// The heap word of an allocation (its host address), and back.
inline PyVmObj pyvm_heap_word(const void* p) {
    if (p == nullptr) return PYVM_NULL;
    return static_cast<PyVmObj>(static_cast<const uint8_t*>(p) - pyvm_space_base[PYVM_SPACE_HEAP]);
}

// Weak words: a word of an allocation kept here does not keep it alive; the collection that
// sweeps the allocation, or the free of it, sets the word to null. For caches that must never
// name a dead or reused block. All null after pyvm_gc_init.
// The first words serve the string buffers that grow in place, the rest the indexes beside
// large hash-map tables.
constexpr uint32_t PYVM_GC_WEAK_STR_BUFFERS = 4;
constexpr uint32_t PYVM_GC_WEAK_MAP_INDEXES = 4;
constexpr uint32_t PYVM_GC_WEAK_WORDS = PYVM_GC_WEAK_STR_BUFFERS + PYVM_GC_WEAK_MAP_INDEXES;
PyVmObj* pyvm_gc_weak_words();

// A full collection (the steps below in order); also called by pyvm_gc_alloc.
void pyvm_gc_collect();
// Collection steps: mark from an array of candidate words; rescan after a mark-stack
// overflow; sweep.
void pyvm_gc_collect_root(const PyVmObj* words, uint32_t count);
void pyvm_gc_mark_overflow();
void pyvm_gc_sweep();

// Inspection, for tests and the memory report: the block state, the number of blocks, the
// blocks in use, the heap word of block b.
PyVmBlockState pyvm_gc_block_state(uint32_t block);
uint32_t pyvm_gc_block_count();
uint32_t pyvm_gc_used_blocks();
uint32_t pyvm_gc_block_of(const void* p);

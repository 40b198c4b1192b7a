// The base of every object of the Geometry model that is made with new: its storage comes from
// the calculator heap (heap_alloc), so that the heap's budget covers the model and an
// application start that empties the heap takes it along. A failed allocation makes the
// new-expression answer null (no exception); every caller tests it.
#pragma once

#include <cstddef>

#include "base/heap.h"

class HeapObject {
  public:
    static void* operator new(size_t size) noexcept { return heap_alloc(size); }
    static void operator delete(void* block) noexcept { heap_free(block); }
    static void* operator new[](size_t) = delete;
    static void operator delete[](void*) = delete;
};

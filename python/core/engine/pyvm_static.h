// The static area: the word space of the program's own records (built-in type records,
// constant objects, the static interned names, the state block). It is filled once per
// process by pyvm_static_init, in a fixed order, and never freed; its records never point
// into the heap (only the state block's roots do).
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

constexpr uint32_t PYVM_STATIC_AREA_SIZE = 128 * 1024;

// A zeroed, 16-byte aligned record of size bytes in the static area, as a word. Only while
// the static records are built; an overflow is a build fault (abort).
PyVmObj pyvm_static_alloc(uint32_t size);

// Builds every static record once (later calls do nothing): the state block, the names, then
// each object module's types and constants.
void pyvm_static_init();

// A static type record with the name id and the `type` type as its type; slots zero.
PyVmObj pyvm_static_type(uint32_t name_id);

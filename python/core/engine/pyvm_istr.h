// Interned strings and the Python stack.
//
// Interned strings: each distinct byte string of a name, attribute, module name or short
// constant is stored once and known by an id that an object word carries (pyvm_istr_word).
// The ids live in a chain of pools (IstrPool): the static pool of the program's own names
// (pyvm_static_names.h: 0 the null id, 1 the empty string, then the interpreter's names, then
// the port's module names), then pools on the heap of twice the previous capacity. The static
// pool declares capacity 10, below its length, so the first new string makes a pool of 20.
// Entry records: hash (16 bits), length (8 bits), the bytes and a NUL; new ones are written
// into heap chunks, each kept alive by its first entry. Each pool also indexes its entries by
// hash (after its entry slots), so that finding a string probes a few slots of each pool.
//
// The Python stack: a last-in-first-out arena (4096 bytes) for call frames and temporary
// argument arrays, addressed by words of the Python-stack space. A raise puts its current
// pointer back to the catching frame's (pyvm_nlr.h).
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/pyvm_static_names.h"

struct IstrPool {
    PyVmObj prev;         // the previous pool, null for the static pool
    uint32_t total_prev;  // ids in all earlier pools: the first id of this pool
    uint32_t capacity;
    uint32_t length;
    PyVmObj entries[];  // words of the entry records
};
static_assert(sizeof(IstrPool) == 16);

constexpr uint32_t PYVM_ISTR_STATIC_CAPACITY = 10;  // declared, below the static length
constexpr uint32_t PYVM_ISTR_POOL_HEAD_SLOTS = 640;
constexpr uint32_t PYVM_ISTR_MAX_LEN = 255;

// Builds the static pool in the static area (pyvm_static_init) and answers its word.
PyVmObj pyvm_istr_static_pool_build();
PyVmObj pyvm_istr_static_pool();

// The 16-bit hash: h = 5381, then h = (h * 33) ^ byte kept to 16 bits; 0 becomes 1.
uint32_t pyvm_istr_hash(const uint8_t* bytes, uint32_t len);
// The id of the bytes when interned, else 0.
uint32_t pyvm_istr_find(uint32_t len, const uint8_t* bytes);
// pyvm_istr_find for bytes whose hash (pyvm_istr_hash) the caller has.
uint32_t pyvm_istr_find_hashed(uint32_t len, const uint8_t* bytes, uint32_t hash);
// The id, interning the bytes when new. 256 bytes or more raise AssertionError; MemoryError
// when a chunk or a pool cannot be allocated.
uint32_t pyvm_istr_intern(uint32_t len, const uint8_t* bytes);
uint32_t pyvm_istr_intern_cstr(const char* text);
// Appends the word of an entry record to the last pool (a new pool when it is full).
uint32_t pyvm_istr_add(PyVmObj entry);

uint32_t pyvm_istr_hash_of(uint32_t id);
uint32_t pyvm_istr_len(uint32_t id);
// The characters, NUL-terminated.
const char* pyvm_istr_str(uint32_t id);
const uint8_t* pyvm_istr_data(uint32_t id, uint32_t* len);

// ---- The Python stack ----------------------------------------------------------------------
constexpr uint32_t PYVM_PYSTACK_SIZE = 4096;

// Places the Python stack over buffer (8-byte aligned, size bytes; the caller keeps it).
void pyvm_pystack_init(void* buffer, uint32_t size);
// n bytes rounded up to a multiple of 8; RuntimeError("pystack exhausted") when they do not
// fit. Inline: every call of a Python function takes its frame here.
[[noreturn]] void pyvm_pystack_exhausted();
inline void* pyvm_pystack_alloc(uint32_t n) {
    PyVmState& s = *pyvm_state;
    uint32_t rounded = (n + 7) & ~7u;
    if (rounded > static_cast<uint32_t>(s.pystack_end - s.pystack_cur)) pyvm_pystack_exhausted();
    void* p = s.pystack_cur;
    s.pystack_cur += rounded;
    return p;
}
// Releases everything from p upwards; p outside start..current raises AssertionError.
inline void pyvm_pystack_free(void* p) {
    auto* q = static_cast<uint8_t*>(p);
    if (q < pyvm_state->pystack_start || q > pyvm_state->pystack_cur) pyvm_raise_assertion();
    pyvm_state->pystack_cur = q;
}
// The word of an address on the Python stack.
PyVmObj pyvm_pystack_word(const void* p);

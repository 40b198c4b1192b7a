// Growable byte strings, the ASCII character classes and the machine-stack check.
//
// PyVmVstr (four words): capacity, length, the word of the bytes (a heap block, or a fixed
// buffer in a word space that is never grown or freed) and flags (bit 0 fixed). A PyVmVstr may
// live anywhere (machine stack, heap); its bytes are always addressed by a word, so the
// collector sees them. The bytes move when they grow: take pyvm_vstr_bytes again after any
// call that may grow.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"

struct PyVmVstr {
    uint32_t capacity;
    uint32_t length;
    PyVmObj data;
    uint32_t flags;
};
static_assert(sizeof(PyVmVstr) == 16);
constexpr uint32_t PYVM_VSTR_FIXED = 1;

inline uint8_t* pyvm_vstr_bytes(const PyVmVstr* v) {
    return v->data == PYVM_NULL ? nullptr : pyvm_ptr<uint8_t>(v->data);
}

// A heap buffer of capacity bytes (0 becomes 1), length 0, not fixed.
void pyvm_vstr_init(PyVmVstr* v, uint32_t capacity);
// Capacity n + 1, length n; the caller fills the bytes.
void pyvm_vstr_init_len(PyVmVstr* v, uint32_t n);
// A fixed buffer (a word of n bytes in a word space).
void pyvm_vstr_init_fixed(PyVmVstr* v, PyVmObj buffer, uint32_t n);
// Frees the bytes unless fixed; the data word becomes null.
void pyvm_vstr_free(PyVmVstr* v);
// A new 16-byte record on the heap, initialised as by pyvm_vstr_init.
PyVmVstr* pyvm_vstr_new(uint32_t capacity);
// n new bytes at the end of the capacity (capacity + n, moving allowed); the address of the
// first. A fixed buffer raises RuntimeError.
uint8_t* pyvm_vstr_ensure(PyVmVstr* v, uint32_t n);
// Room for n more bytes after the length: capacity ((length + n) & ~7) + 24 when it must
// grow. A fixed buffer raises RuntimeError.
void pyvm_vstr_grow(PyVmVstr* v, uint32_t n);
// The bytes with a NUL after the last one (not counted).
char* pyvm_vstr_null_terminated(PyVmVstr* v);
void pyvm_vstr_add_byte(PyVmVstr* v, uint8_t b);
void pyvm_vstr_add_strn(PyVmVstr* v, const void* bytes, uint32_t n);
void pyvm_vstr_add_str(PyVmVstr* v, const char* text);

// ---- Character classes (codes 0..127; 128 and above are in no class) -----------------------
enum : uint8_t {
    PYVM_CHAR_PRINT = 0x01,
    PYVM_CHAR_SPACE = 0x02,
    PYVM_CHAR_DIGIT = 0x04,
    PYVM_CHAR_ALPHA = 0x08,
    PYVM_CHAR_UPPER = 0x10,
    PYVM_CHAR_LOWER = 0x20,
    PYVM_CHAR_XDIGIT = 0x40,
};
extern const uint8_t pyvm_char_class[128];
inline bool pyvm_char_has(uint32_t c, uint8_t flag) {
    return c < 128 && (pyvm_char_class[c] & flag) != 0;
}
inline bool pyvm_char_is_space(uint32_t c) {
    return pyvm_char_has(c, PYVM_CHAR_SPACE);
}
inline bool pyvm_char_is_alpha(uint32_t c) {
    return pyvm_char_has(c, PYVM_CHAR_ALPHA);
}
inline bool pyvm_char_is_digit(uint32_t c) {
    return pyvm_char_has(c, PYVM_CHAR_DIGIT);
}
inline bool pyvm_char_is_upper(uint32_t c) {
    return pyvm_char_has(c, PYVM_CHAR_UPPER);
}
inline bool pyvm_char_is_lower(uint32_t c) {
    return pyvm_char_has(c, PYVM_CHAR_LOWER);
}
inline uint32_t pyvm_char_tolower(uint32_t c) {
    return pyvm_char_is_upper(c) ? c + 32 : c;
}
inline uint32_t pyvm_char_toupper(uint32_t c) {
    return pyvm_char_is_lower(c) ? c - 32 : c;
}

// ---- The machine-stack check ---------------------------------------------------------------
// Records the machine-stack top (an address in the interpreter start's own frame) and the
// limit in bytes (PYVM_STACK_LIMIT).
void pyvm_stack_init(const void* top, uint32_t limit);
// Raises RuntimeError "maximum recursion depth exceeded" when the stack in use since the top
// reaches the limit. Inline: it runs at every call of a Python function.
inline void pyvm_stack_check() {
    const uint8_t* top = pyvm_state->stack_top;
    volatile uint8_t mark = 0;
    auto here = reinterpret_cast<uintptr_t>(&mark);
    if (top != nullptr && reinterpret_cast<uintptr_t>(top) - here >= pyvm_state->stack_limit) {
        pyvm_raise_recursion();
    }
}

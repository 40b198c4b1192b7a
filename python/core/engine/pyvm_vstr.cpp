// Growable byte strings, character classes and the stack check.
#include "python/core/engine/pyvm_vstr.h"

#include <cstring>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/objects/pyvm_exception.h"

namespace {

// Adds up the flags of one code, which may be in several classes: 'a' gets PRINT, ALPHA, LOWER and
// XDIGIT (0x69), and a newline gets PRINT and SPACE (0x03), because codes 9 to 13 count as
// printable here.
constexpr uint8_t class_of(uint32_t c) {
    uint8_t f = 0;
    if ((c >= 32 && c <= 126) || (c >= 9 && c <= 13)) f |= PYVM_CHAR_PRINT;
    if ((c >= 9 && c <= 13) || c == 32) f |= PYVM_CHAR_SPACE;
    if (c >= '0' && c <= '9') f |= PYVM_CHAR_DIGIT | PYVM_CHAR_XDIGIT;
    if (c >= 'A' && c <= 'Z') f |= PYVM_CHAR_ALPHA | PYVM_CHAR_UPPER;
    if (c >= 'a' && c <= 'z') f |= PYVM_CHAR_ALPHA | PYVM_CHAR_LOWER;
    if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) f |= PYVM_CHAR_XDIGIT;
    return f;
}

// The constexpr constructor lets the table be computed at compile time. Its 128 entries match the
// c < 128 test that pyvm_char_has makes before indexing.
struct ClassTable {
    uint8_t flags[128];
    constexpr ClassTable() : flags() {
        for (uint32_t c = 0; c < 128; ++c) flags[c] = class_of(c);
    }
};
constexpr ClassTable class_table;

[[noreturn]] void fixed_buffer_full() {
    pyvm_raise_msg(pyvm_exc.RuntimeError, nullptr);
}

// The block may move, so the data word is stored anew and byte pointers taken earlier are stale.
// The length is left alone.
void resize(PyVmVstr* v, uint32_t capacity) {
    void* bytes = pyvm_realloc(pyvm_vstr_bytes(v), capacity);
    v->data = pyvm_heap_word(bytes);
    v->capacity = capacity;
}

}  // namespace

const uint8_t pyvm_char_class[128] = {
#define C(i) class_table.flags[i]
#define ROW(i) C(i), C(i + 1), C(i + 2), C(i + 3), C(i + 4), C(i + 5), C(i + 6), C(i + 7)
    ROW(0),  ROW(8),  ROW(16), ROW(24), ROW(32), ROW(40),  ROW(48),  ROW(56),
    ROW(64), ROW(72), ROW(80), ROW(88), ROW(96), ROW(104), ROW(112), ROW(120),
#undef ROW
#undef C
};

void pyvm_vstr_init(PyVmVstr* v, uint32_t capacity) {
    if (capacity == 0) capacity = 1;
    *v = PyVmVstr{};
    v->data = pyvm_heap_word(pyvm_alloc(capacity));
    v->capacity = capacity;
}

void pyvm_vstr_init_len(PyVmVstr* v, uint32_t n) {
    // The extra byte lets pyvm_vstr_null_terminated write its NUL without growing the buffer.
    pyvm_vstr_init(v, n + 1);
    v->length = n;
}

void pyvm_vstr_init_fixed(PyVmVstr* v, PyVmObj buffer, uint32_t n) {
    *v = PyVmVstr{n, 0, buffer, PYVM_VSTR_FIXED};
}

void pyvm_vstr_free(PyVmVstr* v) {
    // A fixed buffer is not this string's to free; only the data word is cleared.
    if ((v->flags & PYVM_VSTR_FIXED) == 0) pyvm_gc_free(pyvm_vstr_bytes(v));
    v->data = PYVM_NULL;
}

PyVmVstr* pyvm_vstr_new(uint32_t capacity) {
    auto* v = static_cast<PyVmVstr*>(pyvm_alloc(sizeof(PyVmVstr)));
    PyVmVstr init;
    pyvm_vstr_init(&init, capacity);
    *v = init;
    return v;
}

uint8_t* pyvm_vstr_ensure(PyVmVstr* v, uint32_t n) {
    if ((v->flags & PYVM_VSTR_FIXED) != 0) fixed_buffer_full();
    uint32_t old = v->capacity;
    // Growth counts from the capacity, not the length: capacity 16 with n = 1 becomes 17, and the
    // result points at byte 16.
    resize(v, old + n);
    return pyvm_vstr_bytes(v) + old;
}

void pyvm_vstr_grow(PyVmVstr* v, uint32_t n) {
    if (v->length + n <= v->capacity) return;
    if ((v->flags & PYVM_VSTR_FIXED) != 0) fixed_buffer_full();
    // Rounding down and adding 24 leaves at least 17 spare bytes, so runs of small appends seldom
    // reallocate. Length 10 with n = 20 gives (30 & ~7) + 24 = 48.
    resize(v, ((v->length + n) & ~7u) + 24);
}

char* pyvm_vstr_null_terminated(PyVmVstr* v) {
    // The NUL needs a byte beyond the length. A fixed buffer that is exactly full therefore raises
    // RuntimeError here.
    if (v->length == v->capacity) (void)pyvm_vstr_ensure(v, 1);
    uint8_t* bytes = pyvm_vstr_bytes(v);
    bytes[v->length] = 0;
    return reinterpret_cast<char*>(bytes);
}

void pyvm_vstr_add_byte(PyVmVstr* v, uint8_t b) {
    // Growing comes first because it may move the bytes; the address is taken only afterwards.
    pyvm_vstr_grow(v, 1);
    pyvm_vstr_bytes(v)[v->length++] = b;
}

void pyvm_vstr_add_strn(PyVmVstr* v, const void* bytes, uint32_t n) {
    if (n == 0) return;
    pyvm_vstr_grow(v, n);
    std::memmove(pyvm_vstr_bytes(v) + v->length, bytes, n);
    v->length += n;
}

void pyvm_vstr_add_str(PyVmVstr* v, const char* text) {
    pyvm_vstr_add_strn(v, text, static_cast<uint32_t>(std::strlen(text)));
}

void pyvm_stack_init(const void* top, uint32_t limit) {
    pyvm_state->stack_top = static_cast<const uint8_t*>(top);
    pyvm_state->stack_limit = limit;
}

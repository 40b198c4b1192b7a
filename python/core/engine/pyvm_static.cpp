// The static area, the word spaces and the table of operation functions.
#include "python/core/engine/pyvm_static.h"

#include <cstdio>
#include <cstdlib>

#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/objects/pyvm_types.h"

namespace {

alignas(16) uint8_t static_area[PYVM_STATIC_AREA_SIZE];
constexpr uint32_t STATE_BYTES = (sizeof(PyVmState) + 15) & ~15u;
// Allocation begins behind the state block, which occupies the front of the area.
uint32_t static_used = STATE_BYTES;
bool static_built = false;
uint32_t fn_count = 1;  // slot 0 is "not supported"

}  // namespace

PyVmState* const pyvm_state = reinterpret_cast<PyVmState*>(static_area);

uint8_t* pyvm_space_base[4] = {nullptr, nullptr, static_area, nullptr};
uint32_t pyvm_space_size[4] = {0, 0, PYVM_STATIC_AREA_SIZE, 0};

PyVmAnyFn pyvm_fn_table[PYVM_FN_MAX];

uint32_t pyvm_fn_register(PyVmAnyFn fn) {
    if (fn == nullptr) return 0;
    // Registering a function again returns its existing number, so each function keeps one slot.
    for (uint32_t i = 1; i < fn_count; ++i) {
        if (pyvm_fn_table[i] == fn) return i;
    }
    if (fn_count >= PYVM_FN_MAX) {
        std::fprintf(stderr, "pyvm: the operation table is full\n");
        std::abort();
    }
    pyvm_fn_table[fn_count] = fn;
    return fn_count++;
}

PyVmObj pyvm_word_of(const void* p) {
    const auto* q = static_cast<const uint8_t*>(p);
    if (q == nullptr) return PYVM_NULL;
    // A pointer outside these three spaces yields PYVM_NULL, the same result as a null pointer.
    for (uint32_t space = 0; space < 3; ++space) {
        const uint8_t* base = pyvm_space_base[space];
        if (base != nullptr && q >= base && q < base + pyvm_space_size[space]) {
            return pyvm_space_word(space, static_cast<uint32_t>(q - base));
        }
    }
    return PYVM_NULL;
}

PyVmObj pyvm_static_alloc(uint32_t size) {
    // Rounding up to 16 keeps each block aligned: a request for 20 bytes takes 32. Blocks are
    // never given back.
    uint32_t rounded = (size + 15) & ~15u;
    // Compared with the room left rather than by adding to static_used, so a huge rounded size
    // cannot wrap past the check.
    if (rounded > PYVM_STATIC_AREA_SIZE - static_used) {
        std::fprintf(stderr, "pyvm: the static area is full\n");
        std::abort();
    }
    PyVmObj w = pyvm_space_word(PYVM_SPACE_STATIC, static_used);
    static_used += rounded;
    return w;
}

PyVmObj pyvm_static_type(uint32_t name_id) {
    PyVmObj w = pyvm_static_alloc(sizeof(PyVmType));
    PyVmType* t = pyvm_ptr<PyVmType>(w);
    // Only these two fields are set here; the rest keep the zeros of static storage until the
    // caller fills them.
    t->type = pyvm_type_type;
    t->name = name_id;
    return w;
}

void pyvm_static_init() {
    if (static_built) return;
    // Set before building, so a call made during the build returns at once.
    static_built = true;
    pyvm_istr_static_pool_build();
    pyvm_types_build();
}

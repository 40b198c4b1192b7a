// Interned-string pools and the Python stack.
#include "python/core/engine/pyvm_istr.h"

#include <bit>
#include <cstring>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/objects/pyvm_exception.h"

namespace {

PyVmObj static_pool = PYVM_NULL;

// Every 16-bit hash that a pool's index has been given: a text whose hash is not among them is
// in no pool, and is answered without probing the pools (most texts that a program makes are
// not names). Host memory beside the pools; bits are never cleared, so the pools of an
// interpreter that has stopped leave theirs, which only send a later look-up on to the probe.
uint64_t hashes_indexed[0x10000 / 64];

IstrPool* pool_at(PyVmObj w) {
    return pyvm_ptr<IstrPool>(w);
}

// Each pool carries an index of its entries by hash after its entry slots, so that a look-up
// probes a few slots of each pool instead of reading every entry: open addressing over a power
// of two of slots, at least one and a half times the entries the pool can hold, each holding
// an entry's index + 1 (0 empty) in 16 bits, or 32 bits in a pool of more than 65535 entries.
// The static pool's entry slots are the fixed head; a heap pool has exactly its capacity.
uint32_t entry_slots(const IstrPool* pool) {
    return pool->prev == PYVM_NULL ? PYVM_ISTR_POOL_HEAD_SLOTS : pool->capacity;
}

uint32_t index_slots(uint32_t entries) {
    return std::bit_ceil(entries + entries / 2 + 1);
}

bool wide_index(uint32_t entries) {
    return entries > 0xFFFF;
}

uint32_t index_bytes(uint32_t entries) {
    return index_slots(entries) * (wide_index(entries) ? 4 : 2);
}

// The entries an index serves: a heap pool's capacity; the static pool's length (it declares a
// capacity below it).
uint32_t indexed_entries(const IstrPool* pool) {
    return pool->prev == PYVM_NULL ? pool->length : pool->capacity;
}

// Where the probe for hash starts in an index of n slots (a power of two): the top bits of the
// hash times an odd constant, which spread neighbouring hashes apart.
uint32_t index_start(uint32_t hash, uint32_t n) {
    return static_cast<uint32_t>((hash * 0x9E3779B1u) >> (32 - std::countr_zero(n))) & (n - 1);
}

template <class Slot>
Slot* index_of(IstrPool* pool) {
    return reinterpret_cast<Slot*>(&pool->entries[entry_slots(pool)]);
}

template <class Slot>
void index_put(IstrPool* pool, uint32_t hash, uint32_t index) {
    uint32_t n = index_slots(indexed_entries(pool));
    Slot* slots = index_of<Slot>(pool);
    uint32_t at = index_start(hash, n);
    while (slots[at] != 0) at = (at + 1) & (n - 1);
    slots[at] = static_cast<Slot>(index + 1);
}

void index_add(IstrPool* pool, uint32_t hash, uint32_t index) {
    hashes_indexed[hash / 64 % 1024] |= uint64_t{1} << (hash % 64);
    if (wide_index(indexed_entries(pool)))
        index_put<uint32_t>(pool, hash, index);
    else
        index_put<uint16_t>(pool, hash, index);
}

// An entry record: hash (16 bits, little-endian), length (8 bits), the bytes, a NUL; entries
// follow each other without alignment, so they are read byte by byte.
struct Entry {
    const uint8_t* at;
    uint32_t hash() const { return at[0] | (at[1] << 8); }
    uint32_t len() const { return at[2]; }
    const uint8_t* bytes() const { return at + 3; }
};

Entry entry_at(PyVmObj w) {
    return Entry{pyvm_ptr<const uint8_t>(w)};
}

// The entries of ids found lately, a direct-mapped cache: a program asks again and again for the
// same few names and literals, and finding an id's pool walks the chain of pools. An id names
// one entry, which never moves, while its pool lives; a new pool (the first new name of an
// interpreter started again makes one, before any id of its own exists) starts a new generation,
// which empties the cache.
struct RecentEntry {
    uint32_t id;
    uint32_t generation;  // 0 empty
    const uint8_t* at;
};
RecentEntry recent_entries[64];
uint32_t pool_generation = 1;

void new_pool_generation() {
    if (++pool_generation == 0) {
        for (RecentEntry& r : recent_entries) r.generation = 0;
        pool_generation = 1;
    }
}

// entry_of for an id not in the cache: found along the pools, and cached.
[[gnu::noinline]] Entry find_entry(uint32_t id) {
    RecentEntry& recent = recent_entries[id % 64];
    PyVmObj w = pyvm_state->roots.last_pool;
    while (w != PYVM_NULL && id < pool_at(w)->total_prev) w = pool_at(w)->prev;
    if (w == PYVM_NULL) pyvm_raise_assertion();
    const IstrPool* pool = pool_at(w);
    uint32_t index = id - pool->total_prev;
    if (index >= pool->length || pool->entries[index] == PYVM_NULL) pyvm_raise_assertion();
    Entry e = entry_at(pool->entries[index]);
    recent = RecentEntry{id, pool_generation, e.at};
    return e;
}

inline Entry entry_of(uint32_t id) {
    const RecentEntry& recent = recent_entries[id % 64];
    if (recent.id == id && recent.generation == pool_generation) return Entry{recent.at};
    return find_entry(id);
}

void write_entry(uint8_t* at, uint32_t hash, uint32_t len, const uint8_t* bytes) {
    at[0] = static_cast<uint8_t>(hash);
    at[1] = static_cast<uint8_t>(hash >> 8);
    at[2] = static_cast<uint8_t>(len);
    if (len != 0) std::memcpy(at + 3, bytes, len);
    at[3 + len] = 0;
}

// Room for size bytes in the current chunk (grown in place or replaced); the entry's address.
uint8_t* chunk_room(uint32_t size) {
    PyVmState& s = *pyvm_state;
    if (s.istr_chunk != PYVM_NULL && s.istr_chunk_used + size > s.istr_chunk_capacity) {
        void* chunk = pyvm_ptr<void>(s.istr_chunk);
        if (pyvm_gc_realloc(chunk, s.istr_chunk_capacity + size, false) != nullptr) {
            s.istr_chunk_capacity += size;
        } else {
            (void)pyvm_gc_realloc(chunk, s.istr_chunk_used, false);
            s.istr_chunk = PYVM_NULL;
        }
    }
    if (s.istr_chunk == PYVM_NULL) {
        uint32_t capacity = size > 128 ? size : 128;
        void* chunk = pyvm_gc_alloc(capacity);
        if (chunk == nullptr) {
            capacity = size;
            chunk = pyvm_gc_alloc(capacity);
            if (chunk == nullptr) pyvm_alloc_fail(size);
        }
        s.istr_chunk = pyvm_heap_word(chunk);
        s.istr_chunk_capacity = capacity;
        s.istr_chunk_used = 0;
    }
    uint8_t* at = pyvm_ptr<uint8_t>(s.istr_chunk) + s.istr_chunk_used;
    s.istr_chunk_used += size;
    return at;
}

}  // namespace

PyVmObj pyvm_istr_static_pool_build() {
    uint32_t count = PYQ_STATIC_COUNT;
    static_assert(PYQ_STATIC_COUNT <= PYVM_ISTR_POOL_HEAD_SLOTS);
    new_pool_generation();
    PyVmObj w =
        pyvm_static_alloc(sizeof(IstrPool) + 4 * PYVM_ISTR_POOL_HEAD_SLOTS + index_bytes(count));
    IstrPool* pool = pool_at(w);
    pool->prev = PYVM_NULL;
    pool->total_prev = 0;
    pool->capacity = PYVM_ISTR_STATIC_CAPACITY;
    pool->length = count;
    for (uint32_t id = 0; id < count; ++id) {
        const char* text = pyvm_static_name_texts[id];
        auto len = static_cast<uint32_t>(std::strlen(text));
        auto bytes = reinterpret_cast<const uint8_t*>(text);
        PyVmObj entry = pyvm_static_alloc(len + 4);
        uint32_t hash = id == 0 ? 0 : pyvm_istr_hash(bytes, len);
        write_entry(pyvm_ptr<uint8_t>(entry), hash, len, bytes);
        pool->entries[id] = entry;
        index_add(pool, hash, id);
    }
    static_pool = w;
    return w;
}

PyVmObj pyvm_istr_static_pool() {
    return static_pool;
}

uint32_t pyvm_istr_hash(const uint8_t* bytes, uint32_t len) {
    uint32_t h = 5381;
    for (uint32_t i = 0; i < len; ++i) h = ((h * 33) ^ bytes[i]) & 0xFFFF;
    return h == 0 ? 1 : h;
}

namespace {

template <class Slot>
uint32_t find_in(IstrPool* pool, uint32_t hash, uint32_t len, const uint8_t* bytes) {
    uint32_t n = index_slots(indexed_entries(pool));
    const Slot* slots = index_of<Slot>(pool);
    for (uint32_t at = index_start(hash, n); slots[at] != 0; at = (at + 1) & (n - 1)) {
        uint32_t i = slots[at] - 1u;
        Entry e = entry_at(pool->entries[i]);
        if (e.hash() == hash && e.len() == len && std::memcmp(e.bytes(), bytes, len) == 0) {
            return pool->total_prev + i;
        }
    }
    return 0;
}

}  // namespace

uint32_t pyvm_istr_find(uint32_t len, const uint8_t* bytes) {
    // No entry is longer than the longest name (its length is one byte).
    if (len > PYVM_ISTR_MAX_LEN) return 0;
    return pyvm_istr_find_hashed(len, bytes, pyvm_istr_hash(bytes, len));
}

uint32_t pyvm_istr_find_hashed(uint32_t len, const uint8_t* bytes, uint32_t hash) {
    if (len > PYVM_ISTR_MAX_LEN) return 0;
    if ((hashes_indexed[hash / 64 % 1024] >> (hash % 64) & 1) == 0) return 0;
    for (PyVmObj w = pyvm_state->roots.last_pool; w != PYVM_NULL; w = pool_at(w)->prev) {
        IstrPool* pool = pool_at(w);
        uint32_t id = wide_index(indexed_entries(pool)) ? find_in<uint32_t>(pool, hash, len, bytes)
                                                        : find_in<uint16_t>(pool, hash, len, bytes);
        if (id != 0) return id;
    }
    return 0;
}

uint32_t pyvm_istr_intern(uint32_t len, const uint8_t* bytes) {
    if (len > PYVM_ISTR_MAX_LEN) pyvm_raise_assertion();
    if (uint32_t id = pyvm_istr_find(len, bytes); id != 0) return id;
    uint32_t size = len + 4;
    uint8_t* at = chunk_room(size);
    write_entry(at, pyvm_istr_hash(bytes, len), len, bytes);
    return pyvm_istr_add(pyvm_word_of(at));
}

uint32_t pyvm_istr_intern_cstr(const char* text) {
    return pyvm_istr_intern(static_cast<uint32_t>(std::strlen(text)),
                            reinterpret_cast<const uint8_t*>(text));
}

uint32_t pyvm_istr_add(PyVmObj entry) {
    PyVmRoots& r = pyvm_state->roots;
    IstrPool* last = pool_at(r.last_pool);
    if (last->length >= last->capacity) {
        uint32_t capacity = last->capacity * 2;
        uint32_t bytes = sizeof(IstrPool) + 4 * capacity + index_bytes(capacity);
        void* block = pyvm_gc_alloc(bytes);
        if (block == nullptr) pyvm_alloc_fail(capacity);
        auto* pool = static_cast<IstrPool*>(block);
        pool->prev = r.last_pool;
        pool->total_prev = last->total_prev + last->length;
        pool->capacity = capacity;
        pool->length = 0;
        r.last_pool = pyvm_heap_word(block);
        last = pool;
        new_pool_generation();
    }
    last->entries[last->length] = entry;
    if (entry != PYVM_NULL) index_add(last, entry_at(entry).hash(), last->length);
    ++last->length;
    return last->total_prev + last->length - 1;
}

uint32_t pyvm_istr_hash_of(uint32_t id) {
    return entry_of(id).hash();
}
uint32_t pyvm_istr_len(uint32_t id) {
    return entry_of(id).len();
}
const char* pyvm_istr_str(uint32_t id) {
    return reinterpret_cast<const char*>(entry_of(id).bytes());
}

const uint8_t* pyvm_istr_data(uint32_t id, uint32_t* len) {
    Entry e = entry_of(id);
    *len = e.len();
    return e.bytes();
}

// ---- The Python stack ----------------------------------------------------------------------

void pyvm_pystack_init(void* buffer, uint32_t size) {
    auto* start = static_cast<uint8_t*>(buffer);
    pyvm_state->pystack_start = start;
    pyvm_state->pystack_end = start + (size & ~7u);
    pyvm_state->pystack_cur = start;
    pyvm_space_base[PYVM_SPACE_PYSTACK] = start;
    pyvm_space_size[PYVM_SPACE_PYSTACK] = size;
}

void pyvm_pystack_exhausted() {
    pyvm_nlr_jump(
        pyvm_exception_new_arg(pyvm_exc.RuntimeError, pyvm_istr_word(PYQ_pystack_exhausted)));
}

PyVmObj pyvm_pystack_word(const void* p) {
    return pyvm_space_word(PYVM_SPACE_PYSTACK,
                           static_cast<uint32_t>(static_cast<const uint8_t*>(p) -
                                                 pyvm_space_base[PYVM_SPACE_PYSTACK]));
}

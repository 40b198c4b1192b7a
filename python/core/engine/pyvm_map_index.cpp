// Indexes beside large hash-map tables.
#include "python/core/engine/pyvm_map_index.h"

#include <cstring>
#include <vector>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_types.h"

// An entry is 0 (unused), TOMB (removed) or the high bits of its key's mixed wide hash (a tag
// that spares reading the slot of most other keys) over its slot + 1. Four bytes an entry keep
// the table of entries small enough to stay in the cache beside the map's own table.
struct PyVmMapIndex {
    PyVmObj table = PYVM_NULL;  // the table indexed, while the weak word still names it
    uint32_t capacity = 0;
    PyVmModulo modulo;  // by capacity
    uint32_t live = 0, tombs = 0;
    std::vector<uint32_t> entries;  // open addressing, a power of two
    std::vector<uint32_t> hashes;   // per slot: the wide hash of its key, if it has one
    PyVmFreeSlots free;
};

namespace {

constexpr uint32_t SLOT_BITS = 22;
constexpr uint32_t SLOT_FIELD = (uint32_t{1} << SLOT_BITS) - 1;
constexpr uint32_t TOMB = 0xFFFFFFFF;
// The largest table with an index: its slots + 1 stay below SLOT_FIELD, so no entry is TOMB.
constexpr uint32_t MAX_CAPACITY = SLOT_FIELD - 1;
constexpr uint32_t MIN_ENTRIES = 1024;

PyVmMapIndex indexes[PYVM_GC_WEAK_MAP_INDEXES];
uint32_t next_victim = 0;
bool enabled = true;

// The map words come after the string-buffer words, and word i belongs to indexes[i].
PyVmObj& weak_word(uint32_t i) {
    return pyvm_gc_weak_words()[PYVM_GC_WEAK_STR_BUFFERS + i];
}

// Each step can be undone, so different small ints never share a hash, and the low bits, which
// choose the first entry probed, come to depend on the high ones.
uint32_t mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352D;
    h ^= h >> 15;
    h *= 0x846CA68B;
    h ^= h >> 16;
    return h;
}

uint32_t tag_of(uint32_t mixed) {
    return mixed & ~SLOT_FIELD;
}
uint32_t slot_of(uint32_t entry) {
    return (entry & SLOT_FIELD) - 1;
}

// Equality of two plain keys, as the generic equality answers it.
bool plain_equal(PyVmObj a, PyVmObj b) {
    if (a == b) return true;
    // Small ints and interned strings are fully told by their words, so different words mean
    // unequal keys. Only a pair with a record in it reaches the generic equality.
    if (pyvm_is_small(a) || pyvm_is_small(b)) return false;
    if (pyvm_is_istr(a) && pyvm_is_istr(b)) return false;
    return pyvm_equal(a, b);
}

bool is_free(PyVmObj key) {
    return key == PYVM_NULL || key == PYVM_SENTINEL;
}

void insert_entry(PyVmMapIndex* x, uint32_t wide, uint32_t at) {
    uint32_t mask = static_cast<uint32_t>(x->entries.size()) - 1;
    uint32_t mixed = mix(wide);
    for (uint32_t i = mixed & mask;; i = (i + 1) & mask) {
        uint32_t& e = x->entries[i];
        if (e == 0 || e == TOMB) {
            if (e == TOMB) --x->tombs;
            e = tag_of(mixed) | (at + 1);
            ++x->live;
            return;
        }
    }
}

// The entries anew for the taken slots (those not free), from their hashes: room for a third
// more keys than there are, so that the entries' probes stay short.
void place_entries(PyVmMapIndex* x) {
    const std::vector<uint64_t>& free = x->free.words;
    auto taken_in = [&](size_t w) {
        uint64_t bits = ~free[w];
        if (w + 1 == free.size() && x->capacity % 64 != 0)
            bits &= (uint64_t{1} << (x->capacity % 64)) - 1;
        return bits;
    };
    uint32_t taken = 0;
    for (size_t w = 0; w < free.size(); ++w)
        taken += static_cast<uint32_t>(__builtin_popcountll(taken_in(w)));
    uint32_t size = MIN_ENTRIES;
    while (size / 3 * 2 <= taken) size *= 2;
    x->entries.assign(size, 0);
    x->live = x->tombs = 0;
    for (size_t w = 0; w < free.size(); ++w) {
        uint64_t bits = taken_in(w);
        for (; bits != 0; bits &= bits - 1) {
            uint32_t at = static_cast<uint32_t>(w * 64) + __builtin_ctzll(bits);
            insert_entry(x, x->hashes[at], at);
        }
    }
}

// Removed entries and new keys lengthen the entries' probes: placed anew when they crowd them.
void place_when_crowded(PyVmMapIndex* x) {
    if (x->live + x->tombs > x->entries.size() / 4 * 3) place_entries(x);
}

// Fills the index from the table; false when a key is not plain.
bool fill(PyVmMapIndex* x, const PyVmMapElem* slots, uint32_t capacity) {
    x->capacity = capacity;
    x->modulo = PyVmModulo(capacity);
    x->hashes.assign(capacity, 0);
    pyvm_free_slots_init(&x->free, capacity);
    for (uint32_t i = 0; i < capacity; ++i) {
        PyVmObj k = slots[i].key;
        if (is_free(k)) continue;
        if (!pyvm_map_index_key_is_plain(k)) return false;
        x->hashes[i] = pyvm_map_index_hash(k, pyvm_map_key_hash(k));
        pyvm_free_slots_set(&x->free, i, false);
    }
    place_entries(x);
    return true;
}

void release(uint32_t i) {
    weak_word(i) = PYVM_NULL;
    indexes[i].table = PYVM_NULL;
    indexes[i].entries = {};
    indexes[i].hashes = {};
    indexes[i].free = {};
}

bool may_have_index(const PyVmMap* map) {
    return enabled && map->capacity >= PYVM_MAP_INDEX_MIN_CAPACITY &&
           map->capacity <= MAX_CAPACITY && map->table != PYVM_NULL;
}

int index_number(const PyVmMap* map) {
    if (!may_have_index(map)) return -1;
    const PyVmObj* weak = pyvm_gc_weak_words() + PYVM_GC_WEAK_STR_BUFFERS;
    for (uint32_t i = 0; i < PYVM_GC_WEAK_MAP_INDEXES; ++i) {
        if (weak[i] == map->table && indexes[i].table == map->table &&
            indexes[i].capacity == map->capacity)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void pyvm_free_slots_init(PyVmFreeSlots* f, uint32_t capacity) {
    f->words.assign((capacity + 63) / 64, ~uint64_t{0});
    if (capacity % 64 != 0) f->words.back() = (uint64_t{1} << (capacity % 64)) - 1;
    f->summary.assign((f->words.size() + 63) / 64, ~uint64_t{0});
    if (f->words.size() % 64 != 0) f->summary.back() = (uint64_t{1} << (f->words.size() % 64)) - 1;
}

void pyvm_free_slots_set(PyVmFreeSlots* f, uint32_t at, bool is_free) {
    uint64_t bit = uint64_t{1} << (at % 64);
    uint64_t& word = f->words[at / 64];
    word = is_free ? word | bit : word & ~bit;
    uint64_t summary_bit = uint64_t{1} << (at / 64 % 64);
    uint64_t& summary = f->summary[at / 64 / 64];
    summary = word != 0 ? summary | summary_bit : summary & ~summary_bit;
}

int64_t pyvm_free_slots_first(const PyVmFreeSlots* f, uint32_t start) {
    const uint32_t w0 = start / 64;
    uint64_t bits = f->words[w0] & (~uint64_t{0} << (start % 64));
    if (bits != 0) return int64_t{w0} * 64 + __builtin_ctzll(bits);
    // The next word with a free slot after the start word, then from the first word up to the
    // start word (whose free slots, if any, now lie before the start).
    auto slot_in = [&](uint32_t w) { return int64_t{w} * 64 + __builtin_ctzll(f->words[w]); };
    const uint32_t summaries = static_cast<uint32_t>(f->summary.size());
    uint32_t from = w0 + 1;
    for (uint32_t sw = from / 64; sw < summaries; ++sw) {
        uint64_t m = f->summary[sw];
        if (sw == from / 64) m &= ~uint64_t{0} << (from % 64);
        if (m != 0) return slot_in(sw * 64 + __builtin_ctzll(m));
    }
    for (uint32_t sw = 0; sw <= w0 / 64; ++sw) {
        uint64_t m = f->summary[sw];
        if (sw == w0 / 64 && w0 % 64 != 63) m &= (uint64_t{1} << (w0 % 64 + 1)) - 1;
        if (m != 0) return slot_in(sw * 64 + __builtin_ctzll(m));
    }
    return -1;
}

uint32_t pyvm_free_slots_take(PyVmFreeSlots* f, uint32_t start) {
    uint32_t at = start;
    uint64_t* word = &f->words[start / 64];
    uint64_t bits = *word & (~uint64_t{0} << (start % 64));
    if (bits != 0) {
        at = start / 64 * 64 + static_cast<uint32_t>(__builtin_ctzll(bits));
    } else {
        at = static_cast<uint32_t>(pyvm_free_slots_first(f, start));
        word = &f->words[at / 64];
    }
    *word &= ~(uint64_t{1} << (at % 64));
    if (*word == 0) f->summary[at / 64 / 64] &= ~(uint64_t{1} << (at / 64 % 64));
    return at;
}

namespace {

// A hash of a string's bytes, four at a time (FNV-1a's multiplier, each step folding the high
// bits back down so that every byte reaches every bit of the next steps).
uint32_t bytes_hash(const uint8_t* data, uint32_t len) {
    uint32_t h = 2166136261u ^ len;
    uint32_t i = 0;
    for (; i + 4 <= len; i += 4) {
        uint32_t w;
        std::memcpy(&w, data + i, 4);
        h = (h ^ w) * 16777619u;
        h ^= h >> 15;
    }
    for (; i < len; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

}  // namespace

// A small int's is its value (its map hash). A string's keeps its 16-bit map hash in the low
// half, under the high half of a hash of its bytes, so that strings of one map hash still
// differ.
uint32_t pyvm_map_index_hash(PyVmObj key, uint32_t hash) {
    if (pyvm_is_small(key)) return hash;
    uint32_t len;
    const uint8_t* data;
    if (pyvm_is_istr(key)) {
        data = pyvm_istr_data(pyvm_istr_id(key), &len);
    } else {
        const auto* record = pyvm_ptr<const PyVmStr>(key);  // str and bytes alike
        len = record->len;
        data = pyvm_ptr<const uint8_t>(record->data);
    }
    return (bytes_hash(data, len) & 0xFFFF0000u) | (hash & 0xFFFFu);
}

uint32_t pyvm_map_index_map_hash(const PyVmMapIndex* x, PyVmObj key, uint32_t at) {
    uint32_t wide = x->hashes[at];
    return pyvm_is_small(key) ? wide : wide & 0xFFFFu;
}

PyVmMapIndex* pyvm_map_index_of(const PyVmMap* map) {
    int i = index_number(map);
    return i < 0 ? nullptr : &indexes[i];
}

PyVmMapIndex* pyvm_map_index_build(const PyVmMap* map) {
    if (!may_have_index(map) || (map->header & (PYVM_MAP_FIXED | PYVM_MAP_ORDERED)) != 0)
        return nullptr;
    int found = index_number(map);
    uint32_t i;
    if (found >= 0) {
        i = static_cast<uint32_t>(found);
    } else {
        i = PYVM_GC_WEAK_MAP_INDEXES;
        for (uint32_t j = 0; j < PYVM_GC_WEAK_MAP_INDEXES && i == PYVM_GC_WEAK_MAP_INDEXES; ++j) {
            if (weak_word(j) == PYVM_NULL) i = j;
        }
        if (i == PYVM_GC_WEAK_MAP_INDEXES) {
            i = next_victim;
            next_victim = (next_victim + 1) % PYVM_GC_WEAK_MAP_INDEXES;
        }
    }
    PyVmMapIndex* x = &indexes[i];
    if (!fill(x, pyvm_map_slots(map), map->capacity)) {
        release(i);
        return nullptr;
    }
    x->table = map->table;
    weak_word(i) = map->table;
    return x;
}

void pyvm_map_index_move(PyVmMapIndex* x, const PyVmMap* map, const uint32_t* moved,
                         PyVmFreeSlots* free) {
    const uint32_t old_capacity = x->capacity;
    if (map->capacity > MAX_CAPACITY) {
        release(static_cast<uint32_t>(x - indexes));
        return;
    }
    std::vector<uint32_t> hashes(map->capacity, 0);
    for (uint32_t i = 0; i < old_capacity; ++i) {
        if (moved[i] != PYVM_MAP_INDEX_NO_PLACE) hashes[moved[i]] = x->hashes[i];
    }
    x->hashes = std::move(hashes);
    x->free = std::move(*free);
    // The entries stay where their hashes put them; only the slots they name change.
    for (uint32_t& e : x->entries) {
        if (e != 0 && e != TOMB) e = tag_of(e) | (moved[slot_of(e)] + 1);
    }
    x->capacity = map->capacity;
    x->modulo = PyVmModulo(map->capacity);
    x->table = map->table;
    weak_word(static_cast<uint32_t>(x - indexes)) = map->table;
}

void pyvm_map_index_drop(const PyVmMap* map) {
    int i = index_number(map);
    if (i >= 0) release(static_cast<uint32_t>(i));
}

int64_t pyvm_map_index_find(const PyVmMapIndex* x, const PyVmMap* map, PyVmObj key, uint32_t wide,
                            uint32_t* place) {
    const PyVmMapElem* slots = pyvm_map_slots(map);
    const uint32_t* entries = x->entries.data();
    const uint32_t mask = static_cast<uint32_t>(x->entries.size()) - 1;
    const uint32_t mixed = mix(wide);
    const uint32_t tag = tag_of(mixed);
    uint32_t first_tomb = PYVM_MAP_INDEX_NO_PLACE;
    for (uint32_t i = mixed & mask;; i = (i + 1) & mask) {
        uint32_t e = entries[i];
        if (e == 0) {
            *place = first_tomb != PYVM_MAP_INDEX_NO_PLACE ? first_tomb : i;
            return -1;
        }
        if (e == TOMB) {
            if (first_tomb == PYVM_MAP_INDEX_NO_PLACE) first_tomb = i;
            continue;
        }
        if (tag_of(e) != tag) continue;
        uint32_t at = slot_of(e);
        PyVmObj stored = slots[at].key;
        if (stored == key || (x->hashes[at] == wide && plain_equal(stored, key))) return at;
    }
}

int64_t pyvm_map_index_first_free(const PyVmMapIndex* x, uint32_t start) {
    return pyvm_free_slots_first(&x->free, start);
}

uint32_t pyvm_map_index_modulo(const PyVmMapIndex* x, uint32_t hash) {
    return x->modulo.of(hash);
}

void pyvm_map_index_note_add(PyVmMapIndex* x, uint32_t wide, uint32_t at, uint32_t place) {
    pyvm_free_slots_set(&x->free, at, false);
    x->hashes[at] = wide;
    if (place == PYVM_MAP_INDEX_NO_PLACE) {
        insert_entry(x, wide, at);
    } else {
        uint32_t& e = x->entries[place];
        if (e == TOMB) --x->tombs;
        e = tag_of(mix(wide)) | (at + 1);
        ++x->live;
    }
    place_when_crowded(x);
}

void pyvm_map_index_note_remove(PyVmMapIndex* x, uint32_t at) {
    pyvm_free_slots_set(&x->free, at, true);
    const uint32_t mask = static_cast<uint32_t>(x->entries.size()) - 1;
    const uint32_t mixed = mix(x->hashes[at]);
    const uint32_t entry = tag_of(mixed) | (at + 1);
    for (uint32_t i = mixed & mask;; i = (i + 1) & mask) {
        uint32_t& e = x->entries[i];
        if (e == 0) pyvm_raise_assertion();  // every key of the table is in its index
        if (e == entry) {
            e = TOMB;
            --x->live;
            ++x->tombs;
            break;
        }
    }
    place_when_crowded(x);
}

bool pyvm_map_index_agrees(const PyVmMap* map) {
    int i = index_number(map);
    if (i < 0) return true;
    PyVmMapIndex check;
    if (!fill(&check, pyvm_map_slots(map), map->capacity)) return false;
    const PyVmMapIndex& x = indexes[i];
    if (check.free.words != x.free.words || check.free.summary != x.free.summary ||
        check.live != x.live)
        return false;
    const PyVmMapElem* slots = pyvm_map_slots(map);
    for (uint32_t s = 0; s < map->capacity; ++s) {
        if (is_free(slots[s].key)) continue;
        if (x.hashes[s] != check.hashes[s]) return false;
        uint32_t place;
        if (pyvm_map_index_find(&x, map, slots[s].key, x.hashes[s], &place) != s) return false;
    }
    return true;
}

void pyvm_map_index_enable(bool on) {
    enabled = on;
}

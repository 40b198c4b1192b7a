// Indexes beside large hash-map tables.
#include "python/core/engine/pyvm_map_index.h"

#include <vector>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_types.h"

// Keeps a small set of side tables, each holding the hashes and slots of one large map table's
// keys and a two-level bitmap of its free slots. A build fills one from the table, and the find
// and first-free searches then read it instead of probing the table. The add and remove notes keep
// it in step with the table, and a move rebuilds it for a grown table without reading the keys. An
// index counts for a map only while its weak word, stored table word and capacity all match the
// map's.
struct PyVmMapIndex {
    struct Entry {
        uint32_t slot;  // slot + 1; 0 unused, TOMB removed
        uint32_t hash;  // wide hash of the key
    };
    PyVmObj table = PYVM_NULL;  // the table indexed, while the weak word still names it
    uint32_t capacity = 0;
    uint32_t live = 0, tombs = 0;
    std::vector<Entry> entries;             // open addressing, a power of two >= 2 * capacity
    std::vector<uint64_t> free;             // bit i: slot i is empty or deleted
    std::vector<uint64_t> words_with_free;  // bit w: free[w] is not 0
};

namespace {

constexpr uint32_t TOMB = 0xFFFFFFFF;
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

// A 32-bit hash of the key's value: its bytes for a string, its value for a small int.
uint32_t wide_hash(PyVmObj key) {
    if (pyvm_is_small(key)) return mix(static_cast<uint32_t>(pyvm_small_value(key)));
    uint32_t len;
    const uint8_t* data =
        pyvm_is_istr(key) ? pyvm_istr_data(pyvm_istr_id(key), &len) : pyvm_str_get_data(key, &len);
    // An interned string and a record with the same bytes get the same hash, so a key stored in
    // one form is found by the other.
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < len; ++i) h = (h ^ data[i]) * 16777619u;
    return mix(h ^ len);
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

// Both bitmap levels change together. Slot 5000 is bit 8 of free[78], whose summary is bit 14 of
// words_with_free[1]; the summary bit goes off only when the last free slot of that word is taken.
void set_free(PyVmMapIndex* x, uint32_t at, bool free) {
    uint64_t bit = uint64_t{1} << (at % 64);
    uint64_t& word = x->free[at / 64];
    word = free ? word | bit : word & ~bit;
    uint64_t summary_bit = uint64_t{1} << (at / 64 % 64);
    uint64_t& summary = x->words_with_free[at / 64 / 64];
    summary = word != 0 ? summary | summary_bit : summary & ~summary_bit;
}

// Sizes the free bitmap for capacity slots, all taken.
void clear_free(PyVmMapIndex* x, uint32_t capacity) {
    x->free.assign((capacity + 63) / 64, 0);
    x->words_with_free.assign((x->free.size() + 63) / 64, 0);
}

// Removed entries lengthen the index's own probes: refill when they crowd it.
bool fill(PyVmMapIndex* x, const PyVmMapElem* slots, uint32_t capacity);
void refill_when_crowded(PyVmMapIndex* x) {
    // A probe for an absent key ends only at an unused entry, so removed ones must not fill the
    // index. The refill reads the table itself, so the table must already show the write being
    // noted.
    if (x->live + x->tombs > x->entries.size() / 4 * 3)
        fill(x, pyvm_ptr<PyVmMapElem>(x->table), x->capacity);
}

void insert_entry(PyVmMapIndex* x, uint32_t hash, uint32_t at) {
    uint32_t mask = static_cast<uint32_t>(x->entries.size()) - 1;
    // There is no check for an equal key, so the caller must know that the key is not yet in the
    // index. The first removed entry met is reused.
    for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
        PyVmMapIndex::Entry& e = x->entries[i];
        if (e.slot == 0 || e.slot == TOMB) {
            if (e.slot == TOMB) --x->tombs;
            e = PyVmMapIndex::Entry{at + 1, hash};
            ++x->live;
            break;
        }
    }
}

// Fills the index from the table; false when a key is not plain.
bool fill(PyVmMapIndex* x, const PyVmMapElem* slots, uint32_t capacity) {
    // Capacity 521 gives 2048 entries, so at most about a quarter are live after a fill, and a
    // refill comes once live and removed ones together pass 1536.
    uint32_t size = 1;
    while (size < 2 * capacity) size *= 2;
    x->entries.assign(size, PyVmMapIndex::Entry{0, 0});
    clear_free(x, capacity);
    x->live = x->tombs = 0;
    for (uint32_t i = 0; i < capacity; ++i) {
        PyVmObj k = slots[i].key;
        if (is_free(k)) {
            set_free(x, i, true);
        } else {
            // The index is left half filled here and must not be used for look-ups.
            if (!pyvm_map_index_key_is_plain(k)) return false;
            insert_entry(x, wide_hash(k), i);
        }
    }
    return true;
}

void release(uint32_t i) {
    weak_word(i) = PYVM_NULL;
    indexes[i].table = PYVM_NULL;
    indexes[i].entries = {};
    indexes[i].free = {};
    indexes[i].words_with_free = {};
}

int index_number(const PyVmMap* map) {
    if (!enabled || map->capacity < PYVM_MAP_INDEX_MIN_CAPACITY || map->table == PYVM_NULL)
        return -1;
    for (uint32_t i = 0; i < PYVM_GC_WEAK_MAP_INDEXES; ++i) {
        // The capacity is compared too, because the bitmap and the entries were sized for it.
        if (weak_word(i) == map->table && indexes[i].table == map->table &&
            indexes[i].capacity == map->capacity)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

bool pyvm_map_key_is_string_record(PyVmObj o) {
    if (!pyvm_is_ptr(o)) return false;
    PyVmObj type = pyvm_type_of(o);
    return type == pyvm_type_str || type == pyvm_type_bytes;
}

bool pyvm_map_index_key_is_plain(PyVmObj key) {
    return pyvm_is_small(key) || pyvm_is_istr(key) || pyvm_map_key_is_string_record(key);
}

PyVmMapIndex* pyvm_map_index_of(const PyVmMap* map) {
    int i = index_number(map);
    return i < 0 ? nullptr : &indexes[i];
}

PyVmMapIndex* pyvm_map_index_build(const PyVmMap* map) {
    if (!enabled || map->capacity < PYVM_MAP_INDEX_MIN_CAPACITY || map->table == PYVM_NULL ||
        (map->header & (PYVM_MAP_FIXED | PYVM_MAP_ORDERED)) != 0)
        return nullptr;
    // A table that already has an index gets the same one filled anew, so no table has two.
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
            // With none vacant, the indexes are given up in turn, whatever their use.
            i = next_victim;
            next_victim = (next_victim + 1) % PYVM_GC_WEAK_MAP_INDEXES;
        }
    }
    PyVmMapIndex* x = &indexes[i];
    // The fill overwrites what a replaced index held, so on failure the release must also cut its
    // tie to the former table, which would otherwise still find it.
    if (!fill(x, pyvm_map_slots(map), map->capacity)) {
        release(i);
        return nullptr;
    }
    x->table = map->table;
    x->capacity = map->capacity;
    weak_word(i) = map->table;
    return x;
}

void pyvm_map_index_move(PyVmMapIndex* x, const PyVmMap* map, const uint32_t* moved) {
    // The old entries are taken out first because the new array is laid out in their place; their
    // stored hashes save hashing the keys again.
    std::vector<PyVmMapIndex::Entry> old = std::move(x->entries);
    uint32_t capacity = map->capacity;
    uint32_t size = 1;
    while (size < 2 * capacity) size *= 2;
    x->entries.assign(size, PyVmMapIndex::Entry{0, 0});
    clear_free(x, capacity);
    for (uint32_t i = 0; i < capacity; ++i) set_free(x, i, true);
    x->live = x->tombs = 0;
    for (const PyVmMapIndex::Entry& e : old) {
        if (e.slot == 0 || e.slot == TOMB) continue;
        // Entries hold slot + 1: one with 8 stands for old slot 7, and if moved[7] is 900 it is
        // stored again as 901.
        uint32_t at = moved[e.slot - 1];
        insert_entry(x, e.hash, at);
        set_free(x, at, false);
    }
    x->table = map->table;
    x->capacity = capacity;
    // The difference gives the index's number, so x must be an element of indexes.
    weak_word(static_cast<uint32_t>(x - indexes)) = map->table;
}

void pyvm_map_index_drop(const PyVmMap* map) {
    int i = index_number(map);
    if (i >= 0) release(static_cast<uint32_t>(i));
}

int64_t pyvm_map_index_find(PyVmMapIndex* x, const PyVmMap* map, PyVmObj key, uint32_t /*hash*/) {
    const PyVmMapElem* slots = pyvm_map_slots(map);
    // The map's own hash goes unused, since entries are placed by the wide hash. The key must be
    // plain: anything that is not a small int is read as string bytes.
    uint32_t h = wide_hash(key);
    uint32_t mask = static_cast<uint32_t>(x->entries.size()) - 1;
    for (uint32_t i = h & mask;; i = (i + 1) & mask) {
        const PyVmMapIndex::Entry& e = x->entries[i];
        if (e.slot == 0) return -1;
        // Removed entries are passed over, as the key may lie beyond them. Comparing hashes first
        // avoids most reads of the table.
        if (e.slot != TOMB && e.hash == h && plain_equal(slots[e.slot - 1].key, key))
            return e.slot - 1;
    }
}

int64_t pyvm_map_index_first_free(const PyVmMapIndex* x, uint32_t start) {
    const uint32_t w0 = start / 64;
    // For start 70 this reads word 1 and masks off bits 0 to 5, so slots 64 to 69 wait for the
    // wrapped search.
    uint64_t bits = x->free[w0] & (~uint64_t{0} << (start % 64));
    if (bits != 0) return int64_t{w0} * 64 + __builtin_ctzll(bits);
    // The next word with a free slot after the start word, then from the first word up to the
    // start word (whose free slots, if any, now lie before the start).
    auto slot_in = [&](uint32_t w) { return int64_t{w} * 64 + __builtin_ctzll(x->free[w]); };
    const uint32_t summaries = static_cast<uint32_t>(x->words_with_free.size());
    uint32_t from = w0 + 1;
    for (uint32_t sw = from / 64; sw < summaries; ++sw) {
        uint64_t m = x->words_with_free[sw];
        if (sw == from / 64) m &= ~uint64_t{0} << (from % 64);
        if (m != 0) return slot_in(sw * 64 + __builtin_ctzll(m));
    }
    for (uint32_t sw = 0; sw <= w0 / 64; ++sw) {
        uint64_t m = x->words_with_free[sw];
        // The wrapped search keeps summary bits up to and including the start word's. When that is
        // bit 63 the whole word is wanted, and the mask would need a shift by 64, which is
        // undefined.
        if (sw == w0 / 64 && w0 % 64 != 63) m &= (uint64_t{1} << (w0 % 64 + 1)) - 1;
        if (m != 0) return slot_in(sw * 64 + __builtin_ctzll(m));
    }
    return -1;
}

void pyvm_map_index_note_add(PyVmMapIndex* x, PyVmObj key, uint32_t at) {
    set_free(x, at, false);
    insert_entry(x, wide_hash(key), at);
    refill_when_crowded(x);
}

// The removed key is passed in because its hash says where the search starts; the entry is then
// known by its slot, without comparing keys.
void pyvm_map_index_note_remove(PyVmMapIndex* x, PyVmObj key, uint32_t at) {
    set_free(x, at, true);
    uint32_t h = wide_hash(key);
    uint32_t mask = static_cast<uint32_t>(x->entries.size()) - 1;
    for (uint32_t i = h & mask;; i = (i + 1) & mask) {
        PyVmMapIndex::Entry& e = x->entries[i];
        if (e.slot == 0) pyvm_raise_assertion();  // every key of the table is in its index
        if (e.slot == at + 1) {
            e.slot = TOMB;
            --x->live;
            ++x->tombs;
            break;
        }
    }
    refill_when_crowded(x);
}

bool pyvm_map_index_agrees(const PyVmMap* map) {
    int i = index_number(map);
    if (i < 0) return true;
    PyVmMapIndex check;
    if (!fill(&check, pyvm_map_slots(map), map->capacity)) return false;
    const PyVmMapIndex& x = indexes[i];
    // The count of removed entries is not compared, since it depends on past writes and not on the
    // table's contents.
    if (check.free != x.free || check.words_with_free != x.words_with_free || check.live != x.live)
        return false;
    const PyVmMapElem* slots = pyvm_map_slots(map);
    for (uint32_t s = 0; s < map->capacity; ++s) {
        if (is_free(slots[s].key)) continue;
        if (pyvm_map_index_find(&indexes[i], map, slots[s].key, 0) != s) return false;
    }
    return true;
}

void pyvm_map_index_enable(bool on) {
    enabled = on;
}

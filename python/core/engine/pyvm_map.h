// The open-addressing hash tables behind every name space: PyVmMap (keys and values: dicts,
// module globals, instance members, keyword arguments) and PyVmSet (keys alone). Linear
// probing, deleted slots marked with the sentinel, one table of sizes, and break polls while
// probing. A fixed map is an ordered map in the program's data that is only scanned.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

struct PyVmMapElem {
    PyVmObj key;  // 0 empty, 4 (sentinel) deleted
    PyVmObj value;
};
static_assert(sizeof(PyVmMapElem) == 8);

struct PyVmMap {
    uint32_t header;    // bit 0 all keys interned, bit 1 fixed, bit 2 ordered, bits 3.. used
    uint32_t capacity;  // slots
    PyVmObj table;      // word of the slots
};
static_assert(sizeof(PyVmMap) == 12);

struct PyVmSet {
    uint32_t capacity;
    uint32_t used;
    PyVmObj table;  // word of capacity key words
};
static_assert(sizeof(PyVmSet) == 12);

constexpr uint32_t PYVM_MAP_ALL_INTERNED = 1;
constexpr uint32_t PYVM_MAP_FIXED = 2;
constexpr uint32_t PYVM_MAP_ORDERED = 4;
constexpr uint32_t PYVM_MAP_USED_SHIFT = 3;

enum PyVmMapLookupKind : uint32_t {
    PYVM_MAP_LOOKUP = 0,
    PYVM_MAP_ADD_IF_NOT_FOUND = 1,
    PYVM_MAP_REMOVE_IF_FOUND = 2,
};
// Set kinds are bits: 1 add if not found, 2 remove if found.
constexpr uint32_t PYVM_SET_ADD = 1;
constexpr uint32_t PYVM_SET_REMOVE = 2;

// Counts the events that can make a missing key present in a hashed (not ordered) map: a key
// added to a table, and a table made. While it stands still, a key absent from a table stays
// absent, so a look-up's miss may be remembered against the table and this count.
extern uint64_t pyvm_map_key_epoch;

inline uint32_t pyvm_map_used(const PyVmMap* m) {
    return m->header >> PYVM_MAP_USED_SHIFT;
}
inline PyVmMapElem* pyvm_map_slots(const PyVmMap* m) {
    return m->table == PYVM_NULL ? nullptr : pyvm_ptr<PyVmMapElem>(m->table);
}

// The size after capacity: the first table size >= capacity + 1, past the table
// (x + x / 2) | 1.
uint32_t pyvm_map_next_size(uint32_t capacity);
// Capacity n slots (none for 0), used 0, all keys interned.
void pyvm_map_init(PyVmMap* map, uint32_t capacity);
// A fixed (ordered, read-only) map over a table of used entries.
void pyvm_map_init_fixed(PyVmMap* map, PyVmObj table, uint32_t used);

// The slot of key, or null. Kind 1 adds (a new slot's value is null for the caller to fill),
// kind 2 removes (the old value stays readable in the returned slot). Adding to or removing
// from a fixed map raises AssertionError. Unhashable keys raise TypeError.
PyVmMapElem* pyvm_map_lookup(PyVmMap* map, PyVmObj key, uint32_t kind);
void pyvm_map_rehash(PyVmMap* map);

void pyvm_set_init(PyVmSet* set, uint32_t capacity);
// The key found (or stored), or null.
PyVmObj pyvm_set_lookup(PyVmSet* set, PyVmObj key, uint32_t kind);
void pyvm_set_rehash(PyVmSet* set);
// The first key in slot order, removed; null when empty.
PyVmObj pyvm_set_pop(PyVmSet* set);

// The hash of a key as maps and sets use it (interned: pool hash; small int: its value;
// str/bytes: the string hash; others: the type's hash operation).
uint32_t pyvm_map_key_hash(PyVmObj key);

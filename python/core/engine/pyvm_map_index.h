// An index beside a large hash map's table, for maps whose keys compare without running code
// (interned strings, str and bytes records, small ints). It answers what the linear probe would:
// the slot of a key that is present (the probe meets it before any empty slot), and for a key
// that is not, the first slot from the start slot, in circular order, whose key is empty or
// deleted (where the probe would add it). So the table's slots stay exactly those of the probe.
//
// An index holds a wide hash of the key of every taken slot, a small open-addressed table of
// slot numbers found by that hash, and a bitmap of the slots that are free (empty or deleted).
// The wide hash carries the key's map hash, so growth places the keys of an indexed table
// without reading them. An index lives outside the interpreter heap and is tied to its table by
// a weak heap word, so a table that is freed or swept takes its index with it and a new table at
// the same address never meets a stale one. Every write of a key into an indexed table goes
// through the notes below; a table made or filled any other way has no index until one is built.
#pragma once

#include <cstdint>
#include <vector>

#include "python/core/engine/pyvm_map.h"
#include "python/core/objects/pyvm_types.h"

struct PyVmMapIndex;

// The free slots of a table (empty or deleted), with a summary of the 64-slot words that have
// one: the first free slot from a start, in circular order, is found without walking the runs
// of taken slots. Growth places keys with one, and hands it on to the table's index.
struct PyVmFreeSlots {
    std::vector<uint64_t> words;    // bit i: slot i is free
    std::vector<uint64_t> summary;  // bit w: words[w] is not 0
};
// capacity slots, all free.
void pyvm_free_slots_init(PyVmFreeSlots* free, uint32_t capacity);
void pyvm_free_slots_set(PyVmFreeSlots* free, uint32_t at, bool is_free);
// The first free slot from start on, in circular order, or -1 when every slot is taken.
int64_t pyvm_free_slots_first(const PyVmFreeSlots* free, uint32_t start);
// pyvm_free_slots_first, the slot found marked taken (there is a free one).
uint32_t pyvm_free_slots_take(PyVmFreeSlots* free, uint32_t start);

// a % d for one d > 0 and many a, by two multiplications in place of a division.
class PyVmModulo {
  public:
    explicit PyVmModulo(uint32_t d = 1) : d_(d), m_(~uint64_t{0} / d + 1) {}
    uint32_t of(uint32_t a) const {
        return static_cast<uint32_t>((static_cast<unsigned __int128>(m_ * a) * d_) >> 64);
    }

  private:
    uint64_t d_, m_;
};

// Tables smaller than this keep the plain probe.
constexpr uint32_t PYVM_MAP_INDEX_MIN_CAPACITY = 521;
// A find that misses and gives no place for the key's entry (see pyvm_map_index_find).
constexpr uint32_t PYVM_MAP_INDEX_NO_PLACE = 0xFFFFFFFF;

// Whether o is a str or bytes record (not an interned string, nor a subclass's instance).
inline bool pyvm_map_key_is_string_record(PyVmObj o) {
    if (!pyvm_is_ptr(o)) return false;
    PyVmObj type = pyvm_type_of(o);
    return type == pyvm_type_str || type == pyvm_type_bytes;
}
// Whether key compares with every other key of that kind by a comparison that runs no code.
inline bool pyvm_map_index_key_is_plain(PyVmObj key) {
    return pyvm_is_small(key) || pyvm_is_istr(key) || pyvm_map_key_is_string_record(key);
}
// The wide hash of a plain key whose map hash (pyvm_map_key_hash) is hash: the same for equal
// keys, an interned string and an equal str record alike.
uint32_t pyvm_map_index_hash(PyVmObj key, uint32_t hash);

// The index of map's table, or null.
PyVmMapIndex* pyvm_map_index_of(const PyVmMap* map);
// Builds an index for map's table as it is (replacing the oldest index when all are taken):
// null when the table is too small or holds a key that is not plain.
PyVmMapIndex* pyvm_map_index_build(const PyVmMap* map);
// The map hash of key, the key of slot at of the indexed table (read from the index).
uint32_t pyvm_map_index_map_hash(const PyVmMapIndex* index, PyVmObj key, uint32_t at);
// Moves an index to map's grown table, where the key of old slot i now is in slot moved[i]
// (PYVM_MAP_INDEX_NO_PLACE for an old slot that was free), and whose free slots are free (taken
// over by the index).
void pyvm_map_index_move(PyVmMapIndex* index, const PyVmMap* map, const uint32_t* moved,
                         PyVmFreeSlots* free);
// Drops map's index, if it has one.
void pyvm_map_index_drop(const PyVmMap* map);

// The slot holding a key equal to key (whose wide hash is wide), or -1; then *place is where a
// note of the key's addition may put its entry until the index next changes.
int64_t pyvm_map_index_find(const PyVmMapIndex* index, const PyVmMap* map, PyVmObj key,
                            uint32_t wide, uint32_t* place);
// The first free slot from start on, in circular order, or -1 when every slot holds a key.
int64_t pyvm_map_index_first_free(const PyVmMapIndex* index, uint32_t start);
// hash modulo the indexed table's capacity.
uint32_t pyvm_map_index_modulo(const PyVmMapIndex* index, uint32_t hash);

// Notes of the writes: a plain key of wide hash wide stored in slot at (place from the find
// just before, or PYVM_MAP_INDEX_NO_PLACE); the key of slot at removed.
void pyvm_map_index_note_add(PyVmMapIndex* index, uint32_t wide, uint32_t at, uint32_t place);
void pyvm_map_index_note_remove(PyVmMapIndex* index, uint32_t at);

// Whether the index of map's table agrees with the table (for tests).
bool pyvm_map_index_agrees(const PyVmMap* map);
// Turns the indexes off (look-ups use the plain probe, and the indexes that there are stay as
// they are, unused) or on again (for tests).
void pyvm_map_index_enable(bool on);

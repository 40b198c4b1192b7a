// An index beside a large hash map's table, for maps whose keys compare without running code
// (interned strings, str and bytes records, small ints). It answers what the linear probe would:
// the slot of a key that is present (the probe meets it before any empty slot), and for a key
// that is not, the first slot from the start slot, in circular order, whose key is empty or
// deleted (where the probe would add it). So the table's slots stay exactly those of the probe.
//
// An index holds a wide hash of each key with its slot, and a bitmap of the slots that are free
// (empty or deleted). It lives outside the interpreter heap and is tied to its table by a weak
// heap word, so a table that is freed or swept takes its index with it and a new table at the
// same address never meets a stale one. Every write of a key into an indexed table goes through
// the notes below; a table made or filled any other way has no index until one is built for it.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_map.h"

struct PyVmMapIndex;

// Tables smaller than this keep the plain probe.
constexpr uint32_t PYVM_MAP_INDEX_MIN_CAPACITY = 521;

// Whether o is a str or bytes record (not an interned string, nor a subclass's instance).
bool pyvm_map_key_is_string_record(PyVmObj o);
// Whether key compares with every other key of that kind by a comparison that runs no code.
bool pyvm_map_index_key_is_plain(PyVmObj key);

// The index of map's table, or null.
PyVmMapIndex* pyvm_map_index_of(const PyVmMap* map);
// Builds an index for map's table as it is (replacing the oldest index when all are taken):
// null when the table is too small or holds a key that is not plain.
PyVmMapIndex* pyvm_map_index_build(const PyVmMap* map);
// Moves an index to map's grown table, where the key of old slot i now is in slot moved[i].
void pyvm_map_index_move(PyVmMapIndex* index, const PyVmMap* map, const uint32_t* moved);
// Drops map's index, if it has one.
void pyvm_map_index_drop(const PyVmMap* map);

// The slot holding a key equal to key (whose map hash is hash), or -1.
int64_t pyvm_map_index_find(PyVmMapIndex* index, const PyVmMap* map, PyVmObj key, uint32_t hash);
// The first free slot from start on, in circular order, or -1 when every slot holds a key.
int64_t pyvm_map_index_first_free(const PyVmMapIndex* index, uint32_t start);

// Notes of the writes: key (plain) stored in slot at; the key of slot at removed.
void pyvm_map_index_note_add(PyVmMapIndex* index, PyVmObj key, uint32_t at);
void pyvm_map_index_note_remove(PyVmMapIndex* index, PyVmObj key, uint32_t at);

// Whether the index of map's table agrees with the table (for tests).
bool pyvm_map_index_agrees(const PyVmMap* map);
// Turns the indexes off (look-ups use the plain probe, and the indexes that there are stay as
// they are, unused) or on again (for tests).
void pyvm_map_index_enable(bool on);

// Hash maps and sets.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pycore_driver.h"
#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_map_index.h"
#include "python/core/objects/pyvm_builtins.h"
#include "python/core/objects/pyvm_dict.h"

namespace {

using pytest::Interp;
using pytest::small;
using pytest::str;

class Maps : public Interp {};

TEST_F(Maps, GrowthFollowsTheSizeTable) {
    struct Case {
        uint32_t from, to;
    };
    for (Case c : {Case{0, 2}, Case{2, 4}, Case{12, 17}, Case{17, 23}, Case{36607, 54907},
                   Case{54907, 82363}, Case{82363, (82364 + 41182) | 1}}) {
        EXPECT_EQ(pyvm_map_next_size(c.from), c.to) << c.from;
    }
}

TEST_F(Maps, InsertLookupRemove) {
    EXPECT_EQ(
        raises([] {
            PyVmMap m;
            pyvm_map_init(&m, 0);
            EXPECT_EQ(pyvm_map_lookup(&m, pyvm_istr_word(PYQ_keys), PYVM_MAP_LOOKUP), nullptr);
            pyvm_map_lookup(&m, pyvm_istr_word(PYQ_keys), PYVM_MAP_ADD_IF_NOT_FOUND)->value =
                small(1);
            EXPECT_EQ(m.capacity, 2u);
            for (int i = 0; i < 200; ++i) {
                PyVmObj key =
                    pyvm_istr_word(pyvm_istr_intern_cstr(("k" + std::to_string(i)).c_str()));
                pyvm_map_lookup(&m, key, PYVM_MAP_ADD_IF_NOT_FOUND)->value = small(i);
            }
            EXPECT_EQ(pyvm_map_used(&m), 201u);
            EXPECT_NE(m.header & PYVM_MAP_ALL_INTERNED, 0u);
            for (int i = 0; i < 200; ++i) {
                PyVmObj key =
                    pyvm_istr_word(pyvm_istr_intern_cstr(("k" + std::to_string(i)).c_str()));
                PyVmMapElem* e = pyvm_map_lookup(&m, key, PYVM_MAP_LOOKUP);
                ASSERT_NE(e, nullptr);
                ASSERT_EQ(e->value, small(i));
            }
            PyVmMapElem* gone =
                pyvm_map_lookup(&m, pyvm_istr_word(PYQ_keys), PYVM_MAP_REMOVE_IF_FOUND);
            ASSERT_NE(gone, nullptr);
            EXPECT_EQ(gone->value, small(1));  // still readable
            EXPECT_EQ(pyvm_map_used(&m), 200u);
            EXPECT_EQ(pyvm_map_lookup(&m, pyvm_istr_word(PYQ_keys), PYVM_MAP_LOOKUP), nullptr);
            // An int key cannot be in an all-interned map: no probing.
            EXPECT_EQ(pyvm_map_lookup(&m, small(5), PYVM_MAP_LOOKUP), nullptr);
        }),
        "");
}

TEST_F(Maps, RemovingBeforeAnEmptySlotLeavesItEmpty) {
    EXPECT_EQ(raises([] {
                  PyVmMap m;
                  pyvm_map_init(&m, 17);
                  // Small-int keys go to slot value mod 17: 3 alone, then 5 and 22 in a chain.
                  for (int32_t k : {3, 5, 22})
                      pyvm_map_lookup(&m, small(k), PYVM_MAP_ADD_IF_NOT_FOUND)->value = small(k);
                  EXPECT_EQ(m.header & PYVM_MAP_ALL_INTERNED, 0u);
                  PyVmMapElem* slots = pyvm_map_slots(&m);
                  pyvm_map_lookup(&m, small(3), PYVM_MAP_REMOVE_IF_FOUND);
                  EXPECT_EQ(slots[3].key, PYVM_NULL);
                  pyvm_map_lookup(&m, small(5), PYVM_MAP_REMOVE_IF_FOUND);
                  EXPECT_EQ(slots[5].key, PYVM_SENTINEL);  // 22 follows in slot 6
                  EXPECT_EQ(pyvm_map_lookup(&m, small(22), PYVM_MAP_LOOKUP)->value, small(22));
                  // A negative key hashes as an unsigned number: -1 starts at 0xFFFFFFFF mod 17.
                  pyvm_map_lookup(&m, small(-1), PYVM_MAP_ADD_IF_NOT_FOUND)->value = small(9);
                  EXPECT_EQ(slots[0xFFFFFFFFu % 17].key, small(-1));
              }),
              "");
}

TEST_F(Maps, StrObjectKeysSwitchToEquality) {
    EXPECT_EQ(raises([] {
                  PyVmMap m;
                  pyvm_map_init(&m, 4);
                  pyvm_map_lookup(&m, pyvm_istr_word(PYQ_keys), PYVM_MAP_ADD_IF_NOT_FOUND)->value =
                      small(1);
                  // A str object with the text of an interned key finds it by equality.
                  PyVmObj heap_key =
                      pyvm_str_new_copy(pyvm_type_str, reinterpret_cast<const uint8_t*>("keys"), 4);
                  ASSERT_FALSE(pyvm_is_istr(heap_key));
                  EXPECT_EQ(pyvm_map_lookup(&m, heap_key, PYVM_MAP_LOOKUP)->value, small(1));
                  PyVmObj other = pyvm_str_new_copy(
                      pyvm_type_str, reinterpret_cast<const uint8_t*>("not interned yet"), 16);
                  pyvm_map_lookup(&m, other, PYVM_MAP_ADD_IF_NOT_FOUND)->value = small(2);
                  EXPECT_EQ(m.header & PYVM_MAP_ALL_INTERNED, 0u);
                  PyVmObj same = pyvm_str_new_copy(
                      pyvm_type_str, reinterpret_cast<const uint8_t*>("not interned yet"), 16);
                  EXPECT_EQ(pyvm_map_lookup(&m, same, PYVM_MAP_LOOKUP)->value, small(2));
              }),
              "");
}

TEST_F(Maps, UnhashableKeysRaiseTypeError) {
    EXPECT_EQ(raises([] {
                  PyVmMap m;
                  pyvm_map_init(&m, 4);
                  pyvm_map_lookup(&m, pyvm_list_new(4), PYVM_MAP_ADD_IF_NOT_FOUND);
              }),
              "TypeError: unsupported type for __hash__: 'list'");
}

TEST_F(Maps, FixedMapsAreScannedAndReadOnly) {
    EXPECT_EQ(
        raises([] {
            auto* table = static_cast<PyVmMapElem*>(pyvm_alloc(2 * sizeof(PyVmMapElem)));
            table[0] = PyVmMapElem{pyvm_istr_word(PYQ_find), small(1)};
            table[1] = PyVmMapElem{pyvm_istr_word(PYQ_join), small(2)};
            PyVmMap m;
            pyvm_map_init_fixed(&m, pyvm_heap_word(table), 2);
            EXPECT_EQ(pyvm_map_lookup(&m, pyvm_istr_word(PYQ_join), PYVM_MAP_LOOKUP)->value,
                      small(2));
            EXPECT_EQ(pyvm_map_lookup(&m, pyvm_istr_word(PYQ_split), PYVM_MAP_LOOKUP), nullptr);
            PyVmObj refused = pyvm_nlr_run(
                [&] { pyvm_map_lookup(&m, pyvm_istr_word(PYQ_split), PYVM_MAP_ADD_IF_NOT_FOUND); });
            EXPECT_EQ(pytest::exc_text(refused), "AssertionError: ");
        }),
        "");
}

TEST_F(Maps, SetsAddRemovePop) {
    EXPECT_EQ(raises([] {
                  PyVmSet s;
                  pyvm_set_init(&s, 0);
                  for (int32_t k = 0; k < 100; ++k)
                      EXPECT_EQ(pyvm_set_lookup(&s, small(k), PYVM_SET_ADD), small(k));
                  EXPECT_EQ(s.used, 100u);
                  EXPECT_EQ(pyvm_set_lookup(&s, small(50), PYVM_SET_ADD), small(50));
                  EXPECT_EQ(s.used, 100u);
                  EXPECT_EQ(pyvm_set_lookup(&s, small(50), PYVM_SET_REMOVE), small(50));
                  EXPECT_EQ(pyvm_set_lookup(&s, small(50), 0), PYVM_NULL);
                  uint32_t popped = 0;
                  while (pyvm_set_pop(&s) != PYVM_NULL) ++popped;
                  EXPECT_EQ(popped, 99u);
                  EXPECT_EQ(s.used, 0u);
              }),
              "");
}

// A str object with the bytes of text (not interned).
PyVmObj heap_str(const std::string& text) {
    return pyvm_str_new_copy(pyvm_type_str, reinterpret_cast<const uint8_t*>(text.data()),
                             static_cast<uint32_t>(text.size()));
}

// Small tables keep growing only when full, so that small dictionaries keep their order.
TEST_F(Maps, SmallTablesGrowWhenFull) {
    EXPECT_EQ(raises([] {
                  PyVmMap m;
                  pyvm_map_init(&m, 12);
                  for (int32_t k = 0; k < 12; ++k)
                      pyvm_map_lookup(&m, small(k), PYVM_MAP_ADD_IF_NOT_FOUND)->value = small(k);
                  EXPECT_EQ(m.capacity, 12u);
                  pyvm_map_lookup(&m, small(12), PYVM_MAP_ADD_IF_NOT_FOUND)->value = small(12);
                  EXPECT_EQ(m.capacity, 17u);
                  // An interned key starts at its hash modulo the capacity.
                  PyVmMap n;
                  pyvm_map_init(&n, 223);
                  PyVmObj key = pyvm_istr_word(PYQ_keys);
                  pyvm_map_lookup(&n, key, PYVM_MAP_ADD_IF_NOT_FOUND)->value = small(1);
                  EXPECT_EQ(pyvm_map_slots(&n)[pyvm_istr_hash_of(PYQ_keys) % 223].key, key);
              }),
              "");
}

// Thousands of str keys of digits, whose hashes lie close together, and a few hundred that
// share one hash: every key is found by a new str of the same text and by its interned word,
// and removals leave the others reachable.
TEST_F(Maps, ManySimilarAndCollidingStringKeys) {
    EXPECT_EQ(raises([] {
                  std::vector<std::string> texts;
                  for (int i = 0; i < 5000; ++i) texts.push_back(std::to_string(i));
                  std::vector<std::string> colliding = pytest::texts_with_hash(0x1234);
                  ASSERT_GE(colliding.size(), 200u);
                  texts.insert(texts.end(), colliding.begin(), colliding.end());
                  PyVmObj dict = pyvm_dict_new(0);  // keeps the keys and the table alive
                  PyVmMap* m = pyvm_dict_map(dict);
                  for (size_t i = 0; i < texts.size(); ++i) {
                      pyvm_map_lookup(m, heap_str(texts[i]), PYVM_MAP_ADD_IF_NOT_FOUND)->value =
                          small(static_cast<int32_t>(i));
                  }
                  EXPECT_EQ(pyvm_map_used(m), texts.size());
                  for (size_t i = 0; i < texts.size(); ++i) {
                      PyVmMapElem* e = pyvm_map_lookup(m, heap_str(texts[i]), PYVM_MAP_LOOKUP);
                      ASSERT_NE(e, nullptr) << i;
                      ASSERT_EQ(e->value, small(static_cast<int32_t>(i)));
                  }
                  // The same texts as interned words (short ones interned on purpose).
                  for (size_t i = 0; i < texts.size(); i += 37) {
                      PyVmObj word = pyvm_str_intern(heap_str(texts[i]));
                      ASSERT_EQ(pyvm_map_lookup(m, word, PYVM_MAP_LOOKUP)->value,
                                small(static_cast<int32_t>(i)));
                  }
                  // Every other key removed; the rest still found, the removed ones not.
                  for (size_t i = 0; i < texts.size(); i += 2)
                      ASSERT_NE(pyvm_map_lookup(m, heap_str(texts[i]), PYVM_MAP_REMOVE_IF_FOUND),
                                nullptr);
                  for (size_t i = 0; i < texts.size(); ++i) {
                      PyVmMapElem* e = pyvm_map_lookup(m, heap_str(texts[i]), PYVM_MAP_LOOKUP);
                      ASSERT_EQ(e == nullptr, i % 2 == 0) << i;
                  }
                  EXPECT_EQ(pyvm_map_used(m), texts.size() / 2);
                  EXPECT_EQ(pyvm_map_lookup(m, heap_str("absent"), PYVM_MAP_LOOKUP), nullptr);

                  // A set of the same keys.
                  PyVmSet set;
                  pyvm_set_init(&set, 0);
                  PyVmObj keep = pyvm_list_new(0);
                  for (const std::string& t : texts) {
                      PyVmObj k = heap_str(t);
                      pyvm_list_append(keep, k);
                      ASSERT_EQ(pyvm_set_lookup(&set, k, PYVM_SET_ADD), k);
                  }
                  for (const std::string& t : colliding)
                      ASSERT_NE(pyvm_set_lookup(&set, heap_str(t), 0), PYVM_NULL) << t;
                  EXPECT_EQ(set.used, texts.size());
              }),
              "");
}

// The slots of the keys of a large table, which give a dictionary's order: a string's probe
// starts at its 16-bit hash modulo the capacity, and the table moves to its next size only when
// no slot is left. The expected slots come from the rules themselves, written out here.
TEST_F(Maps, LargeTablesKeepTheSlotsOfTheirRules) {
    const uint32_t sizes[] = {0,  2,  4,  6,  8,   10,  12,  17,  23,  29, 37,
                              47, 59, 73, 97, 127, 167, 223, 293, 389, 521};
    auto hash_of = [](const std::string& t) {
        uint32_t h = 5381;
        for (unsigned char c : t) h = ((h * 33) ^ c) & 0xFFFF;
        return h == 0 ? 1u : h;
    };
    // The model: slots of texts (empty strings for empty slots).
    std::vector<std::string> model;
    size_t size_index = 0;
    auto place = [&](std::vector<std::string>& table, const std::string& t) {
        size_t at = hash_of(t) % table.size();
        while (!table[at].empty()) at = (at + 1) % table.size();
        table[at] = t;
    };
    auto text_of = [](PyVmObj o) {
        uint32_t len;
        const uint8_t* d = pyvm_str_get_data(o, &len);
        return std::string(reinterpret_cast<const char*>(d), len);
    };
    std::vector<std::string> texts;
    for (int i = 0; i < 400; ++i) texts.push_back("k" + std::to_string(i));
    EXPECT_EQ(raises([&] {
                  PyVmObj dict = pyvm_dict_new(0);
                  PyVmMap* m = pyvm_dict_map(dict);
                  PyVmSet set;
                  pyvm_set_init(&set, 0);
                  PyVmObj keep = pyvm_list_new(0);
                  for (size_t n = 0; n < texts.size(); ++n) {
                      if (n == model.size()) {  // full: the next size, the old slots in order
                          std::vector<std::string> grown(sizes[++size_index]);
                          for (const std::string& t : model) {
                              if (!t.empty()) place(grown, t);
                          }
                          model = grown;
                      }
                      place(model, texts[n]);
                      PyVmObj key = heap_str(texts[n]);
                      pyvm_list_append(keep, key);
                      pyvm_map_lookup(m, key, PYVM_MAP_ADD_IF_NOT_FOUND)->value = small(1);
                      ASSERT_EQ(pyvm_set_lookup(&set, key, PYVM_SET_ADD), key);
                      ASSERT_EQ(m->capacity, model.size()) << n;
                      ASSERT_EQ(set.capacity, model.size()) << n;
                  }
                  for (size_t i = 0; i < model.size(); ++i) {
                      PyVmObj k = pyvm_map_slots(m)[i].key;
                      PyVmObj sk = pyvm_ptr<PyVmObj>(set.table)[i];
                      if (model[i].empty()) {
                          ASSERT_EQ(k, PYVM_NULL) << i;
                          ASSERT_EQ(sk, PYVM_NULL) << i;
                      } else {
                          ASSERT_EQ(text_of(k), model[i]) << i;
                          ASSERT_EQ(text_of(sk), model[i]) << i;
                      }
                  }
              }),
              "");
    EXPECT_EQ(model.size(), 521u);
}

// A large table that cannot have its next size goes on filling up to the last slot: it holds as
// many keys as it did when tables grew only when full, and only then raises MemoryError.
TEST_F(Maps, TablesFillUpWhenTheNextSizeDoesNotFit) {
    PyVmObj raised = pyvm_nlr_run([] {
        PyVmObj dict = pyvm_dict_new(0);
        PyVmMap* m = pyvm_dict_map(dict);
        for (int32_t k = 0; k < 54907; ++k)
            pyvm_map_lookup(m, small(k), PYVM_MAP_ADD_IF_NOT_FOUND)->value = small(k);
        EXPECT_EQ(m->capacity, 54907u);  // 82363 slots and the old table do not fit 1 MiB
        EXPECT_EQ(pyvm_map_lookup(m, small(54906), PYVM_MAP_LOOKUP)->value, small(54906));
        pyvm_map_lookup(m, small(54907), PYVM_MAP_ADD_IF_NOT_FOUND);
    });
    EXPECT_EQ(pytest::exc_text(raised), "MemoryError: memory allocation failed, allocating " +
                                            std::to_string(82363 * 8) + " bytes");
}

TEST_F(Maps, LongProbesPollTheBreakRequest) {
    // A full table of colliding keys: the probe passes 10000 slots and polls.
    PyVmObj raised = pyvm_nlr_run([] {
        PyVmMap m;
        pyvm_map_init(&m, 20011);
        // Every slot taken (written directly): a missing key probes the full circle.
        for (uint32_t i = 0; i < m.capacity; ++i)
            pyvm_map_slots(&m)[i] = PyVmMapElem{small(static_cast<int32_t>(i)), small(0)};
        m.header = m.capacity << PYVM_MAP_USED_SHIFT;
        busy_arm_break();
        break_requested = 1;
        pyvm_map_lookup(&m, small(-5), PYVM_MAP_LOOKUP);
    });
    break_requested = 0;
    break_check_enabled = 0;
    EXPECT_EQ(pytest::exc_text(raised), "KeyboardInterrupt: ");
}

// Large tables answer through an index beside the table; their slots must stay exactly those of
// the linear probe. Two dictionaries take the same random operations, one with the index and
// one through the probe alone, and after every operation their tables agree slot for slot. The
// keys mix interned strings, str and bytes objects (some with one hash), small ints, and
// instances of a class whose __eq__ runs Python code (which the index must leave to the probe).
class IndexedMaps : public Maps {
  protected:
    void TearDown() override {
        pyvm_map_index_enable(true);
        Maps::TearDown();
    }
};

PyVmObj call_method(PyVmObj obj, const char* name, uint32_t n_args, const PyVmObj* args) {
    PyVmObj dest[2 + 2];
    pyvm_load_method(obj, pyvm_istr_intern_cstr(name), dest);
    for (uint32_t i = 0; i < n_args; ++i) dest[2 + i] = args[i];
    return pyvm_call_method(dest, n_args, dest + 2);
}

// "" when the two tables agree slot for slot and the first one's index agrees with its table.
std::string table_difference(const PyVmMap* a, const PyVmMap* b) {
    if (a->capacity != b->capacity) return "capacities differ";
    if (a->header != b->header) return "headers differ";
    for (uint32_t i = 0; i < a->capacity; ++i) {
        const PyVmMapElem& x = pyvm_map_slots(a)[i];
        const PyVmMapElem& y = pyvm_map_slots(b)[i];
        if (x.key != y.key || x.value != y.value) return "slot " + std::to_string(i) + " differs";
    }
    if (!pyvm_map_index_agrees(a)) return "the index disagrees with its table";
    return "";
}

TEST_F(IndexedMaps, TablesMatchTheProbeSlotForSlot) {
    const char* script =
        "class K:\n"
        "    def __init__(self, v):\n        self.v = v\n"
        "    def __eq__(self, o):\n        return isinstance(o, K) and o.v == self.v\n"
        "    def __hash__(self):\n        return self.v % 5\n"
        "ks = [K(i) for i in range(30)]\n"
        "pair = [{}, {}]\n";
    ASSERT_EQ(pyvm_run_source(script, static_cast<uint32_t>(std::strlen(script)), false), 0);
    EXPECT_EQ(
        raises([] {
            PyVmObj main = pyvm_state->roots.main_dict;
            PyVmObj pair = pyvm_dict_get(main, pyvm_istr_word(pyvm_istr_intern_cstr("pair")));
            PyVmObj ks = pyvm_dict_get(main, pyvm_istr_word(pyvm_istr_intern_cstr("ks")));
            // The pool of keys, kept alive by a list.
            PyVmObj pool = pyvm_list_new(0);
            for (int i = 0; i < 700; ++i) {
                std::string t = "i" + std::to_string(i);
                pyvm_list_append(pool, pyvm_istr_word(pyvm_istr_intern_cstr(t.c_str())));
                pyvm_list_append(pool, heap_str("s" + std::to_string(i)));
                pyvm_list_append(pool, small(i * 7 - 1000));
            }
            for (int i = 0; i < 60; ++i)
                pyvm_list_append(pool, pytest::bytes("b" + std::to_string(i)));
            std::vector<std::string> colliding = pytest::texts_with_hash(0x2345);
            for (size_t i = 0; i < colliding.size() && i < 150; ++i)
                pyvm_list_append(pool, heap_str(colliding[i]));
            const uint32_t plain_keys = pyvm_list_rec(pool)->len;
            for (uint32_t i = 0; i < 30; ++i) pyvm_list_append(pool, pyvm_list_items(ks)[i]);
            const uint32_t keys = pyvm_list_rec(pool)->len;
            auto dict_at = [&](uint32_t i) { return pyvm_list_items(pair)[i]; };
            auto set_dict = [&](uint32_t i, PyVmObj d) { pyvm_list_items(pair)[i] = d; };

            std::mt19937 rng(114);
            uint32_t indexed_ops = 0;
            for (int op = 0; op < 40000; ++op) {
                uint32_t what = rng() % 1000;
                // Plain keys, and for a while now and then one with Python equality; after that
                // phase those are removed one by one, and the index comes back.
                bool python_phase = op >= 15000 && op < 20000;
                uint32_t k = python_phase && rng() % 20 == 0
                                 ? plain_keys + rng() % (keys - plain_keys)
                                 : rng() % plain_keys;
                if (op >= 20000 && op < 20030) {
                    k = plain_keys + static_cast<uint32_t>(op - 20000);
                    what = 700;  // a removal
                }
                // Different equal keys: an interned string looked up by a str object.
                PyVmObj key = pyvm_list_items(pool)[k];
                if (rng() % 8 == 0 && pyvm_is_istr(key)) {
                    uint32_t len;
                    const uint8_t* d = pyvm_istr_data(pyvm_istr_id(key), &len);
                    key = heap_str(std::string(reinterpret_cast<const char*>(d), len));
                }
                PyVmMapElem* got[2];
                PyVmObj result[2] = {PYVM_NULL, PYVM_NULL};
                for (uint32_t side = 0; side < 2; ++side) {
                    pyvm_map_index_enable(side == 0);
                    PyVmObj d = dict_at(side);
                    PyVmMap* m = pyvm_dict_map(d);
                    if (side == 0 && pyvm_map_index_of(m) != nullptr) ++indexed_ops;
                    got[side] = nullptr;
                    if (what < 450) {
                        got[side] = pyvm_map_lookup(m, key, PYVM_MAP_ADD_IF_NOT_FOUND);
                        got[side]->value = small(op);
                    } else if (what < 700) {
                        got[side] = pyvm_map_lookup(m, key, PYVM_MAP_LOOKUP);
                    } else if (what < 960) {
                        got[side] = pyvm_map_lookup(m, key, PYVM_MAP_REMOVE_IF_FOUND);
                    } else if (what < 970) {
                        set_dict(side, call_method(d, "copy", 0, nullptr));
                    } else if (what < 975) {
                        pyvm_map_rehash(m);
                    } else if (what < 985) {
                        if (pyvm_map_used(m) != 0)
                            result[side] = call_method(d, "popitem", 0, nullptr);
                    } else if (what < 988) {
                        call_method(d, "clear", 0, nullptr);
                    } else if (what < 990) {
                        // A dictionary presized for keys of the pool.
                        PyVmObj some = pyvm_list_new(0);
                        for (uint32_t i = 0; i < 900; ++i)
                            pyvm_list_append(some, pyvm_list_items(pool)[(k + i * 3) % plain_keys]);
                        PyVmObj arg[1] = {some};
                        set_dict(side, call_method(d, "fromkeys", 1, arg));
                    } else {
                        // The collector runs: dead tables and their indexes go.
                        pyvm_gc_collect();
                    }
                }
                pyvm_map_index_enable(true);
                std::string diff =
                    table_difference(pyvm_dict_map(dict_at(0)), pyvm_dict_map(dict_at(1)));
                ASSERT_EQ(diff, "") << "operation " << op << " kind " << what;
                auto slot_of = [&](uint32_t side) -> int64_t {
                    if (got[side] == nullptr) return -1;
                    return got[side] - pyvm_map_slots(pyvm_dict_map(dict_at(side)));
                };
                ASSERT_EQ(slot_of(0), slot_of(1)) << "operation " << op;
                ASSERT_EQ(result[0] == PYVM_NULL, result[1] == PYVM_NULL) << "operation " << op;
            }
            // A good part of the operations went through an index.
            EXPECT_GT(indexed_ops, 10000u);
        }),
        "");
}

// An added key whose probe runs past the last slot goes on from slot 0, and one that finds no
// free slot until it is back in its start word takes the free slot before its start. The tables'
// last words of slots are partial ones (521, 691 and 2161 slots); the keys are small ints, each
// in its own start slot, so the expected slot follows from the rule alone.
TEST_F(IndexedMaps, AddsWrapPastTheLastSlot) {
    struct Case {
        uint32_t capacity;
        std::vector<std::pair<uint32_t, uint32_t>> taken;  // ranges [from, to) of taken slots
        uint32_t start, expected;
    };
    const Case cases[] = {
        {521, {{515, 521}, {0, 5}}, 517, 5},
        {691, {{640, 691}, {0, 64}, {64, 70}}, 650, 70},
        {2161, {{2157, 2161}, {0, 2150}}, 2158, 2150},
        {521, {{0, 513}, {514, 521}}, 517, 513},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(raises([&] {
                      PyVmMap m;
                      pyvm_map_init(&m, c.capacity);
                      ASSERT_NE(pyvm_map_index_build(&m), nullptr);
                      for (auto [from, to] : c.taken) {
                          for (uint32_t s = from; s < to; ++s) {
                              PyVmMapElem* e = pyvm_map_lookup(&m, small(static_cast<int32_t>(s)),
                                                               PYVM_MAP_ADD_IF_NOT_FOUND);
                              ASSERT_EQ(e - pyvm_map_slots(&m), s);
                          }
                      }
                      ASSERT_NE(pyvm_map_index_of(&m), nullptr);
                      auto key = static_cast<int32_t>(c.capacity * 7 + c.start);
                      PyVmMapElem* e = pyvm_map_lookup(&m, small(key), PYVM_MAP_ADD_IF_NOT_FOUND);
                      EXPECT_EQ(e - pyvm_map_slots(&m), c.expected) << c.capacity;
                      EXPECT_EQ(m.capacity, c.capacity);
                      EXPECT_TRUE(pyvm_map_index_agrees(&m));
                  }),
                  "")
            << c.capacity;
    }
}

// A table that dies takes its index along: a new table, even at the same address, has none.
TEST_F(IndexedMaps, DeadTablesLeaveNoIndex) {
    EXPECT_EQ(
        raises([] {
            for (int round = 0; round < 3; ++round) {
                PyVmMap m;
                pyvm_map_init(&m, 0);
                for (int32_t k = 0; k < 2000; ++k)
                    pyvm_map_lookup(&m, small(k), PYVM_MAP_ADD_IF_NOT_FOUND)->value = small(k);
                ASSERT_NE(pyvm_map_index_of(&m), nullptr);
                m.table = PYVM_NULL;  // nothing holds the table now
                pyvm_gc_collect();
                PyVmMap fresh;
                pyvm_map_init(&fresh, 2161);
                // Written directly: an index for a table here would now be wrong.
                pyvm_map_slots(&fresh)[5] = PyVmMapElem{small(5), small(1)};
                fresh.header = 1u << PYVM_MAP_USED_SHIFT;
                EXPECT_EQ(pyvm_map_index_of(&fresh), nullptr);
                EXPECT_EQ(pyvm_map_lookup(&fresh, small(5), PYVM_MAP_LOOKUP)->value, small(1));
            }
        }),
        "");
}

}  // namespace

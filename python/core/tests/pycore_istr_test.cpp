// Interned strings, the Python stack and non-local return.
#include <cstring>
#include <string>
#include <vector>

#include "pycore_driver.h"

namespace {

using pytest::Interp;

class Names : public Interp {
  protected:
    static uint32_t intern(const std::string& s) {
        return pyvm_istr_intern(static_cast<uint32_t>(s.size()),
                                reinterpret_cast<const uint8_t*>(s.data()));
    }
    static const IstrPool* last_pool() {
        return pyvm_ptr<const IstrPool>(pyvm_state->roots.last_pool);
    }
};

// The hash as the rule states it, computed here independently.
uint32_t reference_hash(const std::string& s) {
    uint32_t h = 5381;
    for (unsigned char c : s) h = ((h * 33) ^ c) & 0xFFFF;
    return h == 0 ? 1 : h;
}

TEST_F(Names, HashOfBytes) {
    for (const char* s : {"", "a", "__main__", "pystack exhausted", "\xff\x80"}) {
        std::string t(s);
        EXPECT_EQ(pyvm_istr_hash(reinterpret_cast<const uint8_t*>(t.data()),
                                 static_cast<uint32_t>(t.size())),
                  reference_hash(t))
            << t;
    }
    EXPECT_EQ(pyvm_istr_hash(nullptr, 0), 5381u);
}

// An id of a stopped interpreter may name another text in the next one: the text read for it is
// the new one, however often the old one was read.
TEST_F(Names, AnInterpreterStartedAgainReadsItsOwnTexts) {
    auto name = [](int run, int i) {
        return "run" + std::to_string(run) + "_name" + std::to_string(i);
    };
    std::vector<uint32_t> ids;
    for (int i = 0; i < 64; ++i) ids.push_back(intern(name(1, i)));
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 64; ++i) EXPECT_EQ(pyvm_istr_str(ids[i]), name(1, i));
    }
    TearDown();
    SetUp();
    (void)pyvm_alloc(256);  // the new texts lie elsewhere in the heap than the old ones
    for (int i = 0; i < 64; ++i) EXPECT_EQ(intern(name(2, i) + "x"), ids[i]);  // the same ids
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(pyvm_istr_str(ids[i]), name(2, i) + "x");
        EXPECT_EQ(pyvm_istr_len(ids[i]), name(2, i).size() + 1);
    }
}

TEST_F(Names, StaticIdsAndTheirTexts) {
    EXPECT_EQ(intern(""), 1u);
    EXPECT_EQ(intern("__main__"), PYQ___main__);
    EXPECT_EQ(intern("<stdin>"), PYQ_stdin_name);
    EXPECT_STREQ(pyvm_istr_str(PYQ_pystack_exhausted), "pystack exhausted");
    EXPECT_EQ(pyvm_istr_len(PYQ_utf_8), 5u);
    EXPECT_EQ(pyvm_istr_hash_of(PYQ___name__), reference_hash("__name__"));
    // The port's 17 module names close the static pool, in their fixed order.
    EXPECT_EQ(PYQ_randrange + 16, PYQ_large);
    EXPECT_EQ(PYQ_large + 1u, PYQ_STATIC_COUNT);
    EXPECT_EQ(intern("big"), PYQ_big);
    const IstrPool* pool = last_pool();
    EXPECT_EQ(pool->length, PYQ_STATIC_COUNT);
    EXPECT_EQ(pool->capacity, PYVM_ISTR_STATIC_CAPACITY);
    EXPECT_EQ(pool->prev, PYVM_NULL);
}

TEST_F(Names, NewPoolsDoubleFromTwenty) {
    EXPECT_EQ(pyvm_istr_find(5, reinterpret_cast<const uint8_t*>("fresh")), 0u);
    uint32_t first = intern("name0");
    EXPECT_EQ(first, PYQ_STATIC_COUNT);
    EXPECT_EQ(last_pool()->capacity, 20u);
    EXPECT_EQ(last_pool()->total_prev, PYQ_STATIC_COUNT);
    for (int i = 1; i < 20; ++i) EXPECT_EQ(intern("name" + std::to_string(i)), first + i);
    EXPECT_EQ(last_pool()->capacity, 20u);
    EXPECT_EQ(intern("name20"), first + 20);
    EXPECT_EQ(last_pool()->capacity, 40u);
    EXPECT_EQ(last_pool()->total_prev, PYQ_STATIC_COUNT + 20);
    // Interning again finds the same ids; the texts come back by id.
    EXPECT_EQ(intern("name7"), first + 7);
    EXPECT_STREQ(pyvm_istr_str(first + 20), "name20");
}

TEST_F(Names, LengthLimit) {
    std::string longest(255, 'x');
    EXPECT_EQ(raises([&] { EXPECT_EQ(pyvm_istr_len(intern(longest)), 255u); }), "");
    EXPECT_EQ(raises([&] { intern(std::string(256, 'x')); }), "AssertionError: ");
}

TEST_F(Names, InternedStringsSurviveCollections) {
    std::vector<uint32_t> ids;
    for (int i = 0; i < 300; ++i) ids.push_back(intern("survivor_" + std::to_string(i)));
    pyvm_gc_collect();
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(pyvm_istr_str(ids[i]), "survivor_" + std::to_string(i));
        ASSERT_EQ(intern("survivor_" + std::to_string(i)), ids[i]);
    }
}

// Thousands of names across many pools, among them a few hundred that share one hash: each is
// found again under its own id, and texts never interned are not found.
TEST_F(Names, ManyNamesAndSharedHashes) {
    std::vector<std::string> texts = pytest::texts_with_hash(0x0BEE);
    ASSERT_GE(texts.size(), 200u);
    for (int i = 0; i < 3000; ++i) texts.push_back("name_" + std::to_string(i));
    std::vector<uint32_t> ids;
    EXPECT_EQ(raises([&] {
                  for (const std::string& t : texts) ids.push_back(intern(t));
              }),
              "");
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(ids[i], PYQ_STATIC_COUNT + i);
        ASSERT_EQ(pyvm_istr_find(static_cast<uint32_t>(texts[i].size()),
                                 reinterpret_cast<const uint8_t*>(texts[i].data())),
                  ids[i]);
    }
    EXPECT_EQ(last_pool()->capacity, 2560u);  // the pools of 20 to 1280 hold 2540 names
    for (const char* absent : {"name_3000", "name_", "\x0b\xee"})
        EXPECT_EQ(pyvm_istr_find(static_cast<uint32_t>(std::strlen(absent)),
                                 reinterpret_cast<const uint8_t*>(absent)),
                  0u);
    // The static names are still found in the static pool.
    EXPECT_EQ(intern("__main__"), PYQ___main__);
}

// A pool of more than 65535 names (the 13th new one, of 81920) indexes them with wider entries.
TEST_F(Names, PoolsBeyondSixtyFiveThousandNames) {
    pyvm_interp_stop();
    heap_reset();
    int top = 0;
    ASSERT_TRUE(pyvm_interp_start_sized(&top, HEAP_LIMIT - 64 * 1024));
    constexpr uint32_t COUNT = 20 * 4095 + 100;  // 81900 in the first twelve pools, 100 more
    std::string failure = raises([&] {
        for (uint32_t i = 0; i < COUNT; ++i)
            ASSERT_EQ(intern("w" + std::to_string(i)), PYQ_STATIC_COUNT + i) << i;
    });
    ASSERT_EQ(failure, "");
    EXPECT_EQ(last_pool()->capacity, 81920u);
    for (uint32_t i = 0; i < COUNT; i += 97)
        ASSERT_EQ(intern("w" + std::to_string(i)), PYQ_STATIC_COUNT + i);
    EXPECT_EQ(intern("w" + std::to_string(COUNT - 1)), PYQ_STATIC_COUNT + COUNT - 1);
}

TEST_F(Names, PythonStackTakesMultiplesOfEightAndRaisesWhenFull) {
    uint8_t* start = pyvm_state->pystack_cur;
    void* a = pyvm_pystack_alloc(1);
    EXPECT_EQ(pyvm_state->pystack_cur - start, 8);
    pyvm_pystack_free(a);
    EXPECT_EQ(pyvm_state->pystack_cur, start);
    PyVmObj raised = pyvm_nlr_run([] {
        for (;;) pyvm_pystack_alloc(100);
    });
    EXPECT_EQ(pytest::exc_text(raised), "RuntimeError: pystack exhausted");
    EXPECT_EQ(pyvm_state->pystack_cur, start);
    EXPECT_EQ(raises([&] { pyvm_pystack_free(start + 64); }), "AssertionError: ");
}

TEST_F(Names, RaisesResumeTheInnermostFrameAndRestoreThePythonStack) {
    uint8_t* start = pyvm_state->pystack_cur;
    PyVmObj inner_seen = PYVM_NULL;
    PyVmObj outer = pyvm_nlr_run([&] {
        (void)pyvm_pystack_alloc(40);
        uint8_t* opened = pyvm_state->pystack_cur;
        inner_seen = pyvm_nlr_run([&] {
            (void)pyvm_pystack_alloc(200);
            pyvm_raise_msg(pyvm_exc.ValueError, "inner");
        });
        EXPECT_EQ(pyvm_state->pystack_cur, opened);
        // Caught and raised again: the next outer frame gets the same object.
        pyvm_nlr_jump(inner_seen);
    });
    EXPECT_EQ(outer, inner_seen);
    EXPECT_EQ(pytest::exc_text(outer), "ValueError: inner");
    EXPECT_EQ(pyvm_state->pystack_cur, start);
    EXPECT_EQ(pyvm_state->nlr_top, nullptr);
}

}  // namespace

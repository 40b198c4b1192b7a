// A small C++ driver of the interpreter core for tests: starts a fresh interpreter for each
// test, runs code under a catching frame, and turns objects into texts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/busy.h"
#include "base/heap.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_list.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

namespace pytest {

inline void write_string(void* data, const char* bytes, uint32_t len) {
    static_cast<std::string*>(data)->append(bytes, len);
}

// The text of an object in a print kind.
inline std::string text(PyVmObj o, uint32_t kind = PYVM_PRINT_REPR) {
    std::string out;
    PyVmPrint p{&out, write_string};
    pyvm_print_obj(&p, o, kind);
    return out;
}

// "TypeName: message" of an exception object, or "" for none.
inline std::string exc_text(PyVmObj exc) {
    if (exc == PYVM_NULL) return "";
    return text(exc, PYVM_PRINT_EXC);
}

inline PyVmObj str(const char* s) {
    return pyvm_str_from_cstr(s);
}
inline PyVmObj bytes(const std::string& s) {
    return pyvm_str_new_copy(pyvm_type_bytes, reinterpret_cast<const uint8_t*>(s.data()),
                             static_cast<uint32_t>(s.size()));
}
inline PyVmObj small(int32_t v) {
    return pyvm_small(v);
}

// Three-byte texts that all have the 16-bit string hash target: for every first two bytes, the
// last byte that completes the hash when one exists (the hash multiplies by 33 and mixes each
// byte in with exclusive or, so the last byte reaches only the low eight bits).
inline std::vector<std::string> texts_with_hash(uint32_t target) {
    std::vector<std::string> out;
    for (uint32_t x = 0; x < 256; ++x) {
        for (uint32_t y = 0; y < 256; ++y) {
            uint32_t h = (((((5381 * 33) ^ x) & 0xFFFF) * 33) ^ y) & 0xFFFF;
            uint32_t z = ((h * 33) & 0xFFFF) ^ target;
            if (z > 255) continue;
            std::string text{static_cast<char>(x), static_cast<char>(y), static_cast<char>(z)};
            if (pyvm_istr_hash(reinterpret_cast<const uint8_t*>(text.data()), 3) == target)
                out.push_back(text);
        }
    }
    return out;
}

// A binary operation on two made operands and its expected repr (or "raised ...").
struct BinaryCase {
    uint32_t op;
    PyVmObj (*a)();
    PyVmObj (*b)();
    const char* result;
};

// The fixture: a fresh interpreter per test.
class Interp : public ::testing::Test {
  protected:
    void SetUp() override {
        heap_reset();
        int top = 0;
        ASSERT_TRUE(pyvm_interp_start(&top));
    }
    void TearDown() override {
        EXPECT_EQ(pyvm_state->nlr_top, nullptr) << "a catching frame was left open";
        pyvm_interp_stop();
    }

    // Runs body under a frame; "" when it finished, else "Type: message".
    template <class Body>
    std::string raises(Body&& body) {
        return exc_text(pyvm_nlr_run(body));
    }
    // Runs body that yields an object; its repr, or "raised Type: message".
    template <class Body>
    std::string eval(Body&& body) {
        PyVmObj result = PYVM_NULL;
        std::string out;
        PyVmObj raised = pyvm_nlr_run([&] {
            result = body();
            out = text(result);
        });
        if (raised != PYVM_NULL) return "raised " + exc_text(raised);
        return out;
    }
    template <size_t N>
    void check_binary(const BinaryCase (&cases)[N]) {
        for (const BinaryCase& c : cases) {
            EXPECT_EQ(eval([&] { return pyvm_binary_op(c.op, c.a(), c.b()); }), c.result)
                << "op " << c.op;
        }
    }
};

}  // namespace pytest

// The fixture of the matrix tests: a clean heap, block slots, settings and break state for each
// test, and the checks they share (no block left behind, the break key pressed).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/busy.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "storage/block_slots.h"
#include "testsupport/values.h"
#include "value/matrix/mat_access.h"

class MatrixTest : public ::testing::Test {
  protected:
    void SetUp() override {
        heap_reset();
        mcs_block_slots_reset();
        system_state_reset();
        busy_state_reset();
    }
    void TearDown() override {
        busy_state_reset();
        system_state_reset();
        mcs_block_slots_reset();
        heap_reset();
    }

    // AC/ON pressed while break checking is on.
    static void press_break() {
        break_check_enabled = 1;
        break_requested = 1;
    }

    // Takes heap blocks until fewer than room bytes are left; the blocks stay until the
    // next reset.
    static void fill_heap_leaving(size_t room) {
        size_t chunk = HEAP_LIMIT / 2;
        while (chunk >= 64) {
            if (HEAP_LIMIT - heap_total() > room + chunk && heap_alloc(chunk) != nullptr) continue;
            chunk /= 2;
        }
    }
};

// Element (r, c) of a matrix value as a double pair.
inline void element_parts(const CalcValue& m, size_t r, size_t c, double& re, double& im) {
    const CalcValue e = valuetest::element(m, r * value_ref(m).columns + c);
    CplxPair p;
    value_split_complex(e, p);
    re = valuetest::to_double(p.re);
    im = valuetest::to_double(p.im);
}

// An n × n real matrix of the values, row by row, in a new temporary block.
inline CalcValue matrix_of(size_t rows, size_t columns, const std::vector<double>& values) {
    CalcValue m{};
    MatBlock b;
    EXPECT_TRUE(mat_new(static_cast<uint16_t>(rows), static_cast<uint16_t>(columns), false, m, b));
    for (size_t i = 0; i < values.size(); ++i) {
        char text[40];
        std::snprintf(text, sizeof text, "%.15g", values[i]);
        mat_put(b, i, valuetest::num(text));
    }
    return m;
}

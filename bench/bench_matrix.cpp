// The matrix algorithms on well-conditioned real matrices of order 10 and 30: determinant and
// inverse through the LU factors, Rref of an augmented system, and a 10 × 10 matrix to the
// 1000th power (999 products, one after another).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "base/busy.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "storage/block_slots.h"
#include "value/matrix/mat_access.h"
#include "value/matrix/mat_det_inverse.h"
#include "value/matrix/mat_echelon_rows.h"
#include "value/value_binary.h"
#include "value/value_convert.h"

namespace {

// Each benchmark calls this first, because test_matrix takes its matrix block from the storage
// reset here; a matrix made before the call must not be used after it. The benchmarks leave their
// input matrices allocated, and the next call starts over.
void prepare() {
    heap_reset();
    mcs_block_slots_reset();
    system_state_reset();
    busy_state_reset();
}

// Entries 1..9 off the diagonal, 10·n on it: invertible and well conditioned.
CalcValue test_matrix(uint16_t rows, uint16_t columns) {
    CalcValue m{};
    MatBlock b;
    if (!mat_new(rows, columns, false, m, b)) std::abort();
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < columns; ++c) {
            char text[16];
            // The other entries of a row sum to at most 9(n - 1), less than the diagonal's 10n, so
            // the square part is strictly diagonally dominant and cannot be singular. For n = 10
            // the diagonal holds 100, and row 1, column 2 holds (7 + 6) % 9 + 1 = 5.
            const unsigned v = r == c ? 10u * rows : static_cast<unsigned>((r * 7 + c * 3) % 9 + 1);
            std::snprintf(text, sizeof text, "%u", v);
            CalcValue e{};
            value_from_text(text, e);
            // Row-major index: row 1, column 2 of ten columns is entry 12.
            mat_put(b, r * columns + c, e);
        }
    }
    return m;
}

void BM_Determinant(benchmark::State& state) {
    prepare();
    const auto n = static_cast<uint16_t>(state.range(0));
    const CalcValue m = test_matrix(n, n);
    for (auto _ : state) {
        CalcValue out{};
        benchmark::DoNotOptimize(mat_determinant(m, out));
    }
}

void BM_Inverse(benchmark::State& state) {
    prepare();
    const auto n = static_cast<uint16_t>(state.range(0));
    const CalcValue m = test_matrix(n, n);
    for (auto _ : state) {
        CalcValue out{};
        benchmark::DoNotOptimize(mat_inverse(out, m));
        // Each pass makes a new result block; without this the block storage would fill up as the
        // loop runs. The freeing is part of the measured time.
        mcs_block_free(value_ref(out).handle);
    }
}

void BM_Rref(benchmark::State& state) {
    prepare();
    const auto n = static_cast<uint16_t>(state.range(0));
    // The extra column never meets the diagonal, so it holds only 1..9: a right-hand side beside a
    // square matrix of order n.
    const CalcValue m = test_matrix(n, static_cast<uint16_t>(n + 1));
    for (auto _ : state) {
        CalcValue out{};
        benchmark::DoNotOptimize(mat_rref(m, out));
        mcs_block_free(value_ref(out).handle);
    }
}

void BM_PowerThousand(benchmark::State& state) {
    prepare();
    const auto n = static_cast<uint16_t>(state.range(0));
    // Scaled so that the thousandth power stays in range.
    CalcValue m = test_matrix(n, n);
    CalcValue scale{};
    value_from_text("0.002", scale);
    value_mul(m, scale, m, 0);
    CalcValue exponent{};
    value_from_text("1000", exponent);
    for (auto _ : state) {
        CalcValue out{};
        value_pow(m, exponent, out, 0);
        benchmark::DoNotOptimize(out);
        mcs_block_free(value_ref(out).handle);
    }
}

}  // namespace

BENCHMARK(BM_Determinant)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inverse)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rref)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PowerThousand)->Arg(10)->Unit(benchmark::kMillisecond);

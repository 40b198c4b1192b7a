// Typing into the math input editor, one key at a time as a screen would: each key inserts
// into the natural text and the line is laid out and drawn again. Reports the time per key for
// a deeply nested fraction, for nested roots at every depth up to the limit of 13, and for a
// text of 255 bytes. The layout measures each template once per key, so the cost per key grows
// with the size of the text, never with 2 to the power of the depth.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/system_state.h"
#include "eval/mathed_insert.h"
#include "eval/mathed_text.h"
#include "sysui/mathedit/mathed_draw.h"

namespace {

constexpr int FRACTION_KEY = 0xBB;
constexpr int ROOT_KEY = 0x86;

struct Line {
    MathEditRecord record{};
    uint8_t undo_text[256] = {};
    uint8_t undo_colours[256] = {};
    uint16_t cursor = 0;
};

void prepare() {
    system_state_reset();
    mathed_state_reset();
}

// One key as a screen handles it: the insertion, then the redraw of the line.
void press(Line& line, int key) {
    mathed_state_use(line.record);
    mathed_state.undo_text = line.undo_text;
    mathed_state.undo_colours = line.undo_colours;
    mathed_state.cursor = line.cursor;
    uint8_t work[256];
    uint8_t work_colours[256];
    mathed_insert_token({key, 1, work, work_colours});
    line.cursor = mathed_state.cursor;
    LayoutBox box{};
    mathed_draw_buffer(line.record, 1, 0, &line.cursor, 0, 1, 1, 1, &box);
}

// Times one key typed into a copy of the line, again and again; answers the line after it.
Line time_one_key(benchmark::State& state, const Line& start, int key) {
    Line line = start;
    for (auto _ : state) {
        state.PauseTiming();
        line = start;
        state.ResumeTiming();
        press(line, key);
    }
    return line;
}

int nesting(const Line& line, uint8_t head) {
    int n = 0;
    for (int i = 0; i < MATHED_TEXT_MAX && line.record.text[i] != 0; ++i) {
        n += line.record.text[i] == head ? 1 : 0;
    }
    return n;
}

// Thirteen fraction keys, each in the numerator of the one before, then a digit: the whole
// script per iteration, the time reported per key. Fractions grow past the 360-pixel height
// before the depth limit; the keys beyond that are refused (and still laid out once).
void BM_TypeNestedFraction(benchmark::State& state) {
    prepare();
    constexpr int KEYS = 14;
    int depth = 0;
    for (auto _ : state) {
        Line line;
        for (int i = 0; i < 13; ++i) press(line, FRACTION_KEY);
        press(line, '7');
        depth = nesting(line, FRACTION_KEY);
        benchmark::DoNotOptimize(line.record.text);
    }
    state.counters["depth"] = depth;
    state.counters["per_key"] = benchmark::Counter(
        KEYS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypeNestedFraction)->Unit(benchmark::kMicrosecond);

// One digit typed at the bottom of n nested roots: the time of that key alone.
void BM_KeyInNestedRoots(benchmark::State& state) {
    prepare();
    Line line;
    for (int i = 0; i < state.range(0); ++i) press(line, ROOT_KEY);
    line = time_one_key(state, line, '2');
    state.counters["depth"] = nesting(line, ROOT_KEY);
}
BENCHMARK(BM_KeyInNestedRoots)->DenseRange(1, 13, 4)->Arg(13)->Unit(benchmark::kMicrosecond);

// The last key of a 255-byte text: digits, operators and a few templates.
void BM_KeyAt255Bytes(benchmark::State& state) {
    prepare();
    Line line;
    const int pattern[] = {'1', '2', FRACTION_KEY, '3', 0x89, ROOT_KEY, '4', 0x89};
    for (int i = 0; mathed_text_length(line.record.text) < 254; ++i) {
        const int before = mathed_text_length(line.record.text);
        press(line, pattern[i % 8]);
        if (mathed_text_length(line.record.text) == before) press(line, '5');
        if (mathed_text_length(line.record.text) == before) break;
    }
    line = time_one_key(state, line, '9');
    state.counters["bytes"] = mathed_text_length(line.record.text);
}
BENCHMARK(BM_KeyAt255Bytes)->Unit(benchmark::kMicrosecond);

}  // namespace

// The kept results of the prepared-form replays.
#include "eval/eval_memo.h"

#include <cstddef>
#include <cstring>

#include "base/system_state.h"
#include "eval/token_cursor.h"
#include "value/value.h"

namespace {

// Room for several shared parts at every column of the widest graph area, with few of them
// taking each other's place.
constexpr uint32_t ENTRIES = 4096;
static_assert(EVAL_MEMO_NO_SLOT >= ENTRIES);
constexpr size_t VALUE_BYTES = 2 * sizeof(BcdNumber);  // a plain operand's CalcValue

struct Entry {
    uint32_t generation;  // 0: empty
    uint8_t op[3];
    uint8_t unary;
    uint8_t left[VALUE_BYTES];
    uint8_t right[VALUE_BYTES];
    EvalOperand result;
};

// A look (and keeping what it did not find) costs far less than the cheapest kept operation, but
// misses the cache of the processor; looking pays clearly while at least one look in eight finds.
// Each look that finds nothing counts one, each find takes eight off; at MISSES_BEFORE_SAMPLING
// only every SAMPLE_EVERY-th operation looks, and the first of those that finds starts every
// operation looking again for a while.
constexpr uint32_t MISSES_PER_FIND = 8;
constexpr uint32_t MISSES_BEFORE_SAMPLING = 1024;
constexpr uint32_t SAMPLE_EVERY = 16;

Entry entries[ENTRIES];
uint32_t generation = 1;
uint32_t hits = 0;
uint32_t misses = 0;
uint32_t sampled = 0;
SystemState settings_seen{};
bool settings_valid = false;
// Whether the settings record has been compared since the replay began: a replay that looks up
// nothing (a program's plain arithmetic) never pays for the comparison.
bool settings_checked = false;

bool plain_number(const EvalOperand& operand) {
    if (operand.tag != EVAL_TAG_PLAIN) return false;
    CalcValue v{};
    std::memcpy(v.bytes, operand.slot, sizeof v.bytes);
    return value_kind(v) == VALUE_KIND_NUMBER;
}

uint32_t slot_of(const uint8_t* op, const EvalOperand* left, const EvalOperand& right) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ (uint64_t{op[0]} << 8 | op[1]);
    const auto mix = [&h](const EvalOperand& operand) {
        for (size_t i = 0; i < VALUE_BYTES; i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, reinterpret_cast<const uint8_t*>(operand.slot) + i, 8);
            h = (h ^ word) * 0x100000001B3ull;
            h ^= h >> 29;
        }
    };
    if (left != nullptr) mix(*left);
    mix(right);
    // Operands that differ only in their last digits land far apart.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<uint32_t>(h % ENTRIES);
}

bool same_operand(const uint8_t* kept, const EvalOperand& operand) {
    return std::memcmp(kept, operand.slot, VALUE_BYTES) == 0;
}

void check_settings() {
    settings_checked = true;
    // The graph engine's evaluation bits (which variable a graph is in, list elements) change
    // between the graphs of one drawing; only the evaluator's operand readers look at them, never
    // the kept operations.
    constexpr size_t SKIPPED = offsetof(SystemState, graph_eval_mode);
    const auto* seen = reinterpret_cast<const uint8_t*>(&settings_seen);
    const auto* now = reinterpret_cast<const uint8_t*>(&system_state);
    if (settings_valid && std::memcmp(seen, now, SKIPPED) == 0 &&
        std::memcmp(seen + SKIPPED + 1, now + SKIPPED + 1, sizeof(SystemState) - SKIPPED - 1) ==
            0) {
        return;
    }
    eval_memo_clear();
    settings_seen = system_state;
    settings_seen.graph_eval_mode = 0;
    settings_valid = true;
}

}  // namespace

void eval_memo_begin() {
    settings_checked = false;
}

bool eval_memo_unary_kept(const uint8_t* op) {
    switch (op[0]) {
        case 0x81:  // sin, cos, tan
        case 0x82:
        case 0x83:
        case 0x91:  // their inverses
        case 0x92:
        case 0x93:
        case 0xA1:  // the hyperbolic functions and their inverses
        case 0xA2:
        case 0xA3:
        case 0xB1:
        case 0xB2:
        case 0xB3:
        case 0x85:  // ln, log
        case 0x95:
        case 0xA5:  // e^, 10^
        case 0xB5:
        case 0x86:  // the square and cube roots
        case 0x96:
            return true;
        default:
            return false;
    }
}

bool eval_memo_binary_kept(const uint8_t* op) {
    return op[0] == TOK_POWER;
}

bool eval_memo_find(const uint8_t* op, const EvalOperand* left, const EvalOperand& right,
                    EvalOperand& result, uint32_t& slot) {
    slot = EVAL_MEMO_NO_SLOT;
    if (!settings_checked) check_settings();
    if (right.tag != EVAL_TAG_PLAIN || (left != nullptr && left->tag != EVAL_TAG_PLAIN)) {
        return false;
    }
    // While looks find too little (every operand new, as along a parametric graph) only every
    // SAMPLE_EVERY-th operation looks, until finds come often enough again.
    if (misses >= MISSES_BEFORE_SAMPLING && ++sampled % SAMPLE_EVERY != 0) return false;
    const uint32_t i = slot_of(op, left, right);
    const Entry& e = entries[i];
    if (e.generation != generation || std::memcmp(e.op, op, sizeof e.op) != 0 ||
        e.unary != (left == nullptr ? 1 : 0) || !same_operand(e.right, right) ||
        (left != nullptr && !same_operand(e.left, *left))) {
        if (misses < MISSES_BEFORE_SAMPLING) ++misses;
        slot = i;
        return false;
    }
    result = e.result;
    ++hits;
    if (misses >= MISSES_BEFORE_SAMPLING) {
        // Finds again: every operation looks again, for a while at least.
        misses = MISSES_BEFORE_SAMPLING - 64;
    } else {
        misses = misses > MISSES_PER_FIND ? misses - MISSES_PER_FIND : 0;
    }
    return true;
}

void eval_memo_keep(uint32_t slot, const uint8_t* op, const EvalOperand* left,
                    const EvalOperand& right, const EvalOperand& result) {
    if (slot >= ENTRIES || (left != nullptr && !plain_number(*left)) || !plain_number(right) ||
        !plain_number(result)) {
        return;
    }
    Entry& e = entries[slot];
    e.generation = generation;
    std::memcpy(e.op, op, sizeof e.op);
    e.unary = left == nullptr ? 1 : 0;
    std::memset(e.left, 0, sizeof e.left);
    if (left != nullptr) std::memcpy(e.left, left->slot, VALUE_BYTES);
    std::memcpy(e.right, right.slot, VALUE_BYTES);
    e.result = result;
}

void eval_memo_clear() {
    // A new generation empties every entry at once; at the wrap they are emptied by hand.
    if (++generation == 0) {
        std::memset(entries, 0, sizeof entries);
        generation = 1;
    }
    hits = 0;
    misses = 0;
    sampled = 0;
}

uint32_t eval_memo_hits() {
    return hits;
}

// The kept results of the prepared-form replays.
#include "eval/eval_memo.h"

#include <cstring>

#include "eval/token_cursor.h"
#include "sysui/base/system_state.h"
#include "value/value.h"

namespace {

// Enough for two shared parts at every column of the widest graph area.
constexpr uint32_t ENTRIES = 1024;
constexpr size_t VALUE_BYTES = 2 * sizeof(BcdNumber);  // a plain operand's CalcValue

struct Entry {
    uint32_t generation;  // 0: empty
    uint8_t op[3];
    uint8_t unary;
    uint8_t left[VALUE_BYTES];
    uint8_t right[VALUE_BYTES];
    EvalOperand result;
};

Entry entries[ENTRIES];
uint32_t generation = 1;
uint32_t hits = 0;
SystemState settings_seen{};
bool settings_valid = false;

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
    return static_cast<uint32_t>(h >> 32) % ENTRIES;
}

bool same_operand(const uint8_t* kept, const EvalOperand& operand) {
    return std::memcmp(kept, operand.slot, VALUE_BYTES) == 0;
}

}  // namespace

void eval_memo_begin() {
    if (settings_valid && std::memcmp(&settings_seen, &system_state, sizeof system_state) == 0) {
        return;
    }
    eval_memo_clear();
    settings_seen = system_state;
    settings_valid = true;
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
                    EvalOperand& result) {
    if (right.tag != EVAL_TAG_PLAIN || (left != nullptr && left->tag != EVAL_TAG_PLAIN)) {
        return false;
    }
    const Entry& e = entries[slot_of(op, left, right)];
    if (e.generation != generation || std::memcmp(e.op, op, sizeof e.op) != 0 ||
        e.unary != (left == nullptr ? 1 : 0) || !same_operand(e.right, right) ||
        (left != nullptr && !same_operand(e.left, *left))) {
        return false;
    }
    result = e.result;
    ++hits;
    return true;
}

void eval_memo_keep(const uint8_t* op, const EvalOperand* left, const EvalOperand& right,
                    const EvalOperand& result) {
    if ((left != nullptr && !plain_number(*left)) || !plain_number(right) ||
        !plain_number(result)) {
        return;
    }
    Entry& e = entries[slot_of(op, left, right)];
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
}

uint32_t eval_memo_hits() {
    return hits;
}

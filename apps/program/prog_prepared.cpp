// The running program's prepared expressions (see prog_prepared.h).
#include "apps/program/prog_prepared.h"

#include <cstring>

#include "base/busy.h"
#include "base/system_state.h"
#include "eval/calculus/calc_expr.h"
#include "eval/eval_core.h"
#include "eval/eval_prepared.h"
#include "eval/token_cursor.h"

namespace {

// Enough for the expressions of a loop body and the condition around them.
constexpr int kSlots = 16;
// Texts up to this length are kept for the comparison; a longer expression is evaluated from its
// text every time.
constexpr uint16_t kTextMax = 96;
constexpr uint16_t kTextTooLong = 0xFFFF;

struct Slot {
    const uint8_t* where;  // the expression's first byte; null for a free slot
    uint16_t length;       // bytes of text behind where that the form was made from
    uint8_t first_length;  // bytes of the expression's first token
    uint8_t base_n_mode;   // the parse-time settings the form was made under
    uint8_t graph_eval_mode;
    uint8_t text[kTextMax];
    CalcExpr expr;
};

Slot slots[kSlots];
int next_taken = 0;
EvalContext replay_context{};

// The text at where is still the one the slot was made from. Compared byte by byte up to the
// first difference, so that a shorter text there is read no further than its own end.
bool same_text(const Slot& slot) {
    for (uint16_t i = 0; i < slot.length; ++i) {
        if (slot.where[i] != slot.text[i]) return false;
    }
    return true;
}

bool still_usable(const Slot& slot) {
    if (slot.base_n_mode != system_state.base_n_mode ||
        slot.graph_eval_mode != system_state.graph_eval_mode) {
        return false;
    }
    return slot.length == kTextTooLong || (slot.length != 0 && same_text(slot));
}

Slot* find(const uint8_t* where) {
    for (Slot& slot : slots) {
        if (slot.where == where) return &slot;
    }
    return nullptr;
}

// A slot for a new form at where: the oldest one taken.
Slot& take(const uint8_t* where) {
    Slot& slot = slots[next_taken];
    next_taken = (next_taken + 1) % kSlots;
    slot.where = where;
    slot.length = 0;
    return slot;
}

}  // namespace

void prog_prepared_reset() {
    for (Slot& slot : slots) slot.where = nullptr;
    next_taken = 0;
}

int prog_eval_prepared(uint8_t* token, CalcValue& out, const uint8_t*& cursor) {
    const uint8_t* const where = cursor;
    Slot* slot = find(where);
    if (slot != nullptr && slot->length == kTextTooLong && still_usable(*slot)) {
        return eval_at_cursor(token, out, cursor, 1);
    }
    const bool fresh = slot == nullptr || !still_usable(*slot);
    if (slot == nullptr) slot = &take(where);
    if (fresh) {
        uint8_t first[TOKEN_BUFFER_SIZE] = {};
        tok_first(cursor, first);
        calc_expr_begin(slot->expr, cursor, first);
        slot->length = 0;
        slot->base_n_mode = system_state.base_n_mode;
        slot->graph_eval_mode = system_state.graph_eval_mode;
    } else {
        // The same text: its first token is the one the form began with, and the text may only
        // have moved since.
        cursor = where + slot->first_length;
        slot->expr.start = cursor;
    }
    int ok = 0;
    if (!fresh && eval_expr_is_prepared(slot->expr)) {
        // A replay on a kept context set up as a fresh evaluation sets up its own, without
        // clearing the whole record: a replay reads no entry it has not pushed.
        replay_context.entry_count = 0;
        replay_context.operators.length = 0;
        replay_context.operators.capacity = EVAL_OPSTRING_START_CAPACITY;
        replay_context.call_depth = 0;
        system_state.expression_flags &= static_cast<uint8_t>(~EVAL_STATE_CALL_ACTIVE);
        busy_arm_break();
        ok = eval_expr_prepared(slot->expr, cursor, token, out, &replay_context,
                                EVAL_FLAGS_ANY_RESULT);
    } else {
        ok = eval_expr_prepared(slot->expr, cursor, token, out, nullptr, EVAL_FLAGS_ANY_RESULT);
    }
    if (ok == 0) {
        // A failure stops the run; the form is not kept.
        slot->where = nullptr;
        return 0;
    }
    if (slot->length == 0) {
        // The end token belongs to the text compared; the end of the text leaves the cursor on
        // its end mark.
        const auto length = static_cast<size_t>(cursor - where) + (token[0] == TOK_END ? 1 : 0);
        if (length <= kTextMax) {
            std::memcpy(slot->text, where, length);
            slot->length = static_cast<uint16_t>(length);
            slot->first_length = static_cast<uint8_t>(slot->expr.start - where);
        } else {
            slot->length = kTextTooLong;
        }
    }
    return ok;
}

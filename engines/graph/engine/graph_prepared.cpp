// The graph engine's kept prepared forms, found by their text and evaluation state.
#include "engines/graph/engine/graph_prepared.h"

#include <cstddef>
#include <cstring>

#include "base/system_state.h"
#include "eval/calculus/calc_expr.h"
#include "eval/eval_core.h"
#include "eval/eval_prepared.h"
#include "eval/token_cursor.h"

namespace {

// Twenty functions, with the texts of their parameter values, domains and derivatives beside.
constexpr int SLOTS = 40;
// A text of the function table (260 bytes) with the derivative's two-byte token before it.
constexpr size_t KEY_BYTES = 272;

struct Slot {
    CalcExpr expr;
    uint32_t hash;
    uint32_t flags;
    uint16_t length;  // of the text, its terminator not counted
    uint8_t eval_mode;
    uint8_t base_n;
    uint8_t used;
    uint8_t busy;  // evaluating: an evaluation nested inside it must not take this slot
    uint8_t text[KEY_BYTES];
};

Slot slots[SLOTS];
int next_victim = 0;
int last_hit = 0;
bool enabled = true;

uint32_t hash_of(const uint8_t* text, size_t length) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < length; ++i) h = (h ^ text[i]) * 16777619u;
    return h;
}

// What besides the text decides how the evaluator reads it: the graph variable and list bits,
// and Base-N mode (which reads literals differently).
bool same_text(const Slot& s, uint32_t flags, const uint8_t* text, size_t length) {
    return s.used != 0 && s.flags == flags && s.length == length &&
           s.eval_mode == system_state.graph_eval_mode && s.base_n == system_state.base_n_mode &&
           std::memcmp(s.text, text, length) == 0;
}

bool same_key(const Slot& s, uint32_t hash, uint32_t flags, const uint8_t* text, size_t length) {
    return s.hash == hash && same_text(s, flags, text, length);
}

// The slot that keeps this text, or a new one for it; null when every candidate is in use.
Slot* find_or_take(const uint8_t* text, size_t length, uint32_t flags, bool& fresh) {
    fresh = false;
    // A drawing evaluates the same text at point after point: no hash needed for that one.
    if (same_text(slots[last_hit], flags, text, length)) return &slots[last_hit];
    const uint32_t hash = hash_of(text, length);
    for (int i = 0; i < SLOTS; ++i) {
        if (same_key(slots[i], hash, flags, text, length)) {
            last_hit = i;
            return &slots[i];
        }
    }
    for (int tries = 0; tries < SLOTS; ++tries) {
        const int i = next_victim;
        next_victim = (next_victim + 1) % SLOTS;
        if (slots[i].busy != 0) continue;
        Slot& s = slots[i];
        s.hash = hash;
        s.flags = flags;
        s.length = static_cast<uint16_t>(length);
        s.eval_mode = system_state.graph_eval_mode;
        s.base_n = system_state.base_n_mode;
        s.used = 1;
        std::memcpy(s.text, text, length);
        last_hit = i;
        fresh = true;
        return &s;
    }
    return nullptr;
}

}  // namespace

int graph_prepared_eval(uint8_t* token, const uint8_t*& cursor, CalcValue& out, uint32_t flags) {
    // An opening bracket pushed before the text is no recorded form's start.
    if (!enabled || (flags & EVAL_FLAG_OPEN_BRACKET) != 0) {
        return eval_at_cursor_opts(token, cursor, out, 1, flags);
    }
    const uint8_t* text = cursor;
    const size_t length = strnlen(reinterpret_cast<const char*>(text), KEY_BYTES);
    bool fresh = false;
    Slot* slot = length < KEY_BYTES ? find_or_take(text, length, flags, fresh) : nullptr;
    if (slot == nullptr || slot->busy != 0)
        return eval_at_cursor_opts(token, cursor, out, 1, flags);
    const uint8_t* after = text;
    uint8_t first[TOKEN_BUFFER_SIZE] = {};
    tok_first(after, first);
    if (fresh) calc_expr_begin(slot->expr, after, first);
    // The same bytes wherever the caller keeps them (a derivative's text is built on the stack):
    // a parse after a failed replay reads the caller's copy.
    slot->expr.start = after;
    // A form stays unrecorded only while its points fail (a root graph left of zero); it is
    // recorded at the first point that succeeds, however many failed before.
    slot->expr.attempts = 0;
    slot->busy = 1;
    const int ok = eval_expr_prepared(slot->expr, cursor, token, out, nullptr, flags);
    slot->busy = 0;
    return ok;
}

void graph_prepared_set_enabled(bool on) {
    enabled = on;
}

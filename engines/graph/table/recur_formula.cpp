// The recursion formulas of the table computation (see recur_formula.h).
#include "engines/graph/table/recur_formula.h"

#include <cstring>

#include "base/calc_string.h"
#include "engines/graph/engine/graph_eval.h"
#include "eval/eval_core.h"
#include "eval/token_cursor.h"
#include "storage/graph/graph_funcs.h"
#include "value/value.h"

namespace {

constexpr int FORMULA_COUNT = 3;

// The sequence bit of a running-term token, 0 for any other token.
int term_sequence(uint8_t lead, uint8_t trail) {
    if (lead == 0x7F) {
        if (trail == 0xA0 || trail == 0xA1) return RECUR_NEED_A;  // an, an+1
        if (trail == 0xA7 || trail == 0xA8) return RECUR_NEED_B;  // bn, bn+1
    }
    if (lead == 0xF9 && (trail == 0x12 || trail == 0x13)) return RECUR_NEED_C;  // cn, cn+1
    return 0;
}

int bit_of(int index) {
    return 1 << (index - 1);
}

// refs of formula index; a missing formula uses nothing.
int formula_refs(int index) {
    uint8_t text[GFUNC_TEXT_MAX + 2] = {};
    if (recur_formula_ptr(index) == nullptr || recur_formula_copy(index, text) != 0) return 0;
    return recur_text_refs(text);
}

}  // namespace

int recur_text_refs(const uint8_t* text) {
    int refs = 0;
    // Whole tokens: a trail byte is never taken for a lead byte.
    for (const uint8_t* p = text; *p != 0;) {
        if (str_is_lead_byte(*p) != 0 && p[1] != 0) {
            refs |= term_sequence(p[0], p[1]);
            p += 2;
        } else {
            ++p;
        }
    }
    return refs;
}

int recur_table_need_mask() {
    int refs[FORMULA_COUNT + 1] = {};
    for (int k = 1; k <= FORMULA_COUNT; ++k) refs[k] = formula_refs(k);
    const auto uses = [&](int k, int other) { return (refs[k] & bit_of(other)) != 0; };
    int need[FORMULA_COUNT + 1] = {};
    // a takes what b and c use; b takes all that a needs and what c uses; c takes all that a
    // and b need: the order in which the three are evaluated at one step.
    need[1] = refs[1] | (uses(1, 2) ? refs[2] : 0) | (uses(1, 3) ? refs[3] : 0);
    need[2] = refs[2] | (uses(2, 1) ? need[1] : 0) | (uses(2, 3) ? refs[3] : 0);
    need[3] = refs[3] | (uses(3, 1) ? need[1] : 0) | (uses(3, 2) ? need[2] : 0);
    int mask = 0;
    for (int k = 1; k <= FORMULA_COUNT; ++k) {
        if (recur_formula_selected(k) == 0) continue;
        mask |= need[k] | bit_of(k) | (bit_of(k) << 4);
    }
    return mask;
}

int recur_formula_eval(int index, BcdNumber& out) {
    if (recur_formula_ptr(index) == nullptr) return CALC_ERR_NO_DATA;
    // A copy: the evaluation may move main memory while it reads the terms. Two zeros end it.
    uint8_t text[GFUNC_TEXT_MAX + 2] = {};
    if (recur_formula_copy(index, text) != 0) return CALC_ERR_MEMORY;
    // A real number only; a list or matrix fails as a syntax error, a complex number with the
    // soft code 67.
    constexpr uint32_t options = EVAL_FLAG_SCALAR | EVAL_FLAG_RECURSION | EVAL_FLAG_TYPE_IS_SYNTAX;
    const uint8_t* cursor = text;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    CalcValue value{};
    if (eval_at_cursor_opts(token, cursor, value, 1, options) == 0) {
        const uint16_t code = value_error_code(value);
        if (!graph_eval_code_is_soft(code)) return code;
        std::memcpy(out.bytes, value.bytes, sizeof out.bytes);
        return 0;
    }
    if (token[0] != TOK_END) return CALC_ERR_SYNTAX;
    std::memcpy(out.bytes, value.bytes, sizeof out.bytes);
    return 0;
}

// libFuzzer target: arbitrary bytes evaluated as token text. The first byte chooses the modes
// (Base-N base, complex mode, derivative order); the rest is the text, ended by two 0x00 bytes
// as every text from outside the editor is. Any crash, sanitizer report or hang is a finding;
// the evaluator must answer every input with a value or an error code.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/busy.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/token_cursor.h"
#include "storage/block_slots.h"
#include "storage/mcs_items.h"
#include "testsupport/calc_state.h"

namespace {

constexpr uint8_t BASES[] = {0, 0, 1, 7, 9, 15};

void prepare(uint8_t modes) {
    static bool started = false;
    if (!started) {
        reset_calculator_state();
        started = true;
    }
    system_state_reset();
    busy_state_reset();
    system_state.base_n_mode = BASES[modes % sizeof BASES];
    system_state.complex_mode = (modes >> 3) & 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 512) return 0;
    const uint8_t modes = data[0];
    prepare(modes);
    std::vector<uint8_t> text(data + 1, data + size);
    text.push_back(0);
    text.push_back(0);

    const uint8_t* cursor = text.data();
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    const uint8_t tag = (modes >> 4) % 3;
    if (tag == EVAL_TAG_PLAIN) {
        CalcValue out{};
        eval_at_cursor(token, out, cursor, 1);
    } else {
        tok_first(cursor, token);
        EvalContext context{};
        context.operators.capacity = EVAL_OPSTRING_START_CAPACITY;
        EvalOperand operand{};
        operand.tag = tag;
        eval_core(cursor, token, operand, context, 0x10004);
    }
    if (cursor < text.data() || cursor > text.data() + text.size()) __builtin_trap();
    mcs_block_free_all();
    return 0;
}

// Staging of literal elements: a block of 24-byte values doubled as it fills.
#include "eval/eval_list_stage.h"

#include <cassert>
#include <cstring>

#include "eval/eval_core.h"
#include "value/matrix/mat_access.h"

namespace {

// Collects evaluated elements as raw value copies in one growing block, then writes them into a
// list or matrix block once the count and storage kind are known. A stage starts
// default-initialised, is filled by eval_stage_add, and ends in a finish, fail or release. A
// failed add or finish has already released it, so the caller only reports the error.
constexpr size_t STAGE_FIRST_CAPACITY = 16;
constexpr size_t VALUE_BYTES = sizeof(CalcValue);

bool finish(EvalStage& stage, CalcValue& out, bool matrix, uint16_t rows, uint16_t columns) {
    // The block is sized from the staged count, and a single complex element gives the whole
    // result complex storage.
    const McsHandle handle = mat_block_new(stage.count, stage.complex);
    if (handle == MCS_HANDLE_NONE) {
        eval_stage_release(stage);
        return false;
    }
    if (matrix) {
        mat_make_value(out, stage.complex, handle, rows, columns);
    } else {
        mat_make_list(out, stage.complex, handle, static_cast<uint16_t>(stage.count));
    }
    MatBlock b;
    // The value was just made on a fresh block of its own size.
    [[maybe_unused]] const bool opened = mat_open(out, b);
    assert(opened);
    const uint8_t* staged = mcs_handle_data(stage.handle);
    // Staging order becomes storage order, so a matrix must be staged row by row: with 2 rows of
    // 3, index 3 is row 2, column 1.
    for (size_t i = 0; i < stage.count; ++i) {
        CalcValue v{};
        std::memcpy(v.bytes, staged + i * VALUE_BYTES, VALUE_BYTES);
        mat_put(b, i, v);
    }
    eval_stage_release(stage);
    return true;
}

}  // namespace

bool eval_stage_add(EvalStage& stage, const CalcValue& v) {
    if (stage.count == stage.capacity) {
        // Capacity runs 16, 32, 64 and so on; 999 elements end at 1024 places, or 24576 bytes.
        const size_t capacity = stage.capacity == 0 ? STAGE_FIRST_CAPACITY : 2 * stage.capacity;
        const McsHandle handle = stage.handle == MCS_HANDLE_NONE
                                     ? mcs_block_alloc(capacity * VALUE_BYTES)
                                     : mcs_block_resize(capacity * VALUE_BYTES, stage.handle);
        if (handle == MCS_HANDLE_NONE) {
            // Without this the release below would free the old handle a second time.
            stage.handle = MCS_HANDLE_NONE;  // a failed resize has freed the block
            eval_stage_release(stage);
            return false;
        }
        stage.handle = handle;
        stage.capacity = capacity;
    }
    std::memcpy(mcs_handle_data(stage.handle) + stage.count * VALUE_BYTES, v.bytes, VALUE_BYTES);
    ++stage.count;
    stage.complex = stage.complex || value_is_complex(v) != 0;
    return true;
}

void eval_stage_release(EvalStage& stage) {
    mcs_block_free(stage.handle);
    // Zero count and capacity make the next add start a new block.
    stage = EvalStage{};
}

int eval_stage_fail(EvalStage& stage, EvalOperand& operand, uint16_t code) {
    eval_stage_release(stage);
    return eval_fail(operand, code);
}

int eval_stage_fail(EvalStage& stage, EvalOperand& operand, const CalcValue& error) {
    eval_stage_release(stage);
    std::memcpy(operand.slot, error.bytes, sizeof error.bytes);
    return 0;
}

bool eval_stage_finish_list(EvalStage& stage, CalcValue& out) {
    return finish(stage, out, false, 0, 0);
}

bool eval_stage_finish_matrix(EvalStage& stage, uint16_t rows, uint16_t columns, CalcValue& out) {
    // Rows times columns must equal the staged count, which is not checked here.
    return finish(stage, out, true, rows, columns);
}

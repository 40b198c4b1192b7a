// The bytecode emitter: measuring and writing, the prelude, labels and jumps, the line table,
// and the operations of the code generation.
#include "python/core/front/pyvm_emit.h"

#include <cstring>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/front/pyvm_rawcode.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_types.h"
#include "python/core/pyvm_grammar_tables.h"

namespace {

// Reached from any pass but the first for most limits, so a compilation can stop before the code
// block exists; it does not return.
[[noreturn]] void too_big() {
    pyvm_raise_msg(pyvm_exc.SyntaxError, "code too big");
}

// ---- Writing ---------------------------------------------------------------------------------
void ci_byte(PyVmEmitter* e, uint32_t b) {
    // Before the last pass only the offset moves. In the last pass the bound is tested before the
    // store, so a body that grew since it was measured raises instead of writing past its part of
    // the block.
    if (e->pass == PYVM_PASS_EMIT) {
        if (e->code_info_offset >= e->code_info_size) pyvm_raise_assertion();
        e->code[e->code_info_offset] = static_cast<uint8_t>(b);
    }
    ++e->code_info_offset;
}

// Bytecode shares one block with the code info and starts at code_info_size, the measured size,
// even when the last pass writes fewer code-info bytes than that.
void bc_byte(PyVmEmitter* e, uint32_t b) {
    if (e->pass == PYVM_PASS_EMIT) {
        if (e->bytecode_offset >= e->bytecode_size) pyvm_raise_assertion();
        e->code[e->code_info_size + e->bytecode_offset] = static_cast<uint8_t>(b);
    }
    ++e->bytecode_offset;
}

// The bytes of an unsigned var-int, most significant group first; their number.
uint32_t encode_uint(uint32_t v, uint8_t* out) {
    // Seven bits per group, so 32 bits need at most five groups. They are collected low group
    // first and then reversed, with 0x80 on each byte but the last: 300 gives groups 0x2C, 0x02
    // and bytes 0x82 0x2C. The do loop makes 0 one byte, not none.
    uint8_t groups[5];
    uint32_t n = 0;
    do {
        groups[n++] = v & 0x7F;
        v >>= 7;
    } while (v != 0);
    for (uint32_t i = 0; i < n; ++i) {
        out[i] = static_cast<uint8_t>(groups[n - 1 - i] | (i + 1 < n ? 0x80 : 0));
    }
    return n;
}

// The same for a signed value: bit 6 of the top group is the sign.
uint32_t encode_sint(int32_t v, uint8_t* out) {
    uint8_t groups[6];
    uint32_t n = 0;
    int32_t rest = v;
    do {
        groups[n++] = rest & 0x7F;
        rest >>= 7;  // arithmetic
    } while (rest != 0 && rest != -1);
    // The loop stops when only sign bits remain, but a reader takes the sign from bit 6 of the
    // first group. If that bit disagrees, one more group is needed: 64 becomes 0x80 0x40, and -65
    // becomes 0xFF 0x3F. Without it, 64 would read back as -64.
    bool top_sign = (groups[n - 1] & 0x40) != 0;
    if (rest == 0 && top_sign) groups[n++] = 0x00;
    if (rest == -1 && !top_sign) groups[n++] = 0x7F;
    for (uint32_t i = 0; i < n; ++i) {
        out[i] = static_cast<uint8_t>(groups[n - 1 - i] | (i + 1 < n ? 0x80 : 0));
    }
    return n;
}

void ci_uint(PyVmEmitter* e, uint32_t v) {
    uint8_t bytes[5];
    uint32_t n = encode_uint(v, bytes);
    for (uint32_t i = 0; i < n; ++i) ci_byte(e, bytes[i]);
}

void bc_uint(PyVmEmitter* e, uint32_t v) {
    uint8_t bytes[5];
    uint32_t n = encode_uint(v, bytes);
    for (uint32_t i = 0; i < n; ++i) bc_byte(e, bytes[i]);
}

void check_id(uint32_t id) {
    if (id >= 0x10000) pyvm_raise_assertion();
}

// Stack effect first, then the opcode byte. The adjustment also clears last_was_return, so each
// instruction written through here ends the "just returned" state.
void op(PyVmEmitter* e, int32_t delta, uint32_t opcode) {
    pyvm_emit_adjust_stack(e, delta);
    bc_byte(e, opcode);
}

void op_uint(PyVmEmitter* e, int32_t delta, uint32_t opcode, uint32_t operand) {
    op(e, delta, opcode);
    bc_uint(e, operand);
}

void op_qstr(PyVmEmitter* e, int32_t delta, uint32_t opcode, uint32_t id) {
    // The id is stored in two bytes, low byte first, so the range is checked before anything is
    // written.
    check_id(id);
    op(e, delta, opcode);
    bc_byte(e, id & 0xFF);
    bc_byte(e, id >> 8);
}

// A jump to label: signed jumps store the distance from the end of the 3 bytes + 0x8000,
// unsigned ones the forward distance. Before the last pass the offset bytes are 0.
void op_jump(PyVmEmitter* e, int32_t delta, uint32_t opcode, uint32_t label, bool is_signed) {
    op(e, delta, opcode);
    uint32_t stored = 0;
    // Label offsets are complete only in the last pass. The operand has a fixed two bytes, so
    // leaving it 0 earlier does not change the measured size.
    if (e->pass == PYVM_PASS_EMIT) {
        if (label >= e->label_count) pyvm_raise_assertion();
        // The opcode is already written, so bytecode_offset plus 2 is the end of the operand. With
        // the opcode at 10 and the label at 20, the distance is 20 - 13 = 7, stored as 0x8007 when
        // signed; a label at 3 gives -10, stored as 0x7FF6. The 64-bit sum keeps backward
        // distances negative, and a label that was never placed fails the range test.
        int64_t distance = int64_t{e->label_offsets[label]} - (int64_t{e->bytecode_offset} + 2);
        if (is_signed) distance += PYVM_JUMP_BIAS;
        if (distance < 0 || distance > 0xFFFF) too_big();
        stored = static_cast<uint32_t>(distance);
    }
    bc_byte(e, stored & 0xFF);
    bc_byte(e, stored >> 8);
}

void check_byte_count(uint32_t n) {
    if (n > 255) too_big();
}

// One step of the line table.
void line_step(PyVmEmitter* e, uint32_t b, uint32_t l) {
    // Every turn lowers b or l, so the loop ends. Example: b = 40, l = 5 gives 0x1F (31 bytes, no
    // lines), 0x69 (9 bytes, 3 lines) and 0x40 (2 lines). For b = 4, l = 300 the two-byte form
    // gives 0x94 0x2C.
    while (b != 0 || l != 0) {
        if (l <= 6 || b > 15) {
            uint32_t bb = b < 31 ? b : 31;
            // Lines are held back until the whole offset delta is written, so the line changes at
            // the right offset. It also means no one-byte step is ever 0, which leaves 0 free to
            // end the table.
            uint32_t ll = bb < b ? 0 : (l < 3 ? l : 3);
            ci_byte(e, (ll << 5) | bb);
            b -= bb;
            l -= ll;
        } else {
            uint32_t bb = b < 15 ? b : 15;
            uint32_t ll = l < 2047 ? l : 2047;
            ci_byte(e, 0x80 | ((ll >> 8) << 4) | bb);
            ci_byte(e, ll & 0xFF);
            b -= bb;
            l -= ll;
        }
    }
}

}  // namespace

// ---- Pass control ------------------------------------------------------------------------------

void pyvm_emit_init(PyVmEmitter* e) {
    // The null pointers matter: pyvm_emit_free and pyvm_emit_start_pass test label_offsets before
    // using it.
    std::memset(e, 0, sizeof *e);
}

// The entries are not filled here; pyvm_emit_start_pass marks them unset, so this must run before
// the pass that first places labels.
void pyvm_emit_set_labels(PyVmEmitter* e, uint32_t label_count) {
    e->label_count = label_count;
    if (label_count != 0) {
        e->label_offsets = static_cast<uint32_t*>(pyvm_alloc(4 * label_count));
    }
}

void pyvm_emit_free(PyVmEmitter* e) {
    if (e->label_offsets != nullptr) pyvm_gc_free(e->label_offsets);
    e->label_offsets = nullptr;
}

// Resets the per-pass state and writes the prelude, so it must come before any operation of the
// pass. Results of earlier passes survive in the scope (max_stack, scope_flags) and in the emitter
// (measured sizes, const_count, label offsets).
void pyvm_emit_start_pass(PyVmEmitter* e, uint32_t pass, PyVmScope* scope) {
    e->pass = pass;
    e->scope = scope;
    e->depth = 0;
    e->last_was_return = false;
    e->last_line_offset = 0;
    e->last_line = 1;
    // Filling with 0xFF bytes makes each entry PYVM_LABEL_UNSET. The last pass keeps the offsets
    // from pass 3, because forward jumps need them before their labels are reached.
    if (pass < PYVM_PASS_EMIT && e->label_offsets != nullptr) {
        std::memset(e->label_offsets, 0xFF, 4 * e->label_count);
    }
    e->code_info_offset = 0;
    e->bytecode_offset = 0;
    // Passes 3 and 4 keep the count from the pass before, which next_raw_code needs to place raw
    // codes after the constants.
    if (pass <= PYVM_PASS_STACK_SIZE) e->const_count = 0;
    if (pass >= PYVM_PASS_STACK_SIZE) {
        check_byte_count(scope->n_pos_args);
        check_byte_count(scope->n_kwonly_args);
        check_byte_count(scope->n_def_pos_args);
    }

    // max_stack is settled by pass 2, so this var-int has the same width in passes 3 and 4. Three
    // locals and a greatest depth of 4 give 7; an empty frame still gets one slot.
    uint32_t n_state = uint32_t{scope->n_locals} + scope->max_stack;
    ci_uint(e, n_state == 0 ? 1 : n_state);
    ci_uint(e, scope->max_exc);
    // The prelude is written before the body, so a flag that the body sets, such as the generator
    // flag of a yield, reaches this byte only because an earlier pass already set it.
    ci_byte(e, scope->scope_flags);
    ci_byte(e, scope->n_pos_args & 0xFF);
    ci_byte(e, scope->n_kwonly_args & 0xFF);
    ci_byte(e, scope->n_def_pos_args & 0xFF);
    e->field7_offset = e->code_info_offset;
    // The value counts from the start of this field to the end of the code info, including the
    // field itself. Its size is unknown while measuring, so two bytes are reserved. With a size of
    // 30 and the field at 8 the value is 22, which takes one byte, and the code info then ends one
    // byte short of its measured size.
    if (pass == PYVM_PASS_EMIT) {
        ci_uint(e, e->code_info_size - e->code_info_offset);
    } else {
        e->code_info_offset += 2;
    }
    check_id(scope->simple_name);
    check_id(scope->source_file);
    ci_byte(e, scope->simple_name & 0xFF);
    ci_byte(e, scope->simple_name >> 8);
    ci_byte(e, scope->source_file & 0xFF);
    ci_byte(e, scope->source_file >> 8);

    // The cell list opens the bytecode, so label offsets and line-table offsets count these bytes
    // too.
    const PyVmIdInfo* ids = pyvm_scope_ids(scope);
    for (uint32_t i = 0; i < scope->id_count; ++i) {
        if (ids[i].kind != PYVM_ID_CELL) continue;
        // A cell's number has one byte (255 ends the list): a scope with more locals before
        // its cells is refused like any code beyond the format's ranges.
        if (pass >= PYVM_PASS_STACK_SIZE && ids[i].local_num > 254) too_big();
        bc_byte(e, ids[i].local_num & 0xFF);
    }
    bc_byte(e, PYVM_CELL_LIST_END);

    e->const_counter = 0;
    e->raw_counter = 0;
    // Parameter names take the first n_params places of the constant table, then come the constant
    // objects, then the raw codes. All table indexes build on this order.
    e->n_params = uint32_t{scope->n_pos_args} + scope->n_kwonly_args;
    if (pass == PYVM_PASS_EMIT) {
        for (uint32_t i = 0; i < e->n_params; ++i) {
            // A position with no matching parameter identifier keeps PYQ_star as its name. The
            // match is on local_num, as the order of the identifiers need not be the order of the
            // parameters.
            uint32_t name = PYQ_star;
            for (uint32_t j = 0; j < scope->id_count; ++j) {
                if ((ids[j].flags & PYVM_ID_FLAG_PARAM) != 0 && ids[j].local_num == i) {
                    name = ids[j].name;
                    break;
                }
            }
            e->const_table[i] = pyvm_istr_word(name);
        }
    }
}

void pyvm_emit_end_pass(PyVmEmitter* e) {
    // Pass 1 tracks neither depth nor labels and its sizes are not used, so there is nothing to
    // check or keep.
    if (e->pass == PYVM_PASS_SCOPE) return;
    if (e->depth != 0) pyvm_raise_assertion();
    // Ends the line table, which is the last part of the code info.
    ci_byte(e, 0);
    // Raw-code indexes were computed from the previous pass's count. A changed count would make
    // them point at the wrong entries and could change the width of their var-int operands.
    if (e->pass >= PYVM_PASS_CODE_SIZE && e->const_counter != e->const_count) {
        pyvm_raise_assertion();
    }
    e->const_count = e->const_counter;
    PyVmScope* scope = e->scope;
    if (e->pass == PYVM_PASS_CODE_SIZE) {
        e->code_info_size = e->code_info_offset;
        e->bytecode_size = e->bytecode_offset;
        // Field 7 has two bytes: its value must fit 14 bits.
        if (e->code_info_size - e->field7_offset >= 0x4000) too_big();
        // Added in 64 bits so that the sum cannot wrap before the limit is tested.
        uint64_t total = uint64_t{e->code_info_size} + e->bytecode_size;
        if (total > PYVM_RAW_CODE_MAX_LEN) too_big();
        e->code = static_cast<uint8_t*>(pyvm_alloc(static_cast<uint32_t>(total)));
        // raw_counter is final here, and pass 4 must request the same number of raw codes to fill
        // the table exactly.
        uint32_t words = e->n_params + e->const_count + e->raw_counter;
        e->const_table = words == 0 ? nullptr : static_cast<PyVmObj*>(pyvm_alloc(4 * words));
    } else if (e->pass == PYVM_PASS_EMIT) {
        // The code info may be shorter than measured because field 7 can take one byte instead of
        // two. The bytecode has no such slack, and jump offsets depend on its size being exact.
        if (e->code_info_offset > e->code_info_size || e->bytecode_offset != e->bytecode_size) {
            pyvm_raise_assertion();
        }
        if (e->const_count > 0xFFFF || e->raw_counter > 0xFFFF) too_big();
        pyvm_raw_code_set_bytecode(
            scope->raw_code, scope->scope_flags, pyvm_heap_word(e->code),
            e->code_info_size + e->bytecode_size,
            e->const_table == nullptr ? PYVM_NULL : pyvm_heap_word(e->const_table), e->const_count,
            e->raw_counter);
        // The raw code now holds both blocks, so the emitter drops its pointers and the next scope
        // starts without them.
        e->code = nullptr;
        e->const_table = nullptr;
    }
}

bool pyvm_emit_last_was_return(const PyVmEmitter* e) {
    return e->last_was_return;
}

void pyvm_emit_adjust_stack(PyVmEmitter* e, int32_t delta) {
    // Cleared before the pass test, so last_was_return is kept correctly in pass 1 as well, where
    // depth is not tracked.
    e->last_was_return = false;
    if (e->pass == PYVM_PASS_SCOPE) return;
    e->depth += delta;
    // Depth follows the order of emission, not the jumps, so code after a jump needs an explicit
    // adjustment when its real depth differs. The limit of 0xFFFF is tested before max_stack takes
    // the value in 16 bits.
    if (e->depth < 0) pyvm_raise_assertion();
    if (e->depth > 0xFFFF) too_big();
    if (e->depth > e->scope->max_stack) e->scope->max_stack = static_cast<uint16_t>(e->depth);
}

void pyvm_emit_set_line(PyVmEmitter* e, uint32_t line) {
    // A line that does not rise adds no entry, so code for an earlier line counts as part of the
    // last recorded one. The test also keeps the unsigned difference below from wrapping.
    if (pyvm_state->opt_level >= 3 || line <= e->last_line) return;
    // The step uses the current offset, so the line must be set before the instructions that
    // belong to it are emitted.
    line_step(e, e->bytecode_offset - e->last_line_offset, line - e->last_line);
    e->last_line_offset = e->bytecode_offset;
    e->last_line = line;
}

void pyvm_emit_label(PyVmEmitter* e, uint32_t label) {
    // A label is a jump target: code after it is reached even when a return came before.
    e->last_was_return = false;
    if (e->pass == PYVM_PASS_SCOPE) return;
    if (label >= e->label_count) pyvm_raise_assertion();
    if (e->pass < PYVM_PASS_EMIT) {
        if (e->label_offsets[label] != PYVM_LABEL_UNSET) pyvm_raise_assertion();
        // Passes 2 and 3 each record the position afresh. Pass 4 only compares, since jumps
        // already written have relied on the recorded offset.
        e->label_offsets[label] = e->bytecode_offset;
    } else if (e->label_offsets[label] != e->bytecode_offset) {
        pyvm_raise_assertion();
    }
}

// ---- Constants ---------------------------------------------------------------------------------

void emit_load_const_tok(PyVmEmitter* e, uint32_t token) {
    switch (token) {
        case PYVM_TOK_KW_FALSE:
            op(e, 1, bc_push_false);
            break;
        case PYVM_TOK_KW_NONE:
            op(e, 1, bc_push_none);
            break;
        case PYVM_TOK_KW_TRUE:
            op(e, 1, bc_push_true);
            break;
        case PYVM_TOK_ELLIPSIS:
            // Unlike the other three tokens this one has no opcode of its own, so it takes a place
            // in the constant table and counts towards const_counter.
            emit_load_const_obj(e, pyvm_ellipsis);
            break;
        default:
            pyvm_raise_assertion();
    }
}

void emit_load_const_small_int(PyVmEmitter* e, int32_t value) {
    // Values in the short range are folded into the opcode itself. Others follow bc_push_int as a
    // signed var-int: 1000 becomes 0x87 0x68.
    if (value >= PYVM_SMALL_INT_SHORT_MIN && value <= PYVM_SMALL_INT_SHORT_MAX) {
        op(e, 1, static_cast<uint32_t>(0x80 + value));
        return;
    }
    op(e, 1, bc_push_int);
    uint8_t bytes[6];
    uint32_t n = encode_sint(value, bytes);
    for (uint32_t i = 0; i < n; ++i) bc_byte(e, bytes[i]);
}

void emit_load_const_str(PyVmEmitter* e, uint32_t id) {
    op_qstr(e, 1, bc_push_str, id);
}

void emit_load_const_obj(PyVmEmitter* e, PyVmObj obj) {
    // Each call takes a new place; equal objects are not merged. With two parameters the first
    // constant has index 2. The counter advances in every pass so that the operand widths agree.
    uint32_t index = e->n_params + e->const_counter++;
    if (e->pass == PYVM_PASS_EMIT) e->const_table[index] = obj;
    op_uint(e, 1, bc_push_const, index);
}

void emit_load_null(PyVmEmitter* e) {
    op(e, 1, bc_push_null);
}

// ---- Names -------------------------------------------------------------------------------------

void emit_load_local(PyVmEmitter* e, uint32_t local) {
    if (local < PYVM_LOCAL_SHORT_COUNT) {
        op(e, 1, bc_load_local_short + local);
    } else {
        op_uint(e, 1, bc_load_local, local);
    }
}

void pyvm_emit_id_op(PyVmEmitter* e, const PyVmScope* scope, uint32_t name, uint32_t id_op) {
    const PyVmIdInfo* id = pyvm_scope_find(scope, name);
    // The scope must already know the name, so identifiers have to be registered before any load,
    // store or delete of them is emitted.
    if (id == nullptr) pyvm_raise_assertion();
    // Indexed by PyVmIdOp, like the opcode tables below: load pushes one, store pops one, delete
    // leaves the depth alone. Changing the order of that enum would break all of them.
    static const int32_t deltas[3] = {1, -1, 0};
    int32_t delta = deltas[id_op];
    switch (id->kind) {
        case PYVM_ID_GLOBAL_IMPLICIT: {
            static const uint8_t ops[3] = {bc_load_name, bc_store_name, bc_delete_name};
            op_qstr(e, delta, ops[id_op], name);
            break;
        }
        case PYVM_ID_GLOBAL_EXPLICIT: {
            static const uint8_t ops[3] = {bc_load_global, bc_store_global, bc_delete_global};
            op_qstr(e, delta, ops[id_op], name);
            break;
        }
        case PYVM_ID_LOCAL:
            if (id_op == PYVM_ID_OP_LOAD) {
                emit_load_local(e, id->local_num);
            } else if (id_op == PYVM_ID_OP_STORE && id->local_num < PYVM_LOCAL_SHORT_COUNT) {
                op(e, delta, bc_store_local_short + id->local_num);
            } else {
                // Delete has no short form, so it takes the operand form even for a low local
                // number.
                op_uint(e, delta, id_op == PYVM_ID_OP_STORE ? bc_store_local : bc_delete_local,
                        id->local_num);
            }
            break;
        default: {  // cell or free
            static const uint8_t ops[3] = {bc_load_cell, bc_store_cell, bc_delete_cell};
            op_uint(e, delta, ops[id_op], id->local_num);
            break;
        }
    }
}

void emit_load_global(PyVmEmitter* e, uint32_t name) {
    op_qstr(e, 1, bc_load_global, name);
}

void emit_load_attr(PyVmEmitter* e, uint32_t name) {
    op_qstr(e, 0, bc_load_attr, name);
}

void emit_load_method(PyVmEmitter* e, uint32_t name, bool super) {
    // The plain form turns one object into two slots. emit_call_method later takes back the extra
    // slot, so the two must be emitted as a pair.
    op_qstr(e, super ? -1 : 1, super ? bc_load_super_method : bc_load_method, name);
}

void emit_store_attr(PyVmEmitter* e, uint32_t name) {
    op_qstr(e, -2, bc_store_attr, name);
}

void emit_delete_attr(PyVmEmitter* e, uint32_t name) {
    // Deleting is storing null. The store wants the object on top with the value below it, hence
    // the swap: object, then object null, then null object. The net effect is -1.
    emit_load_null(e);
    emit_rot_two(e);
    emit_store_attr(e, name);
}

void emit_load_subscr(PyVmEmitter* e) {
    op(e, -1, bc_subscr_load);
}

void emit_store_subscr(PyVmEmitter* e) {
    op(e, -3, bc_subscr_store);
}

void emit_delete_subscr(PyVmEmitter* e) {
    // The same idea with two operands: object index null is rotated to null object index, the
    // order the store takes. The net effect is -2.
    emit_load_null(e);
    emit_rot_three(e);
    emit_store_subscr(e);
}

void emit_load_build_class(PyVmEmitter* e) {
    op(e, 1, bc_build_class_fn);
}

// ---- Stack -------------------------------------------------------------------------------------

void emit_dup_top(PyVmEmitter* e) {
    op(e, 1, bc_dup);
}
void emit_dup_top_two(PyVmEmitter* e) {
    op(e, 2, bc_dup2);
}
void emit_pop_top(PyVmEmitter* e) {
    op(e, -1, bc_pop);
}
void emit_rot_two(PyVmEmitter* e) {
    op(e, 0, bc_swap);
}
void emit_rot_three(PyVmEmitter* e) {
    op(e, 0, bc_rot3);
}

// ---- Control -----------------------------------------------------------------------------------

void emit_jump(PyVmEmitter* e, uint32_t label) {
    op_jump(e, 0, bc_jump, label, true);
}

void emit_pop_jump_if(PyVmEmitter* e, bool condition, uint32_t label) {
    op_jump(e, -1, condition ? bc_pop_jump_true : bc_pop_jump_false, label, true);
}

void emit_jump_if_or_pop(PyVmEmitter* e, bool condition, uint32_t label) {
    // The -1 describes the path that does not jump. On the jump the value stays, so the code up to
    // the label must push one value to bring both paths to the same depth.
    op_jump(e, -1, condition ? bc_jump_true_or_pop : bc_jump_false_or_pop, label, true);
}

void emit_unwind_jump(PyVmEmitter* e, uint32_t label, uint32_t depth) {
    // The flag shares the label number's word, so it is masked off before the number is used as an
    // index.
    bool for_loop = (label & PYVM_LABEL_FOR_LOOP) != 0;
    label &= ~PYVM_LABEL_FOR_LOOP;
    if (depth == 0) {
        if (for_loop) {
            // The loop's iterator slots go; the code after the jump keeps its depth.
            for (int i = 0; i < 4; ++i) emit_pop_top(e);
            pyvm_emit_adjust_stack(e, 4);
        }
        emit_jump(e, label);
        return;
    }
    // The depth shares its byte with the iterator flag, so it has seven bits. That byte follows
    // the jump offset and is not counted in the jump distance.
    if (depth > 0x7F) too_big();
    op_jump(e, 0, bc_unwind_jump, label, true);
    bc_byte(e, depth | (for_loop ? PYVM_UNWIND_ITERATOR : 0));
}

void emit_setup_with(PyVmEmitter* e, uint32_t label) {
    // Like the other handler setups and emit_for_iter, this stores an unsigned distance, so its
    // label must lie ahead; a backward one ends in too_big.
    op_jump(e, 2, bc_with_enter, label, false);
}

void emit_with_cleanup(PyVmEmitter* e, uint32_t label) {
    op(e, 0, bc_block_pop);
    op(e, 1, bc_push_none);
    pyvm_emit_label(e, label);
    // Emits nothing: it accounts for two more slots at the label than the normal path has there,
    // which also raises max_stack. From a depth of 2 the sequence goes to 3, 5 and then 1.
    pyvm_emit_adjust_stack(e, 2);
    op(e, -4, bc_with_exit);
}

void emit_setup_except(PyVmEmitter* e, uint32_t label) {
    op_jump(e, 0, bc_try_except, label, false);
}

void emit_setup_finally(PyVmEmitter* e, uint32_t label) {
    op_jump(e, 0, bc_try_finally, label, false);
}

void emit_end_finally(PyVmEmitter* e) {
    op(e, -1, bc_finally_end);
}

void emit_get_iter(PyVmEmitter* e, bool on_stack) {
    if (on_stack) {
        // The iterable is replaced by an iterator state of four slots, hence +3. A loop then runs
        // from 1 to 4, to 5 with the item pushed by emit_for_iter, and back to 4 once it is
        // stored.
        op(e, 3, bc_iter_on_stack);
    } else {
        op(e, 0, bc_iter);
    }
}

void emit_for_iter(PyVmEmitter* e, uint32_t label) {
    op_jump(e, 1, bc_iter_next, label, false);
}

void emit_for_iter_end(PyVmEmitter* e) {
    // No instruction is written; only the tracked depth gives up the four iterator slots at the
    // end of the loop.
    pyvm_emit_adjust_stack(e, -4);
}

void emit_pop_block(PyVmEmitter* e) {
    op(e, 0, bc_block_pop);
}

void emit_pop_except(PyVmEmitter* e) {
    op(e, 0, bc_except_pop);
}

void emit_start_except_handler(PyVmEmitter* e) {
    // Tracks the slots present on entry to a handler without emitting anything.
    // emit_end_except_handler takes back three, leaving the one slot that emit_end_finally pops.
    pyvm_emit_adjust_stack(e, 4);
}

void emit_end_except_handler(PyVmEmitter* e) {
    pyvm_emit_adjust_stack(e, -3);
}

// ---- Building ----------------------------------------------------------------------------------

void emit_build_tuple(PyVmEmitter* e, uint32_t n) {
    // Pops n items and pushes one result, so n = 0 nets +1.
    op_uint(e, 1 - static_cast<int32_t>(n), bc_tuple, n);
}

void emit_build_list(PyVmEmitter* e, uint32_t n) {
    op_uint(e, 1 - static_cast<int32_t>(n), bc_list, n);
}

void emit_build_map(PyVmEmitter* e, uint32_t n) {
    // Unlike the other builders, n takes nothing from the stack: entries come later through
    // emit_store_map, which pops a key and a value each time.
    op_uint(e, 1, bc_map, n);
}

void emit_store_map(PyVmEmitter* e) {
    op(e, -2, bc_map_store);
}

void emit_build_set(PyVmEmitter* e, uint32_t n) {
    op_uint(e, 1 - static_cast<int32_t>(n), bc_set, n);
}

void emit_build_slice(PyVmEmitter* e, uint32_t n) {
    op_uint(e, 1 - static_cast<int32_t>(n), bc_slice, n);
}

void emit_store_comp(PyVmEmitter* e, uint32_t scope_kind, uint32_t i) {
    uint32_t t = 0, n = 0;
    if (scope_kind == PYVM_SCOPE_DICT_COMP) {
        t = 1;
        n = 1;
    } else if (scope_kind == PYVM_SCOPE_SET_COMP) {
        t = 2;
    }
    // The low two bits give the kind and the rest the slot distance. A dict entry has a key as
    // well as a value, so the collection lies one slot deeper. With i = 3, a dict gives (4 << 2) |
    // 1 = 17 and pops two; a set gives 14 and pops one.
    op_uint(e, -1 - static_cast<int32_t>(n), bc_comp_store, ((i + n) << 2) | t);
}

void emit_unpack_sequence(PyVmEmitter* e, uint32_t n) {
    op_uint(e, static_cast<int32_t>(n) - 1, bc_unpack, n);
}

void emit_unpack_ex(PyVmEmitter* e, uint32_t n_left, uint32_t n_right) {
    check_byte_count(n_left);
    check_byte_count(n_right);
    // One sequence is replaced by the left items, the right items and one list for the starred
    // target. For a, *b, c the operand is 0x101 and the net effect is +2.
    op_uint(e, static_cast<int32_t>(n_left + n_right), bc_unpack_star, n_left | (n_right << 8));
}

// ---- Operations --------------------------------------------------------------------------------

void emit_unary_op(PyVmEmitter* e, uint32_t unary) {
    op(e, 0, bc_unary_op_short + unary);
}

void emit_binary_op(PyVmEmitter* e, uint32_t binary) {
    if (binary == PYVM_BINARY_NOT_IN || binary == PYVM_BINARY_IS_NOT) {
        // The negated forms have no opcode here, so two instructions are written; the second
        // leaves the depth as it is.
        uint32_t positive = binary == PYVM_BINARY_NOT_IN ? PYVM_BINARY_IN : PYVM_BINARY_IS;
        op(e, -1, bc_binary_op_short + positive);
        emit_unary_op(e, PYVM_UNARY_NOT);
        return;
    }
    op(e, -1, bc_binary_op_short + binary);
}

// ---- Functions ---------------------------------------------------------------------------------

namespace {

uint32_t next_raw_code(PyVmEmitter* e, const PyVmScope* scope) {
    // Uses the previous pass's const_count, since this pass may still add constants. With two
    // parameters and three constants the first raw code has index 5. In pass 2 the count is still
    // 0, which is harmless because the sizes come from pass 3.
    uint32_t index = e->n_params + e->const_count + e->raw_counter++;
    if (e->pass == PYVM_PASS_EMIT) e->const_table[index] = scope->raw_code;
    return index;
}

}  // namespace

void emit_make_function(PyVmEmitter* e, const PyVmScope* scope, uint32_t n_pos_defaults,
                        uint32_t n_kw_defaults) {
    if (n_pos_defaults == 0 && n_kw_defaults == 0) {
        op_uint(e, 1, bc_function, next_raw_code(e, scope));
    } else {
        // Only whether there are defaults matters, not how many. This form takes two slots and
        // pushes the function, so the caller must push both even when only one kind of default
        // exists.
        op_uint(e, -1, bc_function_defaults, next_raw_code(e, scope));
    }
}

void emit_make_closure(PyVmEmitter* e, const PyVmScope* scope, uint32_t n_closed,
                       uint32_t n_pos_defaults, uint32_t n_kw_defaults) {
    if (n_closed >= 256) too_big();  // the count has one byte
    int32_t closed = static_cast<int32_t>(n_closed);
    if (n_pos_defaults == 0 && n_kw_defaults == 0) {
        op_uint(e, 1 - closed, bc_closure, next_raw_code(e, scope));
    } else {
        // Takes the closed-over values and the two default slots and pushes one closure; with two
        // closed values the effect is -3.
        op_uint(e, -1 - closed, bc_closure_defaults, next_raw_code(e, scope));
    }
    bc_byte(e, n_closed);
}

namespace {

void call(PyVmEmitter* e, uint32_t n_pos, uint32_t n_kw, uint32_t star_flags, uint32_t plain,
          uint32_t star, int32_t extra) {
    check_byte_count(n_pos);
    check_byte_count(n_kw);
    // Each keyword argument takes two slots, its name and its value. The callee's slot becomes the
    // result, so f(1, 2, k=3) has the effect -4 and the operand 0x102. A method call passes extra
    // = 1 for its second slot.
    int32_t delta = -static_cast<int32_t>(n_pos + 2 * n_kw) - extra;
    if (star_flags != 0) {
        // Either star flag costs two slots, and the operand does not tell which was set, so the
        // caller must push both places.
        op_uint(e, delta - 2, star, (n_kw << 8) | n_pos);
    } else {
        op_uint(e, delta, plain, (n_kw << 8) | n_pos);
    }
}

}  // namespace

void emit_call_function(PyVmEmitter* e, uint32_t n_pos, uint32_t n_kw, uint32_t star_flags) {
    call(e, n_pos, n_kw, star_flags, bc_call, bc_call_star, 0);
}

void emit_call_method(PyVmEmitter* e, uint32_t n_pos, uint32_t n_kw, uint32_t star_flags) {
    call(e, n_pos, n_kw, star_flags, bc_call_method, bc_call_method_star, 1);
}

void emit_return_value(PyVmEmitter* e) {
    op(e, -1, bc_return);
    // Set after op, which has just cleared it. It stays true until the next instruction, stack
    // adjustment or label.
    e->last_was_return = true;
}

void emit_raise_varargs(PyVmEmitter* e, uint32_t n) {
    op(e, -static_cast<int32_t>(n), bc_raise);
    bc_byte(e, n);
}

void emit_yield_value(PyVmEmitter* e) {
    op(e, 0, bc_yield);
    // Marks the scope as a generator from the first pass on, in time for the prelude byte of the
    // later passes.
    e->scope->scope_flags |= PYVM_SCOPE_GENERATOR;
}

void emit_yield_from(PyVmEmitter* e) {
    op(e, -1, bc_yield_from);
    e->scope->scope_flags |= PYVM_SCOPE_GENERATOR;
}

// ---- Imports -----------------------------------------------------------------------------------

void emit_import_name(PyVmEmitter* e, uint32_t name) {
    // Takes two slots and leaves the module, on which emit_import_from pushes names while keeping
    // it below; emit_import_star consumes it.
    op_qstr(e, -1, bc_import, name);
}

void emit_import_from(PyVmEmitter* e, uint32_t name) {
    op_qstr(e, 1, bc_import_from, name);
}

void emit_import_star(PyVmEmitter* e) {
    op(e, -1, bc_import_all);
}

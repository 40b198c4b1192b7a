// The bytecode emitter: one per compilation, reused for every scope and pass. The code
// generation runs four times per scope: 1 scope analysis (no stack tracking), 2 stack size,
// 3 code size, 4 emit. Before the last pass nothing is stored: every write only advances the
// code-info or bytecode offset, so pass 3 measures both exactly and pass 4 writes into blocks of
// exactly that size. Every operation adjusts the tracked stack depth by its stack effect
// (pyvm_bytecode.h) and raises the scope's maximum; labels are numbers that mean the same
// position in every pass.
//
// Line-number table: steps (bytecode offset delta b, line delta l) from offset 0 and line 1,
// written as one byte 0LLBBBBB (b 0..31, l 0..3) or two bytes 1LLLBBBB LLLLLLLL (b 0..15,
// l 0..2047): while something remains, if l <= 6 or b > 15 one byte with b' = min(b, 31) and
// l' = min(l, 3) (l' = 0 while b' < b), else two bytes with b' = min(b, 15), l' = min(l, 2047).
//
// Failures: a broken internal consistency check (depth below 0 or not 0 at the end, a label
// set twice or moved between passes 3 and 4, a constant count that changed, an id of 65536 or
// more, an unknown identifier, a write past the measured size) raises AssertionError; code
// beyond what the format can hold (a jump beyond 16 bits, more than 255 arguments or
// closed-over values, a cell number above 254, a stack deeper than 65535) raises SyntaxError
// "code too big"; allocation failures raise MemoryError.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"
#include "python/core/front/pyvm_bytecode.h"
#include "python/core/front/pyvm_scope.h"

struct PyVmEmitter {
    uint32_t pass;
    bool last_was_return;
    int32_t depth;
    PyVmScope* scope;
    uint32_t last_line_offset;
    uint32_t last_line;
    uint32_t label_count;
    uint32_t* label_offsets;  // heap array, one per label; unset = 0xFFFFFFFF
    uint32_t code_info_offset;
    uint32_t code_info_size;
    uint32_t field7_offset;
    uint32_t bytecode_offset;
    uint32_t bytecode_size;
    uint8_t* code;  // the code block, from pass 3
    uint32_t n_params;
    uint32_t const_counter;  // constant objects emitted in this pass
    uint32_t const_count;    // their number in the previous pass
    uint32_t raw_counter;
    PyVmObj* const_table;  // from pass 3
};

constexpr uint32_t PYVM_PASS_SCOPE = 1;
constexpr uint32_t PYVM_PASS_STACK_SIZE = 2;
constexpr uint32_t PYVM_PASS_CODE_SIZE = 3;
constexpr uint32_t PYVM_PASS_EMIT = 4;
constexpr uint32_t PYVM_LABEL_UNSET = 0xFFFFFFFF;
// The flag of a break label that leaves a for loop (its iterator's 4 slots are dropped).
constexpr uint32_t PYVM_LABEL_FOR_LOOP = 0x8000;

// ---- Pass control ----------------------------------------------------------------------------
void pyvm_emit_init(PyVmEmitter* e);
// The label table for label_count labels (after pass 1).
void pyvm_emit_set_labels(PyVmEmitter* e, uint32_t label_count);
void pyvm_emit_free(PyVmEmitter* e);
void pyvm_emit_start_pass(PyVmEmitter* e, uint32_t pass, PyVmScope* scope);
void pyvm_emit_end_pass(PyVmEmitter* e);
bool pyvm_emit_last_was_return(const PyVmEmitter* e);
void pyvm_emit_adjust_stack(PyVmEmitter* e, int32_t delta);
// A line entry when line is above the last one (nothing at optimisation level 3 or more).
void pyvm_emit_set_line(PyVmEmitter* e, uint32_t line);
void pyvm_emit_label(PyVmEmitter* e, uint32_t label);

// ---- Constants -------------------------------------------------------------------------------
// token: PYVM_TOK_KW_FALSE, _NONE, _TRUE or PYVM_TOK_ELLIPSIS (through the constant table).
void emit_load_const_tok(PyVmEmitter* e, uint32_t token);
void emit_load_const_small_int(PyVmEmitter* e, int32_t value);
void emit_load_const_str(PyVmEmitter* e, uint32_t id);
void emit_load_const_obj(PyVmEmitter* e, PyVmObj obj);
void emit_load_null(PyVmEmitter* e);

// ---- Names -----------------------------------------------------------------------------------
enum PyVmIdOp : uint32_t {
    PYVM_ID_OP_LOAD = 0,
    PYVM_ID_OP_STORE = 1,
    PYVM_ID_OP_DELETE = 2,
};
// Loads, stores or deletes the name by its identifier kind in the scope.
void pyvm_emit_id_op(PyVmEmitter* e, const PyVmScope* scope, uint32_t name, uint32_t op);
void emit_load_local(PyVmEmitter* e, uint32_t local);
void emit_load_global(PyVmEmitter* e, uint32_t name);
void emit_load_attr(PyVmEmitter* e, uint32_t name);
void emit_load_method(PyVmEmitter* e, uint32_t name, bool super);
void emit_store_attr(PyVmEmitter* e, uint32_t name);
void emit_delete_attr(PyVmEmitter* e, uint32_t name);
void emit_load_subscr(PyVmEmitter* e);
void emit_store_subscr(PyVmEmitter* e);
void emit_delete_subscr(PyVmEmitter* e);
void emit_load_build_class(PyVmEmitter* e);

// ---- Stack -----------------------------------------------------------------------------------
void emit_dup_top(PyVmEmitter* e);
void emit_dup_top_two(PyVmEmitter* e);
void emit_pop_top(PyVmEmitter* e);
void emit_rot_two(PyVmEmitter* e);
void emit_rot_three(PyVmEmitter* e);

// ---- Control ---------------------------------------------------------------------------------
void emit_jump(PyVmEmitter* e, uint32_t label);
void emit_pop_jump_if(PyVmEmitter* e, bool condition, uint32_t label);
void emit_jump_if_or_pop(PyVmEmitter* e, bool condition, uint32_t label);
// label may carry PYVM_LABEL_FOR_LOOP; depth is the number of handlers to leave.
void emit_unwind_jump(PyVmEmitter* e, uint32_t label, uint32_t depth);
void emit_setup_with(PyVmEmitter* e, uint32_t label);
void emit_with_cleanup(PyVmEmitter* e, uint32_t label);
void emit_setup_except(PyVmEmitter* e, uint32_t label);
void emit_setup_finally(PyVmEmitter* e, uint32_t label);
void emit_end_finally(PyVmEmitter* e);
void emit_get_iter(PyVmEmitter* e, bool on_stack);
void emit_for_iter(PyVmEmitter* e, uint32_t label);
void emit_for_iter_end(PyVmEmitter* e);
void emit_pop_block(PyVmEmitter* e);
void emit_pop_except(PyVmEmitter* e);
void emit_start_except_handler(PyVmEmitter* e);
void emit_end_except_handler(PyVmEmitter* e);

// ---- Building --------------------------------------------------------------------------------
void emit_build_tuple(PyVmEmitter* e, uint32_t n);
void emit_build_list(PyVmEmitter* e, uint32_t n);
void emit_build_map(PyVmEmitter* e, uint32_t n);
void emit_store_map(PyVmEmitter* e);
void emit_build_set(PyVmEmitter* e, uint32_t n);
void emit_build_slice(PyVmEmitter* e, uint32_t n);
// Adds the top to the collection i slots down, by the comprehension's scope kind.
void emit_store_comp(PyVmEmitter* e, uint32_t scope_kind, uint32_t i);
void emit_unpack_sequence(PyVmEmitter* e, uint32_t n);
void emit_unpack_ex(PyVmEmitter* e, uint32_t n_left, uint32_t n_right);

// ---- Operations ------------------------------------------------------------------------------
void emit_unary_op(PyVmEmitter* e, uint32_t op);
// op 36 (not in) and 37 (is not) become "in" or "is" followed by not.
void emit_binary_op(PyVmEmitter* e, uint32_t op);

// ---- Functions -------------------------------------------------------------------------------
void emit_make_function(PyVmEmitter* e, const PyVmScope* scope, uint32_t n_pos_defaults,
                        uint32_t n_kw_defaults);
void emit_make_closure(PyVmEmitter* e, const PyVmScope* scope, uint32_t n_closed,
                       uint32_t n_pos_defaults, uint32_t n_kw_defaults);
// star_flags: 1 *args, 2 **kwargs.
void emit_call_function(PyVmEmitter* e, uint32_t n_pos, uint32_t n_kw, uint32_t star_flags);
void emit_call_method(PyVmEmitter* e, uint32_t n_pos, uint32_t n_kw, uint32_t star_flags);
void emit_return_value(PyVmEmitter* e);
void emit_raise_varargs(PyVmEmitter* e, uint32_t n);
void emit_yield_value(PyVmEmitter* e);
void emit_yield_from(PyVmEmitter* e);

// ---- Imports ---------------------------------------------------------------------------------
void emit_import_name(PyVmEmitter* e, uint32_t name);
void emit_import_from(PyVmEmitter* e, uint32_t name);
void emit_import_star(PyVmEmitter* e);

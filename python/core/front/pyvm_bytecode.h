// The bytecode format: the contract between the compiler (which writes it), the virtual machine
// (which runs it) and the compiled-file loader (which reads it from storage).
//
// Code block of one scope (one heap block):
//   1  state size: local slots + the deepest value stack, at least 1     unsigned var-int
//   2  exception-stack size: the deepest nesting of handlers              unsigned var-int
//   3  scope flags (PYVM_SCOPE_*)                                         1 byte
//   4  positional parameters (closed-over values passed in count too)    1 byte
//   5  keyword-only parameters                                           1 byte
//   6  positional parameters with a default                             1 byte
//   7  code-info size: bytes from this field to the bytecode             unsigned var-int, 2
//      bytes reserved (one unused byte follows the line table when it takes only one)
//   8  simple name                                                       16-bit id, LE
//   9  source file name                                                  16-bit id, LE
//   10 line-number table, ended by a 0 byte (see pyvm_emit.h)
//   11 bytecode: the cell list (local numbers to turn into cells, ended by 255), then the
//      instructions.
//
// Operands: U unsigned var-int (7-bit groups, most significant first, bit 7 on every byte but
// the last); S signed var-int (the same in two's complement; bit 6 of the top group is the sign,
// with an extra 0x00 or 0x7F group in front when needed); Q a 16-bit interned-string id, LE;
// O a 16-bit LE jump offset: signed jumps store (target - address after the opcode and the two
// offset bytes) + 0x8000, unsigned (forward) ones target - that address; B one more byte after
// the other operands.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

// Scope flags (field 3 and the raw code).
enum : uint8_t {
    PYVM_SCOPE_VARARGS = 0x01,      // takes *args
    PYVM_SCOPE_VARKEYWORDS = 0x02,  // takes **kwargs
    PYVM_SCOPE_GENERATOR = 0x04,
    PYVM_SCOPE_DEFKWARGS = 0x08,  // has keyword-only defaults
};

// The opcodes; every other byte value is unused. The comments give operand and stack effect.
enum PyVmOpcode : uint8_t {
    bc_push_false = 0x10,         // - +1
    bc_push_none = 0x11,          // - +1
    bc_push_true = 0x12,          // - +1
    bc_push_int = 0x14,           // S +1: a small int outside -16..47
    bc_push_str = 0x16,           // Q +1
    bc_push_const = 0x17,         // U +1: constant-table index
    bc_push_null = 0x18,          // - +1
    bc_load_local = 0x19,         // U +1: slots 16 and up
    bc_load_cell = 0x1a,          // U +1
    bc_load_name = 0x1b,          // Q +1
    bc_load_global = 0x1c,        // Q +1
    bc_load_attr = 0x1d,          // Q 0
    bc_load_method = 0x1e,        // Q +1
    bc_load_super_method = 0x1f,  // Q -1
    bc_build_class_fn = 0x20,     // - +1
    bc_subscr_load = 0x21,        // - -1
    bc_store_local = 0x22,        // U -1
    bc_store_cell = 0x23,         // U -1
    bc_store_name = 0x24,         // Q -1
    bc_store_global = 0x25,       // Q -1
    bc_store_attr = 0x26,         // Q -2
    bc_subscr_store = 0x27,       // - -3
    bc_delete_local = 0x28,       // U 0
    bc_delete_cell = 0x29,        // U 0
    bc_delete_name = 0x2a,        // Q 0
    bc_delete_global = 0x2b,      // Q 0
    bc_dup = 0x30,                // - +1
    bc_dup2 = 0x31,               // - +2
    bc_pop = 0x32,                // - -1
    bc_swap = 0x33,               // - 0
    bc_rot3 = 0x34,               // - 0
    bc_jump = 0x35,               // O signed 0
    bc_pop_jump_true = 0x36,      // O signed -1
    bc_pop_jump_false = 0x37,     // O signed -1
    bc_jump_true_or_pop = 0x38,   // O signed -1 (the top stays when jumping)
    bc_jump_false_or_pop = 0x39,  // O signed -1
    bc_with_enter = 0x3d,         // O unsigned +2
    bc_with_exit = 0x3e,          // -
    bc_try_except = 0x3f,         // O unsigned 0
    bc_try_finally = 0x40,        // O unsigned 0
    bc_finally_end = 0x41,        // - -1
    bc_iter = 0x42,               // - 0
    bc_iter_next = 0x43,          // O unsigned +1
    bc_block_pop = 0x44,          // - 0
    bc_except_pop = 0x45,         // - 0
    bc_unwind_jump = 0x46,        // O signed, then B: blocks to leave, + 0x80 to drop an iterator
    bc_iter_on_stack = 0x47,      // - +3: the iterator in 4 stack slots
    bc_tuple = 0x50,              // U n, 1 - n
    bc_list = 0x51,               // U n, 1 - n
    bc_map = 0x53,                // U n, +1
    bc_map_store = 0x54,          // - -2
    bc_set = 0x56,                // U n, 1 - n
    bc_comp_store = 0x57,         // U (i << 2) | t
    bc_slice = 0x58,              // U n, 1 - n
    bc_unpack = 0x59,             // U n, n - 1
    bc_unpack_star = 0x5a,        // U left | right << 8, left + right
    bc_return = 0x5b,             // - -1
    bc_raise = 0x5c,              // B n, -n
    bc_yield = 0x5d,              // - 0
    bc_yield_from = 0x5e,         // - -1
    bc_function = 0x60,           // U raw code, +1
    bc_function_defaults = 0x61,  // U raw code, -1
    bc_closure = 0x62,            // U raw code, B n, 1 - n
    bc_closure_defaults = 0x63,   // U raw code, B n, -1 - n
    bc_call = 0x64,               // U n_kw << 8 | n_pos
    bc_call_star = 0x65,          // U
    bc_call_method = 0x66,        // U
    bc_call_method_star = 0x67,   // U
    bc_import = 0x68,             // Q -1
    bc_import_from = 0x69,        // Q +1
    bc_import_all = 0x6a,         // - -1
    bc_push_small_int_short = 0x70,  // 0x70-0xaf: the small int opcode - 0x80 (-16..47)
    bc_load_local_short = 0xb0,      // 0xb0-0xbf: local slot opcode - 0xb0
    bc_store_local_short = 0xc0,     // 0xc0-0xcf
    bc_unary_op_short = 0xd0,        // 0xd0-0xd6: unary operation opcode - 0xd0
    bc_binary_op_short = 0xd7,       // 0xd7-0xfa: binary operation opcode - 0xd7
};

constexpr int32_t PYVM_SMALL_INT_SHORT_MIN = -16;
constexpr int32_t PYVM_SMALL_INT_SHORT_MAX = 47;
constexpr uint32_t PYVM_LOCAL_SHORT_COUNT = 16;
constexpr uint8_t PYVM_CELL_LIST_END = 255;
constexpr uint32_t PYVM_JUMP_BIAS = 0x8000;
constexpr uint8_t PYVM_UNWIND_ITERATOR = 0x80;
// The compiler's operations 36 "not in" and 37 "is not", written as "in" or "is" then "not".
constexpr uint32_t PYVM_BINARY_NOT_IN = 36;
constexpr uint32_t PYVM_BINARY_IS_NOT = 37;

// Operand formats of the 2-bit table.
enum PyVmOpFormat : uint32_t {
    PYVM_OPF_BYTE = 0,    // no operand
    PYVM_OPF_QSTR = 1,    // Q
    PYVM_OPF_VARINT = 2,  // U or S
    PYVM_OPF_OFFSET = 3,  // O
};
// The operand format of an opcode (unused opcodes: PYVM_OPF_BYTE).
uint32_t pyvm_opcode_format(uint8_t op);
// The opcode is one the compiler emits.
bool pyvm_opcode_is_used(uint8_t op);
// The bytes of the instruction at ip, at most end - ip: the opcode, the operand, the trailing
// byte of bc_raise, bc_closure, bc_closure_defaults and also of bc_unwind_jump. 0 when the
// instruction runs past end (or its var-int never ends).
uint32_t pyvm_instruction_size(const uint8_t* ip, const uint8_t* end);

// Decodes an unsigned var-int at *p and moves *p past it (no bound: the caller's data is known
// good, such as a code block made by the compiler). Inline: the virtual machine decodes operands
// with it.
inline uint32_t pyvm_decode_uint(const uint8_t** p) {
    uint32_t value = 0;
    uint8_t b;
    do {
        b = *(*p)++;
        value = (value << 7) | (b & 0x7F);
    } while ((b & 0x80) != 0);
    return value;
}
// The same within [*p, end): false when it runs past end or has more than 5 groups.
bool pyvm_decode_uint_bounded(const uint8_t** p, const uint8_t* end, uint32_t* value);
// A signed var-int (bc_push_int's operand).
inline int32_t pyvm_decode_sint(const uint8_t** p) {
    uint8_t b = **p;
    uint32_t value = (b & 0x40) != 0 ? ~0u : 0u;  // the sign of the top group
    do {
        b = *(*p)++;
        value = (value << 7) | (b & 0x7F);
    } while ((b & 0x80) != 0);
    return static_cast<int32_t>(value);
}

// The fields of a code block's prelude.
struct PyVmCodeInfo {
    uint32_t n_state;
    uint32_t n_exc_stack;
    uint8_t scope_flags;
    uint8_t n_pos;
    uint8_t n_kwonly;
    uint8_t n_def_pos;
    uint32_t code_info_size;  // from field 7 to the bytecode
    uint32_t simple_name;
    uint32_t source_file;
    uint32_t line_table;  // offset of the line-number table in the block
    uint32_t bytecode;    // offset of the bytecode (the cell list)
};
// Decodes the prelude of a known-good code block (any field sizes).
void pyvm_code_info_decode(const uint8_t* code, PyVmCodeInfo* info);
// The same, at every call of a Python function: the sizes of nearly every prelude are one
// byte each, read in place.
inline void pyvm_code_info(const uint8_t* code, PyVmCodeInfo* info) {
    if (((code[0] | code[1] | code[6]) & 0x80) != 0) {
        // Decoded apart, so that the caller's record can stay in registers.
        PyVmCodeInfo decoded;
        pyvm_code_info_decode(code, &decoded);
        *info = decoded;
        return;
    }
    info->n_state = code[0];
    info->n_exc_stack = code[1];
    info->scope_flags = code[2];
    info->n_pos = code[3];
    info->n_kwonly = code[4];
    info->n_def_pos = code[5];
    info->code_info_size = code[6];
    info->simple_name = code[7] | uint32_t{code[8]} << 8;
    info->source_file = code[9] | uint32_t{code[10]} << 8;
    info->line_table = 11;
    info->bytecode = 6 + uint32_t{code[6]};
}
// The same for a block of len bytes from outside: false when a field runs past the block.
bool pyvm_code_info_bounded(const uint8_t* code, uint32_t len, PyVmCodeInfo* info);
// The source line of a bytecode offset (counted from the cell list), by the line table.
uint32_t pyvm_code_line_of(const uint8_t* code, const PyVmCodeInfo* info, uint32_t offset);

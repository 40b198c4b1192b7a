// Opcode formats, var-ints, the prelude and the line-number table.
#include "python/core/front/pyvm_bytecode.h"

#include <array>

namespace {

// Gives the format of the main operand only; the trailing byte of some opcodes is added by
// has_trailing_byte. Unused opcodes and the short forms, which carry their value in the opcode
// itself, fall to PYVM_OPF_BYTE.
constexpr uint32_t format_of(uint32_t op) {
    switch (op) {
        case bc_push_str:
        case bc_load_name:
        case bc_load_global:
        case bc_load_attr:
        case bc_load_method:
        case bc_load_super_method:
        case bc_store_name:
        case bc_store_global:
        case bc_store_attr:
        case bc_delete_name:
        case bc_delete_global:
        case bc_import:
        case bc_import_from:
            return PYVM_OPF_QSTR;
        case bc_push_int:
        case bc_push_const:
        case bc_load_local:
        case bc_load_cell:
        case bc_store_local:
        case bc_store_cell:
        case bc_delete_local:
        case bc_delete_cell:
        case bc_tuple:
        case bc_list:
        case bc_map:
        case bc_set:
        case bc_comp_store:
        case bc_slice:
        case bc_unpack:
        case bc_unpack_star:
        case bc_function:
        case bc_function_defaults:
        case bc_closure:
        case bc_closure_defaults:
        case bc_call:
        case bc_call_star:
        case bc_call_method:
        case bc_call_method_star:
            return PYVM_OPF_VARINT;
        case bc_jump:
        case bc_pop_jump_true:
        case bc_pop_jump_false:
        case bc_jump_true_or_pop:
        case bc_jump_false_or_pop:
        case bc_with_enter:
        case bc_try_except:
        case bc_try_finally:
        case bc_iter_next:
        case bc_unwind_jump:
            return PYVM_OPF_OFFSET;
        default:
            return PYVM_OPF_BYTE;
    }
}

// Two bits per opcode, four opcodes a byte.
constexpr std::array<uint8_t, 64> make_format_table() {
    std::array<uint8_t, 64> t{};
    for (uint32_t op = 0; op < 256; ++op) {
        // Opcode 0x16 is 22, so its format goes into byte 5 at bit 4; the value PYVM_OPF_QSTR (1)
        // sets 0x10 there. pyvm_opcode_format reads it back with the same index and shift.
        t[op / 4] = static_cast<uint8_t>(t[op / 4] | (format_of(op) << (2 * (op % 4))));
    }
    return t;
}
constexpr std::array<uint8_t, 64> format_table = make_format_table();

// These opcodes have one more byte after the operand their format describes. A new opcode of this
// shape must be added here, or walks over the code lose their place.
bool has_trailing_byte(uint8_t op) {
    return op == bc_raise || op == bc_closure || op == bc_closure_defaults || op == bc_unwind_jump;
}

}  // namespace

uint32_t pyvm_opcode_format(uint8_t op) {
    return (format_table[op / 4] >> (2 * (op % 4))) & 3;
}

bool pyvm_opcode_is_used(uint8_t op) {
    // From 0x70 up the short forms follow each other without gaps, so one upper bound is enough.
    if (op >= bc_push_small_int_short)
        return op <= uint32_t{bc_binary_op_short} + PYVM_BINARY_POWER;
    // The cases are the holes inside the two ranges tested below; the ranges themselves leave out
    // what lies between and around them, such as 0x48 to 0x4f.
    switch (op) {
        case 0x13:
        case 0x15:
        case 0x2c:
        case 0x2d:
        case 0x2e:
        case 0x2f:
        case 0x3a:
        case 0x3b:
        case 0x3c:
        case 0x52:
        case 0x55:
        case 0x5f:
            return false;
        default:
            return (op >= bc_push_false && op <= bc_iter_on_stack) ||
                   (op >= bc_tuple && op <= bc_import_all);
    }
}

uint32_t pyvm_instruction_size(const uint8_t* ip, const uint8_t* end) {
    if (ip >= end) return 0;
    const uint8_t* p = ip + 1;
    switch (pyvm_opcode_format(*ip)) {
        case PYVM_OPF_QSTR:
        case PYVM_OPF_OFFSET:
            // p may pass end here; the comparison after the trailing byte catches it, and nothing
            // is read through p in between. bc_unwind_jump comes to 1 + 2 + 1 = 4 bytes.
            p += 2;
            break;
        case PYVM_OPF_VARINT: {
            uint32_t ignored;
            if (!pyvm_decode_uint_bounded(&p, end, &ignored)) return 0;
            break;
        }
        default:
            break;
    }
    if (has_trailing_byte(*ip)) ++p;
    if (p > end) return 0;
    return static_cast<uint32_t>(p - ip);
}

// On failure the value is left unwritten, but *p has already moved past the bytes that were read.
bool pyvm_decode_uint_bounded(const uint8_t** p, const uint8_t* end, uint32_t* value) {
    uint32_t v = 0;
    for (int groups = 0; groups < 5; ++groups) {
        if (*p >= end) return false;
        uint8_t b = *(*p)++;
        v = (v << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) {
            *value = v;
            return true;
        }
    }
    return false;
}

namespace {

// The prelude of code within len bytes (offsets, so an unknown length needs no pointer past the
// block). Unchecked, for the blocks the compiler made or the loader verified: no length tests,
// as this runs at every call of a Python function.
template <bool Checked>
bool decode_info(const uint8_t* code, uint64_t len, PyVmCodeInfo* info) {
    // Offsets are 64 bits wide so that adding a 32-bit size from the block cannot wrap round and
    // slip under the length test.
    uint64_t at = 0;
    auto uint_at = [&](uint32_t* value) {
        uint32_t v = 0;
        for (int groups = 0; groups < 5; ++groups) {
            // Only the checked form tests the length; the unchecked form is given UINT64_MAX and
            // never compares against it.
            if (Checked && at >= len) return false;
            uint8_t b = code[at++];
            v = (v << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) {
                *value = v;
                return true;
            }
        }
        return false;
    };
    // After a successful uint_at, at is no greater than len, so len - at cannot wrap. Four bytes
    // must remain for the flags and parameter counts.
    if (!uint_at(&info->n_state) || !uint_at(&info->n_exc_stack) || (Checked && len - at < 4))
        return false;
    info->scope_flags = code[at];
    info->n_pos = code[at + 1];
    info->n_kwonly = code[at + 2];
    info->n_def_pos = code[at + 3];
    at += 4;
    // The code-info size counts from its own first byte, so that position is kept before the
    // var-int is consumed.
    uint64_t field7 = at;
    if (!uint_at(&info->code_info_size) || (Checked && len - at < 4)) return false;
    info->simple_name = code[at] | uint32_t{code[at + 1]} << 8;
    info->source_file = code[at + 2] | uint32_t{code[at + 3]} << 8;
    // With one-byte sizes, field 7 is at 6, the names are at 7 to 10 and the table is at 11, the
    // constants pyvm_code_info uses.
    info->line_table = static_cast<uint32_t>(at + 4);
    // The bytecode must start neither past the block nor before the end of the names. A start
    // equal to len passes, so a caller still has to test before reading the cell list.
    if (Checked && (field7 + info->code_info_size > len || field7 + info->code_info_size < at + 4))
        return false;
    info->bytecode = static_cast<uint32_t>(field7 + info->code_info_size);
    return true;
}

}  // namespace

void pyvm_code_info_decode(const uint8_t* code, PyVmCodeInfo* info) {
    (void)decode_info<false>(code, UINT64_MAX, info);
}

bool pyvm_code_info_bounded(const uint8_t* code, uint32_t len, PyVmCodeInfo* info) {
    return decode_info<true>(code, len, info);
}

uint32_t pyvm_code_line_of(const uint8_t* code, const PyVmCodeInfo* info, uint32_t offset) {
    const uint8_t* p = code + info->line_table;
    uint32_t line = 1;
    while (*p != 0) {
        uint32_t b, l;
        if ((*p & 0x80) == 0) {
            b = *p & 0x1F;
            l = *p >> 5;
            p += 1;
        } else {
            // The long form has 4 bits of bytes and 11 bits of lines: 0x93 0x05 means 3 bytes and
            // (1 << 8) | 5 = 261 lines.
            b = *p & 0x0F;
            l = (uint32_t{*p} >> 4 & 0x07) << 8 | p[1];
            p += 2;
        }
        // The offset lies within this entry's bytes, so its line step does not apply yet.
        if (b > offset) break;
        offset -= b;
        line += l;
    }
    return line;
}

// The disassembler.
#include "python/core/front/pyvm_disasm.h"

#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/front/pyvm_bytecode.h"
#include "python/core/front/pyvm_rawcode.h"
#include "python/core/objects/pyvm_types.h"

namespace {

// Prints a compiled code object as text: a header, the line table, the cell list, the parameter
// names, the instructions, and then each nested code object in the same way. pyvm_disasm_raw_code
// decodes the prelude and bundles the shared pointers into a Walk, which the instruction and table
// printers read but do not change. It then loops over print_instruction, feeding each returned
// offset back in as the next start. An operand left unread would therefore shift the decoding of
// everything after it.
const char* const unary_names[] = {"+", "-", "~", "not", "bool", "len", "hash", "abs"};
// Indexed by distance from bc_binary_op_short, so the order must match the opcode order. The final
// "?" sits at index 35 and stands in for any larger distance.
const char* const binary_names[] = {
    "<",  ">",  "==",  "<=",  ">=",  "!=", "in",     "is",       "exception_match",
    "|=", "^=", "&=",  "<<=", ">>=", "+=", "-=",     "*=",       "//=",
    "/=", "%=", "**=", "|",   "^",   "&",  "<<",     ">>",       "+",
    "-",  "*",  "//",  "/",   "%",   "**", "divmod", "contains", "?"};

// Names the opcodes that have no operand packed into the opcode byte; print_instruction handles
// the packed ranges before it gets here. A byte without a case prints as "unused" and decoding
// goes on.
const char* opcode_name(uint8_t op) {
    switch (op) {
        case bc_push_false:
            return "push_false";
        case bc_push_none:
            return "push_none";
        case bc_push_true:
            return "push_true";
        case bc_push_int:
            return "push_int";
        case bc_push_str:
            return "push_str";
        case bc_push_const:
            return "push_const";
        case bc_push_null:
            return "push_null";
        case bc_load_local:
            return "load_local";
        case bc_load_cell:
            return "load_cell";
        case bc_load_name:
            return "load_name";
        case bc_load_global:
            return "load_global";
        case bc_load_attr:
            return "load_attr";
        case bc_load_method:
            return "load_method";
        case bc_load_super_method:
            return "load_super_method";
        case bc_build_class_fn:
            return "build_class_fn";
        case bc_subscr_load:
            return "subscr_load";
        case bc_store_local:
            return "store_local";
        case bc_store_cell:
            return "store_cell";
        case bc_store_name:
            return "store_name";
        case bc_store_global:
            return "store_global";
        case bc_store_attr:
            return "store_attr";
        case bc_subscr_store:
            return "subscr_store";
        case bc_delete_local:
            return "delete_local";
        case bc_delete_cell:
            return "delete_cell";
        case bc_delete_name:
            return "delete_name";
        case bc_delete_global:
            return "delete_global";
        case bc_dup:
            return "dup";
        case bc_dup2:
            return "dup2";
        case bc_pop:
            return "pop";
        case bc_swap:
            return "swap";
        case bc_rot3:
            return "rot3";
        case bc_jump:
            return "jump";
        case bc_pop_jump_true:
            return "pop_jump_true";
        case bc_pop_jump_false:
            return "pop_jump_false";
        case bc_jump_true_or_pop:
            return "jump_true_or_pop";
        case bc_jump_false_or_pop:
            return "jump_false_or_pop";
        case bc_with_enter:
            return "with_enter";
        case bc_with_exit:
            return "with_exit";
        case bc_try_except:
            return "try_except";
        case bc_try_finally:
            return "try_finally";
        case bc_finally_end:
            return "finally_end";
        case bc_iter:
            return "iter";
        case bc_iter_next:
            return "iter_next";
        case bc_block_pop:
            return "block_pop";
        case bc_except_pop:
            return "except_pop";
        case bc_unwind_jump:
            return "unwind_jump";
        case bc_iter_on_stack:
            return "iter_on_stack";
        case bc_tuple:
            return "tuple";
        case bc_list:
            return "list";
        case bc_map:
            return "map";
        case bc_map_store:
            return "map_store";
        case bc_set:
            return "set";
        case bc_comp_store:
            return "comp_store";
        case bc_slice:
            return "slice";
        case bc_unpack:
            return "unpack";
        case bc_unpack_star:
            return "unpack_star";
        case bc_return:
            return "return";
        case bc_raise:
            return "raise";
        case bc_yield:
            return "yield";
        case bc_yield_from:
            return "yield_from";
        case bc_function:
            return "function";
        case bc_function_defaults:
            return "function_defaults";
        case bc_closure:
            return "closure";
        case bc_closure_defaults:
            return "closure_defaults";
        case bc_call:
            return "call";
        case bc_call_star:
            return "call_star";
        case bc_call_method:
            return "call_method";
        case bc_call_method_star:
            return "call_method_star";
        case bc_import:
            return "import";
        case bc_import_from:
            return "import_from";
        case bc_import_all:
            return "import_all";
        default:
            return "unused";
    }
}

// State for one code object, built once per pyvm_disasm_raw_code call. Nested code objects get a
// Walk of their own, since their table and parameter count differ.
struct Walk {
    const PyVmPrint* print;
    const uint8_t* code;
    const PyVmRawCode* rc;
    // Holds the parameter names first, then n_objects constants, then the nested code objects.
    // Null when the code object has no table, so it may be indexed only when one of those counts
    // is nonzero.
    const PyVmObj* table;
    uint32_t n_params;
};

void print_table_entry(const Walk& w, uint32_t index) {
    PyVmObj entry = w.table[index];
    // With 2 parameters and 3 objects, indexes 0 to 4 are printed as values and 5 onwards are code
    // objects. For those only the name is shown here, because the body follows later from the
    // recursion in pyvm_disasm_raw_code.
    if (index >= w.n_params + w.rc->n_objects) {
        PyVmCodeInfo info;
        pyvm_code_info(pyvm_ptr<const uint8_t>(pyvm_ptr<PyVmRawCode>(entry)->code), &info);
        pyvm_printf(w.print, "#%u <code %q>", index, info.simple_name);
        return;
    }
    pyvm_printf(w.print, "#%u ", index);
    pyvm_print_obj(w.print, entry, PYVM_PRINT_REPR);
}

// One instruction at bytecode offset at; the offset after it.
uint32_t print_instruction(const Walk& w, uint32_t bytecode, uint32_t at) {
    // Offsets count from the start of the bytecode section, cell list included, so printed
    // positions and jump targets share one origin.
    const uint8_t* ip = w.code + bytecode + at;
    uint8_t op = *ip++;
    pyvm_printf(w.print, "  %4u  ", at);
    // The value is part of the opcode byte, biased by 0x80: a byte of 0x83 within this range means
    // 3, and one below 0x80 gives a negative number. Each packed range ends where the next begins,
    // so these tests depend on the numeric order of the opcodes.
    if (op >= bc_push_small_int_short && op < bc_load_local_short) {
        pyvm_printf(w.print, "push_small_int %d\n", static_cast<int>(op) - 0x80);
        return at + 1;
    }
    if (op >= bc_load_local_short && op < bc_unary_op_short) {
        // Loads and stores are adjacent ranges; the slot number is the distance from the start of
        // whichever range holds the opcode.
        bool load = op < bc_store_local_short;
        pyvm_printf(w.print, "%s_local_short %u\n", load ? "load" : "store",
                    op - (load ? bc_load_local_short : bc_store_local_short));
        return at + 1;
    }
    if (op >= bc_unary_op_short && op < bc_binary_op_short) {
        pyvm_printf(w.print, "unary_op %s\n", unary_names[op - bc_unary_op_short]);
        return at + 1;
    }
    if (op >= bc_binary_op_short) {
        uint32_t b = op - bc_binary_op_short;
        pyvm_printf(w.print, "binary_op %s\n", binary_names[b < 35 ? b : 35]);
        return at + 1;
    }
    pyvm_print_str(w.print, opcode_name(op));
    switch (pyvm_opcode_format(op)) {
        case PYVM_OPF_QSTR: {
            // Two bytes, low byte first: 0x34 0x12 gives 0x1234.
            uint32_t id = ip[0] | uint32_t{ip[1]} << 8;
            ip += 2;
            pyvm_printf(w.print, " %q", id);
            break;
        }
        case PYVM_OPF_OFFSET: {
            uint32_t stored = ip[0] | uint32_t{ip[1]} << 8;
            ip += 2;
            // Jumps are relative to the position just past the two offset bytes, so this has to be
            // taken after ip moves over them.
            uint32_t after = static_cast<uint32_t>(ip - (w.code + bytecode));
            // These four opcodes store a plain forward distance. The others add PYVM_JUMP_BIAS so
            // that they can also go backwards: with after at 10, a stored value of bias minus 4
            // targets 6, while a stored 4 on bc_iter_next targets 14.
            bool is_signed = op != bc_with_enter && op != bc_try_except && op != bc_try_finally &&
                             op != bc_iter_next;
            int64_t target = int64_t{after} + stored - (is_signed ? PYVM_JUMP_BIAS : 0);
            pyvm_printf(w.print, " -> %d", static_cast<int>(target));
            // One more byte follows the offset: a count in the low seven bits plus the iterator
            // flag. The target above is measured from before this byte.
            if (op == bc_unwind_jump) {
                uint8_t b = *ip++;
                pyvm_printf(w.print, " leave %u%s", b & 0x7Fu,
                            (b & PYVM_UNWIND_ITERATOR) ? " iter" : "");
            }
            break;
        }
        case PYVM_OPF_VARINT: {
            // The only variable-length operand decoded as signed, so it must be picked out before
            // the unsigned decoder consumes the bytes.
            if (op == bc_push_int) {
                pyvm_printf(w.print, " %d", pyvm_decode_sint(&ip));
                break;
            }
            uint32_t v = pyvm_decode_uint(&ip);
            pyvm_print_str(w.print, " ");
            switch (op) {
                case bc_push_const:
                case bc_function:
                case bc_function_defaults:
                case bc_closure:
                case bc_closure_defaults:
                    print_table_entry(w, v);
                    // Closures carry an extra byte after the table index, which has to be consumed
                    // even though the format is varint.
                    if (op == bc_closure || op == bc_closure_defaults) {
                        pyvm_printf(w.print, " closed %u", *ip++);
                    }
                    break;
                case bc_call:
                case bc_call_star:
                case bc_call_method:
                case bc_call_method_star:
                    // Both counts share one number, positional in the low eight bits: 0x0203
                    // prints pos 3 kw 2.
                    pyvm_printf(w.print, "pos %u kw %u", v & 0xFF, v >> 8);
                    break;
                case bc_unpack_star:
                    pyvm_printf(w.print, "%u %u", v & 0xFF, v >> 8);
                    break;
                case bc_comp_store:
                    // The low two bits select the container and the rest is the number printed
                    // first: 9 gives "2 dict".
                    pyvm_printf(w.print, "%u %s", v >> 2,
                                (v & 3) == 0   ? "list"
                                : (v & 3) == 1 ? "dict"
                                               : "set");
                    break;
                default:
                    pyvm_printf(w.print, "%u", v);
                    break;
            }
            break;
        }
        default:
            // bc_raise has a one-byte operand that its format does not report, so it is read here.
            if (op == bc_raise) pyvm_printf(w.print, " %u", *ip++);
            break;
    }
    pyvm_print_str(w.print, "\n");
    return static_cast<uint32_t>(ip - (w.code + bytecode));
}

}  // namespace

// Expects raw_code to refer to a PyVmRawCode. Nested code objects are printed after their parent,
// depth first, and the recursion stops at those with n_raw_codes of zero.
void pyvm_disasm_raw_code(const PyVmPrint* print, PyVmObj raw_code) {
    const auto* rc = pyvm_ptr<const PyVmRawCode>(raw_code);
    const uint8_t* code = pyvm_ptr<const uint8_t>(rc->code);
    PyVmCodeInfo info;
    pyvm_code_info(code, &info);
    Walk w{print, code, rc,
           rc->const_table == PYVM_NULL ? nullptr : pyvm_ptr<const PyVmObj>(rc->const_table),
           uint32_t{info.n_pos} + info.n_kwonly};
    pyvm_printf(print,
                "code %q file %q flags 0x%02x state %u exc %u pos %u kwonly %u defaults %u\n",
                info.simple_name, info.source_file, info.scope_flags, info.n_state,
                info.n_exc_stack, info.n_pos, info.n_kwonly, info.n_def_pos);
    pyvm_print_str(print, "  lines");
    uint32_t offset = 0, line = 1;
    for (const uint8_t* p = code + info.line_table; *p != 0;) {
        // Short form: five bits of offset and two bits of line, so 0x45 advances 5 bytes and 2
        // lines.
        if ((*p & 0x80) == 0) {
            offset += *p & 0x1F;
            line += *p >> 5;
            p += 1;
        } else {
            offset += *p & 0x0F;
            // Long form: four bits of offset and eleven of line, the high three in the first byte.
            // 0x93 0x05 advances 3 bytes and 261 lines. The second byte may be zero without ending
            // the table, as both are skipped together.
            line += (uint32_t{*p} >> 4 & 0x07) << 8 | p[1];
            p += 2;
        }
        pyvm_printf(print, " %u:%u", offset, line);
    }
    pyvm_print_str(print, "\n  cells");
    // The bytecode section opens with the cell list. The loop leaves p on its end marker, from
    // which the first instruction's offset is worked out below.
    const uint8_t* p = code + info.bytecode;
    for (; *p != PYVM_CELL_LIST_END; ++p) pyvm_printf(print, " %u", *p);
    pyvm_print_str(print, "\n  params");
    for (uint32_t i = 0; i < w.n_params; ++i) pyvm_printf(print, " %q", pyvm_istr_id(w.table[i]));
    pyvm_print_str(print, "\n");
    // The code length also covers the prelude, so that is subtracted to get a limit in the same
    // units as at.
    uint32_t end = pyvm_raw_code_len(rc) - info.bytecode;
    uint32_t at = static_cast<uint32_t>(p + 1 - (code + info.bytecode));
    while (at < end) at = print_instruction(w, info.bytecode, at);
    // Nested code objects sit at the tail of the table, the same boundary that print_table_entry
    // tests.
    uint32_t first_raw = w.n_params + rc->n_objects;
    for (uint32_t i = 0; i < rc->n_raw_codes; ++i)
        pyvm_disasm_raw_code(print, w.table[first_raw + i]);
}

// A writer of compiled files for tests: turns a raw code made by the compiler into the bytes of
// a .bpy file, so the loader can be checked against the compiler (the system itself never
// writes them).
#pragma once

#include <cstdio>
#include <string>

#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/front/pyvm_bytecode.h"
#include "python/core/front/pyvm_rawcode.h"
#include "python/core/objects/pyvm_complex.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_types.h"

namespace pytest {

// Writes v in groups of 7 bits, highest group first, with 0x80 set on every byte but the last: 300
// splits into 0x2C and 0x02 and goes out as 82 2C.
inline void bpy_uint(std::string& out, uint32_t v) {
    char groups[5];
    int n = 0;
    // The body runs before the test, so 0 still gives one byte; a 32-bit value needs at most five
    // groups.
    do {
        groups[n++] = static_cast<char>(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    for (int i = n - 1; i >= 0; --i) out += static_cast<char>(groups[i] | (i > 0 ? 0x80 : 0));
}

inline void bpy_string(std::string& out, uint32_t id) {
    uint32_t len;
    const uint8_t* data = pyvm_istr_data(id, &len);
    bpy_uint(out, len);
    out.append(reinterpret_cast<const char*>(data), len);
}

// A constant becomes a type letter, the length of its text and the text; the ellipsis is its
// letter alone. The last branch takes whatever no test matched as a complex number, so no other
// type may reach it.
inline void bpy_object(std::string& out, PyVmObj o) {
    char buf[64];
    std::string text;
    char type;
    if (o == pyvm_ellipsis) {
        out += 'e';
        return;
    }
    if (pyvm_is_str(o) || pyvm_is_bytes(o)) {
        type = pyvm_is_bytes(o) ? 'b' : 's';
        uint32_t len;
        const uint8_t* data = pyvm_str_get_data(o, &len);
        text.assign(reinterpret_cast<const char*>(data), len);
    } else if (pyvm_is_int(o)) {
        type = 'i';
        std::string repr;
        PyVmPrint p{&repr, [](void* d, const char* b, uint32_t n) {
                        static_cast<std::string*>(d)->append(b, n);
                    }};
        pyvm_print_obj(&p, o, PYVM_PRINT_REPR);
        text = repr;
    } else if (pyvm_is_float(o)) {
        type = 'f';
        // 17 significant digits are enough for a double to read back as the same value.
        std::snprintf(buf, sizeof buf, "%.17g", pyvm_float_value(o));
        text = buf;
    } else {
        type = 'c';
        double re, im;
        pyvm_complex_get(o, &re, &im);
        // Only the imaginary part is written, so the constant must have a real part of 0, as an
        // imaginary literal does.
        std::snprintf(buf, sizeof buf, "%.17gj", im);
        text = buf;
    }
    out += type;
    bpy_uint(out, static_cast<uint32_t>(text.size()));
    out += text;
}

inline void bpy_raw_code(std::string& out, PyVmObj raw) {
    const auto* rc = pyvm_ptr<const PyVmRawCode>(raw);
    const uint8_t* code = pyvm_ptr<const uint8_t>(rc->code);
    uint32_t len = pyvm_raw_code_len(rc);
    PyVmCodeInfo info;
    pyvm_code_info(code, &info);
    bpy_uint(out, len);
    out.append(reinterpret_cast<const char*>(code), len);
    bpy_string(out, info.simple_name);
    bpy_string(out, info.source_file);
    uint32_t at = info.bytecode;
    while (code[at] != PYVM_CELL_LIST_END) ++at;
    // Stepping by whole instructions keeps operand bytes from being taken for opcodes.
    for (++at; at < len; at += pyvm_instruction_size(code + at, code + len)) {
        if (pyvm_opcode_format(code[at]) == PYVM_OPF_QSTR) {
            // The operand is an interned string's id, low byte first (34 12 is 0x1234). Ids depend
            // on the running intern table, so the text is written too, in instruction order.
            bpy_string(out, code[at + 1] | uint32_t{code[at + 2]} << 8);
        }
    }
    bpy_uint(out, rc->n_objects);
    bpy_uint(out, rc->n_raw_codes);
    const PyVmObj* table = pyvm_ptr<const PyVmObj>(rc->const_table);
    // The table holds parameter names, then objects, then nested raw codes: with 2 parameters and
    // 3 objects the first nested code is at index 5.
    uint32_t n_params = uint32_t{info.n_pos} + info.n_kwonly;
    for (uint32_t i = 0; i < n_params; ++i) bpy_string(out, pyvm_istr_id(table[i]));
    for (uint32_t i = 0; i < rc->n_objects; ++i) bpy_object(out, table[n_params + i]);
    for (uint32_t i = 0; i < rc->n_raw_codes; ++i) {
        bpy_raw_code(out, table[n_params + rc->n_objects + i]);
    }
}

// The whole file of a module's raw code.
inline std::string bpy_file(PyVmObj module) {
    std::string out = {'M', 3, 0, 31};
    // The four header bytes occur once; nested raw codes follow inside their parent without one.
    bpy_raw_code(out, module);
    return out;
}

}  // namespace pytest

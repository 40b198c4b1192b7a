// Raw codes, function creation and the compile entry.
//
// A raw code is the compiled form of one scope (module, function, class body, lambda or
// comprehension) before it becomes a callable: the code block and constant table of
// pyvm_bytecode.h plus the scope flags. The compiler creates it reserved when it creates the
// scope (so enclosing scopes can refer to it before it is filled) and fills it in its last
// pass; the compiled-file loader (pyvm_bpy.h) makes them from storage. The virtual machine
// turns them into functions and closures (bc_function, bc_closure).
//
// The constant table (a word array): one interned-string word per positional and keyword-only
// parameter (its name, or "*" for a position without a named parameter), then the constant
// objects in the order the code loads them, then the nested raw codes in the order the code
// creates them. Calculator thread only; failures raise.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

struct PyVmParseTree;

enum PyVmRawCodeKind : uint32_t {
    PYVM_RAW_RESERVED = 1,  // the scope exists, its code is not emitted yet
    PYVM_RAW_BYTECODE = 2,
};

// One heap block per scope. The header keeps the kind in bits 0-2, the scope flags in bits
// 3-9 and the code block's length in bits 10-31; the counts say how the constant table
// continues after the parameter names.
struct PyVmRawCode {
    uint32_t header;
    PyVmObj code;         // word of the code block
    PyVmObj const_table;  // word of the constant table
    uint16_t n_objects;
    uint16_t n_raw_codes;
};
static_assert(sizeof(PyVmRawCode) == 16);

constexpr uint32_t PYVM_RAW_CODE_MAX_LEN = (1u << 22) - 1;

inline uint32_t pyvm_raw_code_kind(const PyVmRawCode* rc) {
    return rc->header & 7;
}
inline uint32_t pyvm_raw_code_flags(const PyVmRawCode* rc) {
    return (rc->header >> 3) & 0x7F;
}
inline uint32_t pyvm_raw_code_len(const PyVmRawCode* rc) {
    return rc->header >> 10;
}

// A reserved raw code.
PyVmObj pyvm_raw_code_new();
// Fills a raw code: kind bytecode, the flags, the code block (len bytes) and the table.
void pyvm_raw_code_set_bytecode(PyVmObj raw_code, uint32_t scope_flags, PyVmObj code, uint32_t len,
                                PyVmObj const_table, uint32_t n_objects, uint32_t n_raw_codes);
// The number of parameter entries at the start of the constant table.
uint32_t pyvm_raw_code_n_params(const PyVmRawCode* rc);

// A function of the raw code with the defaults tuple and keyword-defaults dict (null for
// none); a generator function when the raw code is a generator. AssertionError for a raw code
// that is not bytecode or defaults of the wrong types.
PyVmObj pyvm_make_function(PyVmObj raw_code, PyVmObj def_args, PyVmObj def_kw);
// A closure over the values: count_word bits 0-7 the number of closed-over values, bit 8 set
// when values starts with the defaults tuple and dict (the closed-over values follow them).
PyVmObj pyvm_make_closure(PyVmObj raw_code, uint32_t count_word, const PyVmObj* values);
constexpr uint32_t PYVM_CLOSURE_HAS_DEFAULTS = 0x100;

// Compiles the tree (pyvm_compile.h) and makes a function of the module's raw code.
PyVmObj pyvm_compile(PyVmParseTree* tree, uint32_t source_file, bool is_repl);

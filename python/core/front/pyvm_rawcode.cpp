// Raw code records, making functions and closures of them, and the compile entry.
#include "python/core/front/pyvm_rawcode.h"

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/front/pyvm_bytecode.h"
#include "python/core/front/pyvm_compile.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_tuple.h"

// Packs compiled scopes into raw code records and turns those records into callable objects. A
// record starts out reserved and has to be filled through pyvm_raw_code_set_bytecode before
// pyvm_make_function accepts it. Closures and the compile entry both go through
// pyvm_make_function, so its checks on kind and defaults cover them too.
PyVmObj pyvm_raw_code_new() {
    auto* rc = static_cast<PyVmRawCode*>(pyvm_alloc(sizeof(PyVmRawCode)));
    rc->header = PYVM_RAW_RESERVED;
    return pyvm_heap_word(rc);
}

void pyvm_raw_code_set_bytecode(PyVmObj raw_code, uint32_t scope_flags, PyVmObj code, uint32_t len,
                                PyVmObj const_table, uint32_t n_objects, uint32_t n_raw_codes) {
    // The length has to fit the header's upper 22 bits and the counts their 16-bit fields. The
    // test precedes the writes, so a refused record keeps its former state.
    if (len > PYVM_RAW_CODE_MAX_LEN || n_objects > 0xFFFF || n_raw_codes > 0xFFFF) {
        pyvm_raise_assertion();
    }
    auto* rc = pyvm_ptr<PyVmRawCode>(raw_code);
    // With flags 1 and length 20 the header is 2 | 8 | 20480 = 20490.
    rc->header = PYVM_RAW_BYTECODE | ((scope_flags & 0x7F) << 3) | (len << 10);
    rc->code = code;
    rc->const_table = const_table;
    rc->n_objects = static_cast<uint16_t>(n_objects);
    rc->n_raw_codes = static_cast<uint16_t>(n_raw_codes);
}

uint32_t pyvm_raw_code_n_params(const PyVmRawCode* rc) {
    PyVmCodeInfo info;
    pyvm_code_info(pyvm_ptr<const uint8_t>(rc->code), &info);
    return uint32_t{info.n_pos} + info.n_kwonly;
}

PyVmObj pyvm_make_function(PyVmObj raw_code, PyVmObj def_args, PyVmObj def_kw) {
    if (raw_code == PYVM_NULL || (def_args != PYVM_NULL && !pyvm_is_tuple(def_args)) ||
        (def_kw != PYVM_NULL && !pyvm_is_dict(def_kw))) {
        pyvm_raise_assertion();
    }
    const auto* rc = pyvm_ptr<const PyVmRawCode>(raw_code);
    if (pyvm_raw_code_kind(rc) != PYVM_RAW_BYTECODE) pyvm_raise_assertion();
    PyVmObj fun = pyvm_fun_bc_new(def_args, def_kw, rc->code, rc->const_table);
    // The generator object wraps the finished bytecode function, so defaults are handled the same
    // way for both.
    if ((pyvm_raw_code_flags(rc) & PYVM_SCOPE_GENERATOR) != 0) fun = pyvm_gen_fun_new(fun);
    return fun;
}

PyVmObj pyvm_make_closure(PyVmObj raw_code, uint32_t count_word, const PyVmObj* values) {
    PyVmObj def_args = PYVM_NULL, def_kw = PYVM_NULL;
    if ((count_word & PYVM_CLOSURE_HAS_DEFAULTS) != 0) {
        // For count_word 0x102, values[0] and values[1] are the defaults and values[2] and
        // values[3] the closed-over values.
        def_args = values[0];
        def_kw = values[1];
        values += 2;
    }
    PyVmObj fun = pyvm_make_function(raw_code, def_args, def_kw);
    return pyvm_closure_new(fun, count_word & 0xFF, values);
}

PyVmObj pyvm_compile(PyVmParseTree* tree, uint32_t source_file, bool is_repl) {
    PyVmObj module = pyvm_compile_raw_code(tree, source_file, is_repl);
    return pyvm_make_function(module, PYVM_NULL, PYVM_NULL);
}

// The generator instance record, its creation and its print form.
#include "python/core/objects/pyvm_gen.h"

#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/front/pyvm_bytecode.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_types.h"

PyVmObj pyvm_type_gen_instance = PYVM_NULL;

namespace {

void gen_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    PyVmCodeInfo info;
    pyvm_code_info(pyvm_fun_code(pyvm_gen_frame(self)->fun_bc), &info);
    pyvm_printf(print, "<generator object '%q' at %p>", info.simple_name,
                reinterpret_cast<void*>(uintptr_t{self}));
}

}  // namespace

void pyvm_gen_type_build() {
    pyvm_ptr<PyVmType>(pyvm_type_gen_instance)->print = pyvm_fn(gen_print);
}

PyVmObj pyvm_gen_instance_new(PyVmObj fun_bc, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    const uint8_t* code = pyvm_fun_code(fun_bc);
    uint32_t n_state = pyvm_decode_uint(&code);
    uint32_t n_exc = pyvm_decode_uint(&code);
    auto* gen = static_cast<PyVmGenerator*>(
        pyvm_alloc(sizeof(PyVmGenerator) + pyvm_frame_bytes(n_state, n_exc)));
    gen->type = pyvm_type_gen_instance;
    gen->globals = pyvm_ptr<PyVmFunBc>(fun_bc)->globals;
    PyVmObj word = pyvm_heap_word(gen);
    PyVmCodeState* frame = pyvm_gen_frame(word);
    frame->fun_bc = fun_bc;
    frame->ip = 0;
    frame->n_state = n_state;
    pyvm_setup_code_state(frame, n_args, n_kw, args);
    return word;
}
